/*
 * Sets up a region over the built-in landscape or over rasters that the geodata module opens into
 * it, and answers questions about its place on Earth. A null raster_ marks the sample, and most
 * methods branch on it. The states of the files are taken before opening and kept with the
 * request, so that Reopener can check them before it builds a copy on the same block cache.
 * Heights must exist before MakeHostMap runs, because the painters it makes are built over them.
 */
#include "host/region/region_data.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <tuple>

#include <sys/stat.h>

#include "host/region/data_file_error.h"
#include "host/region/geodata_module.h"
#include "host/region/relief_map.h"
#include "host/region/sample_landscape.h"
#include "host/region/topographic_map.h"

namespace host {

// The budget is raised to the smallest allowed, then split three to one: 256 MiB gives 192 MiB to
// the height blocks and 64 MiB to GDAL. Dividing before multiplying keeps a huge budget from
// overflowing.
RegionData::RegionData(const RegionRequest& request)
    : RegionData(request, std::max(request.cacheBytes, kSmallestCacheBytes) / 4 * 3,
                 std::max(request.cacheBytes, kSmallestCacheBytes) / 4, nullptr) {}

RegionData::RegionData(const RegionRequest& request, std::size_t blockBytes, std::size_t gdalBytes,
                       BlockCache* shared)
    : ownCache_(shared ? 0 : blockBytes), cache_(shared ? *shared : ownCache_), gdalBytes_(gdalBytes) {
  if (request.dem.empty()) {
    heights_ = std::make_unique<SampleLandscape>();
    MakeHostMap(request.hostMap);
    return;
  }
  // Taken before the files are opened: a file changed since reads as
  // changed when it is opened again.
  std::vector<FileState> files;
  for (const std::string* path : {&request.dem, &request.map}) {
    if (path->empty()) continue;
    if (const std::optional<FileState> file = RegularFile(*path)) files.push_back(*file);
  }
  Geodata().openRegionRasters(*this, request, std::nullopt, std::nullopt);
  // The counts agree only if every named file is a regular one. Heights from a file under a map
  // from a pipe give 1 of 2, and the region cannot be reopened.
  if (files.size() == (request.map.empty() ? 1u : 2u)) {
    request_ = request;
    files_ = std::move(files);
  }
}

std::optional<RegionData::FileState> RegionData::RegularFile(const std::string& path) {
  struct stat info {};
  // stat follows symbolic links, so a link is judged by its target, and pointing it at another
  // file reads as a change.
  if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  return FileState{static_cast<unsigned long long>(info.st_dev), static_cast<unsigned long long>(info.st_ino),
                   static_cast<long long>(info.st_size),
                   static_cast<long long>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec};
}

std::function<std::unique_ptr<RegionData>()> RegionData::Reopener() const {
  if (!request_) return {};
  // The request, file states and GDAL share are copied as they are now, but the cache is held by
  // address, so the function must not be called once this region is gone.
  return [request = *request_, files = files_, shared = &cache_, gdalBytes = gdalBytes_] {
    std::size_t i = 0;
    for (const std::string* path : {&request.dem, &request.map}) {
      if (path->empty()) continue;
      // The index advances only for paths that are not empty, matching the order in which the
      // constructor stored the states. A missing file yields an empty optional, which differs from
      // any state and so throws too.
      if (RegularFile(*path) != files[i++]) throw DataFileError(*path + ": has changed since it was opened");
    }
    return std::unique_ptr<RegionData>(new RegionData(request, 0, gdalBytes, shared));
  };
}

void RegionData::SizeCache(std::size_t bytes) {
  bytes = std::max(bytes, kSmallestCacheBytes);
  cache_.SetCapacity(bytes / 4 * 3);
  // One block must fit whatever the budget: at 32 MiB GDAL's quarter is 8 MiB, but a block of 12
  // MiB raises it to 12, beyond the budget.
  gdalBytes_ = std::max(bytes / 4, raster_ ? raster_->tiles().blockBytes() : std::size_t{0});
  if (raster_) Geodata().setGdalCacheBytes(gdalBytes_);
}

RegionData::RegionData(const RegionRequest& request, OpenRaster heights, std::optional<OpenRaster> map)
    : ownCache_(std::max(request.cacheBytes, kSmallestCacheBytes) / 4 * 3),
      cache_(ownCache_),
      gdalBytes_(std::max(request.cacheBytes, kSmallestCacheBytes) / 4) {
  Geodata().openRegionRasters(*this, request, std::move(heights), std::move(map));
}

void RegionData::MakeHostMap(const HostMap& look) {
  // The colours span the raster's heights, at least 50 m of them; the
  // sample's are its own.
  double low = TopographicMap::kLow, high = TopographicMap::kHigh;
  if (raster_) {
    std::tie(low, high) = raster_->ApproximateRange();
    // Nearly flat land would otherwise stretch the whole ramp over a few metres: heights of 300 to
    // 310 m are coloured as 300 to 350.
    high = std::max(high, low + 50);
  }
  const MapStyle style = look.style.value_or(raster_ ? MapStyle::kRelief : MapStyle::kTopographic);
  ColourRamp ramp = ColourRamp::Default();
  if (!look.reliefColours.empty()) {
    std::ifstream file(look.reliefColours, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    // Tested after the read, on the file's own state. An empty file sets the failure on text
    // instead, so it goes on to Parse.
    if (!file) throw DataFileError(look.reliefColours + ": cannot be read as a colour-relief file");
    try {
      ramp = ColourRamp::Parse(text.str());
    } catch (const std::invalid_argument& e) {
      throw DataFileError(look.reliefColours + ": " + e.what());
    }
  }
  // The user's colour wins, then the one in the ramp, then the fixed default.
  const std::uint32_t noData = look.noDataColour.value_or(ramp.noDataColour().value_or(TopographicMap::kNoDataColour));
  // The topographic map takes nothing from the ramp but its no-data colour.
  if (style == MapStyle::kTopographic) {
    hostMap_ = std::make_unique<TopographicMap>(*heights_, low, high, look.light, noData);
    return;
  }
  ReliefLook relief{ramp.Over(low, high), style == MapStyle::kRelief, look.contours, look.exaggeration, look.light,
                    noData};
  hostMap_ = std::make_unique<ReliefMap>(*heights_, std::move(relief));
}

RegionData::~RegionData() = default;

std::string RegionData::Describe() const {
  if (!raster_) return "built-in sample region";
  const bool fine = fineHeights_ != nullptr;
  std::string text = raster_->name() + ": " + std::to_string(fine ? fineColumns_ : raster_->columns()) + " x " +
                     std::to_string(fine ? fineRows_ : raster_->rows()) + " cells";
  if (own_) text += " in " + own_->NameAndId();
  if (view_ && (!own_ || !view_->SameAs(*own_))) text += ", shown in " + view_->NameAndId();
  if (!own_ && !view_) text += " in coordinates of no known system, taken as metres";
  return text;
}

namespace {

std::string PointText(MapPoint p) {
  char text[96];
  // A huge coordinate is cut off at the buffer's end rather than written past it.
  std::snprintf(text, sizeof text, "(%.1f, %.1f)", p.x, p.y);
  return text;
}

}  // namespace

std::optional<std::string> RegionData::FarEyeNote(MapPoint eye) const {
  if (!raster_) return std::nullopt;
  const Extent e = heights_->extent();
  // Each term is the distance beyond the nearer side, or 0 between the sides. For heights over 0
  // to 1000 by 0 to 500, an eye at (4000, 200) is 3000 m away, more than the larger side of 1000,
  // and gets a note.
  const double away = std::hypot(std::max({e.west - eye.x, 0.0, eye.x - e.east}),
                                 std::max({e.south - eye.y, 0.0, eye.y - e.north}));
  // Written so that a NaN distance gives no note.
  if (!(away > std::max(e.Width(), e.Height()))) return std::nullopt;
  char distance[48];
  std::snprintf(distance, sizeof distance, "%.1f km", away / 1000);
  std::string note = "the eye at " + PointText(eye) + " lies " + distance + " from the heights, which lie within " +
                     PointText({e.west, e.south}) + " to " + PointText({e.east, e.north}) + " in view metres" +
                     (view_ ? " (" + view_->NameAndId() + ")" : "");
  if (const std::optional<std::string> hint = OwnUnitsHint(eye)) note += "; " + *hint;
  return note;
}

std::optional<std::string> RegionData::OwnUnitsHint(MapPoint eye) const {
  // The raster's own numbers, in feet say, taken for metres.
  if (!raster_ || !own_ || !view_ || !own_->IsProjected() || own_->MetresPerUnit() == 1.0) return std::nullopt;
  const Extent e = heights_->extent();
  // The eye's numbers are reread as raster units and converted in place: 32808.4 international
  // feet become about 10000 m. The hint is given only if the result falls on the heights, edges
  // included.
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
  // Built anew on each call, which matters to a caller converting many points. Longitude goes in
  // as x and latitude as y.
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
  // The reverse of FromLonLat: the point, a copy of the caller's, comes back with longitude in x
  // and latitude in y.
  const CoordinateTransform toLonLat(*view_, CoordinateSystem::Wgs84());
  toLonLat.Transform(point.x, point.y);
  return point;
}

}  // namespace host
