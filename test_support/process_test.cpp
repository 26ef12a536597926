// The harness's run() and its child: what it reports when a child cannot be
// started, the state that a child starts in, whatever the test process has,
// a timeout, a child that ends at once, a child reaped once, and the
// watchdog's verdict on a child that ended at its deadline. What /proc
// shows of a child, the write cutter and expect_fault have tests of their
// own beside them.

#include "process.hpp"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "child.hpp"
#include "child_setup.hpp"
#include "child_state.hpp"
#include "fd.hpp"
#include "no_child_left.hpp"
#include "traced_subject.hpp"
#include "write_cutter.hpp"

namespace {

using test_support::expect_no_child_left;
using test_support::Output;

// The harness knows whether it runs under an emulator as the build does,
// and what it can do there: natively on x86, trace the child and fail its
// calls. Wrong, it would skip those tests, or fail them, everywhere.
TEST(Process, KnowsWhatItCanDoWhereItRuns)
{
  EXPECT_EQ(test_support::runs_under_emulator(), BUILT_FOR_AN_EMULATOR);
#if defined(__x86_64__) || defined(__i386__)
  EXPECT_EQ(test_support::can_cut_writes(), !BUILT_FOR_AN_EMULATOR);
  EXPECT_EQ(test_support::can_inject_syscall_faults(), !BUILT_FOR_AN_EMULATOR);
#endif
}

// Makes this process's calls of number nr fail with error, and those of the
// children it forks from here on: a fault that the kernel gives rarely, made
// real. With an argument, only the calls whose argument of that index (from
// 0) has that value.
// Returns false where it cannot (a foreign architecture's numbering, or no
// seccomp), with errno.
struct Argument {
  unsigned index;
  unsigned value;
};

bool fail_system_call(long nr, int error, std::optional<Argument> argument)
{
#if defined(__x86_64__)
  const auto load = [](std::uint32_t offset) {
    return sock_filter{BPF_LD | BPF_W | BPF_ABS, 0, 0, offset};
  };
  const auto jump_unless = [](std::uint32_t k, std::uint8_t skip) {
    return sock_filter{BPF_JMP | BPF_JEQ | BPF_K, 0, skip, k};
  };
  const sock_filter allow{BPF_RET | BPF_K, 0, 0, SECCOMP_RET_ALLOW};
  std::vector<sock_filter> program{load(offsetof(seccomp_data, arch)),
                                   jump_unless(AUDIT_ARCH_X86_64, argument ? 5 : 3),
                                   load(offsetof(seccomp_data, nr)),
                                   jump_unless(static_cast<std::uint32_t>(nr), argument ? 3 : 1)};
  if (argument) {
    // Its low 32 bits, on this little-endian machine.
    program.push_back(load(static_cast<std::uint32_t>(offsetof(seccomp_data, args) +
                                                      argument->index * sizeof(std::uint64_t))));
    program.push_back(jump_unless(argument->value, 1));
  }
  program.push_back({BPF_RET | BPF_K, 0, 0,
                     SECCOMP_RET_ERRNO | (static_cast<std::uint32_t>(error) & SECCOMP_RET_DATA)});
  program.push_back(allow);
  const sock_fprog fprog{static_cast<unsigned short>(program.size()), program.data()};
  return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
         ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &fprog) == 0;
#else
  static_cast<void>(nr);
  static_cast<void>(error);
  static_cast<void>(argument);
  errno = ENOSYS;
  return false;
#endif
}

// The status that a death test's child ends with when it judges `call`,
// which must throw the harness's own error for `error`: 0 if it did (its
// message on standard error), 1 if it threw another or returned (`done`
// said instead).
template <typename Call> int throws_for(int error, Call call, const char* done)
{
  try {
    call();
  } catch (const std::system_error& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return e.code().value() == error ? 0 : 1;
  }
  std::fprintf(stderr, "%s\n", done);
  return 1;
}

