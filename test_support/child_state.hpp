#pragma once

// What /proc shows of a running child: its state, the descriptors it polls
// and the flags of its standard output.

#include <chrono>
#include <istream>
#include <span>

#include <poll.h>
#include <sys/types.h>

namespace test_support {

// What the kernel shows of the child: still at work, waiting for its
// standard output to take more, writing to it after making it blocking, or
// gone (a zombie included: it will do nothing more).
enum class ChildState { busy, waiting_for_room, output_made_blocking, gone };

ChildState child_state(pid_t pid);

// Waits until the child is seen waiting for room, making its output
// blocking, or gone, and returns that state; busy if the deadline came
// first.
ChildState await_wait_for_room(pid_t pid, std::chrono::steady_clock::time_point deadline);

// Whether the flags line of a descriptor's fdinfo in /proc (octal, as the
// kernel writes it) has O_NONBLOCK; true where there is no such line.
bool fdinfo_nonblocking(std::istream& fdinfo);

// Whether a poll set asks for room on standard output: POLLOUT, on
// descriptor 1.
bool asks_for_room(std::span<const pollfd> fds);

}  // namespace test_support
