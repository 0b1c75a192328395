// The host's shaded relief: colours by height from a ramp in the
// colour-relief format, a hillshade under the view's sun, contours if
// asked, and one flat colour where there is no data.
#include "host/region/relief_map.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace host {
namespace {

// A plane rising eastward by slope metres per metre from height at x 0,
// with no data from dataEast on.
class Plane final : public HeightSource {
 public:
  Plane(double height, double slope, double dataEast = 1e9) : height_(height), slope_(slope), dataEast_(dataEast) {}
  double HeightAt(double x, double) const override { return height_ + slope_ * x; }
  void DataAlongRow(double west, double, double step, std::span<std::uint8_t> out) const override {
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = west + static_cast<double>(i) * step < dataEast_ ? 1 : 0;
  }
  Extent extent() const override { return Extent{0, 0, 1000, 1000}; }

 private:
  double height_, slope_, dataEast_;
};

std::uint32_t Rgb(int r, int g, int b) {
  return 0xFF000000u | static_cast<std::uint32_t>(r) << 16 | static_cast<std::uint32_t>(g) << 8 |
         static_cast<std::uint32_t>(b);
}

platform::Bitmap Draw(const HeightSource& heights, const ReliefLook& look, int w = 16, int h = 8) {
  platform::Bitmap tile(w, h);
  ReliefMap(heights, look).Paint(tile, PixelRect{0, 0, w, h}, PixelGrid{1.0});
  return tile;
}

double Brightness(std::uint32_t p) { return ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF); }

TEST(ColourRamp, ReadsTheColourReliefFormat) {
  const ColourRamp ramp = ColourRamp::Parse(
      "# heights\n"
      "1000 255 0 0\n"
      "0,0,0,255\n"        // commas, and out of order
      "500:0:255:0:128\n"  // colons, with alpha
      "\n"
      "nv 1 2 3\n");
  EXPECT_EQ(ramp.noDataColour(), Rgb(1, 2, 3));
  const ColourRamp placed = ramp.Over(0, 1);
  EXPECT_EQ(placed.At(-50), (std::array<double, 3>{0, 0, 255}));
  EXPECT_EQ(placed.At(250), (std::array<double, 3>{0, 127.5, 127.5}));
  EXPECT_EQ(placed.At(750), (std::array<double, 3>{127.5, 127.5, 0}));
  EXPECT_EQ(placed.At(4000), (std::array<double, 3>{255, 0, 0}));
  // Percentages of the data's range.
  const ColourRamp percent = ColourRamp::Parse("0% 0 0 0\n100% 200 200 200\n").Over(100, 300);
  EXPECT_EQ(percent.At(150), (std::array<double, 3>{50, 50, 50}));
  EXPECT_FALSE(percent.noDataColour());
}

TEST(ColourRamp, RefusesWhatIsNoEntry) {
  struct Case {
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {"0 0 0\n", "line 1: expected HEIGHT RED GREEN BLUE [ALPHA], got '0 0 0'"},
      {"0 0 0 0\n10 0 256 0\n", "line 2: a colour's channels are whole numbers from 0 to 255, got '256'"},
      {"0 0 0.5 0\n", "line 1: a colour's channels are whole numbers from 0 to 255, got '0.5'"},
      {"high 0 0 0\n", "line 1: expected a height in metres, N% or nv, got 'high'"},
      {"nan 0 0 0\n", "line 1: expected a height in metres, N% or nv, got 'nan'"},
      {"nv 0 0 0\n", "no height has a colour"},
      {"", "no height has a colour"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      ColourRamp::Parse(c.text);
      ADD_FAILURE() << "taken";
    } catch (const std::invalid_argument& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
}

ReliefLook Look(bool shaded, double contours = 0) {
  ReliefLook look;
  look.ramp = ColourRamp::Parse("0 0 0 255\n1000 255 0 0\n").Over(0, 1);
  look.shaded = shaded;
  look.contourInterval = contours;
  look.light = MapLight{90, 22.5};
  look.noDataColour = Rgb(154, 154, 154);
  return look;
}

TEST(ReliefMap, ColoursByHeightShadedUnderTheSun) {
  // Level ground keeps the ramp's colour, shaded or not.
  const Plane level(250, 0);
  for (const bool shaded : {true, false}) EXPECT_EQ(Draw(level, Look(shaded)).At(3, 3), Rgb(64, 0, 191));
  // A slope facing the eastern sun is brighter than one facing away, and
  // more so on heights exaggerated twice; plain colours have no shade.
  const Plane east(250, -0.3), west(250, 0.3);
  const auto mean = [](const platform::Bitmap& b) {
    double sum = 0;
    for (const std::uint32_t p : b.pixels) sum += Brightness(p);
    return sum / static_cast<double>(b.pixels.size());
  };
  const double lit = mean(Draw(east, Look(true))), shaded = mean(Draw(west, Look(true)));
  EXPECT_GT(lit, shaded + 30);
  ReliefLook steeper = Look(true);
  steeper.exaggeration = 2;
  EXPECT_GT(mean(Draw(east, steeper)) - mean(Draw(west, steeper)), lit - shaded);
  EXPECT_NEAR(mean(Draw(east, Look(false))), mean(Draw(west, Look(false))), 8);
}

TEST(ReliefMap, ContoursOnlyWhereAskedAndNeverOnNoData) {
  // Rising 1 m a metre eastward from 95 m: the 100 m contour at x 5; no
  // data from x 8 on, where a contour at 105 m would fall at x 10.
  const Plane heights(95, 1, 8);
  const platform::Bitmap none = Draw(heights, Look(false));
  const platform::Bitmap lines = Draw(heights, Look(false, 5));
  EXPECT_LT(Brightness(lines.At(5, 2)), Brightness(none.At(5, 2)) - 30);
  EXPECT_EQ(lines.At(2, 2), none.At(2, 2));
  for (int c = 8; c < 16; ++c) {
    EXPECT_EQ(lines.At(c, 2), Rgb(154, 154, 154)) << c;
    EXPECT_EQ(none.At(c, 2), Rgb(154, 154, 154)) << c;
  }
}

}  // namespace
}  // namespace host
