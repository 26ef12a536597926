// hello: writes the greeting "Hello World! ", with no line terminator.

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

// Where the C library lets a program see and drop what its stream holds
// (glibc, musl), hello sends the stream's content itself; elsewhere
// (Windows) the stream's own flush does.
#if defined(__unix__) && __has_include(<stdio_ext.h>)
#define HELLO_SENDS_ITSELF 1
#include <poll.h>
#include <stdio_ext.h>
#include <unistd.h>
#else
#define HELLO_SENDS_ITSELF 0
#endif

namespace {

constexpr const char* greeting = "Hello World! ";

#if HELLO_SENDS_ITSELF
// The stream's buffer, the program's own. Set before the greeting goes in,
// it replaces whatever buffering the caller imposed (stdbuf's preload makes
// the stream unbuffered, or gives it one byte, before main), so that the
// greeting waits in it whole rather than going out in pieces that a full
// non-blocking pipe may refuse, and that the C library then drops.
std::array<char, BUFSIZ> stdout_buffer{};

// Blocks until standard output can take more, for a descriptor that a
// parent handed over in non-blocking mode. Returns 0, or the wait's errno.
int wait_writable() noexcept
{
  pollfd p{STDOUT_FILENO, POLLOUT, 0};
  while (::poll(&p, 1, -1) < 0) {
    if (errno != EINTR) {
      return errno;
    }
  }
  // Readiness, an error or a hang-up: the next write tells which.
  return 0;
}

// Writes all of text to standard output, carrying a short write on from
// where it stopped. It waits only after a write refuses with EAGAIN, so that
// a descriptor that can never be written (the read end of a pipe) fails at
// the first write. hello catches no signal, so no write of its own is
// interrupted. Returns 0, or the errno of the call that failed.
int write_all(std::string_view text) noexcept
{
  while (!text.empty()) {
    const ssize_t written = ::write(STDOUT_FILENO, text.data(), text.size());
    if (written < 0) {
      if (errno == EAGAIN || errno == EWOULDBLOCK) {
        if (const int error = wait_writable(); error != 0) {
          return error;
        }
        continue;
      }
      return errno;
    }
    if (written == 0) {
      // No error and no progress: retrying would spin for ever.
      return EIO;
    }
    text.remove_prefix(static_cast<std::size_t>(written));
  }
  return 0;
}

// Sends what the stream holds and takes it out of the stream, so that exit
// does not send it again. The C library's own flush would drop the whole
// buffer at a write refused with EAGAIN, not knowing how much of it a short
// write before had sent. The stream held nothing before the greeting and
// sends in order, so what it still holds is the greeting's tail.
int send_stream() noexcept
{
  const std::string_view text(greeting);
  const std::size_t pending = std::min(__fpending(stdout), text.size());
  __fpurge(stdout);
  return write_all(text.substr(text.size() - pending));
}
#endif

// "hello: write error: <reason>" on standard error, and the status that
// tells the caller the greeting did not arrive. The line is put together
// first and goes out in one write, so that it cannot interleave with
// another process's messages.
int report_write_error(int error)
{
  std::array<char, 256> line{};
  std::size_t used = 0;
  // A reason too long for the line is cut, leaving room for its end.
  const auto put = [&](std::string_view text) {
    const std::size_t n = std::min(text.size(), line.size() - 1 - used);
    std::memcpy(line.data() + used, text.data(), n);
    used += n;
  };
  put("hello: write error");
  if (error != 0) {
    put(": ");
    put(std::strerror(error));
  }
  line[used++] = '\n';
  std::fwrite(line.data(), 1, used, stderr);
  return 1;
}

}  // namespace

int main()
{
  // Sent and closed here rather than at exit, where a failure could no
  // longer change the status: a caller must be able to tell that the
  // greeting never arrived. The close may be the first to report an earlier
  // write's failure (NFS, disk quotas); after a failed send it is skipped,
  // so that one failure gives one message.
#if HELLO_SENDS_ITSELF
  // Before any output, as setvbuf must come; glibc and musl take it after
  // stdbuf's own, and refuse it only for a mode or size that is wrong. The
  // 13 characters then wait in the buffer, and the stream writes nothing.
  static_cast<void>(std::setvbuf(stdout, stdout_buffer.data(), _IOFBF, stdout_buffer.size()));
  std::fputs(greeting, stdout);
  if (const int error = send_stream(); error != 0) {
    return report_write_error(error);
  }
#else
  // The stream flushes its own buffer. Where standard output is a file or a
  // pipe the greeting waits in it for this flush; where it is a character
  // device, Windows' C library writes it within fputs, and a failure there
  // shows only in the stream's error flag, with the reason still in errno.
  errno = 0;
  std::fputs(greeting, stdout);
  if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
    return report_write_error(errno);
  }
#endif
  // The reason of a failed close is the close's own, never one left over.
  errno = 0;
  if (std::fclose(stdout) != 0) {
    return report_write_error(errno);
  }
  return 0;
}
