// The built-in sample's heights along a row, which a tile asks for, are
// the heights of its points asked for one at a time, bit for bit: the row
// form only works out what depends on the northing once.
#include "host/region/sample_landscape.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(SampleLandscape, HeightsAlongARowAreThoseOfItsPointsBitForBit) {
  struct Row {
    double west, y, step;
  };
  // The default eye's row, the basin's, the higher range's edges, off-grid
  // steps, a row beyond the extent and negative coordinates.
  const Row rows[] = {{20000, 20250, 1}, {8000, 9000, 0.37}, {0, 23000, 25}, {30000, 34000.5, 3.125},
                      {39000, 41000, 7}, {-500, -1234.5, 0.5}};
  const host::SampleLandscape sample;
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "row at " << row.y << " from " << row.west << " by " << row.step);
    std::vector<double> heights(257);
    sample.HeightsAlongRow(row.west, row.y, row.step, heights);
    for (std::size_t i = 0; i < heights.size(); ++i) {
      const double x = row.west + static_cast<double>(i) * row.step;
      ASSERT_EQ(heights[i], sample.HeightAt(x, row.y)) << "at " << x;
    }
  }
}

}  // namespace
