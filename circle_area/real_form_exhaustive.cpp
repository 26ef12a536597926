// Checks the real form of every one of the 2^32 float bit patterns:
// it reads back to the identical bits (a NaN is spelled "nan" or "-nan" by
// its sign bit alone), it carries a decimal point with a digit after it (or
// is an infinity or NaN), and it holds nothing that would break a table
// cell or a line.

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

}  // namespace

int main()
{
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
