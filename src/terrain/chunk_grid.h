// The regular grid of square chunks aligned with the host's map pixels:
// its geometry (sample spacing, chunk size, tile texture size, chunk limit,
// resource pool, clipping distances) derived from the settings and the
// device, the map of loaded chunks, and the selection pass, which lists the
// positions in range and in view, nearest first, and the loaded chunks that
// may be released. The chunks and the lists live in the grid's ChunkStore:
// the selection hands its lists to it, and ChunkLoader creates and releases
// chunks through it.
//
// Bounds that hold whatever the settings:
// - A chunk's map image is never larger than the tile texture: its side is
//   at most the smaller side of the tile. When one height sample would be
//   wider than that, the chunk shrinks to one tile of map pixels with one
//   sample across it, the spacing then being the chunk's width in whole
//   metres (the loader cuts world rectangles to whole metres, so every
//   chunk still holds a strip).
// - A chunk's mesh has at most kMostSamplesPerChunkSide samples a side, so
//   its vertices take at most about 1 GB; a texture stretch that would need
//   more samples gives fewer samples, and a smaller image, to each chunk.
// - A selection pass examines at most PositionsExaminedBound(MaxChunks)
//   positions: a range that would examine more is cut to the nearest
//   square around the eye's chunk that fits. Positions whose rectangle lies beyond the world positions'
//   range (kWorldLimitMetres) are never selected.
// Each cut is described in Notes() so that the control can tell the user.
//
// Single-threaded: everything runs on the control's window thread.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "d3d/d3d.h"
#include "navigation/frustum.h"
#include "platform/win_types.h"
#include "process_state/module_state.h"
#include "settings/display_settings.h"
#include "settings/terrain_settings.h"
#include "terrain/chunk_key.h"
#include "terrain/chunk_store.h"
#include "terrain/terrain_chunk.h"

namespace terrain {

// How many positions a selection pass may examine, (2 rX + 1) × (2 rY + 1)
// at most: 16 for each chunk that may be loaded (in a view of ordinary
// width that square holds more visible positions than MaxChunks, so the
// cut leaves out no chunk the loader could hold), never fewer than a square
// of 128 × 128 positions (no range of ordinary settings is cut; such a pass
// takes about 10 ms) nor more than one of 512 × 512 (its lists take about
// 22 MB, the pass about 0.4 s; see bench/terrain_bench.cpp).
inline constexpr double kPositionsPerLoadableChunk = 16;
inline constexpr double kLeastPositionsBound = 16384;
inline constexpr double kMostPositionsExamined = 262144;
double PositionsExaminedBound(std::int32_t maxChunks);
// 4096 strips of 4097 vertex pairs: 1.07 GB of vertices, within the 32-bit
// length of a vertex buffer.
inline constexpr std::int32_t kMostSamplesPerChunkSide = 4096;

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
  // display is read at every RecomputeChunkGeometry and selection pass;
  // module takes the failures of DrawChunks. Both must outlive the grid.
  ChunkGrid(const settings::DisplaySettings& display, process_state::ModuleState& module)
      : display_(display), module_(module) {}
  virtual ~ChunkGrid() = default;
  ChunkGrid(const ChunkGrid&) = delete;
  ChunkGrid& operator=(const ChunkGrid&) = delete;

  // Derives the geometry fields and discards every chunk (before and after,
  // as the chunk size may change). Replaces the geometry's notes.
  void RecomputeChunkGeometry(const GeometrySources& sources);
  // Empties the three lists and the chunk map, releasing every chunk's
  // resources. The caller asks for a new view so that a selection follows.
  void ClearChunks();

  // The selection pass for the eye and the view volume in scaled world
  // space. Sets or clears InView of every loaded chunk and sets
  // LoadPending. Always 0. A range cut to PositionsExaminedBound is noted.
  std::int32_t UpdateChunkSelection(const EyePosition& eye, const navigation::Frustum& frustum);
  // Marks every loaded chunk for rebuilding from time (whole seconds of the
  // day), then runs the selection pass so the loader reaches them all.
  void RefreshChunks(std::int32_t time, const EyePosition& eye, const navigation::Frustum& frustum);
  // Draws every loaded chunk in key order; chunks not in view draw nothing.
  void DrawChunks(d3d::Device& device);
  // Whether DrawChunks would draw the very chunks, the same builds of
  // them, that it drew last time: then it draws the same terrain.
  bool DrawsAsLastDrawn() const;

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

  // What the last geometry and selection pass cut from what the settings
  // asked for, one line each for the user; empty when nothing was cut.
  std::vector<std::string> Notes() const;
  // The eye's chunk at the last selection pass; distances for eviction are
  // measured from it.
  ChunkKey eyeKey() const { return eyeKey_; }

  // The loaded chunks and the lists, for the loader to drive and for
  // everyone to read.
  ChunkStore& Store() { return store_; }
  const std::map<ChunkKey, TerrainChunk>& Chunks() const { return store_.State().Chunks; }
  const ChunkDistanceSet& NearbyChunks() const { return store_.State().NearbyChunks; }
  const ChunkDistanceSet& VisibleChunks() const { return store_.State().VisibleChunks; }
  const ChunkDistanceSet& EvictionCandidates() const { return store_.State().EvictionCandidates; }
  bool EvictionFromFullScan() const { return store_.State().EvictionFromFullScan; }
  bool LoadPending() const { return store_.State().LoadPending; }

  // The geometry keeps its documented names; what only the grid uses ends
  // in an underscore.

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
  // Radii in chunks of the rectangle examined around the eye's chunk;
  // negative when nothing is (a negative far plane).
  struct SelectionRadii {
    std::int64_t columns = -1;
    std::int64_t rows = -1;
    bool cut = false;  // by PositionsExaminedBound
  };
  SelectionRadii SelectionRange(double w, double h) const;
  // Whether the chunk's pixel and world rectangles are held without
  // saturating.
  bool InWorld(std::int64_t column, std::int64_t row) const;
  bool IsVisible(const ChunkDistance& position, const navigation::Frustum& frustum) const;

  const settings::DisplaySettings& display_;
  process_state::ModuleState& module_;
  ChunkStore store_;
  ChunkKey eyeKey_;
  std::vector<std::string> geometryNotes_;
  std::string rangeNote_;
  // The build numbers of the chunks the last DrawChunks drew, in order.
  std::vector<std::uint64_t> lastDrawn_;
};

}  // namespace terrain
