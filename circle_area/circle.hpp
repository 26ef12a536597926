#pragma once

namespace circle {

// 3.14159 as the nearest float (bits 0x40490FD0), deliberately not a more
// precise pi: the published table is defined by this value.
inline constexpr float pi = 3.14159F;

// Area of the circle of radius r, in single precision: pi * (r * r), each
// product rounded to float. The squaring comes first, so a negative radius
// gives the area of its magnitude.
[[nodiscard]] float area(const float& r) noexcept;

}  // namespace circle
