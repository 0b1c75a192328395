#include "host/region/region_data.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <tuple>

#include <gdal_priv.h>

#include "host/region/data_file.h"
#include "host/region/data_file_error.h"
#include "host/region/gdal_runtime.h"
#include "host/region/map_raster.h"
#include "host/region/relief_map.h"
#include "host/region/sample_landscape.h"
#include "host/region/virtual_raster.h"
#include "host/region/topographic_map.h"

namespace host {

namespace {

std::string Named(const CoordinateSystem& system) {
  const std::string id = system.Id();
  return system.Name() + (id.empty() ? "" : " (" + id + ")");
}

// The view's system from --crs, else from the raster's own.
std::optional<CoordinateSystem> ViewSystem(const std::optional<CoordinateSystem>& own, const std::string& crs,
                                           const Extent& rasterExtent, const std::string& path,
                                           std::vector<std::string>& notes) {
  if (!crs.empty()) {
    std::optional<CoordinateSystem> view;
    try {
      view = CoordinateSystem::FromDefinition(crs);
    } catch (const std::invalid_argument& e) {
      throw std::invalid_argument(std::string("--crs: ") + e.what());
    }
    if (!view->IsProjected()) {
      throw std::invalid_argument("--crs: " + Named(*view) +
                                  " is not a projected system; the view needs one in metres, such as a UTM zone");
    }
    if (view->MetresPerUnit() != 1.0) view = view->InMetres();
    if (!own) notes.push_back(path + " has no coordinate system of its own; taken to be in " + Named(*view));
    return view;
  }
  if (!own) return std::nullopt;
  if (own->IsGeographic()) return own->UtmAt(rasterExtent.CentreX(), rasterExtent.CentreY());
  if (own->IsProjected()) return own->MetresPerUnit() == 1.0 ? *own : own->InMetres();
  notes.push_back(path + " is in " + Named(*own) + ", neither projected nor geographic; its coordinates are taken "
                  "as metres as they stand");
  return std::nullopt;
}

bool Overlap(const Extent& a, const Extent& b) {
  return a.west < b.east && b.west < a.east && a.south < b.north && b.south < a.north;
}

}  // namespace

RegionData::RegionData(const RegionRequest& request)
    : cache_(std::max(request.cacheBytes, kSmallestCacheBytes) / 4 * 3),
      gdalBytes_(std::max(request.cacheBytes, kSmallestCacheBytes) / 4) {
  if (request.dem.empty()) {
    heights_ = std::make_unique<SampleLandscape>();
    MakeHostMap(request.hostMap);
    return;
  }
  StartGdal();
  GDALSetCacheMax64(static_cast<GIntBig>(gdalBytes_));
  OpenHeights(request, OpenRaster{request.dem, OpenDataFile(request.dem, DataKind::kRaster)});
  MakeHostMap(request.hostMap);
  if (!request.map.empty()) {
    OpenMap(OpenRaster{request.map, OpenDataFile(request.map, DataKind::kRaster)}, request.mapOptions);
  }
}

void RegionData::SizeCache(std::size_t bytes) {
  bytes = std::max(bytes, kSmallestCacheBytes);
  cache_.SetCapacity(bytes / 4 * 3);
  gdalBytes_ = std::max(bytes / 4, raster_ ? raster_->tiles().blockBytes() : std::size_t{0});
  if (raster_) GDALSetCacheMax64(static_cast<GIntBig>(gdalBytes_));
}

RegionData::RegionData(const RegionRequest& request, OpenRaster heights, std::optional<OpenRaster> map)
    : cache_(std::max(request.cacheBytes, kSmallestCacheBytes) / 4 * 3),
      gdalBytes_(std::max(request.cacheBytes, kSmallestCacheBytes) / 4) {
  StartGdal();
  GDALSetCacheMax64(static_cast<GIntBig>(gdalBytes_));
  OpenHeights(request, std::move(heights));
  MakeHostMap(request.hostMap);
  if (map) {
    OpenMap(std::move(*map), request.mapOptions);
  } else if (!request.map.empty()) {
    OpenMap(OpenRaster{request.map, OpenDataFile(request.map, DataKind::kRaster)}, request.mapOptions);
  }
}

void RegionData::MakeHostMap(const HostMap& look) {
  // The colours span the raster's heights, at least 50 m of them; the
  // sample's are its own.
  double low = TopographicMap::kLow, high = TopographicMap::kHigh;
  if (raster_) {
    std::tie(low, high) = raster_->ApproximateRange();
    high = std::max(high, low + 50);
  }
  const MapStyle style = look.style.value_or(raster_ ? MapStyle::kRelief : MapStyle::kTopographic);
  ColourRamp ramp = ColourRamp::Default();
  if (!look.reliefColours.empty()) {
    std::ifstream file(look.reliefColours, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    if (!file) throw DataFileError(look.reliefColours + ": cannot be read as a colour-relief file");
    try {
      ramp = ColourRamp::Parse(text.str());
    } catch (const std::invalid_argument& e) {
      throw DataFileError(look.reliefColours + ": " + e.what());
    }
  }
  const std::uint32_t noData = look.noDataColour.value_or(ramp.noDataColour().value_or(TopographicMap::kNoDataColour));
  if (style == MapStyle::kTopographic) {
    hostMap_ = std::make_unique<TopographicMap>(*heights_, low, high, look.light, noData);
    return;
  }
  ReliefLook relief{ramp.Over(low, high), style == MapStyle::kRelief, look.contours, look.exaggeration, look.light,
                    noData};
  hostMap_ = std::make_unique<ReliefMap>(*heights_, std::move(relief));
}

RegionData::~RegionData() = default;

std::unique_ptr<CoordinateTransform> RegionData::Between(const CoordinateSystem* from, const CoordinateSystem* to,
                                                         const std::string& path) const {
  if (!from || !to || from->SameAs(*to)) return nullptr;
  try {
    return std::make_unique<CoordinateTransform>(*from, *to);
  } catch (const std::invalid_argument& e) {
    throw DataFileError(path + ": " + e.what());
  }
}

void RegionData::OpenHeights(const RegionRequest& request, OpenRaster heights) {
  const std::string& path = heights.name;
  Dataset dataset = std::move(heights.dataset);
  GeoTransform geo{};
  if (dataset->GetGeoTransform(geo.data()) != CE_None) {
    throw DataFileError(path + ": has no geotransform, so nothing places its cells on the ground");
  }
  own_ = CoordinateSystem::Of(dataset->GetSpatialRef());
  if (own_) own_ = own_->Horizontal();
  const int columns = dataset->GetRasterXSize(), rows = dataset->GetRasterYSize();
  try {
    const RasterPlacement plain(geo, columns, rows);
    view_ = ViewSystem(own_, request.crs, plain.rasterExtent(), path, notes_);
    const auto place = [&](GDALDataset& d) {
      return RasterPlacement(geo, d.GetRasterXSize(), d.GetRasterYSize(),
                             Between(view_ ? &*view_ : nullptr, rasterSystem(), path),
                             Between(rasterSystem(), view_ ? &*view_ : nullptr, path));
    };
    RasterPlacement placement = place(*dataset);
    int factor = 1;
    while (factor < (1 << 24) && placement.viewCellSize() * factor * 2 <= request.heightSpacing) factor *= 2;
    if (factor > 1) {
      // Averaging more than 8 x 8 cells a cell would read the raster's
      // cells after all: past that a cell takes the one at its centre.
      const double cell = placement.viewCellSize();
      fineHeights_ = std::move(dataset);
      dataset = Coarser(*fineHeights_, factor, factor <= 8, path);
      dataset->GetGeoTransform(geo.data());
      placement = place(*dataset);
      char text[160];
      std::snprintf(text, sizeof text, "its cells of %.3g m are far finer than map pixels of %.3g m: heights are "
                    "read in cells of %.3g m", cell, request.heightSpacing, placement.viewCellSize());
      notes_.push_back(path + ": " + text);
    }
    auto raster = std::make_unique<ElevationRaster>(path, std::move(dataset), std::move(placement), cache_, gdalBytes_);
    raster_ = raster.get();
    heights_ = std::move(raster);
  } catch (const std::invalid_argument& e) {
    const std::string what = e.what();
    if (what.rfind("--crs: ", 0) == 0) throw;
    throw DataFileError(path + ": " + what);
  }
  if (!raster_->unitKnown()) {
    notes_.push_back(path + ": its heights are in '" + raster_->unit() + "', a unit not known here; taken as metres");
  }
}

void RegionData::OpenMap(OpenRaster opened, const MapOptions& options) {
  const std::string& path = opened.name;
  Dataset dataset = std::move(opened.dataset);
  const int columns = dataset->GetRasterXSize(), rows = dataset->GetRasterYSize();
  GeoTransform geo{};
  const bool placed = dataset->GetGeoTransform(geo.data()) == CE_None;
  std::optional<CoordinateSystem> own;
  if (placed) {
    own = CoordinateSystem::Of(dataset->GetSpatialRef());
    if (own) own = own->Horizontal();
    if (!own && own_) own = own_;
    if (own && !view_) {
      notes_.push_back(path + " is in " + Named(*own) + ", but the heights have no system to relate it to; its "
                       "coordinates are taken as theirs");
      own.reset();
    }
  } else {
    geo = RasterPlacement::Stretched(heights_->extent(), columns, rows);
  }
  const CoordinateSystem* view = own ? &*view_ : nullptr;
  try {
    RasterPlacement placement(geo, columns, rows, Between(view, own ? &*own : nullptr, path),
                              Between(own ? &*own : nullptr, view, path));
    if (!Overlap(placement.viewExtent(), heights_->extent())) {
      notes_.push_back(path + " does not overlap the heights; the host's own map is drawn instead");
    }
    auto map = std::make_unique<MapRaster>(path, std::move(dataset), geo, std::move(placement), options,
                                           own ? &*own : nullptr, view, gdalBytes_, *hostMap_);
    for (const std::string& note : map->colours().notes) notes_.push_back(note);
    mapRaster_ = map.get();
    map_ = std::move(map);
  } catch (const std::invalid_argument& e) {
    throw DataFileError(path + ": " + e.what());
  }
}

std::string RegionData::Describe() const {
  if (!raster_) return "built-in sample region";
  GDALDataset* cells = fineHeights_.get();
  std::string text = raster_->name() + ": " + std::to_string(cells ? cells->GetRasterXSize() : raster_->columns()) +
                     " x " + std::to_string(cells ? cells->GetRasterYSize() : raster_->rows()) + " cells";
  if (own_) text += " in " + Named(*own_);
  if (view_ && (!own_ || !view_->SameAs(*own_))) text += ", shown in " + Named(*view_);
  if (!own_ && !view_) text += " in coordinates of no known system, taken as metres";
  return text;
}

namespace {

std::string PointText(MapPoint p) {
  char text[96];
  std::snprintf(text, sizeof text, "(%.1f, %.1f)", p.x, p.y);
  return text;
}

}  // namespace

std::optional<std::string> RegionData::FarEyeNote(MapPoint eye) const {
  if (!raster_) return std::nullopt;
  const Extent e = heights_->extent();
  const double away = std::hypot(std::max({e.west - eye.x, 0.0, eye.x - e.east}),
                                 std::max({e.south - eye.y, 0.0, eye.y - e.north}));
  if (!(away > std::max(e.Width(), e.Height()))) return std::nullopt;
  char distance[48];
  std::snprintf(distance, sizeof distance, "%.1f km", away / 1000);
  std::string note = "the eye at " + PointText(eye) + " lies " + distance + " from the heights, which lie within " +
                     PointText({e.west, e.south}) + " to " + PointText({e.east, e.north}) + " in view metres" +
                     (view_ ? " (" + Named(*view_) + ")" : "");
  if (const std::optional<std::string> hint = OwnUnitsHint(eye)) note += "; " + *hint;
  return note;
}

std::optional<std::string> RegionData::OwnUnitsHint(MapPoint eye) const {
  // The raster's own numbers, in feet say, taken for metres.
  if (!raster_ || !own_ || !view_ || !own_->IsProjected() || own_->MetresPerUnit() == 1.0) return std::nullopt;
  const Extent e = heights_->extent();
  MapPoint own = eye;
  const CoordinateTransform toView(*own_, *view_);
  if (!toView.Transform(own.x, own.y) || own.x < e.west || own.x > e.east || own.y < e.south || own.y > e.north) {
    return std::nullopt;
  }
  return "in " + raster_->name() + "'s own units (" + own_->UnitName() + ") " + PointText(eye) + " is " +
         PointText(own) + " in view metres";
}

MapPoint RegionData::FromLonLat(double lon, double lat) const {
  if (!view_) {
    throw std::invalid_argument(raster_ ? raster_->name() + " has no coordinate system to place longitudes in"
                                        : "the built-in sample region lies nowhere on Earth");
  }
  const CoordinateTransform toView(CoordinateSystem::Wgs84(), *view_);
  MapPoint p{lon, lat};
  if (!toView.Transform(p.x, p.y)) {
    throw std::invalid_argument("longitude " + std::to_string(lon) + ", latitude " + std::to_string(lat) +
                                " lies outside " + view_->Name());
  }
  return p;
}

MapPoint RegionData::ToLonLat(MapPoint point) const {
  if (!view_) throw std::invalid_argument("the region has no coordinate system");
  const CoordinateTransform toLonLat(*view_, CoordinateSystem::Wgs84());
  toLonLat.Transform(point.x, point.y);
  return point;
}

}  // namespace host
