#include "process.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <system_error>
#include <thread>

#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <sys/user.h>
#include <sys/wait.h>
#include <unistd.h>

#include "emulator.hpp"

namespace test_support {
namespace {

[[noreturn]] void throw_errno(const char* what)
{
  throw std::system_error(errno, std::generic_category(), what);
}

// Owns a descriptor, so that an early throw leaks nothing.
class Fd {
public:
  explicit Fd(int fd = -1) noexcept : fd_(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  Fd(Fd&&) = delete;
  Fd& operator=(Fd&& other) noexcept
  {
    reset();
    fd_ = other.fd_;
    other.fd_ = -1;
    return *this;
  }
  ~Fd() { reset(); }
  [[nodiscard]] int get() const noexcept { return fd_; }
  void reset() noexcept
  {
    if (fd_ >= 0) {
      ::close(fd_);
      fd_ = -1;
    }
  }

private:
  int fd_;
};

struct Pipe {
  Fd read;
  Fd write;
};

void open_pipe(Pipe& pipe)
{
  std::array<int, 2> ends{};
  if (::pipe2(ends.data(), O_CLOEXEC) != 0) {
    throw_errno("pipe2");
  }
  pipe.read = Fd(ends[0]);
  pipe.write = Fd(ends[1]);
}

// Makes the pipe's write end non-blocking and writes to it until it takes no
// more. Returns how many bytes it holds.
std::size_t fill_nonblocking(int fd)
{
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) < 0) {
    throw_errno("fcntl O_NONBLOCK");
  }
  const std::array<char, 4096> filler{};
  std::size_t held = 0;
  // Whole pages first, then single bytes into whatever room is left.
  for (const std::size_t size : {filler.size(), std::size_t{1}}) {
    for (;;) {
      const ssize_t n = ::write(fd, filler.data(), size);
      if (n > 0) {
        held += static_cast<std::size_t>(n);
      } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
        break;
      } else if (errno != EINTR) {
        throw_errno("filling the pipe");
      }
    }
  }
  return held;
}

// A temporary file that is gone again when the run is over.
class TempFile {
public:
  TempFile()
  {
    const char* dir = std::getenv("TMPDIR");
    path_ = std::string(dir != nullptr && *dir != '\0' ? dir : "/tmp") + "/process-XXXXXX";
    fd_ = Fd(::mkostemp(path_.data(), O_CLOEXEC));
    if (fd_.get() < 0) {
      throw_errno("mkostemp");
    }
  }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  TempFile(TempFile&&) = delete;
  TempFile& operator=(TempFile&&) = delete;
  ~TempFile() { ::unlink(path_.c_str()); }
  [[nodiscard]] int fd() const noexcept { return fd_.get(); }
  [[nodiscard]] const std::string& path() const noexcept { return path_; }

private:
  std::string path_;
  Fd fd_;
};

// The audit architecture of the system calls this code makes, which the
// filter must check before it trusts a system call number; 0 where unknown.
#if defined(__x86_64__)
constexpr std::uint32_t audit_arch = AUDIT_ARCH_X86_64;
#elif defined(__i386__)
constexpr std::uint32_t audit_arch = AUDIT_ARCH_I386;
#elif defined(__aarch64__)
constexpr std::uint32_t audit_arch = AUDIT_ARCH_AARCH64;
#elif defined(__s390x__)
constexpr std::uint32_t audit_arch = AUDIT_ARCH_S390X;
#elif defined(__powerpc64__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
constexpr std::uint32_t audit_arch = AUDIT_ARCH_PPC64LE;
#elif defined(__riscv) && __riscv_xlen == 64
constexpr std::uint32_t audit_arch = AUDIT_ARCH_RISCV64;
#else
constexpr std::uint32_t audit_arch = 0;
#endif

// The system call numbers behind a Syscall: poll is ppoll as well, which
// the C library may use instead (and must, where there is no poll).
std::vector<long> syscall_numbers(Syscall call)
{
  switch (call) {
  case Syscall::write:
    return {SYS_write};
  case Syscall::close:
    return {SYS_close};
  case Syscall::poll:
#ifdef SYS_poll
    return {SYS_poll, SYS_ppoll};
#else
    return {SYS_ppoll};
#endif
  }
  return {};
}

