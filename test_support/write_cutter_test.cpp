// The write cutter: a cut write is short in the kernel, the traced child's
// signals still reach it, before its exec too, and its timeout is reported
// as one.

#include "write_cutter.hpp"

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <thread>

#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "child.hpp"
#include "child_setup.hpp"
#include "fd.hpp"
#include "no_child_left.hpp"
#include "process.hpp"
#include "traced_subject.hpp"

namespace {

using test_support::Output;

class WriteCutter : public testing::Test {
protected:
  void SetUp() override
  {
    if (!test_support::can_cut_writes()) {
      GTEST_SKIP()
          << "writes are cut by tracing the program natively on x86, not under an emulator";
    }
  }
  void TearDown() override { test_support::expect_no_child_left(); }
};

// A cut write is one that the kernel really made short: the program's
// write returns the cut count, and only those bytes arrive. Only writes
// are cut: a call on standard output whose third argument is larger than
// the cut (fcntl's flags, before the write) keeps it.
TEST_F(WriteCutter, CutWriteIsShortInTheKernel)
{
  struct Case {
    const char* mode;
    const char* err;
  };
  for (const Case c :
       {Case{"write_once", "wrote 7\n"}, Case{"append_then_write", "append 1\nwrote 7\n"}}) {
    SCOPED_TRACE(c.mode);
    const auto outcome = test_support::run(test_support::Run{
        .program = HARNESS_SUBJECT, .args = {c.mode}, .output = Output::file, .cut_writes_to = 7});
    EXPECT_TRUE(outcome.exited && outcome.status == 0) << "status " << outcome.status;
    EXPECT_EQ(outcome.err, c.err);
    EXPECT_EQ(outcome.out, "xxxxxxx");
    EXPECT_EQ(outcome.writes_cut, 1U);
  }
}

// The tracer hands each signal on: past a file-size limit of 0, the cut
// write raises SIGXFSZ, which ends the child before it can say what its
// write returned. Swallowed, the write would fail with EFBIG instead.
TEST_F(WriteCutter, SignalStillReachesTheChild)
{
  const auto outcome = test_support::run(test_support::Run{.program = HARNESS_SUBJECT,
                                                           .args = {"write_once"},
                                                           .output = Output::file,
                                                           .file_size_limit = 0,
                                                           .cut_writes_to = 7});
  EXPECT_FALSE(outcome.timed_out);
  EXPECT_FALSE(outcome.exited) << "exit status " << outcome.status << ", " << outcome.err;
  EXPECT_EQ(outcome.status, SIGXFSZ);
  EXPECT_EQ(outcome.err, "");
  EXPECT_EQ(outcome.writes_cut, 1U);
}

// A signal is handed on once, at the stop it caused: not again at each
// system call after it.
TEST_F(WriteCutter, SignalIsHandedOnOnce)
{
  const auto outcome = test_support::run(test_support::Run{.program = HARNESS_SUBJECT,
                                                           .args = {"count_signals"},
                                                           .output = Output::file,
                                                           .cut_writes_to = 7});
  EXPECT_TRUE(outcome.exited && outcome.status == 0) << "status " << outcome.status;
  EXPECT_EQ(outcome.err, "signals: 1\n");
}

// A traced child past its timeout is killed by the watchdog, reaped, and
// reported as timed out.
TEST_F(WriteCutter, ChildPastItsTimeoutIsReportedAsTimedOut)
{
  const auto outcome =
      test_support::run(test_support::Run{.program = HARNESS_SUBJECT,
                                          .args = {"hang"},
                                          .output = Output::file,
                                          .cut_writes_to = 7,
                                          .timeout = std::chrono::milliseconds(100)});
  EXPECT_TRUE(outcome.timed_out);
  EXPECT_FALSE(outcome.exited) << "exit status " << outcome.status;
  EXPECT_EQ(outcome.status, SIGKILL);
}

// A signal that reaches the traced child between its request to be traced
// and its exec stops it there, even one that it ignores (SIGWINCH): the start
// hands it on and waits for the exec's stop, instead of waiting for a report
// that the stopped child never ends. (The watchdog bounds a start that waits
// wrongly: its kill ends the report, and the child's status shows it.)
TEST_F(WriteCutter, SignalBeforeExecIsHandedOn)
{
  test_support::Pipe report;
  const pid_t pid = test_support::fork_traced_subject("exit_at_once", report, SIGWINCH);
  ASSERT_GE(pid, 0) << "fork";
  test_support::Child child(pid);
  report.write.reset();
  test_support::Watchdog watchdog(pid, std::chrono::steady_clock::now() + std::chrono::seconds(10));
  const test_support::Start start = test_support::await_start(child, report.read.get(), true);
  EXPECT_FALSE(start.failure);
  ASSERT_TRUE(WIFSTOPPED(start.wstatus) && WSTOPSIG(start.wstatus) == SIGTRAP)
      << "wait status " << start.wstatus;
  // Untraced from here, as a sanitizer's leak check needs.
  ASSERT_EQ(::ptrace(PTRACE_DETACH, pid, nullptr, nullptr), 0);
  const int wstatus = child.wait();
  EXPECT_TRUE(WIFEXITED(wstatus) && WEXITSTATUS(wstatus) == 0) << "wait status " << wstatus;
  EXPECT_FALSE(watchdog.timed_out(wstatus));
}

// The state letter that /proc shows of the process (after the last ')',
// which ends its name), or '\0' for one that is gone from it.
char state_of(pid_t pid)
{
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat;
  std::getline(in, stat);
  const std::size_t name_end = stat.rfind(')');
  return name_end != std::string::npos && name_end + 2 < stat.size() ? stat[name_end + 2] : '\0';
}

// A traced child does not outlive its tracer: a test process that dies while
// the cutter traces its child takes the child with it, at once, instead of
// leaving it to run on untraced. Here the tracer is a process of its own,
// killed while its child sleeps; this process, their subreaper, reaps both.
TEST_F(WriteCutter, TracedChildEndsWithItsTracer)
{
  const test_support::Subreaper subreaper;
  test_support::Pipe child_pid;
  test_support::open_pipe(child_pid);
  const pid_t tracer = test_support::fork_bound_to_test();
  ASSERT_GE(tracer, 0) << "fork";
  if (tracer == 0) {
    test_support::Pipe report;
    const pid_t pid = test_support::fork_traced_subject("hang", report);
    report.write.reset();
    if (pid < 0 || ::write(child_pid.write.get(), &pid, sizeof pid) != sizeof pid) {
      ::_exit(127);
    }
    test_support::Child child(pid);
    test_support::Outcome outcome;
    const test_support::Start start = test_support::await_start(child, report.read.get(), true);
    if (WIFSTOPPED(start.wstatus)) {
      static_cast<void>(test_support::trace_writes(child, 7, outcome));
    }
    ::_exit(0);
  }
  test_support::Child tracer_process(tracer);
  child_pid.write.reset();
  pid_t pid = -1;
  ASSERT_EQ(::read(child_pid.read.get(), &pid, sizeof pid), static_cast<ssize_t>(sizeof pid));
  test_support::Child traced(pid);
  // Until it sleeps in the program (in pause, for ever but for its alarm
  // after 20 s): past its exec, and so past the tracer's set-up, which comes
  // before the traced child may run on.
  for (;;) {
    const char state = state_of(pid);
    ASSERT_NE(state, 'Z') << "the traced child ended";
    ASSERT_NE(state, '\0') << "the traced child is gone";
    std::error_code error;
    if (state == 'S' && std::filesystem::equivalent("/proc/" + std::to_string(pid) + "/exe",
                                                    HARNESS_SUBJECT, error)) {
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_EQ(::kill(tracer, SIGKILL), 0);
  const int tracer_status = tracer_process.wait();
  EXPECT_TRUE(WIFSIGNALED(tracer_status)) << "wait status " << tracer_status;
  // Now this process's child: the tracer's end kills it, or else its alarm.
  const int wstatus = traced.wait();
  EXPECT_TRUE(WIFSIGNALED(wstatus) && WTERMSIG(wstatus) == SIGKILL) << "wait status " << wstatus;
}

}  // namespace
