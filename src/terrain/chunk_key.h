// Chunk positions on the grid and the distance-ordered lists of them that
// the selection pass builds and the loader consumes.
#pragma once

#include <compare>
#include <cstdint>
#include <set>

namespace terrain {

// Column and row on the chunk grid; ordered by column, then row.
struct ChunkKey {
  std::int32_t column = 0;
  std::int32_t row = 0;

  friend auto operator<=>(const ChunkKey&, const ChunkKey&) = default;
};

// A position and its squared distance (square metres) from the eye's
// chunk, measured between chunk positions.
struct ChunkDistance {
  double distanceSq = 0.0;
  ChunkKey key;
};

struct NearerFirst {
  bool operator()(const ChunkDistance& a, const ChunkDistance& b) const { return a.distanceSq < b.distanceSq; }
};

// Nearest first. A multiset inserts after the equal elements already
// present, so positions at equal distance keep the order they were added
// in, which decides which of them loads and is released first.
using ChunkDistanceSet = std::multiset<ChunkDistance, NearerFirst>;

}  // namespace terrain
