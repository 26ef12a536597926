// Checks the real form of every one of the 2^32 float bit patterns against
// all that the writer promises: it reads back to the identical bits (a NaN
// is spelled "nan" or "-nan" by its sign bit alone, an infinity "inf" or
// "-inf"), it carries a decimal point with a digit after it, it holds
// nothing that would break a table cell or a line, its notation follows the
// decimal it prints (fixed for zero and from 1e-4 up to 1e7, exponent
// otherwise, whose power is an 'e', a sign and two digits or more), no
// decimal with a digit fewer would read back to the same float, and of
// those with as many digits that would, none lies nearer to it.
//
// Whether a decimal reads back is decided in integer arithmetic, exactly,
// from the float's rounding interval: no part of the standard library that
// spells the numbers takes part in judging them. A quick judgement in 64
// bits passes nearly every true form of a normal float, deciding only
// beyond its proven error; the full one decides the rest and names faults.
//
// With arguments, judges the spellings given instead, each a float's bit
// pattern and a text ("0x3F800000 1.0"): so that the judgement itself can
// be shown to reject what it must. With "--every N", checks every Nth
// pattern only: a sample of every binade in a moment, and a fixed load for
// counting instructions.

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <optional>
#include <span>
#include <string_view>
#include <thread>
#include <vector>

#include <sched.h>
#include <unistd.h>

#include "list_writer.hpp"

#if !defined(__SIZEOF_INT128__)
#error "the exact judgement needs 128-bit integers (GCC or Clang on a 64-bit target)"
#endif

