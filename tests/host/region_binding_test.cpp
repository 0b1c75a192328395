// The binding between the host's region and the control: the control sees
// coordinates near its own origin, the region only real ones.
#include "host/binding/region_binding.h"

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <thread>

#include "control/module_globals.h"
#include "host/view/region_setup.h"
#include "platform/dc_api.h"
#include "platform/device_context.h"

namespace host {
namespace {

TEST(RegionBinding, TheOriginIsTheRegionsCentreInWhole100Km) {
  struct Case {
    Extent extent;
    MapPoint origin;
  };
  const Case cases[] = {
      // The built-in sample and other regions near the real origin keep
      // their coordinates.
      {{0, 0, 40500, 40500}, {0, 0}},
      {{-30000, -20000, 30000, 60000}, {0, 0}},
      // A southern UTM grid.
      {{500000, 9000000, 502000, 9002000}, {500000, 9000000}},
      {{140000, 9960000, 170000, 9990000}, {200000, 10000000}},
      {{-2e7, -1e7, -1.8e7, -0.9e7}, {-1.9e7, -9.5e6}},
  };
  for (const Case& c : cases) {
    const MapPoint origin = RegionBinding::OriginFor(c.extent);
    EXPECT_EQ(origin.x, c.origin.x) << c.extent.west;
    EXPECT_EQ(origin.y, c.origin.y) << c.extent.south;
  }
}

// Heights that name the point they are asked for.
class FarRegion final : public HeightSource {
 public:
  double HeightAt(double x, double y) const override { return (x - 500000) + (y - 9000000) / 1000; }
  Extent extent() const override { return {500000, 9000000, 502000, 9002000}; }
};

// Remembers where the tile it was asked for lies.
class TileRecorder final : public MapPainter {
 public:
  void Paint(platform::Bitmap&, const PixelRect& rect, const PixelGrid& grid) const override {
    firstEasting = TileEasting(rect, 0, grid);
    lastNorthing = TileNorthing(rect, rect.height - 1, grid);
  }
  mutable double firstEasting = 0, lastNorthing = 0;
};

TEST(RegionBinding, EveryCrossingTurnsLocalIntoRealCoordinates) {
  const FarRegion region;
  const TileRecorder map;
  const RegionBinding binding(region, map, 2.5);
  RegisterCallbacks(binding);
  ASSERT_EQ(binding.origin().x, 500000);
  ASSERT_EQ(binding.origin().y, 9000000);

  // The eye as the user gives it and as the control gets it.
  const MapPoint local = binding.ToControl({501234.5, 9001500});
  EXPECT_EQ(local.x, 1234.5);
  EXPECT_EQ(local.y, 1500);
  EXPECT_EQ(binding.FromControl(local).x, 501234.5);
  EXPECT_EQ(binding.FromControl(local).y, 9001500);

  // Heights are asked at the real point.
  EXPECT_DOUBLE_EQ(control::Callbacks().GroundHeight(1234.5, 1500), 1234.5 + 1.5);
  EXPECT_EQ(binding.heightCalls(), 1);

  // A tile of map pixels 400 to 409 east and 600 to 609 north: 2.5 m
  // pixels from the origin, centres half a pixel in.
  platform::Bitmap surface(10, 10);
  platform::DeviceContext dc(surface);
  control::Callbacks().CallMapTile(platform::ToTolvexDC(&dc), 0, 0, "Sample", 400, 600, 10, 10);
  EXPECT_EQ(binding.tileCalls(), 1);
  EXPECT_DOUBLE_EQ(map.firstEasting, 500000 + 400.5 * 2.5);
  EXPECT_DOUBLE_EQ(map.lastNorthing, 9000000 + 600.5 * 2.5);

  // What the control reports of the eye.
  EXPECT_FALSE(binding.lastReport());
  control::Callbacks().CallPositionChanged(1000, -250, 0.5, -0.1, 300);
  ASSERT_TRUE(binding.lastReport());
  EXPECT_EQ(binding.lastReport()->eye.x, 501000);
  EXPECT_EQ(binding.lastReport()->eye.y, 8999750);
  EXPECT_EQ(binding.lastReport()->bearing, 0.5);
  EXPECT_EQ(binding.lastReport()->heightAboveGround, 300);
}

// Fails to give a height or a tile once asked in its eastern half.
class FailingRegion final : public HeightSource, public MapPainter {
 public:
  double HeightAt(double x, double) const override {
    if (x > 500) throw std::runtime_error("east.tif: cannot read its cells");
    return 7;
  }
  Extent extent() const override { return {0, 0, 1000, 1000}; }
  void Paint(platform::Bitmap&, const PixelRect& rect, const PixelGrid&) const override {
    ++paints;
    if (rect.left > 100) throw std::runtime_error("east.png: cannot read its pixels");
  }
  mutable int paints = 0;
};

TEST(RegionBinding, AFailureIsKeptAndNothingIsThrownThroughTheControl) {
  struct Case {
    const char* name;
    bool heightFirst;
    const char* kept;
  };
  for (const Case& c : {Case{"Height", true, "east.tif: cannot read its cells"},
                        Case{"Tile", false, "east.png: cannot read its pixels"}}) {
    SCOPED_TRACE(c.name);
    const FailingRegion region;
    const RegionBinding binding(region, region, 1.0);
    RegisterCallbacks(binding);
    EXPECT_EQ(control::Callbacks().GroundHeight(100, 100), 7);
    EXPECT_FALSE(binding.failure());
    platform::Bitmap surface(4, 4);
    platform::DeviceContext dc(surface);
    if (c.heightFirst) {
      EXPECT_EQ(control::Callbacks().GroundHeight(900, 100), 0);
    } else {
      control::Callbacks().CallMapTile(platform::ToTolvexDC(&dc), 0, 0, "Sample", 400, 0, 4, 4);
    }
    ASSERT_TRUE(binding.failure());
    EXPECT_EQ(*binding.failure(), c.kept);
    // From then on the region is asked nothing.
    const int paints = region.paints;
    EXPECT_EQ(control::Callbacks().GroundHeight(100, 100), 0);
    control::Callbacks().CallMapTile(platform::ToTolvexDC(&dc), 0, 0, "Sample", 0, 0, 4, 4);
    EXPECT_EQ(region.paints, paints);
    EXPECT_EQ(*binding.failure(), c.kept);
  }
}

// Takes a while over every answer, so that the time spent shows on any
// clock.
class SlowRegion final : public HeightSource, public MapPainter {
 public:
  static constexpr std::chrono::milliseconds kAnswer{2};
  double HeightAt(double, double) const override {
    std::this_thread::sleep_for(kAnswer);
    return 1;
  }
  Extent extent() const override { return {0, 0, 1000, 1000}; }
  void Paint(platform::Bitmap&, const PixelRect&, const PixelGrid&) const override {
    std::this_thread::sleep_for(kAnswer);
  }
};

TEST(RegionBinding, OnlyATimedBindingTimesItsCallbacks) {
  const SlowRegion region;
  platform::Bitmap surface(4, 4);
  platform::DeviceContext dc(surface);
  const auto answer = [&] {
    for (int i = 0; i < 3; ++i) RegionBinding::Height(10, 10);
    RegionBinding::MapTile(platform::ToTolvexDC(&dc), 0, 0, "Sample", 0, 0, 4, 4);
  };
  const double least = std::chrono::duration<double>(SlowRegion::kAnswer).count();
  {
    const RegionBinding timed(region, region, 1.0, RegionBinding::Timing::On);
    answer();
    ASSERT_TRUE(timed.heightSeconds());
    ASSERT_TRUE(timed.tileSeconds());
    EXPECT_GE(*timed.heightSeconds(), 3 * least);
    EXPECT_GE(*timed.tileSeconds(), least);
  }
  // The next binding does not inherit the timing; it still counts.
  const RegionBinding untimed(region, region, 1.0);
  answer();
  EXPECT_EQ(untimed.heightCalls(), 3);
  EXPECT_EQ(untimed.tileCalls(), 1);
  EXPECT_FALSE(untimed.heightSeconds());
  EXPECT_FALSE(untimed.tileSeconds());
}

}  // namespace
}  // namespace host