// A seccomp program that makes each fault's calls fail with its errno and
// allows everything else. Built before fork, since the child may not
// allocate.
std::vector<sock_filter> fault_filter(const std::vector<SyscallFault>& faults)
{
  // The low 32 bits of the first argument, where a descriptor lives.
  constexpr auto first_argument = static_cast<std::uint32_t>(
      offsetof(seccomp_data, args) + (std::endian::native == std::endian::big ? 4 : 0));
  constexpr auto number = static_cast<std::uint32_t>(offsetof(seccomp_data, nr));
  constexpr auto arch = static_cast<std::uint32_t>(offsetof(seccomp_data, arch));
  const auto statement = [](std::uint16_t code, std::uint32_t k) {
    return sock_filter{code, 0, 0, k};
  };
  const auto jump_unless = [](std::uint32_t k, std::uint8_t skip) {
    return sock_filter{BPF_JMP | BPF_JEQ | BPF_K, 0, skip, k};
  };
  constexpr std::uint16_t load = BPF_LD | BPF_W | BPF_ABS;
  constexpr std::uint16_t ret = BPF_RET | BPF_K;

  std::vector<sock_filter> program{statement(load, arch), jump_unless(audit_arch, 0)};
  const std::size_t arch_check = program.size() - 1;
  for (const SyscallFault& fault : faults) {
    if (fault.call == Syscall::poll && fault.fd) {
      throw std::invalid_argument("poll has no descriptor argument to match");
    }
    const auto result =
        SECCOMP_RET_ERRNO | (static_cast<std::uint32_t>(fault.error) & SECCOMP_RET_DATA);
    for (const long call : syscall_numbers(fault.call)) {
      // Each block: the number, then the descriptor, then the result; a
      // mismatch skips to the next block.
      program.push_back(statement(load, number));
      program.push_back(jump_unless(static_cast<std::uint32_t>(call), fault.fd ? 3 : 1));
      if (fault.fd) {
        program.push_back(statement(load, first_argument));
        program.push_back(jump_unless(static_cast<std::uint32_t>(*fault.fd), 1));
      }
      program.push_back(statement(ret, result));
    }
  }
  // A system call of another architecture's numbering is let through.
  program[arch_check].jf = static_cast<std::uint8_t>(program.size() - arch_check - 1);
  program.push_back(statement(ret, SECCOMP_RET_ALLOW));
  return program;
}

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

const char* step_name(Step step)
{
  switch (step) {
  case Step::redirect_output:
    return "redirecting standard output";
  case Step::redirect_error:
    return "redirecting standard error";
  case Step::signal_mask:
    return "clearing the signal mask";
  case Step::signal_actions:
    return "resetting the signal actions";
  case Step::file_size_limit:
    return "setting the file-size limit";
  case Step::no_new_privileges:
    return "setting no_new_privs";
  case Step::seccomp_filter:
    return "installing the seccomp filter";
  case Step::trace:
    return "asking to be traced";
  case Step::exec:
    return "executing";
  }
  return "starting";
}

struct ChildFailure {
  Step step;
  int error;
};

[[noreturn]] void fail_in_child(int report_fd, Step step) noexcept
{
  const ChildFailure failure{step, errno};
  // A few bytes into an empty pipe go in one piece; if even that fails, the
  // parent sees the exit status alone. (A cast to void does not silence
  // GCC's warn_unused_result, which _FORTIFY_SOURCE puts on write.)
  [[maybe_unused]] const ssize_t sent = ::write(report_fd, &failure, sizeof failure);
  ::_exit(127);
}

// Returns whether sigaction took it (errno says why not).
bool set_signal(int signal, void (*action)(int)) noexcept
{
  struct sigaction sa {};
  sa.sa_handler = action;
  ::sigemptyset(&sa.sa_mask);
  return ::sigaction(signal, &sa, nullptr) == 0;
}

