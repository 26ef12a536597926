/*
 * Runs a program through test_support::run under a hostile condition on its standard output and
 * judges the Outcome with gtest assertions. The builders at the end only describe conditions as
 * FaultCase values; expect_fault supplies the program, runs it and compares how it ended, what it
 * said and what reached the file. The two whole-output checks build their own Run instead and
 * require success with nothing on standard error. The checks report through gtest's fatal and skip
 * macros, which return from the function, so they must return void.
 */
#include "faults.hpp"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <utility>

namespace test_support {

void expect_fault(const std::string& program, const FaultCase& c)
{
  // Decided per case, so that under an emulator the cases without system call faults still run.
  if (!c.run.syscall_faults.empty() && !can_inject_syscall_faults()) {
    GTEST_SKIP() << "system call faults cannot be injected under an emulator";
  }
  // The case is const and may be used for several programs, so the program is set on a copy.
  Run run = c.run;
  run.program = program;
  // The local variable run hides the function of that name, hence the qualified call.
  const Outcome outcome = test_support::run(run);

  // Fatal, since the end of a program that hung says nothing about how it handles the fault.
  ASSERT_FALSE(outcome.timed_out) << program << " hung";
  // Outcome::status holds the signal's number when exited is false and the exit status otherwise,
  // so exited is checked along with it: a plain exit with status 13 must not pass for SIGPIPE.
  if (c.signal != 0) {
    EXPECT_FALSE(outcome.exited) << "exit status " << outcome.status;
    EXPECT_EQ(outcome.status, c.signal);
    EXPECT_EQ(outcome.err, "");
  } else {
    EXPECT_TRUE(outcome.exited) << "signal " << outcome.status;
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.err, c.message);
  }
  // A case that leaves output_seen empty thereby requires that the file stays empty.
  if (c.run.output == Output::file) {
    EXPECT_EQ(outcome.out, c.output_seen) << "what arrived in the file";
  }
}

// For "Hello World!\n", 13 bytes, the cuts are 1, 3, 7 and 12; from 24 bytes on, the last one is
// 23. A hang at one cut ends the check without trying the rest.
void expect_whole_under_short_writes(const std::string& program, const std::string& expected)
{
  if (!can_cut_writes()) {
    GTEST_SKIP() << "writes are cut by tracing the program natively on x86, not under an emulator";
  }
  // One byte at a time, a few, and one short of the shortest line the
  // programs write whole.
  for (const std::size_t cut : {std::size_t{1}, std::size_t{3}, std::size_t{7},
                                std::min(expected.size() - 1, std::size_t{23})}) {
    const Outcome outcome =
        test_support::run(Run{.program = program, .output = Output::file, .cut_writes_to = cut});
    ASSERT_FALSE(outcome.timed_out) << program << " hung with writes cut to " << cut;
    // Without this, a run in which no write was shortened would pass and prove nothing.
    EXPECT_GT(outcome.writes_cut, 0U) << "no write was cut to " << cut;
    EXPECT_TRUE(outcome.exited) << "signal " << outcome.status;
    EXPECT_EQ(outcome.status, 0) << "writes cut to " << cut;
    EXPECT_EQ(outcome.err, "") << "writes cut to " << cut;
    EXPECT_EQ(outcome.out, expected) << "writes cut to " << cut;
  }
}

void expect_waits_for_full_pipe(const std::string& program, const std::string& expected)
{
  expect_waits_for_full_pipe(Run{.program = program}, expected);
}

