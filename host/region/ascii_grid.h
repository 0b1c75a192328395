// Heights from an ESRI ASCII grid file: a header of ncols, nrows,
// xllcorner or xllcenter, yllcorner or yllcenter, cellsize and an optional
// NODATA_value, then nrows rows of ncols values, north row first.
//
// Memory: 4 bytes a cell (heights are kept in single precision, finer than
// a millimetre at any height on Earth), and 4 more while no-data cells are
// filled; nothing else grows with the file. A grid may have at most
// kMaxCells cells.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "region/grid_error.h"
#include "region/height_source.h"

namespace host {

class GridTokens;

class AsciiGrid final : public HeightSource {
 public:
  static constexpr std::size_t kMaxCells = 100'000'000;

  // Reads a regular file or a stream (see GridFile). Throws GridError for
  // a file that cannot be read, is of a refused kind, is malformed or cut
  // short, holds no valid height at all, covers no finite extent, or is
  // too large for memory.
  static AsciiGrid Load(const std::string& path);
  static AsciiGrid Parse(const std::string& text, const std::string& name);

  // Bilinear between cell centres; outside the grid and at no-data cells the
  // height of the nearest valid cell.
  double HeightAt(double x, double y) const override;
  // The outer edges of the cells.
  Extent extent() const override;
  double sampleSpacing() const override { return cellSize_; }

  int columns() const { return columns_; }
  int rows() const { return rows_; }
  double cellSize() const { return cellSize_; }

 private:
  AsciiGrid() = default;
  // sizeHint: the bytes of a regular file, to reserve the cells at once.
  static AsciiGrid Read(GridTokens& tokens, std::optional<std::uint64_t> sizeHint);
  void ReadCells(GridTokens& tokens, bool hasNoData, double noData, std::optional<std::uint64_t> sizeHint);
  double Cell(int column, int rowFromSouth) const;

  int columns_ = 0;
  int rows_ = 0;
  double west_ = 0;   // outer west edge
  double south_ = 0;  // outer south edge
  double cellSize_ = 1;
  std::vector<float> values_;  // row-major, north row first, no-data filled
};

}  // namespace host
