// How many chunks may be loaded at once, from the texture memory budget and
// the triangle limit.
#pragma once

#include <cstdint>

namespace terrain {

constexpr std::int32_t kMaxChunksLimit = 1048576;

// Each chunk counts as a full tile texture at 4 bytes a texel, whatever its
// texture really holds, and as 2 × samplesPerChunk² triangles. A budget or
// a triangle limit of 0 or less does not limit. The result is at least 1.
std::int32_t MaxChunksFor(std::uint32_t tileTextureWidth, std::uint32_t tileTextureHeight,
                          double textureMemoryBudget, std::int32_t samplesPerChunk, double maxTriangles);

}  // namespace terrain
