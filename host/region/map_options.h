// How a map raster is drawn: how its cells are resampled into the map
// pixels the control asks for, which bands give its colours and how their
// values are stretched to them.
#pragma once

#include <vector>

namespace host {

// The filter where a map pixel is smaller than a cell (the map is
// magnified). Where a pixel holds several cells every filter but nearest
// averages them, so that a distant map does not alias.
enum class MapResampling { kNearest, kBilinear, kCubic, kAverage };

struct MapStretch {
  // kAutomatic: none for display colours (a palette, or Byte bands named
  // red, green and blue or grey), else the percent cut below.
  enum class Kind { kAutomatic, kNone, kMinMax, kPercent };
  Kind kind = Kind::kAutomatic;
  // kPercent's cumulative cut: the value below which low per cent of the
  // cells lie becomes 0, the one below which high per cent lie 255.
  double low = 2, high = 98;
};

struct MapOptions {
  MapResampling resampling = MapResampling::kCubic;
  // Band numbers from 1: red, green and blue, or one for grey. Empty: the
  // bands the raster names red, green and blue, else 1, 2 and 3.
  std::vector<int> bands;
  MapStretch stretch;
};

}  // namespace host
