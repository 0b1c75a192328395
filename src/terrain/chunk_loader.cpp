/*
 * Runs a frame's load steps. LoadChunks calls LoadNextChunk, which goes through the visible list
 * and then the nearby one with LoadFrom, and LoadFrom has LoadChunk draw and build the nearest
 * position that is not loaded. Chunks, lists and LoadPending live in the grid's store, so
 * SetSelection has to fill the lists first, and a position that fails stays at the head of its
 * list.
 */
#include "terrain/chunk_loader.h"

#include <algorithm>
#include <cmath>

namespace terrain {

d3d::HRESULT ChunkLoader::LoadChunk(const LoadTarget& target, ChunkKey key) {
  ChunkStore& store = grid_.Store();
  // The empty entry goes in before room is made, so the count below includes it: with MaxChunks 4
  // and 4 chunks loaded, the size is 5 and one must go.
  if (!store.Add(key)) return d3d::S_OK;
  if (!target.device || !target.tileSurface) {
    store.Remove(key);
    return d3d::E_FAIL;
  }

  while (static_cast<std::size_t>(grid_.MaxChunks) < grid_.Chunks().size()) {
    if (!EvictFarthestChunk(NoThreshold)) {
      store.Remove(key);
      return d3d::E_FAIL;
    }
  }
  // A stale candidate (a chunk removed for a refresh since the selection)
  // may have named this very position; then there is nothing to build in.
  TerrainChunk* const built = store.Find(key);
  if (!built) return d3d::E_FAIL;
  TerrainChunk& chunk = *built;

  const auto fail = [&] {
    store.Remove(key);
    return d3d::E_FAIL;
  };

  const platform::Rect pixels = grid_.ChunkPixelRect(key);
  d3d::HDC dc = nullptr;
  // Without the surface's device context the host cannot draw the tile,
  // so the chunk fails as a failed build would.
  if (d3d::Failed(target.tileSurface->GetDC(&dc))) return fail();
  if (host_.mapTile)
    host_.mapTile(platform::ToTolvexDC(dc), pixels.left, pixels.top, pixels.right - pixels.left,
                  pixels.bottom - pixels.top);
  target.tileSurface->ReleaseDC(dc);

  // Whole metres, rounded toward zero.
  WorldRect world = grid_.PixelRectToWorld(pixels);
  // 1000 becomes 768 (3 m) and -1000 becomes -768.
  for (std::int32_t* v : {&world.left, &world.top, &world.right, &world.bottom}) *v = 256 * (*v / 256);

  const std::int32_t stretch = std::max(display_.TextureStretchFactor, 1);
  const auto imageWidth = static_cast<std::uint32_t>(grid_.ChunkSizeX / stretch);
  const auto imageHeight = static_cast<std::uint32_t>(grid_.ChunkSizeY / stretch);
  if (d3d::Failed(chunk.Create(*target.device, world, imageWidth, imageHeight, target.tileSurface, grid_.SampleSpacing,
                               grid_.ResourcePool, host_.groundHeight, module_)))
    return fail();
  return d3d::S_OK;
}

bool ChunkLoader::EvictFarthestChunk(double threshold) {
  return grid_.Store().EvictFarthest(threshold, [this](ChunkKey key) { return grid_.DistanceSq(key, grid_.eyeKey()); });
}

ChunkLoader::StepResult ChunkLoader::LoadFrom(const LoadTarget& target, ChunkStore::Positions list, std::int32_t now,
                                              bool inView) {
  ChunkStore& store = grid_.Store();
  while (const ChunkDistance* nearest = store.NearestLeft(list)) {
    const ChunkDistance position = *nearest;
    TerrainChunk* chunk = store.Find(position.key);
    // A chunk due for refresh has to leave the map first, since LoadChunk returns S_OK without
    // building when the key is present.
    if (chunk && chunk->NeedsReload(now)) {
      store.Remove(position.key);
      chunk = nullptr;
    }
    if (chunk) {
      // The nearby list holds the visible positions too, so a step on it leaves the flag alone
      // rather than hide them.
      if (inView) chunk->InView = true;
      store.DropNearest(list);
      continue;
    }
    const double threshold = inView ? position.distanceSq : NoThreshold;
    // When LoadChunk finds no candidate, a visible position may still displace a farther chunk.
    // With MaxChunks 4, four visible chunks loaded and a wanted distanceSq of 10000, the fifth
    // entry is taken back, a chunk beyond 10000 is released, and the retry fits as the fourth.
    while (d3d::Failed(LoadChunk(target, position.key)))
      if (!EvictFarthestChunk(threshold)) return StepResult::kFailed;
    store.Find(position.key)->InView = inView;
    store.DropNearest(list);
    return StepResult::kLoaded;
  }
  return StepResult::kNothingLeft;
}

bool ChunkLoader::LoadNextChunk(const LoadTarget& target, bool visibleOnly) {
  const auto now = static_cast<std::int32_t>(std::trunc(host_.secondsOfDay ? host_.secondsOfDay() : 0.0));
  StepResult result = LoadFrom(target, ChunkStore::Positions::kVisible, now, true);
  // A failed visible load ends the step; nearby positions get their turn only once the visible
  // list is empty.
  if (result != StepResult::kNothingLeft || visibleOnly) return result == StepResult::kLoaded;
  result = LoadFrom(target, ChunkStore::Positions::kNearby, now, false);
  return result == StepResult::kLoaded;
}

void ChunkLoader::RemoveExtraChunks() {
  if (!display_.RemoveExtraTiles) return;
  while (EvictFarthestChunk(NoThreshold)) {
  }
}

void ChunkLoader::LoadChunks(const LoadTarget& target) {
  ChunkStore& store = grid_.Store();
  loading_ = true;
  cutShort_ = false;
  // This loop ends with nothing pending or cut short, so the single step below runs only without
  // LoadTilesFirst.
  if (display_.LoadTilesFirst) {
    while (grid_.LoadPending() && !cutShort_) store.SetLoadPending(LoadNextChunk(target, true));
  }
  if (grid_.LoadPending() && !cutShort_) {
    store.SetLoadPending(LoadNextChunk(target, !display_.BackgroundLoadExtraTiles));
  }
  loading_ = false;
  cutShort_ = false;
}

}  // namespace terrain
