#include "list_writer.hpp"

#include <array>
#include <bit>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <ostream>
#include <string>
#include <string_view>

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

std::string form(float value)
{
  std::array<char, real_form_max> out{};
  const std::size_t length = format_real(value, out);
  return {out.data(), length};
}

struct FormCase {
  float value;
  std::string_view expected;
  friend void PrintTo(const FormCase& c, std::ostream* os) { *os << '"' << c.expected << '"'; }
};

class RealForm : public testing::TestWithParam<FormCase> {};

TEST_P(RealForm, IsShortestWithAPoint)
{
  EXPECT_EQ(form(GetParam().value), GetParam().expected);
}

constexpr float inf = std::numeric_limits<float>::infinity();
constexpr float nan = std::numeric_limits<float>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P(
    Forms, RealForm,
    testing::Values(
        // Whole numbers still read as reals.
        FormCase{1.0F, "1.0"}, FormCase{5.0F, "5.0"}, FormCase{-3.0F, "-3.0"},
        FormCase{100.0F, "100.0"}, FormCase{0.0F, "0.0"}, FormCase{-0.0F, "-0.0"},
        // The table's areas: shortest digits, not a fixed count.
        FormCase{std::bit_cast<float>(0x40490FD0U), "3.14159"},
        FormCase{std::bit_cast<float>(0x41E231CAU), "28.274311"},
        FormCase{std::bit_cast<float>(0x429D145AU), "78.53975"}, FormCase{0.1F, "0.1"},
        FormCase{123456.79F, "123456.79"},
        // The lower end of fixed notation, from both sides.
        FormCase{1e-4F, "0.0001"}, FormCase{-1e-4F, "-0.0001"},
        FormCase{std::nextafter(1e-4F, 0.0F), "9.999999e-05"},
        FormCase{std::nextafter(1e-4F, 1.0F), "0.000100000005"},
        // The upper end: 1e7 is the first value in exponent notation.
        FormCase{9999999.0F, "9999999.0"}, FormCase{-9999999.0F, "-9999999.0"},
        FormCase{1e7F, "1.0e+07"}, FormCase{std::nextafter(1e7F, inf), "1.0000001e+07"},
        FormCase{1e10F, "1.0e+10"}, FormCase{1.5e-7F, "1.5e-07"},
        // The extremes of the format.
        FormCase{std::numeric_limits<float>::denorm_min(), "1.0e-45"},
        FormCase{-std::numeric_limits<float>::denorm_min(), "-1.0e-45"},
        FormCase{std::numeric_limits<float>::min(), "1.1754944e-38"},
        FormCase{std::numeric_limits<float>::max(), "3.4028235e+38"},
        FormCase{-std::numeric_limits<float>::max(), "-3.4028235e+38"}, FormCase{inf, "inf"},
        FormCase{-inf, "-inf"}, FormCase{nan, "nan"}, FormCase{-nan, "-nan"}),
    [](const testing::TestParamInfo<FormCase>& info) {
      // Test names allow only letters, digits and underscores.
      std::string name;
      for (const char c : info.param.expected) {
        name += std::isalnum(static_cast<unsigned char>(c)) != 0 ? c : c == '-' ? 'm' : '_';
      }
      return name;
    });

// Sends standard output to a temporary file while a test writes statements,
// then hands back what arrived.
class CapturedStdout {
public:
  CapturedStdout()
  {
    std::fflush(stdout);
    saved_ = ::dup(STDOUT_FILENO);
    file_ = std::tmpfile();
    if (saved_ < 0 || file_ == nullptr || ::dup2(::fileno(file_), STDOUT_FILENO) < 0) {
      throw std::runtime_error("cannot redirect standard output");
    }
  }
  CapturedStdout(const CapturedStdout&) = delete;
  CapturedStdout& operator=(const CapturedStdout&) = delete;
  ~CapturedStdout() { restore(); }

  std::string finish()
  {
    restore();
    std::string text;
    std::rewind(file_);
    std::array<char, 4096> buffer{};
    std::size_t n = 0;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), file_)) > 0) {
      text.append(buffer.data(), n);
    }
    return text;
  }

private:
  void restore()
  {
    if (saved_ >= 0) {
      ::dup2(saved_, STDOUT_FILENO);
      ::close(saved_);
      saved_ = -1;
    }
  }

  int saved_ = -1;
  std::FILE* file_ = nullptr;
};

void put(ListWriter& writer, std::string_view text)
{
  writer.transfer_text(text.data(), text.size());
}

TEST(ListWriter, TitleIsOneBlankTheTextAndANewline)
{
  CapturedStdout capture;
  ListWriter title(ListWriter::standard_output_unit, "main", 10);
  put(title, "#+tblname: circle-area");
  title.done();
  EXPECT_EQ(capture.finish(), " #+tblname: circle-area\n");
}

TEST(ListWriter, SeparatesItemsByOneBlankAndQuotesNothing)
{
  CapturedStdout capture;
  const float radius = 1.0F;
  const float area = 3.14159F;
  ListWriter row(ListWriter::standard_output_unit, "main", 12);
  put(row, "|");
  row.transfer_real(radius);
  put(row, "|");
  row.transfer_real(area);
  put(row, "|");
  row.done();
  ListWriter bar(ListWriter::standard_output_unit, "main", 12);
  put(bar, "|");
  bar.done();
  EXPECT_EQ(capture.finish(), " | 1.0 | 3.14159 |\n |\n");
}

TEST(ListWriter, ReadsARealWhenItIsTransferred)
{
  CapturedStdout capture;
  float value = 2.0F;
  ListWriter writer(ListWriter::standard_output_unit, "main", 12);
  writer.transfer_real(value);
  value = 7.0F;
  writer.done();
  EXPECT_EQ(capture.finish(), " 2.0\n");
}

TEST(ListWriter, StatementWithoutItemsIsAnEmptyLine)
{
  CapturedStdout capture;
  ListWriter(ListWriter::standard_output_unit, "main", 12).done();
  EXPECT_EQ(capture.finish(), "\n");
}

// Statements around and beyond the buffer's size go out in pieces but must
// still make exactly one line each, with nothing lost or repeated.
TEST(ListWriter, LongStatementStaysOneLine)
{
  const float value = -1.17549435e-38F;
  for (const std::size_t length :
       {ListWriter::buffer_size - 20, ListWriter::buffer_size - 2, ListWriter::buffer_size - 1,
        ListWriter::buffer_size, ListWriter::buffer_size + 1, 5 * ListWriter::buffer_size + 3}) {
    const std::string text(length, 'x');
    CapturedStdout capture;
    ListWriter writer(ListWriter::standard_output_unit, "main", 12);
    put(writer, text);
    writer.transfer_real(value);
    put(writer, text);
    writer.done();
    std::string expected = " ";
    expected.append(text).append(" -1.1754944e-38 ").append(text).append("\n");
    EXPECT_EQ(capture.finish(), expected) << "length " << length;
  }
}

using ListWriterDeathTest = testing::Test;

TEST_F(ListWriterDeathTest, RefusesAnUnconnectedUnit)
{
  EXPECT_EXIT(ListWriter(7, "main", 12), testing::ExitedWithCode(1),
              "^circle_area: main:12: unit 7 is not connected\n$");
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
