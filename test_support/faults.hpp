#pragma once

#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "process.hpp"

namespace test_support {

// A hostile condition for a program's standard output, and what the program
// must do under it: end with status 1 and a message, or, for a broken pipe
// or a file-size limit with the signal at its default action, die of the
// signal and say nothing.
struct FaultCase {
  const char* name = "";
  // The condition; expect_fault fills in the program. System call faults are
  // skipped where they cannot be injected.
  Run run{};
  int signal = 0;             // nonzero: the program must end by this signal
  std::string message{};      // otherwise: all of standard error, status 1
  std::string output_seen{};  // for Output::file: the bytes that must arrive

  friend void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }
};

// Runs program under the case's condition and checks the outcome.
void expect_fault(const std::string& program, const FaultCase& c);

// The cases every program must meet: standard output on /dev/full, closed,
// the read end of a pipe, a pipe whose reader is gone (SIGPIPE ignored, and
// at its default), a file past the file-size limit (SIGXFSZ at its
// default), a write refused with EPERM, and a failed write followed by a
// failed close. Each message is prefix, "write error: " and the system's
// reason.
std::vector<FaultCase> unwritable_output_cases(const std::string& prefix);

// Standard output in a regular file whose writes fail with EAGAIN, as a full
// non-blocking one's do, while every wait for room fails with ENOMEM: the
// program must fail with message, not hang or drop the output unreported.
FaultCase failed_wait_case(std::string message);

// Standard output in a regular file whose writes take nothing and report no
// error (a faulty FUSE file system): the program must fail with message,
// not spin or count it as progress.
FaultCase write_takes_nothing_case(std::string message);

// Standard output in a regular file whose close fails with EIO, as one on NFS
// or under a disk quota may when an earlier write is lost: all of output
// arrives first, and then the program must fail with message.
FaultCase failed_close_case(std::string message, std::string output);

// Runs program with standard output in a file, with every write to it cut
// short by the kernel (Run::cut_writes_to) to 1, 3 and 7 bytes and to one
// byte less than the shortest of expected and a 24-byte line, and requires
// that expected arrives whole each time, with status 0 and nothing on
// standard error. Skipped where writes cannot be cut.
void expect_whole_under_short_writes(const std::string& program, const std::string& expected);

// Runs program with standard output on a full non-blocking pipe that is read
// only once the program is seen waiting for room, and requires that it was
// seen waiting and that expected arrives whole, with status 0 and nothing on
// standard error.
void expect_waits_for_full_pipe(const std::string& program, const std::string& expected);

// The same for run, a program with its arguments and environment, whose
// standard output is made such a pipe.
void expect_waits_for_full_pipe(Run run, const std::string& expected);

inline std::string fault_name(const testing::TestParamInfo<FaultCase>& info)
{
  return info.param.name;
}

}  // namespace test_support
