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
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/region/block_cache.h"
#include "host/region/data_file.h"
#include "host/region/height_source.h"
#include "host/region/hole_fill.h"
#include "host/region/raster_placement.h"
#include "host/region/raster_tiles.h"

class GDALRasterBand;

namespace host {

// How holes are filled. Squares of regionCells cells are filled at once,
// each from a window of 3 x largestHole cells around it: holes that fit in
// a square of largestHole cells are filled smoothly from their borders
// (see hole_fill.h); larger ones are no data.
struct FillOptions {
  int regionCells = 256;
  int largestHole = kLargestFilledHole;
};

class ElevationRaster final : public HeightSource {
 public:
  // name is the file as the user gave it, for messages. cache must
  // outlive the raster; gdalCacheBytes is what GDAL's own cache holds.
  // Throws DataFileError naming the file for a raster without a band, of
  // complex values, or stored in blocks too large for GDAL's cache.
  ElevationRaster(std::string name, Dataset dataset, RasterPlacement placement, BlockCache& cache,
                  std::size_t gdalCacheBytes, FillOptions fill = {});
  ~ElevationRaster() override;
  ElevationRaster(const ElevationRaster&) = delete;
  ElevationRaster& operator=(const ElevationRaster&) = delete;

  // Throw DataFileError naming the file when GDAL fails to read a tile
  // or its memory cannot be had. Once GDAL has failed to read, the raster
  // throws that failure again at every read without asking GDAL: a read
  // that fails can be slow (GDAL reads a cut ASCII grid afresh from its
  // first line for every line asked), and a drawing asks thousands.
  double HeightAt(double x, double y) const override;
  void HeightsAlongRow(double west, double y, double step, std::span<double> out) const override;
  void DataAlongRow(double west, double y, double step, std::span<std::uint8_t> out) const override;
  Extent extent() const override { return placement_.viewExtent(); }
  double sampleSpacing() const override { return placement_.viewCellSize(); }

  // The height of a cell, small holes filled, large ones at the no-data
  // height: column from the raster's first (western) column, line from its
  // first (northern) line.
  double Cell(int column, int line) const;
  // Whether a cell has a height of its own or one filled from around.
  bool HasData(int column, int line) const;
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
  std::pair<double, double> ApproximateRange() const;
  // The raster's range and holes from at most budget cells, read past the
  // cache: every cell once where the raster has no more (tile by tile);
  // else the largest overview within budget; else whole tiles spread
  // evenly over the raster, as many as budget holds (at least one).
  // progress is told the share done, from 0 to 1, as reading goes on.
  Summary Summarise(const std::function<void(double)>& progress, std::int64_t budget = kSummaryCells) const;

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
  const char* driver() const;
  // Cells read from GDAL so far, for tests of what a view costs.
  long long cellsRead() const { return cellsRead_; }

 private:
  struct Tile;
  struct Held {
    int x = -1, y = -1;
    std::shared_ptr<const Tile> tile;
  };

  double Sample(double column, double line) const;
  // The tile of a kind at (x, y), kept in held until another is asked.
  const Tile& Hold(Held& held, int kind, int x, int y) const;
  const Tile& RawAt(int column, int line) const;
  std::shared_ptr<const Tile> LoadRaw(int tx, int ty) const;
  // Reads the cells of r of band (band 1 or one of its overviews) into out
  // as metres, NaN for holes, a few rows at a time.
  void ReadMetres(GDALRasterBand& band, const CellRect& r, float* out) const;
  std::shared_ptr<const Tile> LoadFilled(int rx, int ry) const;
  std::vector<float> ReadWindow(const CellRect& window, bool& anyValid) const;
  // The cell's height, NaN in a large hole.
  float Filled(int column, int line) const;
  float ToMetres(double raw) const;

  std::string name_;
  Dataset dataset_;
  GDALRasterBand* band_;
  RasterPlacement placement_;
  RasterTiles tiles_;
  BlockCache& cache_;
  std::uint64_t source_;
  FillOptions fill_;
  std::optional<double> noData_;
  bool float32_ = false;  // compare the no-data value in single precision
  bool masked_ = false;   // holes come from the band's mask
  double scale_ = 1, offset_ = 0, metresPerUnit_ = 1;
  std::string unit_ = "metre";
  bool unitKnown_ = true;
  mutable std::optional<std::pair<double, double>> range_;
  mutable Held raw_, filled_;
  mutable std::optional<std::string> failure_;  // the first failed read
  mutable long long cellsRead_ = 0;
};

// Metres per unit of a vertical unit's name as rasters write it ("m",
// "metre", "ft", "foot", "US survey foot", ...); empty for a name it does
// not know. An empty name is metres.
std::optional<double> VerticalUnitMetres(const std::string& unit);

}  // namespace host
