// A rectangle of a raster's cells, as the readers and the hole filling
// pass them around.
#pragma once

namespace host {

// First column and row, and how many of each.
struct CellRect {
  int column = 0, row = 0, columns = 0, rows = 0;
};

}  // namespace host
