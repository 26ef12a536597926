#include "child_state.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/uio.h>
#include <unistd.h>

#include "fault_filter.hpp"
#include "fd.hpp"
#include "process.hpp"

namespace test_support {
namespace {

std::string first_line(const std::string& path)
{
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  return line;
}

// Whether the child's standard output is still non-blocking, from the
// flags that /proc shows of its descriptor 1; true where it has none.
bool output_nonblocking(const std::string& proc)
{
  std::ifstream in(proc + "fdinfo/1");
  return fdinfo_nonblocking(in);
}

// Whether the pollfd array of count entries at address, in the child's
// memory, asks for room on standard output.
bool polls_for_room(pid_t pid, unsigned long address, unsigned long count)
{
  // More than a program of these tests would ever poll: not such a wait.
  if (count == 0 || count > 64) {
    return false;
  }
  std::vector<pollfd> fds(count);
  const std::size_t size = fds.size() * sizeof(pollfd);
  const std::array<iovec, 1> local{{{fds.data(), size}}};
  const std::array<iovec, 1> remote{
      {{reinterpret_cast<void*>(address), size}}};  // NOLINT(performance-no-int-to-ptr)
  if (::process_vm_readv(pid, local.data(), local.size(), remote.data(), remote.size(), 0) !=
      static_cast<ssize_t>(size)) {
    // A child that ended since /proc showed its poll is not waiting; the
    // next look finds it gone.
    if (errno == ESRCH) {
      return false;
    }
    throw_errno("reading the descriptors that the child polls");
  }
  return asks_for_room(fds);
}

}  // namespace

bool fdinfo_nonblocking(std::istream& fdinfo)
{
  for (std::string line; std::getline(fdinfo, line);) {
    if (line.starts_with("flags:")) {
      return (std::stoul(line.substr(6), nullptr, 8) & O_NONBLOCK) != 0;
    }
  }
  return true;
}

bool asks_for_room(std::span<const pollfd> fds)
{
  return std::any_of(fds.begin(), fds.end(), [](const pollfd& p) {
    return p.fd == STDOUT_FILENO && (p.events & POLLOUT) != 0;
  });
}

ChildState child_state(pid_t pid)
{
  const std::string proc = "/proc/" + std::to_string(pid) + "/";
  // The state follows the command name, which is in parentheses and may
  // itself hold them.
  const std::string stat = first_line(proc + "stat");
  const std::size_t name_end = stat.rfind(')');
  if (name_end == std::string::npos || name_end + 2 >= stat.size()) {
    return ChildState::gone;
  }
  const char state = stat[name_end + 2];
  if (state == 'Z' || state == 'X') {
    return ChildState::gone;
  }
  // The harness made the pipe non-blocking; a child that turns that off
  // blocks in write instead of waiting, and so never shows the wait.
  if (!output_nonblocking(proc)) {
    return ChildState::output_made_blocking;
  }
  // Waiting is sleeping; a child that is running, or ready to, is at work.
  if (state != 'S') {
    return ChildState::busy;
  }
  if (runs_under_emulator()) {
    // qemu-user makes the target's poll a poll of the host, which
    // /proc/<pid>/syscall numbers as the host does, not as this target
    // does; the kernel function that the wait sleeps in is the host's in
    // either case. Which descriptors it polls cannot be read from here.
    return first_line(proc + "wchan").find("poll") != std::string::npos
               ? ChildState::waiting_for_room
               : ChildState::busy;
  }
  // The number of the system call it is blocked in and its arguments, or
  // "running".
  std::istringstream call(first_line(proc + "syscall"));
  long number = -1;
  std::string fds;
  std::string count;
  if (!(call >> number >> fds >> count)) {
    return ChildState::busy;
  }
  const std::vector<long> waits = syscall_numbers(Syscall::poll);
  if (std::find(waits.begin(), waits.end(), number) == waits.end()) {
    return ChildState::busy;
  }
  return polls_for_room(pid, std::stoul(fds, nullptr, 16), std::stoul(count, nullptr, 16))
             ? ChildState::waiting_for_room
             : ChildState::busy;
}

// Looks again every millisecond: the state is what is waited for, and the
// deadline only ends a child that never gets there.
ChildState await_wait_for_room(pid_t pid, std::chrono::steady_clock::time_point deadline)
{
  for (;;) {
    const ChildState state = child_state(pid);
    if (state != ChildState::busy || std::chrono::steady_clock::now() >= deadline) {
      return state;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

}  // namespace test_support
