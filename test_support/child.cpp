#include "child.hpp"

#include <cerrno>
#include <csignal>

#include <sys/wait.h>

namespace test_support {

Child::~Child()
{
  if (!reaped_) {
    ::kill(pid_, SIGKILL);
    while (!reaped_ && wait() >= 0) {
    }
  }
}

int Child::wait() noexcept
{
  int wstatus = 0;
  while (::waitpid(pid_, &wstatus, 0) < 0) {
    if (errno != EINTR) {
      return -1;
    }
  }
  if (WIFEXITED(wstatus) || WIFSIGNALED(wstatus)) {
    reaped_ = true;
  }
  return wstatus;
}

}  // namespace test_support
