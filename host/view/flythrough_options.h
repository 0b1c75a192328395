// What "tolvex3d flythrough" is asked to do: the walk (path file, speed,
// look ahead, frame rate, frame limit), where the frames go, and the view
// options every drawing command takes.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "host/view/render_options.h"

namespace host {

struct FlythroughOptions {
  RenderOptions view;
  std::string path;
  std::string outDir;
  int speed = 200;  // metres per second
  int ahead = 2;    // seconds
  int fps = 25;
  std::optional<long long> maxFrames;
  bool overwrite = false;  // replace frames already in outDir
};

// Throws UsageError for a bad command line.
FlythroughOptions ParseFlythroughOptions(const std::vector<std::string>& args);
const char* FlythroughUsage();

}  // namespace host
