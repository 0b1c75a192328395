// Which bands of a map raster give its colours, and the linear stretch of
// each band's values to 0..255, as the geodata module chooses them
// (choose_map_colours.h).
#pragma once

#include <string>
#include <vector>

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

}  // namespace host
