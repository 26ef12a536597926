// The program that the harness's own tests start, in the states that the
// harness must tell apart. Its one argument names what it does:
//   hang            sleeps for ever, writing nothing (for ever is 20 s)
//   hang_closed     closes standard output and error, then does what hang
//                   does: its pipes end long before it does
//   exit_at_once    exits with status 0, writing nothing
//   block_output    makes standard output blocking and writes a line to
//                   it, instead of waiting for room
//   write_once      writes 64 bytes to standard output in one call, then
//                   "wrote N" on standard error, N being what write returned
//   say_then_write  writes a line to standard error, then does what
//                   write_once does: on a broken pipe, a program that talks
//                   before it dies of SIGPIPE
//   append_then_write  sets O_APPEND on standard output and writes "append
//                   1" if it took (else "append 0") on standard error, then
//                   does what write_once does
//   signal_state    writes the lines SigBlk and SigIgn of its
//                   /proc/self/status: the signals it started with blocked
//                   and ignored
//   interrupt_parent  sends SIGUSR1 to its parent's main thread as it
//                   sleeps in poll, then closes standard output and error and
//                   sends it again as it sleeps in waitpid: a parent that
//                   catches the signal sees each of those waits fail with EINTR
//   environment     writes each variable of its environment whose name
//                   begins with HARNESS_, a line each, in their order
//   report_each_failure  writes a byte to standard output and closes it,
//                   and reports each of the two that fails ("write error: "
//                   or "close error: " and the reason), ending with status 1:
//                   a program that reports a failed close after a failed write
//   write_much      writes 256 KiB to standard output, four times what a
//                   pipe holds, then exits
//   count_signals   raises SIGUSR1, which it catches, makes a few system
//                   calls, and writes "signals: N" on standard error, N being
//                   how many times its handler ran
//   poll_output     writes on standard error what poll shows at once of
//                   its standard output, asked for input and for room:
//                   "revents N", in decimal
//   take_filler     reads back a page of what its standard output holds,
//                   through /proc/self/fd/1: a full pipe's filler
//   swap_filler     does what take_filler does, then writes a page of 'x'
//                   in its place
//   leave_holder    leaves a process of its own holding standard output
//                   and error, which ends once nothing reads them (or after
//                   20 s), and exits with status 0 at once
//   foreign_getpid  on x86-64, calls getpid by the 32-bit x86 numbering
//                   (int 0x80) and writes "foreign getpid: same" on standard
//                   error if it returned this pid, or what it returned; then
//                   "foreign read: R", R being what read(100, nullptr, 0)
//                   returned by that numbering (3, close's number here)

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <iostream>
#include <string>
#include <string_view>

#include <fcntl.h>
#include <poll.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

// For ever, that is until SIGALRM ends it after 20 s: a harness that fails
// to kill it at its timeout then sees it die of that signal instead, and no
// test leaves it behind for long.
constexpr unsigned lifetime_seconds = 20;

// Whether the main thread of process pid sleeps in one of the system calls
// numbered calls, as /proc shows it: asleep (S), not just inside the call.
bool sleeps_in(pid_t pid, std::initializer_list<long> calls)
{
  const std::string task = "/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid);
  std::ifstream stat_file(task + "/stat");
  std::string stat;
  std::getline(stat_file, stat);
  const std::size_t name_end = stat.rfind(')');
  if (name_end == std::string::npos || name_end + 2 >= stat.size() || stat[name_end + 2] != 'S') {
    return false;
  }
  std::ifstream syscall_file(task + "/syscall");
  long number = -1;
  return syscall_file >> number && std::find(calls.begin(), calls.end(), number) != calls.end();
}

// Whether SIGUSR1 is pending for the main thread of process pid.
bool usr1_pending(pid_t pid)
{
  std::ifstream status("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("SigPnd:")) {
      return ((std::stoull(line.substr(7), nullptr, 16) >> (SIGUSR1 - 1)) & 1U) != 0;
    }
  }
  return false;
}

// Waits until the main thread of process pid sleeps in one of the calls,
// sends it SIGUSR1 there, and waits until it has taken the signal and sleeps
// there again: anything done before that (an end of its pipes or of this
// process) could instead be what ends its wait.
void interrupt_in(pid_t pid, std::initializer_list<long> calls)
{
  while (!sleeps_in(pid, calls)) {
    ::usleep(1000);
  }
  ::syscall(SYS_tgkill, pid, pid, SIGUSR1);
  while (usr1_pending(pid) || !sleeps_in(pid, calls)) {
    ::usleep(1000);
  }
}

[[noreturn]] void sleep_for_ever()
{
  for (;;) {
    ::pause();
  }
}

}  // namespace

