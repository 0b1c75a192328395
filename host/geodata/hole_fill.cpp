/*
 * Splits the holes of a height grid into small and large with a flood fill over the NaN cells,
 * then lets GDAL interpolate. When no small hole touches within, GDAL is not started at all.
 * Otherwise the grid and a mask of its valid cells go into two in-memory rasters, GDAL fills from
 * the valid cells, and only cells marked small are copied back. cells must hold exactly columns x
 * rows values, since both steps index it by those sizes.
 */
#include "host/geodata/hole_fill.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <stdexcept>

#include <gdal_alg.h>
#include <gdal_priv.h>

#include "host/geodata/gdal_runtime.h"

namespace host {

namespace {

// GDAL's own light smoothing of what it filled, as gdal_fillnodata does
// by default; it reaches one cell farther per pass.
constexpr int kSmoothingPasses = 2;

// Marks every cell of a small hole with 1, of a large one with 2; returns
// whether a small hole reaches into within.
bool ClassifyHoles(const std::vector<float>& cells, int columns, int rows, const CellRect& within, int largestHole,
                   std::vector<std::uint8_t>& kind) {
  const auto index = [columns](int c, int r) {
    return static_cast<std::size_t>(r) * static_cast<std::size_t>(columns) + static_cast<std::size_t>(c);
  };
  kind.assign(cells.size(), 0);
  std::vector<std::size_t> label(cells.size(), 0);  // 0: not reached yet
  std::vector<std::size_t> pending, members;
  bool smallInside = false;
  std::size_t next = 1;
  for (std::size_t start = 0; start < cells.size(); ++start) {
    if (!std::isnan(cells[start]) || label[start]) continue;
    // One hole, joined through cell edges, walked from start.
    members.clear();
    pending.assign(1, start);
    label[start] = next;
    int west = columns, east = -1, north = rows, south = -1;
    bool inside = false;
    while (!pending.empty()) {
      const std::size_t i = pending.back();
      pending.pop_back();
      members.push_back(i);
      // Undoes index: with 10 columns, cell 23 is column 3 of row 2.
      const int c = static_cast<int>(i % static_cast<std::size_t>(columns));
      const int r = static_cast<int>(i / static_cast<std::size_t>(columns));
      west = std::min(west, c), east = std::max(east, c), north = std::min(north, r), south = std::max(south, r);
      inside = inside || (c >= within.column && c < within.column + within.columns && r >= within.row &&
                          r < within.row + within.rows);
      const int neighbours[4][2] = {{c - 1, r}, {c + 1, r}, {c, r - 1}, {c, r + 1}};
      for (const auto& n : neighbours) {
        if (n[0] < 0 || n[1] < 0 || n[0] >= columns || n[1] >= rows) continue;
        const std::size_t j = index(n[0], n[1]);
        if (std::isnan(cells[j]) && !label[j]) {
          // Labelled when queued, not when visited, so no cell enters pending twice and each is
          // counted once in members.
          label[j] = next;
          pending.push_back(j);
        }
      }
    }
    ++next;
    // The bounding box decides, not the number of cells: for a limit of 32, columns 5 to 36 give
    // 36 - 5 = 31 and pass, one column more does not. A hole cut off by the grid's edge is
    // measured by the part inside the grid.
    const bool small = east - west < largestHole && south - north < largestHole;
    smallInside = smallInside || (small && inside);
    for (const std::size_t i : members) kind[i] = small ? 1 : 2;
  }
  return smallInside;
}

// Owns a one-band MEM dataset and closes it on every way out of the scope, a throw included. A
// copy would close it twice, so copying is deleted.
struct MemDataset {
  GDALDataset* dataset;
  explicit MemDataset(int columns, int rows, GDALDataType type)
      : dataset(GetGDALDriverManager()->GetDriverByName("MEM")->Create("", columns, rows, 1, type, nullptr)) {
    if (!dataset) throw std::runtime_error("GDAL cannot hold a grid of " + std::to_string(columns) + " x " +
                                           std::to_string(rows) + " cells to fill its holes");
  }
  ~MemDataset() { GDALClose(dataset); }
  MemDataset(const MemDataset&) = delete;
  MemDataset& operator=(const MemDataset&) = delete;
  GDALRasterBand& band() const { return *dataset->GetRasterBand(1); }
};

}  // namespace

void FillSmallHoles(std::vector<float>& cells, int columns, int rows, const CellRect& within, int largestHole) {
  std::vector<std::uint8_t> kind;
  if (!ClassifyHoles(cells, columns, rows, within, largestHole, kind)) return;
  StartGdal();
  const MemDataset heights(columns, rows, GDT_Float32), mask(columns, rows, GDT_Byte);
  std::vector<std::uint8_t> valid(cells.size());
  // Large holes are masked out as well, so their NaN never serves as a source value.
  for (std::size_t i = 0; i < cells.size(); ++i) valid[i] = kind[i] == 0 ? 255 : 0;
  ClearGdalMessage();
  // Each call runs only if those before it succeeded, so GDAL never fills from a half-written grid
  // or mask. With largestHole at 32 the search for valid cells goes 64 cells out.
  const bool filled =
      heights.band().RasterIO(GF_Write, 0, 0, columns, rows, cells.data(), columns, rows, GDT_Float32, 0, 0,
                              nullptr) == CE_None &&
      mask.band().RasterIO(GF_Write, 0, 0, columns, rows, valid.data(), columns, rows, GDT_Byte, 0, 0, nullptr) ==
          CE_None &&
      GDALFillNodata(GDALRasterBand::ToHandle(&heights.band()), GDALRasterBand::ToHandle(&mask.band()),
                     2.0 * largestHole, FALSE, kSmoothingPasses, nullptr, nullptr, nullptr) == CE_None;
  // Read into a buffer of its own, so a failure leaves cells untouched.
  std::vector<float> result(cells.size());
  if (!filled || heights.band().RasterIO(GF_Read, 0, 0, columns, rows, result.data(), columns, rows, GDT_Float32,
                                         0, 0, nullptr) != CE_None) {
    throw std::runtime_error("GDAL could not fill the small holes: " + LastGdalMessage());
  }
  // GDAL fills the borders of the large holes too; those stay empty.
  for (std::size_t i = 0; i < cells.size(); ++i)
    if (kind[i] == 1) cells[i] = result[i];
}

}  // namespace host
