/*
 * Settles the tile size for reading a band, then cuts the band into such tiles. The constructor
 * limits the native block to the band, refuses one that GDAL's cache cannot hold, and halves a
 * large block or adds whole blocks to a small one. Tile relies on those sizes staying fixed.
 */
#include "host/region/raster_tiles.h"

#include <algorithm>
#include <cmath>

#include "host/region/data_file_error.h"

namespace host {

namespace {

std::string Mib(double bytes) { return std::to_string(static_cast<long long>(std::ceil(bytes / (1 << 20)))) + " MiB"; }

}  // namespace

RasterTiles::RasterTiles(int columns, int rows, int blockColumns, int blockRows, int cellBytes,
                         const std::string& name, std::size_t gdalCacheBytes)
    : columns_(columns), rows_(rows) {
  // A block can be declared larger than the band. The clamp needs at least one column and one row.
  blockColumns = std::clamp(blockColumns, 1, columns_);
  blockRows = std::clamp(blockRows, 1, rows_);
  const double blockBytes = static_cast<double>(blockColumns) * blockRows * cellBytes;
  if (blockBytes > static_cast<double>(gdalCacheBytes)) {
    throw DataFileError(name + ": too large for memory: it is stored in blocks of " + std::to_string(blockColumns) +
                        " x " + std::to_string(blockRows) + " cells (" + Mib(blockBytes) +
                        " each), more than the " + Mib(static_cast<double>(gdalCacheBytes)) +
                        " the cache gives GDAL; store it tiled (gdal_translate -co TILED=YES) or give a larger "
                        "--cache-mb");
  }
  blockBytes_ = static_cast<std::size_t>(blockBytes);
  tileColumns_ = blockColumns;
  tileRows_ = blockRows;
  // A large native block is read in parts, which GDAL serves from the one
  // block it keeps.
  while (static_cast<long long>(tileColumns_) * tileRows_ > kLargestTileCells) {
    // The longer side is halved, rounding up: 4096 x 4096 ends at 1024 x 1024.
    if (tileColumns_ >= tileRows_) {
      tileColumns_ = (tileColumns_ + 1) / 2;
    } else {
      tileRows_ = (tileRows_ + 1) / 2;
    }
  }
  // Growth goes by whole blocks, so tile edges stay on block edges. A halved block is already
  // above kTileCells and does not grow. Blocks of 10000 x 1 grow to 10000 x 7.
  const int stepColumns = tileColumns_, stepRows = tileRows_;
  while (static_cast<long long>(tileColumns_) * tileRows_ < kTileCells) {
    if (tileColumns_ < columns_ && (tileColumns_ <= tileRows_ || tileRows_ >= rows_)) {
      tileColumns_ = std::min(columns_, tileColumns_ + stepColumns);
    } else if (tileRows_ < rows_) {
      tileRows_ = std::min(rows_, tileRows_ + stepRows);
    } else {
      break;
    }
  }
}

CellRect RasterTiles::Tile(int tx, int ty) const {
  const int column = tx * tileColumns_, row = ty * tileRows_;
  // Tiles at the right and bottom are cut to the band: of 1000 columns in tiles of 256, tile 3
  // starts at 768 and is 232 wide.
  return {column, row, std::min(tileColumns_, columns_ - column), std::min(tileRows_, rows_ - row)};
}

}  // namespace host
