// Whole frames of a landscape on the OpenGL module: the ground is drawn
// below the sky, it carries the host's map at the world points it shows,
// whichever way the eye turns, and it is lit from the sun's side.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>

#include "integration/landscape_view.h"

namespace integration {
namespace {

constexpr std::uint32_t kDefaultSky = 0xFF3A63A3u;  // 58, 99, 163
constexpr double kPi = std::numbers::pi;

// The view of the map tests: 20 degrees down, so the lower two thirds of
// the picture is ground within a kilometre or so.
constexpr double kLookDown = -0.35;

class GroundView : public LandscapeViewTest {};

TEST_F(GroundView, TheGroundFillsTheLowerPictureUnderTheSky) {
  // The top edge is 11 degrees above the horizon and the ground ends at the
  // far plane, 8.5 degrees below it; the bottom edge is 34 degrees down.
  Start(0.0, -0.2);
  ASSERT_FALSE(control->Terrain().Chunks().empty());
  EXPECT_GT(CurrentHost().tileCalls, 0);
  const platform::Bitmap& picture = Picture();
  ASSERT_EQ(picture.width, kViewWidth);
  ASSERT_EQ(picture.height, kViewHeight);
  long skyBelow = 0, groundAbove = 0;
  for (int x = 0; x < picture.width; ++x) {
    for (int y = picture.height * 3 / 4; y < picture.height; ++y) skyBelow += picture.At(x, y) == kDefaultSky;
    groundAbove += picture.At(x, 0) != kDefaultSky;
  }
  EXPECT_EQ(skyBelow, 0) << "sky pixels in the lower quarter";
  EXPECT_EQ(groundAbove, 0) << "pixels of the top row that are not sky";
}

// A cliff 1100 m high whose foot runs east and west 330 m north of the
// eye (on a sample line, so the mesh rises within one sample).
constexpr double kCliffFootY = 10400.0;
double Cliff(double, double y) { return y >= kCliffFootY ? kFlatGround + 1100.0 : kFlatGround; }

TEST_F(GroundView, ASteepViewUpAtACliffIsUpright) {
  // Looking up 60 degrees from 300 m above the ground, the picture spans
  // 37.5 to 82.5 degrees up its middle column, and the cliff's top edge is
  // 68 degrees up: the cliff fills the picture from the bottom to above
  // the middle, and the sky the top.
  CurrentHost().height = &Cliff;
  Start(0.0, kPi / 3);
  ASSERT_FALSE(control->Terrain().Chunks().empty());
  const platform::Bitmap& picture = Picture();
  long skyBelow = 0, groundAbove = 0;
  for (int x = 0; x < picture.width; ++x) {
    for (int y = picture.height / 2; y < picture.height; ++y) skyBelow += picture.At(x, y) == kDefaultSky;
    groundAbove += picture.At(x, 0) != kDefaultSky;
  }
  EXPECT_EQ(skyBelow, 0) << "sky pixels in the lower half";
  EXPECT_EQ(groundAbove, 0) << "pixels of the top row that are not sky";
}

// The two map colours, each with one clearly dominant channel, unlike the
// blue sky; the tile texture keeps four bits per channel, so these survive
// unchanged.
constexpr std::uint32_t kRed = 0xEE4422u;
constexpr std::uint32_t kGreen = 0x22EE44u;

// Which of the two map colours a lit pixel shows, by channel ratios (the
// light scales all channels alike); 0 when it is neither.
std::uint32_t MapColourOf(std::uint32_t pixel) {
  const Rgb c = Channels(pixel);
  if (c.r > 2 * c.g && c.r > 2 * c.b) return kRed;
  if (c.g > 2 * c.r && c.g > 2 * c.b) return kGreen;
  return 0;
}

// Squares of 250 m, so that their edges fall inside chunks as well as on
// them.
constexpr double kSquare = 250.0;
int SquareParity(double x, double y) {
  return static_cast<int>(std::floor(x / kSquare) + std::floor(y / kSquare)) & 1;
}

struct MapCase {
  const char* name;
  std::uint32_t even, odd;  // colours of the squares by parity
};

void PrintTo(const MapCase& map, std::ostream* os) { *os << map.name; }

const MapCase kMaps[] = {
    {"Checkerboard", kRed, kGreen},
    {"SwappedCheckerboard", kGreen, kRed},
    {"AllRed", kRed, kRed},
    {"AllGreen", kGreen, kGreen},
};

class MapDraping : public LandscapeViewTest, public ::testing::WithParamInterface<MapCase> {
 protected:
  MapDraping() {
    const MapCase map = GetParam();
    CurrentHost().map = [map](double x, double y) { return SquareParity(x, y) ? map.odd : map.even; };
  }

