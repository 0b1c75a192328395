// Colours by height, in the text format of `gdaldem color-relief`: one
// entry a line, "HEIGHT RED GREEN BLUE [ALPHA]", the fields apart by
// blanks, tabs, commas or colons; HEIGHT in metres, or "N%" of the way
// from the data's lowest to its highest height, or "nv" for the colour of
// no data. Between entries colours are linear; beyond the first and last
// they stay at the end's. Blank lines and lines starting with '#' are
// skipped; alpha is read and left out (the map is opaque).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace host {

class ColourRamp {
 public:
  // The host's own ramp: lowland greens through ochres and browns to pale
  // summits, over the data's range.
  static ColourRamp Default();
  // Throws std::invalid_argument "line N: ..." for a line that is no entry,
  // and for a text with no height entry at all.
  static ColourRamp Parse(const std::string& text);

  // The ramp with its percentages placed on the heights low to high.
  ColourRamp Over(double low, double high) const;
  // The colour at a height (percentages must have been placed).
  std::array<double, 3> At(double height) const;
  // The "nv" entry's colour as 0xFFRRGGBB, if the ramp has one.
  std::optional<std::uint32_t> noDataColour() const { return noData_; }

 private:
  struct Entry {
    double at;  // metres, or percent when percent is set
    bool percent;
    std::array<double, 3> colour;
  };
  std::vector<Entry> entries_;
  std::optional<std::uint32_t> noData_;
};

}  // namespace host
