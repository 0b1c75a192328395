// The loaded chunks and the selection's lists of positions, and the only
// operations that change them: the selection pass hands over its lists and
// marks what is in view, the loader adds, builds in and releases chunks and
// takes positions off the lists, and eviction releases the farthest
// candidate. Everyone else reads them through State().
//
// Single-threaded: everything runs on the control's window thread.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <map>

#include "terrain/chunk_key.h"
#include "terrain/terrain_chunk.h"

namespace terrain {

// The store's containers and flags under their design names.
struct ChunkStoreState {
  std::map<ChunkKey, TerrainChunk> Chunks;
  ChunkDistanceSet NearbyChunks;        // every position in range
  ChunkDistanceSet VisibleChunks;       // those whose column meets the view
  ChunkDistanceSet EvictionCandidates;  // loaded chunks that may be released
  // The candidates were listed from every loaded chunk when the selection's
  // list ran out, not by the selection.
  bool EvictionFromFullScan = false;
  bool LoadPending = false;
};

// A chunk's squared distance from the eye's chunk, in square metres.
using ChunkDistanceFunction = std::function<double(ChunkKey key)>;

// The state is a private base, so the store's own code names its fields as
// the design does while everyone else only reads them.
class ChunkStore : private ChunkStoreState {
 public:
  const ChunkStoreState& State() const { return *this; }

  // Releases every chunk and empties the lists.
  void Clear();

  // The selection pass's result: the positions in range and those in view,
  // nearest first. Every loaded chunk is in view exactly when its position
  // is in visible; those out of view become the eviction candidates, at
  // their distance. A load is pending.
  void SetSelection(ChunkDistanceSet nearby, ChunkDistanceSet visible, const ChunkDistanceFunction& distanceSq);
  // Marks every loaded chunk for rebuilding from time (whole seconds of
  // the day).
  void MarkAllForRefresh(std::int32_t time);
  // f(key, chunk) for every loaded chunk in key order; f may change the
  // chunk, not the store.
  void ForEachChunk(const std::function<void(ChunkKey, TerrainChunk&)>& f);

  // Which list of positions a load step takes from.
  enum class Positions { kVisible, kNearby };
  // The nearest position left on the list, or null when it is empty.
  const ChunkDistance* NearestLeft(Positions list) const;
  void DropNearest(Positions list);

  // The loaded chunk at key, or null.
  TerrainChunk* Find(ChunkKey key);
  // Adds an empty chunk at key to build in; false (nothing added) when one
  // is loaded there already.
  bool Add(ChunkKey key);
  // Releases the chunk at key, if any.
  void Remove(ChunkKey key);
  // Releases the farthest eviction candidate. threshold is a squared
  // distance: when the candidates are used up, one lists every loaded chunk
  // (at distanceSq) and only one farther than threshold goes; with
  // threshold kNoThreshold nothing is listed. True when a candidate went.
  bool EvictFarthest(double threshold, const ChunkDistanceFunction& distanceSq);
  static constexpr double kNoThreshold = std::numeric_limits<double>::max();

  void SetLoadPending(bool pending) { LoadPending = pending; }
};

}  // namespace terrain
