/*
 * Asks a band for its size, native block shape and bytes per cell, from which RasterTiles works
 * out the tiles to read.
 */
#include "host/geodata/band_tiles.h"

#include <gdal_priv.h>

namespace host {

RasterTiles TilesOf(GDALRasterBand& band, const std::string& name, std::size_t gdalCacheBytes) {
  int blockColumns = 0, blockRows = 0;
  band.GetBlockSize(&blockColumns, &blockRows);
  return RasterTiles(band.GetXSize(), band.GetYSize(), blockColumns, blockRows,
                     GDALGetDataTypeSizeBytes(band.GetRasterDataType()), name, gdalCacheBytes);
}

}  // namespace host
