/*
 * Keeps the loaded chunks in a map by key and the positions in sets by distance. SetSelection
 * replaces the lists and resets the eviction state, load steps then take positions from the front,
 * and EvictFarthest takes candidates from the back. Candidates are keys, not pointers, so one may
 * name a chunk that Remove has already erased.
 */
#include "terrain/chunk_store.h"

#include <iterator>
#include <set>
#include <utility>

namespace terrain {

void ChunkStore::Clear() {
  NearbyChunks.clear();
  VisibleChunks.clear();
  EvictionCandidates.clear();
  Chunks.clear();
}

void ChunkStore::SetSelection(ChunkDistanceSet nearby, ChunkDistanceSet visible,
                              const ChunkDistanceFunction& distanceSq) {
  NearbyChunks = std::move(nearby);
  VisibleChunks = std::move(visible);
  EvictionCandidates.clear();
  // The visible list is ordered by distance and cannot be searched by key, hence this set.
  std::set<ChunkKey> visibleKeys;
  for (const ChunkDistance& position : VisibleChunks) visibleKeys.insert(position.key);
  for (auto& [key, chunk] : Chunks) {
    chunk.InView = visibleKeys.contains(key);
    if (!chunk.InView) EvictionCandidates.insert({distanceSq(key), key});
  }
  EvictionFromFullScan = false;
  LoadPending = true;
}

void ChunkStore::MarkAllForRefresh(std::int32_t time) {
  for (auto& [key, chunk] : Chunks) chunk.MarkForRefresh(time);
}

void ChunkStore::ForEachChunk(const std::function<void(ChunkKey, TerrainChunk&)>& f) {
  for (auto& [key, chunk] : Chunks) f(key, chunk);
}

const ChunkDistance* ChunkStore::NearestLeft(Positions list) const {
  const ChunkDistanceSet& positions = list == Positions::kVisible ? VisibleChunks : NearbyChunks;
  return positions.empty() ? nullptr : &*positions.begin();
}

void ChunkStore::DropNearest(Positions list) {
  ChunkDistanceSet& positions = list == Positions::kVisible ? VisibleChunks : NearbyChunks;
  if (!positions.empty()) positions.erase(positions.begin());
}

TerrainChunk* ChunkStore::Find(ChunkKey key) {
  const auto it = Chunks.find(key);
  return it == Chunks.end() ? nullptr : &it->second;
}

bool ChunkStore::Add(ChunkKey key) { return Chunks.try_emplace(key).second; }

void ChunkStore::Remove(ChunkKey key) { Chunks.erase(key); }

bool ChunkStore::EvictFarthest(double threshold, const ChunkDistanceFunction& distanceSq) {
  if (EvictionCandidates.empty()) {
    if (threshold == kNoThreshold) return false;
    for (const auto& [key, chunk] : Chunks) EvictionCandidates.insert({distanceSq(key), key});
    EvictionFromFullScan = true;
    if (EvictionCandidates.empty()) return false;
  }
  // Among equal distances this is the candidate added last. After a full scan with threshold 2500,
  // a chunk at 2500 stays and one at 2600 goes.
  const auto farthest = std::prev(EvictionCandidates.end());
  // From the full list only chunks farther than the wanted position go, so
  // a visible load never releases a nearer visible chunk.
  if (EvictionFromFullScan && !(threshold < farthest->distanceSq)) return false;
  // Erasing a key that is no longer loaded does nothing, yet the candidate is used up and true
  // returned, so callers that loop still move on.
  Chunks.erase(farthest->key);
  EvictionCandidates.erase(farthest);
  return true;
}

}  // namespace terrain
