// How a raster band is read: in tiles of whole native blocks (GDAL reads
// a native block at once), grown to at least kTileCells cells so that a
// raster of one-line blocks (an ASCII grid) is not read a line at a time;
// a native block of more than kLargestTileCells is read in parts. The
// geodata module measures a band's blocks (band_tiles.h).
#pragma once

#include <cstddef>
#include <string>

#include "host/region/cell_rect.h"

namespace host {

class RasterTiles {
 public:
  static constexpr int kTileCells = 1 << 16;
  static constexpr int kLargestTileCells = 1 << 20;

  // A band of columns x rows cells in native blocks of blockColumns x
  // blockRows cells of cellBytes each. Throws DataFileError naming the file
  // when one native block would not fit in gdalCacheBytes, the memory GDAL
  // has for blocks.
  RasterTiles(int columns, int rows, int blockColumns, int blockRows, int cellBytes, const std::string& name,
              std::size_t gdalCacheBytes);

  int columns() const { return columns_; }
  int rows() const { return rows_; }
  int tileColumns() const { return tileColumns_; }
  int tileRows() const { return tileRows_; }
  // The bytes of one native block, which GDAL's cache must hold.
  std::size_t blockBytes() const { return blockBytes_; }
  // The cells of the tile at tile column tx, tile row ty.
  CellRect Tile(int tx, int ty) const;

 private:
  int columns_, rows_;
  int tileColumns_, tileRows_;
  std::size_t blockBytes_;
};

}  // namespace host
