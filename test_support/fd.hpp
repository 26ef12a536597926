#pragma once

// Descriptors for the harness's own files: owned, so that an early throw
// leaks nothing, and errors thrown with their errno.

#include <array>
#include <cerrno>
#include <cstddef>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

namespace test_support {

[[noreturn]] inline void throw_errno(const char* what)
{
  throw std::system_error(errno, std::generic_category(), what);
}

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

inline void open_pipe(Pipe& pipe)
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
std::size_t fill_nonblocking(int fd);

}  // namespace test_support
