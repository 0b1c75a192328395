/*
 * Takes the smaller of a texture-memory limit and a triangle limit, each worked out in double and
 * capped before narrowing to 32 bits.
 */
#include "terrain/chunk_budget.h"

#include <algorithm>
#include <cmath>

namespace terrain {

namespace {

// Truncates toward zero; the limit caps values too large for 32 bits.
std::int32_t TruncatedAtMost(double value, std::int32_t limit) {
  return value >= limit ? limit : static_cast<std::int32_t>(std::trunc(value));
}

}  // namespace

std::int32_t MaxChunksFor(std::uint32_t tileTextureWidth, std::uint32_t tileTextureHeight,
                          double textureMemoryBudget, std::int32_t samplesPerChunk, double maxTriangles) {
  std::int32_t maxChunks = kMaxChunksLimit;
  // Dividing by each side in turn avoids a 32-bit product that could wrap; 67108864 bytes with 256
  // × 256 tiles give 256 chunks.
  if (tileTextureWidth > 0 && tileTextureHeight > 0 && textureMemoryBudget > 0)
    maxChunks = TruncatedAtMost(textureMemoryBudget / tileTextureHeight / tileTextureWidth * 0.25, kMaxChunksLimit);
  if (samplesPerChunk > 0 && maxTriangles > 0)
    maxChunks = std::min(maxChunks, TruncatedAtMost(maxTriangles / samplesPerChunk / samplesPerChunk * 0.5, maxChunks));
  // A budget below one tile's cost truncates to 0, which this raises to 1.
  return std::max(maxChunks, 1);
}

}  // namespace terrain
