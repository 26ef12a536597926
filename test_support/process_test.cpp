// The harness itself: what it reports when a child cannot be started, and
// the state that a child starts in, whatever the test process has.

#include "process.hpp"

#include <cerrno>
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

  const auto outcome = test_support::run(
      test_support::Run{.program = HARNESS_SUBJECT, .output = Output::broken_pipe});

  ::sigaction(SIGPIPE, &saved_action, nullptr);
  ::sigprocmask(SIG_SETMASK, &saved_mask, nullptr);
  EXPECT_FALSE(outcome.exited) << "exit status " << outcome.status << ", " << outcome.err;
  EXPECT_EQ(outcome.status, SIGPIPE);
}

}  // namespace
