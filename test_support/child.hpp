#pragma once

// The child process of one run, and the watchdog that ends it at its
// deadline.

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <sys/types.h>

#include "fd.hpp"

namespace test_support {

// The child, killed and reaped if the parent leaves early (an exception),
// so that no test leaves a process behind. A child once reaped is never
// signalled again: its pid may belong to another process by then.
class Child {
public:
  explicit Child(pid_t pid) noexcept : pid_(pid) {}
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  Child(Child&&) = delete;
  Child& operator=(Child&&) = delete;
  ~Child();
  [[nodiscard]] pid_t pid() const noexcept { return pid_; }
  // Whether a wait has seen it end, by exit or by a signal.
  [[nodiscard]] bool reaped() const noexcept { return reaped_; }
  // Waits for the child to end, or, when it is traced, to stop; returns its
  // wait status, or -1 with errno.
  int wait() noexcept;

private:
  pid_t pid_;
  bool reaped_ = false;
};

// Kills the child once the deadline has passed, unless stopped before: so
// that no wait of a run outlasts its deadline, since the kill ends the
// child, stopped or traced, and with it its pipes. It kills through a pidfd,
// which cannot reach another process that has taken the child's pid after it
// was reaped.
class Watchdog {
public:
  Watchdog(pid_t pid, std::chrono::steady_clock::time_point deadline);
  Watchdog(const Watchdog&) = delete;
  Watchdog& operator=(const Watchdog&) = delete;
  Watchdog(Watchdog&&) = delete;
  Watchdog& operator=(Watchdog&&) = delete;
  ~Watchdog() { stop(); }
  // Whether it has sent its kill.
  [[nodiscard]] bool fired();
  // Stops the watch and says, from the child's wait status, whether the
  // child ended by its kill. A child that ended on its own at the deadline
  // is a zombie that the kill still reaches: its status says it exited.
  [[nodiscard]] bool timed_out(int wstatus);

private:
  void stop();

  Fd pidfd_;
  std::mutex mutex_;
  std::condition_variable stopped_changed_;
  bool stopped_ = false;
  bool fired_ = false;
  std::thread thread_;
};

}  // namespace test_support
