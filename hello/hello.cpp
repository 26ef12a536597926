// hello: writes the greeting "Hello World! ", with no line terminator.

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

#if defined(__unix__)
#include <poll.h>
#include <unistd.h>
#endif

namespace {

// A parent may hand over a non-blocking standard output. The C library drops
// whatever a write refuses with EAGAIN, so the greeting first waits until
// there is room: a writable pipe takes its 13 bytes in one piece.
void wait_until_writable()
{
#if defined(__unix__)
  pollfd p{STDOUT_FILENO, POLLOUT, 0};
  while (::poll(&p, 1, -1) < 0 && errno == EINTR) {
  }
#endif
}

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
  errno = 0;
  std::fputs("Hello World! ", stdout);
  wait_until_writable();
  // Flushed and closed here rather than at exit, where a failure could no
  // longer change the status: a caller must be able to tell that the
  // greeting never arrived. Where standard output is a file or a pipe the
  // greeting waits in the stream's buffer for this flush; where it is a
  // character device, Windows' C library writes it within fputs, and a
  // failure there shows only in the stream's error flag, with the reason
  // still in errno. The close may be the first to report an earlier write's
  // failure (NFS, disk quotas); after a failed flush it is skipped, so that
  // one failure gives one message.
  if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
    return report_write_error(errno);
  }
  // The reason of a failed close is the close's own, never one left over.
  errno = 0;
  if (std::fclose(stdout) != 0) {
    return report_write_error(errno);
  }
  return 0;
}
