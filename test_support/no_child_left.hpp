#pragma once
// Test-only: the harness's tests end with every child they started reaped,
// and a child that they fork dies with them.

#include <cerrno>
#include <csignal>

#include <sys/prctl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace test_support {

inline void expect_no_child_left()
{
  EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1) << "a child is left unreaped";
  EXPECT_EQ(errno, ECHILD);
}

// As fork(), but the kernel kills the child (and what it executes) when
// the thread that forked it ends: a test that fails or is killed midway
// leaves no child behind holding its output open, whose end ctest and
// ninja wait for. A child whose parent ended before it asked ends at once.
inline pid_t fork_bound_to_test()
{
  const pid_t parent = ::getpid();
  const pid_t pid = ::fork();
  if (pid == 0 && (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != parent)) {
    ::_exit(127);
  }
  return pid;
}

// This process as the subreaper of its descendants, for the scope: one whose
// parent ends becomes its child.
class Subreaper {
public:
  Subreaper() { set(1); }
  Subreaper(const Subreaper&) = delete;
  Subreaper& operator=(const Subreaper&) = delete;
  Subreaper(Subreaper&&) = delete;
  Subreaper& operator=(Subreaper&&) = delete;
  ~Subreaper() { set(0); }

private:
  static void set(unsigned long on) { EXPECT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, on), 0); }
};

}  // namespace test_support
