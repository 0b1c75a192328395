// Heights from band 1 of a raster GDAL reads, behind the region's
// ElevationRaster (see host/region/elevation_raster.h for what it gives).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/geodata/hole_fill.h"
#include "host/region/block_cache.h"
#include "host/region/data_file.h"
#include "host/region/elevation_raster.h"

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

class GdalElevationRaster final : public ElevationRaster {
 public:
  // name is the file as the user gave it, for messages. cache must
  // outlive the raster; gdalCacheBytes is what GDAL's own cache holds.
  // Throws DataFileError naming the file for a raster without a band, of
  // complex values, or stored in blocks too large for GDAL's cache.
  GdalElevationRaster(std::string name, Dataset dataset, RasterPlacement placement, BlockCache& cache,
                      std::size_t gdalCacheBytes, FillOptions fill = {});
  ~GdalElevationRaster() override;
  GdalElevationRaster(const GdalElevationRaster&) = delete;
  GdalElevationRaster& operator=(const GdalElevationRaster&) = delete;

  // Throw DataFileError naming the file when GDAL fails to read a tile
  // or its memory cannot be had. Once GDAL has failed to read, the raster
  // throws that failure again at every read without asking GDAL: a read
  // that fails can be slow (GDAL reads a cut ASCII grid afresh from its
  // first line for every line asked), and a drawing asks thousands.
  double HeightAt(double x, double y) const override;
  void HeightsAlongRow(double west, double y, double step, std::span<double> out) const override;
  void DataAlongRow(double west, double y, double step, std::span<std::uint8_t> out) const override;

  double Cell(int column, int line) const override;
  bool HasData(int column, int line) const override;
  std::pair<double, double> ApproximateRange() const override;
  const char* driver() const override;
  long long cellsRead() const override { return cellsRead_; }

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
  Summary SummariseWithin(const std::function<void(double)>& progress, std::int64_t budget) const override;

  Dataset dataset_;
  GDALRasterBand* band_;
  BlockCache& cache_;
  std::uint64_t source_;
  FillOptions fill_;
  bool float32_ = false;  // compare the no-data value in single precision
  bool masked_ = false;   // holes come from the band's mask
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