namespace {

using list_writer::real_form;
using list_writer::real_form_max;

__extension__ using uint128 = unsigned __int128;

constexpr std::uint64_t pattern_count = std::uint64_t{1} << 32;
constexpr std::uint64_t chunk_size = std::uint64_t{1} << 20;
constexpr std::uint64_t max_reports = 20;

constexpr std::uint64_t chunk_count = pattern_count / chunk_size;

// Every stride-th pattern is checked; set before the threads start.
std::uint64_t stride = 1;

std::atomic<std::uint64_t> next_chunk{0};
std::atomic<std::uint64_t> chunks_done{0};
std::atomic<std::uint64_t> checked{0};
std::atomic<std::uint64_t> failed{0};
// Those the quick judgement left to the full one.
std::atomic<std::uint64_t> in_full{0};
std::mutex report_mutex;

// 5^0 to 5^55, the most that fit in 128 bits.
constexpr std::array<uint128, 56> powers_of_five = [] {
  std::array<uint128, 56> powers{};
  uint128 power = 1;
  for (uint128& entry : powers) {
    entry = power;
    power *= 5;
  }
  return powers;
}();
constexpr auto five_to_27 = static_cast<std::uint64_t>(powers_of_five[27]);

// A number of up to 192 bits: high * 2^128 + low.
struct Wide {
  std::uint64_t high = 0;
  uint128 low = 0;
};

template <typename Number> int sign_of_difference(const Number& a, const Number& b)
{
  return static_cast<int>(a > b) - static_cast<int>(a < b);
}

int sign_of_difference(const Wide& a, const Wide& b)
{
  return a.high != b.high ? sign_of_difference(a.high, b.high) : sign_of_difference(a.low, b.low);
}

// a * b, exactly.
Wide product(uint128 a, std::uint64_t b)
{
  const uint128 low = uint128{static_cast<std::uint64_t>(a)} * b;
  const uint128 high = (a >> 64) * b + (low >> 64);
  return {static_cast<std::uint64_t>(high >> 64), (high << 64) | static_cast<std::uint64_t>(low)};
}

// What the scaled judgement below does with numbers of 192 bits: sums,
// differences and multiples of results that stay within them, and compares.
Wide operator+(const Wide& a, const Wide& b)
{
  const uint128 low = a.low + b.low;
  return {a.high + b.high + static_cast<std::uint64_t>(low < a.low), low};
}

Wide operator-(const Wide& a, const Wide& b)
{
  return {a.high - b.high - static_cast<std::uint64_t>(a.low < b.low), a.low - b.low};
}

Wide operator*(const Wide& a, std::uint64_t b)
{
  Wide result = product(a.low, b);
  result.high += a.high * b;
  return result;
}

bool operator==(const Wide& a, const Wide& b)
{
  return a.high == b.high && a.low == b.low;
}

bool operator<(const Wide& a, const Wide& b)
{
  return a.high != b.high ? a.high < b.high : a.low < b.low;
}

// x * 2^shift, for a shift that leaves it within 192 bits.
Wide shifted(std::uint64_t x, int shift)
{
  if (shift >= 128) {
    return {x << (shift - 128), 0};
  }
  return {shift > 64 ? x >> (128 - shift) : 0, uint128{x} << shift};
}

// floor(n * log2(10)) or one less, for any n a spelling of 17 characters
// can give: the constant is log2(10) * 2^19, rounded down.
std::int64_t floor_log2_of_ten_to(int n)
{
  return (std::int64_t{n} * 1741647) >> 19;
}

// The sign of x * 10^j - y * 2^g, exactly, for x from 1 to 2^60, y from 1
// to 2^28 and g from -155 to 102, which hold a float's interval and the
// decimals near it.
int compare_exactly(std::uint64_t x, int j, std::uint64_t y, int g)
{
  // Far apart, their lengths in bits decide: x * 10^j lies from
  // 2^(x_bits - 1) up to 2^(x_bits + 1.001), y * 2^g from 2^(y_bits - 1) up
  // to 2^y_bits. From here on the two are within 2^3 of each other, which
  // bounds every product below.
  const std::int64_t x_bits =
      static_cast<std::int64_t>(std::bit_width(x)) + floor_log2_of_ten_to(j);
  const std::int64_t y_bits = static_cast<std::int64_t>(std::bit_width(y)) + g;
  if (x_bits > y_bits) {
    return 1;
  }
  if (x_bits <= y_bits - 3) {
    return -1;
  }
  if (j >= 0) {
    // x * 5^j against y * 2^(g - j), each below 2^124; j is at most 43.
    const uint128 left = x * powers_of_five[static_cast<std::size_t>(j)];
    if (g >= j) {
      return sign_of_difference(left, uint128{y} << (g - j));
    }
    return sign_of_difference(left << (j - g), uint128{y});
  }
  // x * 2^(j - g) against y * 5^-j, up to 2^190; -j is at most 67.
  const auto five = static_cast<std::size_t>(-j);
  const Wide right = five < powers_of_five.size()
                         ? product(powers_of_five[five], y)
                         : product(y * powers_of_five[five - 27], five_to_27);
  if (j >= g) {
    return sign_of_difference(shifted(x, j - g), right);
  }
  // Then y * 5^-j is below 2^69 and fits once shifted to x's scale.
  return sign_of_difference(uint128{x}, right.low << (g - j));
}

// The decimals that read back to a positive finite float: those from
// halfway to its lower neighbour to halfway to its upper one, the ends
// included when its significand is even (ties go to the even one). In
// units of a quarter of its spacing 2^g, the float is 4 * significand, the
// ends 4 * significand - 2 and + 2, and the lower end - 1 at a power of two,
// where the lower neighbour is half as far. Above the largest float the
// upper end is where rounding gives infinity: it is odd, so that end is
// open.
struct Interval {
  std::uint32_t significand = 0;
  int g = 0;
  std::uint32_t low = 0;
  std::uint32_t high = 0;
  bool closed = false;
};

Interval interval_of(std::uint32_t magnitude_bits)
{
  const std::uint32_t fraction = magnitude_bits & 0x7FFFFFU;
  const std::uint32_t biased = magnitude_bits >> 23;
  Interval interval;
  interval.significand = biased == 0 ? fraction : fraction | 0x800000U;
  // 2^(e - 2), where the float is significand * 2^e.
  interval.g = (biased == 0 ? -149 : static_cast<int>(biased) - 150) - 2;
  interval.low = 4 * interval.significand - (fraction == 0 && biased > 1 ? 1 : 2);
  interval.high = 4 * interval.significand + 2;
  interval.closed = interval.significand % 2 == 0;
  return interval;
}

// The ends of an interval, from the sign of a decimal less that end.
bool reaches_low(const Interval& interval, int side)
{
  return side > 0 || (side == 0 && interval.closed);
}

bool reaches_high(const Interval& interval, int side)
{
  return side < 0 || (side == 0 && interval.closed);
}

// The printed decimal on its grid of 10^power and the float's interval on
// its grid of 2^g, both scaled to whole numbers of one unit (times 5^|power|
// and a power of two): the float and the interval's ends by a product each,
// and the printed decimal by another. Its neighbours and the midpoints are
// then a sum away, so that every judgement on them is a
// compare of integers. The ends are taken one unit outward where they
// belong to the interval, so that within it is strictly between them.
template <typename Number> struct Scaled {
  Number unit;   // 10^power
  Number value;  // the float
  Number low;    // the interval's ends, outward
  Number high;
  Number printed;  // the printed decimal

  [[nodiscard]] bool reads_back() const { return low < printed && printed < high; }

  // Cut by one digit, below and above: see fault_but_blanks.
  [[nodiscard]] bool digit_fewer_reads_back(std::uint64_t cut) const
  {
    const Number below = printed - unit * cut;
    return low < below || below + unit * 10 < high;
  }

  // Whether no decimal of as many digits lies nearer (see fault_but_blanks),
  // but for the rival below a single digit above the float, a 9 of the
  // next digit: then nullopt, for Grid::below_a_power_of_ten.
  [[nodiscard]] std::optional<bool> nearer(bool odd, bool single) const
  {
    if (printed == value) {
      return true;
    }
    const Number twice = value + value;
    if (printed < value) {
      // The float lies above: the rival is nearer past the midpoint.
      const Number past = printed + printed + unit;
      return twice < past || (past == twice && !odd) || !(printed + unit < high);
    }
    if (single) {
      return std::nullopt;
    }
    const Number past = printed + printed - unit;
    return past < twice || (past == twice && !odd) || !(low < printed - unit);
  }
};

// The decimals near a float's interval. Where the printed decimal lies
// within 2^5 of the float, above 1e-38 or so, the scaled numbers fit in 128
// bits (below 2^126); below that, down to the least subnormal and 17
// digits, in 192. Elsewhere compare_exactly decides each judgement alone.
class Grid {
public:
  Grid(const Interval& interval, std::uint64_t digits, int power)
      : interval_(interval), digits_(digits), power_(power)
  {
    const std::int64_t apart =
        static_cast<std::int64_t>(std::bit_width(digits)) + floor_log2_of_ten_to(power) -
        static_cast<std::int64_t>(std::bit_width(interval.significand)) - 2 - interval.g;
    if (apart < -4 || apart > 4 || power >= static_cast<int>(powers_of_five.size())) {
      return;
    }
    const std::uint64_t four_times = 4 * std::uint64_t{interval.significand};
    const bool closed = interval.closed;
    if (power >= -38) {
      // x * 10^power against y * 2^g, times 2^-min(power, g) and 5^-power
      // where power is negative.
      const auto five = static_cast<std::size_t>(power < 0 ? -power : power);
      uint128 binary_unit = 1;
      Scaled<uint128>& n = narrow_;
      n.unit = 1;
      (power < 0 ? binary_unit : n.unit) = powers_of_five[five];
      if (power < interval.g) {
        binary_unit <<= interval.g - power;
      } else {
        n.unit <<= power - interval.g;
      }
      n.value = binary_unit * four_times;
      n.low = binary_unit * interval.low - static_cast<uint128>(closed);
      n.high = binary_unit * interval.high + static_cast<uint128>(closed);
      n.printed = digits * n.unit;
      kind_ = Kind::narrow;
      return;
    }
    // x * 2^(power - g) against y * 5^-power. Within 2^5 of a float, below
    // 2^64 times 10^power, that is at least 2^-155: power is -66 or more,
    // above g. 5^66 is below 2^154, the float's multiple of it below 2^180.
    const auto five = static_cast<std::size_t>(-power);
    const Wide binary_unit =
        five < powers_of_five.size()
            ? Wide{0, powers_of_five[five]}
            : product(powers_of_five[powers_of_five.size() - 1],
                      static_cast<std::uint64_t>(powers_of_five[five - powers_of_five.size() + 1]));
    Scaled<Wide>& w = wide_;
    w.unit = shifted(1, power - interval.g);
    w.value = binary_unit * four_times;
    w.low = binary_unit * interval.low - Wide{0, static_cast<uint128>(closed)};
    w.high = binary_unit * interval.high + Wide{0, static_cast<uint128>(closed)};
    w.printed = shifted(digits, power - interval.g);
    kind_ = Kind::wide;
  }

