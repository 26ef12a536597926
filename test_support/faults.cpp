#include "faults.hpp"

#include <cerrno>
#include <csignal>
#include <utility>

namespace test_support {

void expect_fault(const std::string& program, const FaultCase& c)
{
  if (!c.syscall_faults.empty() && !can_inject_syscall_faults()) {
    GTEST_SKIP() << "system call faults cannot be injected under an emulator";
  }
  Run run;
  run.program = program;
  run.output = c.output;
  run.ignore_sigpipe = c.ignore_sigpipe;
  run.file_size_limit = c.file_size_limit;
  run.syscall_faults = c.syscall_faults;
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

void expect_waits_for_full_pipe(const std::string& program, const std::string& expected)
{
  Run run;
  run.program = program;
  run.output = Output::full_nonblocking_pipe;
  const Outcome outcome = test_support::run(run);

  ASSERT_FALSE(outcome.timed_out) << program << " hung";
  EXPECT_TRUE(outcome.exited) << "signal " << outcome.status;
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.err, "");
  EXPECT_EQ(outcome.out, expected);
}

FaultCase failed_wait_case(std::string message)
{
  return FaultCase{.name = "wait_for_room_fails",
                   .output = Output::file,
                   .syscall_faults = {{.call = Syscall::write, .fd = 1, .error = EAGAIN},
                                      {.call = Syscall::poll, .error = ENOMEM}},
                   .message = std::move(message)};
}

FaultCase failed_close_case(std::string message, std::string output)
{
  return FaultCase{.name = "close_fails",
                   .output = Output::file,
                   .syscall_faults = {{.call = Syscall::close, .fd = 1, .error = EIO}},
                   .message = std::move(message),
                   .output_seen = std::move(output)};
}

std::vector<FaultCase> unwritable_output_cases(const std::string& prefix)
{
  const std::string failed = prefix + "write error: ";
  return {
      FaultCase{.name = "dev_full",
                .output = Output::dev_full,
                .message = failed + "No space left on device\n"},
      FaultCase{
          .name = "closed", .output = Output::closed, .message = failed + "Bad file descriptor\n"},
      FaultCase{.name = "broken_pipe",
                .output = Output::broken_pipe,
                .message = failed + "Broken pipe\n"},
      FaultCase{.name = "broken_pipe_killed_by_sigpipe_silently",
                .output = Output::broken_pipe,
                .ignore_sigpipe = false,
                .signal = SIGPIPE},
  };
}

}  // namespace test_support
