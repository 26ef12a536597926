// The harness's run() and its child: what it reports when a child cannot be
// started, the state that a child starts in, whatever the test process has,
// a timeout, a child that ends at once, a child reaped once, and the
// watchdog's verdict on a child that ended at its deadline. What /proc
// shows of a child, the write cutter and expect_fault have tests of their
// own beside them.

#include "process.hpp"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <exception>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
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
// output captured, on a full pipe that it never waited on, and with its
// pipes closed long before it ends, which leaves only the wait for its end.
// (A traced child's timeout is the write cutter's: see write_cutter_test.cpp.)
TEST(Process, ChildPastItsTimeoutIsKilledAndReportedAsTimedOut)
{
  struct Case {
    const char* mode;
    Output output;
  };
  for (const Case c : {Case{"hang", Output::captured}, Case{"hang", Output::full_nonblocking_pipe},
                       Case{"hang_closed", Output::captured}}) {
    const auto start = std::chrono::steady_clock::now();
    const auto outcome =
        test_support::run(test_support::Run{.program = HARNESS_SUBJECT,
                                            .args = {c.mode},
                                            .output = c.output,
                                            .timeout = std::chrono::milliseconds(100)});
    const auto taken = std::chrono::steady_clock::now() - start;
    EXPECT_TRUE(outcome.timed_out) << c.mode;
    EXPECT_FALSE(outcome.exited) << c.mode << ": exit status " << outcome.status;
    EXPECT_EQ(outcome.status, SIGKILL) << c.mode;
    // Under an emulator a sleep of any kind may be the emulator's poll.
    if (!test_support::runs_under_emulator()) {
      EXPECT_FALSE(outcome.waited_for_room) << c.mode;
    }
    // A bound on how late, not a measure of speed: a harness that forgot to
    // kill would wait until the child's own alarm ends it, after 20 s.
    EXPECT_LT(taken, std::chrono::seconds(15)) << c.mode;
    expect_no_child_left();
  }
}

// The child's standard output and error are its own whichever descriptors
// the test process lacks: its pipes may then take the numbers 1 and 2, which
// the child must keep across exec (dup2 onto itself keeps close-on-exec), and
// standard error must not land on the pipe that became standard output.
TEST(Process, ChildOutputArrivesWhateverStandardDescriptorsTheTestLacks)
{
  for (const std::vector<int>& missing : std::vector<std::vector<int>>{{1, 2}, {0, 1, 2}}) {
    std::string name;
    std::vector<std::pair<int, int>> saved;
    for (const int fd : missing) {
      name += std::to_string(fd) + " ";
      saved.emplace_back(fd, ::fcntl(fd, F_DUPFD_CLOEXEC, 10));
      ::close(fd);
    }
    std::optional<test_support::Outcome> outcome;
    std::string error;
    try {
      outcome = test_support::run(
          test_support::Run{.program = HARNESS_SUBJECT, .args = {"say_then_write"}});
    } catch (const std::exception& e) {
      error = e.what();
    }
    // Back before any failure is printed.
    for (const auto& [fd, copy] : saved) {
      if (copy >= 0) {
        ::dup2(copy, fd);
        ::close(copy);
      }
    }
    ASSERT_TRUE(outcome) << "without " << name << ": " << error;
    EXPECT_TRUE(outcome->exited && outcome->status == 0)
        << "without " << name << ": status " << outcome->status;
    EXPECT_EQ(outcome->out, std::string(64, 'x')) << "without " << name;
    EXPECT_EQ(outcome->err, "about to write\nwrote 64\n") << "without " << name;
  }
  expect_no_child_left();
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

// The watchdog's kill is a timeout only where it ended the child: a child
// that ended on its own is a zombie that the kill still reaches, and its
// status says it exited.
TEST(Process, WatchdogTimesOutOnlyAChildThatItsKillEnded)
{
  struct Case {
    const char* name;
    bool ends_on_its_own;
  };
  for (const Case c : {Case{"still running", false}, Case{"a zombie at the deadline", true}}) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0) << "fork";
    if (pid == 0) {
      while (!c.ends_on_its_own) {
        ::pause();
      }
      ::_exit(0);
    }
    test_support::Child child(pid);
    if (c.ends_on_its_own) {
      siginfo_t info{};
      ASSERT_EQ(::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT), 0)
          << "ended, left unreaped";
    }
    test_support::Watchdog watchdog(pid, std::chrono::steady_clock::now());
    while (!watchdog.fired()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const int wstatus = child.wait();
    EXPECT_EQ(watchdog.timed_out(wstatus), !c.ends_on_its_own)
        << c.name << ": wait status " << wstatus;
  }
  expect_no_child_left();
}

// An empty TMPDIR is unset, as POSIX has it, not the root folder.
TEST(Process, TemporaryFilesGoToTmpdirOrElseTmp)
{
  struct Case {
    const char* tmpdir;
    const char* folder;
  };
  for (const Case c : {Case{nullptr, "/tmp"}, Case{"", "/tmp"}, Case{"/work/tmp", "/work/tmp"}}) {
    EXPECT_EQ(test_support::temporary_directory(c.tmpdir), c.folder)
        << "TMPDIR " << (c.tmpdir != nullptr ? c.tmpdir : "unset");
  }
}

}  // namespace
