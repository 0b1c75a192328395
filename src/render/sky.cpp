#include "render/sky.h"

namespace render {

void Sky::SetSkyColour(std::int32_t aRed, std::int32_t aGreen, std::int32_t aBlue) {
  Red = aRed;
  Green = aGreen;
  Blue = aBlue;
  // In 64 bits: three components near the int32 limits must not overflow.
  const std::int64_t sum = static_cast<std::int64_t>(aRed) + aGreen + aBlue;
  BrightSky = sum / 3 > 128;
}

}  // namespace render
