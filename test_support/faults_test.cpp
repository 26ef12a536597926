// expect_fault, the check that every program's fault cases go through: a
// program that dies of its signal must have said nothing, and what must
// arrive in a file must be there; and the checks of whole output, which
// must fail, not skip, where they can run. And the seccomp
// filter behind the fault cases, however many faults it holds.

#include "faults.hpp"

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace {

using test_support::FaultCase;
using test_support::Output;

// The failures that check records, and whether it skipped: so that a check
// that should fail is seen to, and not to pass by skipping.
struct Judgement {
  std::string failures;
  bool skipped = false;
};

template <typename Check> Judgement judge(Check check)
{
  testing::TestPartResultArray results;
  {
    const testing::ScopedFakeTestPartResultReporter reporter(
        testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
    check();
  }
  Judgement judgement;
  for (int i = 0; i < results.size(); ++i) {
    const testing::TestPartResult& result = results.GetTestPartResult(i);
    if (result.skipped()) {
      judgement.skipped = true;
    } else if (result.failed()) {
      judgement.failures += result.message();
      judgement.failures += "\n";
    }
  }
  return judgement;
}

// The same death passes when nothing was said first, and fails when the
// program wrote to standard error before it; a death that leaves in the
// file less than must arrive there fails too, and so does a failure under
// a system call's fault that the program did not report.
TEST(ExpectFault, JudgesWhatTheProgramSaidAndLeft)
{
  struct Case {
    FaultCase fault;
    const char* failure;  // in what expect_fault's failures say; nullptr: it passes
  };
  const std::vector<Case> cases{
      {{.name = "silent_death",
        .run = {.args = {"write_once"}, .output = Output::broken_pipe},
        .signal = SIGPIPE},
       nullptr},
      {{.name = "talk_before_death",
        .run = {.args = {"say_then_write"}, .output = Output::broken_pipe},
        .signal = SIGPIPE},
       "about to write"},
      {{.name = "output_lost_in_the_file",
        .run = {.args = {"write_once"}, .output = Output::file, .file_size_limit = 0},
        .signal = SIGXFSZ,
        .output_seen = "xxxx"},
       "what arrived in the file"},
      {{.name = "failed_write_unreported",
        .run =
            {.args = {"write_once"},
             .output = Output::file,
             .syscall_faults = {{.call = test_support::Syscall::write, .fd = 1, .error = EPERM}}},
        .message = "write error: Operation not permitted\n"},
       "wrote -1"},
  };
  for (const Case& c : cases) {
    if (!c.fault.run.syscall_faults.empty() && !test_support::can_inject_syscall_faults()) {
      continue;
    }
    const Judgement judgement =
        judge([&] { test_support::expect_fault(HARNESS_SUBJECT, c.fault); });
    EXPECT_FALSE(judgement.skipped) << c.fault.name;
    if (c.failure == nullptr) {
      EXPECT_EQ(judgement.failures, "") << c.fault.name;
    } else {
      EXPECT_NE(judgement.failures.find(c.failure), std::string::npos)
          << c.fault.name << ": " << judgement.failures;
    }
  }
}

// Each case that every program must meet makes its condition real: a
// program that reports every failure on its own, write and close alike,
// meets the condition of each case and so fails the one that allows a
// single message.
TEST(ExpectFault, CasesMakeTheirFaultsReal)
{
  if (!test_support::can_inject_syscall_faults()) {
    GTEST_SKIP() << "system call faults cannot be injected under an emulator";
  }
  std::size_t judged = 0;
  for (FaultCase c : test_support::unwritable_output_cases("")) {
    if (std::string_view(c.name) != "write_and_close_fail_one_message") {
      continue;
    }
    c.run.args = {"report_each_failure"};
    const Judgement judgement = judge([&] { test_support::expect_fault(HARNESS_SUBJECT, c); });
    EXPECT_NE(judgement.failures.find("close error: Input/output error"), std::string::npos)
        << c.name << ": " << judgement.failures;
    ++judged;
  }
  EXPECT_EQ(judged, 1U);
}

// The checks of a whole output under short writes and of a wait for room
// fail on output other than the one expected, rather than skip or pass.
TEST(ExpectOutput, FailsOnOtherOutput)
{
  if (test_support::can_cut_writes()) {
    const Judgement cut = judge(
        [] { test_support::expect_whole_under_short_writes(HELLO_PROGRAM, "Hello World!\n"); });
    EXPECT_FALSE(cut.skipped);
    EXPECT_NE(cut.failures.find("Hello World! "), std::string::npos) << cut.failures;
  }
  const Judgement waited =
      judge([] { test_support::expect_waits_for_full_pipe(HELLO_PROGRAM, "Hello World!\n"); });
  EXPECT_FALSE(waited.skipped);
  EXPECT_NE(waited.failures.find("Hello World! "), std::string::npos) << waited.failures;
}

}  // namespace

// A system call of another architecture's numbering passes the filter
// untouched, past faults enough that the jump over them is longer than 255
// instructions, the most that one jump of 8 bits can take: such a jump,
// cut to 8 bits, lands inside the filter, here on a fault's result.
TEST(FaultFilter, ForeignCallPassesALongFilter)
{
#if defined(__x86_64__)
  if (!test_support::can_inject_syscall_faults()) {
    GTEST_SKIP() << "system call faults cannot be injected under an emulator";
  }
  const test_support::Run plain{.program = HARNESS_SUBJECT, .args = {"foreign_getpid"}};
  const auto without_filter = test_support::run(plain);
  if (without_filter.err != "foreign getpid: same\nforeign read: -9\n") {
    GTEST_SKIP() << "this kernel takes no 32-bit system calls: " << without_filter.err;
  }
  // Writes to descriptors that the program never writes to: 60 of them
  // make 303 instructions. And a close of descriptor 100, whose number is
  // the foreign read's: judged by this numbering, that read would fail with
  // EPERM (-1) instead of EBADF (-9).
  test_support::Run filtered = plain;
  for (int fd = 100; fd < 160; ++fd) {
    filtered.syscall_faults.push_back(
        {.call = test_support::Syscall::write, .fd = fd, .error = EPERM});
  }
  filtered.syscall_faults.push_back(
      {.call = test_support::Syscall::close, .fd = 100, .error = EPERM});
  const auto outcome = test_support::run(filtered);
  EXPECT_TRUE(outcome.exited && outcome.status == 0) << "status " << outcome.status;
  EXPECT_EQ(outcome.err, "foreign getpid: same\nforeign read: -9\n");
#else
  GTEST_SKIP() << "a call of another architecture's numbering is made here on x86-64 only";
#endif
}
