#include "host/binding/tile_prefetch.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <numbers>
#include <utility>

#include <sys/resource.h>

namespace host {

namespace {

// With the heights read ahead too, the control's thread waits for the
// workers painting: a 20 km view over the sample (909 tiles of about 4 ms
// each) settled in 0.86 s with 8 of them and 0.61 s with 14 on a machine of
// 15 cores. Each worker adds about 1 MB to the process's peak; more than
// 16 were never measured.
constexpr unsigned kMostWorkers = 16;
constexpr std::size_t kHeldBytes = std::size_t{16} << 20;
constexpr std::size_t kHeldPerWorker = 2;
// A chunk whose heights would take more than this is built from heights
// read when asked.
constexpr std::size_t kMostHeightBytes = kHeldBytes / 2;
// How far the eye moves (a share of a chunk) or turns before the tiles
// ahead are planned again: the plan's wedge has room for less.
constexpr double kMoveShare = 0.1;
constexpr double kTurn = 0.5 * std::numbers::pi / 180;

}  // namespace

std::size_t TilePrefetch::KeyHash::operator()(const Key& k) const {
  std::size_t h = static_cast<std::size_t>(static_cast<unsigned>(k.left)) * 0x9E3779B97F4A7C15ull;
  h ^= static_cast<std::size_t>(static_cast<unsigned>(k.top)) + 0x632BE59BD9B4E019ull + (h << 6) + (h >> 2);
  h ^= static_cast<std::size_t>(static_cast<unsigned>(k.width)) + (h << 6) + (h >> 2);
  h ^= static_cast<std::size_t>(static_cast<unsigned>(k.height)) + (h << 6) + (h >> 2);
  return h;
}

unsigned TilePrefetch::DefaultWorkers() {
  // Each thread takes about 72 MB of address space (its stack and the
  // allocator's arena for it), and the drawing alone comes near a few GB:
  // under a bound on the address space (ulimit -v) the workers would take
  // what the graphics driver then fails without.
  rlimit space{};
  if (getrlimit(RLIMIT_AS, &space) == 0 && space.rlim_cur != RLIM_INFINITY) return 0;
  const unsigned cores = std::thread::hardware_concurrency();
  return cores > 1 ? std::min(cores - 1, kMostWorkers) : 0;
}

TilePrefetch::TilePrefetch(const MapPainter& map, PixelGrid grid, ViewShape shape, Workers workers)
    : map_(map), heights_(workers.heights), openCopy_(std::move(workers.openCopy)), grid_(grid), shape_(shape) {
  workers_.reserve(workers.count);
  try {
    for (unsigned i = 0; i < workers.count; ++i) workers_.emplace_back([this] { Work(); });
  } catch (...) {
    // Fewer threads than asked: those started stay.
    if (workers_.empty()) throw;
  }
}

TilePrefetch::~TilePrefetch() {
  {
    const std::lock_guard lock(mutex_);
    stop_ = true;
  }
  work_.notify_all();
  for (std::thread& worker : workers_) worker.join();
}

TilePrefetch::Tile TilePrefetch::Paint(const MapPainter& map, const PixelRect& rect) const {
  Tile tile;
  try {
    tile.pixels = platform::Bitmap(rect.width, rect.height);
    map.Paint(tile.pixels, rect, grid_);
  } catch (const std::exception& e) {
    tile = Tile{{}, e.what(), {}};
  } catch (...) {
    tile = Tile{{}, "the map could not be drawn", {}};
  }
  return tile;
}

std::optional<PreparedHeights> TilePrefetch::ReadHeights(const HeightSource& heights, const PixelRect& rect,
                                                         int chunkPixels, std::int32_t spacing256) const {
  const std::optional<ChunkMesh> mesh =
      ChunkMesh::Of(rect.left, rect.top, chunkPixels, grid_.metresPerPixel, spacing256);
  if (!mesh || mesh->calls() > kMostHeightBytes / sizeof(double)) return std::nullopt;
  return PreparedHeights::Read(*mesh, heights, grid_);
}

bool TilePrefetch::Due() const { return !failed_ && next_ < plan_.size() && held_.size() < mostHeld_; }

void TilePrefetch::Work() {
  // What this worker paints and reads; a copy is opened as it starts,
  // while the control sets its view up, and let go on its thread.
  WorkerRegion own{nullptr, heights_, &map_};
  if (openCopy_) {
    try {
      own = openCopy_();
    } catch (...) {
      // The others paint, or the control's thread does.
      return;
    }
  }
  std::unique_lock lock(mutex_);
  for (;;) {
    work_.wait(lock, [this] { return stop_ || Due(); });
    if (stop_) return;
    const PixelRect rect = plan_[next_];
    const int chunkPixels = chunkPixels_;
    const std::size_t position = next_++;
    const Key key = KeyOf(rect);
    if (held_.contains(key) || taken_.contains(key)) continue;
    held_.emplace(key, Entry{State::kPainting, position, {}, {}, {}, false});
    lock.unlock();
    Tile tile = Paint(*own.map, rect);
    if (!tile.failure && own.heights) {
      // Known by now, if the control has built any chunk.
      lock.lock();
      const std::int32_t spacing = spacing_;
      lock.unlock();
      tile.heights = ReadHeights(*own.heights, rect, chunkPixels, spacing);
    }
    lock.lock();
    // Nobody else removes a tile being painted.
    Entry& entry = held_.at(key);
    entry.state = State::kReady;
    entry.pixels = std::move(tile.pixels);
    entry.failure = std::move(tile.failure);
    entry.heights = std::move(tile.heights);
    // A raster that failed once fails every read after with that failure,
    // which would stand for what other tiles' reads meet: no more work.
    if (entry.failure || (entry.heights && entry.heights->failure)) failed_ = true;
    // Out of the plan now, or passed over while it was painted.
    if (entry.awaited) {
      ready_.notify_all();
    } else if (entry.position == kNowhere || entry.position < passed_) {
      held_.erase(key);
    }
  }
}

void TilePrefetch::Plan() {
  planned_ = pose_;
  plan_ = TilesAhead(*pose_, shape_, chunkPixels_, grid_.metresPerPixel, tileWidth_, tileHeight_);
  positions_.clear();
  for (std::size_t i = 0; i < plan_.size(); ++i) positions_.emplace(KeyOf(plan_[i]), i);
  next_ = passed_ = 0;
  for (auto it = held_.begin(); it != held_.end();) {
    const auto found = positions_.find(it->first);
    it->second.position = found == positions_.end() ? kNowhere : found->second;
    if (it->second.state == State::kReady && it->second.position == kNowhere) {
      it = held_.erase(it);
    } else {
      ++it;
    }
  }
  work_.notify_all();
}

void TilePrefetch::Passed(std::size_t position) {
  passed_ = std::max(passed_, position);
  next_ = std::max(next_, position + 1);
  const std::size_t left = std::erase_if(held_, [this](const auto& held) {
    return held.second.state == State::kReady && held.second.position < passed_;
  });
  // Each wakes a worker for the room left: waking them all for every
  // request keeps the control waiting for the lock they take.
  for (std::size_t i = 0; i < left && i < workers_.size(); ++i) work_.notify_one();
}

void TilePrefetch::Aim(const EyePose& pose) {
  const std::lock_guard lock(mutex_);
  pose_ = pose;
  if (chunkPixels_ == 0) return;
  const double chunk = chunkPixels_ * grid_.metresPerPixel;
  const bool turned = !planned_ || !planned_->bearing || !pose.bearing ||
                      std::abs(std::remainder(*pose.bearing - *planned_->bearing, 2 * std::numbers::pi)) > kTurn ||
                      std::abs(pose.pitch - planned_->pitch) > kTurn;
  const bool moved = !planned_ || std::hypot(pose.eye.x - planned_->eye.x, pose.eye.y - planned_->eye.y) > kMoveShare * chunk;
  if (turned || moved) Plan();
}

TilePrefetch::Tile TilePrefetch::Take(const PixelRect& rect, int chunkPixels) {
  const Key key = KeyOf(rect);
  std::unique_lock lock(mutex_);
  if (chunkPixels != chunkPixels_ || rect.width != tileWidth_ || rect.height != tileHeight_) {
    // The first request, or the control's chunks changed: what was planned
    // is of another grid.
    chunkPixels_ = std::max(chunkPixels, 1);
    tileWidth_ = rect.width;
    tileHeight_ = rect.height;
    taken_.clear();
    SizeHeld();
    // With no report of the eye yet, it stands in the first chunk asked
    // for, the nearest in view.
    if (!pose_) pose_ = EyePose{{(rect.left + 0.5 * chunkPixels_) * grid_.metresPerPixel,
                                  (rect.top + 0.5 * chunkPixels_) * grid_.metresPerPixel}, 0, std::nullopt, 0};
    Plan();
  }
  taken_.insert(key);
  if (const auto position = positions_.find(key); position != positions_.end()) Passed(position->second);
  auto it = held_.find(key);
  if (it != held_.end() && it->second.state == State::kPainting) {
    it->second.awaited = true;
    ready_.wait(lock, [&] { return held_.at(key).state != State::kPainting; });
    it = held_.find(key);
  }
  if (it != held_.end() && it->second.state == State::kReady) {
    Tile tile{std::move(it->second.pixels), std::move(it->second.failure), std::move(it->second.heights)};
    held_.erase(it);
    ++prepared_;
    if (tile.heights) ++heightsPrepared_;
    work_.notify_one();
    return tile;
  }
  // No worker has it: painted here, held meanwhile so that none starts it.
  held_.emplace(key, Entry{State::kAsker, kNowhere, {}, {}, {}, false});
  ++paintedOnRequest_;
  lock.unlock();
  Tile tile = Paint(map_, rect);
  lock.lock();
  held_.erase(key);
  work_.notify_one();
  return tile;
}

void TilePrefetch::SizeHeld() {
  std::size_t bytes = static_cast<std::size_t>(tileWidth_) * static_cast<std::size_t>(tileHeight_) * 4;
  const std::optional<ChunkMesh> mesh = heights_ || openCopy_
                                           ? ChunkMesh::Of(0, 0, chunkPixels_, grid_.metresPerPixel, spacing_)
                                           : std::nullopt;
  if (mesh && mesh->calls() <= kMostHeightBytes / sizeof(double)) {
    // A chunk elsewhere may have a strip and a row more, its edges cut to
    // whole metres at other places.
    bytes += static_cast<std::size_t>(mesh->strips + 1) * static_cast<std::size_t>(mesh->samples + 1) * 10 * sizeof(double);
  }
  mostHeld_ = std::min(kHeldPerWorker * workers_.size(), std::max<std::size_t>(1, kHeldBytes / std::max<std::size_t>(bytes, 1)));
}

void TilePrefetch::LearnSpacing(std::int32_t spacing256) {
  const std::lock_guard lock(mutex_);
  if (spacing256 == spacing_) return;
  spacing_ = spacing256;
  if (chunkPixels_ != 0) SizeHeld();
}

std::size_t TilePrefetch::mostHeld() const {
  const std::lock_guard lock(mutex_);
  return mostHeld_;
}

long long TilePrefetch::prepared() const {
  const std::lock_guard lock(mutex_);
  return prepared_;
}

long long TilePrefetch::heightsPrepared() const {
  const std::lock_guard lock(mutex_);
  return heightsPrepared_;
}

long long TilePrefetch::paintedOnRequest() const {
  const std::lock_guard lock(mutex_);
  return paintedOnRequest_;
}

}  // namespace host
