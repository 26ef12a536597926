#include "circle.hpp"

#include <cfloat>

// The table is defined by products rounded to float at every step. A target
// that evaluates float expressions in a wider type (32-bit x86 with x87
// arithmetic) gives other bits for about a third of the radii in [1, 1.24),
// so such a build is refused here rather than built wrong.
static_assert(FLT_EVAL_METHOD == 0, "float arithmetic must be evaluated in single precision "
                                    "(on 32-bit x86, compile with -msse2 -mfpmath=sse)");

namespace circle {

float area(const float& r) noexcept
{
  // Two named float steps keep the rounding order explicit: the square is
  // rounded to float before pi multiplies it.
  const float square = r * r;
  return pi * square;
}

}  // namespace circle
