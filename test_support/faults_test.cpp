// expect_fault, the check that every program's fault cases go through: a
// program that dies of its signal must have said nothing, and what must
// arrive in a file must be there. And the seccomp
// filter behind the fault cases, however many faults it holds.

#include "faults.hpp"

#include <cerrno>
#include <csignal>
#include <vector>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace {

using test_support::FaultCase;
using test_support::Output;

// The same death passes when nothing was said first, and fails when the
// program wrote to standard error before it; a death that leaves in the
// file less than must arrive there fails too.
TEST(ExpectFault, JudgesWhatTheProgramSaidAndLeft)
{
  struct Case {
    FaultCase fault;
    const char* failure;  // what expect_fault's failure says; nullptr: it passes
  };
  const Case cases[] = {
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
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault.name);
    if (c.failure == nullptr) {
      test_support::expect_fault(HARNESS_SUBJECT, c.fault);
    } else {
      EXPECT_NONFATAL_FAILURE(test_support::expect_fault(HARNESS_SUBJECT, c.fault), c.failure);
    }
  }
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
  if (without_filter.err != "foreign getpid: same\n") {
    GTEST_SKIP() << "this kernel takes no 32-bit system calls: " << without_filter.err;
  }
  // Writes to descriptors that the program never writes to: 60 of them
  // make 303 instructions.
  test_support::Run filtered = plain;
  for (int fd = 100; fd < 160; ++fd) {
    filtered.syscall_faults.push_back(
        {.call = test_support::Syscall::write, .fd = fd, .error = EPERM});
  }
  const auto outcome = test_support::run(filtered);
  EXPECT_TRUE(outcome.exited && outcome.status == 0) << "status " << outcome.status;
  EXPECT_EQ(outcome.err, "foreign getpid: same\n");
#else
  GTEST_SKIP() << "a call of another architecture's numbering is made here on x86-64 only";
#endif
}