  // Calls judge with what answers the judgement's questions here, the
  // scaled numbers or compare_exactly: reads_back(),
  // digit_fewer_reads_back(cut) and nearer(odd, single), as Scaled has
  // them. Decided once, as the questions follow one another.
  template <typename Judge> const char* judge(Judge judge) const
  {
    switch (kind_) {
    case Kind::narrow:
      return judge(narrow_);
    case Kind::wide:
      return judge(wide_);
    case Kind::alone:
      break;
    }
    return judge(Alone{*this});
  }

  // The rival below a single digit above the float: a 9 of the next digit.
  [[nodiscard]] bool below_a_power_of_ten(bool odd) const
  {
    const int power = power_ - 1;
    const int past =
        compare_exactly(19, power, 8 * std::uint64_t{interval_.significand}, interval_.g);
    return (past < 0 || (past == 0 && !odd)) ||
           !reaches_low(interval_, compare_exactly(9, power, interval_.low, interval_.g));
  }

private:
  // The questions answered by compare_exactly, each alone.
  struct Alone {
    const Grid& grid;

    [[nodiscard]] bool reads_back() const
    {
      return grid.at_or_above_low(grid.digits_) && grid.at_or_below_high(grid.digits_);
    }

    [[nodiscard]] bool digit_fewer_reads_back(std::uint64_t cut) const
    {
      return grid.at_or_above_low(grid.digits_ - cut) ||
             grid.at_or_below_high(grid.digits_ - cut + 10);
    }

    [[nodiscard]] std::optional<bool> nearer(bool odd, bool single) const
    {
      const std::uint64_t digits = grid.digits_;
      const int side = grid.against_value(digits, 1);
      if (side == 0) {
        return true;
      }
      if (side < 0) {
        const int past = grid.against_value(2 * digits + 1, 2);
        return (past > 0 || (past == 0 && !odd)) || !grid.at_or_below_high(digits + 1);
      }
      if (single) {
        return std::nullopt;
      }
      const int past = grid.against_value(2 * digits - 1, 2);
      return (past < 0 || (past == 0 && !odd)) || !grid.at_or_above_low(digits - 1);
    }
  };

  [[nodiscard]] bool at_or_above_low(std::uint64_t x) const
  {
    return reaches_low(interval_, compare_exactly(x, power_, interval_.low, interval_.g));
  }

  [[nodiscard]] bool at_or_below_high(std::uint64_t x) const
  {
    return reaches_high(interval_, compare_exactly(x, power_, interval_.high, interval_.g));
  }

  // The sign of x * 10^power less the float, times 1 or 2.
  [[nodiscard]] int against_value(std::uint64_t x, std::uint64_t times) const
  {
    return compare_exactly(x, power_, times * 4 * interval_.significand, interval_.g);
  }

  Interval interval_;
  std::uint64_t digits_;
  int power_;
  enum class Kind : std::uint8_t { alone, narrow, wide };
  Kind kind_ = Kind::alone;
  Scaled<uint128> narrow_{};
  Scaled<Wide> wide_{};
};

// The decimal a finite real form prints: its significant digits, from the
// first nonzero one to the last, and the power of ten of the first.
struct Decimal {
  bool negative = false;
  bool scientific = false;
  // A zero that is not needed: at the start of the whole part ("01.5"), or
  // at the end of the fraction where the fraction is more than "0" ("1.50").
  bool padded = false;
  std::uint64_t digits = 0;  // as a whole number
  int count = 0;             // of digits; none for zero
  int exponent = 0;          // 10^exponent <= |decimal| < 10^(exponent + 1)
  int power = 0;             // written after the 'e', in exponent notation