// In the child between fork and exec: only async-signal-safe calls, and a
// failure goes to report_fd (see Step).
[[noreturn]] void exec_child(const Run& run, int out_fd, int err_fd, int report_fd,
                             char* const* argv, char* const* envp, std::vector<sock_filter>& filter)
{
  if (run.output == Output::closed) {
    ::close(STDOUT_FILENO);
  } else if (::dup2(out_fd, STDOUT_FILENO) < 0) {
    fail_in_child(report_fd, Step::redirect_output);
  }
  if (::dup2(err_fd, STDERR_FILENO) < 0) {
    fail_in_child(report_fd, Step::redirect_error);
  }
  // A test that blocked, ignored or caught a signal hands none of that on:
  // exec keeps a blocked mask and ignored signals.
  sigset_t none;
  ::sigemptyset(&none);
  if (::sigprocmask(SIG_SETMASK, &none, nullptr) != 0) {
    fail_in_child(report_fd, Step::signal_mask);
  }
  for (int signal = 1; signal < NSIG; ++signal) {
    // SIGKILL, SIGSTOP and the C library's own signals refuse with EINVAL.
    if (!set_signal(signal, SIG_DFL) && errno != EINVAL) {
      fail_in_child(report_fd, Step::signal_actions);
    }
  }
  if (run.ignore_sigpipe) {
    static_cast<void>(set_signal(SIGPIPE, SIG_IGN));
  }
  if (run.ignore_sigxfsz) {
    static_cast<void>(set_signal(SIGXFSZ, SIG_IGN));
  }
  if (run.file_size_limit) {
    const rlimit limit{static_cast<rlim_t>(*run.file_size_limit),
                       static_cast<rlim_t>(*run.file_size_limit)};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) {
      fail_in_child(report_fd, Step::file_size_limit);
    }
  }
  if (!filter.empty()) {
    // Unprivileged, a filter needs no_new_privs; it also keeps set-user-ID
    // programs from running under it.
    const sock_fprog program{static_cast<unsigned short>(filter.size()), filter.data()};
    if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) {
      fail_in_child(report_fd, Step::no_new_privileges);
    }
    if (::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0) {
      fail_in_child(report_fd, Step::seccomp_filter);
    }
  }
  // Traced from here on: the exec stops the child until the parent, its
  // tracer, lets it run.
  if (run.cut_writes_to && ::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) {
    fail_in_child(report_fd, Step::trace);
  }
  ::execve(argv[0], argv, envp);
  fail_in_child(report_fd, Step::exec);
}

// The child, killed and reaped if the parent leaves early (an exception),
// so that no test leaves a process behind.
class Child {
public:
  explicit Child(pid_t pid) noexcept : pid_(pid) {}
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  Child(Child&&) = delete;
  Child& operator=(Child&&) = delete;
  ~Child()
  {
    if (!reaped_) {
      ::kill(pid_, SIGKILL);
      while (!reaped_ && wait() >= 0) {
      }
    }
  }
  [[nodiscard]] pid_t pid() const noexcept { return pid_; }
  // Waits for the child to end, or, when it is traced, to stop; returns its
  // wait status, or -1 with errno.
  int wait() noexcept
  {
    int wstatus = 0;
    while (::waitpid(pid_, &wstatus, 0) < 0) {
      if (errno != EINTR) {
        return -1;
      }
    }
    if (WIFEXITED(wstatus) || WIFSIGNALED(wstatus)) {
      reaped_ = true;
    }
    return wstatus;
  }

private:
  pid_t pid_;
  bool reaped_ = false;
};

// Reads what the child reported before exec: nothing if the exec succeeded.
std::optional<ChildFailure> read_child_failure(int fd)
{
  ChildFailure failure{};
  std::size_t got = 0;
  while (got < sizeof failure) {
    const ssize_t n = ::read(fd, reinterpret_cast<char*>(&failure) + got, sizeof failure - got);
    if (n == 0) {
      break;
    }
    if (n < 0) {
      if (errno == EINTR) {
        continue;
      }
      throw_errno("reading the child's start-up report");
    }
    got += static_cast<std::size_t>(n);
  }
  if (got == 0) {
    return std::nullopt;
  }
  if (got != sizeof failure) {
    throw std::runtime_error("the child's start-up report was cut short");
  }
  return failure;
}

// What the kernel shows of the child: still at work, waiting for its
// standard output to take more, writing to it after making it blocking, or
// gone.
enum class ChildState { busy, waiting_for_room, output_made_blocking, gone };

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
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with("flags:")) {
      return (std::stoul(line.substr(6), nullptr, 8) & O_NONBLOCK) != 0;
    }
  }
  return true;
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
  iovec local{fds.data(), size};
  iovec remote{reinterpret_cast<void*>(address), size};  // NOLINT(performance-no-int-to-ptr)
  if (::process_vm_readv(pid, &local, 1, &remote, 1, 0) != static_cast<ssize_t>(size)) {
    // A child that ended since /proc showed its poll is not waiting; the
    // next look finds it gone.
    if (errno == ESRCH) {
      return false;
    }
    throw_errno("reading the descriptors that the child polls");
  }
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

// Waits until the child is seen waiting for room, making its output
// blocking, or gone, and returns that state; busy if the deadline came
// first. Looks again every millisecond: the state is what is waited for, and
// the deadline only ends a child that never gets there.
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

