// The writer's real form against the usual ways of spelling a float, on
// the same values: snprintf("%.9g"), which also reads back exactly, and an
// ostream at precision 9. Prints how many times faster the real form is.

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <iomanip>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "list_writer.hpp"

namespace {

using list_writer::real_form;
using list_writer::real_form_max;

// The table's radii and areas, ordinary magnitudes, and random bit patterns
// that reach the exponent form's extremes.
std::vector<float> make_values()
{
  std::vector<float> values{1.0F,     2.0F,      3.0F,       4.0F,      5.0F,
                            3.14159F, 12.56636F, 28.274311F, 50.26544F, 78.53975F};
  // Adds 0.37 to 183.15, bringing the count to 505; the loop after it supplies the other 495 of
  // the 1000 values.
  for (int i = 1; i <= 495; ++i) {
    values.push_back(static_cast<float>(i) * 0.37F);
  }
  // The fixed seed gives the same values on every run, and unsigned arithmetic wraps modulo 2^32,
  // so overflow is well defined.
  std::uint32_t state = 12345U;
  while (values.size() < 1000) {
    state = state * 1664525U + 1013904223U;
    const auto value = std::bit_cast<float>(state);
    // Infinities and NaNs are skipped without being counted, since the loop runs on the vector's
    // size.
    if (std::isfinite(value)) {
      values.push_back(value);
    }
  }
  return values;
}

const std::vector<float> values = make_values();

void list_writer_real_form(benchmark::State& state)
{
  std::array<char, real_form_max> out{};
  for (auto _ : state) {
    for (const float value : values) {
      // Keeps the returned length in use; the clobber after it makes the compiler assume memory is
      // read, so the characters must be stored.
      benchmark::DoNotOptimize(real_form(value, out));
      benchmark::ClobberMemory();
    }
  }
  // One iteration is a pass over the whole vector, so the item rate is per value, not per pass.
  state.SetItemsProcessed(state.iterations() *
                          static_cast<benchmark::IterationCount>(values.size()));
}

void snprintf_9g(benchmark::State& state)
{
  // Holds the longest result, such as "-1.17549435e-38", 15 characters and the terminating null.
  std::array<char, 32> out{};
  for (auto _ : state) {
    for (const float value : values) {
      benchmark::DoNotOptimize(
          std::snprintf(out.data(), out.size(), "%.9g", static_cast<double>(value)));
      benchmark::ClobberMemory();
    }
  }
  state.SetItemsProcessed(state.iterations() *
                          static_cast<benchmark::IterationCount>(values.size()));
}

void ostream_insert(benchmark::State& state)
{
  std::ostringstream out;
  out << std::setprecision(9);
  for (auto _ : state) {
    for (const float value : values) {
      // Rewinding makes each value overwrite the last, so the string does not grow with the
      // iteration count.
      out.seekp(0);
      out << value;
      benchmark::ClobberMemory();
    }
  }
  state.SetItemsProcessed(state.iterations() *
                          static_cast<benchmark::IterationCount>(values.size()));
}

BENCHMARK(list_writer_real_form);
BENCHMARK(snprintf_9g);
BENCHMARK(ostream_insert);

// Prints the usual table, then each rival's time over the real form's.
class RatioReporter : public benchmark::ConsoleReporter {
public:
  void ReportRuns(const std::vector<Run>& runs) override
  {
    for (const Run& run : runs) {
      // Guards the division below, which turns the accumulated time into seconds per pass.
      if (run.iterations > 0) {
        seconds_[run.benchmark_name()] =
            run.real_accumulated_time / static_cast<double>(run.iterations);
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }

  void print_ratios() const
  {
    // The key must match the function name given to BENCHMARK; if a filter leaves that benchmark
    // out, no ratios are printed.
    const auto own = seconds_.find("list_writer_real_form");
    if (own == seconds_.end() || own->second <= 0.0) {
      return;
    }
    // A pass of 2e-5 s over 1000 values prints as 20.0 ns.
    std::printf("\nreal form, %.1f ns a value\n",
                own->second * 1e9 / static_cast<double>(values.size()));
    for (const auto& [name, seconds] : seconds_) {
      if (name != own->first) {
        std::printf("  %-16s %6.1f times slower\n", name.c_str(), seconds / own->second);
      }
    }
  }

private:
  // Seconds per pass by benchmark name, kept across calls to ReportRuns until print_ratios reads
  // them.
  std::map<std::string, double> seconds_;
};

}  // namespace

int main(int argc, char** argv)
{
  benchmark::Initialize(&argc, argv);
  // Initialize removes the flags it knows from argv, so whatever is left is an error.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
    return 1;
  }
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.print_ratios();
  benchmark::Shutdown();
  return 0;
}
