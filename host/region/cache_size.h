// The memory for a region's reads when the user sets none: sized by the
// raster and the view instead of a flat budget. Heights within the view's
// reach that fit in the default budget are all kept, so nothing the view
// asks again is read twice (and a small raster takes no more than its
// heights). Where they do not fit, they are read block by block as the
// chunks ask, and a budget of 64 MB keeps what neighbouring chunks read
// again: over a 20000 x 20000 raster of 5 m cells (its default view
// reaching 79 km), 256 MB peaked 210 MB higher for the same speed (a
// render in 2.5 s wall, 2.9 s of processor), and 32 MB was 5 to 8 % slower;
// a fly-through turning back over the same ground took 20 s at 32 MB and
// at 256 MB.
#pragma once

#include <cstddef>

namespace host {

struct CacheDemand {
  double rasterCells = 0;  // of the heights as read (a coarser copy's, where they are read so)
  double cellSize = 0;     // their cells' side, in view metres
  double reach = 0;        // how far the view reaches, in metres
};

// From the smallest budget (32 MB) to the default (256 MB); 64 MB where
// the heights in reach do not fit in the default.
std::size_t SizedCacheBytes(const CacheDemand& demand);

}  // namespace host
