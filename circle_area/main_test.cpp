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

// The first statement already fails, so most messages name the title's;
// the size limit lets the title and first row through and cuts the second
// row, the third statement, part-way.
std::vector<FaultCase> cases()
{
  auto cases = test_support::unwritable_output_cases("circle_area: main:10: ");
  cases.push_back(FaultCase{.name = "file_size_limit",
                            .output = Output::file,
                            .file_size_limit = 60,
                            .message = "circle_area: main:12: write error: File too large\n",
                            .output_seen = table.substr(0, 60)});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(StandardOutput, Faults, testing::ValuesIn(cases()),
                         test_support::fault_name);

}  // namespace