// Reads both pipes to their ends without letting either fill up and stall
// the child. Returns false if the deadline passed first.
bool drain(int out_fd, int err_fd, Outcome& outcome, std::chrono::steady_clock::time_point deadline)
{
  std::array<pollfd, 2> fds{{{out_fd, POLLIN, 0}, {err_fd, POLLIN, 0}}};
  std::array<std::string*, 2> sinks{&outcome.out, &outcome.err};
  std::array<char, 4096> buffer{};
  int open = 0;
  for (const pollfd& p : fds) {
    open += p.fd >= 0 ? 1 : 0;
  }
  while (open > 0) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      return false;
    }
    const int ready = ::poll(fds.data(), fds.size(), static_cast<int>(left.count()));
    if (ready < 0) {
      if (errno == EINTR) {
        continue;
      }
      throw_errno("poll");
    }
    for (std::size_t i = 0; i < fds.size(); ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) {
        continue;
      }
      const ssize_t n = ::read(fds[i].fd, buffer.data(), buffer.size());
      if (n > 0) {
        sinks[i]->append(buffer.data(), static_cast<std::size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        fds[i].fd = -1;
        --open;
      }
    }
  }
  return true;
}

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

// Kills the child once the deadline has passed, unless disarmed before: a
// traced child's stops are waited for with waitpid, which no deadline ends.
// It kills through a pidfd, which cannot reach another process that has
// taken the child's pid after it was reaped.
class Watchdog {
public:
  Watchdog(pid_t pid, std::chrono::steady_clock::time_point deadline)
      : pidfd_(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)))
  {
    if (pidfd_.get() < 0) {
      throw_errno("pidfd_open");
    }
    thread_ = std::thread([this, deadline] {
      std::unique_lock lock(mutex_);
      if (!disarmed_changed_.wait_until(lock, deadline, [this] { return disarmed_; })) {
        fired_ = true;
        static_cast<void>(::syscall(SYS_pidfd_send_signal, pidfd_.get(), SIGKILL, nullptr, 0));
      }
    });
  }
  Watchdog(const Watchdog&) = delete;
  Watchdog& operator=(const Watchdog&) = delete;
  Watchdog(Watchdog&&) = delete;
  Watchdog& operator=(Watchdog&&) = delete;
  ~Watchdog() { static_cast<void>(disarm()); }
  // Stops the watch; returns whether it had killed the child.
  bool disarm()
  {
    {
      const std::lock_guard lock(mutex_);
      disarmed_ = true;
    }
    disarmed_changed_.notify_one();
    if (thread_.joinable()) {
      thread_.join();
    }
    return fired_;
  }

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
int trace_writes(Child& child, std::size_t cut, Outcome& outcome)
{
  const pid_t pid = child.pid();
  int wstatus = child.wait();
  if (wstatus < 0) {
    throw_errno("waitpid");
  }
  if (!WIFSTOPPED(wstatus)) {
    return wstatus;  // killed at its deadline before it ran
  }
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

// The child's environment: this process's, but that a traced child of a
// sanitizer build does without LeakSanitizer, which cannot work under a
// tracer and would fail the run at exit; AddressSanitizer still checks it.
std::vector<std::string> child_environment(const Run& run)
{
  std::vector<std::string> variables;
  for (char** variable = environ; *variable != nullptr; ++variable) {
    variables.emplace_back(*variable);
  }
#if defined(__SANITIZE_ADDRESS__)
  if (run.cut_writes_to) {
    std::erase_if(variables, [](const std::string& variable) {
      return variable.starts_with("LSAN_OPTIONS=");
    });
    variables.emplace_back("LSAN_OPTIONS=detect_leaks=0");
  }
#else
  static_cast<void>(run);
#endif
  return variables;
}

}  // namespace

bool runs_under_emulator()
{
  return !target_emulator.empty();
}

bool can_inject_syscall_faults()
{
  return audit_arch != 0 && !runs_under_emulator();
}

bool can_cut_writes()
{
  return tracer_supported && !runs_under_emulator();
}

