/*
 * Opens the heights and the map into a RegionData and settles the system the view is drawn in. The
 * heights come first, because they fix the view's system and extent; the map is then placed
 * against both, borrowing the heights' system or extent when it lacks its own. Heights far finer
 * than needed are replaced by a coarser virtual raster. What can be worked around becomes a note
 * in r.notes_, while an unusable file throws DataFileError and a bad --crs std::invalid_argument.
 */
#include "host/geodata/region_rasters.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>

#include <gdal_priv.h>

#include "host/geodata/data_file.h"
#include "host/geodata/gdal_elevation_raster.h"
#include "host/geodata/gdal_map_raster.h"
#include "host/geodata/gdal_runtime.h"
#include "host/geodata/gdal_system.h"
#include "host/geodata/virtual_raster.h"
#include "host/region/data_file_error.h"

namespace host {

namespace {

// The view's system from --crs, else from the raster's own.
std::optional<CoordinateSystem> ViewSystem(const std::optional<CoordinateSystem>& own, const std::string& crs,
                                           const Extent& rasterExtent, const std::string& path,
                                           std::vector<std::string>& notes) {
  // An empty result means that the raster's coordinates serve as the view's unchanged, as metres.
  // A given --crs wins over the raster's own system, but it must be projected.
  if (!crs.empty()) {
    std::optional<CoordinateSystem> view;
    try {
      view = GdalSystemFromDefinition(crs);
    } catch (const std::invalid_argument& e) {
      throw std::invalid_argument(std::string("--crs: ") + e.what());
    }
    if (!view->IsProjected()) {
      throw std::invalid_argument("--crs: " + view->NameAndId() +
                                  " is not a projected system; the view needs one in metres, such as a UTM zone");
    }
    if (view->MetresPerUnit() != 1.0) view = view->InMetres();
    if (!own) notes.push_back(path + " has no coordinate system of its own; taken to be in " + view->NameAndId());
    return view;
  }
  if (!own) return std::nullopt;
  // Degrees make no view in metres, so the UTM zone at the raster's centre is taken: a raster from
  // 6 to 8 degrees east has its centre at 7, in zone 32.
  if (own->IsGeographic()) return own->UtmAt(rasterExtent.CentreX(), rasterExtent.CentreY());
  if (own->IsProjected()) return own->MetresPerUnit() == 1.0 ? *own : own->InMetres();
  notes.push_back(path + " is in " + own->NameAndId() + ", neither projected nor geographic; its coordinates are taken "
                  "as metres as they stand");
  return std::nullopt;
}

// The comparisons are strict, so extents that only share an edge, such as 0 to 10 and 10 to 20, do
// not overlap.
bool Overlap(const Extent& a, const Extent& b) {
  return a.west < b.east && b.west < a.east && a.south < b.north && b.south < a.north;
}

// The transformation between two systems, none where they are the same.
std::unique_ptr<CoordinateTransform> Between(const CoordinateSystem* from, const CoordinateSystem* to,
                                             const std::string& path) {
  // A system missing on either side gives null too, and coordinates then pass through unchanged.
  if (!from || !to || from->SameAs(*to)) return nullptr;
  try {
    return std::make_unique<CoordinateTransform>(*from, *to);
  } catch (const std::invalid_argument& e) {
    throw DataFileError(path + ": " + e.what());
  }
}

}  // namespace

// The order matters: OpenMap reads view_, own_, heights_ and hostMap_, which OpenHeights and
// MakeHostMap must have set. The cache limit holds for GDAL in the whole process, not just for
// this region.
void RegionRasters::Open(RegionData& r, const RegionRequest& request, std::optional<OpenRaster> heights,
                         std::optional<OpenRaster> map) {
  StartGdal();
  GDALSetCacheMax64(static_cast<GIntBig>(r.gdalBytes_));
  if (!heights) heights = OpenRaster{request.dem, OpenWithGdal(request.dem, DataKind::kRaster)};
  OpenHeights(r, request, std::move(*heights));
  r.MakeHostMap(request.hostMap);
  if (map) {
    OpenMap(r, std::move(*map), request.mapOptions);
  } else if (!request.map.empty()) {
    OpenMap(r, OpenRaster{request.map, OpenWithGdal(request.map, DataKind::kRaster)}, request.mapOptions);
  }
}

void RegionRasters::OpenHeights(RegionData& r, const RegionRequest& request, OpenRaster heights) {
  const std::string& path = heights.name;
  Dataset dataset = std::move(heights.dataset);
  GeoTransform geo{};
  if (dataset->GetGeoTransform(geo.data()) != CE_None) {
    throw DataFileError(path + ": has no geotransform, so nothing places its cells on the ground");
  }
  r.own_ = SystemOf(dataset->GetSpatialRef());
  if (r.own_) r.own_ = r.own_->Horizontal();
  const int columns = dataset->GetRasterXSize(), rows = dataset->GetRasterYSize();
  try {
    // Placed without transformations, just for the extent that ViewSystem needs before the view's
    // system is known.
    const RasterPlacement plain(geo, columns, rows);
    r.view_ = ViewSystem(r.own_, request.crs, plain.rasterExtent(), path, r.notes_);
    // Takes geo by reference, so the second call, after geo has been read again from the coarser
    // raster, places the new, larger cells.
    const auto place = [&](GDALDataset& d) {
      return RasterPlacement(geo, d.GetRasterXSize(), d.GetRasterYSize(),
                             Between(r.view_ ? &*r.view_ : nullptr, r.rasterSystem(), path),
                             Between(r.rasterSystem(), r.view_ ? &*r.view_ : nullptr, path));
    };
    RasterPlacement placement = place(*dataset);
    // Doubled while the coarser cell still fits in heightSpacing. Cells of 0.5 m with a spacing of
    // 5 m go to 1, 2 and 4 m, and 8 m is too large, so factor ends at 8. The cap ends the loop for
    // a cell size of 0 and keeps factor within int.
    int factor = 1;
    while (factor < (1 << 24) && placement.viewCellSize() * factor * 2 <= request.heightSpacing) factor *= 2;
    if (factor > 1) {
      // Averaging more than 8 x 8 cells a cell would read the raster's
      // cells after all: past that a cell takes the one at its centre.
      const double cell = placement.viewCellSize();
      // The coarser raster reads its cells from this dataset, so r keeps it open.
      r.fineHeights_ = std::move(dataset);
      r.fineColumns_ = columns;
      r.fineRows_ = rows;
      dataset = Coarser(*r.fineHeights_, factor, factor <= 8, path);
      dataset->GetGeoTransform(geo.data());
      placement = place(*dataset);
      char text[160];
      std::snprintf(text, sizeof text, "its cells of %.3g m are far finer than map pixels of %.3g m: heights are "
                    "read in cells of %.3g m", cell, request.heightSpacing, placement.viewCellSize());
      r.notes_.push_back(path + ": " + text);
    }
    auto raster =
        std::make_unique<GdalElevationRaster>(path, std::move(dataset), std::move(placement), r.cache_, r.gdalBytes_);
    r.raster_ = raster.get();
    r.heights_ = std::move(raster);
  } catch (const std::invalid_argument& e) {
    // A bad --crs is a fault of the option, not of the file, so it goes on without the path and
    // with its type; the prefix from ViewSystem tells the two apart.
    const std::string what = e.what();
    if (what.rfind("--crs: ", 0) == 0) throw;
    throw DataFileError(path + ": " + what);
  }
  if (!r.raster_->unitKnown()) {
    r.notes_.push_back(path + ": its heights are in '" + r.raster_->unit() +
                       "', a unit not known here; taken as metres");
  }
}

void RegionRasters::OpenMap(RegionData& r, OpenRaster opened, const MapOptions& options) {
  const std::string& path = opened.name;
  Dataset dataset = std::move(opened.dataset);
  const int columns = dataset->GetRasterXSize(), rows = dataset->GetRasterYSize();
  GeoTransform geo{};
  const bool placed = dataset->GetGeoTransform(geo.data()) == CE_None;
  std::optional<CoordinateSystem> own;
  if (placed) {
    own = SystemOf(dataset->GetSpatialRef());
    if (own) own = own->Horizontal();
    // When neither file names a system, own stays empty and the map's coordinates are taken as the
    // view's.
    if (!own && r.own_) own = r.own_;
    if (own && !r.view_) {
      r.notes_.push_back(path + " is in " + own->NameAndId() + ", but the heights have no system to relate it to; "
                         "its coordinates are taken as theirs");
      own.reset();
    }
  } else {
    // Unlike heights, a map without a geotransform is accepted: it is stretched over the extent of
    // the heights.
    geo = RasterPlacement::Stretched(r.heights_->extent(), columns, rows);
  }
  // own can be set here only if view_ is, because it was reset above otherwise; that makes the
  // dereference valid.
  const CoordinateSystem* view = own ? &*r.view_ : nullptr;
  try {
    RasterPlacement placement(geo, columns, rows, Between(view, own ? &*own : nullptr, path),
                              Between(own ? &*own : nullptr, view, path));
    // This is no error: the map is still opened, and the host's map is handed to it.
    if (!Overlap(placement.viewExtent(), r.heights_->extent())) {
      r.notes_.push_back(path + " does not overlap the heights; the host's own map is drawn instead");
    }
    auto map = std::make_unique<GdalMapRaster>(path, std::move(dataset), geo, std::move(placement), options,
                                               own ? &*own : nullptr, view, r.gdalBytes_, *r.hostMap_);
    for (const std::string& note : map->colours().notes) r.notes_.push_back(note);
    r.mapRaster_ = map.get();
    r.map_ = std::move(map);
  } catch (const std::invalid_argument& e) {
    throw DataFileError(path + ": " + e.what());
  }
}

}  // namespace host
