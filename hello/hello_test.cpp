// The built hello under conditions where its output cannot be written.

#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "faults.hpp"

namespace {

using test_support::FaultCase;
using test_support::Output;

class Faults : public testing::TestWithParam<FaultCase> {};

TEST_P(Faults, AreReportedAndNeverPassAsSuccess)
{
  test_support::expect_fault(HELLO_PROGRAM, GetParam());
}

constexpr std::string_view greeting = "Hello World! ";

// A file-size limit lets only the bytes before it through: the greeting must
// never pass as written when any of it, even the closing blank, is missing.
std::vector<FaultCase> cases()
{
  auto cases = test_support::unwritable_output_cases("hello: ");
  struct Cut {
    const char* name;
    std::size_t limit;
  };
  for (const Cut cut : {Cut{"cut_at_start", 0}, Cut{"cut_inside", 5},
                        Cut{"cut_before_last_blank", greeting.size() - 1}}) {
    cases.push_back(FaultCase{.name = cut.name,
                              .run = {.output = Output::file,
                                      .file_size_limit = static_cast<long>(cut.limit),
                                      .ignore_sigxfsz = true},
                              .message = "hello: write error: File too large\n",
                              .output_seen = std::string(greeting.substr(0, cut.limit))});
  }
  // Faults the kernel gives rarely, made real by a filter in the child. A
  // failed wait for room leaves the write's own EAGAIN to report. A write
  // that takes nothing and reports no error has no row here: glibc's stdio
  // retries it for ever, so hello spins, and its stdio is left as it is.
  cases.push_back(
      test_support::failed_wait_case("hello: write error: Resource temporarily unavailable\n"));
  cases.push_back(test_support::failed_close_case("hello: write error: Input/output error\n",
                                                  std::string(greeting)));
  return cases;
}

TEST(NonBlockingOutput, IsWaitedForAndArrivesWhole)
{
  test_support::expect_waits_for_full_pipe(HELLO_PROGRAM, std::string(greeting));
}

// The C library's stream carries on after a write that the kernel takes
// only in part.
TEST(ShortWrites, DeliverEveryByteInOrder)
{
  test_support::expect_whole_under_short_writes(HELLO_PROGRAM, std::string(greeting));
}

INSTANTIATE_TEST_SUITE_P(StandardOutput, Faults, testing::ValuesIn(cases()),
                         test_support::fault_name);

}  // namespace