int main(int argc, char** argv)
{
  const std::string_view mode = argc == 2 ? argv[1] : "";
  ::alarm(lifetime_seconds);
  if (mode == "hang") {
    sleep_for_ever();
  }
  if (mode == "hang_closed") {
    ::close(STDOUT_FILENO);
    ::close(STDERR_FILENO);
    sleep_for_ever();
  }
#if defined(__x86_64__)
  if (mode == "foreign_getpid") {
    // 20 is getpid in the 32-bit table; a seccomp filter sees this call
    // with the architecture AUDIT_ARCH_I386.
    long result = 20;
    asm volatile("int $0x80" : "+a"(result) : : "r8", "r9", "r10", "r11", "memory");
    if (result == static_cast<long>(::getpid())) {
      std::fputs("foreign getpid: same\n", stderr);
    } else {
      std::fprintf(stderr, "foreign getpid: %ld\n", result);
    }
    // 3 is read there and close here: read(100, nullptr, 0) of a descriptor
    // that is not open, which fails with EBADF (-9).
    long read_result = 3;
    asm volatile("int $0x80"
                 : "+a"(read_result)
                 : "b"(100L), "c"(0L), "d"(0L)
                 : "r8", "r9", "r10", "r11", "memory");
    std::fprintf(stderr, "foreign read: %ld\n", read_result);
    return 0;
  }
#endif
  if (mode == "signal_state") {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
      if (line.starts_with("SigBlk:") || line.starts_with("SigIgn:")) {
        std::cout << line << "\n";
      }
    }
    return 0;
  }
  if (mode == "interrupt_parent") {
    const pid_t parent = ::getppid();
#ifdef SYS_poll
    interrupt_in(parent, {SYS_poll, SYS_ppoll});
#else
    interrupt_in(parent, {SYS_ppoll});
#endif
    ::close(STDOUT_FILENO);
    ::close(STDERR_FILENO);
    interrupt_in(parent, {SYS_wait4, SYS_waitid});
    return 0;
  }
  if (mode == "environment") {
    for (char** variable = environ; *variable != nullptr; ++variable) {
      if (std::string_view(*variable).starts_with("HARNESS_")) {
        std::cout << *variable << "\n";
      }
    }
    return 0;
  }
  if (mode == "report_each_failure") {
    int status = 0;
    const char byte = 'x';
    if (::write(STDOUT_FILENO, &byte, 1) != 1) {
      std::fprintf(stderr, "write error: %s\n", std::strerror(errno));
      status = 1;
    }
    if (::close(STDOUT_FILENO) != 0) {
      std::fprintf(stderr, "close error: %s\n", std::strerror(errno));
      status = 1;
    }
    return status;
  }
  if (mode == "write_much") {
    const std::string block(4096, 'x');
    for (int i = 0; i < 64; ++i) {
      if (::write(STDOUT_FILENO, block.data(), block.size()) !=
          static_cast<ssize_t>(block.size())) {
        return 1;
      }
    }
    return 0;
  }
  if (mode == "count_signals") {
    static volatile std::sig_atomic_t caught = 0;
    std::signal(SIGUSR1, [](int) { caught = caught + 1; });
    std::raise(SIGUSR1);
    for (int i = 0; i < 8; ++i) {
      static_cast<void>(::getppid());
    }
    std::fprintf(stderr, "signals: %d\n", static_cast<int>(caught));
    return 0;
  }
  if (mode == "exit_at_once") {
    return 0;
  }
  if (mode == "poll_output") {
    pollfd output{STDOUT_FILENO, POLLIN | POLLOUT, 0};
    if (::poll(&output, 1, 0) < 0) {
      return 1;
    }
    std::fprintf(stderr, "revents %d\n", output.revents);
    return 0;
  }
  if (mode == "take_filler" || mode == "swap_filler") {
    const int back = ::open("/proc/self/fd/1", O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    std::array<char, 4096> page{};
    if (back < 0 || ::read(back, page.data(), page.size()) != static_cast<ssize_t>(page.size())) {
      return 1;
    }
    page.fill('x');
    if (mode == "swap_filler" &&
        ::write(STDOUT_FILENO, page.data(), page.size()) != static_cast<ssize_t>(page.size())) {
      return 1;
    }
    return 0;
  }
  if (mode == "leave_holder") {
    const pid_t holder = ::fork();
    if (holder < 0) {
      return 1;
    }
    if (holder == 0) {
      // A write end reports POLLERR once its pipe has no reader left.
      ::alarm(lifetime_seconds);
      pollfd output{STDOUT_FILENO, 0, 0};
      while (::poll(&output, 1, -1) <= 0 || (output.revents & POLLERR) == 0) {
      }
      ::_exit(0);
    }
    return 0;
  }
  if (mode == "block_output") {
    const int flags = ::fcntl(STDOUT_FILENO, F_GETFL);
    if (flags < 0 || ::fcntl(STDOUT_FILENO, F_SETFL, flags & ~O_NONBLOCK) != 0) {
      return 2;
    }
    constexpr std::string_view line = "written blocking\n";
    return ::write(STDOUT_FILENO, line.data(), line.size()) == static_cast<ssize_t>(line.size())
               ? 0
               : 1;
  }
  if (mode == "say_then_write") {
    std::fputs("about to write\n", stderr);
  }
  // A call on standard output other than a write, whose third argument is
  // larger than any cut: whether O_APPEND came through.
  if (mode == "append_then_write") {
    const int set = ::fcntl(STDOUT_FILENO, F_SETFL, O_APPEND);
    const int flags = ::fcntl(STDOUT_FILENO, F_GETFL);
    std::fprintf(stderr, "append %d\n", set == 0 && flags >= 0 && (flags & O_APPEND) != 0 ? 1 : 0);
  }
  if (mode == "write_once" || mode == "say_then_write" || mode == "append_then_write") {
    std::array<char, 64> bytes{};
    bytes.fill('x');
    const ssize_t written = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
    std::fprintf(stderr, "wrote %zd\n", written);
    return 0;
  }
  std::fputs("harness_subject: hang, hang_closed, exit_at_once, block_output, write_once, "
             "say_then_write, signal_state, interrupt_parent, environment, report_each_failure, "
             "write_much, count_signals, poll_output, take_filler, swap_filler, leave_holder, "
             "append_then_write or foreign_getpid\n",
             stderr);
  return 2;
}
