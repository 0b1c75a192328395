// What "tolvex3d render" and "tolvex3d flythrough" are asked to draw.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "host/cli/command_line.h"
#include "host/region/host_map.h"
#include "host/region/map_options.h"
#include "host/region/track_overlay.h"

namespace host {

struct Rgb3 {
  int red = 0, green = 0, blue = 0;
};

struct RenderOptions {
  std::string out;
  int width = 1200;
  int height = 600;
  std::optional<double> eyeX, eyeY;  // default: the centre of the region
  std::optional<double> eyeLon, eyeLat;  // instead of eyeX and eyeY, on WGS 84
  double heightAboveGround = 300;
  double bearingDegrees = 0;
  double pitchDegrees = -10;
  std::optional<Rgb3> sky;
  std::optional<int> sunDegrees;
  std::optional<int> infoMode;
  std::optional<double> exaggeration;
  std::string mapType = "Sample";
  double mapScale = 25000;
  bool mapScaleGiven = false;  // --map-scale on the command line
  std::optional<double> pixelsPerKm;  // empty: chosen for the data (Region::pixelsPerKm)
  // The far clipping distance in metres (--far); empty: the settings', or
  // where they give none, the host's choice for the data and the eye.
  std::optional<double> far;
  // The host's own map: its style, relief colours, contours and no-data
  // colour (the light and exaggeration follow the view).
  HostMap hostMap;
  std::string ini;
  std::string section;
  std::string dem;
  std::string map;
  std::string crs;
  MapOptions mapOptions;  // --map-resampling, --map-bands, --map-stretch
  std::string track;       // a path drawn on the map: GPX, or X Y lines
  TrackStyle trackStyle;   // how it and a flythrough's own path are drawn
  // Empty: sized for the raster and the view (see cache_size.h).
  std::optional<long long> cacheMb;
  long long frames = 20000;  // enough to load every visible chunk
  std::string pictures = ".";  // view: the folder of the pictures it saves
  bool stats = false;          // render: where the time went, on standard error
};

// The --help of the options every drawing command takes, in groups (view,
// data, map, output) with their defaults: viewFirst opens the view group
// and outputLines close the output group with the command's own. And the
// line of --frames, which those that take pictures of a settled view add.
std::string OptionGroupsUsage(const std::string& viewFirst, const std::string& outputLines);
extern const char* const kFramesOptionUsage;
// A command line of those options, more value options and flags; throws
// UsageError for an unknown option or any positional argument.
CommandLine ViewOptionsLine(const std::vector<std::string>& args, std::set<std::string> more,
                            const std::set<std::string>& flags = {});
// Reads those options (and --eye and --bearing where the line takes them)
// into o; throws UsageError for a bad value.
void ReadViewOptions(const CommandLine& line, RenderOptions& o);

// Throw UsageError for a bad command line. View takes the options of render
// but --out and --frames, and --pictures.
RenderOptions ParseRenderOptions(const std::vector<std::string>& args);
const char* RenderUsage();
RenderOptions ParseViewOptions(const std::vector<std::string>& args);
const char* ViewUsage();

}  // namespace host
