// The "flythrough" command: the control walks the eye along a path read
// from a text file or GPX, headless, and every frame of the walk is saved
// as a numbered PNG, encoded into a video as it settles, or both.
#include <algorithm>
#include <cmath>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "host/binding/region_binding.h"
#include "host/cli/interruption.h"
#include "host/cli/progress.h"
#include "host/commands.h"
#include "host/region/coordinate_system.h"
#include "host/region/gpx_path.h"
#include "host/region/png_file.h"
#include "host/video/video_file.h"
#include "host/view/flythrough_options.h"
#include "host/view/frame_pipeline.h"
#include "host/view/path_file.h"
#include "host/view/region_setup.h"
#include "host/view/view_reach.h"
#include "host/view/view_session.h"
#include "host/view/walk_plan.h"
#include "platform/file_output.h"
#include "platform/printable_text.h"

namespace host {
namespace {

constexpr const char* kCommand = "flythrough";
// The map type whose frames are a notice instead of the view.
constexpr const char* kNoticeMapType = "Mini";

// A factor as the user would write it: 60, 2.5.
std::string Decimal(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

// A length to the decimetre, and one past any on Earth in powers of ten.
std::string Metres(double metres) {
  char text[48];
  std::snprintf(text, sizeof text, std::fabs(metres) < 1e7 ? "%.1f m" : "%.3g m", metres);
  return text;
}

// A duration to the tenth of a second, and a shorter one in two digits: a
// frame at 25 fps lasts 0.04 s, not 0.0.
std::string Seconds(double seconds) {
  char text[48];
  std::snprintf(text, sizeof text, seconds == 0 || std::fabs(seconds) >= 0.1 ? "%.1f s" : "%.2g s", seconds);
  return text;
}

std::string FrameName(long long number) {
  char name[32];
  std::snprintf(name, sizeof name, "frame-%05lld.png", number);
  return name;
}

// The number of a name FrameName gives ("frame-", at least five digits,
// ".png"); empty for any other name, and the most a count holds for a
// number larger than that.
std::optional<long long> FrameNumber(const std::string& name) {
  const std::string prefix = "frame-", suffix = ".png";
  if (name.size() < prefix.size() + 5 + suffix.size()) return std::nullopt;
  if (name.compare(0, prefix.size(), prefix) != 0) return std::nullopt;
  if (name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0) return std::nullopt;
  const char* const first = name.data() + prefix.size();
  const char* const last = name.data() + name.size() - suffix.size();
  for (const char* c = first; c != last; ++c)
    if (*c < '0' || *c > '9') return std::nullopt;
  long long number = 0;
  if (std::from_chars(first, last, number).ec != std::errc()) return std::numeric_limits<long long>::max();
  return number;
}

// Makes the folder and clears the way for the frames. Frames of an earlier
// run are only replaced when asked: a later video would otherwise mix the
// two runs, or a run would destroy pictures someone wanted. A link or
// device among the frames this run writes stays, to be written as every
// output is (the link followed, the device written to); the others go if
// they are files or links, and a link's target stays.
std::optional<std::string> PrepareFolder(const std::string& dir, bool overwrite, long long frameCount) {
  namespace fs = std::filesystem;
  std::error_code error;
  fs::create_directories(dir, error);
  if (error) return "cannot create the folder " + dir + ": " + error.message();
  if (!fs::is_directory(dir, error)) return dir + " is not a folder";
  std::vector<std::pair<fs::path, long long>> frames;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir, error)) {
    if (const auto number = FrameNumber(entry.path().filename().string())) frames.emplace_back(entry.path(), *number);
  }
  if (error) return "cannot list the folder " + dir + ": " + error.message();
  if (!frames.empty() && !overwrite) {
    return dir + " already holds " + std::to_string(frames.size()) +
           " frame files; remove them, choose another folder or pass --overwrite";
  }
  for (const auto& [frame, number] : frames) {
    const fs::file_status status = fs::symlink_status(frame, error);
    if (error) return "cannot look at " + frame.string() + ": " + error.message();
    const bool link = fs::is_symlink(status);
    if (!link && !fs::is_regular_file(status)) continue;
    if (link && number >= 1 && number <= frameCount) continue;
    if (!fs::remove(frame, error) || error) return "cannot remove " + frame.string() + ": " + error.message();
  }
  if (std::string why; !platform::CanWriteOutput((fs::path(dir) / FrameName(1)).string(), &why)) return why;
  return std::nullopt;
}

// A text path's points from the system --path-crs names into the view's.
std::optional<std::string> IntoView(std::vector<PathPoint>& path, const std::string& crs, const Region& region) {
  const CoordinateSystem* view = region.data->viewSystem();
  if (!view) {
    return "--path-crs: the " + (region.data->raster() ? Shown(region.data->raster()->name()) + " has" :
                                                          std::string("built-in sample region has")) +
           " no coordinate system to place the path in";
  }
  std::optional<CoordinateSystem> from;
  try {
    from = CoordinateSystem::FromDefinition(crs);
  } catch (const std::invalid_argument& e) {
    return std::string("--path-crs: ") + e.what();
  }
  const CoordinateTransform toView(from->Horizontal(), *view);
  for (std::size_t i = 0; i < path.size(); ++i) {
    if (!toView.Transform(path[i].x, path[i].y)) {
      return "--path-crs: point " + std::to_string(i + 1) + " of the path lies outside " + view->Name();
    }
  }
  return std::nullopt;
}

// A path over a raster that nowhere comes near its data is refused, with
// both extents; one whose numbers look like degrees while the view is in
// metres is most likely in longitude and latitude.
std::optional<std::string> OutsideTheData(const std::vector<PathPoint>& path, const FlythroughOptions& o,
                                          const Region& region) {
  if (!region.data->raster()) return std::nullopt;
  Extent walked{path.front().x, path.front().y, path.front().x, path.front().y};
  for (const PathPoint& p : path) {
    walked.west = std::min(walked.west, p.x), walked.east = std::max(walked.east, p.x);
    walked.south = std::min(walked.south, p.y), walked.north = std::max(walked.north, p.y);
  }
  const Extent data = region.heights().extent();
  if (walked.west <= data.east && data.west <= walked.east && walked.south <= data.north &&
      data.south <= walked.north) {
    return std::nullopt;
  }
  const CoordinateSystem* system = region.data->viewSystem();
  std::string why = Shown(o.path) + ": the path (" + ExtentText(walked) + ") lies entirely outside the data (" +
                    ExtentText(data) + (system ? " in " + system->Name() : std::string()) + ")";
  const bool degrees = std::abs(walked.west) <= 180 && std::abs(walked.east) <= 180 && std::abs(walked.south) <= 90 &&
                       std::abs(walked.north) <= 90;
  if (degrees && system && o.pathCrs.empty()) {
    why += "; its numbers look like longitude and latitude, while the view is in metres: give --path-crs EPSG:4326 "
           "to read them so";
  }
  return why;
}

int RunFlythrough(const std::vector<std::string>& args) {
  const FlythroughOptions o = ParseFlythroughOptions(args);
  std::vector<PathPoint> path;
  const bool isGpx = IsGpxFile(o.path);
  std::optional<GpxPath> gpx;
  if (!isGpx) {
    try {
      path = ReadPathFile(o.path);
    } catch (const PathFileError& e) {
      // FILE:LINE first, as compilers put it, so editors can jump there.
      std::fprintf(stderr, "%s\n", platform::PrintableText(e.what()).c_str());
      return 1;
    }
  }
  RenderOptions view = o.view;
  Region region;
  try {
    region = LoadRegion(view, kCommand, false);
    // A GPX path is in longitude and latitude, placed where the region is.
    if (isGpx) {
      gpx = ReadGpxOnRegion(o.path, region, view);
      for (const MapPoint& p : gpx->points) path.push_back({p.x, p.y});
    } else if (!o.pathCrs.empty()) {
      if (std::optional<std::string> problem = IntoView(path, o.pathCrs, region)) return Fail(kCommand, *problem);
    }
    if (std::optional<std::string> problem = OutsideTheData(path, o, region)) return Fail(kCommand, *problem);
    PlaceRegionEye(view, region, {path.front().x, path.front().y}, kCommand);
  } catch (const std::exception& e) {
    return Fail(kCommand, e.what());
  }
  // What is walked: the path with its corners rounded, at its recorded pace
  // or at the speed.
  const WalkPlan plan = PlanWalk(path, gpx ? &gpx->times : nullptr, o);
  const double length = plan.length;
  const std::optional<WalkPace>& pace = plan.pace;
  if (!plan.noPace.empty()) {
    std::fprintf(stderr, "%s: note: %s: %s; walking at %d m/s instead\n", kCommand, Shown(o.path).c_str(),
                 platform::PrintableText(plan.noPace).c_str(), o.speed);
  }
  if (gpx) {
    if (const std::string what = DescribeGpxPath(*gpx); !what.empty())
      std::fprintf(stderr, "%s: %s: %s\n", kCommand, Shown(o.path).c_str(), what.c_str());
  }
  if (plan.smoothing > 0 && plan.flown.size() > 2) {
    std::fprintf(stderr, "%s: corners rounded to pass within %g m of the points (--smooth 0 for none)\n", kCommand,
                 plan.smoothing);
  }
  if (o.drawTrack.value_or(isGpx)) {
    WalkTrack track = TrackOf(plan, gpx ? &*gpx : nullptr);
    region.DrawTrack(std::move(track.line), std::move(track.marks), view.trackStyle);
  }
  const std::optional<long long>& walkFrames = plan.frames;
  // --max-frames bounds any walk; without it the whole walk must be countable.
  if (!walkFrames && !o.maxFrames) return Fail(kCommand, o.path + ": " + TooManyFrames(plan, o));
  const long long frames = walkFrames ? std::min(*walkFrames, o.maxFrames.value_or(*walkFrames)) : *o.maxFrames;
  const bool cut = !walkFrames || frames < *walkFrames;
  if (!o.outDir.empty()) {
    if (std::optional<std::string> problem = PrepareFolder(o.outDir, o.overwrite, frames)) {
      return Fail(kCommand, *problem);
    }
  }

  if (pace) {
    std::fprintf(stderr, "%s: %s: %zu points, %s; at the recorded pace%s, %s, looking %d s ahead, %d fps\n",
                 kCommand, Shown(o.path).c_str(), path.size(), Metres(length).c_str(),
                 *o.gpxPace == 1 ? "" : (" x" + Decimal(*o.gpxPace)).c_str(), Seconds(pace->seconds()).c_str(),
                 o.ahead, o.fps);
  } else {
    std::fprintf(stderr, "%s: %s: %zu points, %s; %d m/s looking %d s ahead, %d fps\n", kCommand,
                 Shown(o.path).c_str(), path.size(), Metres(length).c_str(), o.speed, o.ahead, o.fps);
  }
  std::optional<VideoFile> video;
  if (!o.video.empty()) {
    try {
      video.emplace(o.video, VideoSettings{view.width, view.height, o.fps, o.quality});
    } catch (const VideoError& e) {
      return Fail(kCommand, e.what());
    }
  }
  const std::string into = (o.outDir.empty() ? "" : Shown(o.outDir)) + (o.outDir.empty() || !video ? "" : " and ") +
                           (video ? Shown(o.video) : "");
  const char* const counted = frames == 1 ? "frame" : "frames";
  std::fprintf(stderr, "%s: %lld %s of %dx%d into %s%s\n", kCommand, frames, counted, view.width, view.height,
               into.c_str(), cut ? " (stopped by --max-frames before the end)" : "");
  if (video) {
    const VideoCodec& codec = CodecOf(video->kind());
    std::fprintf(stderr, "%s: %s, %d fps", kCommand, codec.description, o.fps);
    if (codec.hasQuality) std::fprintf(stderr, ", quality %d", o.quality.value_or(codec.defaultQuality));
    if (video->paddedWidth() != view.width || video->paddedHeight() != view.height) {
      std::fprintf(stderr, ", padded to %dx%d (H.264 takes only even sizes) by repeating the edge",
                   video->paddedWidth(), video->paddedHeight());
    }
    std::fprintf(stderr, "\n");
  }

  const RegionBinding binding(region.heights(), region.map(), 1000.0 / region.pixelsPerKm, RegionBinding::Timing::Off,
                              LookAheadFor(view, region));
  ViewSession session(view.width, view.height);
  control::CTerrain3DCtrl& c = session.control();
  // Only settled frames are saved: those between need not fill in.
  c.LoadVisibleChunksAtOnce();
  if (const std::optional<std::string> failure = StartView(c, view, region, binding, kCommand)) return Fail(kCommand, *failure);

  if (!StartWalk(c, binding, plan, o)) return Fail(kCommand, "the control refused the path");

  // Pictures are encoded off the drawing thread: the video's by one writer,
  // in order; the PNG frames by several, each to its own file. Each queue
  // holds two pictures a writer.
  std::optional<FramePipeline> videoFrames;
  if (video) {
    videoFrames.emplace(1, 2, [&](long long, const platform::Bitmap& picture) { video->Add(picture); });
  }
  std::optional<FramePipeline> pngFrames;
  if (!o.outDir.empty()) {
    const int writers = PngWriterCount();
    pngFrames.emplace(writers, 2 * static_cast<std::size_t>(writers),
                      [&](long long index, const platform::Bitmap& picture) {
                        SavePng((std::filesystem::path(o.outDir) / FrameName(index + 1)).string(), picture, o.pngLevel);
                      });
  }
  // Every frame queued is written (or dropped after a failure) before this
  // returns; the first failure, if any.
  const auto finishWriters = [&]() -> std::optional<std::string> {
    std::optional<std::string> failure = pngFrames ? pngFrames->Finish() : std::nullopt;
    if (videoFrames) {
      if (std::optional<std::string> videoFailure = videoFrames->Finish(); !failure) failure = std::move(videoFailure);
    }
    return failure;
  };

  const Interruption interruption;
  Progress progress(kCommand, "frames", frames, stderr, IsTerminal(stderr));
  const auto stop = [&](const std::string& why) {
    const std::optional<std::string> failure = finishWriters();
    progress.Finish();
    video.reset();  // nothing is left of a video not finished
    return Fail(kCommand, failure.value_or(why));
  };
  for (long long i = 0; i < frames; ++i) {
    WalkToFrame(session, plan, o, i);
    session.DrawUntilSettled(view.frames);
    if (const std::optional<std::string> failure = binding.failure()) return stop(*failure);
    if (!c.IsInitialised()) return stop("drawing stopped: " + c.LastErrorText());
    const platform::Bitmap* picture = session.WindowPicture();
    if (!picture) return stop("the control's window is gone");
    // The notice map type draws no terrain, so it has no view to save.
    if (pngFrames && view.mapType == kNoticeMapType)
      return stop("no frame took the print request (map type \"" + view.mapType + "\")");
    // A writer's failure shows as a refused picture: the run stops there.
    if (videoFrames && !videoFrames->Add(*picture)) return stop("the video could not be written");
    if (pngFrames && !pngFrames->Add(*picture)) return stop("a frame could not be written");
    // The first frame tells of a view that shows no ground, once.
    if (i == 0) {
      if (const std::optional<std::string> why = NoGroundReason(*picture, c.SkyClearColour(), view, region)) {
        std::fprintf(stderr, "%s: %s\n", kCommand, why->c_str());
      }
    }
    progress.Update(i + 1);
    if (const int signal = interruption.signal()) {
      finishWriters();
      progress.Finish();
      video.reset();
      std::fprintf(stderr, "%s: interrupted (%s) after %lld of %lld frames%s%s\n", kCommand, strsignal(signal), i + 1,
                   frames, o.video.empty() ? "" : "; no video written",
                   o.outDir.empty() ? "" : "; the PNG frames written stay");
      return Interruption::ExitStatus(signal);
    }
  }
  if (const std::optional<std::string> failure = finishWriters()) return stop(*failure);
  if (video) {
    try {
      video->Finish();
    } catch (const VideoError& e) {
      return stop(e.what());
    }
  }
  progress.Finish();
  if (!o.outDir.empty()) {
    const std::string names = frames == 1 ? FrameName(1) : FrameName(1) + " to " + FrameName(frames);
    std::fprintf(stderr, "%s: wrote %lld %s, %s\n", kCommand, frames, counted, names.c_str());
  }
  if (video) {
    std::fprintf(stderr, "%s: wrote %s, %lld %s, %s\n", kCommand, Shown(o.video).c_str(), frames, counted,
                 Seconds(static_cast<double>(frames) / o.fps).c_str());
  }
  return 0;
}

}  // namespace

Command FlythroughCommand() {
  return Command{"flythrough", "walk a path and save every frame as a PNG, a video or both", FlythroughUsage(),
                 &RunFlythrough};
}

}  // namespace host
