// What "tolvex3d render" is asked to draw.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace host {

struct Rgb3 {
  int red = 0, green = 0, blue = 0;
};

struct RenderOptions {
  std::string out;
  int width = 1200;
  int height = 600;
  std::optional<double> eyeX, eyeY;  // default: the centre of the region
  double heightAboveGround = 300;
  double bearingDegrees = 0;
  double pitchDegrees = -10;
  std::optional<Rgb3> sky;
  std::optional<int> sunDegrees;
  std::optional<int> infoMode;
  std::optional<double> exaggeration;
  std::string mapType = "Sample";
  double mapScale = 25000;
  double pixelsPerKm = 400;
  std::string ini;
  std::string section;
  std::string dem;
  std::string map;
  long long frames = 20000;  // enough to load every visible chunk
};

// Throws UsageError for a bad command line.
RenderOptions ParseRenderOptions(const std::vector<std::string>& args);

extern const char* const kRenderUsage;

}  // namespace host