// Whether fail_system_call can make a fault here: natively on x86-64, whose
// numbering its filter knows. The harness itself injects faults on native
// i686 as well, where this filter would let every call through.
bool can_fail_system_calls()
{
#if defined(__x86_64__)
  return test_support::can_inject_syscall_faults();
#else
  return false;
#endif
}

// A failure before the program runs is the harness's, reported with its step
// (or the call that failed) and errno, never as an exit status that the
// program could have given, and never passed over: each system call of a
// start made to fail, in a process of its own, makes run() throw, naming it.
// Nothing is left behind: the failed child has been reaped.
TEST(Process, StartFailureNamesTheStepAndItsErrno)
{
  if (test_support::runs_under_emulator()) {
    GTEST_SKIP() << "the emulator is what is executed, and its own system calls would fail";
  }
  const test_support::Run hello{.program = HELLO_PROGRAM};
  test_support::Run faulted = hello;
  faulted.syscall_faults = {{.call = test_support::Syscall::write, .fd = 100, .error = EPERM}};
  test_support::Run to_file = hello;
  to_file.output = Output::file;
  test_support::Run traced = to_file;
  traced.cut_writes_to = 7;
  test_support::Run dev_full = hello;
  dev_full.output = Output::dev_full;
  test_support::Run limited = hello;
  limited.file_size_limit = 100;
  test_support::Run full_pipe = hello;
  full_pipe.output = Output::full_nonblocking_pipe;
  struct Case {
    const char* what;  // in what() of the error thrown
    test_support::Run run;
    long nr = -1;  // the call made to fail; none for -1
    int error = ENOENT;
    std::optional<Argument> argument{};
  };
  std::vector<Case> cases{
      {"starting /nonexistent/program: executing", {.program = "/nonexistent/program"}}};
#if defined(__x86_64__)
  // By x86-64's numbers: other architectures lack some of these calls
  // (poll, dup2) and requests (PTRACE_GETREGS).
  cases.insert(
      cases.end(),
      {
          // Only the harness's own pipe2, with O_CLOEXEC: the sanitizers test
          // whether memory can be read through a pipe of their own, opened
          // with no flags.
          {"pipe2", hello, SYS_pipe2, EMFILE, Argument{1, O_CLOEXEC}},
          {"fork", hello, SYS_clone, EAGAIN},
          {"pidfd_open", hello, SYS_pidfd_open, ENOSYS},
          {"open /dev/full", dev_full, SYS_openat, EACCES},
          {"mkostemp", to_file, SYS_openat, EACCES},
          {"fcntl O_NONBLOCK", full_pipe, SYS_fcntl, EBADF, Argument{1, F_GETFL}},
          {"fcntl O_NONBLOCK", full_pipe, SYS_fcntl, EBADF, Argument{1, F_SETFL}},
          {"filling the pipe", full_pipe, SYS_write, EIO, Argument{2, 4096}},
          {"poll", hello, SYS_poll, ENOMEM},
          {"waitpid", hello, SYS_wait4, ECHILD, Argument{2, 0}},
          {"waitpid", traced, SYS_wait4, ECHILD},
          {"reading the child's start-up report", hello, SYS_read, EIO},
          {"reading the descriptors that the child polls", full_pipe, SYS_process_vm_readv, EPERM},
          {": redirecting standard error", hello, SYS_dup2, EBADF, Argument{1, STDERR_FILENO}},
          {": redirecting standard output", hello, SYS_dup2, EBADF, Argument{1, STDOUT_FILENO}},
          {": clearing the signal mask", hello, SYS_rt_sigprocmask, EINVAL,
           Argument{0, SIG_SETMASK}},
          {": resetting the signal actions", hello, SYS_rt_sigaction, EPERM},
          {": setting the file-size limit", limited, SYS_prlimit64, EPERM},
          {": setting no_new_privs", faulted, SYS_prctl, EPERM, Argument{0, PR_SET_NO_NEW_PRIVS}},
          {": installing the seccomp filter", faulted, SYS_prctl, EINVAL,
           Argument{0, PR_SET_SECCOMP}},
          {": asking to be traced", traced, SYS_ptrace, EPERM, Argument{0, PTRACE_TRACEME}},
          {"PTRACE_SETOPTIONS", traced, SYS_ptrace, ESRCH, Argument{0, PTRACE_SETOPTIONS}},
          {"PTRACE_SYSCALL", traced, SYS_ptrace, EIO, Argument{0, PTRACE_SYSCALL}},
          {"PTRACE_GET_SYSCALL_INFO", traced, SYS_ptrace, EIO,
           Argument{0, PTRACE_GET_SYSCALL_INFO}},
          {"reading the traced child's registers", traced, SYS_ptrace, EIO,
           Argument{0, PTRACE_GETREGS}},
          {"setting the traced child's registers", traced, SYS_ptrace, EIO,
           Argument{0, PTRACE_SETREGS}},
      });
#endif
  for (const Case& c : cases) {
    if (c.nr >= 0 && !can_fail_system_calls()) {
      continue;
    }
    if (c.run.cut_writes_to && !test_support::can_cut_writes()) {
      continue;
    }
    EXPECT_EXIT(
        {
          if (c.nr >= 0 && !fail_system_call(c.nr, c.error, c.argument)) {
            std::perror("the fault's filter");
            std::_Exit(2);
          }
          try {
            static_cast<void>(test_support::run(c.run));
            std::fputs("started\n", stderr);
          } catch (const std::system_error& e) {
            std::fprintf(stderr, "%s\n", e.what());
            errno = 0;
            const bool none_left = ::waitpid(-1, nullptr, WNOHANG) < 0 && errno == ECHILD;
            std::_Exit(e.code().value() == c.error && (none_left || c.nr == SYS_wait4) ? 0 : 1);
          }
          std::_Exit(1);
        },
        testing::ExitedWithCode(0), c.what)
        << c.what;
  }
}

