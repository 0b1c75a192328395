// Which bands of a map raster give its colours, and the linear stretch of
// each band's values to 0..255. Statistics come from GDAL's approximate
// histogram (an overview, or a sample of blocks), never from reading the
// whole raster at full resolution, and nothing is written beside the file.
#pragma once

#include <string>
#include <vector>

#include "host/region/map_options.h"

class GDALDataset;

namespace host {

struct BandStretch {
  // value low becomes 0, high 255; low < high.
  double low = 0, high = 255;
  bool identity() const { return low == 0 && high == 255; }
};

struct MapColours {
  std::vector<int> bands;  // from 1: red, green, blue; or one grey or paletted band
  bool paletted = false;   // one band with a colour table
  std::vector<BandStretch> stretch;  // one for each of bands
  // What the user should know of the choice (bands taken without a name,
  // the stretch's points), one line each.
  std::vector<std::string> notes;
};

// Throws DataFileError naming the file for bands it does not have, for a
// palette with a stretch or more bands asked, and for a raster without
// bands.
MapColours ChooseMapColours(GDALDataset& dataset, const MapOptions& options, const std::string& name);

}  // namespace host
