// Where chunks meet in a picture on the OpenGL module: the pixels on the
// border show the ground there, as their neighbours on either side do,
// never a line of some other part of a chunk's map.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <numbers>
#include <ostream>
#include <sstream>
#include <string>

#include "integration/landscape_view.h"

namespace integration {
namespace {

constexpr double kPi = std::numbers::pi;

// The corner of four chunks (600 m each way) near the landscape's eye.
constexpr std::int32_t kCorner = 10200;
static_assert(kCorner % 600 == 0);

// Odd sides: the middle column and the middle row of pixels have their
// centres on the vertical and the horizontal line through the eye, which
// looking straight down over the corner are the two chunk borders.
constexpr int kSeamWidth = 161;
constexpr int kSeamHeight = 81;

// The ground within 300 m of the corner is green, everything beyond red:
// the picture (250 m to either side of the eye at the most) is all green,
// while every chunk's far edges, which a texture read past its own edge
// would fetch, are red.
constexpr std::uint32_t kNear = 0x22EE44u;
constexpr std::uint32_t kFar = 0xEE4422u;
std::uint32_t CornerMap(double x, double y) {
  return std::abs(x - kCorner) < 300.0 && std::abs(y - kCorner) < 300.0 ? kNear : kFar;
}

int ChannelDistance(std::uint32_t a, std::uint32_t b) {
  const Rgb p = Channels(a), q = Channels(b);
  return std::max({std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b)});
}

struct SeamCase {
  const char* name;
  double bearing;  // radians clockwise from north
};

void PrintTo(const SeamCase& c, std::ostream* os) { *os << c.name; }

// Each bearing puts other chunks on either side of each border.
const SeamCase kSeamCases[] = {
    {"North", 0.0},
    {"East", kPi / 2},
    {"South", kPi},
    {"West", 3 * kPi / 2},
};

class ChunkSeam : public LandscapeViewTest, public ::testing::WithParamInterface<SeamCase> {
 protected:
  ChunkSeam() { CurrentHost().map = &CornerMap; }

  void StartOverTheCorner() {
    control = std::make_unique<control::Terrain3DCtrlImpl>(services, kSeamWidth, kSeamHeight);
    ASSERT_EQ(control->Init("Sample", kPixelsPerKm, 25000.0, ini.c_str(), "Landscape", kCorner, kCorner), 0)
        << control->LastErrorText();
    control->SetPositionValues(GetParam().bearing, -kPi / 2, kEyeAboveGround);
    Settle();
  }

  struct Probe {
    int probed = 0;   // border pixels compared
    int largest = 0;  // the largest channel difference from the neighbours
    std::string where;
  };

  // Walks the line of pixels from `from` in steps of `along`, comparing
  // each with the pixels kAcross away on both sides of it; the pixels
  // within kAcross of the other border are left out.
  Probe AlongBorder(int fromX, int fromY, int alongX, int alongY, int count) const {
    constexpr int kAcross = 2;
    const platform::Bitmap& picture = Picture();
    Probe probe;
    for (int k = 0; k < count; ++k) {
      const int x = fromX + k * alongX, y = fromY + k * alongY;
      if (std::abs(x - kSeamWidth / 2) <= kAcross && std::abs(y - kSeamHeight / 2) <= kAcross) continue;
      const std::uint32_t before = picture.At(x - kAcross * alongY, y - kAcross * alongX);
      const std::uint32_t after = picture.At(x + kAcross * alongY, y + kAcross * alongX);
      // The neighbours show the ground's map, lit alike on level ground.
      EXPECT_LE(ChannelDistance(before, after), 2) << x << ", " << y;
      EXPECT_GT(Channels(before).g, 2 * Channels(before).r) << x << ", " << y;
      const int difference =
          std::max(ChannelDistance(picture.At(x, y), before), ChannelDistance(picture.At(x, y), after));
      ++probe.probed;
      if (difference > probe.largest) {
        probe.largest = difference;
        std::ostringstream os;
        os << std::hex << picture.At(x, y) << " at (" << std::dec << x << ", " << y << ") between " << std::hex
           << before << " and " << after;
        probe.where = os.str();
      }
    }
    return probe;
  }
};

TEST_P(ChunkSeam, PixelsOnAChunkBorderMatchTheirNeighbours) {
  StartOverTheCorner();
  // The four chunks that meet at the corner are drawn.
  constexpr std::int32_t kEast = kCorner / 600;
  for (const terrain::ChunkKey key : {terrain::ChunkKey{kEast - 1, kEast - 1}, terrain::ChunkKey{kEast - 1, kEast},
                                      terrain::ChunkKey{kEast, kEast - 1}, terrain::ChunkKey{kEast, kEast}}) {
    const auto chunk = control->Terrain().Chunks().find(key);
    ASSERT_NE(chunk, control->Terrain().Chunks().end()) << key.column << ", " << key.row;
    ASSERT_TRUE(chunk->second.InView) << key.column << ", " << key.row;
  }
  const Probe vertical = AlongBorder(kSeamWidth / 2, 0, 0, 1, kSeamHeight);
  const Probe horizontal = AlongBorder(0, kSeamHeight / 2, 1, 0, kSeamWidth);
  EXPECT_GT(vertical.probed, kSeamHeight - 10);
  EXPECT_GT(horizontal.probed, kSeamWidth - 10);
  EXPECT_LE(vertical.largest, 2) << "the vertical border: " << vertical.where;
  EXPECT_LE(horizontal.largest, 2) << "the horizontal border: " << horizontal.where;
}

INSTANTIATE_TEST_SUITE_P(Bearings, ChunkSeam, ::testing::ValuesIn(kSeamCases),
                         [](const ::testing::TestParamInfo<SeamCase>& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace integration
