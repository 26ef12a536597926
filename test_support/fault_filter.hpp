#pragma once

// The seccomp filter that makes a child's system calls fail (SyscallFault).

#include <vector>

#include <linux/filter.h>

#include "process.hpp"

namespace test_support {

// The system call numbers behind a Syscall: poll is ppoll as well, which
// the C library may use instead (and must, where there is no poll).
std::vector<long> syscall_numbers(Syscall call);

// A seccomp program that makes each fault's calls fail with its errno and
// allows everything else. Built before fork, since the child may not
// allocate.
std::vector<sock_filter> fault_filter(const std::vector<SyscallFault>& faults);

}  // namespace test_support