  // The power of ten of the last significant digit.
  [[nodiscard]] int last() const { return exponent - count + 1; }
};

// Seventeen digits fit in the 64 bits of Decimal::digits, and keep within
// what compare takes, times 10.
static_assert(real_form_max <= 17);

bool is_digit(char c)
{
  return c >= '0' && c <= '9';
}

constexpr std::array<std::uint64_t, 20> powers_of_ten = [] {
  std::array<std::uint64_t, 20> powers{};
  std::uint64_t power = 1;
  for (std::uint64_t& entry : powers) {
    entry = power;
    power *= 10;
  }
  return powers;
}();

// Appends the run of digits at c to number and returns where it ends. The
// text must be followed by a character that is not a digit, as a C
// string's null is, and the run must keep number below 2^64, as seventeen
// characters do.
const char* take_digits(const char* c, std::uint64_t& number)
{
  // One compare a character: below '0' wraps around to above 9.
  for (unsigned digit = 0; (digit = static_cast<unsigned char>(*c) - unsigned{'0'}) < 10; ++c) {
    number = number * 10 + digit;
  }
  return c;
}

// How many decimal digits n has; none for 0. The bit length times log10(2)
// is the count, or one less.
int decimal_length(std::uint64_t n)
{
  const auto guess = static_cast<std::size_t>(std::bit_width(n) * 1233 >> 12);
  return static_cast<int>(guess) + static_cast<int>(n >= powers_of_ten[guess]);
}

// The text is read eight characters at a time where it can be, as numbers
// whose lowest byte is the first character: one character at a time,
// reading it had cost more than all the rest of the judgement. A text must
// lie at the start of this much room, a null after it.
constexpr std::size_t read_room = 32;

constexpr std::uint64_t each_byte(std::uint8_t byte)
{
  return 0x0101010101010101ULL * byte;
}

// Bytes as a number whose lowest byte is the first, on a big-endian build
// machine too.
template <typename Word> Word load_little(const char* c)
{
  Word bytes = 0;
  std::memcpy(&bytes, c, sizeof bytes);
  if constexpr (std::endian::native == std::endian::big) {
    Word swapped = 0;
    for (std::size_t i = 0; i < sizeof bytes; ++i) {
      swapped = static_cast<Word>(swapped << 8U | ((bytes >> (8U * i)) & 0xFFU));
    }
    bytes = swapped;
  }
  return bytes;
}

std::uint64_t load_8(const char* c)
{
  return load_little<std::uint64_t>(c) ^ each_byte('0');
}

// Of eight characters less '0' each, the top bit of each that is not a
// digit: a byte above 9, which adding 0x76 to its low seven bits takes past
// 0x7F (carrying into no other byte), or one with its top bit set already.
std::uint64_t not_digits(std::uint64_t bytes)
{
  return (((bytes & each_byte(0x7F)) + each_byte(0x76)) | bytes) & each_byte(0x80);
}

// Up to eight digits, one a byte from 0 to 9 less '0', at the low end of
// bytes, as a number: shifted to the top, with zeros that lead below them,
// then pairs, fours and all eight summed.
std::uint64_t digits_at_start(std::uint64_t bytes, int count)
{
  bytes = (bytes << (64 - 8 * count)) * 10 + (bytes << (64 - 8 * count) >> 8);
  const std::uint64_t pairs = 0x000000FF000000FFULL;
  return (((bytes & pairs) * (100 + (1000000ULL << 32))) +
          (((bytes >> 16) & pairs) * (1 + (10000ULL << 32)))) >>
         32;
}

// The digits of "digits.digits" where the whole part has up to seven and
// the two parts fit in sixteen characters, as real forms do: into digits,
// their sizes, and where they end; false, having read nothing, otherwise.
bool read_short_digits(const char* c, std::uint64_t& digits, int& whole_size, int& fraction_size,
                       const char*& after)
{
  const std::uint64_t first = load_8(c);
  std::uint64_t marks = not_digits(first);
  if (marks == 0) {
    return false;
  }
  whole_size = std::countr_zero(marks) / 8;
  if (whole_size == 0) {
    return true;
  }
  // Past what should be the point (the caller sees whether it is), the next
  // character that is not a digit.
  marks &= marks - 1;
  int end = 0;
  if (marks != 0) {
    end = std::countr_zero(marks) / 8;
  } else if (const std::uint64_t more = not_digits(load_8(c + 8)); more != 0) {
    end = 8 + std::countr_zero(more) / 8;
  } else {
    return false;
  }
  fraction_size = end - whole_size - 1;
  after = c + end;
  if (fraction_size == 0) {
    return true;
  }
  const char* const fraction = c + whole_size + 1;
  digits = digits_at_start(first, whole_size);
  if (fraction_size > 8) {
    const int head = fraction_size - 8;
    digits = digits * powers_of_ten[static_cast<std::size_t>(head)] +
             digits_at_start(load_8(fraction), head);
    digits = digits * 100000000 + digits_at_start(load_8(fraction + head), 8);
  } else {
    digits = digits * powers_of_ten[static_cast<std::size_t>(fraction_size)] +
             digits_at_start(load_8(fraction), fraction_size);
  }
  return true;
}

// Reads "[-]digits.digits[e(+|-)digits]", as this runs 2^32 times; the
// counts live in locals, which a store through a char could otherwise
// alias. The text, of at most real_form_max characters, must lie at the
// start of read_room bytes, a null after it. Returns what is wrong with the
// form, or nullptr.
const char* read_decimal(std::string_view text, Decimal& decimal)
{
  const char* c = text.data();
  const char* const end = c + text.size();
  decimal.negative = *c == '-';
  if (decimal.negative) {
    ++c;
  }
  // All the digits as one whole number (seventeen fit), in which leading
  // zeros vanish; trailing ones are cut below.
  std::uint64_t digits = 0;
  const char* const whole = c;
  int whole_size = 0;
  int fraction_size = 0;
  const char* fraction = nullptr;
  if (read_short_digits(whole, digits, whole_size, fraction_size, c)) {
    fraction = whole + whole_size + 1;
  } else {
    c = take_digits(c, digits);
    whole_size = static_cast<int>(c - whole);
    if (whole_size == 0 || *c != '.') {
      return "is not a plain decimal";
    }
    fraction = ++c;
    c = take_digits(c, digits);
    fraction_size = static_cast<int>(c - fraction);
  }
  if (whole_size == 0 || whole[whole_size] != '.' || fraction_size == 0) {
    return "is not a plain decimal";
  }
  int power = 0;
  decimal.scientific = c != end;
  if (decimal.scientific && end - c == 4 && c[0] == 'e' && (c[1] == '+' || c[1] == '-') &&
      static_cast<unsigned char>(c[2] - '0') < 10 && static_cast<unsigned char>(c[3] - '0') < 10) {
    // Two digits, as most exponents are.
    power = (c[2] - '0') * 10 + (c[3] - '0');
    if (c[1] == '-') {
      power = -power;
    }
  } else if (decimal.scientific) {
    // As to_chars writes it: two digits, or more without a leading zero.
    if (*c++ != 'e' || c == end || (*c != '+' && *c != '-')) {
      return "has an exponent other than 'e', a sign and two digits or more";
    }
    const bool below_one = *c++ == '-';
    const char* const power_digits = c;
    std::uint64_t power_value = 0;
    c = take_digits(c, power_value);
    // Held at 10^4, far past any float's.
    power = static_cast<int>(std::min(power_value, std::uint64_t{10000}));
    const auto power_size = c - power_digits;
    if (c != end || power_size < 2 || (power_size > 2 && power_digits[0] == '0')) {
      return "has an exponent other than 'e', a sign and two digits or more";
    }
    if (below_one) {
      power = -power;
    }
  }
  decimal.padded = (whole_size > 1 && whole[0] == '0') ||
                   (fraction_size > 1 && fraction[fraction_size - 1] == '0');
  // Trailing zeros are not significant.
  int trailing = 0;
  while (fraction[fraction_size - 1] == '0' && digits != 0 && digits % 10 == 0) {
    digits /= 10;
    ++trailing;
  }
  decimal.digits = digits;
  decimal.count = decimal_length(digits);
  // The last digit written stands at 10^(power - fraction_size).
  decimal.exponent = decimal.count + trailing - 1 - fraction_size + power;
  decimal.power = power;
  return nullptr;
}

// Whether a decimal lies beyond every float: at or above where rounding
// gives infinity, 2^128 - 2^103, or at or below half the least float,
// 2^-150, where it gives zero. Neither counts as reading back.
bool out_of_range(const Decimal& decimal)
{
  return compare_exactly(decimal.digits, decimal.last(), (std::uint64_t{1} << 26) - 2, 102) >= 0 ||
         compare_exactly(decimal.digits, decimal.last(), 1, -150) <= 0;
}

// What is wrong with how a decimal is written, whatever its value.
const char* notation_fault(const Decimal& decimal)
{
  if (decimal.padded) {
    return "has a zero more than it needs";
  }
  if (decimal.scientific && decimal.count != 0 && decimal.exponent != decimal.power) {
    return "has not one nonzero digit before the point of its exponent notation";
  }
  // Judged from what is printed, not from the float: 1e-4F lies a little
  // below 1e-4, and its "0.0001" is still fixed.
  const bool fixed_due = decimal.count == 0 || (decimal.exponent >= -4 && decimal.exponent <= 6);
  if (decimal.scientific == fixed_due) {
    return fixed_due ? "in exponent notation where the decimal is fixed notation's"
                     : "in fixed notation where the decimal is exponent notation's";
  }
  return nullptr;
}

// What is wrong with the spelling of value, or nullptr; fault() names a
// blank, bar or line break first.
const char* fault_but_blanks(float value, std::string_view text)
{
  if (std::isnan(value)) {
    return text == (std::signbit(value) ? "-nan" : "nan") ? nullptr : "NaN not spelled by its sign";
  }
  if (std::isinf(value)) {
    return text == (std::signbit(value) ? "-inf" : "inf") ? nullptr
                                                          : "an infinity not spelled inf or -inf";
  }
  Decimal decimal;
  if (const char* const what = read_decimal(text, decimal); what != nullptr) {
    const std::size_t point = text.find('.');
    if (point == std::string_view::npos || point + 1 == text.size() || !is_digit(text[point + 1])) {
      return "has no point with a digit after it";
    }
    return what;
  }
  if (decimal.negative != std::signbit(value)) {
    return "reads back to other bits";
  }
  const std::uint32_t magnitude_bits = std::bit_cast<std::uint32_t>(value) & 0x7FFFFFFFU;
  if (magnitude_bits == 0 || decimal.count == 0) {
    // Only a zero reads back to a zero: one that underflows does not.
    if (magnitude_bits != 0 || decimal.count != 0) {
      return magnitude_bits == 0 && out_of_range(decimal)
                 ? "does not read back: it overflows or underflows"
                 : "reads back to other bits";
    }
    return notation_fault(decimal);
  }
  const Interval interval = interval_of(magnitude_bits);
  const Grid grid(interval, decimal.digits, decimal.last());
  return grid.judge([&](const auto& judge) -> const char* {
    if (!judge.reads_back()) {
      return out_of_range(decimal) ? "does not read back: it overflows or underflows"
                                   : "reads back to other bits";
    }
    if (const char* const what = notation_fault(decimal); what != nullptr) {
      return what;
    }
    // Whether a decimal of one significant digit fewer than the printed one
    // reads back to the float. Such a decimal would have to lie in the
    // interval, which holds the printed one; the nearest below and above it
    // are the digits cut by one and that plus one in the last place. Both
    // are tried: the nearer one may fall outside while the farther falls
    // inside, as next to a power of two, where the interval reaches twice as
    // far on one side. The printed decimal lies between them and in the
    // interval, so the one below needs only the lower end, the one above
    // only the upper. Both are taken on the printed decimal's grid, times
    // ten.
    if (decimal.count > 1 && judge.digit_fewer_reads_back(decimal.digits % 10)) {
      return "a decimal with a digit fewer reads back too";
    }
    // Whether, of the decimals with as many significant digits that read
    // back, none lies nearer to the float than the printed one, and on a tie
    // it has the even last digit: as to_chars chooses. The nearest rivals
    // are a step of the last digit away on the float's side; below a power
    // of ten the step is one in the next digit (0.9 below 1). Midpoints are
    // compared doubled, with twice the float.
    const bool odd = decimal.digits % 2 == 1;
    const std::optional<bool> nearer = judge.nearer(odd, decimal.digits == 1);
    if (!(nearer.has_value() ? *nearer : grid.below_a_power_of_ten(odd))) {
      return "not the nearest to the float of the shortest decimals";
    }
    return nullptr;
  });
}

// The quick judgement: the same rules for the text in the shape the writer
// gives a normal float that is not a power of two (a minus for the sign
// bit, one to seven digits, a point, digits, and at most 'e', a sign and
// two digits; below 2^30 as a whole number of its digits),
// decided in 64 bits at a fraction of the full judgement's cost. It only
// ever passes a spelling: where it is not sure, and on any fault, the full
// judgement (fault) decides and names what is wrong. The arguments'
// judgement runs both, and fails where this one passes what that one
// rejects.
//
// It works in units of 2^-32 of the printed decimal's last digit, 10^q.
// There the float's quarter spacing, r = 2^(g + 32) / 10^q, is a number
// of one binade and one q, taken from a table as r * 2^shift rounded down
// to 64 bits; the float, 4 * significand * r, comes from one product, 0 to
// 2 units below the truth; the interval's half width, 2r, is rounded down,
// within a unit of its own. A decision stands when it holds with a slack
// of 4 units beyond those errors: then it is the exact one.
constexpr std::int64_t slack = 4;
constexpr std::int64_t digit_unit = std::int64_t{1} << 32;

// What the quick judgement needs of one binade and one q. Each question is
// whether a number lies in a range, from its least to below that plus its
// span, as one compare of the difference.
struct Scales {
  std::uint64_t spacing = 0;  // r * 2^shift, from 2^63 to 2^64
  std::uint64_t lift = 0;     // 4 * 2^(64 - shift)
  // The printed decimal less the float lies within the interval, by more
  // than the slack, and less than half a digit from it (so that none of as
  // many digits is as near): from -nearer to below nearer. 0 where no
  // spelling with this q passes.
  std::int64_t nearer = 0;
  // Both decimals of a digit fewer lie beyond the interval's ends, by more
  // than the slack: the one below, the printed decimal's last digit cut,
  // lies from below_least to below that plus below_span.
  std::int64_t below_least = 0;
  std::uint64_t below_span = 0;
};

constexpr int scale_columns = 12;

struct ScaleRow {
  int first_power = 0;  // q of the row's first column
  std::array<Scales, scale_columns> columns{};
};

constexpr int bit_width(uint128 x)
{
  const auto high = static_cast<std::uint64_t>(x >> 64);
  return static_cast<int>(high != 0 ? 64 + std::bit_width(high)
                                    : std::bit_width(static_cast<std::uint64_t>(x)));
}

// floor(2^exponent / divisor), where that is below 2^64 and the divisor
// below 2^96: long division, 32 bits at a time.
constexpr std::uint64_t power_of_two_over(int exponent, uint128 divisor)
{
  uint128 remainder = 1;
  std::uint64_t quotient = 0;
  while (exponent > 0) {
    const int step = std::min(exponent, 32);
    remainder <<= step;
    quotient = quotient << step | static_cast<std::uint64_t>(remainder / divisor);
    remainder %= divisor;
    exponent -= step;
  }
  return quotient;
}

// The scales for the quarter spacing 2^g and the last digit's 10^q, from
// 5^55 to 5^-40, or none where the interval reaches ten digits or holds no
// decimal within half a digit of the float.
constexpr Scales scales_of(int g, int q)
{
  // r = 5^-q * 2^(g + 32 - q), and 5^-q from 2^t to 2^(t + 1): its 64
  // bits from 2^63 are r * 2^shift.
  std::uint64_t spacing = 0;
  int t = 0;
  if (q < 0) {
    const uint128 five = powers_of_five[static_cast<std::size_t>(-q)];
    t = bit_width(five) - 1;
    spacing = static_cast<std::uint64_t>(t >= 63 ? five >> (t - 63) : five << (63 - t));
  } else {
    const uint128 five = powers_of_five[static_cast<std::size_t>(q)];
    // 2^-bits(5^q) <= 5^-q < 2^(1 - bits(5^q)), and 1 / 5^0 = 2^0.
    t = q == 0 ? 0 : -bit_width(five);
    spacing = power_of_two_over(63 - t, five);
  }
  const int shift = 63 - t - (g + 32 - q);
  const auto half = static_cast<std::int64_t>(spacing >> (shift - 1));
  const std::int64_t nearer = std::min(half, digit_unit / 2) - slack - 1;
  // Beyond the upper end, the cut plus one: above half + slack - 10 units.
  const std::int64_t below_least = half + slack + 1 - 10 * digit_unit;
  const std::int64_t below_span = -half - slack - below_least;
  if (nearer <= 0 || below_span <= 0) {
    return {};
  }
  return {spacing, std::uint64_t{4} << (64 - shift), nearer, below_least,
          static_cast<std::uint64_t>(below_span)};
}

// The q of the rows' columns, from the least normal binade's first to the
// largest's last, are those of scales_of.
constexpr int first_power_of(int biased)
{
  return ((biased - 127) * 78913 >> 18) - 9;
}
static_assert(first_power_of(1) >= -55 && first_power_of(254) + scale_columns - 1 <= 40);

// Indexed by the biased exponent; those of zero and the subnormals, 0, and
// of infinity and NaN, 255, hold no scales, so that no spelling passes.
constexpr std::array<ScaleRow, 256> scale_rows = [] {
  std::array<ScaleRow, 256> rows{};
  for (int biased = 1; biased < 255; ++biased) {
    ScaleRow& row = rows[static_cast<std::size_t>(biased)];
    // The float lies from 2^(biased - 127) up to twice that; the last digit
    // of a decimal there of one to nine digits stands from about nine
    // places below the first's power to one above it.
    row.first_power = first_power_of(biased);
    for (int column = 0; column < scale_columns; ++column) {
      row.columns[static_cast<std::size_t>(column)] =
          scales_of(biased - 152, row.first_power + column);
    }
  }
  return rows;
}();

// What the quick judgement takes of each scale, which an interval within
// ten digits bounds: a shift of 26 or more, so that 4 * significand, below
// 2^26, lifted by 64 - shift stays within 64 bits and the product's error
// below a unit; a float of the binade below 2^62 units, so that no
// difference wraps around; ranges that hold no number where nearer is 0,
// and otherwise some, within half a digit and ten digits.
constexpr bool usable(const Scales& scales)
{
  if (scales.nearer == 0) {
    return true;
  }
  return scales.lift <= std::uint64_t{4} << 38 &&
         (uint128{1} << 24) * scales.lift * scales.spacing >> 64 < uint128{1} << 62 &&
         scales.nearer > 0 && scales.nearer < digit_unit / 2 && scales.below_span > 0 &&
         scales.below_span < 10 * digit_unit;
}

static_assert(std::all_of(scale_rows.begin(), scale_rows.end(), [](const ScaleRow& row) {
  return std::all_of(row.columns.begin(), row.columns.end(), usable);
}));

// In fixed notation the first digit stands at 10^-4 or above where the
// digits of a fraction of this many read as at least this.
constexpr std::array<std::uint64_t, 17> least_fixed = [] {
  std::array<std::uint64_t, 17> least{};
  for (std::size_t size = 4; size < least.size(); ++size) {
    least[size] = powers_of_ten[size - 4];
  }
  return least;
}();

// Whether the text is a true spelling of the float with these bits, as
// far as the quick judgement decides: false for any it leaves to the full
// one. The text must lie in the room that read_decimal reads. Inlined in
// the loop over the patterns, which then saves no registers for it.
[[gnu::always_inline]] inline bool passes_at_once(std::uint32_t bits, std::string_view text)
{
  const std::uint32_t fraction_bits = bits & 0x7FFFFFU;
  const char* c = text.data();
  const bool negative = *c == '-';
  // Not a power of two, and the minus as the sign bit says; the table
  // holds nothing for a float that is not normal.
  if (fraction_bits == 0 || negative != (bits >> 31 != 0)) {
    return false;
  }
  c += static_cast<int>(negative);
  const auto size = static_cast<int>(text.size()) - static_cast<int>(negative);
  // The point, after one to seven digits; the end of the digits after it.
  const std::uint64_t first = load_8(c);
  const std::uint64_t marks = not_digits(first);
  const int point = std::countr_zero(marks) / 8;
  if (marks == 0 || point == 0 || c[point] != '.') {
    return false;
  }
  const std::uint64_t second = load_8(c + 8);
  int end = 0;
  if (const std::uint64_t later = marks & (marks - 1); later != 0) {
    end = std::countr_zero(later) / 8;
  } else if (const std::uint64_t more = not_digits(second); more != 0) {
    end = 8 + std::countr_zero(more) / 8;
  } else {
    return false;
  }
  const int fraction_size = end - point - 1;
  // A digit after the point (after the point itself, the last character
  // less '0' wraps around), and no 0 that leads others before it. A last
  // digit 0 passes here, and fails as the decimal with a digit fewer, its
  // cut, is itself.
  const auto last_digit = static_cast<unsigned>(c[end - 1] - '0');
  if (last_digit >= 10 || (point > 1 && (first & 0xFFU) == 0)) {
    return false;
  }
  // The digits without the point, aligned to the last: those before the
  // point move up by one character over it, and what follows the last
  // digit falls off the top.
  const std::uint64_t before = (std::uint64_t{1} << (8 * point)) - 1;
  const std::uint64_t joined = ((first & before) << 8) | (first & (~before << 8));
  std::uint64_t digits = 0;
  if (end <= 8) {
    digits = digits_at_start(joined << (8 * (8 - end)), 8);
  } else {
    digits = digits_at_start(joined, 8) * powers_of_ten[static_cast<std::size_t>(end - 8)] +
             digits_at_start(second << (8 * (16 - end)), 8);
  }
  // Fixed notation holds the decimals from 10^-4 up to 10^7 (seven digits
  // before the point at most); exponent notation, the others, with one
  // nonzero digit before the point and its power written as 'e', a sign
  // and two digits.
  int power = 0;
  if (size == end) {
    if (digits < least_fixed[static_cast<std::size_t>(fraction_size)]) {
      return false;
    }
  } else {
    const auto tail = load_little<std::uint32_t>(c + end);
    // Less "e+00", one byte a character: 0, 0 or 6 (for '-', then its bit
    // 2 is set, and 6 taken off), and two digits, which adding 6 keeps
    // below 16.
    std::uint32_t less = tail ^ 0x30302B65U;
    const std::uint32_t minus = less >> 10 & 1U;
    less ^= minus * 0x600U;
    if (size != end + 4 || ((less | (less + 0x06060000U)) & 0xF0F0FFFFU) != 0 || point != 1 ||
        (first & 0xFFU) == 0) {
      return false;
    }
    const auto magnitude = static_cast<int>((less >> 16 & 0xFU) * 10 + (less >> 24));
    power = minus != 0 ? -magnitude : magnitude;
    if (power >= -4 && power <= 6) {
      return false;
    }
  }
  const ScaleRow& row = scale_rows[(bits >> 23) & 0xFFU];
  const auto column = static_cast<unsigned>(power - fraction_size - row.first_power);
  if (column >= scale_columns || digits >= (std::uint64_t{1} << 30)) {
    return false;
  }
  const Scales& scales = row.columns[column];
  // The printed decimal less the float, 0 to 2 units above the truth.
  const std::uint64_t four_times = std::uint64_t{fraction_bits | 0x800000U} * scales.lift;
  const auto value = static_cast<std::int64_t>(uint128{four_times} * scales.spacing >> 64);
  const std::int64_t printed = static_cast<std::int64_t>(digits << 32) - value;
  if (static_cast<std::uint64_t>(printed + scales.nearer) >=
      static_cast<std::uint64_t>(2 * scales.nearer)) {
    return false;
  }
  // A single digit 1 above the float has for rival below a 9 of the next
  // digit, a tenth away; but the float lies within its interval's half
  // width, below 2^-24 of it, so that the 9 lies farther.
  if (digits < 10) {
    return true;
  }
  const std::int64_t below = printed - static_cast<std::int64_t>(std::uint64_t{last_digit} << 32);
  return static_cast<std::uint64_t>(below - scales.below_least) < scales.below_span;
}

// Returns what is wrong with the spelling of value, or nullptr; the text
// must lie in the room that read_decimal reads. A spelling
// with a blank, bar or line break fails the rest as well, so they are
// looked for only then, off the path of the 2^32 that pass.
const char* fault(float value, std::string_view text)
{
  const char* const what = fault_but_blanks(value, text);
  if (what != nullptr && std::any_of(text.begin(), text.end(), [](char c) {
        return c == ' ' || c == '|' || c == '\n' || c == '\r' || c == '\t';
      })) {
    return "holds a blank, bar or line break";
  }
  return what;
}

void check_chunks()
{
  // With the room that read_decimal reads after the text.
  std::array<char, read_room> out{};
  std::uint64_t local_checked = 0;
  std::uint64_t local_in_full = 0;
  for (;;) {
    const std::uint64_t first = next_chunk.fetch_add(1) * chunk_size;
    if (first >= pattern_count) {
      break;
    }
    // The chunk's first multiple of the stride.
    for (std::uint64_t pattern = (first + stride - 1) / stride * stride;
         pattern < first + chunk_size; pattern += stride) {
      const auto value = std::bit_cast<float>(static_cast<std::uint32_t>(pattern));
      const std::size_t size = real_form(value, std::span(out).first<real_form_max>());
      out[size] = '\0';
      const std::string_view text(out.data(), size);
      ++local_checked;
      if (passes_at_once(static_cast<std::uint32_t>(pattern), text)) {
        continue;
      }
      ++local_in_full;
      const char* const what = fault(value, text);
      if (what != nullptr && failed.fetch_add(1) < max_reports) {
        const std::lock_guard lock(report_mutex);
        std::printf("0x%08llX \"%.*s\": %s\n", static_cast<unsigned long long>(pattern),
                    static_cast<int>(text.size()), text.data(), what);
      }
    }
    chunks_done.fetch_add(1);
  }
  checked.fetch_add(local_checked);
  in_full.fetch_add(local_in_full);
}

// The CPUs this process may run on, which taskset or a container may make
// fewer than the machine has.
unsigned usable_cpus()
{
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof set, &set) == 0) {
    return static_cast<unsigned>(std::max(1, CPU_COUNT(&set)));
  }
  return std::max(1U, std::thread::hardware_concurrency());
}

