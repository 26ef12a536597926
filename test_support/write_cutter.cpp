#include "write_cutter.hpp"

#include <cerrno>
#include <csignal>
#include <stdexcept>

#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/user.h>
#include <sys/wait.h>
#include <unistd.h>

#include "fd.hpp"

namespace test_support {
namespace {

#if defined(__x86_64__) || defined(__i386__)
constexpr bool tracer_supported = true;
#else
constexpr bool tracer_supported = false;
#endif

// Makes the count, the third argument of the system call that the stopped
// child is entering, count.
void set_write_count(pid_t pid, std::size_t count)
{
#if defined(__x86_64__) || defined(__i386__)
  user_regs_struct regs{};
  if (::ptrace(PTRACE_GETREGS, pid, nullptr, &regs) != 0) {
    throw_errno("reading the traced child's registers");
  }
#if defined(__x86_64__)
  regs.rdx = count;
#elif defined(__i386__)
  regs.edx = static_cast<long>(count);
#endif
  if (::ptrace(PTRACE_SETREGS, pid, nullptr, &regs) != 0) {
    throw_errno("setting the traced child's registers");
  }
#else
  // Never called here: run() refuses to cut writes where tracer_supported
  // is false.
  static_cast<void>(pid);
  static_cast<void>(count);
  throw std::logic_error("writes cannot be cut on this architecture");
#endif
}

}  // namespace

int trace_writes(Child& child, std::size_t cut, Outcome& outcome)
{
  const pid_t pid = child.pid();
  int wstatus = 0;
  if (::ptrace(PTRACE_SETOPTIONS, pid, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL) != 0) {
    throw_errno("PTRACE_SETOPTIONS");
  }
  int deliver = 0;
  for (;;) {
    // The request's data argument, a pointer by its type, is the number of
    // the signal to deliver. A child that the watchdog has just killed
    // refuses it (ESRCH), and its end follows.
    void* const signal = reinterpret_cast<void*>(deliver);  // NOLINT(performance-no-int-to-ptr)
    if (::ptrace(PTRACE_SYSCALL, pid, nullptr, signal) != 0 && errno != ESRCH) {
      throw_errno("PTRACE_SYSCALL");
    }
    deliver = 0;
    wstatus = child.wait();
    if (wstatus < 0) {
      throw_errno("waitpid");
    }
    if (!WIFSTOPPED(wstatus)) {
      return wstatus;
    }
    if (WSTOPSIG(wstatus) != (SIGTRAP | 0x80)) {
      deliver = WSTOPSIG(wstatus);
      continue;
    }
    __ptrace_syscall_info info{};
    if (::ptrace(PTRACE_GET_SYSCALL_INFO, pid, sizeof info, &info) <= 0) {
      if (errno == ESRCH) {
        continue;
      }
      throw_errno("PTRACE_GET_SYSCALL_INFO");
    }
    if (info.op == PTRACE_SYSCALL_INFO_ENTRY && info.entry.nr == SYS_write &&
        info.entry.args[0] == STDOUT_FILENO && info.entry.args[2] > cut) {
      set_write_count(pid, cut);
      ++outcome.writes_cut;
    }
  }
}

bool can_cut_writes()
{
  return tracer_supported && !runs_under_emulator();
}

}  // namespace test_support
