#include "circle.hpp"

namespace circle {

float area(const float& r) noexcept
{
  // Two named float steps keep the rounding order explicit; the build turns
  // off contraction so no fused or wider intermediate can appear.
  const float square = r * r;
  return pi * square;
}

}  // namespace circle