// On a terminal, the share done so far, since a run can take many minutes.
void show_progress()
{
  if (::isatty(STDOUT_FILENO) == 0) {
    return;
  }
  while (chunks_done.load() < chunk_count) {
    std::printf("\r%3llu%% checked",
                static_cast<unsigned long long>(chunks_done.load() * 100 / chunk_count));
    std::fflush(stdout);
    std::this_thread::sleep_for(std::chrono::seconds(1));
  }
  std::printf("\r");
}

int hex_digit(char c)
{
  if (is_digit(c)) {
    return c - '0';
  }
  if (c >= 'A' && c <= 'F') {
    return c - 'A' + 10;
  }
  if (c >= 'a' && c <= 'f') {
    return c - 'a' + 10;
  }
  return -1;
}

// "0x" and one to eight hex digits, all of it.
bool read_pattern(std::string_view hex, std::uint32_t& pattern)
{
  if (!hex.starts_with("0x") || hex.size() < 3 || hex.size() > 10) {
    return false;
  }
  pattern = 0;
  for (const char c : hex.substr(2)) {
    const int digit = hex_digit(c);
    if (digit < 0) {
      return false;
    }
    pattern = pattern << 4 | static_cast<std::uint32_t>(digit);
  }
  return true;
}

constexpr const char* usage = "usage: real_form_exhaustive [--every N | 0xBITS TEXT...]\n";

