// What "tolvex3d flythrough" is asked to do: the walk (path file, speed,
// look ahead, frame rate, frame limit), where the frames go (PNG files in a
// folder, a video file, or both), and the view options every drawing
// command takes.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "host/region/png_file.h"
#include "host/view/render_options.h"

namespace host {

struct FlythroughOptions {
  RenderOptions view;
  std::string path;
  std::string pathCrs;  // the system of a text path's numbers; empty: the view's
  std::string outDir;  // empty: no PNG frames
  std::string video;   // empty: no video
  std::optional<int> quality;  // the video's constant rate factor
  int pngLevel = kFastPngLevel;  // zlib's level for the PNG frames
  int speed = 200;  // metres per second, and where a GPX pace has no times
  std::optional<double> gpxPace;  // the factor a GPX track's times are played at
  std::optional<double> smooth;   // metres; empty: by the kind of path
  std::optional<bool> drawTrack;  // empty: for GPX
  int ahead = 2;    // seconds
  int fps = 25;
  std::optional<long long> maxFrames;
  bool overwrite = false;  // replace frames already in outDir
};

// Reads --speed (a number, gpx or gpx:FACTOR), --ahead, --fps,
// --max-frames, --smooth and --draw-track or --no-draw-track into o, those
// the line has; throws UsageError for a bad value.
void ReadWalkOptions(const CommandLine& line, FlythroughOptions& o);
// Throws UsageError for a bad command line.
FlythroughOptions ParseFlythroughOptions(const std::vector<std::string>& args);
const char* FlythroughUsage();

}  // namespace host
