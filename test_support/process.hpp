#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// Runs a program as a child process under conditions that its tests set up,
// and collects what it did.
namespace test_support {

// Where the child's standard output goes.
enum class Output {
  captured,     // a pipe that is read to the end
  dev_full,     // /dev/full: every write fails with ENOSPC
  closed,       // no descriptor 1 at all
  broken_pipe,  // a pipe whose reader is gone before the child starts
  file,         // a temporary regular file, read back afterwards
  // A non-blocking pipe that is full before the child starts and is read only
  // once the child is seen waiting for room (or is gone): it must wait, not
  // give up.
  full_nonblocking_pipe,
  // The read end of a pipe whose write end this process holds until the
  // child is gone, as a shell's `sleep 3 | prog >&0` does: every write
  // fails with EBADF, and a wait for room never ends.
  pipe_read_end,
};

// A system call that a seccomp filter, installed in the child just before
// exec, makes fail: for faults that the kernel gives only rarely.
enum class Syscall { write, poll, close };

struct SyscallFault {
  Syscall call = Syscall::write;
  // Matches only calls whose first argument is this descriptor; any call
  // when empty. poll takes no descriptor argument and must leave it empty.
  std::optional<int> fd{};
  // The errno the call fails with; 0 makes it return 0 and do nothing.
  int error = 0;
};

// Whether the programs and the tests run under an emulator (qemu-user).
bool runs_under_emulator();

// Whether syscall faults can be injected here: not under an emulator, whose
// own system calls the filter would catch instead of the program's.
bool can_inject_syscall_faults();

// Whether the harness can cut the child's writes short (Run::cut_writes_to):
// it traces the child natively, on x86-64 and 32-bit x86, and not under an
// emulator, whose own system calls it would cut.
bool can_cut_writes();

// What to run and under which conditions. The child starts with every
// signal at its default action and none blocked, whatever the test process
// has, and then gets only what is asked for here.
struct Run {
  std::string program{};
  std::vector<std::string> args{};
  // NAME=value entries for the child's environment, each in place of any
  // that it would inherit under that name.
  std::vector<std::string> environment{};
  Output output = Output::captured;
  // SIGPIPE ignored in the child, so that writing to a broken pipe fails
  // with EPIPE instead of killing it; otherwise it has its default action.
  bool ignore_sigpipe = false;
  // A limit in bytes on the files the child writes: a write beyond it
  // raises SIGXFSZ, whose default action ends the child.
  std::optional<long> file_size_limit{};
  // SIGXFSZ ignored in the child, so that such a write fails with EFBIG
  // instead.
  bool ignore_sigxfsz = false;
  // System calls that fail in the child (see SyscallFault).
  std::vector<SyscallFault> syscall_faults{};
  // Each write(2) to standard output that asks for more than this many
  // bytes is made to ask for this many: the harness traces the child and
  // lowers the count when the call enters the kernel, so the kernel itself
  // writes less than was asked and says so. Only with Output::file, and
  // where can_cut_writes().
  std::optional<std::size_t> cut_writes_to{};
  // A child still running after this long is killed and reported as
  // timed_out, whatever else went wrong.
  std::chrono::milliseconds timeout = std::chrono::seconds(30);
};

struct Outcome {
  bool exited = false;  // false: ended by a signal
  int status = -1;      // the exit status, or the signal number
  // Killed for running past its timeout (or its output held open past it by
  // a process it left): judged by how it ended, not by the kill.
  bool timed_out = false;
  // For Output::full_nonblocking_pipe: seen waiting for room before the pipe
  // was read, that is asleep in poll(2) or ppoll(2) with its standard output
  // among the descriptors, for POLLOUT. Asleep anywhere else is not waiting.
  bool waited_for_room = false;
  // For Output::full_nonblocking_pipe: seen to have made its standard output
  // blocking, which writes into a full pipe instead of waiting for room.
  bool cleared_nonblocking = false;
  // With Run::cut_writes_to: how many writes were cut.
  std::size_t writes_cut = 0;
  std::string out;  // standard output, when captured or sent to a file
                    // (without the bytes that filled a full pipe)
  std::string err;  // standard error
};

// Starts the child, waits for it and returns what it wrote and how it ended.
// Throws std::system_error if the child cannot be started, naming the step
// that failed before the program ran (a redirection, a limit, the filter, the
// exec) with its errno. No child outlives the call, whatever it throws.
Outcome run(const Run& run);

// The folder of the harness's temporary files (Output::file) for a TMPDIR
// of tmpdir (nullptr: unset): /tmp where it is unset or empty.
std::string temporary_directory(const char* tmpdir);

// The whole content of a file, for golden comparisons.
std::string read_file(const std::string& path);

}  // namespace test_support
