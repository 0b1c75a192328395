// The regular grid of square chunks aligned with the host's map pixels:
// its geometry (sample spacing, chunk size, tile texture size, chunk limit,
// resource pool, clipping distances) derived from the settings and the
// device, the map of loaded chunks, and the selection pass, which lists the
// positions in range and in view, nearest first, and the loaded chunks that
// may be released. The selection only builds lists; ChunkLoader creates
// and releases chunks from them.
//
// Single-threaded: everything runs on the control's window thread.
#pragma once

#include <cstdint>
#include <map>

#include "d3d/d3d.h"
#include "navigation/frustum.h"
#include "platform/win_types.h"
#include "settings/display_settings.h"
#include "settings/terrain_settings.h"
#include "terrain/chunk_key.h"
#include "terrain/terrain_chunk.h"

namespace terrain {

// What the geometry is derived from besides the general settings.
struct GeometrySources {
  // Null while the map type's settings are not loaded: the sample spacing
  // is then 50 m and the clipping distances are left as they were.
  const settings::TerrainSettings* terrain = nullptr;
  std::uint32_t maxTextureWidth = 0;  // the device's capabilities
  std::uint32_t maxTextureHeight = 0;
  double MetresPerPixel = 0.0;
  double TextureMemoryBudget = 0.0;  // bytes
};

// The eye, in metres; its height is above the datum.
struct EyePosition {
  double EyeX = 0.0;
  double EyeY = 0.0;
  double EyeHeight = 0.0;
};

class ChunkGrid {
 public:
  // display is read at every RecomputeChunkGeometry and selection pass and
  // must outlive the grid.
  explicit ChunkGrid(const settings::DisplaySettings& display) : display_(display) {}
  virtual ~ChunkGrid() = default;
  ChunkGrid(const ChunkGrid&) = delete;
  ChunkGrid& operator=(const ChunkGrid&) = delete;

  // Derives the geometry fields and discards every chunk (before and after,
  // as the chunk size may change).
  void RecomputeChunkGeometry(const GeometrySources& sources);
  // Empties the three lists and the chunk map, releasing every chunk's
  // resources. The caller asks for a new view so that a selection follows.
  void ClearChunks();

  // The selection pass for the eye and the view volume in scaled world
  // space. Sets or clears InView of every loaded chunk and sets
  // LoadPending. Always 0.
  std::int32_t UpdateChunkSelection(const EyePosition& eye, const navigation::Frustum& frustum);
  // Marks every loaded chunk for rebuilding from time (whole seconds of the
  // day), then runs the selection pass so the loader reaches them all.
  void RefreshChunks(std::int32_t time, const EyePosition& eye, const navigation::Frustum& frustum);
  // Draws every loaded chunk in key order; chunks not in view draw nothing.
  void DrawChunks(d3d::Device& device);

  // The chunk holding map pixel (px, py); division truncates toward zero.
  ChunkKey ChunkKeyAt(std::int32_t px, std::int32_t py) const;
  platform::Rect ChunkPixelRect(ChunkKey key) const;
  // Map pixels to 1/256 metre, truncated.
  WorldRect PixelRectToWorld(const platform::Rect& pixels) const;
  ChunkKey EyeKeyAt(double eyeX, double eyeY) const;
  // Squared distance between the two chunk positions, in square metres.
  double DistanceSq(ChunkKey key, ChunkKey from) const;
  double ChunkWidthMetres() const { return ChunkSizeX * MetresPerPixel; }
  double ChunkHeightMetres() const { return ChunkSizeY * MetresPerPixel; }

  std::map<ChunkKey, TerrainChunk> Chunks;
  ChunkDistanceSet NearbyChunks;        // every position in range
  ChunkDistanceSet VisibleChunks;       // those whose column meets the view
  ChunkDistanceSet EvictionCandidates;  // loaded chunks that may be released
  bool EvictionFromFullScan = false;
  bool LoadPending = false;
  // The eye's chunk at the last selection pass; distances for eviction are
  // measured from it.
  ChunkKey EyeKey;

  std::int32_t SampleSpacing = 12800;  // 1/256 m
  std::uint32_t TileTextureWidth = 0;
  std::uint32_t TileTextureHeight = 0;
  std::int32_t ChunkSizeX = 0;  // map pixels
  std::int32_t ChunkSizeY = 0;
  d3d::Pool ResourcePool = d3d::D3DPOOL_MANAGED;
  std::int32_t MaxChunks = 1048576;
  double FarPlaneDistance = 0.0;   // metres; also the selection range
  double NearPlaneDistance = 0.0;  // metres
  double MetresPerPixel = 0.0;
  double TextureMemoryBudget = 0.0;

 private:
  bool IsVisible(const ChunkDistance& position, const navigation::Frustum& frustum) const;

  const settings::DisplaySettings& display_;
};

}  // namespace terrain