void expect_waits_for_full_pipe(Run run, const std::string& expected)
{
  // Replaces whatever output the caller chose; the arguments and environment stay as given.
  run.output = Output::full_nonblocking_pipe;
  const std::string& program = run.program;
  const Outcome outcome = test_support::run(run);

  ASSERT_FALSE(outcome.timed_out) << program << " hung";
  EXPECT_FALSE(outcome.cleared_nonblocking)
      << program << " did not wait for room: it made its standard output blocking and wrote";
  // Whole output alone would not tell a program that sleeps in poll from one that retries its
  // write in a busy loop.
  EXPECT_TRUE(outcome.waited_for_room)
      << program << " was never seen waiting for room (asleep in poll for POLLOUT on it)";
  EXPECT_TRUE(outcome.exited) << "signal " << outcome.status;
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.err, "");
  EXPECT_EQ(outcome.out, expected);
}

// The poll fault names no descriptor because fault_filter throws std::invalid_argument for one
// that does. Both faults hold for every call, so a program that ignores the failed wait and
// retries never gets a byte out.
FaultCase failed_wait_case(std::string message)
{
  return FaultCase{.name = "wait_for_room_fails",
                   .run = {.output = Output::file,
                           .syscall_faults = {{.call = Syscall::write, .fd = 1, .error = EAGAIN},
                                              {.call = Syscall::poll, .error = ENOMEM}}},
                   .message = std::move(message)};
}

// An injected errno of 0 makes the kernel skip the call and return 0, which the program sees as a
// write that took no bytes.
FaultCase write_takes_nothing_case(std::string message)
{
  return FaultCase{.name = "write_takes_nothing",
                   .run = {.output = Output::file,
                           .syscall_faults = {{.call = Syscall::write, .fd = 1, .error = 0}}},
                   .message = std::move(message)};
}

// Only close is made to fail, so the writes reach the file and output_seen can demand all of the
// output.
FaultCase failed_close_case(std::string message, std::string output)
{
  return FaultCase{.name = "close_fails",
                   .run = {.output = Output::file,
                           .syscall_faults = {{.call = Syscall::close, .fd = 1, .error = EIO}}},
                   .message = std::move(message),
                   .output_seen = std::move(output)};
}

// The names also serve as gtest parameter names through fault_name, so they must be unique and
// hold only letters, digits and underscores. The cases with a signal set no message, as
// expect_fault then requires silence.
std::vector<FaultCase> unwritable_output_cases(const std::string& prefix)
{
  const std::string failed = prefix + "write error: ";
  return {
      FaultCase{.name = "dev_full",
                .run = {.output = Output::dev_full},
                .message = failed + "No space left on device\n"},
      FaultCase{.name = "closed",
                .run = {.output = Output::closed},
                .message = failed + "Bad file descriptor\n"},
      // Never writable: the failure must come at once, not after a wait.
      FaultCase{.name = "read_end_of_pipe",
                .run = {.output = Output::pipe_read_end},
                .message = failed + "Bad file descriptor\n"},
      FaultCase{.name = "broken_pipe",
                .run = {.output = Output::broken_pipe, .ignore_sigpipe = true},
                .message = failed + "Broken pipe\n"},
      FaultCase{.name = "broken_pipe_killed_by_sigpipe_silently",
                .run = {.output = Output::broken_pipe},
                .signal = SIGPIPE},
      FaultCase{.name = "file_size_limit_kills_by_sigxfsz_silently",
                .run = {.output = Output::file, .file_size_limit = 0},
                .signal = SIGXFSZ},
      // A write refused with EPERM, as one to a memfd sealed against writes
      // is: errno 1, whose reason must still be named.
      FaultCase{.name = "write_not_permitted",
                .run = {.output = Output::file,
                        .syscall_faults = {{.call = Syscall::write, .fd = 1, .error = EPERM}}},
                .message = failed + "Operation not permitted\n"},
      // A failed write and then a failed close: the run has already failed,
      // and says so once, for the write.
      FaultCase{.name = "write_and_close_fail_one_message",
                .run = {.output = Output::file,
                        .syscall_faults = {{.call = Syscall::write, .fd = 1, .error = ENOSPC},
                                           {.call = Syscall::close, .fd = 1, .error = EIO}}},
                .message = failed + "No space left on device\n"},
  };
}

}  // namespace test_support
