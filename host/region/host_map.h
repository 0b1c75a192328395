// How the host draws its own map, under a map raster or where there is
// none: the look the user chose and what the drawing needs to know.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "host/region/hill_shade.h"

namespace host {

enum class MapStyle {
  kRelief,       // colours by height times a hillshade
  kTopographic,  // tints, shading, contours every 25 m and a kilometre grid
  kPlain,        // colours by height alone
};

struct HostMap {
  // Empty: relief for a raster, topographic for the built-in sample.
  std::optional<MapStyle> style;
  std::string reliefColours;  // a colour-relief file; empty: the host's ramp
  double contours = 0;        // metres between contours on relief and plain; 0: none
  // Empty: the ramp file's "nv" colour, else a neutral grey.
  std::optional<std::uint32_t> noDataColour;
  double exaggeration = 1;  // the view's, which the shading follows
  MapLight light;           // the view's sun
};

}  // namespace host