// A signal that stops a traced child before its exec is handed on to it;
// where that fails, the start fails and says so, and does not wait on a
// child left stopped.
TEST(Process, FailedHandOnOfASignalBeforeExecIsAnError)
{
  if (!test_support::can_cut_writes() || !can_fail_system_calls()) {
    GTEST_SKIP() << "the child is traced, and its tracer's calls made to fail, natively on x86-64";
  }
  EXPECT_EXIT(
      {
        const int code = [] {
          test_support::Pipe report;
          const pid_t pid = test_support::fork_traced_subject("exit_at_once", report, SIGWINCH);
          test_support::Child child(pid);
          report.write.reset();
          if (!fail_system_call(SYS_ptrace, EIO, Argument{0, PTRACE_CONT})) {
            std::perror("the fault's filter");
            return 2;
          }
          return throws_for(
              EIO,
              [&] { static_cast<void>(test_support::await_start(child, report.read.get(), true)); },
              "started");
        }();
        std::_Exit(code);
      },
      testing::ExitedWithCode(0), "PTRACE_CONT");
}

// A wait of the tracer that fails, past the start, fails the run and says
// so, rather than taking -1 for a status.
TEST(Process, FailedWaitWhileTracingIsAnError)
{
  if (!test_support::can_cut_writes() || !can_fail_system_calls()) {
    GTEST_SKIP() << "the child is traced, and its tracer's calls made to fail, natively on x86-64";
  }
  EXPECT_EXIT(
      {
        const int code = [] {
          test_support::Pipe report;
          const pid_t pid = test_support::fork_traced_subject("exit_at_once", report);
          test_support::Child child(pid);
          report.write.reset();
          const test_support::Start start =
              test_support::await_start(child, report.read.get(), true);
          if (start.failure || !WIFSTOPPED(start.wstatus)) {
            return 2;
          }
          if (!fail_system_call(SYS_wait4, ECHILD, std::nullopt)) {
            std::perror("the fault's filter");
            return 2;
          }
          test_support::Outcome outcome;
          return throws_for(
              ECHILD, [&] { static_cast<void>(test_support::trace_writes(child, 7, outcome)); },
              "traced to the end");
        }();
        std::_Exit(code);
      },
      testing::ExitedWithCode(0), "waitpid");
}

