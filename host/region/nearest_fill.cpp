#include "host/region/nearest_fill.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>

namespace host {

namespace {

constexpr std::int32_t kNone = -1;

// The index of cell (r, c) of a row-major grid columns wide; r and c are
// never negative.
std::size_t CellIndex(int r, int c, int columns) {
  return static_cast<std::size_t>(r) * static_cast<std::size_t>(columns) + static_cast<std::size_t>(c);
}

// For every cell, the row of the nearest valid cell in its column (kNone
// when the column has none): one pass down and one up, row by row so the
// memory is walked in order.
std::vector<std::int32_t> NearestRowsInColumns(const std::vector<float>& cells, int columns, int rows) {
  std::vector<std::int32_t> nearest(cells.size());
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c) {
      const std::size_t i = CellIndex(r, c, columns);
      nearest[i] = !std::isnan(cells[i]) ? r : r > 0 ? nearest[CellIndex(r - 1, c, columns)] : kNone;
    }
  std::vector<std::int32_t> below(static_cast<std::size_t>(columns), kNone);
  for (int r = rows - 1; r >= 0; --r)
    for (int c = 0; c < columns; ++c) {
      const std::size_t i = CellIndex(r, c, columns);
      std::int32_t& b = below[static_cast<std::size_t>(c)];
      if (!std::isnan(cells[i])) b = r;
      std::int32_t& n = nearest[i];
      if (b != kNone && (n == kNone || b - r < r - n)) n = b;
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
    std::size_t envelope = 0;  // how many parabolas the envelope holds
    for (int c = 0; c < columns; ++c) {
      const std::int32_t source = nearestRow[CellIndex(r, c, columns)];
      if (source == kNone) continue;
      const double f = static_cast<double>(r - source) * (r - source);
      double start = -kInfinity;
      while (envelope > 0) {
        const std::size_t last = envelope - 1;
        const int q = parabolas[last];
        start = ((f + static_cast<double>(c) * c) - (heights[last] + static_cast<double>(q) * q)) / (2.0 * (c - q));
        if (start > bounds[last]) break;
        --envelope;
        start = -kInfinity;
      }
      parabolas[envelope] = c;
      heights[envelope] = f;
      bounds[envelope] = start;
      bounds[envelope + 1] = kInfinity;
      ++envelope;
    }
    // Every row meets some column with a valid cell, as the grid has one.
    std::size_t j = 0;
    for (int c = 0; c < columns; ++c) {
      while (bounds[j + 1] < c) ++j;
      float& cell = cells[CellIndex(r, c, columns)];
      if (std::isnan(cell)) {
        const int column = parabolas[j];
        const std::int32_t source = nearestRow[CellIndex(r, column, columns)];
        cell = cells[CellIndex(source, column, columns)];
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
