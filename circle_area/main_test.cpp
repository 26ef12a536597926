// The built circle_area under conditions where its output cannot be written.

#include <csignal>
#include <string>

#include <gtest/gtest.h>

#include "faults.hpp"

namespace {

using test_support::FaultCase;
using test_support::Output;

// The whole table; a limit of 60 bytes lets the title and first row through
// and cuts the second row, the third statement, part-way.
const std::string table = test_support::read_file(CIRCLE_AREA_EXPECTED);

class Faults : public testing::TestWithParam<FaultCase> {};

TEST_P(Faults, AreReportedAndNeverPassAsSuccess)
{
  test_support::expect_fault(CIRCLE_AREA_PROGRAM, GetParam());
}

INSTANTIATE_TEST_SUITE_P(
  StandardOutput, Faults,
  testing::Values(
    FaultCase{"dev_full", Output::dev_full, true, {}, 0,
              "circle_area: main:10: write error: No space left on device\n", ""},
    FaultCase{"closed", Output::closed, true, {}, 0,
              "circle_area: main:10: write error: Bad file descriptor\n", ""},
    FaultCase{"broken_pipe", Output::broken_pipe, true, {}, 0,
              "circle_area: main:10: write error: Broken pipe\n", ""},
    FaultCase{"file_size_limit", Output::file, true, 60, 0,
              "circle_area: main:12: write error: File too large\n", table.substr(0, 60)},
    FaultCase{"broken_pipe_default_sigpipe", Output::broken_pipe, false, {}, SIGPIPE, "", ""}),
  test_support::fault_name);

}  // namespace
