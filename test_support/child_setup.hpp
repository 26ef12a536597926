#pragma once

// The child's set-up between fork and exec, and the report of a step that
// failed there.

#include <optional>
#include <vector>

#include <linux/filter.h>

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

// Reads what the child reported before exec: nothing if the exec succeeded.
std::optional<ChildFailure> read_child_failure(int fd);

}  // namespace test_support
