/*
 * Turns the flythrough command's arguments into one FlythroughOptions, and holds the command's
 * usage text. ParseFlythroughOptions splits the arguments into a CommandLine, settles where the
 * frames go, then has ReadViewOptions fill the view part and ReadWalkOptions the walk. The
 * struct's initial values double as the defaults: an option that is absent leaves its field as it
 * was. Bad values and options that do not fit together are thrown as UsageError, so a struct that
 * is returned has passed every check made here.
 */
#include "host/view/flythrough_options.h"

#include <algorithm>
#include <cstdint>

#include "host/cli/command_line.h"
#include "host/video/video_file.h"

namespace host {

namespace {

// A whole number option within [low, high].
int Bounded(const CommandLine& line, const std::string& option, int fallback, long long low, long long high) {
  const std::optional<long long> value = line.Integer(option);
  // An absent option gives the fallback as it is, without holding it against the range.
  if (!value) return fallback;
  if (*value < low || *value > high) {
    throw UsageError(option + ": expected a whole number from " + std::to_string(low) + " to " +
                     std::to_string(high));
  }
  // Both bounds must fit in an int, as those of the callers here do, or this cast could change the
  // value.
  return static_cast<int>(*value);
}

}  // namespace

const char* FlythroughUsage() {
  // Built once, on the first call, and kept for the life of the program, so the pointer handed out
  // stays valid.
  static const std::string usage =
      std::string(
          "usage: tolvex3d flythrough --path FILE (--out DIR | --video FILE) [options]\n"
          "Walks the eye along a path through the control, headless, and saves each frame as a PNG,\n"
          "DIR/frame-00001.png, frame-00002.png, ..., or as a frame of a video, or both. The first frame\n"
          "is at the start of the path, the last at its end; each is taken once the view has settled.\n"
          "FILE holds one point a line, X Y or X,Y in\n"
          "map metres; # starts a comment. Or FILE is GPX (its name ends in .gpx, or it begins with '<'):\n"
          "the points of its tracks, or where it has none of its routes, placed in the view's system, which\n"
          "--dem (or --crs) gives.\n"
          "\nwalk:\n"
          "  --path FILE           the path: text in the view's metres, or GPX\n"
          "  --path-crs DEFINITION the system of a text path's numbers (EPSG:4326 for longitude and\n"
          "                        latitude; default the view's)\n"
          "  --speed M/S           walking speed in whole metres per second (default 200); or gpx, or\n"
          "                        gpx:FACTOR (gpx:60 plays a minute a second): a GPX track walked at\n"
          "                        the times of its points, at 200 m/s where some have none\n"
          "  --smooth METRES       round the path's corners to pass within METRES of its points, so the\n"
          "                        course turns instead of jumping (default 5 for X Y paths, 0 for GPX)\n"
          "  --draw-track, --no-draw-track\n"
          "                        draw the path on the map, as --track does (default: for GPX)\n"
          "  --ahead SECONDS       the view turns toward the point this many seconds ahead (default 2)\n"
          "  --fps N               frames per second of walking, 1 to 1000 (default 25)\n"
          "  --max-frames N        stop after N frames (default: at the end of the path)\n") +
      OptionGroupsUsage("",
                        std::string("  --out DIR             the frames as DIR/frame-00001.png and on\n"
                                    "  --video FILE          write a video: .mp4 (H.264), .webm (VP9), .mkv (H.264) or\n"
                                    "                        .gif; an odd width or height is padded to even for H.264\n"
                                    "                        by repeating the edge\n"
                                    "  --quality N           the video's constant rate factor, lower is better: H.264 0\n"
                                    "                        to 51 (default 20), VP9 0 to 63 (default 31); a GIF takes none\n"
                                    "  --overwrite           replace frame files already in DIR (otherwise they stop the\n"
                                    "                        run)\n"
                                    "  --png-level N         zlib's level for the PNG frames, 0 to 9: 1 (the default) is\n"
                                    "                        fast; from 6 on each row's filter is chosen too, for files\n"
                                    "                        about half the size, 9 the smallest\n") +
                            kFramesOptionUsage);
  return usage.c_str();
}

void ReadWalkOptions(const CommandLine& line, FlythroughOptions& o) {
  // --speed holds either a word or a number, so it is looked at as text first and read as a whole
  // number only when it is neither gpx nor gpx:FACTOR.
  const std::string speed = line.Value("--speed").value_or("");
  if (speed == "gpx") {
    o.gpxPace = 1;
  } else if (speed.rfind("gpx:", 0) == 0) {
    // The text after the four characters of "gpx:" is the factor: gpx:60 gives 60, where plain gpx
    // gives 1. o.speed keeps its default in both cases.
    o.gpxPace = ParseReal(speed.substr(4), "--speed");
    // Written as a negated range so that a NaN, which fails every comparison, is refused too.
    if (!(*o.gpxPace > 0 && *o.gpxPace <= 1e6)) throw UsageError("--speed: gpx:FACTOR takes a factor above 0, to 1000000");
  } else {
    o.speed = Bounded(line, "--speed", o.speed, 1, INT32_MAX);
  }
  if (const std::optional<double> smooth = line.Real("--smooth")) {
    if (!(*smooth >= 0 && *smooth <= 100000)) throw UsageError("--smooth: expected metres from 0 to 100000");
    // A 0 given by the user is stored as a value, which differs from leaving the field empty:
    // empty lets the kind of path decide.
    o.smooth = *smooth;
  }
  if (line.Has("--draw-track") && line.Has("--no-draw-track"))
    throw UsageError("--draw-track: give --draw-track or --no-draw-track, not both");
  // With neither switch the field stays empty, which is a third state beside true and false.
  if (line.Has("--draw-track")) o.drawTrack = true;
  if (line.Has("--no-draw-track")) o.drawTrack = false;
  o.ahead = Bounded(line, "--ahead", o.ahead, 0, INT32_MAX);
  o.fps = Bounded(line, "--fps", o.fps, 1, 1000);
  // Not read through Bounded: the count is a long long with no upper limit, and its absence must
  // stay visible as an empty field.
  if (const std::optional<long long> frames = line.Integer("--max-frames")) {
    if (*frames < 1) throw UsageError("--max-frames: must be at least 1");
    o.maxFrames = *frames;
  }
}

FlythroughOptions ParseFlythroughOptions(const std::vector<std::string>& args) {
  // The first list names the options that take a value, the second the switches that are only
  // present or absent. A new option has to be added to the right list as well as read below.
  const CommandLine line = ViewOptionsLine(
      args, {"--path", "--out", "--video", "--quality", "--speed", "--ahead", "--fps", "--max-frames", "--path-crs", "--smooth",
             "--png-level"},
      {"--overwrite", "--draw-track", "--no-draw-track"});
  FlythroughOptions o;
  o.path = line.Required("--path");
  o.pathCrs = line.Value("--path-crs").value_or("");
  o.outDir = line.Value("--out").value_or("");
  o.video = line.Value("--video").value_or("");
  // An option given with an empty value would otherwise look the same as one not given: --out ""
  // beside --video a.mp4 would write the video alone and say nothing of the folder.
  if (line.Has("--out") && o.outDir.empty()) throw UsageError("--out: needs a folder");
  if (line.Has("--video") && o.video.empty()) throw UsageError("--video: needs a file");
  if (o.outDir.empty() && o.video.empty())
    throw UsageError("give --out DIR for PNG frames, --video FILE for a video, or both");
  // The name's ending decides the kind of video, so an unknown one is refused here, while the
  // command line is still being read.
  if (!o.video.empty() && !VideoKindOf(o.video))
    throw UsageError("--video: " + o.video + ": the name must end in " + VideoExtensions());
  if (const std::optional<long long> quality = line.Integer("--quality")) {
    if (o.video.empty()) throw UsageError("--quality: is for --video");
    // Clamped before the cast so that a huge number cannot wrap into a plausible one: 4294967316
    // would become 20, but is stored as 2147483647. The range of each codec is not looked at here.
    o.quality = static_cast<int>(std::clamp<long long>(*quality, INT32_MIN, INT32_MAX));
  }
  // Tested with Has, because pngLevel always holds a value and cannot tell whether the user gave
  // one.
  if (line.Has("--png-level") && o.outDir.empty()) throw UsageError("--png-level: is for --out");
  o.pngLevel = Bounded(line, "--png-level", o.pngLevel, 0, kSmallestPngLevel);
  ReadViewOptions(line, o.view);
  ReadWalkOptions(line, o);
  o.overwrite = line.Has("--overwrite");
  return o;
}

}  // namespace host
