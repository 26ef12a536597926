// Checks the real form of every one of the 2^32 float bit patterns:
// it reads back to the identical bits (a NaN is spelled "nan" or "-nan" by
// its sign bit alone), it carries a decimal point with a digit after it (or
// is an infinity or NaN), it holds nothing that would break a table cell or
// a line, its notation follows the decimal it prints (fixed for zero and
// from 1e-4 up to 1e7, exponent otherwise), and no decimal with a digit
// fewer would read back to the same float.
//
// With arguments, judges the spellings given instead, each a float's bit
// pattern and a text ("0x3F800000 1.0"): so that the judgement itself can
// be shown to reject what it must.

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

#include <sched.h>
#include <unistd.h>

#include "list_writer.hpp"

namespace {

using list_writer::real_form;
using list_writer::real_form_max;

constexpr std::uint64_t pattern_count = std::uint64_t{1} << 32;
constexpr std::uint64_t chunk_size = std::uint64_t{1} << 20;
constexpr std::uint64_t max_reports = 20;

constexpr std::uint64_t chunk_count = pattern_count / chunk_size;

std::atomic<std::uint64_t> next_chunk{0};
std::atomic<std::uint64_t> chunks_done{0};
std::atomic<std::uint64_t> checked{0};
std::atomic<std::uint64_t> failed{0};
std::mutex report_mutex;

// Reads text back as a float, all of it. std::from_chars where the library
// has it for floats; libc++ 14 has not, and strtof (correctly rounded in
// glibc, and the C locale's point here) stands in.
bool read_back(std::string_view text, float& parsed)
{
#if defined(__cpp_lib_to_chars)
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), parsed);
  return ec == std::errc{} && end == text.data() + text.size();
#else
  std::array<char, real_form_max + 1> terminated{};
  std::copy(text.begin(), text.end(), terminated.begin());
  char* end = nullptr;
  errno = 0;
  parsed = std::strtof(terminated.data(), &end);
  // ERANGE comes with the subnormals too, which read back exactly.
  return end == terminated.data() + text.size() && (errno == 0 || errno == ERANGE);
#endif
}

// The decimal a finite real form prints: its significant digits, from the
// first nonzero one to the last, and the power of ten of the first.
struct Decimal {
  bool negative = false;
  bool scientific = false;
  // A zero that is not needed: at the start of the whole part ("01.5"), or
  // at the end of the fraction where the fraction is more than "0" ("1.50").
  bool padded = false;
  std::uint64_t digits = 0;  // as a whole number
  std::size_t count = 0;     // of digits; none for zero
  int exponent = 0;          // 10^exponent <= |decimal| < 10^(exponent + 1)
  int power = 0;             // written after the 'e', in exponent notation
};

bool is_digit(char c)
{
  return c >= '0' && c <= '9';
}

// Reads "[-]digits.digits[e[+|-]digits]" in one pass, as this runs 2^32
// times; the counts live in locals, which a store through a char could
// otherwise alias.
bool read_decimal(std::string_view text, Decimal& decimal)
{
  const char* c = text.data();
  const char* const end = c + text.size();
  decimal.negative = c != end && *c == '-';
  if (decimal.negative) {
    ++c;
  }
  // The digits from the first nonzero one, as a whole number, and the power
  // of ten of each digit, counted from the first of the whole part; trailing
  // zeros are not significant, so the number is kept up to the last nonzero.
  std::uint64_t digits = 0;
  std::size_t count = 0;
  std::uint64_t significant = 0;
  std::size_t significant_count = 0;
  int place = 0;
  int first_place = 0;
  const auto take = [&](char digit) {
    if (digit != '0' || count != 0) {
      if (count == 0) {
        first_place = place;
      }
      digits = digits * 10 + static_cast<std::uint64_t>(digit - '0');
      ++count;
      if (digit != '0') {
        significant = digits;
        significant_count = count;
      }
    }
    --place;
  };
  const char* const whole = c;
  while (c != end && is_digit(*c)) {
    take(*c++);
  }
  const auto whole_size = c - whole;
  if (whole_size == 0 || c == end || *c != '.') {
    return false;
  }
  const char* const fraction = ++c;
  while (c != end && is_digit(*c)) {
    take(*c++);
  }
  const auto fraction_size = c - fraction;
  if (fraction_size == 0) {
    return false;
  }
  int power = 0;
  decimal.scientific = c != end;
  if (decimal.scientific) {
    if (*c++ != 'e') {
      return false;
    }
    if (c != end && *c == '+') {
      ++c;
    }
    const auto [exponent_end, ec] = std::from_chars(c, end, power);
    if (ec != std::errc{} || exponent_end != end) {
      return false;
    }
  }
  decimal.padded = (whole_size > 1 && whole[0] == '0') ||
                   (fraction_size > 1 && fraction[fraction_size - 1] == '0');
  decimal.digits = significant;
  decimal.count = significant_count;
  // The first digit of the whole part stands at 10^(whole_size - 1 + power).
  decimal.exponent = first_place + static_cast<int>(whole_size) - 1 + power;
  decimal.power = power;
  return true;
}

