// Map tiles painted ahead of the control on worker threads: the control
// gets the same bytes as from a host that paints each tile when asked, in
// the order it asks; no tile is painted twice for one request; a failure on
// a worker is kept as a failure of the callback; the workers are gone when
// the binding is.
#include "host/binding/tile_prefetch.h"

#include <gtest/gtest.h>

#include <atomic>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <numbers>
#include <stdexcept>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "control/module_globals.h"
#include "host/binding/region_binding.h"
#include "host/binding/tile_order.h"
#include "host/view/region_setup.h"
#include "host/view/render_options.h"
#include "host/view/view_session.h"
#include "platform/dc_api.h"
#include "platform/device_context.h"
#include "raster_fixtures.h"
#include "support/temp_folder.h"
#include "tolvex3d/host_callbacks.h"

namespace host {
namespace {

constexpr double kDegrees = std::numbers::pi / 180;

// Pixels that tell the rectangle and the place in it, so that a tile given
// for another, or painted in part, shows. Counts its paints of each
// rectangle and which thread painted them; may take a while over each.
class CountingPainter final : public MapPainter {
 public:
  explicit CountingPainter(std::chrono::microseconds pause = {}) : pause_(pause) {}
  void Paint(platform::Bitmap& target, const PixelRect& rect, const PixelGrid&) const override {
    if (pause_.count() > 0) std::this_thread::sleep_for(pause_);
    for (int y = 0; y < rect.height; ++y)
      for (int x = 0; x < rect.width; ++x)
        target.At(x, y) = static_cast<std::uint32_t>(rect.left + x) * 73856093u ^
                          static_cast<std::uint32_t>(rect.top + y) * 19349663u;
    const std::lock_guard lock(mutex_);
    ++paints_[{rect.left, rect.top}];
    if (std::this_thread::get_id() != asker_) ++onWorkers_;
    ++total_;
  }
  bool PaintsConcurrently() const override { return true; }

