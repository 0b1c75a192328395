// The heights a map tile is drawn from: one at every pixel centre of the
// tile and of a margin around it wide enough to measure slopes across the
// data's own sample spacing, and whether the data describes each pixel.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "host/region/height_source.h"
#include "host/region/hill_shade.h"
#include "host/region/map_painter.h"

namespace host {

class TileHeights {
 public:
  // The tile's top-left width x height pixels of rect on grid;
  // grid.metresPerPixel > 0.
  TileHeights(const HeightSource& heights, const PixelRect& rect, const PixelGrid& grid, int width, int height);

  // The height at pixel (c, r) of the tile; c and r may lie step() pixels
  // outside it.
  double At(int c, int r) const {
    return heights_[static_cast<std::size_t>(r + step_) * stride_ + static_cast<std::size_t>(c + step_)];
  }
  // Whether the data describes pixel (c, r) of the tile itself.
  bool HasData(int c, int r) const {
    return data_[static_cast<std::size_t>(r) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(c)] != 0;
  }
  // The slope at pixel (c, r), across step() pixels each way, its heights
  // times exaggeration.
  Slope SlopeAt(int c, int r, double exaggeration = 1) const;

  // Pixels between the heights a slope is measured over: whole pixels no
  // shorter than the data's sample spacing, so a grid's cells do not show
  // as flat facets, and at most kMaxSlopeStep.
  int step() const { return step_; }
  // A coarse grid seen at a fine scale would need a wide margin of heights
  // around every tile; beyond this many pixels the slopes show the facets.
  static constexpr int kMaxSlopeStep = 64;

 private:
  int width_, step_;
  std::size_t stride_;
  double across_;  // metres between the two heights of a slope
  std::vector<double> heights_;
  std::vector<std::uint8_t> data_;
};

}  // namespace host