  struct Match {
    long decided = 0;    // pixels whose whole footprint lies in one square
    long different = 0;  // of those, pixels not showing that square's colour
    std::string first;
  };

  // Compares every pixel whose footprint on the flat ground (its four
  // corners, widened by two map pixels for the texture filter) lies inside
  // one square near the eye with that square's colour.
  Match CompareWithMap() const {
    const EyeView eye = Eye();
    const MapCase map = GetParam();
    constexpr double kMaxDepth = 1200.0;
    constexpr double kFilterMargin = 2 * kMetresPerPixel;
    Match match;
    for (int py = 0; py < kViewHeight; ++py) {
      for (int px = 0; px < kViewWidth; ++px) {
        double minX = 1e300, maxX = -1e300, minY = 1e300, maxY = -1e300;
        bool onGround = true;
        for (const auto& [dx, dy] : {std::pair{0.0, 0.0}, {1.0, 0.0}, {0.0, 1.0}, {1.0, 1.0}}) {
          const std::optional<Vec> hit = LevelGroundHit(eye, PixelRay(eye, px + dx, py + dy), kFlatGround, kMaxDepth);
          if (!hit) {
            onGround = false;
            break;
          }
          minX = std::min(minX, hit->x), maxX = std::max(maxX, hit->x);
          minY = std::min(minY, hit->y), maxY = std::max(maxY, hit->y);
        }
        if (!onGround) continue;
        minX -= kFilterMargin, minY -= kFilterMargin, maxX += kFilterMargin, maxY += kFilterMargin;
        if (std::floor(minX / kSquare) != std::floor(maxX / kSquare) ||
            std::floor(minY / kSquare) != std::floor(maxY / kSquare))
          continue;
        ++match.decided;
        const std::uint32_t expected = SquareParity(minX, minY) ? map.odd : map.even;
        const std::uint32_t pixel = Picture().At(px, py);
        if (MapColourOf(pixel) == expected) continue;
        if (match.different++ == 0) {
          std::ostringstream os;
          os << "(" << px << ", " << py << ") shows " << std::hex << pixel << " for map colour " << expected
             << std::dec << " at (" << (minX + maxX) / 2 << ", " << (minY + maxY) / 2 << ")";
          match.first = os.str();
        }
      }
    }
    return match;
  }
};

TEST_P(MapDraping, EveryGroundPixelShowsTheMapAtThePointItLooksAt) {
  // One control turned through the bearings: each turn brings other chunks
  // into view, which must be loaded with their own part of the map.
  Start(0.0, kLookDown);
  for (const double bearing : {0.0, kPi / 2, kPi, 4.0, 0.3}) {
    SCOPED_TRACE("bearing " + std::to_string(bearing));
    Look(bearing, kLookDown);
    const Match match = CompareWithMap();
    // A few thousand of the 12800 pixels fall wholly inside one square.
    EXPECT_GT(match.decided, 1000);
    EXPECT_EQ(match.different, 0) << match.first;
  }
}

INSTANTIATE_TEST_SUITE_P(Maps, MapDraping, ::testing::ValuesIn(kMaps),
                         [](const ::testing::TestParamInfo<MapCase>& test) { return std::string(test.param.name); });

TEST_F(GroundView, ADifferentMapGivesDifferentGroundInTheSameView) {
  CurrentHost().map = [](double, double) { return kRed; };
  Start(0.0, kLookDown);
  const platform::Bitmap red = Picture();
  control.reset();
  CurrentHost().map = [](double, double) { return kGreen; };
  Start(0.0, kLookDown);
  const platform::Bitmap& green = Picture();
  // The lower half is ground in both; the hue follows the map, the
  // brightness (the light on flat ground) is the same.
  for (int y = kViewHeight / 2; y < kViewHeight; ++y) {
    for (int x = 0; x < kViewWidth; ++x) {
      const Rgb r = Channels(red.At(x, y));
      const Rgb g = Channels(green.At(x, y));
      ASSERT_EQ(MapColourOf(red.At(x, y)), kRed) << x << ", " << y;
      ASSERT_EQ(MapColourOf(green.At(x, y)), kGreen) << x << ", " << y;
      ASSERT_EQ(r.r, g.g) << x << ", " << y;
    }
  }
}

TEST_F(GroundView, TheDrapeKeepsEightBitsAChannel) {
  // A colour whose low bits four-bit texels would lose (0x12 would become
  // 0x11): the module answers the control's request for X4R4G4B4 tiles
  // with X8R8G8B8, and the texels hold the host's colour exactly.
  constexpr std::uint32_t kFine = 0x123456u;
  CurrentHost().map = [](double, double) { return kFine; };
  Start(0.0, kLookDown);
  ASSERT_FALSE(control->Terrain().Chunks().empty());
  for (auto& [key, chunk] : control->Terrain().Chunks()) {
    ASSERT_TRUE(chunk.Texture);
    d3d::SurfaceDesc desc;
    ASSERT_EQ(chunk.Texture->GetLevelDesc(0, &desc), d3d::S_OK);
    ASSERT_EQ(desc.format, d3d::D3DFMT_X8R8G8B8);
    d3d::LockedRect locked;
    ASSERT_EQ(chunk.Texture->LockRect(0, &locked, nullptr, d3d::D3DLOCK_READONLY), d3d::S_OK);
    const std::uint32_t texel = *static_cast<const std::uint32_t*>(locked.bits) & 0xFFFFFFu;
    chunk.Texture->UnlockRect(0);
    ASSERT_EQ(texel, kFine);
  }
}

// A ridge running north and south through the crest at kCrestX: its east
// face falls toward the east, its west face toward the west, flat ground
// beyond. The crest and the feet lie on sample lines (multiples of 50 m),
// so the mesh follows it exactly.
constexpr double kCrestX = 10050.0;
constexpr double kRidgeHeight = 200.0;
constexpr double kRidgeHalfWidth = 400.0;
double Ridge(double x, double) {
  return kFlatGround + std::max(0.0, kRidgeHeight * (1.0 - std::abs(x - kCrestX) / kRidgeHalfWidth));
}

enum class Brighter { East, West, Neither };

struct SunCase {
  const char* name;
  std::optional<std::int32_t> sunDegrees;  // none: the elevation Init sets
  Brighter brighter;
};

void PrintTo(const SunCase& sun, std::ostream* os) { *os << sun.name; }

const SunCase kSuns[] = {
    // The sun shines from the east: at its starting elevation of 22.5
    // degrees and at 30.
    {"StartingSunInTheEast", std::nullopt, Brighter::East},
    {"LowSunInTheEast", 30, Brighter::East},
    // Past the zenith the sun stands in the west.
    {"LowSunInTheWest", 150, Brighter::West},
    // Overhead, both faces turn the same way to it.
    {"SunOverhead", 90, Brighter::Neither},
};

class RidgeLighting : public LandscapeViewTest, public ::testing::WithParamInterface<SunCase> {
 protected:
  RidgeLighting() {
    CurrentHost().height = &Ridge;
    CurrentHost().map = [](double, double) { return 0xC0C0C0u; };
  }

