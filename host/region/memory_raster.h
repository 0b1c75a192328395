// Rasters whose cells a caller holds in memory (another language's
// arrays), as GDAL datasets that read the cells where they lie: nothing is
// copied, so the region reads them exactly as it reads a file's, through
// the same placement, no-data and hole filling.
//
// The cells must stay where they are, unchanged, for as long as the
// dataset lives; the dataset does not own them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "host/region/data_file.h"
#include "host/region/raster_placement.h"

namespace host {

enum class CellType { kUInt8, kInt16, kUInt16, kInt32, kUInt32, kInt64, kUInt64, kFloat32, kFloat64 };

// Cells laid out by byte strides, as array libraries describe them: cell
// (column c, line l) of band b is at data + b * bandStride + l * lineStride
// + c * columnStride. Line 0 is the northern edge when the geotransform is
// north up. Strides may be negative or zero.
struct CellArray {
  const void* data = nullptr;
  CellType type = CellType::kFloat64;
  int columns = 0, rows = 0, bands = 1;
  std::int64_t columnStride = 0, lineStride = 0, bandStride = 0;
};

struct MemoryRasterOptions {
  // Where the cells stand; none: the raster has no georeferencing.
  std::optional<GeoTransform> geoTransform;
  // The cells' system, any definition PROJ accepts; empty: none.
  std::string crs;
  // A value that marks a height cell as a hole.
  std::optional<double> noData;
  // Bands 1 to 3 are red, green and blue, a band 4 the alpha (a map).
  bool colour = false;
};

// Throws std::invalid_argument for a size or band count GDAL cannot hold,
// a geotransform that is not finite or places nothing, and a crs PROJ does
// not know (its text beginning "crs: ").
Dataset MemoryRaster(const CellArray& cells, const MemoryRasterOptions& options);

}  // namespace host
