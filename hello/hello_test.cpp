// The built hello under conditions where its output cannot be written.

#include <vector>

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

std::vector<FaultCase> cases()
{
  auto cases = test_support::unwritable_output_cases("hello: ");
  // The first five bytes fit; the rest of the greeting does not.
  cases.push_back(FaultCase{.name = "file_size_limit",
                            .output = Output::file,
                            .file_size_limit = 5,
                            .message = "hello: write error: File too large\n",
                            .output_seen = "Hello"});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(StandardOutput, Faults, testing::ValuesIn(cases()),
                         test_support::fault_name);

}  // namespace
