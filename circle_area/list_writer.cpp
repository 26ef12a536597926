#include "list_writer.hpp"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include <unistd.h>

namespace {

constexpr std::string_view program_name = "circle_area";

// Writes all of data to fd, retrying short writes and interrupted calls.
// Returns 0, or the errno of the write that failed.
int write_all(int fd, const char* data, std::size_t count) noexcept
{
  while (count > 0) {
    const ssize_t written = ::write(fd, data, count);
    if (written < 0) {
      if (errno == EINTR) {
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

}  // namespace

std::size_t format_real(float value, std::span<char, real_form_max> out) noexcept
{
  // The shortest decimal of a float is at least 1e-4 exactly when the float is
  // at least 1e-4F (that decimal reads back to it), and below 1e7 exactly
  // when the float is below 1e7F, so these comparisons choose the notation by
  // the decimal exponent of the digits that will be written.
  const float magnitude = std::fabs(value);
  const bool fixed = magnitude < 1e7F && (magnitude >= 1e-4F || magnitude == 0.0F);
  char* const first = out.data();
  // Cannot fail: out holds the longest form with two characters to spare.
  char* end = std::to_chars(first, first + out.size() - 2, value,
                            fixed ? std::chars_format::fixed : std::chars_format::scientific)
                  .ptr;
  if (!std::isfinite(value)) {
    return static_cast<std::size_t>(end - first);
  }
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
    std::array<char, 32> text{};
    const std::string_view prefix = "unit ";
    const std::string_view suffix = " is not connected";
    char* p = std::copy(prefix.begin(), prefix.end(), text.begin());
    p = std::to_chars(p, text.end() - suffix.size(), unit).ptr;
    p = std::copy(suffix.begin(), suffix.end(), p);
    fail(std::string_view(text.data(), static_cast<std::size_t>(p - text.data())), {});
  }
}

void ListWriter::transfer_long_text(const char* chars, std::size_t count) noexcept
{
  start_item();
  // A text longer than the free space fills the buffer, goes out, and the
  // rest follows on the same line.
  while (buffer_size - used_ < count) {
    const std::size_t piece = buffer_size - used_;
    std::memcpy(buffer_.data() + used_, chars, piece);
    used_ = buffer_size;
    chars += piece;
    count -= piece;
    flush();
  }
  std::memcpy(buffer_.data() + used_, chars, count);
  used_ += count;
}

void ListWriter::transfer_real(const float& value) noexcept
{
  start_item();
  make_room(real_form_max);
  used_ +=
      format_real(value, std::span<char, real_form_max>(buffer_.data() + used_, real_form_max));
}

void ListWriter::done() noexcept
{
  make_room(1);
  buffer_[used_++] = '\n';
  flush();
}

void ListWriter::start_item() noexcept
{
  make_room(1);
  buffer_[used_++] = ' ';
}

void ListWriter::make_room(std::size_t count) noexcept
{
  if (buffer_size - used_ < count) {
    flush();
  }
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
  // without allocating and sent in one write so it cannot interleave.
  std::array<char, 512> message{};
  char* p = message.data();
  char* const limit = message.data() + message.size() - 1;
  const auto put = [&p, limit](std::string_view text) {
    p = std::copy_n(text.begin(), std::min<std::size_t>(text.size(), limit - p), p);
  };
  put(program_name);
  put(": ");
  put(file_);
  put(":");
  p = std::to_chars(p, limit, line_).ptr;
  put(": ");
  put(what);
  if (!reason.empty()) {
    put(": ");
    put(reason);
  }
  *p++ = '\n';
  // Nothing more can be done if standard error fails too.
  static_cast<void>(
      write_all(STDERR_FILENO, message.data(), static_cast<std::size_t>(p - message.data())));
  std::exit(EXIT_FAILURE);
}
