// Heights from band 1 of a raster GDAL reads (GeoTIFF, SRTM .hgt, ESRI
// ASCII and binary grids, VRT, ...), in metres: its scale and offset
// applied, and its vertical unit (feet, US survey feet) turned into
// metres. Heights are bilinear between cell centres. A small hole of
// no-data cells (the band's no-data value, its mask, or NaN) is filled
// smoothly from its border; a large one, and everything beyond the
// raster's extent, is no data: level ground at the raster's lowest height
// (GDAL's estimate), so that no wall or streak is invented there, and
// DataAlongRow tells the map to draw it as no data.
//
// Cells are read in tiles through a BlockCache, never the whole raster:
// opening reads no cell, and memory stays within the cache's capacity, a
// tile or two held by the raster itself, GDAL's own block cache and one
// hole-filling window (see FillOptions; a few MB), whatever the
// raster's size.
// Consecutive points mostly fall in the tile of the point before, which
// the raster keeps at hand, so a height costs no cache look-up at all.
//
// One thread uses a raster (and its cache).
//
// This is the face the commands see; the raster itself is the geodata
// module's (GdalElevationRaster).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "host/region/height_source.h"
#include "host/region/raster_placement.h"
#include "host/region/raster_tiles.h"

namespace host {

class ElevationRaster : public HeightSource {
 public:
  // The height of a cell, small holes filled, large ones at the no-data
  // height: column from the raster's first (western) column, line from its
  // first (northern) line.
  virtual double Cell(int column, int line) const = 0;
  // Whether a cell has a height of its own or one filled from around.
  virtual bool HasData(int column, int line) const = 0;
  // The height of the ground where there is no data.
  double NoDataHeight() const { return ApproximateRange().first; }

  // Most cells Summarise reads: 256 MiB of heights.
  static constexpr std::int64_t kSummaryCells = std::int64_t{1} << 26;

  struct Summary {
    enum class From { kEveryCell, kOverview, kSample };
    std::int64_t cells = 0;  // the raster's
    std::int64_t holes = 0;  // counted, or estimated from the cells read
    double lowest = 0, highest = 0;  // metres; NaN when no cell read holds a height
    // How the figures were had.
    From from = From::kEveryCell;
    std::int64_t cellsRead = 0;
    int overviewColumns = 0, overviewRows = 0;  // kOverview: the one read
    std::int64_t tilesRead = 0;                  // kSample: whole tiles, spread evenly
  };
  // The lowest and highest height, in metres, as GDAL estimates them from
  // a sample of the raster's blocks (its overviews where it has some);
  // {0, 0} when the sample holds no valid cell.
  virtual std::pair<double, double> ApproximateRange() const = 0;
  // The raster's range and holes from at most budget cells, read past the
  // cache: every cell once where the raster has no more (tile by tile);
  // else the largest overview within budget; else whole tiles spread
  // evenly over the raster, as many as budget holds (at least one).
  // progress is told the share done, from 0 to 1, as reading goes on.
  Summary Summarise(const std::function<void(double)>& progress, std::int64_t budget = kSummaryCells) const {
    return SummariseWithin(progress, budget);
  }

  Extent extent() const override { return placement_.viewExtent(); }
  double sampleSpacing() const override { return placement_.viewCellSize(); }

  const std::string& name() const { return name_; }
  const RasterPlacement& placement() const { return placement_; }
  int columns() const { return tiles_.columns(); }
  int rows() const { return tiles_.rows(); }
  const RasterTiles& tiles() const { return tiles_; }
  std::optional<double> noData() const { return noData_; }
  double scale() const { return scale_; }
  double offset() const { return offset_; }
  double metresPerUnit() const { return metresPerUnit_; }
  // The band's vertical unit as the file names it ("ft"), or "metre";
  // heights in a unit of no name known are taken as metres.
  const std::string& unit() const { return unit_; }
  bool unitKnown() const { return unitKnown_; }
  virtual const char* driver() const = 0;
  // Cells read from GDAL so far, for tests of what a view costs.
  virtual long long cellsRead() const = 0;

 protected:
  ElevationRaster(const std::string& name, RasterPlacement placement, RasterTiles tiles)
      : name_(name), placement_(std::move(placement)), tiles_(tiles) {}
  virtual Summary SummariseWithin(const std::function<void(double)>& progress, std::int64_t budget) const = 0;

  std::string name_;
  RasterPlacement placement_;
  RasterTiles tiles_;
  std::optional<double> noData_;
  double scale_ = 1, offset_ = 0, metresPerUnit_ = 1;
  std::string unit_ = "metre";
  bool unitKnown_ = true;
};

}  // namespace host
