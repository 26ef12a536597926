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
    testing::Values(FaultCase{.name = "dev_full",
                              .output = Output::dev_full,
                              .message = "hello: write error: No space left on device\n"},
                    FaultCase{.name = "closed",
                              .output = Output::closed,
                              .message = "hello: write error: Bad file descriptor\n"},
                    FaultCase{.name = "broken_pipe",
                              .output = Output::broken_pipe,
                              .message = "hello: write error: Broken pipe\n"},
                    // The first five bytes fit; the rest of the greeting does not.
                    FaultCase{.name = "file_size_limit",
                              .output = Output::file,
                              .file_size_limit = 5,
                              .message = "hello: write error: File too large\n",
                              .output_seen = "Hello"},
                    FaultCase{.name = "broken_pipe_default_sigpipe",
                              .output = Output::broken_pipe,
                              .ignore_sigpipe = false,
                              .signal = SIGPIPE}),
    test_support::fault_name);

}  // namespace