// Writes "[-]<digits>e<power>" into out and returns it. A sign, nine digits
// (eight and one more may carry into a ninth), the 'e' and a power of -60
// or more take 14 characters at most: the last three are kept for the power
// and the one before them for the 'e'.
std::string_view spell(bool negative, std::uint64_t digits, int power,
                       std::array<char, real_form_max>& out)
{
  char* const last = out.data() + out.size();
  char* end = out.data();
  if (negative) {
    *end++ = '-';
  }
  end = std::to_chars(end, last - 4, digits).ptr;
  *end++ = 'e';
  end = std::to_chars(end, last, power).ptr;
  return {out.data(), static_cast<std::size_t>(end - out.data())};
}

// The powers of ten a candidate's last digit may have (a float's decimal
// exponents, -45 to 38, less up to eight digits), each from one product or
// quotient after another, and so within 1e-14 of the true power.
constexpr int least_power = -60;
constexpr std::array<double, 121> powers_of_ten = [] {
  std::array<double, 121> powers{};
  double power = 1.0;
  for (std::size_t i = -least_power; i < powers.size(); ++i) {
    powers[i] = power;
    power *= 10.0;
  }
  power = 1.0;
  for (std::size_t i = -least_power; i-- > 0;) {
    power /= 10.0;
    powers[i] = power;
  }
  return powers;
}();

// Whether digits x 10^power lies clearly outside the decimals that read back
// to magnitude, a positive finite float: those lie within halfway to each of
// its neighbours, where ties go to the even one. Both halfway points are
// exact in double (a float's significand and one more bit), and the product
// below is off by less than 1e-13 of itself, so a margin of 1e-9, a small
// part of the distance between two floats, decides without error. The few
// inside the margin are read back.
bool clearly_not_read_back(std::uint64_t digits, int power, float magnitude)
{
  constexpr double margin = 1e-9;
  const auto bits = std::bit_cast<std::uint32_t>(magnitude);
  const auto here = static_cast<double>(magnitude);
  // Next to the largest float the upper neighbour is infinity, and nothing
  // above is cleared without being read.
  const double low = (static_cast<double>(std::bit_cast<float>(bits - 1)) + here) / 2;
  const double high = (static_cast<double>(std::bit_cast<float>(bits + 1)) + here) / 2;
  const double approximate =
      static_cast<double>(digits) * powers_of_ten[static_cast<std::size_t>(power - least_power)];
  return approximate < low * (1 - margin) || approximate > high * (1 + margin);
}

