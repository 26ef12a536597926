// The harness's run() and its child: what it reports when a child cannot be
// started, the state that a child starts in, whatever the test process has,
// a timeout, a child that ends at once, and a child reaped once. What /proc
// shows of a child, the write cutter and expect_fault have tests of their
// own beside them.

#include "process.hpp"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <string>
#include <system_error>

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "child.hpp"
#include "no_child_left.hpp"

namespace {

using test_support::expect_no_child_left;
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
  expect_no_child_left();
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

// A child past its timeout is killed and reaped, and the caller learns that
// it timed out, soon after the timeout and from no other error: with its
// output captured, and on a full pipe that it never waited on. (A traced
// child's timeout is the write cutter's: see write_cutter_test.cpp.)
TEST(Process, ChildPastItsTimeoutIsKilledAndReportedAsTimedOut)
{
  for (const Output output : {Output::captured, Output::full_nonblocking_pipe}) {
    const auto start = std::chrono::steady_clock::now();
    const auto outcome =
        test_support::run(test_support::Run{.program = HARNESS_SUBJECT,
                                            .args = {"hang"},
                                            .output = output,
                                            .timeout = std::chrono::milliseconds(100)});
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

// A child that ends before it writes, on a full pipe, is gone from its first
// look on (a zombie is gone too): it comes back at once, neither waiting nor
// timed out. Counted as busy, it would run into its timeout.
TEST(Process, ChildThatEndsAtOnceOnAFullPipeIsNotTimedOut)
{
  const auto outcome =
      test_support::run(test_support::Run{.program = HARNESS_SUBJECT,
                                          .args = {"exit_at_once"},
                                          .output = Output::full_nonblocking_pipe});
  EXPECT_FALSE(outcome.timed_out);
  EXPECT_FALSE(outcome.waited_for_room);
  EXPECT_FALSE(outcome.cleared_nonblocking);
  EXPECT_TRUE(outcome.exited && outcome.status == 0) << "status " << outcome.status;
  EXPECT_EQ(outcome.out, "");
  EXPECT_EQ(outcome.err, "");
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

// A child is reaped once its end is seen, whether it exited or died of a
// signal, and is then never signalled again (its pid may be another
// process's by then): ~Child kills only a child not reaped.
TEST(Process, ChildIsReapedByTheWaitThatSeesItsEnd)
{
  struct Ending {
    const char* name;
    int signal;  // 0: exits
  };
  for (const Ending ending : {Ending{"exits", 0}, Ending{"dies of a signal", SIGTERM}}) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0) << "fork";
    if (pid == 0) {
      if (ending.signal != 0) {
        ::signal(ending.signal, SIG_DFL);
        ::raise(ending.signal);
      }
      ::_exit(3);
    }
    test_support::Child child(pid);
    EXPECT_FALSE(child.reaped()) << ending.name;
    const int wstatus = child.wait();
    EXPECT_EQ(ending.signal != 0 ? WIFSIGNALED(wstatus) : WIFEXITED(wstatus), true)
        << ending.name << ": wait status " << wstatus;
    EXPECT_TRUE(child.reaped()) << ending.name << ": ended, but not marked reaped";
  }
  expect_no_child_left();
}

}  // namespace
