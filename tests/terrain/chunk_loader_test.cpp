#include "terrain/chunk_loader.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "support/memory_surface.h"
#include "support/resource_recording_device.h"
#include "terrain/grid_fixture.h"

namespace terrain_test {
namespace {

using terrain::ChunkKey;
using terrain::ChunkLoader;
using terrain::ChunkStore;
using testing_support::MemoryTexture;
using testing_support::MemoryVertexBuffer;
using testing_support::ResourceRecordingDevice;
using testing_support::ViewVolume;

struct TileCall {
  TolvexDC* dc;
  std::int32_t left, top, width, height;
};

class ChunkLoaderTest : public GridFixture {
 protected:
  ChunkLoaderTest() { Recompute(); }

  // Moves the eye and runs the selection pass, as a view change does.
  void Select(terrain::EyePosition at, const navigation::Frustum& frustum) {
    eye = at;
    grid.UpdateChunkSelection(eye, frustum);
  }
  void Select(terrain::EyePosition at) { Select(at, LookingNorth(at)); }
  void SetMaxChunks(std::int32_t n) { grid.MaxChunks = n; }
  terrain::LoadTarget Target() { return {device.get(), tile.get()}; }
  bool Loaded(ChunkKey key) const { return grid.Chunks().contains(key); }
  // Runs the frame's load step until it has nothing left, at most frames.
  int LoadAll(int frames = 1000) {
    int n = 0;
    while (grid.LoadPending() && n < frames) {
      loader.LoadChunks(Target());
      ++n;
    }
    return n;
  }

