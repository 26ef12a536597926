#pragma once
// Test-only: the harness's subject started as a traced child, the way the
// harness starts one, for the tests of a traced start's own steps.

#include <sys/ptrace.h>
#include <sys/types.h>
#include <unistd.h>

#include <csignal>

#include "fd.hpp"

namespace test_support {

// Opens report and forks a child that asks to be traced, raises signal
// first unless it is 0, and executes the subject in mode; report's write
// end closes at the exec. The child's pid, or -1 where fork failed.
inline pid_t fork_traced_subject(const char* mode, Pipe& report, int signal = 0)
{
  open_pipe(report);
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) == 0 &&
        (signal == 0 || ::raise(signal) == 0)) {
      ::execl(HARNESS_SUBJECT, HARNESS_SUBJECT, mode, nullptr);
    }
    ::_exit(127);
  }
  return pid;
}

}  // namespace test_support
