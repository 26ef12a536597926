// The built hello under conditions where its output cannot be written.

#include <csignal>

#include <gtest/gtest.h>

#include "faults.hpp"

namespace {

using test_support::FaultCase;
using test_support::Output;

class Faults : public testing::TestWithParam<FaultCase> {};

TEST_P(Faults, AreReportedAndNeverPassAsSuccess)
{
  test_support::expect_fault(HELLO_PROGRAM, GetParam());
}

INSTANTIATE_TEST_SUITE_P(
  StandardOutput, Faults,
  testing::Values(
    FaultCase{"dev_full", Output::dev_full, true, {}, 0,
              "hello: write error: No space left on device\n", ""},
    FaultCase{"closed", Output::closed, true, {}, 0, "hello: write error: Bad file descriptor\n", ""},
    FaultCase{"broken_pipe", Output::broken_pipe, true, {}, 0, "hello: write error: Broken pipe\n", ""},
    // The first five bytes fit; the rest of the greeting does not.
    FaultCase{"file_size_limit", Output::file, true, 5, 0, "hello: write error: File too large\n",
              "Hello"},
    FaultCase{"broken_pipe_default_sigpipe", Output::broken_pipe, false, {}, SIGPIPE, "", ""}),
  test_support::fault_name);

}  // namespace
