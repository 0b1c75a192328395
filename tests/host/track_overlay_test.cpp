// The track drawn over a map: its pixels where the path runs and nowhere
// else, its edge, anti-aliasing, markers with names, tiles that meet, and
// tracks drawn over tracks.
#include "host/region/track_overlay.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "host/view/region_setup.h"
#include "host/view/render_options.h"

namespace host {
namespace {

constexpr std::uint32_t kGround = 0xFF808080u;

class FlatMap final : public MapPainter {
 public:
  void Paint(platform::Bitmap& target, const PixelRect& rect, const PixelGrid&) const override {
    for (int r = 0; r < rect.height && r < target.height; ++r)
      for (int c = 0; c < rect.width && c < target.width; ++c) target.At(c, r) = kGround;
  }
};

// 2.5 m a pixel from (0, 0): pixel column c spans easting 2.5 c to 2.5 (c +
// 1); in a tile of 100 rows from the origin, row r spans northing 2.5 (99 -
// r) to 2.5 (100 - r).
const PixelGrid kGrid{2.5, 0, 0};

double Easting(double column) { return (column + 0.5) * 2.5; }
double Northing(double row) { return (99.5 - row) * 2.5; }

platform::Bitmap Tile(const TrackOverlay& overlay, PixelRect rect = {0, 0, 100, 100}) {
  platform::Bitmap tile(rect.width, rect.height, 0);
  overlay.Paint(tile, rect, kGrid);
  return tile;
}

int CountOf(const platform::Bitmap& tile, std::uint32_t colour) {
  int n = 0;
  for (std::uint32_t p : tile.pixels) n += p == colour;
  return n;
}

TEST(TrackOverlayTest, TheLineLiesWhereThePathRunsWithItsEdgeAndNothingElsewhere) {
  const FlatMap ground;
  const TrackStyle style;  // 3 pixels of red, a light pixel each side
  // Along row 40 from column 10 to column 80.
  const TrackOverlay overlay(ground, {{Easting(10), Northing(40)}, {Easting(80), Northing(40)}}, {}, style);
  const platform::Bitmap tile = Tile(overlay);
  struct Probe {
    int column, row;
    std::uint32_t expected;
  };
  const Probe probes[] = {
      {40, 40, style.colour}, {40, 39, style.colour}, {40, 41, style.colour},  // the core, 3 rows
      {40, 38, style.edge},   {40, 42, style.edge},                            // the edge
      {40, 37, kGround},      {40, 43, kGround},    {40, 90, kGround},         // beyond it
      {5, 40, kGround},       {85, 40, kGround},                               // beyond the ends
      {10, 40, style.colour}, {80, 40, style.colour},                          // round ends at the points
  };
  for (const Probe& p : probes)
    EXPECT_EQ(tile.At(p.column, p.row), p.expected) << "column " << p.column << ", row " << p.row;
  // Nothing but the line's three rows, its edge and the ground: a line on
  // whole pixels needs no blending but at its round ends.
  EXPECT_GE(CountOf(tile, style.colour), 71 * 3);
  EXPECT_GT(CountOf(tile, kGround) + CountOf(tile, style.colour) + CountOf(tile, style.edge), 100 * 100 - 40);

  // A tile farther north, where the path does not run, is the map alone.
  const platform::Bitmap away = Tile(overlay, {0, 200, 100, 100});
  EXPECT_EQ(CountOf(away, kGround), 100 * 100);
}

TEST(TrackOverlayTest, ADiagonalIsAntiAliasedAndTheWidthAndColourAreTheOptions) {
  const FlatMap ground;
  TrackStyle style;
  style.width = 7;
  style.colour = 0xFF1020F0u;
  const TrackOverlay overlay(ground, {{Easting(0), Northing(0)}, {Easting(99), Northing(99)}}, {}, style);
  const platform::Bitmap tile = Tile(overlay);
  EXPECT_EQ(tile.At(50, 50), style.colour);
  // Across the diagonal: full colour within 3.5 pixels, blends at the
  // rim, ground beyond the edge.
  EXPECT_EQ(tile.At(52, 48), style.colour);  // 2.8 pixels from it
  int blended = 0;
  for (std::uint32_t p : tile.pixels) blended += p != kGround && p != style.colour && p != style.edge;
  EXPECT_GT(blended, 100);
  EXPECT_EQ(tile.At(60, 40), kGround);
}

TEST(TrackOverlayTest, WaypointsAreMarkersWithTheirNamesBeside) {
  const FlatMap ground;
  const TrackStyle style;
  const TrackOverlay overlay(ground, {}, {{{Easting(20), Northing(50)}, "Hut"}, {{Easting(20), Northing(80)}, ""}},
                             style);
  const platform::Bitmap tile = Tile(overlay);
  EXPECT_EQ(tile.At(20, 50), style.edge);          // the dot in the middle
  EXPECT_EQ(tile.At(20 + 4, 50), style.colour);    // the disc
  EXPECT_EQ(tile.At(20, 80), style.edge);          // a waypoint without a name
  // Dark text right of the first marker, and none right of the second.
  const auto darkIn = [&](int c0, int c1, int r0, int r1) {
    int n = 0;
    for (int r = r0; r <= r1; ++r)
      for (int c = c0; c <= c1; ++c) n += (tile.At(c, r) & 0xFF) < 0x60;
    return n;
  };
  EXPECT_GT(darkIn(28, 60, 42, 58), 10);
  EXPECT_EQ(darkIn(28, 60, 72, 88), 0);
}

// The control asks for tiles one by one: halves drawn apart are the whole.
TEST(TrackOverlayTest, TilesDrawnApartMeetAtTheirSeams) {
  const FlatMap ground;
  const TrackOverlay overlay(ground, {{Easting(5), Northing(20)}, {Easting(95), Northing(70)}},
                             {{{Easting(45), Northing(60)}, "Seam"}}, TrackStyle{});
  const platform::Bitmap whole = Tile(overlay);
  const platform::Bitmap left = Tile(overlay, {0, 0, 50, 100});
  const platform::Bitmap right = Tile(overlay, {50, 0, 50, 100});
  int differing = 0;
  for (int r = 0; r < 100; ++r)
    for (int c = 0; c < 100; ++c) differing += whole.At(c, r) != (c < 50 ? left.At(c, r) : right.At(c - 50, r));
  EXPECT_EQ(differing, 0);
}

// A flythrough draws its own path over a --track: the region's map holds
// both.
TEST(TrackOverlayTest, TracksDrawnOneAfterAnotherAreAllOnTheRegionsMap) {
  testing::internal::CaptureStderr();
  Region region = LoadRegion(RenderOptions{}, "test", false);
  testing::internal::GetCapturedStderr();
  TrackStyle red, blue;
  blue.colour = 0xFF1030E0u;
  region.DrawTrack({{Easting(10), Northing(20)}, {Easting(90), Northing(20)}}, {}, red);
  region.DrawTrack({{Easting(10), Northing(70)}, {Easting(90), Northing(70)}}, {}, blue);
  platform::Bitmap tile(100, 100, 0);
  region.map().Paint(tile, {0, 0, 100, 100}, kGrid);
  EXPECT_EQ(tile.At(50, 20), red.colour);
  EXPECT_EQ(tile.At(50, 70), blue.colour);
  EXPECT_NE(tile.At(50, 45), red.colour);
  EXPECT_NE(tile.At(50, 45), blue.colour);
}

}  // namespace
}  // namespace host
