#include "child_setup.hpp"

#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "fd.hpp"

namespace test_support {
namespace {

[[noreturn]] void fail_in_child(int report_fd, Step step) noexcept
{
  const ChildFailure failure{step, errno};
  // A few bytes into an empty pipe go in one piece; if even that fails, the
  // parent sees the exit status alone. (A cast to void does not silence
  // GCC's warn_unused_result, which _FORTIFY_SOURCE puts on write.)
  [[maybe_unused]] const ssize_t sent = ::write(report_fd, &failure, sizeof failure);
  ::_exit(127);
}

// Makes target the descriptor fd, kept across exec. dup2 onto itself leaves
// close-on-exec as it was, and the harness's descriptors all have it: where
// the test process lacks 1 or 2, its pipe may already hold that number.
bool move_to(int fd, int target) noexcept
{
  if (fd == target) {
    return ::fcntl(fd, F_SETFD, 0) == 0;
  }
  return ::dup2(fd, target) >= 0;
}

// Reads what the child reported before exec: nothing if the exec succeeded.
// The report is written in one piece, far under PIPE_BUF, so that it is read
// whole or not at all.
std::optional<ChildFailure> read_child_failure(int fd)
{
  ChildFailure failure{};
  for (;;) {
    const ssize_t n = ::read(fd, &failure, sizeof failure);
    if (n > 0) {
      return failure;
    }
    if (n == 0) {
      return std::nullopt;
    }
    if (errno != EINTR) {
      throw_errno("reading the child's start-up report");
    }
  }
}

// Returns whether sigaction took it (errno says why not).
bool set_signal(int signal, void (*action)(int)) noexcept
{
  // Value-initialized: no flags, and an empty mask.
  struct sigaction sa {};
  sa.sa_handler = action;
  return ::sigaction(signal, &sa, nullptr) == 0;
}

}  // namespace

const char* step_name(Step step)
{
  switch (step) {
  case Step::redirect_output:
    return "redirecting standard output";
  case Step::redirect_error:
    return "redirecting standard error";
  case Step::signal_mask:
    return "clearing the signal mask";
  case Step::signal_actions:
    return "resetting the signal actions";
  case Step::file_size_limit:
    return "setting the file-size limit";
  case Step::no_new_privileges:
    return "setting no_new_privs";
  case Step::seccomp_filter:
    return "installing the seccomp filter";
  case Step::trace:
    return "asking to be traced";
  case Step::exec:
    return "executing";
  }
  return "starting";
}

[[noreturn]] void exec_child(const Run& run, int out_fd, int err_fd, int report_fd,
                             char* const* argv, char* const* envp, std::vector<sock_filter>& filter)
{
  // Standard error first: its pipe is made before the output's, so it holds
  // number 1 where the test process lacks 0 and 1, never the reverse.
  if (!move_to(err_fd, STDERR_FILENO)) {
    fail_in_child(report_fd, Step::redirect_error);
  }
  if (run.output == Output::closed) {
    ::close(STDOUT_FILENO);
  } else if (!move_to(out_fd, STDOUT_FILENO)) {
    fail_in_child(report_fd, Step::redirect_output);
  }
  // A test that blocked, ignored or caught a signal hands none of that on:
  // exec keeps a blocked mask and ignored signals.
  sigset_t none;
  ::sigemptyset(&none);
  if (::sigprocmask(SIG_SETMASK, &none, nullptr) != 0) {
    fail_in_child(report_fd, Step::signal_mask);
  }
  for (int signal = 1; signal < NSIG; ++signal) {
    // SIGKILL, SIGSTOP and the C library's own signals refuse with EINVAL.
    if (!set_signal(signal, SIG_DFL) && errno != EINVAL) {
      fail_in_child(report_fd, Step::signal_actions);
    }
  }
  if (run.ignore_sigpipe) {
    static_cast<void>(set_signal(SIGPIPE, SIG_IGN));
  }
  if (run.ignore_sigxfsz) {
    static_cast<void>(set_signal(SIGXFSZ, SIG_IGN));
  }
  if (run.file_size_limit) {
    const rlimit limit{static_cast<rlim_t>(*run.file_size_limit),
                       static_cast<rlim_t>(*run.file_size_limit)};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) {
      fail_in_child(report_fd, Step::file_size_limit);
    }
  }
  if (!filter.empty()) {
    // Unprivileged, a filter needs no_new_privs; it also keeps set-user-ID
    // programs from running under it.
    const sock_fprog program{static_cast<unsigned short>(filter.size()), filter.data()};
    if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) {
      fail_in_child(report_fd, Step::no_new_privileges);
    }
    if (::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0) {
      fail_in_child(report_fd, Step::seccomp_filter);
    }
  }
  // Traced from here on: the exec stops the child until the parent, its
  // tracer, lets it run.
  if (run.cut_writes_to && ::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) {
    fail_in_child(report_fd, Step::trace);
  }
  ::execve(argv[0], argv, envp);
  fail_in_child(report_fd, Step::exec);
}

Start await_start(Child& child, int report_fd, bool traced)
{
  Start start;
  while (traced) {
    start.wstatus = child.wait();
    if (start.wstatus < 0) {
      throw_errno("waitpid");
    }
    // The exec's stop is the first for SIGTRAP.
    if (!WIFSTOPPED(start.wstatus) || WSTOPSIG(start.wstatus) == SIGTRAP) {
      break;
    }
    // The request's data argument, a pointer by its type, is the signal.
    void* const signal =
        reinterpret_cast<void*>(WSTOPSIG(start.wstatus));  // NOLINT(performance-no-int-to-ptr)
    // A child that the watchdog has just killed refuses it; its end follows.
    if (::ptrace(PTRACE_CONT, child.pid(), nullptr, signal) != 0 && errno != ESRCH) {
      throw_errno("PTRACE_CONT");
    }
  }
  start.failure = read_child_failure(report_fd);
  return start;
}

}  // namespace test_support
