#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "host/raster_fixtures.h"
#include "host/region/region_data.h"
#include "host/region/sample_landscape.h"
#include "host/region/topographic_map.h"

namespace host {
namespace {

// A plane rising eastward by slope metres per metre.
class Ramp final : public HeightSource {
 public:
  explicit Ramp(double slope) : slope_(slope) {}
  double HeightAt(double x, double) const override { return 100 + slope_ * (x - 118); }
  Extent extent() const override { return Extent{0, 0, 1000, 1000}; }

 private:
  double slope_;
};

double MeanBrightness(const platform::Bitmap& b) {
  double sum = 0;
  for (const std::uint32_t p : b.pixels) sum += ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF);
  return sum / static_cast<double>(b.pixels.size());
}

TEST(TopographicMap, ShadesSlopesFacingTheLight) {
  struct Case {
    const char* name;
    MapLight light;
    double brighter, darker;  // the slopes, rising eastward
  };
  // A map's own light from the north-west; the control's low eastern sun.
  const Case cases[] = {{"NorthWest", MapLight{}, 0.3, -0.3}, {"EasternSun", MapLight{90, 22.5}, -0.3, 0.3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Ramp brighter(c.brighter), darker(c.darker), level(0);
    platform::Bitmap lit(16, 16), shaded(16, 16), flat(16, 16);
    // A small tile away from any grid line, at the same mean height on all.
    const PixelRect rect{110, 110, 16, 16};
    TopographicMap(brighter, TopographicMap::kLow, TopographicMap::kHigh, c.light).Paint(lit, rect, PixelGrid{1.0});
    TopographicMap(darker, TopographicMap::kLow, TopographicMap::kHigh, c.light).Paint(shaded, rect, PixelGrid{1.0});
    TopographicMap(level, TopographicMap::kLow, TopographicMap::kHigh, c.light).Paint(flat, rect, PixelGrid{1.0});
    EXPECT_GT(MeanBrightness(lit), MeanBrightness(shaded) + 20);
    // Level ground keeps its tint, whatever the light.
    EXPECT_GT(MeanBrightness(lit), MeanBrightness(flat));
    EXPECT_LT(MeanBrightness(shaded), MeanBrightness(flat));
  }
}

TEST(TopographicMap, ShadingOverAGridHasNoStepsAtItsCells) {
  // Heights rising ever faster eastward, 10 m cells; bilinear between the
  // cell centres, so the slope jumps at every centre.
  const host_test::Folder folder("topographic_map_test");
  const host_test::RasterSpec spec(7, 1, host_test::NorthUp(200, 210, 10));
  const RegionData region(host_test::Dem(host_test::WriteHeights(
      folder.Path("steps.tif"), spec, [](int c, int) { return 5 + 0.4 * c * c; })));
  const HeightSource& grid = region.heights();
  platform::Bitmap tile(50, 1);
  // 1 m pixels from easting 210 to 260, along the row's middle.
  TopographicMap(grid).Paint(tile, PixelRect{210, 205, 50, 1}, PixelGrid{1.0});
  const auto brightness = [&tile](int c) {
    const std::uint32_t p = tile.At(c, 0);
    return static_cast<int>(((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF));
  };
  for (int c = 1; c < 50; ++c) EXPECT_LE(std::abs(brightness(c) - brightness(c - 1)), 4) << "pixel " << c;
  // Yet the slope facing the light more and more shows.
  EXPECT_GT(brightness(45), brightness(5) + 20);
}

TEST(TopographicMap, DrawsTheKilometreGridNorthUp) {
  const Ramp flat(0);
  // 20 m pixels; rows run from northing 1090 (row 0) down to 910 (row 9),
  // so the 1000 m line, half a pixel wide each side, takes row 5 (990).
  const PixelRect rect{20, 45, 10, 10};
  platform::Bitmap tile(10, 10);
  TopographicMap(flat).Paint(tile, rect, PixelGrid{20.0});
  for (int c = 0; c < 10; ++c) {
    EXPECT_EQ(tile.At(c, 5), TopographicMap::kGridColour) << c;
    EXPECT_NE(tile.At(c, 4), TopographicMap::kGridColour) << c;
    EXPECT_NE(tile.At(c, 6), TopographicMap::kGridColour) << c;
  }
}

TEST(TopographicMap, SampleLandscapeHasHillsAndValleys) {
  const SampleLandscape sample;
  double low = 1e9, high = -1e9;
  for (double x = 0; x <= 40000; x += 500)
    for (double y = 0; y <= 40000; y += 500) {
      low = std::min(low, sample.HeightAt(x, y));
      high = std::max(high, sample.HeightAt(x, y));
    }
  EXPECT_GT(high - low, 250);
  EXPECT_LT(high - low, 800);
  // Smooth at mesh scale: under 10 m between samples 20 m apart.
  EXPECT_LT(std::abs(sample.HeightAt(14000, 24000) - sample.HeightAt(14020, 24000)), 10);
}

}  // namespace
}  // namespace host
