#include "host/region/cache_size.h"

#include <algorithm>
#include <cmath>

#include "host/region/region_data.h"

namespace host {

namespace {

// A height is kept as a float, once as read and, in squares with holes,
// once filled.
constexpr double kBytesPerCell = 2 * sizeof(float);
// The heights' share of the budget (the rest is GDAL's).
constexpr double kHeightsShare = 0.75;
// Blocks reach past the view's square by up to a block (256 cells).
constexpr double kBlockCells = 256;
// The budget for heights in reach that do not fit in the default.
constexpr double kStreamingBytes = 64.0 * (1 << 20);

}  // namespace

std::size_t SizedCacheBytes(const CacheDemand& d) {
  const double smallest = static_cast<double>(kSmallestCacheBytes), largest = static_cast<double>(kDefaultCacheBytes);
  if (!(d.cellSize > 0) || !(d.reach > 0) || !(d.rasterCells >= 0)) return kDefaultCacheBytes;
  const double across = 2 * d.reach / d.cellSize + 2 * kBlockCells;
  const double cells = std::min(d.rasterCells, across * across);
  const double bytes = cells * kBytesPerCell / kHeightsShare;
  return static_cast<std::size_t>(bytes <= largest ? std::max(bytes, smallest) : kStreamingBytes);
}

}  // namespace host
