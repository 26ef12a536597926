// The writer's failures, each in a forked child: the process ends with
// status 1 and one line on standard error that names the statement.

#include "list_writer.hpp"

#include <array>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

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
      Case{7, long_name, 12, "^circle_area: x{400,}\\.\\.\\.:12: unit 7 is not connected\n$"},
      Case{7, long_utf8, 12,
           "^circle_area: (\xC3\xA9){200,}\\.\\.\\.:12: unit 7 is not connected\n$"},
  };
  for (const Case& c : cases) {
    EXPECT_EXIT(ListWriter(c.unit, c.file, c.line), testing::ExitedWithCode(1), c.message)
        << "unit " << c.unit << ", file of " << c.file.size() << " bytes";
  }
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

}  // namespace
