// Heights from an ESRI ASCII grid file: a header of ncols, nrows,
// xllcorner or xllcenter, yllcorner or yllcenter, cellsize and an optional
// NODATA_value, then nrows rows of ncols values, north row first.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "region/height_source.h"

namespace host {

// What is wrong with a grid file, naming the file.
class GridError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class AsciiGrid final : public HeightSource {
 public:
  // Throws GridError for a file that cannot be read, is malformed or is cut
  // short, or that holds no valid height at all.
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
  double Cell(int column, int rowFromSouth) const;
  void FillNoData(const std::vector<bool>& valid);

  int columns_ = 0;
  int rows_ = 0;
  double west_ = 0;   // outer west edge
  double south_ = 0;  // outer south edge
  double cellSize_ = 1;
  std::vector<double> values_;  // row-major, north row first, no-data filled
};

}  // namespace host
