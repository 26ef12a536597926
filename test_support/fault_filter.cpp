#include "fault_filter.hpp"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <stdexcept>

#include <linux/audit.h>
#include <linux/seccomp.h>
#include <sys/syscall.h>

namespace test_support {
namespace {

// The audit architecture of the system calls this code makes, which the
// filter must check before it trusts a system call number; 0 where unknown.
#if defined(__x86_64__)
constexpr std::uint32_t audit_arch = AUDIT_ARCH_X86_64;
#elif defined(__i386__)
constexpr std::uint32_t audit_arch = AUDIT_ARCH_I386;
#elif defined(__aarch64__)
constexpr std::uint32_t audit_arch = AUDIT_ARCH_AARCH64;
#elif defined(__s390x__)
constexpr std::uint32_t audit_arch = AUDIT_ARCH_S390X;
#elif defined(__powerpc64__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
constexpr std::uint32_t audit_arch = AUDIT_ARCH_PPC64LE;
#elif defined(__riscv) && __riscv_xlen == 64
constexpr std::uint32_t audit_arch = AUDIT_ARCH_RISCV64;
#else
constexpr std::uint32_t audit_arch = 0;
#endif

}  // namespace

std::vector<long> syscall_numbers(Syscall call)
{
  switch (call) {
  case Syscall::write:
    return {SYS_write};
  case Syscall::close:
    return {SYS_close};
  case Syscall::poll:
#ifdef SYS_poll
    return {SYS_poll, SYS_ppoll};
#else
    return {SYS_ppoll};
#endif
  }
  return {};
}

// A seccomp program that makes each fault's calls fail with its errno and
// allows everything else. Built before fork, since the child may not
// allocate.
std::vector<sock_filter> fault_filter(const std::vector<SyscallFault>& faults)
{
  // The low 32 bits of the first argument, where a descriptor lives.
  constexpr auto first_argument = static_cast<std::uint32_t>(
      offsetof(seccomp_data, args) + (std::endian::native == std::endian::big ? 4 : 0));
  constexpr auto number = static_cast<std::uint32_t>(offsetof(seccomp_data, nr));
  constexpr auto arch = static_cast<std::uint32_t>(offsetof(seccomp_data, arch));
  const auto statement = [](std::uint16_t code, std::uint32_t k) {
    return sock_filter{code, 0, 0, k};
  };
  const auto jump_unless = [](std::uint32_t k, std::uint8_t skip) {
    return sock_filter{BPF_JMP | BPF_JEQ | BPF_K, 0, skip, k};
  };
  constexpr std::uint16_t load = BPF_LD | BPF_W | BPF_ABS;
  constexpr std::uint16_t ret = BPF_RET | BPF_K;

  // A system call of another architecture's numbering is let through at
  // once: a jump over all the faults would outgrow a jump's 8 bits.
  std::vector<sock_filter> program{statement(load, arch),
                                   sock_filter{BPF_JMP | BPF_JEQ | BPF_K, 1, 0, audit_arch},
                                   statement(ret, SECCOMP_RET_ALLOW)};
  for (const SyscallFault& fault : faults) {
    if (fault.call == Syscall::poll && fault.fd) {
      throw std::invalid_argument("poll has no descriptor argument to match");
    }
    const auto result =
        SECCOMP_RET_ERRNO | (static_cast<std::uint32_t>(fault.error) & SECCOMP_RET_DATA);
    for (const long call : syscall_numbers(fault.call)) {
      // Each block: the number, then the descriptor, then the result; a
      // mismatch skips to the next block.
      program.push_back(statement(load, number));
      program.push_back(jump_unless(static_cast<std::uint32_t>(call), fault.fd ? 3 : 1));
      if (fault.fd) {
        program.push_back(statement(load, first_argument));
        program.push_back(jump_unless(static_cast<std::uint32_t>(*fault.fd), 1));
      }
      program.push_back(statement(ret, result));
    }
  }
  program.push_back(statement(ret, SECCOMP_RET_ALLOW));
  return program;
}

bool can_inject_syscall_faults()
{
  return audit_arch != 0 && !runs_under_emulator();
}

}  // namespace test_support