  struct Face {
    int pixels = 0;
    int coloured = 0;  // pixels that are not grey, as a lit grey map must be
    double brightness = 0;
  };
};

TEST_P(RidgeLighting, TheFaceTowardTheSunIsTheBrighter) {
  const SunCase& sun = GetParam();
  // On the ridge's west face near the crest, looking north along it.
  Start(0.0, kLookDown);
  if (sun.sunDegrees) {
    control->SetSunAngle(*sun.sunDegrees);
    Settle();
  }
  const EyeView eye = Eye();
  // Away from the crest and the feet, where vertex normals blend.
  constexpr double kEdgeMargin = 60.0;
  Face east, west;
  for (int py = 0; py < kViewHeight; ++py) {
    for (int px = 0; px < kViewWidth; ++px) {
      const std::optional<Vec> hit = GroundHit(eye, PixelRay(eye, px + 0.5, py + 0.5), &Ridge, 1500.0);
      if (!hit) continue;
      const double offset = hit->x - kCrestX;
      Face* face = nullptr;
      if (offset > kEdgeMargin && offset < kRidgeHalfWidth - kEdgeMargin) face = &east;
      if (-offset > kEdgeMargin && -offset < kRidgeHalfWidth - kEdgeMargin) face = &west;
      if (!face) continue;
      const Rgb c = Channels(Picture().At(px, py));
      ++face->pixels;
      face->coloured += std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}) > 8;
      face->brightness += (c.r + c.g + c.b) / 3.0;
    }
  }
  ASSERT_GT(east.pixels, 200);
  ASSERT_GT(west.pixels, 200);
  EXPECT_EQ(east.coloured, 0);
  EXPECT_EQ(west.coloured, 0);
  const double eastMean = east.brightness / east.pixels;
  const double westMean = west.brightness / west.pixels;
  switch (sun.brighter) {
    case Brighter::East:
      EXPECT_GT(eastMean, 1.5 * westMean) << "east " << eastMean << ", west " << westMean;
      break;
    case Brighter::West:
      EXPECT_GT(westMean, 1.5 * eastMean) << "east " << eastMean << ", west " << westMean;
      break;
    case Brighter::Neither:
      EXPECT_NEAR(eastMean, westMean, 6.0);
      EXPECT_GT(eastMean, 100.0);
      break;
  }
}

INSTANTIATE_TEST_SUITE_P(Suns, RidgeLighting, ::testing::ValuesIn(kSuns),
                         [](const ::testing::TestParamInfo<SunCase>& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace integration