// Judges each pair of a bit pattern ("0x3F800000") and a spelling of it,
// printing what is wrong as the exhaustive run does, and how many it
// judged. Returns 0 when every one passes, 1 when any fails, 2 when the
// arguments are not such pairs.
int judge(int count, char** arguments)
{
  if (count % 2 != 0) {
    std::fputs(usage, stderr);
    return 2;
  }
  int failures = 0;
  for (int i = 0; i < count; i += 2) {
    const std::string_view text(arguments[i + 1]);
    std::uint32_t pattern = 0;
    if (!read_pattern(arguments[i], pattern) || text.size() > real_form_max) {
      std::fprintf(stderr, "real_form_exhaustive: not a bit pattern and a spelling: %s %s\n",
                   arguments[i], arguments[i + 1]);
      return 2;
    }
    // Copied into the room that read_decimal reads.
    std::array<char, read_room> room{};
    std::memcpy(room.data(), text.data(), text.size());
    const std::string_view copy(room.data(), text.size());
    const char* const what = fault(std::bit_cast<float>(pattern), copy);
    if (what != nullptr && passes_at_once(pattern, copy)) {
      std::printf("0x%08X \"%s\": passed by the quick judgement, but the full one finds: %s\n",
                  static_cast<unsigned>(pattern), arguments[i + 1], what);
      ++failures;
    } else if (what != nullptr) {
      std::printf("0x%08X \"%s\": %s\n", static_cast<unsigned>(pattern), arguments[i + 1], what);
      ++failures;
    }
  }
  std::printf("real form: %d spellings judged, %d failed\n", count / 2, failures);
  return failures == 0 ? 0 : 1;
}

