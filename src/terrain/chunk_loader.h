// Turns the selection's lists into loaded chunks, one load step at a time:
// nearest visible positions first, then the other positions in range, each
// chunk drawn by the host into the tile surface and built from host
// heights, within MaxChunks, releasing the farthest chunks that the rules
// allow when room is needed.
//
// Single-threaded: runs on the control's window thread inside the frame.
// The host is called synchronously; the tile surface's device context is
// held only for the map tile call.
#pragma once

#include <cstdint>
#include <functional>

#include "d3d/d3d.h"
#include "platform/dc_api.h"
#include "process_state/module_state.h"
#include "settings/display_settings.h"
#include "terrain/chunk_grid.h"
#include "terrain/terrain_chunk.h"

namespace terrain {

// Asks the host to draw the map area of the pixel rectangle into the top
// left of the device context (the control adds its user-data flags and map
// type name).
using MapTileFunction =
    std::function<void(TolvexDC* dc, std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height)>;

// What the loader asks of its neighbours.
struct LoaderHost {
  HeightFunction groundHeight;
  MapTileFunction mapTile;
  std::function<double()> secondsOfDay;  // UTC seconds since midnight
};

// Where chunks are made: the device and its tile surface. Either may be
// null (no device yet); nothing loads then.
struct LoadTarget {
  d3d::Device* device = nullptr;
  d3d::Surface* tileSurface = nullptr;
};

class ChunkLoader {
 public:
  // The largest finite double: an eviction for room, not for a position at
  // a given distance; it never builds a list of all loaded chunks.
  static constexpr double NoThreshold = ChunkStore::kNoThreshold;

  // module takes the failures of chunk builds. grid, display and module
  // must outlive the loader.
  ChunkLoader(ChunkGrid& grid, const settings::DisplaySettings& display, process_state::ModuleState& module,
              LoaderHost host)
      : grid_(grid), display_(display), module_(module), host_(std::move(host)) {}
  virtual ~ChunkLoader() = default;
  ChunkLoader(const ChunkLoader&) = delete;
  ChunkLoader& operator=(const ChunkLoader&) = delete;

  // Makes sure the chunk at key is loaded, releasing eviction candidates
  // while the map holds more than MaxChunks. S_OK, also when it was loaded
  // already (the host is not called then); E_FAIL with key not in the map
  // when no room can be made, the tile surface's device context cannot be
  // had, or the build fails (its error text stays).
  d3d::HRESULT LoadChunk(const LoadTarget& target, ChunkKey key);
  // One load step. True when it loaded a chunk (more may remain); false
  // when nothing was left to load or the load failed.
  bool LoadNextChunk(const LoadTarget& target, bool visibleOnly);
  // Releases the farthest eviction candidate. threshold is a squared
  // distance: when the selection's list is used up, a load for a position
  // at that distance lists all loaded chunks and takes only one farther
  // away. True when a candidate was consumed.
  bool EvictFarthestChunk(double threshold);

  // The frame's terrain step after a selection pass: with RemoveExtraTiles,
  // releases every loaded chunk outside the view.
  void RemoveExtraChunks();
  // The frame's load steps: all visible positions at once with
  // LoadTilesFirst, else one step (extra positions too with
  // BackgroundLoadExtraTiles). Keeps the grid's LoadPending.
  void LoadChunks(const LoadTarget& target);
  // Called from a host callback during LoadChunks (a host whose user gave
  // up waiting): the chunk in hand is finished and this LoadChunks loads
  // no other; LoadPending stays set, so the next frame goes on. Outside
  // LoadChunks it does nothing.
  void CutShort() { cutShort_ = loading_; }

 private:
  // One list's load step; inView is what a chunk loaded from it shows.
  enum class StepResult { kLoaded, kFailed, kNothingLeft };
  StepResult LoadFrom(const LoadTarget& target, ChunkStore::Positions list, std::int32_t now, bool inView);

  ChunkGrid& grid_;
  const settings::DisplaySettings& display_;
  process_state::ModuleState& module_;
  LoaderHost host_;
  bool loading_ = false;
  bool cutShort_ = false;
};

}  // namespace terrain
