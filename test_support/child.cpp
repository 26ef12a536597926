/*
 * Waits for a child process and bounds its run with a thread that sleeps on a condition variable
 * until stopped or out of time. Owner and thread share two flags, guarded by one mutex while the
 * thread runs.
 */
#include "child.hpp"

#include <cerrno>
#include <csignal>

#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace test_support {

Child::~Child()
{
  // Never a pid of 0 or below, as a failed fork's -1: kill would signal a
  // whole group, or every process this one may signal.
  if (!reaped_ && pid_ > 0) {
    ::kill(pid_, SIGKILL);
    // A traced child may report a stop first, which leaves reaped_ false, so wait again.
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

Watchdog::Watchdog(pid_t pid, std::chrono::steady_clock::time_point deadline)
    : pidfd_(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)))
{
  if (pidfd_.get() < 0) {
    throw_errno("pidfd_open");
  }
  thread_ = std::thread([this, deadline] {
    std::unique_lock lock(mutex_);
    if (!stopped_changed_.wait_until(lock, deadline, [this] { return stopped_; })) {
      static_cast<void>(::syscall(SYS_pidfd_send_signal, pidfd_.get(), SIGKILL, nullptr, 0));
      fired_ = true;
    }
  });
}

bool Watchdog::fired()
{
  const std::lock_guard lock(mutex_);
  return fired_;
}

bool Watchdog::timed_out(int wstatus)
{
  stop();
  // fired_ needs no lock here: stop() has joined the thread that writes it.
  return fired_ && WIFSIGNALED(wstatus) && WTERMSIG(wstatus) == SIGKILL;
}

void Watchdog::stop()
{
  {
    // Released before the join, since the thread must retake the mutex to leave its wait.
    const std::lock_guard lock(mutex_);
    stopped_ = true;
  }
  stopped_changed_.notify_one();
  if (thread_.joinable()) {
    thread_.join();
  }
}

}  // namespace test_support
