// Choosing a map raster's colour bands and their stretch. Statistics come
// from GDAL's approximate histogram (an overview, or a sample of blocks),
// never from reading the whole raster at full resolution, and nothing is
// written beside the file.
#pragma once

#include <string>

#include "host/region/map_colours.h"
#include "host/region/map_options.h"

class GDALDataset;

namespace host {

// Throws DataFileError naming the file for bands it does not have, for a
// palette with a stretch or more bands asked, and for a raster without
// bands.
MapColours ChooseMapColours(GDALDataset& dataset, const MapOptions& options, const std::string& name);

}  // namespace host
