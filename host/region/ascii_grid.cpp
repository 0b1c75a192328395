#include "region/ascii_grid.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <functional>
#include <fstream>
#include <queue>
#include <sstream>

namespace host {

namespace {

// Reads whitespace-separated tokens and knows the line it is on, for
// messages.
class Tokens {
 public:
  explicit Tokens(const std::string& text) : text_(text) {}

  bool Next(std::string_view& token) {
    while (pos_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[pos_]))) {
      if (text_[pos_] == '\n') ++line_;
      ++pos_;
    }
    if (pos_ >= text_.size()) return false;
    const std::size_t start = pos_;
    while (pos_ < text_.size() && !std::isspace(static_cast<unsigned char>(text_[pos_]))) ++pos_;
    token = std::string_view(text_).substr(start, pos_ - start);
    return true;
  }
  // Looks at the next token without taking it.
  bool Peek(std::string_view& token) {
    const std::size_t pos = pos_;
    const int line = line_;
    const bool ok = Next(token);
    pos_ = pos;
    line_ = line;
    return ok;
  }
  int line() const { return line_; }

 private:
  const std::string& text_;
  std::size_t pos_ = 0;
  int line_ = 1;
};

bool ParseNumber(std::string_view token, double& value) {
  const char* end = token.data() + token.size();
  const auto result = std::from_chars(token.data(), end, value);
  return result.ec == std::errc() && result.ptr == end && std::isfinite(value);
}

// A token as it may appear in a one-line message: random bytes in a file
// must not break the line or reach the terminal as control codes.
std::string Quoted(std::string_view token) {
  constexpr std::size_t kLongest = 24;
  std::string out = "'";
  for (const char c : token.substr(0, kLongest)) out += std::isprint(static_cast<unsigned char>(c)) ? c : '?';
  if (token.size() > kLongest) out += "...";
  return out + "'";
}

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

AsciiGrid AsciiGrid::Load(const std::string& path) {
  // A directory opens like a file and reads as nothing, which would be
  // reported as a grid without a header.
  std::error_code error;
  if (std::filesystem::is_directory(path, error)) throw GridError(path + ": is a directory, not a grid file");
  std::ifstream in(path, std::ios::binary);
  if (!in) throw GridError(path + ": cannot open the grid file");
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) throw GridError(path + ": cannot read the grid file");
  return Parse(text.str(), path);
}

AsciiGrid AsciiGrid::Parse(const std::string& text, const std::string& name) {
  Tokens tokens(text);
  const auto fail = [&](const std::string& what) -> GridError {
    return GridError(name + ":" + std::to_string(tokens.line()) + ": " + what);
  };

  double ncols = -1, nrows = -1, xll = NAN, yll = NAN, cellsize = NAN;
  bool xCentre = false, yCentre = false, hasNoData = false;
  double noData = 0;
  std::string_view key;
  while (tokens.Peek(key) && std::isalpha(static_cast<unsigned char>(key.front()))) {
    tokens.Next(key);
    const std::string lower = Lower(key);
    static constexpr std::string_view kKeys[] = {"ncols",     "nrows",     "xllcorner", "xllcenter",
                                                 "yllcorner", "yllcenter", "cellsize",  "nodata_value"};
    if (std::find(std::begin(kKeys), std::end(kKeys), lower) == std::end(kKeys)) {
      throw fail("unknown header key " + Quoted(key));
    }
    std::string_view valueText;
    double value = 0;
    if (!tokens.Next(valueText)) throw fail("the header ends after " + Quoted(key));
    if (!ParseNumber(valueText, value)) throw fail("the value of " + Quoted(key) + " is not a number");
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
  const auto wholeCount = [](double v) { return v >= 1 && v <= 100000 && v == std::floor(v); };
  if (!wholeCount(ncols)) throw fail("ncols is missing or not a whole number from 1 to 100000");
  if (!wholeCount(nrows)) throw fail("nrows is missing or not a whole number from 1 to 100000");
  if (std::isnan(xll)) throw fail("xllcorner or xllcenter is missing");
  if (std::isnan(yll)) throw fail("yllcorner or yllcenter is missing");
  if (!(cellsize > 0)) throw fail("cellsize is missing or not positive");

  AsciiGrid grid;
  grid.columns_ = static_cast<int>(ncols);
  grid.rows_ = static_cast<int>(nrows);
  grid.cellSize_ = cellsize;
  grid.west_ = xCentre ? xll - cellsize / 2 : xll;
  grid.south_ = yCentre ? yll - cellsize / 2 : yll;
  const std::size_t count = static_cast<std::size_t>(grid.columns_) * grid.rows_;
  if (count > 100'000'000) throw fail("the grid is too large");
  // Grown as values are read, so a header promising more values than the
  // file holds costs no more memory than the file itself.
  std::vector<bool> valid;
  grid.values_.reserve(std::min(count, text.size() / 2 + 1));
  valid.reserve(grid.values_.capacity());
  bool anyValid = false;
  for (std::size_t i = 0; i < count; ++i) {
    std::string_view token;
    if (!tokens.Next(token)) {
      throw fail("the grid ends after " + std::to_string(i) + " of " + std::to_string(count) + " values");
    }
    double value = 0;
    if (!ParseNumber(token, value)) throw fail(Quoted(token) + " is not a number");
    valid.push_back(!(hasNoData && value == noData));
    anyValid = anyValid || valid.back();
    grid.values_.push_back(value);
  }
  std::string_view extra;
  if (tokens.Next(extra)) throw fail("more values than ncols x nrows");
  if (!anyValid) throw fail("every cell is NODATA");
  grid.FillNoData(valid);
  return grid;
}

// Gives each no-data cell the value of its nearest valid cell: a sweep out
// from the valid cells, nearest first, each cell remembering the valid cell
// it was reached from.
void AsciiGrid::FillNoData(const std::vector<bool>& valid) {
  struct Step {
    long long distance;  // squared, in cells
    int cell;
    int source;
    bool operator>(const Step& other) const { return distance > other.distance; }
  };
  std::vector<bool> done(valid.size());
  std::priority_queue<Step, std::vector<Step>, std::greater<>> queue;
  for (int i = 0; i < static_cast<int>(valid.size()); ++i)
    if (valid[i]) queue.push(Step{0, i, i});
  while (!queue.empty()) {
    const Step step = queue.top();
    queue.pop();
    if (done[step.cell]) continue;
    done[step.cell] = true;
    values_[step.cell] = values_[step.source];
    const int r = step.cell / columns_, c = step.cell % columns_;
    const int sr = step.source / columns_, sc = step.source % columns_;
    for (int dr = -1; dr <= 1; ++dr)
      for (int dc = -1; dc <= 1; ++dc) {
        const int nr = r + dr, nc = c + dc;
        if (nr < 0 || nc < 0 || nr >= rows_ || nc >= columns_) continue;
        const int n = nr * columns_ + nc;
        if (done[n]) continue;
        const long long er = nr - sr, ec = nc - sc;
        queue.push(Step{er * er + ec * ec, n, step.source});
      }
  }
}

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