// The N of "--every N": from 1 to 2^32, in decimal digits alone.
bool read_stride(std::string_view text, std::uint64_t& value)
{
  value = 0;
  for (const char c : text) {
    if (!is_digit(c) || value > pattern_count) {
      return false;
    }
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
  }
  return value >= 1 && value <= pattern_count;
}

}  // namespace

int main(int argc, char** argv)
{
  if (argc > 1 && std::string_view(argv[1]) == "--every") {
    if (argc != 3 || !read_stride(argv[2], stride)) {
      std::fputs(usage, stderr);
      return 2;
    }
  } else if (argc > 1) {
    return judge(argc - 1, argv + 1);
  }
  const unsigned thread_count = usable_cpus();
  // std::thread rather than std::jthread, which libc++ 14 lacks.
  std::vector<std::thread> threads;
  for (unsigned i = 0; i < thread_count; ++i) {
    threads.emplace_back(check_chunks);
  }
  show_progress();
  for (std::thread& thread : threads) {
    thread.join();
  }
  std::printf("real form: %llu values checked, %llu failed (%u threads, %llu judged in full)\n",
              static_cast<unsigned long long>(checked.load()),
              static_cast<unsigned long long>(failed.load()), thread_count,
              static_cast<unsigned long long>(in_full.load()));
  // Patterns 0, stride, 2 * stride and so on below 2^32.
  const std::uint64_t due = (pattern_count - 1) / stride + 1;
  return checked.load() == due && failed.load() == 0 ? 0 : 1;
}