// A child whose polled descriptors cannot be read, as one that ended
// between the look at /proc and the read (ESRCH), is not seen waiting for
// room: hello, seen waiting on a full pipe first, is busy once that read
// fails.
TEST(Process, ChildWhosePollCannotBeReadIsNotSeenWaiting)
{
  if (!can_fail_system_calls()) {
    GTEST_SKIP() << "the test's own faults are made natively on x86-64 only";
  }
  EXPECT_EXIT(
      {
        // In a scope of its own, so that ~Child kills hello before _Exit.
        const int code = [] {
          test_support::Pipe out;
          test_support::Pipe exec_seen;
          test_support::open_pipe(out);
          test_support::open_pipe(exec_seen);
          test_support::fill_nonblocking(out.write.get());
          const pid_t pid = test_support::fork_bound_to_test();
          if (pid < 0) {
            std::perror("fork");
            return 2;
          }
          if (pid == 0) {
            if (::dup2(out.write.get(), STDOUT_FILENO) >= 0) {
              ::execl(HELLO_PROGRAM, HELLO_PROGRAM, nullptr);
            }
            ::_exit(127);
          }
          const test_support::Child child(pid);
          // Looked at once it runs hello: its report pipe ends at the exec.
          exec_seen.write.reset();
          char byte = 0;
          if (::read(exec_seen.read.get(), &byte, 1) != 0) {
            std::perror("the exec's end of the pipe");
            return 2;
          }
          const test_support::ChildState before = test_support::await_wait_for_room(
              pid, std::chrono::steady_clock::now() + std::chrono::seconds(20));
          if (!fail_system_call(SYS_process_vm_readv, ESRCH, std::nullopt)) {
            std::perror("the fault's filter");
            return 2;
          }
          const test_support::ChildState after = test_support::child_state(pid);
          std::fprintf(stderr, "waiting before %d, after %d\n",
                       before == test_support::ChildState::waiting_for_room ? 1 : 0,
                       after == test_support::ChildState::waiting_for_room ? 1 : 0);
          return before == test_support::ChildState::waiting_for_room &&
                         after == test_support::ChildState::busy
                     ? 0
                     : 1;
        }();
        std::_Exit(code);
      },
      testing::ExitedWithCode(0), "waiting before 1, after 0");
}

// The signals blocked and ignored that the child shows in its lines SigBlk
// and SigIgn (subject mode signal_state), but the C library's own, between
// 32 and SIGRTMIN, which it refuses to reset and may find ignored.
std::pair<std::uint64_t, std::uint64_t> blocked_and_ignored(const std::string& lines)
{
  std::uint64_t own = 0;
  for (int signal = 32; signal < SIGRTMIN; ++signal) {
    own |= std::uint64_t{1} << (signal - 1);
  }
  std::istringstream in(lines);
  std::string name;
  std::string blocked;
  std::string ignored;
  if (!(in >> name >> blocked >> name >> ignored)) {
    ADD_FAILURE() << "no signal state in: " << lines;
    return {~std::uint64_t{0}, ~std::uint64_t{0}};
  }
  return {std::stoull(blocked, nullptr, 16) & ~own, std::stoull(ignored, nullptr, 16) & ~own};
}