Outcome run(const Run& run)
{
  std::vector<sock_filter> filter;
  if (!run.syscall_faults.empty()) {
    if (!can_inject_syscall_faults()) {
      throw std::logic_error("system call faults cannot be injected here");
    }
    filter = fault_filter(run.syscall_faults);
  }
  if (run.cut_writes_to) {
    if (!can_cut_writes()) {
      throw std::logic_error("writes cannot be cut here");
    }
    // A pipe would have to be read while the child is traced.
    if (run.output != Output::file || *run.cut_writes_to == 0) {
      throw std::invalid_argument("writes are cut to at least one byte, into a file");
    }
  }
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::seconds(run.timeout_seconds);
  std::vector<std::string> words = target_emulator;
  words.push_back(run.program);
  words.insert(words.end(), run.args.begin(), run.args.end());
  std::vector<char*> argv;
  argv.reserve(words.size() + 1);
  for (std::string& word : words) {
    argv.push_back(word.data());
  }
  argv.push_back(nullptr);
  std::vector<std::string> variables = child_environment(run);
  std::vector<char*> environment;
  environment.reserve(variables.size() + 1);
  for (std::string& variable : variables) {
    environment.push_back(variable.data());
  }
  environment.push_back(nullptr);

  Pipe out;
  Pipe err;
  Pipe report;
  open_pipe(err);
  open_pipe(report);
  Fd full;
  std::optional<TempFile> file;
  int child_out = -1;
  std::size_t filler = 0;
  switch (run.output) {
  case Output::captured:
  case Output::broken_pipe:
    open_pipe(out);
    child_out = out.write.get();
    if (run.output == Output::broken_pipe) {
      out.read.reset();
    }
    break;
  case Output::full_nonblocking_pipe:
    open_pipe(out);
    child_out = out.write.get();
    filler = fill_nonblocking(child_out);
    break;
  case Output::dev_full:
    full = Fd(::open("/dev/full", O_WRONLY | O_CLOEXEC));
    if (full.get() < 0) {
      throw_errno("open /dev/full");
    }
    child_out = full.get();
    break;
  case Output::file:
    file.emplace();
    child_out = file->fd();
    break;
  case Output::closed:
    break;
  }

  const pid_t pid = ::fork();
  if (pid < 0) {
    throw_errno("fork");
  }
  if (pid == 0) {
    exec_child(run, child_out, err.write.get(), report.write.get(), argv.data(), environment.data(),
               filter);
  }
  Child child(pid);
  // The parent keeps only the read ends, so that the pipes reach end of
  // file when the child is done.
  out.write.reset();
  err.write.reset();
  report.write.reset();
  full.reset();

  if (const auto failure = read_child_failure(report.read.get())) {
    throw std::system_error(failure->error, std::generic_category(),
                            "starting " + run.program + ": " + step_name(failure->step));
  }
  Outcome outcome;
  int wstatus = 0;
  if (run.cut_writes_to) {
    Watchdog watchdog(pid, deadline);
    wstatus = trace_writes(child, *run.cut_writes_to, outcome);
    outcome.timed_out = watchdog.disarm();
    // The child is gone: standard error holds all it will.
    static_cast<void>(drain(out.read.get(), err.read.get(), outcome, deadline));
  } else {
    if (run.output == Output::full_nonblocking_pipe) {
      const ChildState state = await_wait_for_room(pid, deadline);
      outcome.waited_for_room = state == ChildState::waiting_for_room;
      outcome.cleared_nonblocking = state == ChildState::output_made_blocking;
    }
    if (!drain(out.read.get(), err.read.get(), outcome, deadline)) {
      outcome.timed_out = true;
      ::kill(pid, SIGKILL);
    }
    wstatus = child.wait();
    if (wstatus < 0) {
      throw_errno("waitpid");
    }
    if (outcome.timed_out) {
      // What it wrote before it was killed, and the filler of a full pipe
      // that it never waited on, up to the pipes' ends, which its death
      // brings: a timeout is reported as one, never as a filler cut short.
      static_cast<void>(drain(out.read.get(), err.read.get(), outcome,
                              std::chrono::steady_clock::now() + std::chrono::seconds(5)));
    }
  }
  outcome.exited = WIFEXITED(wstatus);
  outcome.status = outcome.exited ? WEXITSTATUS(wstatus) : WTERMSIG(wstatus);
  if (file) {
    outcome.out = read_file(file->path());
  }
  if (filler > 0) {
    if (outcome.out.size() < filler || outcome.out.find_first_not_of('\0') < filler) {
      throw std::runtime_error("the pipe's filler did not come back whole");
    }
    outcome.out.erase(0, filler);
  }
  return outcome;
}

std::string read_file(const std::string& path)
{
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    throw std::runtime_error("cannot read " + path);
  }
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace test_support
