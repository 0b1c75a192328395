/*
 * Samples one tile's heights, with a margin around it, and its data flags up front, so that At,
 * HasData and SlopeAt are plain array reads with no further calls to the height source.
 */
#include "host/region/tile_heights.h"

#include <algorithm>
#include <cmath>
#include <span>

namespace host {

// The step is the sample spacing in pixels, rounded up: 30 m data at 2.5 m a pixel gives 12, so a
// slope spans 2 * 12 * 2.5 = 60 m. stride_ and both vectors are sized from step_, so step_ must
// stay declared before them.
TileHeights::TileHeights(const HeightSource& heights, const PixelRect& rect, const PixelGrid& grid, int width,
                         int height)
    : width_(width),
      step_(static_cast<int>(std::clamp(std::ceil(heights.sampleSpacing() / grid.metresPerPixel), 1.0,
                                        static_cast<double>(kMaxSlopeStep)))),
      stride_(static_cast<std::size_t>(width + 2 * step_)),
      across_(2 * step_ * grid.metresPerPixel),
      heights_(stride_ * static_cast<std::size_t>(height + 2 * step_)),
      data_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
  // Row -step_ is the margin's northernmost and lands at index 0.
  for (int r = -step_; r < height + step_; ++r) {
    heights.HeightsAlongRow(TileEasting(rect, -step_, grid), TileNorthing(rect, r, grid), grid.metresPerPixel,
                            std::span(&heights_[static_cast<std::size_t>(r + step_) * stride_], stride_));
  }
  for (int r = 0; r < height; ++r) {
    heights.DataAlongRow(TileEasting(rect, 0, grid), TileNorthing(rect, r, grid), grid.metresPerPixel,
                         std::span(&data_[static_cast<std::size_t>(r) * static_cast<std::size_t>(width)],
                                   static_cast<std::size_t>(width)));
  }
}

Slope TileHeights::SlopeAt(int c, int r, double exaggeration) const {
  // Rows run south as r grows, so north is r - step.
  return {(At(c + step_, r) - At(c - step_, r)) / across_ * exaggeration,
          (At(c, r - step_) - At(c, r + step_)) / across_ * exaggeration};
}

}  // namespace host
