#include "terrain/chunk_loader.h"

#include <algorithm>
#include <cmath>

namespace terrain {

d3d::HRESULT ChunkLoader::LoadChunk(const LoadTarget& target, ChunkKey key) {
  auto& chunks = grid_.Chunks;
  if (!chunks.try_emplace(key).second) return d3d::S_OK;
  if (!target.device || !target.tileSurface) {
    chunks.erase(key);
    return d3d::E_FAIL;
  }

  while (static_cast<std::size_t>(grid_.MaxChunks) < chunks.size()) {
    if (!EvictFarthestChunk(NoThreshold)) {
      chunks.erase(key);
      return d3d::E_FAIL;
    }
  }
  // A stale candidate (a chunk removed for a refresh since the selection)
  // may have named this very position; then there is nothing to build in.
  const auto it = chunks.find(key);
  if (it == chunks.end()) return d3d::E_FAIL;
  TerrainChunk& chunk = it->second;

  const auto fail = [&] {
    chunks.erase(it);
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
  ChunkDistanceSet& candidates = grid_.EvictionCandidates;
  if (candidates.empty()) {
    if (threshold == NoThreshold) return false;
    for (const auto& [key, chunk] : grid_.Chunks) candidates.insert({grid_.DistanceSq(key, grid_.eyeKey()), key});
    grid_.EvictionFromFullScan = true;
    if (candidates.empty()) return false;
  }
  const auto farthest = std::prev(candidates.end());
  // From the full list only chunks farther than the wanted position go, so
  // a visible load never releases a nearer visible chunk.
  if (grid_.EvictionFromFullScan && !(threshold < farthest->distanceSq)) return false;
  grid_.Chunks.erase(farthest->key);
  candidates.erase(farthest);
  return true;
}

ChunkLoader::StepResult ChunkLoader::LoadFrom(const LoadTarget& target, ChunkDistanceSet& positions,
                                              std::int32_t now, bool inView) {
  auto& chunks = grid_.Chunks;
  while (!positions.empty()) {
    const ChunkDistance position = *positions.begin();
    auto it = chunks.find(position.key);
    if (it != chunks.end() && it->second.NeedsReload(now)) {
      chunks.erase(it);
      it = chunks.end();
    }
    if (it != chunks.end()) {
      if (inView) it->second.InView = true;
      positions.erase(positions.begin());
      continue;
    }
    const double threshold = inView ? position.distanceSq : NoThreshold;
    while (d3d::Failed(LoadChunk(target, position.key)))
      if (!EvictFarthestChunk(threshold)) return StepResult::kFailed;
    chunks.at(position.key).InView = inView;
    positions.erase(positions.begin());
    return StepResult::kLoaded;
  }
  return StepResult::kNothingLeft;
}

bool ChunkLoader::LoadNextChunk(const LoadTarget& target, bool visibleOnly) {
  const auto now = static_cast<std::int32_t>(std::trunc(host_.secondsOfDay ? host_.secondsOfDay() : 0.0));
  StepResult result = LoadFrom(target, grid_.VisibleChunks, now, true);
  if (result != StepResult::kNothingLeft || visibleOnly) return result == StepResult::kLoaded;
  result = LoadFrom(target, grid_.NearbyChunks, now, false);
  return result == StepResult::kLoaded;
}

void ChunkLoader::RemoveExtraChunks() {
  if (!display_.RemoveExtraTiles) return;
  while (EvictFarthestChunk(NoThreshold)) {
  }
}

void ChunkLoader::LoadChunks(const LoadTarget& target) {
  bool& pending = grid_.LoadPending;
  if (display_.LoadTilesFirst) {
    while (pending) pending = LoadNextChunk(target, true);
  }
  if (pending) pending = LoadNextChunk(target, !display_.BackgroundLoadExtraTiles);
}

}  // namespace terrain
