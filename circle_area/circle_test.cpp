#include "circle.hpp"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <ostream>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "test_name.hpp"

namespace {

using circle::area;
using circle::pi;

constexpr std::uint32_t bits(float value)
{
  return std::bit_cast<std::uint32_t>(value);
}
constexpr float from_bits(std::uint32_t pattern)
{
  return std::bit_cast<float>(pattern);
}

static_assert(bits(pi) == 0x40490FD0U);

struct AreaCase {
  std::uint32_t radius;
  std::uint32_t area;
  friend void PrintTo(const AreaCase& c, std::ostream* os) { *os << from_bits(c.radius); }
};

// A test name for any radius, unique as its shortest decimal is: "1.5"
// becomes radius_1_5, "-2e-07" radius_minus2eminus07.
std::string radius_name(std::uint32_t pattern)
{
  std::array<char, 32> digits{};
  const char* const end =
      std::to_chars(digits.data(), digits.data() + digits.size(), std::bit_cast<float>(pattern))
          .ptr;
  return "radius_" + test_name::from_text(std::string_view(
                         digits.data(), static_cast<std::size_t>(end - digits.data())));
}

class AreaBits : public testing::TestWithParam<AreaCase> {};

TEST_P(AreaBits, IsExactlyTheSinglePrecisionProduct)
{
  const float radius = from_bits(GetParam().radius);
  EXPECT_EQ(bits(area(radius)), GetParam().area) << "radius " << radius;
  EXPECT_EQ(bits(area(-radius)), GetParam().area) << "radius " << -radius;
}

INSTANTIATE_TEST_SUITE_P(
    Radii, AreaBits,
    testing::Values(AreaCase{0x3F800000U, 0x40490FD0U},  // 1: 3.141590118408203125
                    AreaCase{0x40000000U, 0x41490FD0U},  // 2: 12.5663604736328125
                    AreaCase{0x40400000U, 0x41E231CAU},  // 3: 28.274311065673828125
                    AreaCase{0x40800000U, 0x42490FD0U},  // 4: 50.26544189453125
                    AreaCase{0x40A00000U, 0x429D145AU},  // 5: 78.5397491455078125
                    AreaCase{0x3FC00000U, 0x40E231CAU},  // 1.5: 7.06857776641845703125
                    AreaCase{0x00000000U, 0x00000000U}),
    [](const testing::TestParamInfo<AreaCase>& test_info) {
      return radius_name(test_info.param.radius);
    });

// Rounds a value to float through its bits, whatever precision the compiler
// evaluates the expression that produced it in.
float single(float value)
{
  return from_bits(bits(value));
}

// Radii for which pi * (r * r) and (pi * r) * r round differently: the
// fixture itself shows the other order's bits, so a swapped implementation
// cannot pass.
TEST(Area, SquaresBeforeMultiplyingByPi)
{
  struct Case {
    std::uint32_t radius;
    std::uint32_t area;
    std::uint32_t other_order;
  };
  for (const Case c : {Case{0x3F8CCCCDU, 0x407348E5U, 0x407348E6U},     // 1.1
                       Case{0x40533333U, 0x4208D900U, 0x4208D901U}}) {  // 3.3
    const float r = from_bits(c.radius);
    ASSERT_EQ(bits(single(single(pi * r) * r)), c.other_order) << "fixture for radius " << r;
    EXPECT_EQ(bits(area(r)), c.area) << "radius " << r;
  }
}

// Radii for which rounding the square to float before the product differs
// from a wider evaluation (in double, or in x87's 80-bit registers) rounded
// once at the end: the fixture shows the wider result, so an area computed in
// more than single precision cannot pass.
TEST(Area, RoundsEachProductToSinglePrecision)
{
  struct Case {
    std::uint32_t radius;
    std::uint32_t area;
    std::uint32_t wider;
  };
  for (const Case c : {Case{0x3F8000ADU, 0x404911EFU, 0x404911F0U},     // 1.0000206
                       Case{0x3FA66666U, 0x40A9E5ADU, 0x40A9E5AEU},     // 1.3
                       Case{0x40066666U, 0x415DABAAU, 0x415DABABU}}) {  // 2.1
    const float r = from_bits(c.radius);
    const auto wide_r = static_cast<double>(r);
    ASSERT_EQ(bits(static_cast<float>(static_cast<double>(pi) * (wide_r * wide_r))), c.wider)
        << "fixture for radius " << r;
    EXPECT_EQ(bits(area(r)), c.area) << "radius " << r;
  }
}

TEST(Area, PropagatesNanAndOverflowsToInfinity)
{
  // Compared by their bits, so that a result held wider than float (where
  // the overflow has not yet happened) cannot pass for infinity.
  constexpr std::uint32_t inf = 0x7F800000U;
  EXPECT_TRUE(std::isnan(single(area(std::numeric_limits<float>::quiet_NaN()))));
  // r * r overflows, and (for 1.1e19) only the product with pi does.
  for (const float r :
       {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(), 2e19F,
        -2e19F, 1.1e19F, std::numeric_limits<float>::max()}) {
    EXPECT_EQ(bits(area(r)), inf) << "radius " << r;
  }
  EXPECT_EQ(bits(area(-0.0F)), 0U);
}

}  // namespace
