// Filling the holes of a grid of cells: every NaN cell takes the value of
// its nearest valid cell, nearest by the straight distance between cell
// centres (ties go either way).
#pragma once

#include <cstdint>
#include <vector>

namespace host {

// A rectangle of cells: first column and row, and how many of each.
struct CellRect {
  int column = 0, row = 0, columns = 0, rows = 0;
};

// cells is row-major, columns x rows, with at least one valid cell. Exact,
// linear in the number of cells, and needs 4 bytes a cell besides the
// cells themselves (and a few per column); throws std::bad_alloc when that
// cannot be had. Valid cells are left as they are. Returns the largest
// squared distance, in cells, from a hole inside within to the cell it was
// filled from (0 when within holds no hole), so that a caller filling a
// window of a larger grid can tell whether a nearer cell might lie outside
// the window.
std::int64_t FillFromNearest(std::vector<float>& cells, int columns, int rows, const CellRect& within);

}  // namespace host
