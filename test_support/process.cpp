// run() itself: the child's output and its end, from fork to the outcome.
// Its parts live beside it: the seccomp fault filter (fault_filter), the
// set-up between fork and exec (child_setup), the child, its reaping and
// its watchdog (child), what /proc shows of it (child_state), and the ptrace
// write cutter (write_cutter).

#include "process.hpp"

#include <array>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include "child.hpp"
#include "child_setup.hpp"
#include "child_state.hpp"
#include "emulator.hpp"
#include "fault_filter.hpp"
#include "fd.hpp"
#include "write_cutter.hpp"

namespace test_support {
namespace {

// A temporary file that is gone again when the run is over.
class TempFile {
public:
  TempFile()
  {
    path_ = temporary_directory(std::getenv("TMPDIR")) + "/process-XXXXXX";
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
#endif
  for (const std::string& entry : run.environment) {
    const std::string name = entry.substr(0, entry.find('=') + 1);
    std::erase_if(variables,
                  [&](const std::string& variable) { return variable.starts_with(name); });
    variables.push_back(entry);
  }
  return variables;
}

}  // namespace

std::size_t fill_nonblocking(int fd)
{
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) < 0) {
    throw_errno("fcntl O_NONBLOCK");
  }
  // A page at a time: a pipe holds a whole number of pages, and a
  // non-blocking write of at most PIPE_BUF bytes goes in whole or fails
  // with EAGAIN, so that pages fill it to the last byte. Such a write never
  // waits for room, and so no signal interrupts it (no EINTR); EWOULDBLOCK
  // is EAGAIN on Linux.
  const std::array<char, 4096> filler{};
  std::size_t held = 0;
  for (;;) {
    const ssize_t n = ::write(fd, filler.data(), filler.size());
    if (n < 0) {
      if (errno != EAGAIN) {
        throw_errno("filling the pipe");
      }
      return held;
    }
    held += static_cast<std::size_t>(n);
  }
}

std::string temporary_directory(const char* tmpdir)
{
  return tmpdir != nullptr && *tmpdir != '\0' ? tmpdir : "/tmp";
}

bool runs_under_emulator()
{
  return !target_emulator.empty();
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
  const auto deadline = std::chrono::steady_clock::now() + run.timeout;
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
  Fd held_writer;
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
  case Output::pipe_read_end:
    open_pipe(out);
    child_out = out.read.get();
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
  // file when the child is done; of a pipe that the child was given to read
  // from, it keeps the write end alone, till the run is over.
  if (run.output == Output::pipe_read_end) {
    held_writer = std::move(out.write);
    out.read.reset();
  }
  out.write.reset();
  err.write.reset();
  report.write.reset();
  full.reset();

  // Every wait from here on ends by the deadline: the kill ends the child,
  // and with it the wait for its end and for its pipes, unless something
  // that it left behind holds them.
  Watchdog watchdog(pid, deadline);
  const Start start = await_start(child, report.read.get(), run.cut_writes_to.has_value());
  if (start.failure) {
    throw std::system_error(start.failure->error, std::generic_category(),
                            "starting " + run.program + ": " + step_name(start.failure->step));
  }
  Outcome outcome;
  int wstatus = start.wstatus;
  bool drained = false;
  if (run.cut_writes_to) {
    // Not stopped: killed before it ran.
    if (WIFSTOPPED(wstatus)) {
      wstatus = trace_writes(child, *run.cut_writes_to, outcome);
    }
  } else {
    if (run.output == Output::full_nonblocking_pipe) {
      const ChildState state = await_wait_for_room(pid, deadline);
      outcome.waited_for_room = state == ChildState::waiting_for_room;
      outcome.cleared_nonblocking = state == ChildState::output_made_blocking;
    }
    drained = drain(out.read.get(), err.read.get(), outcome, deadline);
    wstatus = child.wait();
    if (wstatus < 0) {
      throw_errno("waitpid");
    }
  }
  // From the child's end, not from the kill: one that ended on its own at
  // the deadline did not time out.
  outcome.timed_out = watchdog.timed_out(wstatus);
  // The rest of what it wrote, and the filler of a full pipe that it never
  // waited on, up to the pipes' ends, which its end brings: a timeout is
  // reported as one, never as a filler cut short. Output that a process it
  // left holds open even then is a timeout too.
  if (!drained && !drain(out.read.get(), err.read.get(), outcome,
                         std::chrono::steady_clock::now() + std::chrono::seconds(5))) {
    outcome.timed_out = true;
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
