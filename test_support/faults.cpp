#include "faults.hpp"

namespace test_support {

void expect_fault(const std::string& program, const FaultCase& c)
{
  Run run;
  run.program = program;
  run.output = c.output;
  run.ignore_sigpipe = c.ignore_sigpipe;
  run.file_size_limit = c.file_size_limit;
  const Outcome outcome = test_support::run(run);

  ASSERT_FALSE(outcome.timed_out) << program << " hung";
  if (c.signal != 0) {
    EXPECT_FALSE(outcome.exited) << "exit status " << outcome.status;
    EXPECT_EQ(outcome.status, c.signal);
    EXPECT_EQ(outcome.err, "");
  } else {
    EXPECT_TRUE(outcome.exited) << "signal " << outcome.status;
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.err, c.message);
  }
  if (c.output == Output::file) {
    EXPECT_EQ(outcome.out, c.output_seen);
  }
}

}  // namespace test_support
