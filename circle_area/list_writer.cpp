#include "list_writer.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include <poll.h>
#include <unistd.h>

namespace list_writer {
namespace {

constexpr std::string_view program_name = "circle_area";

// Standard output is closed once, at exit, by close_standard_output, which
// the first statement registers. A run that has already reported a failure
// leaves it to the kernel: one failure, one message.
bool close_registered = false;
bool failure_reported = false;

// Blocks until fd can take more output, for a descriptor that a parent
// handed over in non-blocking mode. Returns 0, or the errno of the wait.
int wait_writable(int fd) noexcept
{
  // The set's size is the array's, so that it cannot disagree with it.
  std::array<pollfd, 1> p{{{fd, POLLOUT, 0}}};
  while (::poll(p.data(), p.size(), -1) < 0) {
    if (errno != EINTR) {
      return errno;
    }
  }
  // Readiness, an error or a hang-up: the next write tells which.
  return 0;
}

// Writes all of data to fd, retrying short writes and interrupted calls and
// waiting while a non-blocking descriptor is full. Returns 0, or the errno of
// the write that failed.
int write_all(int fd, const char* data, std::size_t count) noexcept
{
  while (count > 0) {
    const ssize_t written = ::write(fd, data, count);
    if (written < 0) {
      if (errno == EINTR) {
        continue;
      }
      if (errno == EAGAIN || errno == EWOULDBLOCK) {
        if (const int error = wait_writable(fd); error != 0) {
          return error;
        }
        continue;
      }
      return errno;
    }
    if (written == 0) {
      // No error and no progress: retrying would spin forever.
      return EIO;
    }
    data += written;
    count -= static_cast<std::size_t>(written);
  }
  return 0;
}

// A line of text in a fixed array: whatever does not fit is cut off, so it
// never overruns and never holds anything but what was put.
template <std::size_t Capacity> class BoundedText {
public:
  void put(std::string_view text) noexcept
  {
    const std::size_t n = std::min(text.size(), Capacity - size_);
    if (n != 0) {  // an empty view may hold a null pointer
      std::memcpy(chars_.data() + size_, text.data(), n);
      size_ += n;
    }
  }
  void put(int number) noexcept
  {
    // Room for "-2147483648": formatting an int cannot fail here.
    std::array<char, 12> digits{};
    const char* const end = std::to_chars(digits.data(), digits.data() + digits.size(), number).ptr;
    put(std::string_view(digits.data(), static_cast<std::size_t>(end - digits.data())));
  }
  [[nodiscard]] std::size_t room() const noexcept { return Capacity - size_; }
  [[nodiscard]] std::string_view view() const noexcept { return {chars_.data(), size_}; }

private:
  std::array<char, Capacity> chars_{};
  std::size_t size_ = 0;
};

// The statement's file name as it may appear in a one-line message: control
// characters become '?', and a name longer than room is cut at a character
// boundary and marked with "...".
template <std::size_t Capacity>
void put_file_name(BoundedText<Capacity>& text, std::string_view name, std::size_t room) noexcept
{
  constexpr std::string_view ellipsis = "...";
  std::size_t keep = name.size();
  if (keep > room) {
    keep = room > ellipsis.size() ? room - ellipsis.size() : 0;
    // Never split a UTF-8 sequence: step back over continuation bytes.
    while (keep > 0 && (static_cast<unsigned char>(name[keep]) & 0xC0U) == 0x80U) {
      --keep;
    }
  }
  for (const char c : name.substr(0, keep)) {
    const auto byte = static_cast<unsigned char>(c);
    text.put(byte < 0x20U || byte == 0x7FU ? std::string_view("?") : std::string_view(&c, 1));
  }
  if (keep < name.size()) {
    text.put(ellipsis.substr(0, std::min(ellipsis.size(), room)));
  }
}

// Sends a finished message to standard error in one write, so that it cannot
// interleave. Nothing more can be done if standard error fails too.
template <std::size_t Capacity> void send_message(const BoundedText<Capacity>& message) noexcept
{
  const std::string_view text = message.view();
  static_cast<void>(write_all(STDERR_FILENO, text.data(), text.size()));
}

// The exit handler: close(2) may report the failure of an earlier write
// (on NFS, under a disk quota) that no write returned, and once the process
// has exited nobody could learn of it. Every byte went out through write(2),
// none through stdio, so the descriptor itself is closed. It is open here:
// a statement registers this handler before its first write, and a write
// to a descriptor that is gone has already been reported.
void close_standard_output() noexcept
{
  if (failure_reported) {
    return;
  }
  if (::close(STDOUT_FILENO) == 0) {
    return;
  }
  // No statement failed, so none is named: the output as a whole may not
  // have been stored.
  const int error = errno;
  BoundedText<160> message;
  message.put(program_name);
  message.put(": write error: ");
  message.put(std::string_view(std::strerror(error)));
  message.put("\n");
  send_message(message);
  // Exit handlers may not call exit; the status must still say failure.
  ::_exit(EXIT_FAILURE);
}

}  // namespace

std::size_t real_form(float value, std::span<char, real_form_max> out) noexcept
{
  char* const first = out.data();
  // Spelled here rather than by to_chars, whose spelling of a NaN is the
  // standard library's own ("-nan(ind)", "nan(snan)" in libc++): the sign
  // is the sign bit, and neither payload nor signalling bit is shown.
  if (!std::isfinite(value)) {
    const std::string_view word = std::isnan(value) ? "nan" : "inf";
    char* end = first;
    if (std::signbit(value)) {
      *end++ = '-';
    }
    std::memcpy(end, word.data(), word.size());
    return static_cast<std::size_t>(end - first) + word.size();
  }
  // The shortest decimal of a float is at least 1e-4 exactly when the float is
  // at least 1e-4F (that decimal reads back to it), and below 1e7 exactly
  // when the float is below 1e7F, so these comparisons choose the notation by
  // the decimal exponent of the digits that will be written.
  const float magnitude = std::fabs(value);
  const bool fixed = magnitude < 1e7F && (magnitude >= 1e-4F || magnitude == 0.0F);
  // Cannot fail: out holds the longest form with two characters to spare.
  char* end = std::to_chars(first, first + out.size() - 2, value,
                            fixed ? std::chars_format::fixed : std::chars_format::scientific)
                  .ptr;
  // A whole mantissa gets ".0" so that the value still reads as a real.
  if (fixed) {
    if (std::memchr(first, '.', static_cast<std::size_t>(end - first)) == nullptr) {
      *end++ = '.';
      *end++ = '0';
    }
  } else {
    // Exponent notation has one digit before the point: "1.5e-07", "1e+10".
    char* const after_digit = first + (std::signbit(value) ? 2 : 1);
    if (*after_digit != '.') {
      std::memmove(after_digit + 2, after_digit, static_cast<std::size_t>(end - after_digit));
      after_digit[0] = '.';
      after_digit[1] = '0';
      end += 2;
    }
  }
  return static_cast<std::size_t>(end - first);
}

ListWriter::ListWriter(int unit, std::string_view file, int line) noexcept
    : file_(file), line_(line)
{
  if (unit != standard_output_unit) {
    BoundedText<64> what;
    what.put("unit ");
    what.put(unit);
    what.put(" is not connected");
    fail(what.view(), {});
  }
  if (!close_registered) {
    close_registered = true;
    // glibc keeps room for 32 handlers without allocating: this fails only
    // in a program that has registered more and has no memory left.
    if (std::atexit(close_standard_output) != 0) {
      fail("cannot arrange to close standard output", {});
    }
  }
}

ListWriter::~ListWriter()
{
  if (open_) {
    done();
  }
}

// After a flush the buffer must hold the longest form and its slack.
static_assert(ListWriter::buffer_size >= real_form_max);

void ListWriter::transfer_real(const float& value) noexcept
{
  append(" ", 1);
  // Spelled straight into the line, after sending what is pending if the
  // longest form would not fit. The room is a view checked against the
  // buffer (by the standard library's assertions, where they are on), so
  // that a threshold below real_form_max stops here rather than write past
  // the end.
  if (buffer_size - used_ < real_form_max) {
    flush();
  }
  used_ += real_form(value, std::span(buffer_).subspan(used_).first<real_form_max>());
}

void ListWriter::done() noexcept
{
  append("\n", 1);
  flush();
  open_ = false;
}

// A text longer than the free space fills the buffer, goes out, and the rest
// follows on the same line.
void ListWriter::append_in_pieces(const char* chars, std::size_t count) noexcept
{
  while (count > buffer_size - used_) {
    const std::size_t piece = buffer_size - used_;
    copy_in(chars, piece);
    chars += piece;
    count -= piece;
    flush();
  }
  copy_in(chars, count);
}

void ListWriter::flush() noexcept
{
  const int error = write_all(STDOUT_FILENO, buffer_.data(), used_);
  if (error != 0) {
    fail("write error", std::strerror(error));
  }
  used_ = 0;
}

void ListWriter::fail(std::string_view what, std::string_view reason) const noexcept
{
  // "circle_area: main:10: write error: No space left on device", built
  // without allocating. The file name is the one part of unbounded length,
  // so it is the one cut to keep the line whole.
  BoundedText<160> tail;
  tail.put(":");
  tail.put(line_);
  tail.put(": ");
  tail.put(what);
  if (!reason.empty()) {
    tail.put(": ");
    tail.put(reason);
  }
  BoundedText<512> message;
  message.put(program_name);
  message.put(": ");
  put_file_name(message, file_, message.room() - tail.view().size() - 1);
  message.put(tail.view());
  message.put("\n");
  send_message(message);
  failure_reported = true;
  std::exit(EXIT_FAILURE);
}

}  // namespace list_writer
