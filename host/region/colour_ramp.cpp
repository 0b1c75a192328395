/*
 * Reads ramp text into entries and blends colours between them. Parse keeps the entries in the
 * order of the text with percentages unresolved, Over returns a copy with them placed in metres
 * and sorted, and At searches that copy. At needs the sorted order and at least one entry; Parse
 * refuses a text that gives none.
 */
#include "host/region/colour_ramp.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <sstream>
#include <stdexcept>

namespace host {

namespace {

std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  std::string field;
  for (const char c : line) {
    // Empty fields are dropped, so a run of separators counts as one: "10, 1:2 3" gives "10", "1",
    // "2" and "3". Taking '\r' as a separator lets lines with CRLF endings parse.
    if (c == ' ' || c == '\t' || c == ',' || c == ':' || c == '\r') {
      if (!field.empty()) fields.push_back(field);
      field.clear();
    } else {
      field += c;
    }
  }
  if (!field.empty()) fields.push_back(field);
  return fields;
}

// A whole field as a finite decimal number.
std::optional<double> Number(const std::string& text) {
  double value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value, std::chars_format::general);
  // Stopping short of the end refuses text such as "12m"; from_chars accepts "inf" and "nan", so
  // these need the finite test.
  if (error != std::errc() || stop != end || !std::isfinite(value)) return std::nullopt;
  return value;
}

}  // namespace

ColourRamp ColourRamp::Default() {
  return Parse(
      "0% 72 118 80\n"
      "12% 104 148 88\n"
      "28% 156 180 106\n"
      "45% 206 198 132\n"
      "62% 196 160 104\n"
      "78% 160 118 84\n"
      "90% 150 132 120\n"
      "100% 240 240 236\n");
}

ColourRamp ColourRamp::Parse(const std::string& text) {
  ColourRamp ramp;
  std::istringstream lines(text);
  std::string line;
  for (int number = 1; std::getline(lines, line); ++number) {
    const std::vector<std::string> f = Fields(line);
    // Fields returns no empty field, so f[0] has a first character here and a last one for the '%'
    // test below.
    if (f.empty() || f[0][0] == '#') continue;
    const std::string where = "line " + std::to_string(number) + ": ";
    if (f.size() != 4 && f.size() != 5) {
      throw std::invalid_argument(where + "expected HEIGHT RED GREEN BLUE [ALPHA], got '" + line + "'");
    }
    std::array<double, 3> colour{};
    for (std::size_t i = 0; i < 3; ++i) {
      const std::optional<double> v = Number(f[i + 1]);
      if (!v || *v < 0 || *v > 255 || *v != std::floor(*v)) {
        throw std::invalid_argument(where + "a colour's channels are whole numbers from 0 to 255, got '" + f[i + 1] +
                                    "'");
      }
      colour[i] = *v;
    }
    const std::string& at = f[0];
    if (at == "nv") {
      // Packs the channels below an opaque alpha: "nv 255 128 0" gives 0xFFFF8000. A later nv line
      // replaces an earlier one.
      ramp.noData_ = 0xFF000000u | static_cast<std::uint32_t>(colour[0]) << 16 |
                     static_cast<std::uint32_t>(colour[1]) << 8 | static_cast<std::uint32_t>(colour[2]);
      continue;
    }
    const bool percent = at.back() == '%';
    const std::optional<double> value = Number(percent ? at.substr(0, at.size() - 1) : at);
    if (!value) throw std::invalid_argument(where + "expected a height in metres, N% or nv, got '" + at + "'");
    ramp.entries_.push_back({*value, percent, colour});
  }
  if (ramp.entries_.empty()) throw std::invalid_argument("no height has a colour");
  return ramp;
}

ColourRamp ColourRamp::Over(double low, double high) const {
  ColourRamp placed = *this;
  for (Entry& e : placed.entries_) {
    // With heights from 200 to 1200, 45% lands at 200 + 0.45 * 1000 = 650. Clearing percent keeps
    // a second call from scaling it again.
    if (e.percent) e.at = low + e.at / 100 * (high - low);
    e.percent = false;
  }
  // Stable, so two entries at one height keep their order in the text and make a sharp step: At
  // gives the first one's colour at that height and blends from the second above it.
  std::stable_sort(placed.entries_.begin(), placed.entries_.end(),
                   [](const Entry& a, const Entry& b) { return a.at < b.at; });
  return placed;
}

std::array<double, 3> ColourRamp::At(double height) const {
  // Written as a negation so that NaN also takes the first colour.
  if (!(height > entries_.front().at)) return entries_.front().colour;
  for (std::size_t i = 1; i < entries_.size(); ++i) {
    const Entry& b = entries_[i];
    if (height > b.at) continue;
    const Entry& a = entries_[i - 1];
    // Between entries at 100 and 300, height 150 gives f = 0.25, a quarter of the way from a's
    // colour to b's.
    const double f = b.at > a.at ? (height - a.at) / (b.at - a.at) : 1;
    return {a.colour[0] + f * (b.colour[0] - a.colour[0]), a.colour[1] + f * (b.colour[1] - a.colour[1]),
            a.colour[2] + f * (b.colour[2] - a.colour[2])};
  }
  return entries_.back().colour;
}

}  // namespace host
