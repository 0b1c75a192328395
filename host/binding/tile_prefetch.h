// Map tiles painted ahead of the control's requests, on a pool of threads,
// in the order the control will ask for them (tile_order.h), so that a
// request finds its tile ready, or waits for the worker already painting
// it; no tile is painted twice for one request. A tile no worker has
// reached is painted on the asking thread, as without the pool. Each tile
// is painted by the same call as the plain callback's, into a tile of its
// own, so the answers are the same bytes.
//
// With heights to read and the chunks' sample spacing known (the binding
// learns it from the control's calls), the worker that paints a tile then
// reads the heights the control will ask while it builds that chunk
// (mesh_heights.h), by the same call as the plain height callback's, and
// they come with the tile.
//
// Memory: at most mostHeld() tiles are held at once (painted or being
// painted): two for each worker, within 16 MiB of pixels and heights (64
// tiles of 256 x 256, or 26 with the heights of 256 x 256 samples); a
// chunk whose heights alone would take half of that has none read ahead.
// A tile leaves when it is taken, when the control has asked for a tile
// after it in the order (it passed it over: out of view), or when the eye
// has moved so that it is no longer ahead.
//
// Threads: Aim, Take and LearnSpacing are called on the control's thread,
// one at a time; only the workers call the painter and read heights.
// Destroying the prefetch stops the workers and waits for the tiles being
// painted.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "host/binding/mesh_heights.h"
#include "host/binding/tile_order.h"
#include "host/binding/worker_region.h"
#include "host/region/height_source.h"
#include "host/region/map_painter.h"
#include "platform/bitmap.h"

namespace host {

class TilePrefetch {
 public:
  struct Tile {
    platform::Bitmap pixels;
    // What the painter threw (the tile is then empty, with no heights).
    std::optional<std::string> failure;
    // Its chunk's heights, where they were read ahead.
    std::optional<PreparedHeights> heights;
  };

  // The machine's cores but one, for the control's thread, at most 16; none
  // in a process whose address space is bounded.
  static unsigned DefaultWorkers();

  // What the workers paint and read: without openCopy, map itself (then
  // one whose Paint may run on several threads at once) and heights (null:
  // none read ahead; else likewise with its HeightAt); with it, the copy
  // each worker opens with it at its first tile (a worker whose copy
  // cannot be opened paints nothing).
  struct Workers {
    unsigned count = 0;
    const HeightSource* heights = nullptr;
    std::function<WorkerRegion()> openCopy;
  };
  // map paints the tiles no worker has reached, on the asking thread; it
  // must outlive the prefetch, as must heights. grid is the one its tiles
  // are painted in. No tile is painted before the first Take tells the
  // chunks' size.
  TilePrefetch(const MapPainter& map, PixelGrid grid, ViewShape shape, Workers workers);
  ~TilePrefetch();
  TilePrefetch(const TilePrefetch&) = delete;
  TilePrefetch& operator=(const TilePrefetch&) = delete;

  // The eye is at pose now: the tiles ahead are planned again when it has
  // moved or turned enough to change them.
  void Aim(const EyePose& pose);
  // The tile of rect, whose chunk is chunkPixels a side: prepared, awaited
  // or painted now.
  Tile Take(const PixelRect& rect, int chunkPixels);
  // The control's heights are spacing256 1/256 m apart: the chunks painted
  // from now on come with theirs.
  void LearnSpacing(std::int32_t spacing256);

  std::size_t mostHeld() const;
  unsigned workers() const { return static_cast<unsigned>(workers_.size()); }
  // Tiles taken ready or awaited from a worker, and painted on the asking
  // thread.
  long long prepared() const;
  // Tiles taken with their heights.
  long long heightsPrepared() const;
  long long paintedOnRequest() const;

 private:
  struct Key {
    int left, top, width, height;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    std::size_t operator()(const Key& k) const;
  };
  enum class State { kPainting, kReady, kAsker };
  struct Entry {
    State state;
    std::size_t position;  // in the plan; kNowhere when out of it
    platform::Bitmap pixels;
    std::optional<std::string> failure;
    std::optional<PreparedHeights> heights;
    bool awaited;  // the control waits for it: it stays when done
  };
  static constexpr std::size_t kNowhere = static_cast<std::size_t>(-1);

  static Key KeyOf(const PixelRect& r) { return {r.left, r.top, r.width, r.height}; }
  Tile Paint(const MapPainter& map, const PixelRect& rect) const;
  // The heights of the chunk of rect, where they are to be read.
  std::optional<PreparedHeights> ReadHeights(const HeightSource& heights, const PixelRect& rect, int chunkPixels,
                                             std::int32_t spacing256) const;
  void Work();
  // With mutex_ held.
  void Plan();
  void SizeHeld();
  bool Due() const;
  void Passed(std::size_t position);

  const MapPainter& map_;
  const HeightSource* const heights_;
  const std::function<WorkerRegion()> openCopy_;
  const PixelGrid grid_;
  const ViewShape shape_;

  mutable std::mutex mutex_;
  std::condition_variable work_, ready_;
  std::optional<EyePose> pose_, planned_;  // now and at the last plan
  int chunkPixels_ = 0, tileWidth_ = 0, tileHeight_ = 0;
  std::int32_t spacing_ = 0;  // 1/256 m; 0 while not known
  std::size_t mostHeld_ = 0;
  std::vector<PixelRect> plan_;
  std::unordered_map<Key, std::size_t, KeyHash> positions_;
  std::size_t next_ = 0;    // the next position a worker takes
  std::size_t passed_ = 0;  // positions before it the control has passed
  std::unordered_map<Key, Entry, KeyHash> held_;
  std::unordered_set<Key, KeyHash> taken_;  // the control has them loaded
  bool stop_ = false, failed_ = false;
  long long prepared_ = 0, paintedOnRequest_ = 0, heightsPrepared_ = 0;
  std::vector<std::thread> workers_;
};

}  // namespace host