// A test that blocks or ignores a signal hands neither on, the first and the
// last of them included: the child starts with none blocked and only those
// ignored that the run asks for.
TEST(Process, ChildStartsWithDefaultSignalState)
{
  const std::vector<int> signals{SIGHUP, SIGPIPE, SIGXFSZ, SIGRTMAX};
  sigset_t blocked;
  sigemptyset(&blocked);
  for (const int signal : signals) {
    sigaddset(&blocked, signal);
  }
  sigset_t saved_mask;
  ASSERT_EQ(::sigprocmask(SIG_BLOCK, &blocked, &saved_mask), 0);
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  std::vector<struct sigaction> saved_actions(signals.size());
  for (std::size_t i = 0; i < signals.size(); ++i) {
    ASSERT_EQ(::sigaction(signals[i], &ignore, &saved_actions[i]), 0);
  }

  struct Case {
    const char* name;
    bool ignore_sigpipe;
    bool ignore_sigxfsz;
    std::uint64_t ignored;
  };
  std::vector<std::pair<Case, test_support::Outcome>> outcomes;
  for (const Case c : {Case{"none asked for", false, false, 0},
                       Case{"SIGPIPE", true, false, std::uint64_t{1} << (SIGPIPE - 1)},
                       Case{"SIGXFSZ", false, true, std::uint64_t{1} << (SIGXFSZ - 1)}}) {
    outcomes.emplace_back(c,
                          test_support::run(test_support::Run{.program = HARNESS_SUBJECT,
                                                              .args = {"signal_state"},
                                                              .ignore_sigpipe = c.ignore_sigpipe,
                                                              .ignore_sigxfsz = c.ignore_sigxfsz}));
  }

  for (std::size_t i = 0; i < signals.size(); ++i) {
    ::sigaction(signals[i], &saved_actions[i], nullptr);
  }
  ::sigprocmask(SIG_SETMASK, &saved_mask, nullptr);
  for (const auto& [c, outcome] : outcomes) {
    EXPECT_TRUE(outcome.exited && outcome.status == 0) << c.name << ": status " << outcome.status;
    const auto [blocked_there, ignored_there] = blocked_and_ignored(outcome.out);
    EXPECT_EQ(blocked_there, 0U) << c.name << ": " << outcome.out;
    // qemu-user keeps the program's signal actions to itself, and /proc
    // shows its own: its handlers in place of the ignored signals.
    if (!test_support::runs_under_emulator()) {
      EXPECT_EQ(ignored_there, c.ignored) << c.name << ": " << outcome.out;
    }
  }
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
    // The harness's own descriptors that took the missing numbers are
    // closed again.
    std::string left_open;
    for (const int fd : missing) {
      if (::fcntl(fd, F_GETFD) >= 0) {
        left_open += std::to_string(fd) + " ";
      }
    }
    // Back before any failure is printed.
    for (const auto& [fd, copy] : saved) {
      if (copy >= 0) {
        ::dup2(copy, fd);
        ::close(copy);
      }
    }
    EXPECT_EQ(left_open, "") << "without " << name;
    ASSERT_TRUE(outcome) << "without " << name << ": " << error;
    EXPECT_TRUE(outcome->exited && outcome->status == 0)
        << "without " << name << ": status " << outcome->status;
    EXPECT_EQ(outcome->out, std::string(64, 'x')) << "without " << name;
    EXPECT_EQ(outcome->err, "about to write\nwrote 64\n") << "without " << name;
  }
  expect_no_child_left();
}

// A signal that the test process catches interrupts the harness's waits
// (without SA_RESTART): each wait takes EINTR for what it is and waits on,
// the wait for the pipes and the wait for the child's end.
volatile std::sig_atomic_t interruptions = 0;

TEST(Process, WaitsGoOnWhenASignalInterruptsThem)
{
  if (test_support::runs_under_emulator()) {
    GTEST_SKIP() << "under an emulator, /proc numbers the system calls as the host does";
  }
  struct sigaction count {};
  count.sa_handler = [](int) { interruptions = interruptions + 1; };
  struct sigaction saved {};
  ASSERT_EQ(::sigaction(SIGUSR1, &count, &saved), 0);
  interruptions = 0;
  // The subject reads where this process sleeps in /proc, which takes the
  // right to trace it: under Yama's ptrace_scope 1 a process has that over
  // its parent only if the parent allows it (without Yama, the call fails
  // and nothing needs allowing).
  static_cast<void>(::prctl(PR_SET_PTRACER, PR_SET_PTRACER_ANY, 0, 0, 0));
  std::optional<test_support::Outcome> outcome;
  std::string error;
  try {
    outcome = test_support::run(
        test_support::Run{.program = HARNESS_SUBJECT, .args = {"interrupt_parent"}});
  } catch (const std::exception& e) {
    error = e.what();
  }
  static_cast<void>(::prctl(PR_SET_PTRACER, 0, 0, 0, 0));
  ::sigaction(SIGUSR1, &saved, nullptr);
  ASSERT_TRUE(outcome) << error;
  EXPECT_EQ(interruptions, 2) << "the subject's signals";
  EXPECT_FALSE(outcome->timed_out);
  EXPECT_TRUE(outcome->exited && outcome->status == 0) << "status " << outcome->status;
  EXPECT_EQ(outcome->out, "");
  EXPECT_EQ(outcome->err, "");
}

