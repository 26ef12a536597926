#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <limits>
#include <span>
#include <string_view>

namespace list_writer {

// The real form of a float is how the writer spells a number on its line.
// The longest is a sign and nine significant digits (the most a float's
// shortest decimal needs) either after "0.000", at the low end of fixed
// notation ("-0.000100000005"), or around a point and a two-digit negative
// exponent ("-1.00000075e-36"): 15 characters, all of them from to_chars.
inline constexpr std::size_t real_form_longest = 15;
static_assert(real_form_longest ==
              1 + std::max(std::size_t{5} + std::numeric_limits<float>::max_digits10,
                           std::size_t{2} + (std::numeric_limits<float>::max_digits10 - 1) + 4));
// The room real_form is given: to_chars gets the longest form's, and two
// more leave space for the ".0" that real_form adds to shorter ones.
inline constexpr std::size_t real_form_max = real_form_longest + 2;

// Writes the real form of value into out and returns its length. Finite
// values get the shortest decimal that reads back to the same float,
// always with a point and a digit after it: fixed notation when the magnitude
// is at least 1e-4 and below 1e7 (and for zero), exponent notation otherwise
// ("1.0e+10", "1.5e-07"). Infinities and NaN are spelled "inf", "-inf",
// "nan" and "-nan", which std::from_chars reads back.
std::size_t real_form(float value, std::span<char, real_form_max> out) noexcept;

// One free-form list output statement: open it, transfer items in output
// order, then done() writes them as one line on standard output: a blank
// before each item, "\n" at the end. A statement that is destroyed without
// done() is ended there, so that no transferred item is ever dropped.
//
// A statement that cannot be written ends the process with status 1 after a
// message on standard error naming the statement, so that a truncated table
// never passes for a whole one. A non-blocking standard output is waited on
// until it takes the line. The first statement arranges for standard output
// to be closed at exit; a failed close, the last word on earlier writes, also
// gives a message and status 1.
class ListWriter {
public:
  // The unit connected to standard output; no other unit exists.
  static constexpr int standard_output_unit = 6;

  // Pending output is written when the buffer fills and at done(); a longer
  // statement goes out in several writes but is still one line.
  static constexpr std::size_t buffer_size = 256;

  // file and line name the statement in error messages; file must outlive it.
  ListWriter(int unit, std::string_view file, int line) noexcept;

  ListWriter(const ListWriter&) = delete;
  ListWriter& operator=(const ListWriter&) = delete;
  ListWriter(ListWriter&&) = delete;
  ListWriter& operator=(ListWriter&&) = delete;
  ~ListWriter();

  void transfer_text(const char* chars, std::size_t count) noexcept
  {
    append(" ", 1);
    append(chars, count);
  }
  void transfer_real(const float& value) noexcept;
  void done() noexcept;

private:
  // The one way characters enter the line. Inline, so that the table's
  // short constant texts become a few stores (a third of the program's own
  // instructions otherwise); what does not fit goes the long way.
  void append(const char* chars, std::size_t count) noexcept
  {
    if (count <= buffer_size - used_) {
      copy_in(chars, count);
    } else {
      append_in_pieces(chars, count);
    }
  }
  // Copies count characters, which the buffer has room for.
  void copy_in(const char* chars, std::size_t count) noexcept
  {
    // An empty text may come with a null pointer, which memcpy must not see.
    if (count != 0) {
      std::memcpy(buffer_.data() + used_, chars, count);
      used_ += count;
    }
  }
  void append_in_pieces(const char* chars, std::size_t count) noexcept;
  void flush() noexcept;
  [[noreturn]] void fail(std::string_view what, std::string_view reason) const noexcept;

  std::string_view file_;
  int line_;
  bool open_ = true;
  std::size_t used_ = 0;
  std::array<char, buffer_size> buffer_{};
};

}  // namespace list_writer
