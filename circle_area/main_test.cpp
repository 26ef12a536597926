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
        FaultCase{.name = "dev_full",
                  .output = Output::dev_full,
                  .message = "circle_area: main:10: write error: No space left on device\n"},
        FaultCase{.name = "closed",
                  .output = Output::closed,
                  .message = "circle_area: main:10: write error: Bad file descriptor\n"},
        FaultCase{.name = "broken_pipe",
                  .output = Output::broken_pipe,
                  .message = "circle_area: main:10: write error: Broken pipe\n"},
        FaultCase{.name = "file_size_limit",
                  .output = Output::file,
                  .file_size_limit = 60,
                  .message = "circle_area: main:12: write error: File too large\n",
                  .output_seen = table.substr(0, 60)},
        FaultCase{.name = "broken_pipe_default_sigpipe",
                  .output = Output::broken_pipe,
                  .ignore_sigpipe = false,
                  .signal = SIGPIPE}),
    test_support::fault_name);

}  // namespace