// The child has this process's environment, but that each of the run's
// entries takes the place of any variable of its name, and of no other.
TEST(Process, ChildEnvironmentIsOursWithTheRunsEntriesInstead)
{
  ASSERT_EQ(::setenv("HARNESS_INHERITED", "from the test", 1), 0);
  ASSERT_EQ(::setenv("HARNESS_REPLACED", "old", 1), 0);
  ASSERT_EQ(::setenv("HARNESS_REPLACED_TOO", "kept", 1), 0);
  const auto outcome = test_support::run(
      test_support::Run{.program = HARNESS_SUBJECT,
                        .args = {"environment"},
                        .environment = {"HARNESS_REPLACED=new", "HARNESS_ADDED="}});
  ::unsetenv("HARNESS_INHERITED");
  ::unsetenv("HARNESS_REPLACED");
  ::unsetenv("HARNESS_REPLACED_TOO");
  EXPECT_TRUE(outcome.exited && outcome.status == 0) << "status " << outcome.status;
  std::istringstream lines(outcome.out);
  std::vector<std::string> variables;
  for (std::string line; std::getline(lines, line);) {
    variables.push_back(line);
  }
  std::sort(variables.begin(), variables.end());
  EXPECT_EQ(variables,
            (std::vector<std::string>{"HARNESS_ADDED=", "HARNESS_INHERITED=from the test",
                                      "HARNESS_REPLACED=new", "HARNESS_REPLACED_TOO=kept"}));
}

// The descriptors that this process holds, by number.
std::vector<std::string> open_descriptors()
{
  std::vector<std::string> fds;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    fds.push_back(entry.path().filename());
  }
  std::sort(fds.begin(), fds.end());
  return fds;
}

// A run leaves nothing behind, whatever its child's output: no descriptor
// of this process open, and no temporary file.
TEST(Process, RunLeavesNoDescriptorOrFileBehind)
{
  const char* const saved = std::getenv("TMPDIR");
  const std::string saved_tmpdir = saved != nullptr ? saved : "";
  std::string folder = test_support::temporary_directory(saved) + "/leaves-XXXXXX";
  ASSERT_NE(::mkdtemp(folder.data()), nullptr);
  ASSERT_EQ(::setenv("TMPDIR", folder.c_str(), 1), 0);
  std::vector<test_support::Run> runs;
  for (const Output output :
       {Output::captured, Output::dev_full, Output::closed, Output::broken_pipe, Output::file,
        Output::full_nonblocking_pipe, Output::pipe_read_end}) {
    runs.push_back({.program = HELLO_PROGRAM, .output = output});
  }
  if (test_support::can_cut_writes()) {
    runs.push_back({.program = HELLO_PROGRAM, .output = Output::file, .cut_writes_to = 7});
  }
  for (const test_support::Run& run : runs) {
    const std::vector<std::string> before = open_descriptors();
    static_cast<void>(test_support::run(run));
    EXPECT_EQ(open_descriptors(), before) << "output " << static_cast<int>(run.output);
  }
  if (saved != nullptr) {
    ::setenv("TMPDIR", saved_tmpdir.c_str(), 1);
  } else {
    ::unsetenv("TMPDIR");
  }
  EXPECT_TRUE(std::filesystem::is_empty(folder)) << folder;
  std::filesystem::remove_all(folder);
}

