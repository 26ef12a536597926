#pragma once

// The child's set-up between fork and exec, the report of a step that
// failed there, and the parent's wait for the start.

#include <optional>
#include <vector>

#include <linux/filter.h>

#include "child.hpp"
#include "process.hpp"

namespace test_support {

// The steps of the child's set-up between fork and exec. A failed one is
// sent to the parent through a close-on-exec pipe, with its errno, as
// posix_spawn implementations do: an exit status could be the program's own.
enum class Step : int {
  redirect_output,
  redirect_error,
  signal_mask,
  signal_actions,
  file_size_limit,
  no_new_privileges,
  seccomp_filter,
  trace,
  exec,
};

const char* step_name(Step step);

struct ChildFailure {
  Step step;
  int error;
};

// In the child between fork and exec: only async-signal-safe calls, and a
// failure goes to report_fd (see Step). A non-empty filter is installed last
// before the exec (and the request to be traced, with Run::cut_writes_to).
[[noreturn]] void exec_child(const Run& run, int out_fd, int err_fd, int report_fd,
                             char* const* argv, char* const* envp,
                             std::vector<sock_filter>& filter);

struct Start {
  std::optional<ChildFailure> failure{};  // nothing if the exec succeeded
  int wstatus = 0;                        // traced: at its stop at exec, or at its end if first
};

// Waits until the child has executed the program or failed to, and reads
// what it reported from report_fd. A traced child (Run::cut_writes_to) is
// first followed to its stop at exec, and each signal that stops it before
// is handed on: a tracee stops even for a signal that it ignores, and until
// it is let go, its report stays open.
Start await_start(Child& child, int report_fd, bool traced);

}  // namespace test_support
