// Virtual rasters GDAL makes in memory over a map raster, so that it can
// be resampled as colours in the view's grid: a paletted band expanded to
// red, green, blue and alpha, and a raster warped north up into the view's
// system. Each reads its source on demand; the source must outlive it.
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

}  // namespace host
