// The harness itself: what it reports when a child cannot be started, the
// state that a child starts in, whatever the test process has, and the
// promises of its Outcome: a timeout, a wait for room, a cut write.

#include "process.hpp"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <string>
#include <system_error>

#include <sys/wait.h>

#include <gtest/gtest.h>

namespace {

using test_support::Output;

// A failure before the program runs is the harness's, reported with its step
// and errno, never as an exit status that the program could have given.
// Nothing is left behind: the failed child has been reaped.
TEST(Process, StartFailureNamesTheStepAndItsErrno)
{
  if (test_support::runs_under_emulator()) {
    GTEST_SKIP() << "the emulator is what is executed, and it reports a missing program itself";
  }
  try {
    test_support::run(test_support::Run{.program = "/nonexistent/program"});
    ADD_FAILURE() << "a missing program was started";
  } catch (const std::system_error& e) {
    EXPECT_EQ(e.code(), std::errc::no_such_file_or_directory) << e.what();
    EXPECT_NE(std::string(e.what()).find("starting /nonexistent/program: executing"),
              std::string::npos)
        << e.what();
  }
  EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1) << "a child is left unreaped";
  EXPECT_EQ(errno, ECHILD);
}

// A test that blocks or ignores a signal hands neither on: with SIGPIPE
// blocked and ignored here, the child still dies of it on a broken pipe.
TEST(Process, ChildStartsWithDefaultSignalState)
{
  sigset_t pipe_signal;
  sigemptyset(&pipe_signal);
  sigaddset(&pipe_signal, SIGPIPE);
  sigset_t saved_mask;
  ASSERT_EQ(::sigprocmask(SIG_BLOCK, &pipe_signal, &saved_mask), 0);
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  struct sigaction saved_action {};
  ASSERT_EQ(::sigaction(SIGPIPE, &ignore, &saved_action), 0);

  const auto outcome =
      test_support::run(test_support::Run{.program = HELLO_PROGRAM, .output = Output::broken_pipe});

  ::sigaction(SIGPIPE, &saved_action, nullptr);
  ::sigprocmask(SIG_SETMASK, &saved_mask, nullptr);
  EXPECT_FALSE(outcome.exited) << "exit status " << outcome.status << ", " << outcome.err;
  EXPECT_EQ(outcome.status, SIGPIPE);
}

// No child is left behind: every one the harness started has been reaped.
void expect_no_child_left()
{
  EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1) << "a child is left unreaped";
  EXPECT_EQ(errno, ECHILD);
}

// A child past its timeout is killed and reaped, and the caller learns that
// it timed out, soon after the timeout and from no other error: with its
// output captured, and on a full pipe that it never waited on.
TEST(Process, ChildPastItsTimeoutIsKilledAndReportedAsTimedOut)
{
  for (const Output output : {Output::captured, Output::full_nonblocking_pipe}) {
    const auto start = std::chrono::steady_clock::now();
    const auto outcome = test_support::run(test_support::Run{
        .program = HARNESS_SUBJECT, .args = {"hang"}, .output = output, .timeout_seconds = 1});
    const auto taken = std::chrono::steady_clock::now() - start;
    EXPECT_TRUE(outcome.timed_out);
    EXPECT_FALSE(outcome.exited) << "exit status " << outcome.status;
    EXPECT_EQ(outcome.status, SIGKILL);
    // Under an emulator a sleep of any kind may be the emulator's poll.
    if (!test_support::runs_under_emulator()) {
      EXPECT_FALSE(outcome.waited_for_room);
    }
    // A bound on how late, not a measure of speed: a harness that forgot to
    // kill would wait until the child's own alarm ends it, after 20 s.
    EXPECT_LT(taken, std::chrono::seconds(15));
    expect_no_child_left();
  }
}

// Asleep in poll is waiting for room only when standard output is among
// the descriptors polled: a child that polls a pipe of its own is not seen
// waiting, and runs into its timeout.
TEST(Process, PollOnAnotherDescriptorIsNotWaitingForRoom)
{
  if (test_support::runs_under_emulator()) {
    GTEST_SKIP() << "under an emulator, the descriptors that the child polls cannot be read";
  }
  const auto outcome = test_support::run(test_support::Run{.program = HARNESS_SUBJECT,
                                                           .args = {"poll_elsewhere"},
                                                           .output = Output::full_nonblocking_pipe,
                                                           .timeout_seconds = 2});
  // It got as far as its poll before the deadline, so the harness saw it.
  ASSERT_EQ(outcome.err, "polling elsewhere\n");
  EXPECT_FALSE(outcome.waited_for_room);
  EXPECT_TRUE(outcome.timed_out);
}

// A child that makes its standard output blocking and writes into the full
// pipe has not waited for room, and is told apart at once, not at its
// timeout: its line arrives once the pipe is read.
TEST(Process, ClearingNonBlockingIsNotWaitingForRoom)
{
  const auto outcome =
      test_support::run(test_support::Run{.program = HARNESS_SUBJECT,
                                          .args = {"block_output"},
                                          .output = Output::full_nonblocking_pipe});
  EXPECT_FALSE(outcome.timed_out);
  EXPECT_TRUE(outcome.cleared_nonblocking);
  EXPECT_FALSE(outcome.waited_for_room);
  EXPECT_TRUE(outcome.exited && outcome.status == 0) << "status " << outcome.status;
  EXPECT_EQ(outcome.out, "written blocking\n");
}

// A cut write is one that the kernel really made short: the program's
// write returns the cut count, and only those bytes arrive.
TEST(Process, CutWriteIsShortInTheKernel)
{
  if (!test_support::can_cut_writes()) {
    GTEST_SKIP() << "writes are cut by tracing the program natively on x86, not under an emulator";
  }
  const auto outcome = test_support::run(test_support::Run{.program = HARNESS_SUBJECT,
                                                           .args = {"write_once"},
                                                           .output = Output::file,
                                                           .cut_writes_to = 7});
  EXPECT_TRUE(outcome.exited && outcome.status == 0) << "status " << outcome.status;
  EXPECT_EQ(outcome.err, "wrote 7\n");
  EXPECT_EQ(outcome.out, "xxxxxxx");
  EXPECT_EQ(outcome.writes_cut, 1U);
  expect_no_child_left();
}

}  // namespace
