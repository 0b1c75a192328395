#include "terrain/chunk_grid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "terrain/chunk_budget.h"
#include "terrain/grid_fixture.h"

namespace terrain_test {
namespace {

using terrain::ChunkKey;

class ChunkGridTest : public GridFixture {
 protected:
  // A loaded chunk with nothing built in it.
  terrain::TerrainChunk& Put(ChunkKey key) {
    grid.Store().Add(key);
    return *grid.Store().Find(key);
  }
};

TEST(MaxChunks, FromTextureBudgetAndTriangles) {
  struct Case {
    const char* what;
    std::uint32_t tileWidth, tileHeight;
    double budget;
    std::int32_t samplesPerChunk;
    double maxTriangles;
    std::int32_t expected;
  };
  const Case cases[] = {
      {"budget only", 256, 256, 32000000, 10, -1, 122},
      {"triangle limit above the budget's", 256, 256, 32000000, 10, 1e5, 122},
      {"triangle limit below it", 256, 256, 32000000, 10, 1e4, 50},
      {"budget yielding 0", 256, 256, 1000, 10, -1, 1},
      {"triangles yielding 0", 256, 256, 32000000, 10, 100, 1},
      {"no budget, no limit", 256, 256, 0, 10, 0, 1048576},
      {"no tile texture", 0, 256, 32000000, 10, -1, 1048576},
      {"huge budget capped", 16, 16, 1e300, 10, -1, 1048576},
  };
  for (const Case& c : cases)
    EXPECT_EQ(terrain::MaxChunksFor(c.tileWidth, c.tileHeight, c.budget, c.samplesPerChunk, c.maxTriangles),
              c.expected)
        << c.what;
}

TEST_F(ChunkGridTest, GeometryFromSettingsAndDevice) {
  display.MaxTriangles = 1e5;
  Recompute();
  EXPECT_EQ(grid.SampleSpacing, 40 * 256);
  EXPECT_EQ(grid.TileTextureWidth, 256u);
  EXPECT_EQ(grid.TileTextureHeight, 256u);
  // 10 pixels a sample, 25 samples in 256 texels.
  EXPECT_EQ(grid.ChunkSizeX, 250);
  EXPECT_EQ(grid.ChunkSizeY, 250);
  // The budget allows 122 tiles of 256 × 256; 1e5 triangles of 2 × 25²
  // each allow 80.
  EXPECT_EQ(grid.MaxChunks, 80);
  EXPECT_EQ(grid.NearPlaneDistance, 10);
  EXPECT_EQ(grid.FarPlaneDistance, 5000);
  EXPECT_EQ(grid.ResourcePool, d3d::D3DPOOL_MANAGED);
}

TEST_F(ChunkGridTest, GeometryLimitsAndStretch) {
  struct Case {
    const char* what;
    std::uint32_t deviceMax;
    std::int32_t settingWidth, stretch, sampleStretch;
    double sampleDistance;
    std::uint32_t tileWidth;
    std::int32_t chunkSize, sampleSpacing;
  };
  const Case cases[] = {
      {"device below the setting", 128, 256, 1, 1, 40, 128, 120, 40 * 256},
      {"texture stretch", 4096, 256, 2, 1, 40, 256, 500, 40 * 256},
      {"sample stretch", 4096, 256, 1, 2, 40, 256, 240, 80 * 256},
      // 50 m samples over 4 m pixels: 12 pixels a sample, 21 samples.
      {"pixels per sample rounded down", 4096, 256, 1, 1, 50, 256, 252, 50 * 256},
      // Samples closer than a pixel: one sample per 4 m pixel.
      {"sample shorter than a pixel", 4096, 256, 1, 1, 2, 256, 256, 4 * 256},
      {"no sample distance", 4096, 256, 1, 1, 0, 256, 256, 4 * 256},
      // One sample is wider than the tile texture: a chunk of one tile
      // (16 pixels, 64 m) with one sample across it.
      {"sample wider than the tile", 4096, 16, 1, 1, 400, 16, 16, 64 * 256},
  };
  for (const Case& c : cases) {
    display.MaxTextureWidth = c.settingWidth;
    display.TextureStretchFactor = c.stretch;
    display.SampleStretchFactor = c.sampleStretch;
    terrain.SampleDistance = c.sampleDistance;
    terrain::GeometrySources sources = Sources();
    sources.maxTextureWidth = c.deviceMax;
    grid.RecomputeChunkGeometry(sources);
    EXPECT_EQ(grid.TileTextureWidth, c.tileWidth) << c.what;
    EXPECT_EQ(grid.ChunkSizeX, c.chunkSize) << c.what;
    EXPECT_EQ(grid.ChunkSizeY, c.chunkSize) << c.what;
    EXPECT_EQ(grid.SampleSpacing, c.sampleSpacing) << c.what;
  }
}

// Whatever the settings, a chunk's image fits the tile surface and its mesh
// has at most kMostSamplesPerChunkSide samples a side; what had to give is
// noted.
TEST_F(ChunkGridTest, ChunkImageFitsTheTileAndTheMeshIsBounded) {
  struct Case {
    const char* what;
    double metresPerPixel;
    std::int32_t tileWidth, tileHeight, stretch, sampleStretch;
    double sampleDistance;
    std::int32_t chunkSize, sampleSpacing;
    std::vector<std::string> notes;
  };
  const Case cases[] = {
      {"ordinary: nothing to cut", 4, 256, 256, 1, 1, 40, 250, 40 * 256, {}},
      // 40 km samples of 10000 pixels: one 1024 m sample per 256-pixel chunk.
      {"sample stretched a thousandfold", 4, 256, 256, 1, 1000, 40, 256, 1024 * 256,
       {"Height samples every 40000 m are wider than a map tile of 256 pixels; samples every 1024 m are used"}},
      // 30 pixels a metre: chunks of 8.53 m hold one sample of 8 whole metres.
      {"fine pixels", 1.0 / 30, 256, 256, 1, 1, 50, 256, 8 * 256,
       {"Height samples every 50 m are wider than a map tile of 256 pixels; samples every 8 m are used"}},
      {"pixels of a millimetre", 0.001, 256, 256, 1, 1, 50, 256, 65,
       {"Height samples every 50 m are wider than a map tile of 256 pixels; samples every 0.254 m are used",
        "Chunks of 256 map pixels are only 0.256 m wide, too narrow for the terrain, which is built on whole "
        "metres"}},
      // The image is square: a low tile bounds it as a narrow one would.
      {"tile lower than wide", 4, 256, 64, 1, 1, 40, 60, 40 * 256, {}},
      // A sample a pixel and 256 samples a tile, stretched 64 times, would
      // be 16384 samples a side.
      {"stretch of one-pixel samples", 4, 256, 256, 64, 1, 2, 4096, 4 * 256,
       {"A texture stretch of 64 would give chunks of 16384 samples a side; chunks of 4096 are used"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    display.MaxTextureWidth = c.tileWidth;
    display.MaxTextureHeight = c.tileHeight;
    display.TextureStretchFactor = c.stretch;
    display.SampleStretchFactor = c.sampleStretch;
    terrain.SampleDistance = c.sampleDistance;
    terrain::GeometrySources sources = Sources();
    sources.MetresPerPixel = c.metresPerPixel;
    grid.RecomputeChunkGeometry(sources);
    EXPECT_EQ(grid.ChunkSizeX, c.chunkSize);
    EXPECT_EQ(grid.SampleSpacing, c.sampleSpacing);
    EXPECT_EQ(grid.Notes(), c.notes);
    EXPECT_LE(static_cast<std::uint32_t>(grid.ChunkSizeX / c.stretch),
              std::min(grid.TileTextureWidth, grid.TileTextureHeight));
    const double samplesPerSide = grid.ChunkWidthMetres() / (grid.SampleSpacing / 256.0);
    EXPECT_LE(samplesPerSide, terrain::kMostSamplesPerChunkSide + 1e-6);
  }
}

TEST_F(ChunkGridTest, WithoutMapTypeSettingsSamplesEvery50Metres) {
  grid.FarPlaneDistance = 1234;
  terrain::GeometrySources sources = Sources();
  sources.terrain = nullptr;
  grid.RecomputeChunkGeometry(sources);
  EXPECT_EQ(grid.SampleSpacing, 12800);
  EXPECT_EQ(grid.FarPlaneDistance, 1234);
}

TEST_F(ChunkGridTest, ResourcePoolFromTheTwoFlags) {
  struct Case {
    bool forceDefault, forceManaged;
    d3d::Pool expected;
  };
  for (const Case& c : {Case{false, false, d3d::D3DPOOL_MANAGED}, Case{true, false, d3d::D3DPOOL_DEFAULT},
                        Case{false, true, d3d::D3DPOOL_MANAGED}, Case{true, true, d3d::D3DPOOL_MANAGED}}) {
    display.ForceDefaultPool = c.forceDefault;
    display.ForceManagedPool = c.forceManaged;
    Recompute();
    EXPECT_EQ(grid.ResourcePool, c.expected) << c.forceDefault << c.forceManaged;
  }
}

TEST_F(ChunkGridTest, KeysAndRectangles) {
  Recompute();
  EXPECT_EQ(grid.ChunkKeyAt(0, 0), (ChunkKey{0, 0}));
  EXPECT_EQ(grid.ChunkKeyAt(249, 250), (ChunkKey{0, 1}));
  EXPECT_EQ(grid.ChunkKeyAt(-1, -250), (ChunkKey{0, -1}));  // truncation toward zero
  const platform::Rect pixels = grid.ChunkPixelRect({2, -3});
  EXPECT_EQ(pixels.left, 500);
  EXPECT_EQ(pixels.top, -750);
  EXPECT_EQ(pixels.right, 750);
  EXPECT_EQ(pixels.bottom, -500);
  const terrain::WorldRect world = grid.PixelRectToWorld(pixels);
  EXPECT_EQ(world.left, 2000 * 256);
  EXPECT_EQ(world.top, -3000 * 256);
  EXPECT_EQ(world.right, 3000 * 256);
  EXPECT_EQ(world.bottom, -2000 * 256);
  EXPECT_EQ(grid.EyeKeyAt(4999.99, 1000.0), (ChunkKey{4, 1}));
  EXPECT_EQ(grid.DistanceSq({3, -1}, {1, 1}), 8e6);
}

TEST_F(ChunkGridTest, RangeRadiiAndLimit) {
  Recompute();
  struct Case {
    double eyeHeight;
    std::size_t positions;
  };
  // 13 × 13 positions examined; (dc² + dr²) × 10⁶ ≤ 6000² + height².
  for (const Case& c : {Case{0, 113}, Case{2000, 129}}) {
    eye.EyeHeight = c.eyeHeight;
    EXPECT_EQ(grid.UpdateChunkSelection(eye, Elsewhere()), 0);
    EXPECT_EQ(grid.NearbyChunks().size(), c.positions) << c.eyeHeight;
    const double limitSq = 6000.0 * 6000 + c.eyeHeight * c.eyeHeight;
    for (const auto& e : grid.NearbyChunks()) {
      ASSERT_LE(e.distanceSq, limitSq);
      ASSERT_LE(std::abs(e.key.column), 6);
      ASSERT_LE(std::abs(e.key.row), 6);
    }
  }
}

TEST_F(ChunkGridTest, PositionsAreAroundTheEyesChunk) {
  Recompute();
  eye = {7500, -2500, 0};  // pixel (1875, -625): chunk (7, -2)
  grid.UpdateChunkSelection(eye, Elsewhere());
  EXPECT_EQ(grid.eyeKey(), (ChunkKey{7, -2}));
  EXPECT_EQ(grid.NearbyChunks().begin()->key, (ChunkKey{7, -2}));
  EXPECT_EQ(grid.NearbyChunks().begin()->distanceSq, 0);
  EXPECT_EQ(std::prev(grid.NearbyChunks().end())->distanceSq, 36e6);
}

TEST_F(ChunkGridTest, MaxTexturesToConsiderShrinksBothRadii) {
  Recompute();
  struct Case {
    double maxTextures;
    int radius;
    std::size_t positions;
  };
  // q = 4 × 6 × 6 / 36 = 4 shrinks the radii to 3 (all 49 in range); 144
  // gives q = 1, which leaves them.
  for (const Case& c : {Case{36, 3, 49}, Case{144, 6, 113}, Case{-1, 6, 113}}) {
    display.MaxTexturesToConsider = c.maxTextures;
    grid.UpdateChunkSelection(eye, Elsewhere());
    EXPECT_EQ(grid.NearbyChunks().size(), c.positions) << c.maxTextures;
    int widest = 0;
    for (const auto& e : grid.NearbyChunks()) widest = std::max(widest, std::abs(e.key.column));
    EXPECT_EQ(widest, c.radius) << c.maxTextures;
  }
}

TEST(PositionsExaminedBound, SixteenForEachChunkWithinAFloorAndACeiling) {
  EXPECT_EQ(terrain::PositionsExaminedBound(1), 16384);
  EXPECT_EQ(terrain::PositionsExaminedBound(1024), 16384);
  EXPECT_EQ(terrain::PositionsExaminedBound(2000), 32000);
  EXPECT_EQ(terrain::PositionsExaminedBound(terrain::kMaxChunksLimit), 262144);
}

// The cost of a pass is the number of positions it examines, bounded by
// what can be loaded whatever the far plane; the user's own
// MaxTexturesToConsider cuts without a note, the bound with one.
TEST_F(ChunkGridTest, ThePositionsOfAPassAreBoundedByWhatCanBeLoaded) {
  struct Case {
    const char* what;
    double farPlane;
    std::int32_t maxChunks;
    double maxTextures;
    int radius;
    bool noted;
  };
  const Case cases[] = {
      {"ordinary far plane", 5000, 122, -1, 6, false},
      // 1001 chunks each way: 3.1 million positions in range uncut.
      {"far plane of 1000 km", 1e6, 122, -1, 63, true},
      {"infinite far plane", std::numeric_limits<double>::infinity(), 122, -1, 63, true},
      {"more chunks may be loaded", 1e6, 2000, -1, 88, true},
      {"MaxTexturesToConsider cuts first", 1e6, 122, 36, 3, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    display.MaxTexturesToConsider = c.maxTextures;
    Recompute();
    grid.FarPlaneDistance = c.farPlane;
    grid.MaxChunks = c.maxChunks;
    grid.UpdateChunkSelection(eye, LookingNorth(eye));
    int widest = 0;
    for (const auto& e : grid.NearbyChunks()) widest = std::max({widest, std::abs(e.key.column), std::abs(e.key.row)});
    EXPECT_EQ(widest, c.radius);
    EXPECT_LE(static_cast<double>(grid.NearbyChunks().size()), terrain::PositionsExaminedBound(c.maxChunks));
    if (c.noted) {
      const double reach = c.radius * 1000.0;
      EXPECT_EQ(grid.Notes(), std::vector<std::string>{"The far clipping distance of " +
                                                       (std::isinf(c.farPlane) ? std::string("inf") : "1000000") +
                                                       " m reaches more chunks than can be considered; chunks are "
                                                       "chosen only up to " +
                                                       std::to_string(static_cast<int>(reach)) + " m around the eye"});
    } else {
      EXPECT_TRUE(grid.Notes().empty());
    }
  }
}

// Far planes that no arithmetic of 32 bits holds: a negative one (from a
// negative map scale) and an undefined one examine nothing, as a range
// that does not reach the eye's own chunk does.
TEST_F(ChunkGridTest, FarPlanesBeyondIntegersExamineNothing) {
  Recompute();
  for (const double farPlane : {-2e12, -1e300, -std::numeric_limits<double>::infinity(),
                                std::numeric_limits<double>::quiet_NaN()}) {
    SCOPED_TRACE(farPlane);
    grid.FarPlaneDistance = farPlane;
    EXPECT_EQ(grid.UpdateChunkSelection(eye, LookingNorth(eye)), 0);
    EXPECT_TRUE(grid.NearbyChunks().empty());
    EXPECT_TRUE(grid.Notes().empty());
  }
}

// Near the end of the world positions' range, positions whose rectangle
// would not fit are left out rather than built with saturated corners.
TEST_F(ChunkGridTest, PositionsBeyondTheWorldsRangeAreNotSelected) {
  Recompute();
  for (const double x : {8388000.0, -8388000.0}) {
    SCOPED_TRACE(x);
    eye = {x, 500, 0};
    grid.UpdateChunkSelection(eye, LookingNorth(eye));
    ASSERT_FALSE(grid.NearbyChunks().empty());
    for (const auto& e : grid.NearbyChunks()) {
      const terrain::WorldRect world = grid.PixelRectToWorld(grid.ChunkPixelRect(e.key));
      ASSERT_GT(world.right, world.left) << e.key.column;
      ASSERT_LT(std::abs(e.key.column), 8389) << e.key.column;
    }
    // East, the eye's own chunk reaches past the limit; west, the eye
    // stands on the edge of one that fits.
    const bool eyesChunk = std::any_of(grid.NearbyChunks().begin(), grid.NearbyChunks().end(),
                                       [&](const auto& e) { return e.key == grid.eyeKey(); });
    EXPECT_EQ(eyesChunk, x < 0);
  }
}

TEST_F(ChunkGridTest, EyeChunkAndEdgeNeighboursAreVisibleWithoutATestInLoopOrder) {
  Recompute();
  grid.UpdateChunkSelection(eye, Elsewhere());
  // Equal distances in the order of the loops: column offset, then row.
  const std::vector<ChunkKey> visible = {{0, 0}, {-1, 0}, {0, -1}, {0, 1}, {1, 0}};
  EXPECT_EQ(Keys(grid.VisibleChunks()), visible);
  const std::vector<ChunkKey> nearest = Keys(grid.NearbyChunks());
  const std::vector<ChunkKey> diagonals = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
  EXPECT_EQ(std::vector<ChunkKey>(nearest.begin(), nearest.begin() + 5), visible);
  EXPECT_EQ(std::vector<ChunkKey>(nearest.begin() + 5, nearest.begin() + 9), diagonals);
}

TEST_F(ChunkGridTest, VisibleChunksLieInTheView) {
  Recompute();
  grid.UpdateChunkSelection(eye, LookingNorth(eye));
  const std::vector<ChunkKey> visible = Keys(grid.VisibleChunks());
  const auto has = [&visible](ChunkKey k) { return std::find(visible.begin(), visible.end(), k) != visible.end(); };
  EXPECT_TRUE(has({0, 4}));
  EXPECT_TRUE(has({1, 3}));
  EXPECT_TRUE(has({1, 1}));  // a diagonal neighbour ahead, through the test
  EXPECT_FALSE(has({-1, -1}));  // a diagonal neighbour behind
  EXPECT_FALSE(has({0, -4}));
  EXPECT_FALSE(has({5, 0}));
  // Nearest first, a subset of the positions in range.
  EXPECT_TRUE(std::is_sorted(grid.VisibleChunks().begin(), grid.VisibleChunks().end(),
                             [](const auto& a, const auto& b) { return a.distanceSq < b.distanceSq; }));
  EXPECT_LT(grid.VisibleChunks().size(), grid.NearbyChunks().size());
}

TEST_F(ChunkGridTest, LoadedChunksOutOfViewBecomeEvictionCandidates) {
  Recompute();
  Put({0, 2}).InView = false;
  Put({0, -3}).InView = true;
  Put({9, 9}).InView = true;  // out of range altogether
  // An eviction that found no candidates listed every loaded chunk.
  ASSERT_FALSE(grid.Store().EvictFarthest(std::numeric_limits<double>::infinity(), [](ChunkKey) { return 0.0; }));
  ASSERT_TRUE(grid.EvictionFromFullScan());
  grid.UpdateChunkSelection(eye, LookingNorth(eye));
  EXPECT_TRUE(grid.Chunks().at({0, 2}).InView);
  EXPECT_FALSE(grid.Chunks().at({0, -3}).InView);
  EXPECT_FALSE(grid.Chunks().at({9, 9}).InView);
  const std::vector<ChunkKey> candidates = {{0, -3}, {9, 9}};
  EXPECT_EQ(Keys(grid.EvictionCandidates()), candidates);
  EXPECT_EQ(grid.EvictionCandidates().begin()->distanceSq, 9e6);
  EXPECT_FALSE(grid.EvictionFromFullScan());
  EXPECT_TRUE(grid.LoadPending());
  EXPECT_EQ(grid.Chunks().size(), 3u);  // the pass releases nothing
}

TEST_F(ChunkGridTest, RefreshMarksEveryChunkAndReselects) {
  Recompute();
  Put({0, 1});
  Put({0, -3});
  grid.RefreshChunks(4321, eye, LookingNorth(eye));
  for (const auto& [key, chunk] : grid.Chunks()) {
    EXPECT_TRUE(chunk.RefreshPending);
    EXPECT_EQ(chunk.RefreshTime, 4321);
  }
  EXPECT_TRUE(grid.LoadPending());
  EXPECT_FALSE(grid.VisibleChunks().empty());
}

TEST_F(ChunkGridTest, ClearAndRecomputeDiscardEverything) {
  Recompute();
  grid.UpdateChunkSelection(eye, LookingNorth(eye));
  Put({0, 1});
  Put({0, -3});
  grid.UpdateChunkSelection(eye, LookingNorth(eye));
  Recompute();
  EXPECT_TRUE(grid.Chunks().empty());
  EXPECT_TRUE(grid.NearbyChunks().empty());
  EXPECT_TRUE(grid.VisibleChunks().empty());
  EXPECT_TRUE(grid.EvictionCandidates().empty());
}

TEST_F(ChunkGridTest, NoGeometryYetSelectsNothing) {
  Put({0, 0}).InView = true;
  EXPECT_EQ(grid.UpdateChunkSelection(eye, LookingNorth(eye)), 0);
  EXPECT_TRUE(grid.NearbyChunks().empty());
  EXPECT_FALSE(grid.Chunks().at({0, 0}).InView);
}

}  // namespace
}  // namespace terrain_test
