// expect_fault, the check that every program's fault cases go through: a
// program that dies of its signal must have said nothing.

#include "faults.hpp"

#include <csignal>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace {

using test_support::FaultCase;
using test_support::Output;

FaultCase killed_by_sigpipe()
{
  return FaultCase{.name = "killed_by_sigpipe",
                   .run = {.args = {"say_then_write"}, .output = Output::broken_pipe},
                   .signal = SIGPIPE};
}

// The same death passes when nothing was said first, and fails when the
// program wrote to standard error before it.
TEST(ExpectFault, SignalDeathMustBeSilent)
{
  FaultCase silent = killed_by_sigpipe();
  silent.run.args = {"write_once"};
  test_support::expect_fault(HARNESS_SUBJECT, silent);

  EXPECT_NONFATAL_FAILURE(test_support::expect_fault(HARNESS_SUBJECT, killed_by_sigpipe()),
                          "about to write");
}

}  // namespace