  d3d::Ref<ResourceRecordingDevice> device = ResourceRecordingDevice::Create();
  d3d::Ref<testing_support::MemorySurface> tile =
      testing_support::MemorySurface::Create(256, 256, d3d::D3DFMT_X8R8G8B8);
  std::vector<TileCall> tiles;
  std::function<void()> onTile;  // what the host does in its map tile callback
  double now = 5000.5;
  ChunkLoader loader{
      grid, display, module,
      terrain::LoaderHost{[](double x, double y) { return 0.01 * x + 0.02 * y; },
                          [this](TolvexDC* dc, std::int32_t l, std::int32_t t, std::int32_t w, std::int32_t h) {
                            tiles.push_back({dc, l, t, w, h});
                            TolvexDcPixels(dc)[0] = 0xFFFFFFFFu;
                            if (onTile) onTile();
                          },
                          [this] { return now; }}};
};

TEST_F(ChunkLoaderTest, LoadChunkDrawsTheTileAndBuildsTheChunk) {
  ASSERT_EQ(loader.LoadChunk(Target(), {1, 2}), d3d::S_OK);
  ASSERT_EQ(tiles.size(), 1u);
  EXPECT_NE(tiles[0].dc, nullptr);
  EXPECT_EQ(tiles[0].left, 250);
  EXPECT_EQ(tiles[0].top, 500);
  EXPECT_EQ(tiles[0].width, 250);
  EXPECT_EQ(tiles[0].height, 250);
  EXPECT_FALSE(tile->dcOut());

  const terrain::TerrainChunk& chunk = grid.Chunks().at({1, 2});
  EXPECT_EQ(chunk.ImageWidth, 250u);
  EXPECT_EQ(chunk.StripCount, 25);
  EXPECT_EQ(chunk.SamplesPerStrip, 26);
  ASSERT_EQ(device->log().textures.size(), 1u);
  EXPECT_EQ(device->log().textures[0].pool, d3d::D3DPOOL_MANAGED);
  // What the host drew is in the texture.
  auto& level = static_cast<MemoryTexture&>(*chunk.Texture.get()).level();
  EXPECT_EQ(level.Raw(0, 0) & 0x0FFF, 0x0FFFu);
  const auto& first = static_cast<MemoryVertexBuffer&>(*chunk.VertexBuffer.get()).vertex(0);
  EXPECT_EQ(first.x, 1000.0f);
  EXPECT_EQ(first.y, 2000.0f);
}

TEST_F(ChunkLoaderTest, WorldRectangleIsCutToWholeMetresAndImageByStretch) {
  display.TextureStretchFactor = 2;
  grid.RecomputeChunkGeometry([&] {
    auto s = Sources();
    s.MetresPerPixel = 4.001;  // 9 pixels a sample: chunks of 2 × 28 × 9 pixels
    return s;
  }());
  ASSERT_EQ(grid.ChunkSizeX, 504);
  ASSERT_EQ(loader.LoadChunk(Target(), {1, 1}), d3d::S_OK);
  const terrain::TerrainChunk& chunk = grid.Chunks().at({1, 1});
  EXPECT_EQ(chunk.ImageWidth, 252u);
  // 504 pixels × 4.001 m = 2016.504 m, cut to 2016.
  const auto& first = static_cast<MemoryVertexBuffer&>(*chunk.VertexBuffer.get()).vertex(0);
  EXPECT_EQ(first.x, 2016.0f);
  EXPECT_EQ(first.y, 2016.0f);
}

// What one chunk asks of the host and the device is bounded by its tile
// texture, whatever the sample spacing and scale: the map area the host
// draws, the texture and the vertex buffer.
TEST_F(ChunkLoaderTest, AChunkNeedsNoMoreThanItsTileTextureAndItsVertices) {
  struct Case {
    const char* what;
    double metresPerPixel;
    std::int32_t sampleStretch, tileHeight;
    std::uint32_t bufferBytes;
  };
  const Case cases[] = {
      // One sample of 1024 m: one strip of two vertex pairs.
      {"sample stretched a thousandfold", 4, 1000, 256, 2 * 2 * 32},
      // Chunks of 8.53 m, cut to 8 or 9 whole metres, a sample of 8 m.
      {"thirty pixels a metre", 1.0 / 30, 1, 256, 2 * 2 * 32},
      {"tile lower than wide", 4, 1, 64, 6 * 7 * 2 * 32},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    display.SampleStretchFactor = c.sampleStretch;
    display.MaxTextureHeight = c.tileHeight;
    terrain::GeometrySources sources = Sources();
    sources.MetresPerPixel = c.metresPerPixel;
    grid.RecomputeChunkGeometry(sources);
    tiles.clear();
    device->log().textures.clear();
    device->log().buffers.clear();
    for (const ChunkKey key : {ChunkKey{0, 0}, ChunkKey{1, 1}, ChunkKey{-3, 2}}) {
      SCOPED_TRACE(key.column);
      ASSERT_EQ(loader.LoadChunk(Target(), key), d3d::S_OK);
      EXPECT_LE(static_cast<std::uint32_t>(tiles.back().width), grid.TileTextureWidth);
      EXPECT_LE(static_cast<std::uint32_t>(tiles.back().height), grid.TileTextureHeight);
      EXPECT_LE(device->log().textures.back().width, grid.TileTextureWidth);
      EXPECT_LE(device->log().textures.back().height, grid.TileTextureHeight);
      EXPECT_EQ(device->log().buffers.back().length, c.bufferBytes);
    }
  }
}

TEST_F(ChunkLoaderTest, LoadChunkOfALoadedPositionDoesNothing) {
  ASSERT_EQ(loader.LoadChunk(Target(), {0, 0}), d3d::S_OK);
  ASSERT_EQ(loader.LoadChunk(Target(), {0, 0}), d3d::S_OK);
  EXPECT_EQ(tiles.size(), 1u);
  EXPECT_EQ(device->log().textures.size(), 1u);
}

TEST_F(ChunkLoaderTest, FailedLoadLeavesNoEntry) {
  struct Case {
    const char* what;
    std::function<void()> arrange;
    bool hostCalled;
  };
  const Case cases[] = {
      {"tile surface has no device context",
       [this] {
         d3d::LockedRect locked;
         tile->LockRect(&locked, nullptr, 0);
       },
       false},
      {"texture cannot be made",
       [this] { device->log().createTextureResult = d3d::D3DERR_OUTOFVIDEOMEMORY; }, true},
      {"no room", [this] { SetMaxChunks(0); }, false},
  };
  for (const Case& c : cases) {
    c.arrange();
    tiles.clear();
    EXPECT_EQ(loader.LoadChunk(Target(), {0, 0}), d3d::E_FAIL) << c.what;
    EXPECT_FALSE(Loaded({0, 0})) << c.what;
    EXPECT_EQ(!tiles.empty(), c.hostCalled) << c.what;
    // Put things back for the next case.
    if (tile->locked()) tile->UnlockRect();
    device->log().createTextureResult = d3d::S_OK;
    SetMaxChunks(122);
  }
  EXPECT_EQ(device->log().liveTextures, 0);
}

TEST_F(ChunkLoaderTest, LoadsNearestVisibleFirstThenExtraOnesOutOfView) {
  Select(eye);
  const std::size_t visible = grid.VisibleChunks().size();
  const ChunkKey nearest = grid.VisibleChunks().begin()->key;
  EXPECT_TRUE(loader.LoadNextChunk(Target(), false));
  EXPECT_EQ(grid.Chunks().size(), 1u);
  EXPECT_TRUE(grid.Chunks().at(nearest).InView);
  EXPECT_EQ(grid.VisibleChunks().size(), visible - 1);

  while (!grid.VisibleChunks().empty()) ASSERT_TRUE(loader.LoadNextChunk(Target(), false));
  EXPECT_EQ(grid.Chunks().size(), visible);
  EXPECT_FALSE(loader.LoadNextChunk(Target(), true));  // visible only: nothing left

  ASSERT_TRUE(loader.LoadNextChunk(Target(), false));
  EXPECT_EQ(grid.Chunks().size(), visible + 1);
  std::size_t outOfView = 0;
  for (const auto& [key, chunk] : grid.Chunks()) outOfView += chunk.InView ? 0 : 1;
  EXPECT_EQ(outOfView, 1u);
}

TEST_F(ChunkLoaderTest, OneChunkOnlyKeepsTheNearestVisibleUntilTheViewChanges) {
  SetMaxChunks(1);
  Select(eye);
  LoadAll();
  ASSERT_EQ(grid.Chunks().size(), 1u);
  EXPECT_TRUE(Loaded({0, 0}));
  EXPECT_FALSE(grid.LoadPending());  // the next position could not take its place
  EXPECT_FALSE(grid.VisibleChunks().empty());

  // Four chunks north, looking north: the old chunk is behind the eye.
  Select({500, 4500, 0});
  EXPECT_TRUE(loader.LoadNextChunk(Target(), false));
  ASSERT_EQ(grid.Chunks().size(), 1u);
  EXPECT_TRUE(Loaded({0, 4}));
  EXPECT_EQ(device->log().liveTextures, 1);
}

TEST_F(ChunkLoaderTest, VisibleLoadReleasesOnlyFartherChunks) {
  SetMaxChunks(2);
  ASSERT_EQ(loader.LoadChunk(Target(), {0, 4}), d3d::S_OK);  // visible, far
  Select(eye);
  ASSERT_TRUE(grid.EvictionCandidates().empty());
  EXPECT_TRUE(loader.LoadNextChunk(Target(), false));  // (0, 0): room for it
  // (-1, 0) needs room: the visible chunk 4 km away goes.
  EXPECT_TRUE(loader.LoadNextChunk(Target(), false));
  EXPECT_TRUE(Loaded({0, 0}));
  EXPECT_TRUE(Loaded({-1, 0}));
  EXPECT_FALSE(Loaded({0, 4}));
  // (0, -1) is as far as (-1, 0) and farther than (0, 0): nothing goes.
  EXPECT_FALSE(loader.LoadNextChunk(Target(), false));
  EXPECT_TRUE(Loaded({0, 0}));
  EXPECT_TRUE(Loaded({-1, 0}));
  EXPECT_FALSE(Loaded({0, -1}));
}

TEST_F(ChunkLoaderTest, OutOfViewChunksGoFarthestFirstAndExtraLoadsTakeNoVisibleOne) {
  SetMaxChunks(3);
  ASSERT_EQ(loader.LoadChunk(Target(), {0, -2}), d3d::S_OK);
  ASSERT_EQ(loader.LoadChunk(Target(), {0, -3}), d3d::S_OK);
  ASSERT_EQ(loader.LoadChunk(Target(), {0, 3}), d3d::S_OK);
  Select(eye);  // (0, -2) and (0, -3) are behind
  EXPECT_TRUE(loader.LoadNextChunk(Target(), false));
  EXPECT_FALSE(Loaded({0, -3}));
  EXPECT_TRUE(Loaded({0, -2}));
  EXPECT_TRUE(loader.LoadNextChunk(Target(), false));
  EXPECT_FALSE(Loaded({0, -2}));

  // Full of visible chunks; the full list only ever serves visible loads.
  while (!grid.VisibleChunks().empty() && loader.LoadNextChunk(Target(), true)) {
  }
  std::vector<ChunkKey> before;
  for (const auto& [key, chunk] : grid.Chunks()) before.push_back(key);
  while (grid.Store().NearestLeft(ChunkStore::Positions::kVisible)) grid.Store().DropNearest(ChunkStore::Positions::kVisible);
  EXPECT_FALSE(loader.LoadNextChunk(Target(), false));
  std::vector<ChunkKey> after;
  for (const auto& [key, chunk] : grid.Chunks()) after.push_back(key);
  EXPECT_EQ(after, before);
}

TEST_F(ChunkLoaderTest, EvictionTakesTheSelectionsListWhateverTheThresholdAndTheFullListOnlyBeyondIt) {
  // Nothing listed: an eviction for room starts no list of its own.
  ASSERT_EQ(loader.LoadChunk(Target(), {0, 0}), d3d::S_OK);
  EXPECT_FALSE(loader.EvictFarthestChunk(ChunkLoader::NoThreshold));
  EXPECT_FALSE(grid.EvictionFromFullScan());
  EXPECT_TRUE(Loaded({0, 0}));

  // The selection's list goes farthest first, even below the threshold,
  // and an entry whose chunk has gone since still counts as consumed.
  grid.Store().Add({0, 9});
  grid.Store().SetSelection({}, {}, [](ChunkKey key) { return key == ChunkKey{0, 9} ? 1e6 : 4e6; });
  grid.Store().Remove({0, 9});
  ASSERT_EQ(grid.EvictionCandidates().size(), 2u);
  EXPECT_TRUE(loader.EvictFarthestChunk(0));
  EXPECT_FALSE(Loaded({0, 0}));
  EXPECT_TRUE(loader.EvictFarthestChunk(0));
  EXPECT_TRUE(grid.EvictionCandidates().empty());

  // The full list: every loaded chunk, measured from the eye's chunk;
  // among equal distances the greatest key goes first.
  for (const ChunkKey key : {ChunkKey{0, 0}, ChunkKey{-1, 0}, ChunkKey{0, 1}, ChunkKey{1, 0}})
    ASSERT_EQ(loader.LoadChunk(Target(), key), d3d::S_OK);
  EXPECT_TRUE(loader.EvictFarthestChunk(0));
  EXPECT_TRUE(grid.EvictionFromFullScan());
  EXPECT_FALSE(Loaded({1, 0}));
  EXPECT_EQ(grid.EvictionCandidates().size(), 3u);
  // Nothing at or inside the threshold, nothing for room.
  EXPECT_FALSE(loader.EvictFarthestChunk(1e6));
  EXPECT_FALSE(loader.EvictFarthestChunk(ChunkLoader::NoThreshold));
  EXPECT_TRUE(Loaded({0, 1}));
  EXPECT_TRUE(loader.EvictFarthestChunk(1e6 - 1));
  EXPECT_FALSE(Loaded({0, 1}));
}

TEST_F(ChunkLoaderTest, APositionThatCannotBeBuiltCostsEveryReleaseTheRulesAllow) {
  ASSERT_EQ(loader.LoadChunk(Target(), {0, -3}), d3d::S_OK);  // behind the eye
  ASSERT_EQ(loader.LoadChunk(Target(), {0, 4}), d3d::S_OK);   // ahead, farther than any near position
  Select(eye);
  const std::size_t visible = grid.VisibleChunks().size();
  device->log().createTextureResult = d3d::D3DERR_OUTOFVIDEOMEMORY;
  loader.LoadChunks(Target());
  EXPECT_FALSE(grid.LoadPending());
  EXPECT_TRUE(grid.Chunks().empty());
  EXPECT_EQ(device->log().liveTextures, 0);
  EXPECT_EQ(module.LastErrorText, "CreateTexture Failed (250,250) F=30");
  // The lists stay as they were until the next selection.
  EXPECT_EQ(grid.VisibleChunks().size(), visible);

  device->log().createTextureResult = d3d::S_OK;
  loader.LoadChunks(Target());
  EXPECT_TRUE(grid.Chunks().empty()) << "loading rests until the view changes";
  Select(eye);
  loader.LoadChunks(Target());
  EXPECT_EQ(grid.Chunks().size(), 1u);
}

TEST_F(ChunkLoaderTest, LoadTilesFirstLoadsEveryVisiblePositionInOneFrame) {
  display.LoadTilesFirst = true;
  Select(eye);
  const std::size_t visible = grid.VisibleChunks().size();
  ASSERT_GT(visible, 10u);
  loader.LoadChunks(Target());
  EXPECT_EQ(grid.Chunks().size(), visible);
  EXPECT_FALSE(grid.LoadPending());
  for (const auto& [key, chunk] : grid.Chunks()) EXPECT_TRUE(chunk.InView);
  loader.LoadChunks(Target());  // and never an extra one
  EXPECT_EQ(grid.Chunks().size(), visible);
}

// A host that cuts the frame's load short from its callback ends the
// frame's loading after that chunk, at once or one a frame; loading goes on
// in later frames, and a cut asked between frames cuts nothing.
TEST_F(ChunkLoaderTest, ACutFromTheHostEndsTheFramesLoadingAfterTheChunkInHand) {
  for (const bool atOnce : {true, false}) {
    SCOPED_TRACE(atOnce ? "LoadTilesFirst" : "one a frame");
    grid.ClearChunks();
    tiles.clear();
    display.LoadTilesFirst = atOnce;
    Select(eye);
    const std::size_t visible = grid.VisibleChunks().size();
    ASSERT_GT(visible, 4u);
    onTile = [&] {
      if (tiles.size() == 3) loader.CutShort();
    };
    loader.LoadChunks(Target());
    EXPECT_EQ(grid.Chunks().size(), atOnce ? 3u : 1u);
    EXPECT_TRUE(grid.LoadPending());
    onTile = nullptr;
    loader.CutShort();  // between frames
    loader.LoadChunks(Target());
    EXPECT_EQ(grid.Chunks().size(), atOnce ? visible : 2u);
    EXPECT_EQ(grid.LoadPending(), !atOnce);
    if (!atOnce) continue;
    for (const auto& [key, chunk] : grid.Chunks()) EXPECT_TRUE(chunk.InView);
  }
}

TEST_F(ChunkLoaderTest, ExtraPositionsLoadOnlyInTheBackgroundWhenSoSet) {
  struct Case {
    bool background;
    bool extra;
  };
  for (const Case& c : {Case{true, true}, Case{false, false}}) {
    grid.ClearChunks();
    display.BackgroundLoadExtraTiles = c.background;
    Select(eye);
    const std::size_t visible = grid.VisibleChunks().size();
    const std::size_t inRange = grid.NearbyChunks().size();
    loader.LoadChunks(Target());
    EXPECT_EQ(grid.Chunks().size(), 1u) << "one chunk a frame";
    LoadAll();
    EXPECT_EQ(grid.Chunks().size(), c.extra ? inRange : visible);
    EXPECT_EQ(grid.Chunks().size() > visible, c.extra);
  }
}

TEST_F(ChunkLoaderTest, RemoveExtraTilesLeavesNothingOutOfView) {
  struct Case {
    bool remove;
    bool outOfViewLeft;
  };
  for (const Case& c : {Case{true, false}, Case{false, true}}) {
    grid.ClearChunks();
    display.RemoveExtraTiles = c.remove;
    Select(eye);
    LoadAll();
    ASSERT_GT(grid.Chunks().size(), 100u);
    // Turn round: look south.
    const navigation::Frustum south = ViewVolume({500, 500, 0}, {500, -500, 0}, 1.0f, 2.0f, 1.0f, 5000.0f);
    Select(eye, south);
    loader.RemoveExtraChunks();
    bool outOfView = false;
    for (const auto& [key, chunk] : grid.Chunks()) outOfView |= !chunk.InView;
    EXPECT_EQ(outOfView, c.outOfViewLeft) << c.remove;
  }
}

TEST_F(ChunkLoaderTest, MarkedChunkIsRebuiltWhenItsTimeHasCome) {
  Select(eye);
  LoadAll();
  const std::size_t loaded = grid.Chunks().size();
  const std::size_t tilesBefore = tiles.size();
  grid.RefreshChunks(5300, eye, LookingNorth(eye));  // due in 300 s
  LoadAll();
  EXPECT_EQ(tiles.size(), tilesBefore);
  now = 5300.2;
  grid.UpdateChunkSelection(eye, LookingNorth(eye));
  LoadAll();
  EXPECT_EQ(tiles.size(), tilesBefore + loaded);
  EXPECT_EQ(grid.Chunks().size(), loaded);
  for (const auto& [key, chunk] : grid.Chunks()) EXPECT_FALSE(chunk.RefreshPending);
  EXPECT_EQ(device->log().liveTextures, static_cast<int>(loaded));
}

// What DrawChunks draws is told from what it drew: the chunks in view and
// the builds of them.
TEST_F(ChunkLoaderTest, TheGridTellsWhetherItWouldDrawWhatItDrewLast) {
  EXPECT_TRUE(grid.DrawsAsLastDrawn()) << "nothing drawn and nothing to draw";
  Select(eye);
  LoadAll();
  EXPECT_FALSE(grid.DrawsAsLastDrawn());
  grid.DrawChunks(*device.get());
  EXPECT_TRUE(grid.DrawsAsLastDrawn());

  auto drawn = grid.Chunks().end(), hidden = grid.Chunks().end();
  for (auto it = grid.Chunks().begin(); it != grid.Chunks().end(); ++it) (it->second.InView ? drawn : hidden) = it;
  ASSERT_NE(drawn, grid.Chunks().end());
  ASSERT_NE(hidden, grid.Chunks().end());
  grid.Store().Find(drawn->first)->InView = false;
  EXPECT_FALSE(grid.DrawsAsLastDrawn()) << "a chunk left the view";
  grid.Store().Find(drawn->first)->InView = true;
  EXPECT_TRUE(grid.DrawsAsLastDrawn());
  grid.Store().Remove(hidden->first);
  EXPECT_TRUE(grid.DrawsAsLastDrawn()) << "a chunk out of view went";
  const ChunkKey inView = drawn->first;  // a rebuild replaces the chunk

  // Every chunk built again, in place, as a refresh does.
  const std::size_t tilesBefore = tiles.size();
  grid.RefreshChunks(5000, eye, LookingNorth(eye));
  LoadAll();
  ASSERT_GT(tiles.size(), tilesBefore);
  EXPECT_FALSE(grid.DrawsAsLastDrawn()) << "the chunks were built again";
  grid.DrawChunks(*device.get());
  EXPECT_TRUE(grid.DrawsAsLastDrawn());
  ASSERT_TRUE(grid.Chunks().at(inView).InView);
  grid.Store().Remove(inView);
  EXPECT_FALSE(grid.DrawsAsLastDrawn()) << "a chunk in view went";
}

TEST_F(ChunkLoaderTest, NoDeviceLoadsNothing) {
  Select(eye);
  loader.LoadChunks({});
  EXPECT_TRUE(grid.Chunks().empty());
  EXPECT_FALSE(grid.LoadPending());
  EXPECT_TRUE(tiles.empty());
}

}  // namespace
}  // namespace terrain_test
