#include "region/nearest_fill.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>

namespace host {

namespace {

constexpr std::int32_t kNone = -1;

// For every cell, the row of the nearest valid cell in its column (kNone
// when the column has none): one pass down and one up, row by row so the
// memory is walked in order.
std::vector<std::int32_t> NearestRowsInColumns(const std::vector<float>& cells, int columns, int rows) {
  const auto at = [columns](int r, int c) { return static_cast<std::size_t>(r) * columns + c; };
  std::vector<std::int32_t> nearest(cells.size());
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c)
      nearest[at(r, c)] = !std::isnan(cells[at(r, c)]) ? r : r > 0 ? nearest[at(r - 1, c)] : kNone;
  std::vector<std::int32_t> below(static_cast<std::size_t>(columns), kNone);
  for (int r = rows - 1; r >= 0; --r)
    for (int c = 0; c < columns; ++c) {
      if (!std::isnan(cells[at(r, c)])) below[c] = r;
      std::int32_t& n = nearest[at(r, c)];
      if (below[c] != kNone && (n == kNone || below[c] - r < r - n)) n = below[c];
    }
  return nearest;
}

}  // namespace

// Per row, the squared distance to a column's nearest valid cell is a
// parabola in the column; the lower envelope of those parabolas (after
// Felzenszwalb and Huttenlocher) gives each cell of the row the column of
// its nearest valid cell in the whole grid.
std::int64_t FillFromNearest(std::vector<float>& cells, int columns, int rows, const CellRect& within) {
  const std::vector<std::int32_t> nearestRow = NearestRowsInColumns(cells, columns, rows);
  std::vector<int> parabolas(static_cast<std::size_t>(columns));              // their columns
  std::vector<double> bounds(static_cast<std::size_t>(columns) + 1);         // where each starts to win
  std::vector<double> heights(static_cast<std::size_t>(columns));            // their squared row distance
  constexpr double kInfinity = std::numeric_limits<double>::infinity();
  std::int64_t farthest = 0;
  for (int r = 0; r < rows; ++r) {
    const std::size_t row = static_cast<std::size_t>(r) * columns;
    int k = -1;  // the last parabola of the envelope
    for (int c = 0; c < columns; ++c) {
      const std::int32_t source = nearestRow[row + c];
      if (source == kNone) continue;
      const double f = static_cast<double>(r - source) * (r - source);
      double start = -kInfinity;
      while (k >= 0) {
        const int q = parabolas[k];
        start = ((f + static_cast<double>(c) * c) - (heights[k] + static_cast<double>(q) * q)) / (2.0 * (c - q));
        if (start > bounds[k]) break;
        --k;
        start = -kInfinity;
      }
      ++k;
      parabolas[k] = c;
      heights[k] = f;
      bounds[k] = start;
      bounds[k + 1] = kInfinity;
    }
    // Every row meets some column with a valid cell, as the grid has one.
    for (int c = 0, j = 0; c < columns; ++c) {
      while (bounds[j + 1] < c) ++j;
      float& cell = cells[row + c];
      if (std::isnan(cell)) {
        const int column = parabolas[j];
        const std::int32_t source = nearestRow[row + column];
        cell = cells[static_cast<std::size_t>(source) * columns + column];
        const bool inside = c >= within.column && c < within.column + within.columns && r >= within.row &&
                            r < within.row + within.rows;
        if (inside) {
          const std::int64_t dr = r - source, dc = c - column;
          farthest = std::max(farthest, dr * dr + dc * dc);
        }
      }
    }
  }
  return farthest;
}

}  // namespace host