// Whether a decimal of one significant digit fewer than the printed one
// reads back to value. Such a decimal would have to lie in the interval of
// the value, which holds the printed one; the nearest below and above it are
// the digits cut by one and that plus one in the last place. Both are tried:
// the value lies between them, and the nearer one may fall outside its
// interval while the farther falls inside, as next to a power of two, where
// the interval reaches twice as far on one side.
bool digit_fewer_reads_back(float value, const Decimal& decimal)
{
  const std::uint64_t below = decimal.digits / 10;
  // The power of ten of the last digit kept.
  const int power = decimal.exponent - static_cast<int>(decimal.count) + 2;
  std::array<char, real_form_max> text{};
  float parsed = 0.0F;
  for (const std::uint64_t digits : {below, below + 1}) {
    if (!clearly_not_read_back(digits, power, std::fabs(value)) &&
        read_back(spell(decimal.negative, digits, power, text), parsed) &&
        std::bit_cast<std::uint32_t>(parsed) == std::bit_cast<std::uint32_t>(value)) {
      return true;
    }
  }
  return false;
}

// Returns what is wrong with the spelling of value, or nullptr.
const char* fault(float value, std::string_view text)
{
  // One pass with the five compared inline: find_first_of with a set of
  // five costs more than the spelling itself, and this runs 2^32 times.
  if (std::any_of(text.begin(), text.end(), [](char c) {
        return c == ' ' || c == '|' || c == '\n' || c == '\r' || c == '\t';
      })) {
    return "holds a blank, bar or line break";
  }
  if (std::isnan(value)) {
    return text == (std::signbit(value) ? "-nan" : "nan") ? nullptr : "NaN not spelled by its sign";
  }
  float parsed = 0.0F;
  if (!read_back(text, parsed)) {
    return "does not read back";
  }
  if (std::bit_cast<std::uint32_t>(parsed) != std::bit_cast<std::uint32_t>(value)) {
    return "reads back to other bits";
  }
  if (std::isinf(value)) {
    return nullptr;
  }
  const std::size_t point = text.find('.');
  if (point == std::string_view::npos || point + 1 == text.size() || text[point + 1] < '0' ||
      text[point + 1] > '9') {
    return "has no point with a digit after it";
  }
  Decimal decimal;
  if (!read_decimal(text, decimal)) {
    return "is not a plain decimal";
  }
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
  if (decimal.count > 1 && digit_fewer_reads_back(value, decimal)) {
    return "a decimal with a digit fewer reads back too";
  }
  return nullptr;
}

void check_chunks()
{
  std::array<char, real_form_max> out{};
  std::uint64_t local_checked = 0;
  for (;;) {
    const std::uint64_t first = next_chunk.fetch_add(1) * chunk_size;
    if (first >= pattern_count) {
      break;
    }
    for (std::uint64_t pattern = first; pattern < first + chunk_size; ++pattern) {
      const auto value = std::bit_cast<float>(static_cast<std::uint32_t>(pattern));
      const std::string_view text(out.data(), real_form(value, out));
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

// Judges each pair of a bit pattern ("0x3F800000") and a spelling of it,
// printing what is wrong as the exhaustive run does. Returns 0 when every one
// passes, 1 when any fails, 2 when the arguments are not such pairs.
int judge(int count, char** arguments)
{
  if (count % 2 != 0) {
    std::fprintf(stderr, "usage: real_form_exhaustive [0xBITS TEXT]...\n");
    return 2;
  }
  int status = 0;
  for (int i = 0; i < count; i += 2) {
    const std::string_view hex(arguments[i]);
    const std::string_view text(arguments[i + 1]);
    std::uint32_t pattern = 0;
    const char* const hex_end = hex.data() + hex.size();
    if (!hex.starts_with("0x") || text.size() > real_form_max ||
        std::from_chars(hex.data() + 2, hex_end, pattern, 16).ptr != hex_end) {
      std::fprintf(stderr, "real_form_exhaustive: not a bit pattern and a spelling: %s %s\n",
                   arguments[i], arguments[i + 1]);
      return 2;
    }
    if (const char* const what = fault(std::bit_cast<float>(pattern), text); what != nullptr) {
      std::printf("0x%08X \"%s\": %s\n", static_cast<unsigned>(pattern), arguments[i + 1], what);
      status = 1;
    }
  }
  std::printf("%d spellings judged\n", count / 2);
  return status;
}

}  // namespace

int main(int argc, char** argv)
{
  if (argc > 1) {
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
  return checked.load() == pattern_count && failed.load() == 0 ? 0 : 1;
}
