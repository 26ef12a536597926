#include "list_writer.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <ostream>
#include <random>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "test_name.hpp"

namespace {

using list_writer::ListWriter;
using list_writer::real_form;
using list_writer::real_form_max;

std::string form(float value)
{
  std::array<char, real_form_max> out{};
  const std::size_t length = real_form(value, out);
  return {out.data(), length};
}

struct FormCase {
  float value;
  std::string_view expected;
  std::string_view name{};  // where the expected text alone would not be unique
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
        // The longest spellings, one in each notation: they take all the
        // room that real_form gives to_chars, so a buffer one character
        // shorter cuts them.
        FormCase{std::bit_cast<float>(0xB8D1B718U), "-0.000100000005", "longest_fixed"},
        FormCase{std::bit_cast<float>(0x83AA242DU), "-1.00000075e-36", "longest_exponent"},
        // The extremes of the format.
        FormCase{std::numeric_limits<float>::denorm_min(), "1.0e-45"},
        FormCase{-std::numeric_limits<float>::denorm_min(), "-1.0e-45"},
        FormCase{std::numeric_limits<float>::min(), "1.1754944e-38"},
        FormCase{std::numeric_limits<float>::max(), "3.4028235e+38"},
        FormCase{-std::numeric_limits<float>::max(), "-3.4028235e+38"}, FormCase{inf, "inf"},
        FormCase{-inf, "-inf"},
        // A NaN by its sign bit alone, whatever its payload or signalling
        // bit, and whatever the standard library would make of it.
        FormCase{nan, "nan"}, FormCase{-nan, "-nan"},
        FormCase{std::bit_cast<float>(0x7F800001U), "nan", "signalling_nan"},
        FormCase{std::bit_cast<float>(0xFF800001U), "-nan", "negative_signalling_nan"},
        FormCase{std::bit_cast<float>(0x7FFFFFFFU), "nan", "nan_with_every_payload_bit"}),
    [](const testing::TestParamInfo<FormCase>& test_info) {
      return test_info.param.name.empty() ? test_name::from_text(test_info.param.expected)
                                          : std::string(test_info.param.name);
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
  ~CapturedStdout()
  {
    restore();
    if (file_ != nullptr) {
      std::fclose(file_);
    }
  }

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

// The line layout: statements of items in, the bytes of their lines out.
using Item = std::variant<std::string_view, float>;

struct LayoutCase {
  const char* name;
  std::vector<std::vector<Item>> statements;
  std::string_view expected;
  friend void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }
};

class LineLayout : public testing::TestWithParam<LayoutCase> {};

TEST_P(LineLayout, IsOneBlankBeforeEachItemAndOneLinePerStatement)
{
  CapturedStdout capture;
  for (const std::vector<Item>& items : GetParam().statements) {
    ListWriter statement(ListWriter::standard_output_unit, "main", 12);
    for (const Item& item : items) {
      if (const auto* text = std::get_if<std::string_view>(&item)) {
        put(statement, *text);
      } else {
        statement.transfer_real(std::get<float>(item));
      }
    }
    statement.done();
  }
  EXPECT_EQ(capture.finish(), GetParam().expected);
}

using std::string_view_literals::operator""sv;

INSTANTIATE_TEST_SUITE_P(
    Statements, LineLayout,
    testing::Values(
        LayoutCase{"title_is_one_blank_the_text_and_a_newline",
                   {{"#+tblname: circle-area"sv}},
                   " #+tblname: circle-area\n"},
        // Texts are never quoted, and two statements make two lines with
        // nothing between them.
        LayoutCase{"items_are_separated_by_one_blank_and_quoted_nothing",
                   {{"|"sv, 1.0F, "|"sv, 3.14159F, "|"sv}, {"|"sv}},
                   " | 1.0 | 3.14159 |\n |\n"},
        LayoutCase{"statement_without_items_is_an_empty_line", {std::vector<Item>{}}, "\n"},
        // An empty text is still an item: its blank appears, and nothing
        // else. (An empty string_view's data() is null, which must never
        // reach memcpy.)
        LayoutCase{"empty_text_is_a_blank_only", {{"|"sv, std::string_view{}, "|"sv}}, " |  |\n"}),
    [](const testing::TestParamInfo<LayoutCase>& test_info) {
      return std::string(test_info.param.name);
    });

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

// A statement left without done() still yields its line: nothing transferred
// is lost, and the next statement starts on a line of its own.
TEST(ListWriter, UnfinishedStatementIsEndedWhenDestroyed)
{
  CapturedStdout capture;
  {
    ListWriter unfinished(ListWriter::standard_output_unit, "main", 12);
    put(unfinished, "|");
    unfinished.transfer_real(1.0F);
  }
  ListWriter next(ListWriter::standard_output_unit, "main", 12);
  put(next, "|");
  next.done();
  EXPECT_EQ(capture.finish(), " | 1.0\n |\n");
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

// The two longest reals at every offset of the buffer: after a text of each
// length from none to the buffer's size, and again after a real. A flush
// threshold below the room the longest form needs lets one of them run past
// the buffer's end, which the standard library's assertions and
// AddressSanitizer report, even where the line would come out right.
TEST(ListWriter, LongestRealsFitAtEveryOffset)
{
  for (const std::uint32_t bits : {0xB8D1B718U, 0x83AA242DU}) {
    const auto value = std::bit_cast<float>(bits);
    const std::string real = form(value);
    ASSERT_EQ(real.size(), list_writer::real_form_longest) << real;
    for (std::size_t length = 0; length <= ListWriter::buffer_size; ++length) {
      const std::string text(length, 'x');
      CapturedStdout capture;
      {
        ListWriter writer(ListWriter::standard_output_unit, "main", 12);
        put(writer, text);
        writer.transfer_real(value);
        writer.transfer_real(value);
        put(writer, "|");
        writer.done();
      }
      std::string expected = " ";
      expected.append(text).append(" ").append(real).append(" ").append(real).append(" |\n");
      ASSERT_EQ(capture.finish(), expected) << real << " after a text of " << length;
    }
  }
}

// A model of the writer's line layout: random statements, written through
// ListWriter and built again from plain string operations, must agree byte
// for byte. Texts of up to 600 characters cross the buffer's edge at every
// offset; reals come from random bit patterns, so every form occurs.
TEST(ListWriter, AgreesWithAPlainModelOnRandomStatements)
{
  std::mt19937 random(20261220U);
  std::uniform_int_distribution<int> item_count(0, 8);
  std::uniform_int_distribution<int> coin(0, 1);
  std::uniform_int_distribution<std::size_t> text_length(0, 600);
  std::uniform_int_distribution<int> printable(' ', '~');
  std::uniform_int_distribution<std::uint32_t> pattern;

  std::string expected;
  CapturedStdout capture;
  for (int statement = 0; statement < 3000; ++statement) {
    ListWriter writer(ListWriter::standard_output_unit, "main", 12);
    for (int n = item_count(random); n > 0; --n) {
      if (coin(random) == 0) {
        std::string text(text_length(random), ' ');
        for (char& c : text) {
          c = static_cast<char>(printable(random));
        }
        put(writer, text);
        expected.append(" ").append(text);
      } else {
        const auto value = std::bit_cast<float>(pattern(random));
        writer.transfer_real(value);
        expected.append(" ").append(form(value));
      }
    }
    writer.done();
    expected.append("\n");
  }
  const std::string written = capture.finish();
  ASSERT_EQ(written.size(), expected.size());
  EXPECT_TRUE(written == expected)
      << "first difference at byte "
      << std::mismatch(written.begin(), written.end(), expected.begin()).first - written.begin();
}

}  // namespace
