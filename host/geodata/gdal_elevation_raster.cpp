/*
 * Answers heights in metres, and whether there is data, at points of a GDAL raster's first band.
 * The placement turns a point into cell coordinates; the cell comes from a raw tile and, only
 * where that holds NaN, from a region whose small holes were filled. Both kinds of tile go through
 * the shared block cache, and the object holds the last one of each so that neighbouring queries
 * skip it. The const methods change these held tiles, the read counter and the remembered failure
 * without a lock, so threads must not share one object. The summary reads its tiles without the
 * cache.
 */
#include "host/geodata/gdal_elevation_raster.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <new>
#include <utility>

#include <gdal_priv.h>

#include "host/geodata/band_tiles.h"
#include "host/geodata/gdal_runtime.h"
#include "host/geodata/gdal_system.h"
#include "host/region/data_file_error.h"

namespace host {

// A block of heights in metres. At takes raster coordinates, not ones within the tile, and does
// not check them: with rect at column 512, row 256 and 256 columns wide, At(514, 257) reads index
// 1 * 256 + 2 = 258. A filled tile keeps NaN where a hole was not filled.
struct GdalElevationRaster::Tile {
  CellRect rect;
  std::vector<float> cells;  // row-major, NaN for holes (raw tiles only)
  float At(int column, int line) const {
    return cells[static_cast<std::size_t>(line - rect.row) * static_cast<std::size_t>(rect.columns) +
                 static_cast<std::size_t>(column - rect.column)];
  }
};

namespace {

// Part of the cache key: raw tiles and filled regions of one source are numbered on different
// grids, so the same x and y can mean different cells.
enum Kind { kRaw = 1, kFilled = 2 };

// Rows of a tile read into one double buffer at a time: a tile may be
// large, the buffer stays small.
constexpr std::size_t kReadCells = std::size_t{1} << 16;

// Onto [0, high]; NaN, which clamping would pass on to an integer
// conversion, goes to 0.
double Onto(double value, double high) { return value > 0 ? std::min(value, high) : 0.0; }

// The cast matters for bytes above 127, as in a UTF-8 unit name: tolower is undefined for negative
// values other than EOF.
std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Widens r by margin on each side, cut off at the raster's edges. In a raster of 1000 x 600 cells,
// {512, 0, 488, 512} grown by 30 becomes {482, 0, 518, 542}.
CellRect Grown(const CellRect& r, int margin, int columns, int rows) {
  const int west = std::max(0, r.column - margin), north = std::max(0, r.row - margin);
  const int east = std::min(columns, r.column + r.columns + margin);
  const int south = std::min(rows, r.row + r.rows + margin);
  return {west, north, east - west, south - north};
}

std::size_t CellCount(const CellRect& r) {
  return static_cast<std::size_t>(r.columns) * static_cast<std::size_t>(r.rows);
}

}  // namespace

// An empty unit counts as metres; an unknown one gives nullopt, which leaves the caller to choose
// a factor and to record that it was a guess.
std::optional<double> VerticalUnitMetres(const std::string& unit) {
  const std::string u = Lower(unit);
  if (u.empty() || u == "m" || u == "metre" || u == "meter" || u == "metres" || u == "meters") return 1.0;
  if (u == "ft" || u == "foot" || u == "feet" || u == "international foot" || u == "foot (international)") {
    return 0.3048;
  }
  if (u == "us-ft" || u == "ftus" || u == "us survey foot" || u == "us_survey_foot" || u == "foot_us" ||
      u == "us foot" || u == "us feet") {
    // The US survey foot is about two millionths longer than the international one, some 0.6 mm
    // over 1000 feet.
    return 1200.0 / 3937.0;
  }
  return std::nullopt;
}

namespace {

// Called while the base class is being built, so a dataset without bands is refused before band_
// is taken from it.
GDALRasterBand& FirstBand(GDALDataset& dataset, const std::string& name) {
  if (dataset.GetRasterCount() < 1) throw DataFileError(name + ": has no raster band");
  return *dataset.GetRasterBand(1);
}

}  // namespace

// The base class is initialised before any member, so TilesOf can still use dataset here although
// dataset_ is moved from it further down.
GdalElevationRaster::GdalElevationRaster(std::string name, Dataset dataset, RasterPlacement placement,
                                         BlockCache& cache, std::size_t gdalCacheBytes, FillOptions fill)
    : ElevationRaster(name, std::move(placement), TilesOf(FirstBand(*dataset, name), name, gdalCacheBytes)),
      dataset_(std::move(dataset)),
      band_(dataset_->GetRasterBand(1)),
      cache_(cache),
      // Its copies on other threads read the same cells: the blocks one
      // made serve them all.
      source_(cache.SourceFor(name_ + ", " + std::to_string(dataset_->GetRasterXSize()) + " x " +
                              std::to_string(dataset_->GetRasterYSize()))),
      fill_(std::move(fill)) {
  const GDALDataType type = band_->GetRasterDataType();
  // Reading complex cells as doubles would silently drop their imaginary part.
  if (GDALDataTypeIsComplex(type)) throw DataFileError(name_ + ": its heights are complex numbers");
  float32_ = type == GDT_Float32;
  const int flags = band_->GetMaskFlags();
  int has = 0;
  const double noData = band_->GetNoDataValue(&has);
  // A no-data value is compared cell by cell in ToMetres. Holes marked in any other way, such as
  // by a mask or an alpha band, cost a second read of the mask band for each strip, so masked_
  // stays off when GDAL says that all cells are valid.
  if (has && (flags & GMF_NODATA)) {
    noData_ = noData;
  } else if (!(flags & GMF_ALL_VALID)) {
    masked_ = true;
  }
  int ok = 0;
  scale_ = band_->GetScale(&ok);
  // A scale or offset that is missing or not finite falls back to the neutral one; otherwise
  // ToMetres would turn the heights into NaN.
  if (!ok || !std::isfinite(scale_)) scale_ = 1;
  offset_ = band_->GetOffset(&ok);
  if (!ok || !std::isfinite(offset_)) offset_ = 0;
  const std::string unit = band_->GetUnitType() ? band_->GetUnitType() : "";
  // The band's own unit wins; the vertical unit of the spatial reference is asked only when the
  // band names none. An unknown unit is kept by name with a factor of 1 and unitKnown_ false.
  if (!unit.empty()) {
    const std::optional<double> metres = VerticalUnitMetres(unit);
    unit_ = unit;
    unitKnown_ = metres.has_value();
    metresPerUnit_ = metres.value_or(1.0);
  } else if (const auto system = SystemOf(dataset_->GetSpatialRef())) {
    if (const std::optional<double> vertical = system->VerticalMetresPerUnit(); vertical && *vertical > 0) {
      metresPerUnit_ = *vertical;
      // The reference gives a factor but no name, so the label is the factor itself, such as
      // "0.304800 m".
      if (metresPerUnit_ != 1.0) unit_ = std::to_string(metresPerUnit_) + " m";
    }
  }
}

GdalElevationRaster::~GdalElevationRaster() {
  raw_ = filled_ = Held{};
  cache_.Forget(source_);
}

const char* GdalElevationRaster::driver() const {
  GDALDriver* d = dataset_->GetDriver();
  return d ? d->GetDescription() : "";
}

// Turns a stored value into metres, with NaN for a hole. The no-data value is compared before
// scaling, since it is given in stored units. With scale 0.1, offset 100 and feet, 50 becomes (5 +
// 100) * 0.3048 = 32.004.
float GdalElevationRaster::ToMetres(double raw) const {
  if (std::isnan(raw)) return NAN;
  // A Float32 cell has been rounded to float, and the no-data value may have been written with
  // more digits, so both are compared as floats; as doubles, 0.1 would not match its own cell.
  if (noData_ && (float32_ ? static_cast<float>(raw) == static_cast<float>(*noData_) : raw == *noData_)) return NAN;
  const double metres = (raw * scale_ + offset_) * metresPerUnit_;
  // A height a float cannot hold is no height on Earth.
  if (!(std::abs(metres) <= std::numeric_limits<float>::max())) return NAN;
  return static_cast<float>(metres);
}

std::shared_ptr<const GdalElevationRaster::Tile> GdalElevationRaster::LoadRaw(int tx, int ty) const {
  // A failed read is final: later loads repeat the first message without going back to the file.
  // Tiles already held or cached are still served.
  if (failure_) throw DataFileError(*failure_);
  auto tile = std::make_shared<Tile>();
  tile->rect = tiles_.Tile(tx, ty);
  tile->cells.resize(CellCount(tile->rect));
  ReadMetres(*band_, tile->rect, tile->cells.data());
  return tile;
}

// Reads r in strips of whole rows, about kReadCells cells each, and writes metres to out, which
// must have room for all of r. A width of 512 gives strips of 128 rows; one above 65536 still gets
// one row at a time. An overview is converted with the full band's no-data value, scale and unit.
void GdalElevationRaster::ReadMetres(GDALRasterBand& band, const CellRect& r, float* out) const {
  cellsRead_ += static_cast<long long>(CellCount(r));
  const std::size_t width = static_cast<std::size_t>(r.columns);
  const int step = static_cast<int>(std::max<std::size_t>(1, kReadCells / width));
  std::vector<double> values(width * static_cast<std::size_t>(std::min(step, r.rows)));
  std::vector<GByte> mask(masked_ ? values.size() : 0);
  for (int line = 0; line < r.rows; line += step) {
    const int count = std::min(step, r.rows - line);
    ClearGdalMessage();
    bool read = band.RasterIO(GF_Read, r.column, r.row + line, r.columns, count, values.data(), r.columns, count,
                              GDT_Float64, 0, 0, nullptr) == CE_None;
    if (read && masked_) {
      // The mask comes from the band being read, so an overview is paired with a mask of its own
      // size.
      read = band.GetMaskBand()->RasterIO(GF_Read, r.column, r.row + line, r.columns, count, mask.data(), r.columns,
                                          count, GDT_Byte, 0, 0, nullptr) == CE_None;
    }
    if (!read) {
      const std::string why = LastGdalMessage();
      failure_ = name_ + ": cannot read its cells from column " + std::to_string(r.column) + ", line " +
                 std::to_string(r.row + line) + (&band == band_ ? "" : " of an overview") +
                 (why.empty() ? "" : ": " + why);
      throw DataFileError(*failure_);
    }
    const std::size_t first = static_cast<std::size_t>(line) * width;
    const std::size_t n = static_cast<std::size_t>(count) * width;
    // A mask of 0 marks a hole whatever the cell holds. The mask buffer is empty unless masked_ is
    // set, so that test must come first.
    for (std::size_t i = 0; i < n; ++i) out[first + i] = masked_ && mask[i] == 0 ? NAN : ToMetres(values[i]);
  }
}

// Returns tile x, y of the kind, loading it through the cache unless held has it already. The
// reference lasts until the next call that replaces the tile in the same Held. Loading a filled
// region calls back here for raw tiles, so the two kinds need separate Helds and the cache must
// allow a Get from inside a loader.
const GdalElevationRaster::Tile& GdalElevationRaster::Hold(Held& held, int kind, int x, int y) const {
  if (x != held.x || y != held.y) {
    try {
      held.tile = cache_.Get<Tile>(BlockKey{source_, kind, x, y}, [&](std::size_t& bytes) {
        std::shared_ptr<const Tile> tile = kind == kRaw ? LoadRaw(x, y) : LoadFilled(x, y);
        bytes = tile->cells.size() * sizeof(float) + sizeof(Tile);
        return tile;
      });
    } catch (const std::bad_alloc&) {
      throw DataFileError(name_ + (kind == kRaw ? ": too large for memory: a tile of its cells cannot be had"
                                                : ": too large for memory: filling its no-data cells needs more "
                                                  "than can be had"));
    }
    // Set only once the tile is there: after a throw, held still describes its former tile
    // correctly.
    held.x = x;
    held.y = y;
  }
  return *held.tile;
}

const GdalElevationRaster::Tile& GdalElevationRaster::RawAt(int column, int line) const {
  return Hold(raw_, kRaw, column / tiles_.tileColumns(), line / tiles_.tileRows());
}

// Gathers w from the raw tiles it touches, copying the overlap with each. Columns 482 to 999 with
// tiles 256 wide take tiles 1 to 3. anyValid tells whether at least one cell has a height. w must
// not be empty and must lie within the raster.
std::vector<float> GdalElevationRaster::ReadWindow(const CellRect& w, bool& anyValid) const {
  std::vector<float> cells(CellCount(w));
  anyValid = false;
  const int tw = tiles_.tileColumns(), th = tiles_.tileRows();
  for (int ty = w.row / th; ty <= (w.row + w.rows - 1) / th; ++ty) {
    for (int tx = w.column / tw; tx <= (w.column + w.columns - 1) / tw; ++tx) {
      const Tile& tile = RawAt(tx * tw, ty * th);
      const CellRect& t = tile.rect;
      const int west = std::max(w.column, t.column), east = std::min(w.column + w.columns, t.column + t.columns);
      const int north = std::max(w.row, t.row), south = std::min(w.row + w.rows, t.row + t.rows);
      for (int line = north; line < south; ++line) {
        float* out = &cells[static_cast<std::size_t>(line - w.row) * static_cast<std::size_t>(w.columns) +
                            static_cast<std::size_t>(west - w.column)];
        for (int column = west; column < east; ++column, ++out) {
          *out = tile.At(column, line);
          anyValid = anyValid || !std::isnan(*out);
        }
      }
    }
  }
  return cells;
}

// Fills one square region, cut off at the raster's right and lower edges. The window around it
// lets cells beyond its border take part in the filling, but only the region's own cells are kept.
std::shared_ptr<const GdalElevationRaster::Tile> GdalElevationRaster::LoadFilled(int rx, int ry) const {
  const int side = fill_.regionCells;
  const CellRect region{rx * side, ry * side, std::min(side, columns() - rx * side),
                        std::min(side, rows() - ry * side)};
  auto filled = std::make_shared<Tile>();
  filled->rect = region;
  const CellRect window = Grown(region, 3 * fill_.largestHole, columns(), rows());
  bool anyValid = false;
  std::vector<float> cells = ReadWindow(window, anyValid);
  // The region in the window's coordinates: with a margin of 30, a region at column 512 starts at
  // 30, but one at column 0 starts at 0, as the window is cut off there.
  const CellRect inner{region.column - window.column, region.row - window.row, region.columns, region.rows};
  // With no height in the whole window there is nothing to fill from, and the region stays NaN.
  if (anyValid) {
    try {
      // Its errors do not know the file, so the name is added here. Running out of memory is no
      // runtime_error and passes on to Hold, which words it.
      FillSmallHoles(cells, window.columns, window.rows, inner, fill_.largestHole);
    } catch (const std::runtime_error& e) {
      throw DataFileError(name_ + ": " + e.what());
    }
  }
  filled->cells.resize(CellCount(region));
  for (int line = 0; line < region.rows; ++line) {
    const float* from = &cells[static_cast<std::size_t>(inner.row + line) * static_cast<std::size_t>(window.columns) +
                               static_cast<std::size_t>(inner.column)];
    std::copy(from, from + region.columns, filled->cells.begin() + static_cast<std::ptrdiff_t>(line) * region.columns);
  }
  return filled;
}

std::pair<double, double> GdalElevationRaster::ApproximateRange() const {
  if (!range_) {
    double range[2] = {0, 0};
    ClearGdalMessage();
    // Set before the attempt, so that a failure is remembered as 0 to 0 and not tried again on
    // each call.
    range_.emplace(0.0, 0.0);
    if (band_->ComputeRasterMinMax(TRUE, range) == CE_None) {
      // Applying a negative scale swaps the ends.
      const float a = ToMetres(range[0]), b = ToMetres(range[1]);
      // With scale -1, stored values 10 to 50 become -10 and -50, put in order as -50 to -10. An
      // end that is NaN leaves 0 to 0.
      if (!std::isnan(a) && !std::isnan(b)) range_.emplace(std::min(a, b), std::max(a, b));
    }
  }
  return *range_;
}

// The raw cell is asked first, so a region is filled only once one of its holes is wanted, and a
// raster without holes is never filled.
float GdalElevationRaster::Filled(int column, int line) const {
  const float raw = RawAt(column, line).At(column, line);
  if (!std::isnan(raw)) return raw;
  return Hold(filled_, kFilled, column / fill_.regionCells, line / fill_.regionCells).At(column, line);
}

double GdalElevationRaster::Cell(int column, int line) const {
  const float h = Filled(column, line);
  return std::isnan(h) ? NoDataHeight() : h;
}

bool GdalElevationRaster::HasData(int column, int line) const { return !std::isnan(Filled(column, line)); }

// Blends the four nearest cell centres. Column 10.75 gives u = 10.25: three quarters of cell 10
// and one quarter of cell 11. A corner without data enters as NoDataHeight().
double GdalElevationRaster::Sample(double column, double line) const {
  // Beyond the extent (or nowhere at all) there is no data.
  if (!(column >= 0 && column <= columns() && line >= 0 && line <= rows())) return NoDataHeight();
  // Continuous cell coordinates with cell centres at whole numbers; the
  // outer half cells keep the edge cells' heights.
  const double u = Onto(column - 0.5, columns() - 1.0);
  const double v = Onto(line - 0.5, rows() - 1.0);
  const int c = static_cast<int>(u), r = static_cast<int>(v);
  const double fu = u - c, fv = v - r;
  const int c1 = std::min(c + 1, columns() - 1), r1 = std::min(r + 1, rows() - 1);
  // A neighbour of zero weight is not asked for, which spares loading a tile just for it.
  const double north = fu > 0 ? Cell(c, r) * (1 - fu) + Cell(c1, r) * fu : Cell(c, r);
  if (!(fv > 0)) return north;
  const double south = fu > 0 ? Cell(c, r1) * (1 - fu) + Cell(c1, r1) * fu : Cell(c, r1);
  return north * (1 - fv) + south * fv;
}

double GdalElevationRaster::HeightAt(double x, double y) const {
  double column = 0, line = 0;
  placement_.ToPixel(x, y, column, line);
  return Sample(column, line);
}

void GdalElevationRaster::HeightsAlongRow(double west, double y, double step, std::span<double> out) const {
  std::vector<double> columns(out.size()), lines(out.size());
  placement_.ToPixelsAlongRow(west, y, step, columns, lines);
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = Sample(columns[i], lines[i]);
}

// Unlike a height, this looks only at the cell the point falls in, without blending.
void GdalElevationRaster::DataAlongRow(double west, double y, double step, std::span<std::uint8_t> out) const {
  // This vector hides the method columns(), hence this->columns() below.
  std::vector<double> columns(out.size()), lines(out.size());
  placement_.ToPixelsAlongRow(west, y, step, columns, lines);
  for (std::size_t i = 0; i < out.size(); ++i) {
    // Floor, not a cast: -0.3 must become -1 and fall outside, where a cast would give cell 0. NaN
    // fails the range test, so it never reaches the casts.
    const double u = std::floor(columns[i]), v = std::floor(lines[i]);
    const bool inside = u >= 0 && v >= 0 && u < this->columns() && v < rows();
    out[i] = inside && HasData(static_cast<int>(u), static_cast<int>(v)) ? 1 : 0;
  }
}

// Reads every cell if the raster fits the budget, otherwise an overview that fits, otherwise a
// sample of tiles. Holes are counted as stored, before any filling.
ElevationRaster::Summary GdalElevationRaster::SummariseWithin(const std::function<void(double)>& progress,
                                                              std::int64_t budget) const {
  Summary s;
  s.cells = std::int64_t{columns()} * rows();
  s.lowest = std::numeric_limits<double>::infinity();
  s.highest = -s.lowest;
  std::int64_t holesRead = 0;
  const auto take = [&](const float* cells, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
      if (std::isnan(cells[i])) {
        ++holesRead;
      } else {
        s.lowest = std::min<double>(s.lowest, cells[i]);
        s.highest = std::max<double>(s.highest, cells[i]);
      }
    }
    s.cellsRead += static_cast<std::int64_t>(count);
  };
  // Tiles counted in 64 bits: a side near 2^31 cells overflows an int.
  const std::int64_t across = (std::int64_t{columns()} + tiles_.tileColumns() - 1) / tiles_.tileColumns();
  const std::int64_t down = (std::int64_t{rows()} + tiles_.tileRows() - 1) / tiles_.tileRows();

