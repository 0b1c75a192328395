// Loading every visible chunk at once, as render and flythrough do, changes
// how soon a view settles, never what it shows: the same views are drawn
// both ways, from the built-in sample with default loading settings, and
// compared pixel for pixel.
#include <gtest/gtest.h>

#include <string>

#include "host/binding/region_binding.h"
#include "host/view/region_setup.h"
#include "host/view/render_options.h"
#include "host/view/view_session.h"
#include "support/temp_folder.h"

namespace {

// Small tiles and a short far plane keep the view under a hundred chunks;
// LoadTilesFirst and BackgroundLoadExtraTiles keep their defaults.
constexpr const char* kSettings =
    "[Sample]\r\n"
    "FarClippingPlane=1200\r\n"
    "[Display Settings - Small]\r\n"
    "MaxTextureWidth=128\r\n"
    "MaxTextureHeight=128\r\n";

struct Settled {
  platform::Bitmap picture;
  long long frames = 0;
  std::size_t chunks = 0;
};

// A small view of the sample under kSettings, which it writes into folder.
host::RenderOptions SmallView(const TempFolder& folder) {
  host::RenderOptions o;
  o.width = 240;
  o.height = 120;
  o.ini = folder.Write("settings.ini", kSettings);
  o.section = "Small";
  return o;
}

Settled Draw(const host::RenderOptions& o, bool atOnce) {
  const host::Region region = host::LoadRegion(o, "test");
  const host::RegionBinding binding(region.heights(), region.map(), 1000.0 / region.pixelsPerKm);
  host::ViewSession session(o.width, o.height);
  control::CTerrain3DCtrl& c = session.control();
  if (atOnce) c.LoadVisibleChunksAtOnce();
  EXPECT_EQ(host::StartView(c, o, region, binding, "test"), std::nullopt);
  Settled settled;
  settled.frames = session.DrawUntilSettled(5000);
  EXPECT_FALSE(c.FramePending());
  settled.chunks = c.Stats().chunksLoaded;
  if (const platform::Bitmap* picture = session.WindowPicture()) settled.picture = *picture;
  return settled;
}

TEST(SettledView, LoadingEveryVisibleChunkAtOnceGivesTheSamePictureInFewerFrames) {
  const TempFolder folder;
  const host::RenderOptions view = SmallView(folder);
  host::RenderOptions turned = view;
  turned.bearingDegrees = 120;
  turned.pitchDegrees = -25;
  turned.heightAboveGround = 150;
  turned.infoMode = 4;
  for (const host::RenderOptions& o : {view, turned}) {
    SCOPED_TRACE(testing::Message() << "bearing " << o.bearingDegrees);
    const Settled stepwise = Draw(o, false);
    const Settled atOnce = Draw(o, true);
    ASSERT_EQ(atOnce.picture.width, o.width);
    EXPECT_TRUE(atOnce.picture.pixels == stepwise.picture.pixels) << "the settled pictures differ";
    // Everything in view comes in the first frame; the chunks out of view
    // are not loaded ahead.
    EXPECT_LE(atOnce.frames, 2);
    EXPECT_GT(stepwise.frames, 10);
    EXPECT_LT(atOnce.chunks, stepwise.chunks);
  }
}

// A paint that wipes the window while chunks out of view still load is
// drawn over by the next frame, whatever that frame loads.
TEST(SettledView, AWindowWipedWhileChunksOutOfViewLoadIsDrawnAgain) {
  const TempFolder folder;
  const host::RenderOptions o = SmallView(folder);
  const Settled settled = Draw(o, false);

  const host::Region region = host::LoadRegion(o, "test");
  const host::RegionBinding binding(region.heights(), region.map(), 1000.0 / region.pixelsPerKm);
  host::ViewSession session(o.width, o.height);
  control::CTerrain3DCtrl& c = session.control();
  ASSERT_EQ(host::StartView(c, o, region, binding, "test"), std::nullopt);
  session.DrawUntilSettled(settled.frames - 3);
  ASSERT_TRUE(c.FramePending());
  ASSERT_TRUE(session.WindowPicture()->pixels == settled.picture.pixels) << "what is in view is not loaded yet";
  const platform::HWND hwnd = c.GetSafeHwnd();
  platform::WindowSystem::Owner(hwnd)->InvalidateRect(hwnd, true);
  session.DrawUntilSettled(5000);
  EXPECT_TRUE(session.WindowPicture()->pixels == settled.picture.pixels);
}

}  // namespace