// The pipes are read as they fill, each only when it has something: a
// child that writes far more than a pipe holds, with nothing on standard
// error, gets it all out, and so does one that writes a single byte.
TEST(Process, OutputArrivesWholeWhateverItsSize)
{
  struct Case {
    const char* mode;
    std::size_t size;
  };
  for (const Case c :
       {Case{"write_much", std::size_t{256} * 1024}, Case{"report_each_failure", 1}}) {
    const auto outcome = test_support::run(test_support::Run{
        .program = HARNESS_SUBJECT, .args = {c.mode}, .timeout = std::chrono::seconds(10)});
    EXPECT_FALSE(outcome.timed_out) << c.mode;
    EXPECT_TRUE(outcome.exited && outcome.status == 0) << c.mode << ": status " << outcome.status;
    EXPECT_EQ(outcome.out, std::string(c.size, 'x')) << c.mode;
    EXPECT_EQ(outcome.err, "") << c.mode;
  }
}

// What the harness cannot do, it refuses before it starts anything: a cut
// of writes to a pipe or to nothing, and a poll fault that names a
// descriptor, which poll has none of.
TEST(Process, RefusesWhatItCannotDo)
{
  std::vector<std::pair<const char*, test_support::Run>> runs;
  if (test_support::can_cut_writes()) {
    runs.emplace_back("cut into a pipe",
                      test_support::Run{.program = HELLO_PROGRAM, .cut_writes_to = 7});
    runs.emplace_back(
        "cut to nothing",
        test_support::Run{.program = HELLO_PROGRAM, .output = Output::file, .cut_writes_to = 0});
  }
  if (test_support::can_inject_syscall_faults()) {
    runs.emplace_back(
        "poll with a descriptor",
        test_support::Run{
            .program = HELLO_PROGRAM,
            .syscall_faults = {{.call = test_support::Syscall::poll, .fd = 1, .error = EIO}}});
  }
  for (const auto& [name, run] : runs) {
    EXPECT_THROW(static_cast<void>(test_support::run(run)), std::invalid_argument) << name;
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
    const pid_t pid = test_support::fork_bound_to_test();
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
    // Once reaped it is no child to wait for any more: -1, with errno.
    errno = 0;
    EXPECT_EQ(child.wait(), -1) << ending.name;
    EXPECT_EQ(errno, ECHILD) << ending.name;
  }
  expect_no_child_left();
}

// The watchdog's kill is a timeout only where it ended the child: a child
// that ended on its own is a zombie that the kill still reaches, and its
// status says it exited; one that another's SIGKILL ended is no timeout.
TEST(Process, WatchdogTimesOutOnlyAChildThatItsKillEnded)
{
  struct Case {
    const char* name;
    bool ends_on_its_own;
  };
  for (const Case c : {Case{"still running", false}, Case{"a zombie at the deadline", true}}) {
    const pid_t pid = test_support::fork_bound_to_test();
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
  // Nor is a SIGKILL from elsewhere, before the deadline, its kill.
  const pid_t pid = test_support::fork_bound_to_test();
  ASSERT_GE(pid, 0) << "fork";
  if (pid == 0) {
    ::raise(SIGKILL);
    ::_exit(0);
  }
  test_support::Child child(pid);
  test_support::Watchdog watchdog(pid, std::chrono::steady_clock::now() + std::chrono::minutes(1));
  const int wstatus = child.wait();
  ASSERT_TRUE(WIFSIGNALED(wstatus) && WTERMSIG(wstatus) == SIGKILL) << "wait status " << wstatus;
  EXPECT_FALSE(watchdog.timed_out(wstatus)) << "killed by another before its deadline";
  expect_no_child_left();
}

// Each output is what its name says as the child sees it, by what poll
// shows of its standard output at once: a pipe that takes more, one whose
// reader is gone, the read end of a pipe whose writer the harness holds
// (no hang-up: a child that read its output would wait, not see its end),
// and no descriptor at all.
TEST(Process, ChildOutputIsWhatTheRunAskedFor)
{
  struct Case {
    Output output;
    const char* name;
    short revents;
  };
  for (const Case c : {Case{Output::captured, "captured", POLLOUT},
                       Case{Output::broken_pipe, "broken pipe", POLLOUT | POLLERR},
                       Case{Output::pipe_read_end, "a pipe's read end", 0},
                       Case{Output::closed, "closed", POLLNVAL}}) {
    const auto outcome = test_support::run(
        test_support::Run{.program = HARNESS_SUBJECT, .args = {"poll_output"}, .output = c.output});
    EXPECT_TRUE(outcome.exited && outcome.status == 0) << c.name << ": status " << outcome.status;
    EXPECT_EQ(outcome.err, "revents " + std::to_string(c.revents) + "\n") << c.name;
  }
}

// The filler of a full pipe comes back whole, or run() says that it did
// not: a child that reads a page of it back, or puts a page of its own in
// its place, leaves output that would otherwise pass for the program's.
TEST(Process, FillerNotBackWholeIsAnError)
{
  for (const char* mode : {"take_filler", "swap_filler"}) {
    try {
      const auto outcome = test_support::run(test_support::Run{
          .program = HARNESS_SUBJECT, .args = {mode}, .output = Output::full_nonblocking_pipe});
      ADD_FAILURE() << mode << ": no error; status " << outcome.status << ", " << outcome.out.size()
                    << " bytes out, " << outcome.err;
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), "the pipe's filler did not come back whole") << mode;
    }
  }
  expect_no_child_left();
}

