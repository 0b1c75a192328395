// Virtual rasters GDAL makes in memory over a raster: a paletted band
// expanded to red, green, blue and alpha and a raster warped north up into
// the view's system, so that a map can be resampled as colours in the
// view's grid; and a raster of coarser cells, so that heights far finer
// than a view needs are read at the view's resolution. Each reads its
// source on demand; the source must outlive it.
#pragma once

#include <string>

#include "host/region/coordinate_system.h"
#include "host/region/data_file.h"
#include "host/region/map_options.h"

namespace host {

// band (from 1) of source as red, green, blue and alpha Byte bands, alpha
// from the palette. Throws DataFileError naming the file when GDAL cannot.
Dataset ExpandPalette(GDALDataset& source, int band, const std::string& name);

// source warped north up (in to, when from and to are given; else in its
// own coordinates, rotated), with an alpha band last that is 0 where
// source has no pixel. Throws DataFileError naming the file when GDAL
// cannot.
Dataset WarpNorthUp(GDALDataset& source, const CoordinateSystem* from, const CoordinateSystem* to,
                    MapResampling resampling, const std::string& name);

// source with cells factor times as wide each way (the last ones cut to
// the raster's edge), every band with its no-data value, scale, offset and
// unit: each cell the average of the cells it holds, or, with average
// false, the one at its centre (GDAL reads the source's overviews where
// they serve). Throws DataFileError naming the file when GDAL cannot.
Dataset Coarser(GDALDataset& source, int factor, bool average, const std::string& name);

}  // namespace host
