/*
 * Turns the text of an ASCII grid into heights in memory and interpolates between them. Load and
 * Parse differ in where the tokens come from; both hand them to Read, which checks the whole
 * header before ReadCells takes one value per cell in file order. Cells without a height are held
 * as NaN while reading and filled at the end, so that lookups need no test for holes. HeightAt
 * counts rows from the south and relies on Cell to turn them round and to keep neighbours inside
 * the grid.
 */
#include "region/ascii_grid.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <new>
#include <optional>

#include "decimal_number.h"
#include "region/grid_file.h"
#include "region/grid_tokens.h"
#include "region/nearest_fill.h"

namespace host {

namespace {

bool ParseNumber(std::string_view token, double& value) {
  const std::optional<double> number = ParseDecimal(token);
  if (number) value = *number;
  return number.has_value();
}

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Builds the error for the caller to throw. It names the line tokens stands at when called, so
// call it before reading on.
GridError Fault(const GridTokens& tokens, const std::string& what) {
  return GridError(tokens.name() + ":" + std::to_string(tokens.line()) + ": " + what);
}

}  // namespace

AsciiGrid AsciiGrid::Load(const std::string& path) {
  // Declared before tokens and so destroyed after it: tokens reads through this file's descriptor.
  const GridFile file = GridFile::Open(path);
  GridTokens tokens(file.fd(), path);
  return Read(tokens, file.size());
}

AsciiGrid AsciiGrid::Parse(const std::string& text, const std::string& name) {
  GridTokens tokens(text, name);
  return Read(tokens, text.size());
}

AsciiGrid AsciiGrid::Read(GridTokens& tokens, std::optional<std::uint64_t> sizeHint) {
  double ncols = -1, nrows = -1, xll = NAN, yll = NAN, cellsize = NAN;
  bool xCentre = false, yCentre = false, hasNoData = false;
  double noData = 0;
  std::string_view key;
  // A leading letter marks a header key, so the first cell value, starting with a digit, sign or
  // point, ends the loop and stays unread. Keys may come in any order; a repeated one replaces the
  // earlier value.
  while (tokens.Peek(key) && std::isalpha(static_cast<unsigned char>(key.front()))) {
    tokens.Next(key);
    const std::string lower = Lower(key);
    static constexpr std::string_view kKeys[] = {"ncols",     "nrows",     "xllcorner", "xllcenter",
                                                 "yllcorner", "yllcenter", "cellsize",  "nodata_value"};
    if (std::find(std::begin(kKeys), std::end(kKeys), lower) == std::end(kKeys)) {
      throw Fault(tokens, "unknown header key " + QuotedToken(key));
    }
    std::string_view valueText;
    double value = 0;
    if (!tokens.Next(valueText)) throw Fault(tokens, "the header ends after " + QuotedToken(lower));
    if (!ParseNumber(valueText, value)) throw Fault(tokens, "the value of " + QuotedToken(lower) + " is not a number");
    if (lower == "ncols") {
      ncols = value;
    } else if (lower == "nrows") {
      nrows = value;
    } else if (lower == "xllcorner" || lower == "xllcenter") {
      xll = value;
      xCentre = lower == "xllcenter";
    } else if (lower == "yllcorner" || lower == "yllcenter") {
      yll = value;
      yCentre = lower == "yllcenter";
    } else if (lower == "cellsize") {
      cellsize = value;
    } else {
      noData = value;
      hasNoData = true;
    }
  }
  // A missing count is still -1 and fails here, as do 2.5 and 100001. The upper limit keeps the
  // casts to int in range.
  const auto wholeCount = [](double v) { return v >= 1 && v <= 100000 && v == std::floor(v); };
  if (!wholeCount(ncols)) throw Fault(tokens, "ncols is missing or not a whole number from 1 to 100000");
  if (!wholeCount(nrows)) throw Fault(tokens, "nrows is missing or not a whole number from 1 to 100000");
  if (std::isnan(xll)) throw Fault(tokens, "xllcorner or xllcenter is missing");
  if (std::isnan(yll)) throw Fault(tokens, "yllcorner or yllcenter is missing");
  // Negated so that NaN, which a missing cellsize leaves behind, fails as well.
  if (!(cellsize > 0)) throw Fault(tokens, "cellsize is missing or not positive");

  AsciiGrid grid;
  grid.columns_ = static_cast<int>(ncols);
  grid.rows_ = static_cast<int>(nrows);
  grid.cellSize_ = cellsize;
  // A centre is moved half a cell out to the edge: xllcenter 100 with cellsize 10 gives west 95.
  grid.west_ = xCentre ? xll - cellsize / 2 : xll;
  grid.south_ = yCentre ? yll - cellsize / 2 : yll;
  const Extent extent = grid.extent();
  if (!std::isfinite(extent.east) || !std::isfinite(extent.north) || !std::isfinite(extent.CentreX()) ||
      !std::isfinite(extent.CentreY())) {
    throw Fault(tokens, "the grid's extent is not finite: its corner and cellsize times ncols or nrows overflow");
  }
  const std::size_t count = static_cast<std::size_t>(grid.columns_) * grid.rows_;
  // Each side can pass its own check and the product still be too large: 100000 x 100000 is 10^10
  // cells against 10^8.
  if (count > kMaxCells) {
    throw Fault(tokens, "the grid is too large: " + std::to_string(count) + " cells, at most " +
                            std::to_string(kMaxCells));
  }
  try {
    grid.ReadCells(tokens, hasNoData, noData, sizeHint);
  } catch (const std::bad_alloc&) {
    throw GridError(tokens.name() + ": the grid of " + std::to_string(grid.columns_) + " x " +
                    std::to_string(grid.rows_) + " cells is too large for memory");
  }
  return grid;
}

void AsciiGrid::ReadCells(GridTokens& tokens, bool hasNoData, double noData, std::optional<std::uint64_t> sizeHint) {
  const std::size_t count = static_cast<std::size_t>(columns_) * rows_;
  // Every value takes at least a digit and a separator, so a header that
  // promises more than the file can hold costs no more than the file; a
  // stream's cells grow as they come.
  if (sizeHint) values_.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(count, *sizeHint / 2 + 1)));
  std::size_t holes = 0;
  for (std::size_t i = 0; i < count; ++i) {
    std::string_view token;
    if (!tokens.Next(token)) {
      throw Fault(tokens, "the grid ends after " + std::to_string(i) + " of " + std::to_string(count) + " values");
    }
    double value = 0;
    if (!ParseNumber(token, value)) throw Fault(tokens, QuotedToken(token) + " is not a number");
    // Compared in double precision and ahead of the range test, so a no-data value beyond float,
    // such as -1e300, makes a hole and not an error.
    if (hasNoData && value == noData) {
      values_.push_back(NAN);
      ++holes;
    } else if (std::abs(value) > std::numeric_limits<float>::max()) {
      throw Fault(tokens, QuotedToken(token) + " is beyond any height");
    } else {
      values_.push_back(static_cast<float>(value));
    }
  }
  std::string_view extra;
  if (tokens.Next(extra)) throw Fault(tokens, "more values than ncols x nrows");
  // Comes before the fill, which needs at least one height to copy from.
  if (holes == count) throw Fault(tokens, "every cell is NODATA");
  if (holes > 0) FillFromNearest(values_, columns_, rows_);
}