// Output that a process the child left holds open after the child's end is
// a timeout, though the child itself exited at once: the run cannot know
// what else it would have written. (The holder ends when the run closes
// the pipes.)
TEST(Process, OutputHeldOpenByAProcessLeftBehindIsATimeout)
{
  const auto outcome =
      test_support::run(test_support::Run{.program = HARNESS_SUBJECT,
                                          .args = {"leave_holder"},
                                          .timeout = std::chrono::milliseconds(200)});
  EXPECT_TRUE(outcome.timed_out);
  EXPECT_TRUE(outcome.exited && outcome.status == 0) << "status " << outcome.status;
  expect_no_child_left();
}

// A child that a harness test forks dies with the test, so that a test
// killed midway leaves none holding its output. Here the test is a process
// of its own, killed while its child sleeps; this process, their
// subreaper, reaps both. (A child left alive would die of its alarm, after
// 20 s.)
TEST(Process, ChildForkedByATestDiesWithIt)
{
  if (test_support::runs_under_emulator()) {
    GTEST_SKIP() << "qemu-user refuses PR_SET_CHILD_SUBREAPER";
  }
  const test_support::Subreaper subreaper;
  test_support::Pipe child_pid;
  test_support::open_pipe(child_pid);
  const pid_t test = ::fork();
  ASSERT_GE(test, 0) << "fork";
  if (test == 0) {
    // The child tells its pid once it is bound, and so ready to be seen.
    const pid_t pid = test_support::fork_bound_to_test();
    if (pid == 0) {
      ::alarm(20);
      const pid_t self = ::getpid();
      if (::write(child_pid.write.get(), &self, sizeof self) != sizeof self) {
        ::_exit(127);
      }
      for (;;) {
        ::pause();
      }
    }
    for (;;) {
      ::pause();
    }
  }
  child_pid.write.reset();
  pid_t pid = -1;
  const ssize_t got = ::read(child_pid.read.get(), &pid, sizeof pid);
  ::kill(test, SIGKILL);
  int wstatus = 0;
  ASSERT_EQ(::waitpid(test, &wstatus, 0), test);
  ASSERT_EQ(got, static_cast<ssize_t>(sizeof pid)) << "the child's pid";
  ASSERT_EQ(::waitpid(pid, &wstatus, 0), pid) << "the child, reparented here";
  EXPECT_TRUE(WIFSIGNALED(wstatus) && WTERMSIG(wstatus) == SIGKILL) << "wait status " << wstatus;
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