  // The largest overview within budget, where the raster has one.
  GDALRasterBand* overview = nullptr;
  if (s.cells > budget) {
    for (int i = 0; i < band_->GetOverviewCount(); ++i) {
      GDALRasterBand* o = band_->GetOverview(i);
      const std::int64_t cells = o ? std::int64_t{o->GetXSize()} * o->GetYSize() : 0;
      // With a budget of 10 million cells, overviews of 5000 x 5000, 2500 x 2500 and 1250 x 1250
      // give the second: the first is too large, the third coarser than need be.
      if (cells > 0 && cells <= budget &&
          (!overview || cells > std::int64_t{overview->GetXSize()} * overview->GetYSize())) {
        overview = o;
      }
    }
  }

  if (s.cells <= budget) {
    for (std::int64_t ty = 0; ty < down; ++ty) {
      for (std::int64_t tx = 0; tx < across; ++tx) {
        // Loaded directly, so a pass over the raster does not push the tiles that queries use out
        // of the cache.
        const std::shared_ptr<const Tile> tile = LoadRaw(static_cast<int>(tx), static_cast<int>(ty));
        take(tile->cells.data(), tile->cells.size());
        progress(static_cast<double>(ty * across + tx + 1) / static_cast<double>(across * down));
      }
    }
  } else if (overview) {
    s.from = Summary::From::kOverview;
    s.overviewColumns = overview->GetXSize();
    s.overviewRows = overview->GetYSize();
    const int step = static_cast<int>(std::max<std::int64_t>(1, static_cast<std::int64_t>(kReadCells) / s.overviewColumns));
    std::vector<float> cells;
    for (int line = 0; line < s.overviewRows; line += step) {
      const CellRect rows{0, line, s.overviewColumns, std::min(step, s.overviewRows - line)};
      cells.resize(CellCount(rows));
      ReadMetres(*overview, rows, cells.data());
      take(cells.data(), cells.size());
      progress(static_cast<double>(line + rows.rows) / s.overviewRows);
    }
  } else {
    // A grid of whole tiles over the raster, about as square as it is.
    s.from = Summary::From::kSample;
    const std::int64_t tileCells = std::int64_t{tiles_.tileColumns()} * tiles_.tileRows();
    // At least one tile is read, however small the budget. For 100 x 50 tiles of 256 x 256 cells
    // and a budget of 1,000,000, wanted is 15, gx is sqrt(15 * 2) rounded to 5, and gy is 3.
    const std::int64_t wanted = std::clamp<std::int64_t>(budget / tileCells, 1, across * down);
    const double shape = static_cast<double>(across) / static_cast<double>(down);
    const std::int64_t gx = std::clamp<std::int64_t>(std::llround(std::sqrt(static_cast<double>(wanted) * shape)), 1, across);
    const std::int64_t gy = std::clamp<std::int64_t>(wanted / gx, 1, down);
    for (std::int64_t j = 0; j < gy; ++j) {
      for (std::int64_t i = 0; i < gx; ++i) {
        // Takes the tile at the middle of each of the gx equal parts: 100 tiles in 5 parts give
        // 10, 30, 50, 70 and 90. As gx is at most across, no tile is taken twice.
        const auto tx = static_cast<int>((2 * i + 1) * across / (2 * gx));
        const auto ty = static_cast<int>((2 * j + 1) * down / (2 * gy));
        const std::shared_ptr<const Tile> tile = LoadRaw(tx, ty);
        take(tile->cells.data(), tile->cells.size());
        ++s.tilesRead;
        progress(static_cast<double>(j * gx + i + 1) / static_cast<double>(gx * gy));
      }
    }
  }
  // Scaled to the whole raster; exact when every cell read is a hole or
  // none is, which doubles would not keep for 2^62 cells.
  if (s.from == Summary::From::kEveryCell || holesRead == 0) {
    s.holes = holesRead;
  } else if (holesRead == s.cellsRead) {
    s.holes = s.cells;
  } else {
    // 1,000 holes in 10,000 cells read stand for 100,000 in a raster of 1,000,000.
    s.holes = std::llround(static_cast<double>(holesRead) / static_cast<double>(s.cellsRead) *
                           static_cast<double>(s.cells));
  }
  // Without a single height the extremes are still infinite; NaN says that there are none.
  if (holesRead == s.cellsRead) s.lowest = s.highest = NAN;
  return s;
}

}  // namespace host
