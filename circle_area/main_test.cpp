// The built circle_area under conditions where its output cannot be written.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "faults.hpp"

namespace {

using test_support::FaultCase;
using test_support::Output;

const std::string table = test_support::read_file(CIRCLE_AREA_EXPECTED);

class Faults : public testing::TestWithParam<FaultCase> {};

TEST_P(Faults, AreReportedAndNeverPassAsSuccess)
{
  test_support::expect_fault(CIRCLE_AREA_PROGRAM, GetParam());
}

// The first statement already fails, so most messages name the title's. A
// file-size limit cuts the table at a chosen byte: exactly the bytes before
// it arrive, and the message names the statement that was cut, the title
// (statement 10, the first 24 bytes) or a row (statement 12).
std::vector<FaultCase> cases()
{
  auto cases = test_support::unwritable_output_cases("circle_area: main:10: ");
  struct Cut {
    const char* name;
    std::size_t limit;
    const char* statement;
  };
  for (const Cut cut :
       {Cut{"cut_at_start", 0, "10"}, Cut{"cut_inside_title", 10, "10"},
        Cut{"cut_before_title_newline", 23, "10"}, Cut{"cut_after_title_line", 24, "12"},
        Cut{"cut_inside_row", 60, "12"}, Cut{"cut_inside_last_row", 110, "12"},
        Cut{"cut_before_last_byte", table.size() - 1, "12"}}) {
    cases.push_back(FaultCase{.name = cut.name,
                              .run = {.output = Output::file,
                                      .file_size_limit = static_cast<long>(cut.limit),
                                      .ignore_sigxfsz = true},
                              .message = std::string("circle_area: main:") + cut.statement +
                                         ": write error: File too large\n",
                              .output_seen = table.substr(0, cut.limit)});
  }
  // Faults the kernel gives rarely, made real by a filter in the child: a
  // write that takes nothing and reports no error (a faulty FUSE file
  // system) must not pass for progress or spin; a wait that fails must end
  // the run; a failed close is the last word on the writes before it.
  const std::string title_failed = "circle_area: main:10: write error: ";
  cases.push_back(test_support::write_takes_nothing_case(title_failed + "Input/output error\n"));
  cases.push_back(test_support::failed_wait_case(title_failed + "Cannot allocate memory\n"));
  cases.push_back(
      test_support::failed_close_case("circle_area: write error: Input/output error\n", table));
  return cases;
}

TEST(NonBlockingOutput, IsWaitedForAndArrivesWhole)
{
  test_support::expect_waits_for_full_pipe(CIRCLE_AREA_PROGRAM, table);
}

// A write that the kernel takes only in part is carried on from where it
// stopped, never counted whole nor started again.
TEST(ShortWrites, DeliverEveryByteInOrder)
{
  test_support::expect_whole_under_short_writes(CIRCLE_AREA_PROGRAM, table);
}

INSTANTIATE_TEST_SUITE_P(StandardOutput, Faults, testing::ValuesIn(cases()),
                         test_support::fault_name);

}  // namespace
