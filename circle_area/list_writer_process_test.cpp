// The writer in a forked child: its failures, where the process ends with
// status 1 and one line on standard error that names the statement, and its
// calls interrupted by a signal, which must lose nothing.

#include "list_writer.hpp"

#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <thread>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "process.hpp"

namespace {

using list_writer::ListWriter;

void put(ListWriter& writer, std::string_view text)
{
  writer.transfer_text(text.data(), text.size());
}

using ListWriterDeathTest = testing::Test;

TEST_F(ListWriterDeathTest, RefusesAnUnconnectedUnit)
{
  EXPECT_EXIT(ListWriter(7, "main", 12), testing::ExitedWithCode(1),
              "^circle_area: main:12: unit 7 is not connected\n$");
}

// The trees whose tests run build with the standard library's own checks
// (circle_area_STD_ASSERTIONS_EXPECTED, which their presets set beside the
// flags): a span cut past its end, as the writer cuts the real form's room,
// must stop the program there rather than hand on memory it does not own.
TEST_F(ListWriterDeathTest, StandardLibraryStopsASpanCutPastItsEnd)
{
#if CIRCLE_AREA_STD_ASSERTIONS_EXPECTED
  std::array<char, 8> room{};
  // Not a constant, so that the cut is judged at run time, as the writer's is.
  volatile std::size_t left = 3;
  const std::span<char> rest(room.data(), left);
  EXPECT_EXIT(
      {
        volatile char* const first = rest.first<4>().data();
        *first = 'x';
      },
      // libstdc++ aborts; libc++'s hardening traps, which Linux reports as SIGILL.
      [](int status) {
        return WIFSIGNALED(status) && (WTERMSIG(status) == SIGABRT || WTERMSIG(status) == SIGILL);
      },
      "");
#else
  // CI builds every tree that runs this test with the assertions: there a
  // tree without them has lost its flags.
  const char* const required = std::getenv("REQUIRE_OPTIONAL_TESTS");
  if (required != nullptr && *required != '\0') {
    FAIL() << "this tree is not built with the standard library's assertions "
              "(circle_area_STD_ASSERTIONS_EXPECTED is off), and REQUIRE_OPTIONAL_TESTS is set";
  }
  GTEST_SKIP() << "this tree is not built with the standard library's assertions "
                  "(circle_area_STD_ASSERTIONS_EXPECTED is off)";
#endif
}

// Whatever the unit and the location, the message is one line of plain text:
// the widest numbers whole, control characters masked, and a long file name
// cut at a character boundary so that the reason still fits.
TEST_F(ListWriterDeathTest, MessageStaysOneLineOfText)
{
  struct Case {
    int unit;
    std::string file;
    int line;
    const char* message;
  };
  const std::string long_name(500, 'x');
  std::string long_utf8;
  for (int i = 0; i < 300; ++i) {
    long_utf8 += "\xC3\xA9";  // e with an acute accent, two bytes
  }
  const std::array cases = {
      Case{-1000000000, "main", 12, "^circle_area: main:12: unit -1000000000 is not connected\n$"},
      Case{std::numeric_limits<int>::min(), "main", std::numeric_limits<int>::min(),
           "^circle_area: main:-2147483648: unit -2147483648 is not connected\n$"},
      Case{7, std::string("ma\nin\0\x7F", 7), 10,
           "^circle_area: ma\\?in\\?\\?:10: unit 7 is not connected\n$"},
      // The last control character masked, a blank, the first printable, kept.
      Case{7, "a\x1F b", 10, "^circle_area: a\\? b:10: unit 7 is not connected\n$"},
      // The longest name that fits whole beside this tail in the 512-byte
      // line ("circle_area: ", ":12: unit 7 is not connected", "\n"), and
      // one byte more, cut to leave room for the "...".
      Case{7, std::string(470, 'y'), 12, "^circle_area: y{470}:12: unit 7 is not connected\n$"},
      Case{7, std::string(471, 'y'), 12,
           "^circle_area: y{467}\\.\\.\\.:12: unit 7 is not connected\n$"},
      Case{7, long_name, 12, "^circle_area: x{400,}\\.\\.\\.:12: unit 7 is not connected\n$"},
      Case{7, long_utf8, 12,
           "^circle_area: (\xC3\xA9){200,}\\.\\.\\.:12: unit 7 is not connected\n$"},
      // Nothing but continuation bytes: no boundary to cut at, so no name.
      Case{7, std::string(500, '\x80'), 12,
           "^circle_area: \\.\\.\\.:12: unit 7 is not connected\n$"},
  };
  for (const Case& c : cases) {
    EXPECT_EXIT(ListWriter(c.unit, c.file, c.line), testing::ExitedWithCode(1), c.message)
        << "unit " << c.unit << ", file of " << c.file.size() << " bytes";
  }
}

void do_nothing() {}
void* volatile kept_allocations = nullptr;
// The allocator and the registration are called through volatile pointers:
// each call reads the pointer anew, a volatile access, and calls a function
// that the compiler cannot name. So it can neither drop an allocation nor
// know what a registration returns, and C++'s forward-progress rule, which
// lets it assume that a loop without such accesses ends, does not apply.
// (clang 19 at -O2 drops a direct std::atexit of an empty function as if it
// had succeeded, and so took the loop for one without end, and everything
// after it for unreachable.)
void* (*volatile allocate)(std::size_t) = std::malloc;
int (*volatile register_at_exit)(void (*)()) = std::atexit;

// The close at exit is arranged by the first statement; a program whose exit
// handlers have taken all the memory there is cannot have it, and must not
// run on without it.
TEST_F(ListWriterDeathTest, RefusesToRunWithoutTheCloseAtExit)
{
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer ends a process whose allocation fails";
#endif
  if (test_support::runs_under_emulator()) {
    GTEST_SKIP() << "an emulator does not apply the memory limit to the program alone";
  }
  const auto exhaust_exit_handlers = [] {
    const rlimit limit{64 << 20, 64 << 20};
    if (::setrlimit(RLIMIT_DATA, &limit) != 0) {
      std::_Exit(99);
    }
    // All the memory, then every slot that glibc keeps without allocating.
    // The blocks are chained and the chain kept, where the process could
    // still read it.
    void* chain = nullptr;
    for (const std::size_t size : {std::size_t{4096}, std::size_t{16}}) {
      while (void* const block = allocate(size)) {
        *static_cast<void**>(block) = chain;
        chain = block;
      }
    }
    kept_allocations = chain;
    while (register_at_exit(do_nothing) == 0) {
    }
    ListWriter writer(ListWriter::standard_output_unit, "main", 12);
    std::_Exit(0);
  };
  EXPECT_EXIT(exhaust_exit_handlers(), testing::ExitedWithCode(1),
              "^circle_area: main:12: cannot arrange to close standard output\n$");
}

TEST_F(ListWriterDeathTest, FailedWriteEndsTheProcessNamingTheStatement)
{
  const auto write_to_full_device = [] {
    const int full = ::open("/dev/full", O_WRONLY);
    if (full < 0 || ::dup2(full, STDOUT_FILENO) < 0) {
      std::_Exit(99);
    }
    ListWriter writer(ListWriter::standard_output_unit, "main", 10);
    put(writer, "#+tblname: circle-area");
    writer.done();
    std::_Exit(0);
  };
  EXPECT_EXIT(write_to_full_device(), testing::ExitedWithCode(1),
              "^circle_area: main:10: write error: No space left on device\n$");
}

// A program that embeds the writer may catch a signal without SA_RESTART:
// then a write blocked on a full pipe, or the wait for room on a
// non-blocking one, returns EINTR, and the statement must carry on. A child
// with such a handler and a timer firing every 200 us writes a statement four
// times as long as a pipe holds, while the parent reads it slowly.
struct InterruptCase {
  const char* name;
  bool nonblocking;
};

class ListWriterInterrupted : public testing::TestWithParam<InterruptCase> {};

void ignore_signal(int /*signal*/) {}

[[noreturn]] void write_interrupted_statement(int out, bool nonblocking, const std::string& text)
{
  if (::dup2(out, STDOUT_FILENO) < 0 ||
      (nonblocking && ::fcntl(STDOUT_FILENO, F_SETFL, O_NONBLOCK) < 0)) {
    std::_Exit(99);
  }
  struct sigaction action {};
  action.sa_handler = ignore_signal;  // and no SA_RESTART
  ::sigemptyset(&action.sa_mask);
  const itimerval every_200us{{0, 200}, {0, 200}};
  if (::sigaction(SIGALRM, &action, nullptr) != 0 ||
      ::setitimer(ITIMER_REAL, &every_200us, nullptr) != 0) {
    std::_Exit(99);
  }
  ListWriter writer(ListWriter::standard_output_unit, "main", 12);
  put(writer, text);
  writer.done();
  const itimerval stopped{};
  ::setitimer(ITIMER_REAL, &stopped, nullptr);
  // A normal exit, so that the close at exit runs too.
  std::exit(0);
}

TEST_P(ListWriterInterrupted, LosesNothing)
{
  std::string text(std::size_t{256} * 1024, ' ');
  for (std::size_t i = 0; i < text.size(); ++i) {
    text[i] = static_cast<char>('a' + i % 26);
  }
  std::array<int, 2> ends{};
  ASSERT_EQ(::pipe(ends.data()), 0);
  std::fflush(nullptr);  // the child must not write this process's buffers again
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::close(ends[0]);
    write_interrupted_statement(ends[1], GetParam().nonblocking, text);
  }
  ::close(ends[1]);
  std::string arrived;
  std::array<char, 4096> buffer{};
  for (;;) {
    const ssize_t n = ::read(ends[0], buffer.data(), buffer.size());
    if (n == 0 || (n < 0 && errno != EINTR)) {
      break;
    }
    if (n > 0) {
      arrived.append(buffer.data(), static_cast<std::size_t>(n));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ::close(ends[0]);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "wait status " << status;
  EXPECT_TRUE(arrived == " " + text + "\n") << arrived.size() << " bytes arrived";
}

INSTANTIATE_TEST_SUITE_P(Pipes, ListWriterInterrupted,
                         testing::Values(InterruptCase{"blocking", false},
                                         InterruptCase{"nonblocking", true}),
                         [](const testing::TestParamInfo<InterruptCase>& test_info) {
                           return std::string(test_info.param.name);
                         });

}  // namespace
