#include "host/view/region_setup.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <numbers>
#include <stdexcept>
#include <utility>

#include "host/region/cache_size.h"
#include "host/region/map_raster.h"
#include "host/region/topographic_map.h"
#include "control/settings_report.h"
#include "host/view/view_reach.h"
#include "host/view/path_file.h"
#include "platform/printable_text.h"
#include "platform/shared_file.h"
#include "tolvex3d/host_callbacks.h"

namespace host {

namespace {

constexpr double kDegrees = std::numbers::pi / 180.0;
// The control's sun elevation until SetSunAngle says otherwise.
constexpr double kControlSunDegrees = 22.5;

// The longest far clipping distance the host chooses by itself: past it the
// control would consider far more chunks than it may load.
constexpr double kLongestChosenReach = 150000;  // metres

// How many chunks a chosen reach may fill around the eye, all round: well
// within the texture budget of the smallest graphics memory the control
// counts on (976 chunks of 256 texels in 256 MB).
constexpr double kChunksToFill = 700;
// The coarser map resolutions a reach may take, finest first: pixels of
// 2.5, 5, 10, 25 and 50 m, each a whole part of the 50 m between height
// samples, so that chunks are whole metres and meet without gaps.
constexpr std::array<double, 5> kCoarserPixelsPerKm = {400, 200, 100, 40, 20};

// The control loads the chunks nearest the eye first, as many as its
// texture budget holds: a reach beyond what they cover at the map's
// resolution would show sky where the ground is. Chunks of coarser map
// pixels cover it; from that far a pixel is far below the picture's.
// Empty where pixelsPerKm holds the reach, or the user chose it.
std::optional<double> CoarserToHold(const RenderOptions& o, double reach, double pixelsPerKm) {
  if (o.pixelsPerKm) return std::nullopt;
  const double side = control::TileTextureSide(o.ini, o.section);  // texels, a map pixel each
  const double needed = 1000 / (reach * std::sqrt(std::numbers::pi / kChunksToFill) / side);
  if (needed >= pixelsPerKm) return std::nullopt;
  for (const double step : kCoarserPixelsPerKm)
    if (step <= needed) return step;
  return kCoarserPixelsPerKm.back();
}

// The settings' factor on the far clipping distance.
double FarAdjustment(const RenderOptions& o) {
  return control::FarClippingAdjustment(o.ini, o.section);
}

// The control keeps the eye within its hover band above the ground; an
// eye asked outside it is moved, which the user should hear of once, with
// the settings that set the band.
void TellHoverBand(const RenderOptions& o, const Region& region, const char* command) {
  const double scale = std::clamp(o.mapScale, -2147483648.0, 2147483647.0);
  const control::HoverBand band = control::HoverBandOf(static_cast<std::int32_t>(scale), o.mapType, region.settings->path());
  const double asked = o.heightAboveGround;
  const double used = std::clamp(asked, band.minHeight, std::max(band.minHeight, band.maxHeight));
  if (used == asked) return;
  std::fprintf(stderr,
               "%s: note: the eye was asked %.0f m above the ground and is %.0f m above it: the control keeps it "
               "from MinHoverHeight (%.0f m) to MaxHoverHeight (%.0f m) above the ground, which the settings of "
               "the map type \"%s\" set (by default a hundredth of the map scale and the map scale, %.0f)\n",
               command, asked, used, band.minHeight, band.maxHeight,
               platform::PrintableText(o.mapType).c_str(), scale);
}

// Init at eye (real coordinates) with the settings file ini, then the
// sky, sun, information mode, exaggeration and the eye's place.
std::optional<std::string> StartAt(control::CTerrain3DCtrl& c, const RenderOptions& o, MapPoint eye,
                                   const std::string& ini, const RegionBinding& binding) {
  RegisterCallbacks(binding);
  // The control sees coordinates local to the binding's origin; the user
  // sees only real ones.
  const MapPoint local = binding.ToControl(eye);
  const std::int32_t started = c.Init(o.mapType.c_str(), 1000 / binding.metresPerPixel(), o.mapScale, ini.c_str(),
                                      o.section.c_str(), WholeMetres(local.x), WholeMetres(local.y));
  if (started != 0) {
    return "the graphics start failed (Init returned " + std::to_string(started) + "): " + c.LastErrorText();
  }
  if (o.sky) c.SetSkyColour(o.sky->red, o.sky->green, o.sky->blue);
  if (o.sunDegrees) c.SetSunAngle(*o.sunDegrees);
  if (o.infoMode) c.SetInfoDisplayMode(*o.infoMode);
  if (o.exaggeration) c.SetVertExageration(*o.exaggeration);
  PlaceEye(c, o, eye, binding);
  return std::nullopt;
}

}  // namespace

void Region::DrawTrack(std::vector<MapPoint> line, std::vector<TrackMark> marks, const TrackStyle& style) {
  tracks.push_back(std::make_unique<TrackOverlay>(map(), std::move(line), std::move(marks), style));
}

GpxPath ReadGpxOnRegion(const std::string& file, const Region& region, const RenderOptions& o) {
  const CoordinateSystem* system = region.data->viewSystem();
  if (!system) {
    // --crs is refused without --dem, so only heights can place the
    // sample's walk; a raster without a system can be given one.
    throw std::runtime_error(file + ": a GPX path lies on the Earth, and the " +
                             (o.dem.empty() ? std::string("built-in sample region does not; give heights that do (--dem)")
                                            : o.dem + " has no coordinate system; give it one (--crs)"));
  }
  return ReadGpx(file, *system);
}

RegionRequest RequestFor(const RenderOptions& o) {
  RegionRequest request;
  request.dem = o.dem;
  request.map = o.map;
  request.crs = o.crs;
  request.mapOptions = o.mapOptions;
  // Heights are never needed finer than a map pixel; with a map raster the
  // pixel is chosen once it is open, at most the finest default.
  request.heightSpacing =
      1000 / o.pixelsPerKm.value_or(o.map.empty() ? Region::kDefaultPixelsPerKm : Region::kFinestDefaultPixelsPerKm);
  if (o.cacheMb) request.cacheBytes = static_cast<std::size_t>(*o.cacheMb) << 20;
  // The map is draped under the control's sun, which shines from the
  // east: shaded from there too, its hills show the view's own light, and
  // on heights exaggerated as the view's are.
  request.hostMap = o.hostMap;
  request.hostMap.light = MapLight{90, o.sunDegrees ? static_cast<double>(*o.sunDegrees) : kControlSunDegrees};
  request.hostMap.exaggeration = o.exaggeration.value_or(1);
  return request;
}

double ChosenPixelsPerKm(const RenderOptions& o, const RegionData& data) {
  if (o.pixelsPerKm) return *o.pixelsPerKm;
  const MapRaster* map = data.mapRaster();
  if (!map) return Region::kDefaultPixelsPerKm;
  const double cell = map->placement().viewCellSize();
  return std::clamp(Region::kDefaultPixelsPerCell * 1000 / cell, Region::kDefaultPixelsPerKm,
                    Region::kFinestDefaultPixelsPerKm);
}

namespace {

// The map resolution chosen for a map raster, when it is the one used.
void TellMapRasterPixels(const RenderOptions& o, const RegionData& data, double chosen, const char* command) {
  const MapRaster* map = data.mapRaster();
  if (o.pixelsPerKm || !map) return;
  const double cell = map->placement().viewCellSize();
  const double perCell = cell * chosen / 1000;
  char share[96];
  if (perCell >= 1) {
    std::snprintf(share, sizeof share, "%.3g pixels a cell", perCell);
  } else {
    std::snprintf(share, sizeof share, "%.3g cells a pixel, the finest default the texture budget holds", 1 / perCell);
  }
  std::fprintf(stderr, "%s: map pixels of %.3g m (--pixels-per-km %.0f) for %s's cells of %.3g m: %s\n", command,
               1000 / chosen, chosen, Shown(o.map).c_str(), cell, share);
}

}  // namespace

Region LoadRegion(const RenderOptions& o, const char* command, bool placeEye) {
  Region region;
  region.data = std::make_unique<RegionData>(RequestFor(o));
  for (const std::string& note : region.data->notes()) {
    std::fprintf(stderr, "%s: note: %s\n", command, platform::PrintableText(note).c_str());
  }
  if (region.data->raster()) {
    std::fprintf(stderr, "%s: %s\n", command, platform::PrintableText(region.data->Describe()).c_str());
  }
  // The control takes a missing settings file as all defaults; a typo in
  // the path deserves a word.
  if (!o.ini.empty() && !platform::ReadWholeFile(o.ini)) {
    std::fprintf(stderr, "%s: note: cannot read %s; every setting takes its default\n", command,
                 Shown(o.ini).c_str());
  }
  // Told once the eye is placed: a long reach may take coarser pixels.
  region.pixelsPerKm = ChosenPixelsPerKm(o, *region.data);
  const Extent extent = region.heights().extent();
  MapPoint eye{o.eyeX.value_or(extent.CentreX()), o.eyeY.value_or(extent.CentreY())};
  if (o.eyeLon) eye = region.data->FromLonLat(*o.eyeLon, *o.eyeLat);
  region.eyeX = eye.x;
  region.eyeY = eye.y;
  if (placeEye) PlaceRegionEye(o, region, eye, command);
  if (!o.track.empty()) {
    std::vector<MapPoint> line;
    std::vector<TrackMark> marks;
    if (IsGpxFile(o.track)) {
      GpxPath gpx = ReadGpxOnRegion(o.track, region, o);
      line = std::move(gpx.points);
      for (GpxWaypoint& w : gpx.waypoints) marks.push_back({w.at, std::move(w.name)});
    } else {
      for (const PathPoint& p : ReadPathFile(o.track)) line.push_back({p.x, p.y});
    }
    std::fprintf(stderr, "%s: drawing the track %s: %zu points, %zu waypoints\n", command, Shown(o.track).c_str(),
                 line.size(), marks.size());
    region.DrawTrack(std::move(line), std::move(marks), o.trackStyle);
  }
  return region;
}

ViewReach ChooseReach(const RenderOptions& o, const RegionData& data, MapPoint eye, double pixelsPerKm) {
  ViewReach reach;
  const std::optional<double> set = SettingsFarClippingPlane(o.ini, o.mapType);
  if (o.far) {
    reach.far = *o.far;
    reach.source = "--far";
    reach.written = o.far;
  } else if (set) {
    reach.far = *set;
    reach.source = "FarClippingPlane in " + o.ini;
  } else {
    // As the control derives it.
    reach.far = static_cast<double>(static_cast<std::int32_t>(std::clamp(o.mapScale, -2147483648.0, 2147483647.0))) / 5;
    reach.source = o.mapScaleGiven ? "--map-scale" : "the default map scale";
  }
  const ElevationRaster* raster = data.raster();
  if (raster && !o.far && !set && !o.mapScaleGiven) {
    const ViewPose pose{eye, data.heights().HeightAt(eye.x, eye.y) + o.heightAboveGround, o.pitchDegrees * kDegrees,
                        o.bearingDegrees * kDegrees, static_cast<double>(o.width) / o.height};
    // A little beyond what is needed, so the farthest chunk is whole.
    const double chosen =
        std::min(ReachFor(pose, data.heights().extent(), raster->NoDataHeight()).needed * 1.1 + 1000,
                 kLongestChosenReach);
    if (chosen > reach.far) {
      reach.far = std::ceil(chosen);
      reach.source = "the host's choice for the data and the eye";
      reach.written = reach.far;
      reach.pixelsPerKm = CoarserToHold(o, reach.far, pixelsPerKm);
    }
  }
  reach.far *= FarAdjustment(o);
  if (raster) {
    const double away = DistanceToData(eye, data.heights().extent());
    if (away > reach.far) {
      char text[400];
      std::snprintf(text, sizeof text,
                    "the eye at (%.0f, %.0f) is %.0f m from the data, farther than the view reaches (%.0f m, "
                    "from %s); the data covers %s",
                    eye.x, eye.y, away, reach.far, reach.source.c_str(), ExtentText(data.heights().extent()).c_str());
      const std::optional<std::string> hint = data.OwnUnitsHint(eye);
      throw std::invalid_argument(std::string(text) +
                                  (data.viewSystem() ? " in " + data.viewSystem()->Name() : std::string()) +
                                  (hint ? "; " + *hint : std::string()) +
                                  "; place the eye nearer (--eye, --eye-lonlat) or give --far");
    }
  }
  return reach;
}

namespace {

// The reads' memory, where the user gave none (--cache-mb), for heights
// alone: a map raster is read through GDAL's cache at each tile's own
// resolution, which this does not size, so its budget stays the default.
void SizeCacheForView(const RenderOptions& o, Region& region) {
  const ElevationRaster* raster = region.data->raster();
  if (o.cacheMb || !raster || region.data->mapRaster()) return;
  CacheDemand demand;
  demand.rasterCells = static_cast<double>(raster->columns()) * raster->rows();
  demand.cellSize = raster->placement().viewCellSize();
  demand.reach = region.reach.far;
  region.data->SizeCache(SizedCacheBytes(demand));
}

}  // namespace

void PlaceRegionEye(const RenderOptions& o, Region& region, MapPoint eye, const char* command) {
  region.eyeX = eye.x;
  region.eyeY = eye.y;
  // An eye beyond the view's reach is refused, in one line that says all.
  region.reach = ChooseReach(o, *region.data, eye, region.pixelsPerKm);
  if (const std::optional<std::string> far = region.data->FarEyeNote(eye)) {
    std::fprintf(stderr, "%s: note: %s\n", command, platform::PrintableText(*far).c_str());
  }
  region.settings = std::make_unique<ViewSettingsFile>(o.ini, o.mapType, region.reach.written);
  SizeCacheForView(o, region);
  const bool chosenReach = region.reach.written && !o.far;
  if (chosenReach) {
    std::fprintf(stderr, "%s: the view reaches %.0f m, chosen for the data and the eye (--far sets it)\n", command,
                 *region.reach.written);
  }
  // One line for the map pixels: the reach's where it needs coarser ones,
  // else the map raster's.
  if (chosenReach && region.reach.pixelsPerKm) {
    region.pixelsPerKm = *region.reach.pixelsPerKm;
    std::fprintf(stderr,
                 "%s: map pixels of %.3g m (--pixels-per-km %.0f), so that the control's chunks hold that reach\n",
                 command, 1000 / region.pixelsPerKm, region.pixelsPerKm);
  } else {
    TellMapRasterPixels(o, *region.data, region.pixelsPerKm, command);
  }
}

LookAhead LookAheadFor(const RenderOptions& o, const Region& region) {
  LookAhead ahead = LookAheadFor(o, {region.eyeX, region.eyeY}, region.reach.far);
  // A track's overlay is drawn on the control's thread (its text engine
  // serves one), and a copy of the region would draw the map without it.
  if (region.tracks.empty()) ReadAheadFromCopies(ahead, *region.data);
  return ahead;
}

void ReadAheadFromCopies(LookAhead& ahead, const RegionData& data) {
  if (std::function<std::unique_ptr<RegionData>()> reopen = data.Reopener()) {
    ahead.openCopy = [reopen = std::move(reopen)] {
      std::shared_ptr<const RegionData> copy = reopen();
      return WorkerRegion{copy, &copy->heights(), &copy->map()};
    };
    ahead.workers = std::min(ahead.workers, kMostCopyWorkers);
  }
}

LookAhead LookAheadFor(const RenderOptions& o, MapPoint eye, double far) {
  LookAhead ahead;
  ahead.view = ViewShape{far, static_cast<double>(o.width) / std::max(o.height, 1)};
  ahead.start = EyeReport{eye, o.bearingDegrees * kDegrees, o.pitchDegrees * kDegrees, o.heightAboveGround};
  return ahead;
}

void RegisterCallbacks(const RegionBinding&) {
  SetCallBackPointerHeight(&RegionBinding::Height);
  SetCallBackPointerMapTile(&RegionBinding::MapTile);
  SetCallBackPositionChanged(&RegionBinding::PositionChanged);
}

std::optional<std::string> StartView(control::CTerrain3DCtrl& c, const RenderOptions& o, const Region& region,
                                     const RegionBinding& binding, const char* command) {
  // The control would stop at its first frame, naming the eye in its own
  // coordinates; the user knows only the real ones.
  const MapPoint local = binding.ToControl({region.eyeX, region.eyeY});
  if (!(control::InWorldRange(local.x) && control::InWorldRange(local.y))) {
    const MapPoint origin = binding.origin();
    char text[300];
    std::snprintf(text, sizeof text,
                  "the eye at (%.0f, %.0f) is beyond the control's reach, which is %.0f m either way from the "
                  "region's middle at (%.0f, %.0f)",
                  region.eyeX, region.eyeY, control::WorldLimitMetres(), origin.x, origin.y);
    return std::string(text);
  }
  TellHoverBand(o, region, command);
  return StartAt(c, o, {region.eyeX, region.eyeY}, region.settings->path(), binding);
}

std::optional<std::string> StartView(control::CTerrain3DCtrl& c, const RenderOptions& o, MapPoint eye,
                                     const ViewSettingsFile& settings, const RegionBinding& binding) {
  return StartAt(c, o, eye, settings.path(), binding);
}

void PlaceEye(control::CTerrain3DCtrl& c, const RenderOptions& o, MapPoint eye, const RegionBinding& binding) {
  const MapPoint local = binding.ToControl(eye);
  const double bearing = o.bearingDegrees * kDegrees;
  c.SetCameraFromTwoPoints(local.x, local.y, local.x + std::sin(bearing), local.y + std::cos(bearing),
                           o.heightAboveGround);
  c.SetPositionValues(bearing, o.pitchDegrees * kDegrees, o.heightAboveGround);
}

std::optional<std::string> NoGroundReason(const platform::Bitmap& picture, std::uint32_t sky, const RenderOptions& o,
                                          const Region& region) {
  if (!(o.pitchDegrees < 0)) return std::nullopt;
  for (const std::uint32_t p : picture.pixels)
    if ((p & 0xFFFFFFu) != (sky & 0xFFFFFFu)) return std::nullopt;
  const MapPoint eye{region.eyeX, region.eyeY};
  const double ground = region.data->raster() ? region.data->raster()->NoDataHeight() : region.heights().HeightAt(eye.x, eye.y);
  const ViewPose pose{eye, region.heights().HeightAt(eye.x, eye.y) + o.heightAboveGround, o.pitchDegrees * kDegrees,
                      o.bearingDegrees * kDegrees, static_cast<double>(o.width) / o.height};
  const Reach reach = ReachFor(pose, region.heights().extent(), ground);
  const double far = region.reach.far;
  char text[300];
  if (reach.footOfView && *reach.footOfView > far) {
    std::snprintf(text, sizeof text,
                  "the picture shows no ground: looking down %.1f degrees from %.0f m above it, the ground at the "
                  "foot of the view is %.0f m away, beyond the view's reach of %.0f m (from %s); give --far %.0f "
                  "or more",
                  -o.pitchDegrees, o.heightAboveGround, *reach.footOfView, far, region.reach.source.c_str(),
                  std::ceil(*reach.footOfView * 1.1));
  } else {
    std::snprintf(text, sizeof text,
                  "the picture shows no ground although the view looks down %.1f degrees; the view reaches %.0f m "
                  "(from %s): give a larger --far, or look down more steeply (--pitch)",
                  -o.pitchDegrees, far, region.reach.source.c_str());
  }
  return text;
}

std::string Shown(const std::string& name) { return platform::PrintableText(name); }

int Fail(const char* command, std::string message) {
  for (char& ch : message)
    if (ch == '\n') ch = ' ';
  std::fprintf(stderr, "%s: %s\n", command, platform::PrintableText(message).c_str());
  return 1;
}

}  // namespace host
