// Filling the small holes of a grid of heights smoothly from their
// borders, as GDAL's no-data filling does (inverse-distance weighting from
// the valid cells around, then a light smoothing), while leaving the large
// ones empty: a void of a few cells in a DEM is a flaw of the survey, but a
// large no-data area is land nobody measured, and inventing it would show
// ground that is not there.
#pragma once

#include <vector>

#include "host/region/cell_rect.h"

namespace host {

// A hole is small when its cells (NaN, joined through their edges) fit in
// a square of largestHole cells a side.
inline constexpr int kLargestFilledHole = 32;

// cells is row-major, columns x rows, NaN for holes. Fills the small holes
// that reach into within from the valid cells up to twice largestHole
// cells away; every other cell is left as it is, so the large holes stay
// NaN. A small hole's cells then take the same values in every window
// that holds the hole and 3 x largestHole cells around within. Throws
// std::runtime_error when GDAL cannot fill.
void FillSmallHoles(std::vector<float>& cells, int columns, int rows, const CellRect& within,
                    int largestHole = kLargestFilledHole);

}  // namespace host
