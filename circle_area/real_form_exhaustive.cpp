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
// spells the numbers takes part in judging them.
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
#include <mutex>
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

// Decimals on one grid of 10^power against the float's interval on its grid
// of 2^g. Where the decimal digits x 10^power lies within 2^5 of the float,
// above 1e-38 or so, both are scaled to whole numbers of one unit (times
// 5^|power| and a power of two) below 2^126: the interval's ends once a
// value, and each decimal by one product, so that every comparison of the
// judgement is one of 128-bit integers. Elsewhere compare_exactly decides
// each one alone.
class Grid {
public:
  Grid(const Interval& interval, std::uint64_t digits, int power)
      : interval_(interval), power_(power)
  {
    const std::int64_t apart =
        static_cast<std::int64_t>(std::bit_width(digits)) + floor_log2_of_ten_to(power) -
        static_cast<std::int64_t>(std::bit_width(interval.significand)) - 2 - interval.g;
    scaled_ = power >= -38 && power < static_cast<int>(powers_of_five.size()) && apart >= -4 &&
              apart <= 4;
    if (!scaled_) {
      return;
    }
    // x * 10^power against y * 2^g, times 2^-min(power, g) and 5^-power
    // where power is negative.
    const auto five = static_cast<std::size_t>(power < 0 ? -power : power);
    uint128 binary_unit = 1;
    (power < 0 ? binary_unit : unit_) = powers_of_five[five];
    if (power < interval.g) {
      binary_unit <<= interval.g - power;
    } else {
      unit_ <<= power - interval.g;
    }
    low_ = interval.low * binary_unit;
    high_ = interval.high * binary_unit;
    value_ = binary_unit * interval.significand * 4;
  }

  [[nodiscard]] bool at_or_above_low(std::uint64_t x) const
  {
    if (!scaled_) {
      return reaches_low(interval_, compare_exactly(x, power_, interval_.low, interval_.g));
    }
    return interval_.closed ? x * unit_ >= low_ : x * unit_ > low_;
  }

  [[nodiscard]] bool at_or_below_high(std::uint64_t x) const
  {
    if (!scaled_) {
      return reaches_high(interval_, compare_exactly(x, power_, interval_.high, interval_.g));
    }
    return interval_.closed ? x * unit_ <= high_ : x * unit_ < high_;
  }

  // The sign of x * 10^power less the float, times 1 or 2.
  [[nodiscard]] int against_value(std::uint64_t x, std::uint64_t times) const
  {
    if (!scaled_) {
      return compare_exactly(x, power_, times * 4 * interval_.significand, interval_.g);
    }
    return sign_of_difference(x * unit_, times * value_);
  }

private:
  Interval interval_;
  int power_;
  bool scaled_ = false;
  // What 10^power and the interval become.
  uint128 unit_ = 1;
  uint128 low_ = 0;
  uint128 high_ = 0;
  uint128 value_ = 0;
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
  while (is_digit(*c)) {
    number = number * 10 + static_cast<std::uint64_t>(*c++ - '0');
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

// Reads "[-]digits.digits[e(+|-)digits]" in one pass, as this runs 2^32
// times; the counts live in locals, which a store through a char could
// otherwise alias. The text must be followed by a null, as take_digits
// needs. Returns what is wrong with the form, or nullptr.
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
  c = take_digits(c, digits);
  const auto whole_size = c - whole;
  if (whole_size == 0 || *c != '.') {
    return "is not a plain decimal";
  }
  const char* const fraction = ++c;
  c = take_digits(c, digits);
  const auto fraction_size = c - fraction;
  if (fraction_size == 0) {
    return "is not a plain decimal";
  }
  int power = 0;
  decimal.scientific = c != end;
  if (decimal.scientific) {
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
  while (digits != 0 && digits % 10 == 0) {
    digits /= 10;
    ++trailing;
  }
  decimal.digits = digits;
  decimal.count = decimal_length(digits);
  // The last digit written stands at 10^(power - fraction_size).
  decimal.exponent = decimal.count + trailing - 1 - static_cast<int>(fraction_size) + power;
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

// Whether a decimal of one significant digit fewer than the printed one
// reads back to the float. Such a decimal would have to lie in the
// interval, which holds the printed one; the nearest below and above it are
// the digits cut by one and that plus one in the last place. Both are tried:
// the nearer one may fall outside while the farther falls inside, as next to
// a power of two, where the interval reaches twice as far on one side. The
// printed decimal lies between them and in the interval, so the one below
// needs only the lower end, the one above only the upper. Both are taken on
// the printed decimal's grid, times ten.
bool digit_fewer_reads_back(const Grid& grid, const Decimal& decimal)
{
  const std::uint64_t below = decimal.digits - decimal.digits % 10;
  return grid.at_or_above_low(below) || grid.at_or_below_high(below + 10);
}

// Whether, of the decimals with as many significant digits that read back,
// none lies nearer to the float than the printed one, and on a tie it has
// the even last digit: as to_chars chooses. The nearest rivals are a step
// of the last digit away on the float's side; below a power of ten the step
// is one in the next digit (0.9 below 1). Midpoints are compared doubled,
// with twice the float.
bool nearest_of_its_length(const Interval& interval, const Grid& grid, const Decimal& decimal)
{
  const std::uint64_t digits = decimal.digits;
  const int side = grid.against_value(digits, 1);
  if (side == 0) {
    return true;
  }
  const bool odd = digits % 2 == 1;
  if (side < 0) {
    // The float lies above: the rival is nearer past the midpoint.
    const int past = grid.against_value(2 * digits + 1, 2);
    return (past > 0 || (past == 0 && !odd)) || !grid.at_or_below_high(digits + 1);
  }
  if (digits == 1) {
    const int power = decimal.last() - 1;
    const int past =
        compare_exactly(19, power, 8 * std::uint64_t{interval.significand}, interval.g);
    return (past < 0 || (past == 0 && !odd)) ||
           !reaches_low(interval, compare_exactly(9, power, interval.low, interval.g));
  }
  const int past = grid.against_value(2 * digits - 1, 2);
  return (past < 0 || (past == 0 && !odd)) || !grid.at_or_above_low(digits - 1);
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
  if (!grid.at_or_above_low(decimal.digits) || !grid.at_or_below_high(decimal.digits)) {
    return out_of_range(decimal) ? "does not read back: it overflows or underflows"
                                 : "reads back to other bits";
  }
  if (const char* const what = notation_fault(decimal); what != nullptr) {
    return what;
  }
  if (decimal.count > 1 && digit_fewer_reads_back(grid, decimal)) {
    return "a decimal with a digit fewer reads back too";
  }
  if (!nearest_of_its_length(interval, grid, decimal)) {
    return "not the nearest to the float of the shortest decimals";
  }
  return nullptr;
}

// Returns what is wrong with the spelling of value, or nullptr; the text
// must be followed by a null, as read_decimal needs. A spelling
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
  // With room for the null that read_decimal needs after the text.
  std::array<char, real_form_max + 1> out{};
  std::uint64_t local_checked = 0;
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
    if (const char* const what = fault(std::bit_cast<float>(pattern), text); what != nullptr) {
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
  std::printf("real form: %llu values checked, %llu failed (%u threads)\n",
              static_cast<unsigned long long>(checked.load()),
              static_cast<unsigned long long>(failed.load()), thread_count);
  // Patterns 0, stride, 2 * stride and so on below 2^32.
  const std::uint64_t due = (pattern_count - 1) / stride + 1;
  return checked.load() == due && failed.load() == 0 ? 0 : 1;
}
