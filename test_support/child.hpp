#pragma once

// The child process of one run.

#include <sys/types.h>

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

}  // namespace test_support
