// What /proc shows of a child, as the harness reads it: the flags of its
// standard output, and whether the descriptors it polls ask for room there.

#include "child_state.hpp"

#include <algorithm>
#include <array>
#include <chrono>
#include <csignal>
#include <fstream>
#include <initializer_list>
#include <ios>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "child.hpp"
#include "fault_filter.hpp"
#include "fd.hpp"
#include "no_child_left.hpp"
#include "process.hpp"

namespace test_support {

// The states by name in a failure's message.
void PrintTo(ChildState state, std::ostream* os)
{
  switch (state) {
  case ChildState::busy:
    *os << "busy";
    return;
  case ChildState::waiting_for_room:
    *os << "waiting_for_room";
    return;
  case ChildState::output_made_blocking:
    *os << "output_made_blocking";
    return;
  case ChildState::gone:
    *os << "gone";
    return;
  }
  *os << "state " << static_cast<int>(state);
}

}  // namespace test_support

namespace {

using test_support::ChildState;

// A descriptor's fdinfo as the kernel writes it, flags in octal.
std::string fdinfo_with_flags(int flags)
{
  std::ostringstream text;
  text << "pos:\t0\nflags:\t0" << std::oct << flags << "\nmnt_id:\t15\nino:\t4242\n";
  return text.str();
}

// Read as decimal, O_WRONLY | O_NONBLOCK ("04001") would still show the
// bit by luck of its digits; with O_APPEND or O_CLOEXEC beside it, it would
// not.
TEST(ChildState, FdinfoFlagsAreReadAsOctal)
{
  struct Case {
    const char* name;
    int flags;
    bool nonblocking;
  };
  for (const Case& c :
       {Case{"write only", O_WRONLY, false}, Case{"non-blocking", O_WRONLY | O_NONBLOCK, true},
        Case{"non-blocking, appending", O_WRONLY | O_NONBLOCK | O_APPEND, true},
        Case{"non-blocking, close-on-exec", O_WRONLY | O_NONBLOCK | O_CLOEXEC, true},
        Case{"appending", O_WRONLY | O_APPEND, false},
        Case{"close-on-exec", O_WRONLY | O_CLOEXEC, false}}) {
    std::istringstream fdinfo(fdinfo_with_flags(c.flags));
    EXPECT_EQ(test_support::fdinfo_nonblocking(fdinfo), c.nonblocking)
        << c.name << ": " << fdinfo_with_flags(c.flags);
  }
  std::istringstream no_flags("pos:\t0\n");
  EXPECT_TRUE(test_support::fdinfo_nonblocking(no_flags)) << "a descriptor without flags";
}

// A child that has ended, not yet reaped, is gone: it will do nothing more.
// Counted as busy, a run would look on till its deadline, where the
// watchdog's kill reaches only the zombie, which is no timeout, so that no
// outcome would show it. Its state is found after the last ')' of its
// command name, which may itself hold one followed by a state's letter.
TEST(ChildState, ZombieIsGone)
{
  for (const char* name : {"plain", "a) R (b"}) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0) << "fork";
    if (pid == 0) {
      ::prctl(PR_SET_NAME, name);
      ::_exit(0);
    }
    const test_support::Child child(pid);
    // Waits for its end and leaves it unreaped, for Child to reap.
    siginfo_t info{};
    ASSERT_EQ(::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT), 0);
    EXPECT_EQ(test_support::child_state(pid), ChildState::gone) << "named " << name;
  }
}

// What a child polls: its standard output, a full non-blocking pipe as the
// harness gives it, or a full pipe of its own.
enum class Target { output, own_pipe };

struct Poll {
  Target target;
  short events;
};

// Whether the child is asleep in poll or ppoll, from the system call that
// /proc shows it blocked in ("running" and other calls are not).
bool asleep_in_poll(pid_t pid)
{
  std::ifstream call("/proc/" + std::to_string(pid) + "/syscall");
  long number = -1;
  if (!(call >> number)) {
    return false;
  }
  const std::vector<long> waits = test_support::syscall_numbers(test_support::Syscall::poll);
  return std::find(waits.begin(), waits.end(), number) != waits.end();
}

// Whether the child has ended (left unreaped, for Child to reap).
bool ended(pid_t pid)
{
  siginfo_t info{};
  return ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
         info.si_pid == pid;
}

// Forks a child that polls the set for ever, waits until it is asleep in
// that poll, and returns what the harness makes of it.
ChildState state_of_child_polling(const std::vector<Poll>& polls)
{
  test_support::Pipe output;
  test_support::Pipe own;
  test_support::open_pipe(output);
  test_support::open_pipe(own);
  test_support::fill_nonblocking(output.write.get());
  test_support::fill_nonblocking(own.write.get());
  // Made before fork: the child only reads it.
  std::vector<pollfd> fds;
  fds.reserve(polls.size());
  for (const Poll& poll : polls) {
    fds.push_back(
        {poll.target == Target::output ? STDOUT_FILENO : own.write.get(), poll.events, 0});
  }

  const pid_t pid = test_support::fork_bound_to_test();
  if (pid < 0) {
    ADD_FAILURE() << "fork";
    return ChildState::gone;
  }
  if (pid == 0) {
    // For ever, but that a harness that fails to kill it leaves it for 20 s
    // only, not holding whatever it inherited.
    ::alarm(20);
    if (::dup2(output.write.get(), STDOUT_FILENO) < 0) {
      ::_exit(127);
    }
    for (;;) {
      ::poll(fds.data(), fds.size(), -1);
    }
  }
  const test_support::Child child(pid);
  // Waits for the state itself: a poll of full pipes never returns.
  while (!asleep_in_poll(pid)) {
    if (ended(pid)) {
      ADD_FAILURE() << "the polling child ended";
      return ChildState::gone;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return test_support::child_state(pid);
}

// Asleep in poll is waiting for room only when the poll asks for POLLOUT on
// standard output: POLLOUT elsewhere is not, nor is POLLIN on standard
// output, nor the two in one poll.
TEST(ChildState, PollIsWaitingForRoomOnlyForPolloutOnOutput)
{
  if (test_support::runs_under_emulator()) {
    GTEST_SKIP() << "under an emulator, the descriptors that the child polls cannot be read";
  }
  struct Case {
    const char* name;
    std::vector<Poll> polls;
    ChildState expected;
  };
  const std::array cases{
      Case{"POLLOUT on standard output", {{Target::output, POLLOUT}}, ChildState::waiting_for_room},
      Case{"POLLOUT on another descriptor", {{Target::own_pipe, POLLOUT}}, ChildState::busy},
      Case{"POLLIN on standard output", {{Target::output, POLLIN}}, ChildState::busy},
      Case{"POLLOUT elsewhere and POLLIN on standard output",
           {{Target::own_pipe, POLLOUT}, {Target::output, POLLIN}},
           ChildState::busy},
      // One entry that asks is enough, wherever it stands in the set.
      Case{"POLLIN elsewhere and POLLOUT on standard output",
           {{Target::own_pipe, POLLIN}, {Target::output, POLLOUT}},
           ChildState::waiting_for_room},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(state_of_child_polling(c.polls), c.expected) << c.name;
  }
}

}  // namespace
