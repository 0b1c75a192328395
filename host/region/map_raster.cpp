/*
 * Draws map tiles from a GDAL dataset. Paint turns each target pixel's centre into a raster cell,
 * and PixelAt fetches that cell's colour from a tile that Load reads on behalf of the block cache.
 * A colour of 0 means no pixel all along this path; Paint fills such places from the outside
 * painter at the end. PixelAt remembers the last tile in held_, heldX_ and heldY_, which const
 * calls change, so one map must not be painted by two threads at once.
 */
#include "host/region/map_raster.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <utility>

#include <gdal_priv.h>

#include "host/region/data_file_error.h"
#include "host/region/gdal_runtime.h"

namespace host {

struct MapRaster::Tile {
  CellRect rect;
  std::vector<std::uint32_t> pixels;  // 0xFFRRGGBB, 0 where the map has no pixel
};

namespace {

constexpr int kPixels = 3;  // the cache's kind for map pixels

std::uint32_t Pack(unsigned red, unsigned green, unsigned blue) { return 0xFF000000u | red << 16 | green << 8 | blue; }

// Bands 1, 2 and 3 unless the raster names its red, green and blue bands.
std::vector<GDALRasterBand*> ColourBands(GDALDataset& dataset) {
  const int count = dataset.GetRasterCount();
  if (count < 3) return {dataset.GetRasterBand(1)};
  GDALRasterBand* found[3] = {nullptr, nullptr, nullptr};
  for (int i = 1; i <= count; ++i) {
    GDALRasterBand* band = dataset.GetRasterBand(i);
    switch (band->GetColorInterpretation()) {
      case GCI_RedBand: found[0] = found[0] ? found[0] : band; break;
      case GCI_GreenBand: found[1] = found[1] ? found[1] : band; break;
      case GCI_BlueBand: found[2] = found[2] ? found[2] : band; break;
      default: break;
    }
  }
  // Names count only as a full set: bands named blue, green, red come back as 3, 2, 1, but with
  // one name missing the file's order stands.
  if (found[0] && found[1] && found[2]) return {found[0], found[1], found[2]};
  return {dataset.GetRasterBand(1), dataset.GetRasterBand(2), dataset.GetRasterBand(3)};
}

// Used while the members are initialised, so a dataset without bands throws before ColourBands
// asks for band 1.
GDALRasterBand& FirstBand(GDALDataset& dataset, const std::string& name) {
  if (dataset.GetRasterCount() < 1) throw DataFileError(name + ": has no raster band");
  return *dataset.GetRasterBand(1);
}

}  // namespace

MapRaster::MapRaster(std::string name, Dataset dataset, RasterPlacement placement, BlockCache& cache,
                     std::size_t gdalCacheBytes, const MapPainter& outside)
    : name_(std::move(name)),
      dataset_(std::move(dataset)),
      placement_(std::move(placement)),
      tiles_(FirstBand(*dataset_, name_), name_, gdalCacheBytes),
      cache_(cache),
      source_(cache.NewSource()),
      outside_(outside) {
  bands_ = ColourBands(*dataset_);
  if (bands_.size() == 1) palette_ = bands_[0]->GetColorTable();
  // Only the first band's mask is consulted, for the whole pixel.
  if (!(bands_[0]->GetMaskFlags() & GMF_ALL_VALID)) mask_ = bands_[0]->GetMaskBand();
}

MapRaster::~MapRaster() {
  held_.reset();
  cache_.Forget(source_);
}

std::shared_ptr<const MapRaster::Tile> MapRaster::Load(int tx, int ty) const {
  auto tile = std::make_shared<Tile>();
  tile->rect = tiles_.Tile(tx, ty);
  const CellRect& r = tile->rect;
  const std::size_t count = static_cast<std::size_t>(r.columns) * static_cast<std::size_t>(r.rows);
  // One byte plane for each colour band, with the mask, if there is one, last. GDAL clamps wider
  // values to bytes, so 1000 reads as 255.
  std::vector<std::vector<GByte>> planes(bands_.size() + (mask_ ? 1 : 0), std::vector<GByte>(count));
  for (std::size_t b = 0; b < planes.size(); ++b) {
    GDALRasterBand* band = b < bands_.size() ? bands_[b] : mask_;
    ClearGdalMessage();
    if (band->RasterIO(GF_Read, r.column, r.row, r.columns, r.rows, planes[b].data(), r.columns, r.rows, GDT_Byte, 0,
                       0, nullptr) != CE_None) {
      const std::string why = LastGdalMessage();
      throw DataFileError(name_ + ": cannot read its pixels from column " + std::to_string(r.column) + ", line " +
                          std::to_string(r.row) + (why.empty() ? "" : ": " + why));
    }
  }
  // Starts as zeros, so a cell skipped below stays without a pixel; Pack sets the top byte, which
  // keeps black (0xFF000000) distinct from that.
  tile->pixels.resize(count);
  for (std::size_t i = 0; i < count; ++i) {
    if (mask_ && planes.back()[i] == 0) continue;
    if (bands_.size() == 3) {
      tile->pixels[i] = Pack(planes[0][i], planes[1][i], planes[2][i]);
    } else if (palette_) {
      const GDALColorEntry* entry = palette_->GetColorEntry(planes[0][i]);
      // An index past the table or a fully transparent entry leaves no pixel.
      if (entry && entry->c4 != 0) {
        tile->pixels[i] = Pack(static_cast<unsigned>(std::clamp<short>(entry->c1, 0, 255)),
                               static_cast<unsigned>(std::clamp<short>(entry->c2, 0, 255)),
                               static_cast<unsigned>(std::clamp<short>(entry->c3, 0, 255)));
      }
    } else {
      tile->pixels[i] = Pack(planes[0][i], planes[0][i], planes[0][i]);
    }
  }
  return tile;
}

// The cell must lie within the raster. Were tiles 256 cells wide, column 300 would fall in tile 1
// at offset 44.
std::uint32_t MapRaster::PixelAt(int column, int line) const {
  const int tx = column / tiles_.tileColumns(), ty = line / tiles_.tileRows();
  if (tx != heldX_ || ty != heldY_) {
    try {
      held_ = cache_.Get<Tile>(BlockKey{source_, kPixels, tx, ty}, [&](std::size_t& bytes) {
        std::shared_ptr<const Tile> tile = Load(tx, ty);
        bytes = tile->pixels.size() * sizeof(std::uint32_t) + sizeof(Tile);
        return tile;
      });
    } catch (const std::bad_alloc&) {
      throw DataFileError(name_ + ": too large for memory: a tile of its pixels cannot be had");
    }
    // Set only after the tile has arrived: if Get throws, held_ and these indices still describe
    // the earlier tile.
    heldX_ = tx;
    heldY_ = ty;
  }
  const CellRect& r = held_->rect;
  return held_->pixels[static_cast<std::size_t>(line - r.row) * static_cast<std::size_t>(r.columns) +
                       static_cast<std::size_t>(column - r.column)];
}

void MapRaster::Paint(platform::Bitmap& target, const PixelRect& rect, const PixelGrid& grid) const {
  const int width = std::min(rect.width, target.width);
  const int height = std::min(rect.height, target.height);
  if (width <= 0 || height <= 0) return;
  std::vector<double> columns(static_cast<std::size_t>(width)), lines(static_cast<std::size_t>(width));
  bool anyOutside = false;
  for (int r = 0; r < height; ++r) {
    placement_.ToPixelsAlongRow(TileEasting(rect, 0, grid), TileNorthing(rect, r, grid), grid.metresPerPixel, columns,
                                lines);
    for (int c = 0; c < width; ++c) {
      // floor, not a cast, makes -0.3 become -1 and so outside; comparing as doubles also keeps
      // huge positions and NaN from reaching the int casts.
      const double u = std::floor(columns[static_cast<std::size_t>(c)]);
      const double v = std::floor(lines[static_cast<std::size_t>(c)]);
      const bool inside = u >= 0 && v >= 0 && u < tiles_.columns() && v < tiles_.rows();
      const std::uint32_t pixel = inside ? PixelAt(static_cast<int>(u), static_cast<int>(v)) : 0;
      target.At(c, r) = pixel;
      anyOutside = anyOutside || pixel == 0;
    }
  }
  if (!anyOutside) return;
  platform::Bitmap below(width, height);
  // Gets the unclipped rect, as northings count from its full height, so both pictures line up row
  // for row.
  outside_.Paint(below, rect, grid);
  for (int r = 0; r < height; ++r)
    for (int c = 0; c < width; ++c)
      if (target.At(c, r) == 0) target.At(c, r) = below.At(c, r);
}

}  // namespace host
