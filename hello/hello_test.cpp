// The built hello under conditions where its output cannot be written.

#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "process.hpp"

namespace {

using test_support::Output;

struct FailureCase {
  Output output;
  std::string message;
  friend void PrintTo(const FailureCase& c, std::ostream* os) { *os << test_support::name(c.output); }
};

class UnwritableOutput : public testing::TestWithParam<FailureCase> {};

TEST_P(UnwritableOutput, EndsWithStatusOneAndAMessage)
{
  const auto outcome = test_support::run({HELLO_PROGRAM, {"--ignored"}, GetParam().output});
  EXPECT_TRUE(outcome.exited);
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.err, GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
  Outputs, UnwritableOutput,
  testing::Values(FailureCase{Output::dev_full, "hello: write error: No space left on device\n"},
                  FailureCase{Output::closed, "hello: write error: Bad file descriptor\n"}),
  [](const testing::TestParamInfo<FailureCase>& info) { return test_support::name(info.param.output); });

}  // namespace
