// The sky: the clear colour and whether text over it is drawn dark.
#pragma once

#include <cstdint>

#include "d3d/d3d_types.h"

namespace render {

class Sky {
 public:
  // Takes the components as given; the sky counts as bright when their
  // mean, in whole numbers truncated toward zero, exceeds 128.
  void SetSkyColour(std::int32_t aRed, std::int32_t aGreen, std::int32_t aBlue);

  // Only the low 8 bits of each component count.
  d3d::Color SkyClearColour() const {
    return d3d::ColorXrgb(static_cast<std::uint32_t>(Red), static_cast<std::uint32_t>(Green),
                          static_cast<std::uint32_t>(Blue));
  }

  std::int32_t Red = 58;
  std::int32_t Green = 99;
  std::int32_t Blue = 163;
  // True from construction, although the default colour's mean is below
  // the threshold that SetSkyColour applies.
  bool BrightSky = true;
};

}  // namespace render