  int PaintsOf(const PixelRect& r) const {
    const std::lock_guard lock(mutex_);
    const auto found = paints_.find({r.left, r.top});
    return found == paints_.end() ? 0 : found->second;
  }
  int onWorkers() const {
    const std::lock_guard lock(mutex_);
    return onWorkers_;
  }
  int total() const {
    const std::lock_guard lock(mutex_);
    return total_;
  }
  // Waits (at most ten seconds) until count paints have been made.
  bool AwaitPaints(int count) const {
    for (int i = 0; i < 10000 && total() < count; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return total() >= count;
  }

 private:
  std::chrono::microseconds pause_;
  std::thread::id asker_ = std::this_thread::get_id();
  mutable std::mutex mutex_;
  mutable std::map<std::pair<int, int>, int> paints_;
  mutable int onWorkers_ = 0, total_ = 0;
};

platform::Bitmap Painted(const MapPainter& map, const PixelRect& rect) {
  platform::Bitmap tile(rect.width, rect.height);
  map.Paint(tile, rect, PixelGrid{});
  return tile;
}

constexpr int kChunk = 32;
const ViewShape kShape{400, 2};
// An eye in chunk (3, 3), looking north-east.
const EyePose kPose{{3.5 * kChunk, 3.5 * kChunk}, 100, 45 * kDegrees, -10 * kDegrees};

TEST(TilePrefetch, EveryTileIsPaintedOnceForItsRequestAndComesAsPaintedOnRequest) {
  const std::vector<PixelRect> plan = TilesAhead(kPose, kShape, kChunk, 1.0, kChunk, kChunk);
  ASSERT_GT(plan.size(), 40u);
  // The control asks for some of the plan in its order, passing others
  // over, for a tile out of the plan and again for one it had.
  std::vector<PixelRect> asked;
  for (std::size_t i = 0; i < plan.size(); ++i)
    if (i % 3 != 1) asked.push_back(plan[i]);
  asked.push_back({-50 * kChunk, 7 * kChunk, kChunk, kChunk});
  asked.push_back(plan[0]);
  for (const unsigned workers : {1u, 2u, 5u}) {
    SCOPED_TRACE(testing::Message() << workers << " workers");
    const CountingPainter map;
    {
      TilePrefetch ahead(map, PixelGrid{}, kShape, {workers, nullptr, {}});
      ahead.Aim(kPose);
      for (const PixelRect& rect : asked) {
        const TilePrefetch::Tile tile = ahead.Take(rect, kChunk);
        ASSERT_FALSE(tile.failure);
        ASSERT_EQ(tile.pixels.width, rect.width);
        ASSERT_TRUE(tile.pixels.pixels == Painted(CountingPainter(), rect).pixels)
            << "the tile at " << rect.left << ", " << rect.top << " differs";
      }
      EXPECT_EQ(ahead.prepared() + ahead.paintedOnRequest(), static_cast<long long>(asked.size()));
    }
    // Asked once, painted once; the tile asked for again, painted again,
    // as a host without workers does.
    for (std::size_t i = 0; i + 2 < asked.size(); ++i) {
      ASSERT_EQ(map.PaintsOf(asked[i]), i == 0 ? 2 : 1) << "tile " << i;
    }
    EXPECT_EQ(map.PaintsOf(asked[asked.size() - 2]), 1);
  }
}

TEST(TilePrefetch, WorkersPaintTheNextTilesInTheControlsOrderWithinTheirBound) {
  const std::vector<PixelRect> plan = TilesAhead(kPose, kShape, kChunk, 1.0, kChunk, kChunk);
  const CountingPainter map;
  TilePrefetch ahead(map, PixelGrid{}, kShape, {3, nullptr, {}});
  ahead.Aim(kPose);
  ASSERT_FALSE(ahead.Take(plan[0], kChunk).failure);
  const std::size_t most = ahead.mostHeld();
  EXPECT_EQ(most, 6u);
  // The tiles after the first, up to the bound, and no more while none is
  // taken.
  ASSERT_TRUE(map.AwaitPaints(static_cast<int>(1 + most)));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(map.total(), static_cast<int>(1 + most));
  for (std::size_t i = 1; i <= most; ++i) EXPECT_EQ(map.PaintsOf(plan[i]), 1) << "tile " << i;
  EXPECT_EQ(map.onWorkers(), static_cast<int>(most));
  // Taken, they are no longer painted on request.
  for (std::size_t i = 1; i <= most; ++i) ASSERT_FALSE(ahead.Take(plan[i], kChunk).failure);
  EXPECT_EQ(ahead.prepared(), static_cast<long long>(most));
  EXPECT_EQ(ahead.paintedOnRequest(), 1);
}

// The host's heights and map, through the control: every tile's bytes and
// every height, in the order asked.
struct Answers {
  std::vector<std::tuple<int, int, int, int, std::uint64_t>> tiles;
  std::vector<std::tuple<double, double, double>> heights;
  unsigned workers = 0;
  long long heightsPrepared = 0, tilesPrepared = 0;
  std::optional<std::string> failure;
};
Answers* g_answers = nullptr;

void RecordTile(TolvexDC* dc, std::int32_t s1, std::int32_t s2, const char* type, std::int32_t left, std::int32_t top,
                std::int32_t width, std::int32_t height) {
  RegionBinding::MapTile(dc, s1, s2, type, left, top, width, height);
  std::uint64_t hash = 1469598103934665603ull;
  const std::uint32_t* pixels = TolvexDcPixels(dc);
  const int stride = TolvexDcStride(dc) / 4;
  for (int y = 0; y < std::min(height, TolvexDcHeight(dc)); ++y)
    for (int x = 0; x < std::min(width, TolvexDcWidth(dc)); ++x)
      hash = (hash ^ pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(stride) + static_cast<std::size_t>(x)]) *
             1099511628211ull;
  g_answers->tiles.emplace_back(left, top, width, height, hash);
}

double RecordHeight(double x, double y) {
  const double h = RegionBinding::Height(x, y);
  g_answers->heights.emplace_back(x, y, h);
  return h;
}

// Small tiles and a short reach keep a view to a few dozen chunks.
constexpr const char* kSmallSettings =
    "[Sample]\r\nFarClippingPlane=1500\r\n[Display Settings - Small]\r\nMaxTextureWidth=64\r\nMaxTextureHeight=64\r\n";

// The view drawn as the control asks; meanwhile runs once the binding is
// made and its workers have opened their copies of the region, if any.
Answers DrawRecorded(const RenderOptions& o, std::optional<LookAhead> ahead,
                     const std::function<void(const Region&)>& meanwhile = nullptr) {
  const Region region = LoadRegion(o, "test");
  std::atomic<unsigned> opened = 0;
  if (ahead) {
    LookAhead shaped = LookAheadFor(o, region);
    shaped.workers = ahead->workers;
    if (shaped.openCopy) {
      shaped.openCopy = [open = shaped.openCopy, &opened] {
        WorkerRegion copy = open();
        ++opened;
        return copy;
      };
    }
    ahead = shaped;
  }
  Answers answers;
  g_answers = &answers;
  {
    const RegionBinding binding(region.heights(), region.map(), 1000.0 / region.pixelsPerKm,
                                RegionBinding::Timing::Off, ahead);
    answers.workers = binding.lookAheadWorkers();
    if (ahead && ahead->openCopy) {
      for (int i = 0; i < 10000 && opened < answers.workers; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      EXPECT_EQ(opened, answers.workers) << "the workers' copies were not opened";
    }
    if (meanwhile) meanwhile(region);
    ViewSession session(o.width, o.height);
    control::CTerrain3DCtrl& c = session.control();
    EXPECT_EQ(StartView(c, o, region, binding, "test"), std::nullopt);
    SetCallBackPointerHeight(&RecordHeight);
    SetCallBackPointerMapTile(&RecordTile);
    session.DrawUntilSettled(5000);
    EXPECT_FALSE(c.FramePending());
    answers.failure = binding.failure();
    answers.heightsPrepared = binding.heightsPrepared();
    answers.tilesPrepared = binding.tilesPrepared();
  }
  g_answers = nullptr;
  return answers;
}

TEST(TilePrefetch, TheControlGetsTheSameTilesAndHeightsAsFromAPlainHost) {
  const TempFolder folder;
  const host_test::Folder rasters("tile_prefetch");
  // Hills over 4 km with a small hole (filled), a large one and a no-data
  // corner, and an orthophoto over their middle, in their system and in
  // longitude and latitude (read through a warp).
  const std::string dem = host_test::WriteHeights(
      rasters.Path("dem.tif"), host_test::RasterSpec(200, 200, host_test::NorthUp(500000, 5004000, 20)).System("EPSG:32633").NoData(-9999),
      [](int c, int l) {
        if ((c - 60) * (c - 60) + (l - 70) * (l - 70) < 9) return -9999.0;
        if (c > 150 && l > 150) return -9999.0;
        if (c > 20 && c < 80 && l > 120 && l < 180) return -9999.0;
        return 300 + 80 * std::sin(c / 9.0) * std::cos(l / 13.0);
      });
  const auto photo = [](int b, int c, int l) { return (b * 40 + c * 3 + l * 5) % 256; };
  const std::string map = host_test::WriteRaster(
      rasters.Path("map.tif"), host_test::RasterSpec(100, 100, host_test::NorthUp(501000, 5003000, 20)).System("EPSG:32633").Bands(3).Type(GDT_Byte),
      photo);
  const std::string lonLat = host_test::WriteRaster(
      rasters.Path("lonlat.tif"),
      host_test::RasterSpec(120, 90, host_test::NorthUp(14.995, 45.19, 0.0004)).System("EPSG:4326").Bands(3).Type(GDT_Byte),
      photo);

  RenderOptions sample;
  sample.width = 320;
  sample.height = 160;
  sample.ini = folder.Write("small.ini", kSmallSettings);
  sample.section = "Small";
  RenderOptions turned = sample;
  turned.bearingDegrees = 200;
  turned.pitchDegrees = -35;
  RenderOptions raster = sample;
  raster.dem = dem;
  raster.eyeX = 501500;
  raster.eyeY = 5002500;
  raster.pixelsPerKm = 100;
  RenderOptions mapped = raster;
  mapped.map = map;
  RenderOptions warped = raster;
  warped.map = lonLat;
  warped.bearingDegrees = 120;
  struct Case {
    const char* name;
    RenderOptions o;
  };
  for (const Case& c : {Case{"sample", sample}, Case{"sample turned", turned}, Case{"raster with no data", raster},
                        Case{"map raster", mapped}, Case{"map raster in longitude and latitude", warped}}) {
    SCOPED_TRACE(c.name);
    const Answers plain = DrawRecorded(c.o, std::nullopt);
    const Answers ahead = DrawRecorded(c.o, LookAhead{{}, {}, 3, {}});
    ASSERT_GT(plain.tiles.size(), 10u);
    EXPECT_EQ(plain.failure, std::nullopt);
    EXPECT_EQ(ahead.failure, std::nullopt);
    EXPECT_EQ(plain.workers, 0u);
    EXPECT_EQ(ahead.workers, 3u);
    EXPECT_TRUE(ahead.tiles == plain.tiles) << "the tiles differ";
    EXPECT_TRUE(ahead.heights == plain.heights) << "the heights differ";
    // Bit for bit, not only equal: a height of -0 for 0 would pass above.
    for (std::size_t i = 0; i < std::min(ahead.heights.size(), plain.heights.size()); ++i) {
      ASSERT_EQ(std::bit_cast<std::uint64_t>(std::get<2>(ahead.heights[i])),
                std::bit_cast<std::uint64_t>(std::get<2>(plain.heights[i])))
          << "height " << i;
    }
    EXPECT_EQ(plain.heightsPrepared, 0);
    // Heights came from the workers too (how many depends on how far they
    // keep ahead; that the calls expected are the control's is tested
    // apart).
    EXPECT_GT(ahead.tilesPrepared, 0);
    EXPECT_GT(ahead.heightsPrepared, 0);
  }
}

TEST(TilePrefetch, ARasterCutWhileTheWorkersReadItFailsAsForAPlainHost) {
  const TempFolder folder;
  const host_test::Folder rasters("tile_prefetch_cut");
  RenderOptions o;
  o.width = 320;
  o.height = 160;
  o.ini = folder.Write("small.ini", kSmallSettings);
  o.section = "Small";
  o.pixelsPerKm = 100;
  // Over the northern half, looking south into the southern one, which
  // the cut takes away: the nearest chunks are drawn, the workers meet the
  // cut ahead of the control.
  o.eyeX = 2560;
  o.eyeY = 4700;
  o.bearingDegrees = 180;
  o.dem = rasters.Path("cut.tif");
  std::optional<std::string> plainFailure;
  for (const bool ahead : {false, true}) {
    SCOPED_TRACE(ahead ? "read ahead" : "plain");
    host_test::WriteHeights(o.dem,
                            host_test::RasterSpec(512, 512, host_test::NorthUp(0, 5120, 10))
                                .Options({"TILED=YES", "BLOCKXSIZE=64", "BLOCKYSIZE=64", "COMPRESS=DEFLATE"}),
                            [](int c, int l) { return 100 + 20 * std::sin(c * 0.3) * std::cos(l * 0.2); });
    // Once every copy of it is open, and the ground under the eye read (as
    // the binding that reads ahead reads it to aim its workers).
    const Answers drawn = DrawRecorded(o, ahead ? std::optional(LookAhead{{}, {}, 3, {}}) : std::nullopt,
                                       [&](const Region& region) {
                                         region.heights().HeightAt(*o.eyeX, *o.eyeY);
                                         std::filesystem::resize_file(o.dem, std::filesystem::file_size(o.dem) / 2);
                                       });
    EXPECT_EQ(drawn.workers, ahead ? 3u : 0u);
    ASSERT_TRUE(drawn.failure);
    EXPECT_EQ(drawn.failure->rfind(o.dem + ": cannot read its cells from column ", 0), 0u) << *drawn.failure;
    if (!ahead) {
      plainFailure = drawn.failure;
      continue;
    }
    EXPECT_GT(drawn.tilesPrepared, 0);
    EXPECT_EQ(drawn.failure, plainFailure);
  }
}

TEST(TilePrefetch, ABindingGoesWhileTheWorkersPaintFromTheirCopiesOfARaster) {
  const host_test::Folder rasters("tile_prefetch_gone");
  RenderOptions o;
  o.dem = host_test::WriteHeights(rasters.Path("dem.tif"),
                                  host_test::RasterSpec(300, 300, host_test::NorthUp(500000, 5006000, 20)).System("EPSG:32633"),
                                  [](int c, int l) { return 300 + 80 * std::sin(c / 9.0) * std::cos(l / 13.0); });
  o.map = host_test::WriteRaster(
      rasters.Path("map.tif"),
      host_test::RasterSpec(300, 300, host_test::NorthUp(500000, 5006000, 20)).System("EPSG:32633").Bands(3).Type(GDT_Byte),
      [](int b, int c, int l) { return (b * 40 + c * 3 + l * 5) % 256; });
  const Region region = LoadRegion(o, "test");
  for (const int asked : {0, 1, 4}) {
    SCOPED_TRACE(testing::Message() << asked << " tiles asked");
    LookAhead ahead = LookAheadFor(o, region);
    ahead.workers = 4;
    const RegionBinding binding(region.heights(), region.map(), 1000.0 / region.pixelsPerKm,
                                RegionBinding::Timing::Off, ahead);
    EXPECT_EQ(binding.lookAheadWorkers(), 4u);
    RegisterCallbacks(binding);
    platform::Bitmap surface(64, 64);
    platform::DeviceContext dc(surface);
    const MapPoint eye = binding.ToControl({region.eyeX, region.eyeY});
    const int left = static_cast<int>(eye.x / binding.metresPerPixel()) / 64 * 64;
    const int top = static_cast<int>(eye.y / binding.metresPerPixel()) / 64 * 64;
    for (int i = 0; i < asked; ++i)
      control::Callbacks().CallMapTile(platform::ToTolvexDC(&dc), 0, 0, "Sample", left + 64 * i, top, 64, 64);
    EXPECT_EQ(binding.failure(), std::nullopt);
  }
}

TEST(TilePrefetch, AViewOverRastersFromFilesReadsAheadWithAFewCopiesTheSampleWithEveryWorker) {
  const host_test::Folder rasters("tile_prefetch_copies");
  RenderOptions o;
  o.dem = host_test::WriteHeights(rasters.Path("dem.tif"),
                                  host_test::RasterSpec(50, 50, host_test::NorthUp(500000, 5001000, 20)).System("EPSG:32633"),
                                  [](int c, int l) { return 300.0 + c + l; });
  const Region raster = LoadRegion(o, "test");
  const unsigned all = LookAhead::DefaultLookAheadWorkers();
  const LookAhead copies = LookAheadFor(o, raster);
  EXPECT_TRUE(copies.openCopy);
  EXPECT_EQ(copies.workers, std::min(all, kMostCopyWorkers));
  // Fewer asked for stay fewer.
  LookAhead fewer;
  fewer.workers = 2;
  ReadAheadFromCopies(fewer, *raster.data);
  EXPECT_EQ(fewer.workers, 2u);

  // The sample paints on every worker at once, with no copies.
  const Region sample = LoadRegion(RenderOptions{}, "test");
  const LookAhead shared = LookAheadFor(RenderOptions{}, sample);
  EXPECT_FALSE(shared.openCopy);
  EXPECT_EQ(shared.workers, all);
}

// The tiles the control asks for, in its order.
std::vector<PixelRect> g_asked;
void AskedTile(TolvexDC* dc, std::int32_t s1, std::int32_t s2, const char* type, std::int32_t left, std::int32_t top,
               std::int32_t width, std::int32_t height) {
  RegionBinding::MapTile(dc, s1, s2, type, left, top, width, height);
  g_asked.push_back({left, top, std::min(width, TolvexDcWidth(dc)), std::min(height, TolvexDcHeight(dc))});
}

TEST(TileOrder, TheControlAsksForTilesInThePlansOrder) {
  struct Case {
    const char* name;
    MapPoint eye;
    double bearing, pitch, height;
    int width, pictureHeight;
  };
  const Case cases[] = {
      {"default", {20250, 20250}, 0, -10, 300, 1200, 600},
      {"south-east, steeper", {20250, 20250}, 135, -30, 500, 800, 600},
      {"straight down", {8000, 30000}, 0, -90, 2000, 600, 600},
      {"looking up", {30000, 5000}, 280, 20, 300, 1200, 300},
      // Beside the origin, where chunk keys of either sign meet.
      {"at the origin", {60, 90}, 30, -15, 400, 900, 600},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    RenderOptions o;
    o.eyeX = k.eye.x;
    o.eyeY = k.eye.y;
    o.bearingDegrees = k.bearing;
    o.pitchDegrees = k.pitch;
    o.heightAboveGround = k.height;
    o.width = k.width;
    o.height = k.pictureHeight;
    const Region region = LoadRegion(o, "test");
    const RegionBinding binding(region.heights(), region.map(), 1000.0 / region.pixelsPerKm);
    ViewSession session(o.width, o.height);
    control::CTerrain3DCtrl& c = session.control();
    c.LoadVisibleChunksAtOnce();
    ASSERT_EQ(StartView(c, o, region, binding, "test"), std::nullopt);
    g_asked.clear();
    SetCallBackPointerMapTile(&AskedTile);
    session.DrawUntilSettled(5000);
    ASSERT_GT(g_asked.size(), 5u);

    const LookAhead ahead = LookAheadFor(o, region);
    const EyeReport& start = *ahead.start;
    const MapPoint local = binding.ToControl(start.eye);
    const EyePose pose{local, region.heights().HeightAt(start.eye.x, start.eye.y) + start.heightAboveGround,
                       start.bearing, start.pitch};
    const int chunk = g_asked[0].width;
    const std::vector<PixelRect> plan =
        TilesAhead(pose, ahead.view, chunk, binding.metresPerPixel(), g_asked[0].width, g_asked[0].height);
    // Every tile asked for comes later in the plan than the one before.
    std::size_t at = 0;
    for (const PixelRect& r : g_asked) {
      while (at < plan.size() && !(plan[at].left == r.left && plan[at].top == r.top)) ++at;
      ASSERT_LT(at, plan.size()) << "the tile at " << r.left << ", " << r.top << " is not where the plan has it";
      ++at;
    }
  }
}

// Paints every tile but fails those east of pixel 100, as a map whose file
// breaks there would.
class FailingMap final : public HeightSource, public MapPainter {
 public:
  double HeightAt(double, double) const override { return 0; }
  Extent extent() const override { return {0, 0, 1000, 1000}; }
  void Paint(platform::Bitmap&, const PixelRect& rect, const PixelGrid&) const override {
    ++paints;
    if (rect.left > 100) {
      ++failures;
      throw std::runtime_error("east.png: cannot read its pixels");
    }
  }
  bool PaintsConcurrently() const override { return true; }
  mutable std::atomic<int> paints = 0, failures = 0;
};

TEST(TilePrefetch, AFailureOnAWorkerIsKeptAsTheCallbacksWhenItsTileIsAskedFor) {
  constexpr int kSide = 64;
  const auto tile = [](int left) {
    platform::Bitmap surface(kSide, kSide);
    platform::DeviceContext dc(surface);
    control::Callbacks().CallMapTile(platform::ToTolvexDC(&dc), 0, 0, "Sample", left, 0, kSide, kSide);
  };
  for (const bool workers : {false, true}) {
    SCOPED_TRACE(workers ? "painted ahead" : "painted when asked");
    const FailingMap region;
    // The eye in the first chunk, looking east along the failing tiles.
    LookAhead ahead{{1000, 1}, EyeReport{{32, 32}, 90 * kDegrees, 0, 10}, workers ? 2u : 0u, {}};
    const RegionBinding binding(region, region, 1.0, RegionBinding::Timing::Off, ahead);
    RegisterCallbacks(binding);
    tile(0);
    tile(64);
    if (workers) {
      // The workers meet the failing tiles ahead before any is asked for.
      for (int i = 0; i < 10000 && region.failures == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      ASSERT_GT(region.failures, 0);
    }
    EXPECT_EQ(binding.failure(), std::nullopt);
    tile(128);
    ASSERT_TRUE(binding.failure());
    EXPECT_EQ(*binding.failure(), "east.png: cannot read its pixels");
    // From then on the map is asked nothing more.
    const int paints = region.paints;
    tile(0);
    EXPECT_EQ(region.paints, paints);
  }
}

// Heights of a plane that count their reads.
class CountingHeights final : public HeightSource {
 public:
  double HeightAt(double x, double y) const override {
    ++reads;
    return x + 2 * y;
  }
  Extent extent() const override { return {0, 0, 1000, 1000}; }
  bool ReadsConcurrently() const override { return true; }
  mutable std::atomic<long long> reads = 0;
};

TEST(TilePrefetch, NoWorkerPaintsOrReadsOnceTheBindingIsGone) {
  const CountingPainter map(std::chrono::microseconds(500));
  const CountingHeights heights;
  for (const int asked : {0, 1, 5}) {
    SCOPED_TRACE(testing::Message() << asked << " tiles asked");
    {
      LookAhead ahead{{5000, 2}, EyeReport{{500, 500}, 0, 0, 10}, 8, {}};
      const RegionBinding binding(heights, map, 1.0, RegionBinding::Timing::Off, ahead);
      RegisterCallbacks(binding);
      platform::Bitmap surface(32, 32);
      platform::DeviceContext dc(surface);
      for (int i = 0; i < asked; ++i) {
        const int left = 480 + 32 * i;
        control::Callbacks().CallMapTile(platform::ToTolvexDC(&dc), 0, 0, "Sample", left, 480, 32, 32);
        // The chunk's first calls: its corner, then a metre west of it,
        // so the workers read the heights of the chunks after it.
        EXPECT_EQ(RegionBinding::Height(left, 480), left + 960);
        EXPECT_EQ(RegionBinding::Height(left - 1, 480), left - 1 + 960);
      }
    }
    const int painted = map.total();
    const long long read = heights.reads;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(map.total(), painted);
    EXPECT_EQ(heights.reads, read);
    if (asked > 1) {
      EXPECT_GT(read, 33 * 32) << "no heights were read ahead";
    }
  }
}

}  // namespace
}  // namespace host
