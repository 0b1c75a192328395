#include "host/geodata/gdal_map_raster.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <utility>

#include <gdal_priv.h>

#include "host/geodata/band_tiles.h"
#include "host/geodata/choose_map_colours.h"
#include "host/geodata/gdal_runtime.h"
#include "host/geodata/virtual_raster.h"
#include "host/region/data_file_error.h"

namespace host {

// A tile's part of the raster at one level (the raster or an overview):
// the cells its pixels cover, in that level's pixel coordinates, and the
// filter that turns them into pixels.
struct GdalMapRaster::Window {
  int overview = -1;  // -1: the band itself
  double column = 0, line = 0, columns = 0, lines = 0;
  GDALRIOResampleAlg filter = GRIORA_NearestNeighbour;
};

namespace {

// Averaging more cells than this a side would make a tile's cost follow
// the raster's cells: past it a pixel takes one cell.
constexpr double kMostAveraged = 8;

std::uint32_t Pack(unsigned red, unsigned green, unsigned blue) { return 0xFF000000u | red << 16 | green << 8 | blue; }

GDALRasterBand& FirstBand(GDALDataset& dataset, const std::string& name) {
  if (dataset.GetRasterCount() < 1) throw DataFileError(name + ": has no raster band");
  return *dataset.GetRasterBand(1);
}

bool NorthUp(const GeoTransform& g) { return g[2] == 0 && g[4] == 0 && g[1] > 0 && g[5] < 0; }

GDALRIOResampleAlg Magnifying(MapResampling r) {
  switch (r) {
    case MapResampling::kNearest: return GRIORA_NearestNeighbour;
    case MapResampling::kBilinear: return GRIORA_Bilinear;
    case MapResampling::kCubic: return GRIORA_Cubic;
    case MapResampling::kAverage: return GRIORA_Average;
  }
  return GRIORA_NearestNeighbour;
}

// The tile pixels (first to last) whose centres, start + (i + 0.5) step
// in cells, lie inside [0, cells); empty when last < first.
std::pair<int, int> Inside(double start, double step, int count, int cells) {
  // A tile far off the raster lies millions of pixels beyond it: clamped
  // before it becomes an int.
  const double first = std::clamp(std::ceil(-start / step - 0.5), 0.0, static_cast<double>(count));
  const double last = std::clamp(std::ceil((cells - start) / step - 0.5) - 1, -1.0, count - 1.0);
  return {static_cast<int>(first), static_cast<int>(last)};
}

unsigned Stretched(float value, const BandStretch& s) {
  const double v = s.identity() ? value : (value - s.low) * 255.0 / (s.high - s.low);
  return static_cast<unsigned>(std::lround(std::clamp(v, 0.0, 255.0)));
}

}  // namespace

GdalMapRaster::GdalMapRaster(std::string name, Dataset dataset, const GeoTransform& geo,
                             RasterPlacement placement, const MapOptions& options, const CoordinateSystem* from,
                             const CoordinateSystem* to, std::size_t gdalCacheBytes, const MapPainter& outside)
    : MapRaster(std::move(placement)),
      name_(std::move(name)),
      original_(std::move(dataset)),
      resampling_(options.resampling),
      outside_(outside) {
  // Refuses native blocks too large for GDAL's cache.
  TilesOf(FirstBand(*original_, name_), name_, gdalCacheBytes);
  colours_ = ChooseMapColours(*original_, options, name_);
  source_ = original_.get();
  geo_ = geo;
  if (colours_.paletted) {
    expanded_ = ExpandPalette(*source_, colours_.bands[0], name_);
    source_ = expanded_.get();
    // A stretched map has its geotransform only here.
    source_->SetGeoTransform(geo_.data());
  }
  // GDAL reads a palette's colours through the expansion at the resolution
  // asked, from indices picked by nearest cell: the warp expands them at
  // the map's own cells first, so that filtering sees colours.
  if (placement_.reprojected() || !NorthUp(geo_) || colours_.paletted) {
    warped_ = WarpNorthUp(*source_, from, to, resampling_, name_);
    source_ = warped_.get();
    if (source_->GetGeoTransform(geo_.data()) != CE_None || !NorthUp(geo_)) {
      throw DataFileError(name_ + ": GDAL cannot warp it north up into the view's system");
    }
  }
  // A palette's colours are display colours already.
  const std::vector<int> bands = colours_.paletted ? std::vector<int>{1, 2, 3} : colours_.bands;
  stretch_ = colours_.paletted ? std::vector<BandStretch>(3) : colours_.stretch;
  for (int b : bands) bands_.push_back(source_->GetRasterBand(b));
  if (!(bands_[0]->GetMaskFlags() & GMF_ALL_VALID)) mask_ = bands_[0]->GetMaskBand();
}

GdalMapRaster::~GdalMapRaster() {
  // Each virtual raster reads the one before it.
  warped_.reset();
  expanded_.reset();
}

void GdalMapRaster::Read(GDALRasterBand& band, const Window& window, int width, int height, float* values) const {
  GDALRasterBand* level = window.overview < 0 ? &band : band.GetOverview(window.overview);
  if (!level) level = &band;
  const int levelColumns = level->GetXSize(), levelRows = level->GetYSize();
  GDALRasterIOExtraArg extra;
  INIT_RASTERIO_EXTRA_ARG(extra);
  extra.eResampleAlg = window.filter;
  extra.bFloatingPointWindowValidity = TRUE;
  extra.dfXOff = window.column;
  extra.dfYOff = window.line;
  extra.dfXSize = window.columns;
  extra.dfYSize = window.lines;
  const int x = std::clamp(static_cast<int>(std::floor(window.column)), 0, levelColumns - 1);
  const int y = std::clamp(static_cast<int>(std::floor(window.line)), 0, levelRows - 1);
  const int w = std::clamp(static_cast<int>(std::ceil(window.column + window.columns)) - x, 1, levelColumns - x);
  const int h = std::clamp(static_cast<int>(std::ceil(window.line + window.lines)) - y, 1, levelRows - y);
  const long long cells = static_cast<long long>(w) * h, pixels = static_cast<long long>(width) * height;
  cellsRead_ += window.filter == GRIORA_NearestNeighbour ? std::min(cells, pixels) : cells;
  ClearGdalMessage();
  if (level->RasterIO(GF_Read, x, y, w, h, values, width, height, GDT_Float32, 0, 0, &extra) != CE_None) {
    const std::string why = LastGdalMessage();
    throw DataFileError(name_ + ": cannot read its pixels from column " + std::to_string(x) + ", line " +
                        std::to_string(y) + (why.empty() ? "" : ": " + why));
  }
}

GdalMapRaster::Window GdalMapRaster::LevelWindow(double west, double north, double east, double south,
                                                 double step) const {
  // The coarsest overview still at least as fine as a pixel of step cells.
  Window window;
  const int columns = source_->GetRasterXSize(), rows = source_->GetRasterYSize();
  double factorX = 1, factorY = 1;
  for (int i = 0; i < bands_[0]->GetOverviewCount(); ++i) {
    GDALRasterBand* o = bands_[0]->GetOverview(i);
    if (!o || o->GetXSize() < 1 || o->GetYSize() < 1) continue;
    const double fx = static_cast<double>(columns) / o->GetXSize(), fy = static_cast<double>(rows) / o->GetYSize();
    if (std::max(fx, fy) <= step && fx * fy > factorX * factorY) {
      window.overview = i;
      factorX = fx;
      factorY = fy;
    }
  }
  window.column = west / factorX;
  window.line = north / factorY;
  window.columns = (east - west) / factorX;
  window.lines = (south - north) / factorY;
  const double levelStep = step / std::min(factorX, factorY);
  if (levelStep <= 1) {
    window.filter = Magnifying(resampling_);
  } else {
    window.filter =
        resampling_ == MapResampling::kNearest || levelStep > kMostAveraged ? GRIORA_NearestNeighbour : GRIORA_Average;
  }
  return window;
}

bool GdalMapRaster::PaintWindow(platform::Bitmap& target, int left, int top, int width, int height,
                                const Window& window) const {
  const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  std::vector<std::vector<float>> planes;
  try {
    planes.assign(bands_.size() + (mask_ ? 1 : 0), std::vector<float>(count));
  } catch (const std::bad_alloc&) {
    throw DataFileError(name_ + ": too large for memory: a tile of its pixels cannot be had");
  }
  for (std::size_t b = 0; b < bands_.size(); ++b) Read(*bands_[b], window, width, height, planes[b].data());
  if (mask_) {
    // A pixel has data where the cell under its centre has: a filtered
    // mask of no-data values would be valid wherever the filter reached
    // one valid cell. The values themselves are filtered without the
    // cells that have none.
    Window maskWindow = window;
    maskWindow.filter = GRIORA_NearestNeighbour;
    GDALRasterBand* level = window.overview >= 0 ? bands_[0]->GetOverview(window.overview) : nullptr;
    maskWindow.overview = -1;
    Read(level ? *level->GetMaskBand() : *mask_, maskWindow, width, height, planes.back().data());
  }
  bool anyMasked = false;
  for (int r = 0; r < height; ++r) {
    for (int c = 0; c < width; ++c) {
      const std::size_t i = static_cast<std::size_t>(r) * static_cast<std::size_t>(width) + static_cast<std::size_t>(c);
      // NaN cells of a band without a no-data value are no pixel either.
      const bool hole = (mask_ && planes.back()[i] < 127.5f) || std::isnan(planes[0][i]) ||
                        (bands_.size() == 3 && (std::isnan(planes[1][i]) || std::isnan(planes[2][i])));
      if (hole) {
        anyMasked = true;
        continue;
      }
      const unsigned red = Stretched(planes[0][i], stretch_[0]);
      target.At(left + c, top + r) =
          bands_.size() == 3 ? Pack(red, Stretched(planes[1][i], stretch_[1]), Stretched(planes[2][i], stretch_[2]))
                             : Pack(red, red, red);
    }
  }
  return anyMasked;
}

void GdalMapRaster::Paint(platform::Bitmap& target, const PixelRect& rect, const PixelGrid& grid) const {
  const int width = std::min(rect.width, target.width);
  const int height = std::min(rect.height, target.height);
  if (width <= 0 || height <= 0) return;
  for (int r = 0; r < height; ++r)
    for (int c = 0; c < width; ++c) target.At(c, r) = 0;
  // The tile's north-west corner and its pixels' size, in the source's
  // cells, and the pixels whose centres lie on the raster.
  const GeoTransform& g = geo_;
  const int columns = source_->GetRasterXSize(), rows = source_->GetRasterYSize();
  const double west = grid.originX + rect.left * grid.metresPerPixel;
  const double north = grid.originY + (static_cast<double>(rect.top) + rect.height) * grid.metresPerPixel;
  const double column0 = (west - g[0]) / g[1], line0 = (north - g[3]) / g[5];
  const double stepX = grid.metresPerPixel / g[1], stepY = grid.metresPerPixel / -g[5];
  const auto [c0, c1] = Inside(column0, stepX, width, columns);
  const auto [r0, r1] = Inside(line0, stepY, height, rows);
  bool anyOutside = c0 > 0 || r0 > 0 || c1 < width - 1 || r1 < height - 1;
  if (c1 >= c0 && r1 >= r0) {
    // Pixels at the raster's edge reach past it by less than a pixel.
    const Window window = LevelWindow(
        std::max(column0 + c0 * stepX, 0.0), std::max(line0 + r0 * stepY, 0.0),
        std::min(column0 + (c1 + 1) * stepX, static_cast<double>(columns)),
        std::min(line0 + (r1 + 1) * stepY, static_cast<double>(rows)), std::min(stepX, stepY));
    anyOutside = PaintWindow(target, c0, r0, c1 - c0 + 1, r1 - r0 + 1, window) || anyOutside;
  }
  if (!anyOutside) return;
  platform::Bitmap below(width, height);
  outside_.Paint(below, rect, grid);
  for (int r = 0; r < height; ++r)
    for (int c = 0; c < width; ++c)
      if (target.At(c, r) == 0) target.At(c, r) = below.At(c, r);
}

}  // namespace host