// With 3 rows, rowFromSouth 0 is stored row 2. Clamping lets HeightAt ask for c + 1 or r + 1 past
// the last cell and get the edge cell.
double AsciiGrid::Cell(int column, int rowFromSouth) const {
  column = std::clamp(column, 0, columns_ - 1);
  rowFromSouth = std::clamp(rowFromSouth, 0, rows_ - 1);
  return values_[static_cast<std::size_t>(rows_ - 1 - rowFromSouth) * columns_ + column];
}

namespace {

// Onto [0, high]; NaN, which clamping would pass through to an integer
// conversion, goes to 0.
double OntoGrid(double value, double high) { return value > 0 ? std::min(value, high) : 0.0; }

}  // namespace

double AsciiGrid::HeightAt(double x, double y) const {
  // Continuous cell coordinates with cell centres at whole numbers.
  const double u = OntoGrid((x - west_) / cellSize_ - 0.5, columns_ - 1.0);
  const double v = OntoGrid((y - south_) / cellSize_ - 0.5, rows_ - 1.0);
  // With west 0 and cells 10 wide, x = 12 gives u = 0.7, so c = 0 and fu = 0.7: 30% of column 0
  // and 70% of column 1. At x = 3, u is held at 0 and column 0 counts alone.
  const int c = static_cast<int>(std::floor(u));
  const int r = static_cast<int>(std::floor(v));
  const double fu = u - c, fv = v - r;
  const double south = Cell(c, r) * (1 - fu) + Cell(c + 1, r) * fu;
  const double north = Cell(c, r + 1) * (1 - fu) + Cell(c + 1, r + 1) * fu;
  return south * (1 - fv) + north * fv;
}

Extent AsciiGrid::extent() const {
  return Extent{west_, south_, west_ + columns_ * cellSize_, south_ + rows_ * cellSize_};
}

}  // namespace host
