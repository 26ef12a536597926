#pragma once

// The ptrace write cutter (Run::cut_writes_to) and the watchdog that ends a
// traced child at its deadline.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <thread>

#include <sys/types.h>

#include "child.hpp"
#include "fd.hpp"
#include "process.hpp"

namespace test_support {

// Kills the child once the deadline has passed, unless disarmed before: a
// traced child's stops are waited for with waitpid, which no deadline ends.
// It kills through a pidfd, which cannot reach another process that has
// taken the child's pid after it was reaped.
class Watchdog {
public:
  Watchdog(pid_t pid, std::chrono::steady_clock::time_point deadline);
  Watchdog(const Watchdog&) = delete;
  Watchdog& operator=(const Watchdog&) = delete;
  Watchdog(Watchdog&&) = delete;
  Watchdog& operator=(Watchdog&&) = delete;
  ~Watchdog() { static_cast<void>(disarm()); }
  // Stops the watch; returns whether it had killed the child.
  bool disarm();

private:
  Fd pidfd_;
  std::mutex mutex_;
  std::condition_variable disarmed_changed_;
  bool disarmed_ = false;
  bool fired_ = false;
  std::thread thread_;
};

// Runs the traced child, stopped at its exec, to its end, cutting each of
// its writes to standard output to at most cut bytes as the call enters the
// kernel. Signals for the child are handed on. Returns its wait status.
int trace_writes(Child& child, std::size_t cut, Outcome& outcome);

}  // namespace test_support
