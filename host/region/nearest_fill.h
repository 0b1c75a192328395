// Filling the holes of a grid: every NaN cell takes the value of its
// nearest valid cell, nearest by the straight distance between cell
// centres (ties go either way).
#pragma once

#include <vector>

namespace host {

// cells is row-major, columns x rows, with at least one valid cell. Exact,
// linear in the number of cells, and needs 4 bytes a cell besides the
// cells themselves (and a few per column); throws std::bad_alloc when that
// cannot be had. Valid cells are left as they are.
void FillFromNearest(std::vector<float>& cells, int columns, int rows);

}  // namespace host
