#pragma once

// The ptrace write cutter (Run::cut_writes_to).

#include <cstddef>

#include "child.hpp"
#include "process.hpp"

namespace test_support {

// Runs the traced child, stopped at its exec (see await_start), to its end,
// cutting each of its writes to standard output to at most cut bytes as the
// call enters the kernel. Signals for the child are handed on. Returns its wait status.
int trace_writes(Child& child, std::size_t cut, Outcome& outcome);

}  // namespace test_support
