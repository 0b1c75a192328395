#include "host/view/region_setup.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numbers>

#include "host/region/map_raster.h"
#include "host/region/topographic_map.h"
#include "platform/printable_text.h"
#include "platform/shared_file.h"
#include "tolvex3d/host_callbacks.h"

namespace host {

namespace {

constexpr double kDegrees = std::numbers::pi / 180.0;
// The control's sun elevation until SetSunAngle says otherwise.
constexpr double kControlSunDegrees = 22.5;

// Init takes the eye in whole metres; one beyond the 32-bit range is held
// at its end, and the control's own range check judges it.
std::int32_t WholeMetres(double metres) {
  const double rounded = std::round(metres);
  if (!(rounded > INT32_MIN)) return INT32_MIN;
  return rounded < INT32_MAX ? static_cast<std::int32_t>(rounded) : INT32_MAX;
}

}  // namespace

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
  request.cacheBytes = static_cast<std::size_t>(o.cacheMb) << 20;
  // The map is draped under the control's sun, which shines from the
  // east: shaded from there too, its hills show the view's own light.
  request.mapLight = MapLight{90, o.sunDegrees ? static_cast<double>(*o.sunDegrees) : kControlSunDegrees};
  return request;
}

double ChosenPixelsPerKm(const RenderOptions& o, const RegionData& data, const char* command) {
  if (o.pixelsPerKm) return *o.pixelsPerKm;
  const MapRaster* map = data.mapRaster();
  if (!map) return Region::kDefaultPixelsPerKm;
  const double cell = map->placement().viewCellSize();
  const double chosen = std::clamp(Region::kDefaultPixelsPerCell * 1000 / cell, Region::kDefaultPixelsPerKm,
                                   Region::kFinestDefaultPixelsPerKm);
  if (command) {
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
  return chosen;
}

Region LoadRegion(const RenderOptions& o, const char* command) {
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
  region.pixelsPerKm = ChosenPixelsPerKm(o, *region.data, command);
  const Extent extent = region.heights().extent();
  region.eyeX = o.eyeX.value_or(extent.CentreX());
  region.eyeY = o.eyeY.value_or(extent.CentreY());
  if (o.eyeLon) {
    const MapPoint eye = region.data->FromLonLat(*o.eyeLon, *o.eyeLat);
    region.eyeX = eye.x;
    region.eyeY = eye.y;
  }
  if (const std::optional<std::string> far = region.data->FarEyeNote({region.eyeX, region.eyeY})) {
    std::fprintf(stderr, "%s: note: %s\n", command, platform::PrintableText(*far).c_str());
  }
  return region;
}

void RegisterCallbacks(const RegionBinding&) {
  SetCallBackPointerHeight(&RegionBinding::Height);
  SetCallBackPointerMapTile(&RegionBinding::MapTile);
  SetCallBackPositionChanged(&RegionBinding::PositionChanged);
}

std::optional<std::string> StartView(control::CTerrain3DCtrl& c, const RenderOptions& o, const Region& region,
                                     const RegionBinding& binding) {
  return StartView(c, o, MapPoint{region.eyeX, region.eyeY}, binding);
}

std::optional<std::string> StartView(control::CTerrain3DCtrl& c, const RenderOptions& o, MapPoint eye,
                                     const RegionBinding& binding) {
  RegisterCallbacks(binding);
  // The control sees coordinates local to the binding's origin; the user
  // sees only real ones.
  const MapPoint local = binding.ToControl(eye);
  const std::int32_t started = c.Init(o.mapType.c_str(), 1000 / binding.metresPerPixel(), o.mapScale, o.ini.c_str(),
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

void PlaceEye(control::CTerrain3DCtrl& c, const RenderOptions& o, MapPoint eye, const RegionBinding& binding) {
  const MapPoint local = binding.ToControl(eye);
  const double bearing = o.bearingDegrees * kDegrees;
  c.SetCameraFromTwoPoints(local.x, local.y, local.x + std::sin(bearing), local.y + std::cos(bearing),
                           o.heightAboveGround);
  c.SetPositionValues(bearing, o.pitchDegrees * kDegrees, o.heightAboveGround);
}

std::string Shown(const std::string& name) { return platform::PrintableText(name); }

int Fail(const char* command, std::string message) {
  for (char& ch : message)
    if (ch == '\n') ch = ' ';
  std::fprintf(stderr, "%s: %s\n", command, platform::PrintableText(message).c_str());
  return 1;
}

}  // namespace host
