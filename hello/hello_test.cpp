// The built hello under conditions where its output cannot be written.

#include <cstdlib>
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
  // Faults the kernel gives rarely, made real by a filter in the child: a
  // write that takes nothing and reports no error, a wait for room that
  // fails, and a close that fails after the greeting was written.
  cases.push_back(
      test_support::write_takes_nothing_case("hello: write error: Input/output error\n"));
  cases.push_back(test_support::failed_wait_case("hello: write error: Cannot allocate memory\n"));
  cases.push_back(test_support::failed_close_case("hello: write error: Input/output error\n",
                                                  std::string(greeting)));
  return cases;
}

TEST(NonBlockingOutput, IsWaitedForAndArrivesWhole)
{
  test_support::expect_waits_for_full_pipe(HELLO_PROGRAM, std::string(greeting));
}

// stdbuf's preload sets the stream's buffering before main: none at all
// (-o0), or one byte (-o1), either of which would send the greeting in
// writes that a full pipe refuses. It must still be kept until it has gone
// out whole.
TEST(NonBlockingOutput, UnderStdbufIsWaitedForAndArrivesWhole)
{
  if (!std::string_view(HELLO_STDBUF_ABSENT).empty()) {
    if (HELLO_STDBUF_REQUIRED && std::getenv("REQUIRE_OPTIONAL_TESTS") != nullptr) {
      FAIL() << HELLO_STDBUF_ABSENT << " (REQUIRE_OPTIONAL_TESTS is set, so this fails)";
    }
    GTEST_SKIP() << HELLO_STDBUF_ABSENT;
  }
  // AddressSanitizer's runtime wants to come first among the libraries,
  // and the preload comes before it; the buffer that stdbuf allocates, and
  // hello replaces, is stdbuf's leak (stdbuf.supp).
  std::vector<std::string> environment;
#if defined(__SANITIZE_ADDRESS__)
  const auto with = [](const char* name, const std::string& option) {
    const char* const options = std::getenv(name);
    return std::string(name) + "=" + (options != nullptr ? options : "") + ":" + option;
  };
  environment.push_back(with("ASAN_OPTIONS", "verify_asan_link_order=0"));
  environment.push_back(
      with("LSAN_OPTIONS", "print_suppressions=0:suppressions=" HELLO_STDBUF_SUPPRESSIONS));
#endif
  for (const char* mode : {"-o0", "-o1"}) {
    SCOPED_TRACE(std::string("stdbuf ") + mode);
    test_support::expect_waits_for_full_pipe(
        {.program = HELLO_STDBUF, .args = {mode, HELLO_PROGRAM}, .environment = environment},
        std::string(greeting));
  }
}

// A write that the kernel takes only in part is carried on from where it
// stopped, never counted whole nor started again.
TEST(ShortWrites, DeliverEveryByteInOrder)
{
  test_support::expect_whole_under_short_writes(HELLO_PROGRAM, std::string(greeting));
}

INSTANTIATE_TEST_SUITE_P(StandardOutput, Faults, testing::ValuesIn(cases()),
                         test_support::fault_name);

}  // namespace
