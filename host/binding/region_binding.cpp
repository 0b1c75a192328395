#include "host/binding/region_binding.h"

#include <algorithm>
#include <cassert>
#include <climits>
#include <cmath>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "host/binding/tile_prefetch.h"
#include "platform/dc_api.h"
#include "platform/scoped_timer.h"

namespace host {

namespace {

constexpr double kOriginStep = 100'000.0;  // metres

struct Bound {
  const HeightSource* heights = nullptr;
  const MapPainter* map = nullptr;
  PixelGrid pixels;
  std::optional<EyeReport> report;
  long long heightCalls = 0;
  long long tileCalls = 0;
  std::optional<std::string> failure;
  bool timed = false;
  double heightSeconds = 0;
  double tileSeconds = 0;
  std::unique_ptr<TilePrefetch> ahead;
  // The heights of the chunk whose tile came last, where they came with it.
  std::optional<MeshAnswers> answers;
  // The first calls after a tile, which show the spacing of the chunks'
  // samples: the vertex at the mesh's corner, then its western neighbour.
  int callsSinceTile = 2;
  MapPoint corner;
  long long heightsPrepared = 0;
};

Bound g_bound;

// A point the control gives, in the region's coordinates.
MapPoint Real(double x, double y) { return {x + g_bound.pixels.originX, y + g_bound.pixels.originY}; }

// Nothing may be thrown back through the control: the first failure is
// kept for the command to report, and the region is asked nothing more.
void Failed(const char* what) {
  if (!g_bound.failure) g_bound.failure = what;
}

// Tells the workers the spacing the control's chunks are built with, from
// the first two calls of a chunk.
void LearnSpacing(double x, double y) {
  if (g_bound.callsSinceTile >= 2) return;
  if (g_bound.callsSinceTile++ == 0) {
    g_bound.corner = {x, y};
    return;
  }
  const double spacing256 = std::round((g_bound.corner.x - x) * 256);
  if (y == g_bound.corner.y && spacing256 >= 1 && spacing256 <= INT32_MAX) {
    g_bound.ahead->LearnSpacing(static_cast<std::int32_t>(spacing256));
  }
}

}  // namespace

double RegionBinding::Height(double x, double y) {
  ++g_bound.heightCalls;
  std::optional<platform::ScopedTimer> timer;
  if (g_bound.timed) timer.emplace(&g_bound.heightSeconds);
  if (!g_bound.heights || g_bound.failure) return 0.0;
  if (g_bound.ahead) {
    LearnSpacing(x, y);
    if (g_bound.answers) {
      if (const std::optional<MeshAnswers::Answer> answer = g_bound.answers->Next(x, y)) {
        if (answer->failure) {
          Failed(answer->failure->c_str());
          return 0.0;
        }
        ++g_bound.heightsPrepared;
        return answer->height;
      }
    }
  }
  const MapPoint real = Real(x, y);
  try {
    return g_bound.heights->HeightAt(real.x, real.y);
  } catch (const std::exception& e) {
    Failed(e.what());
    return 0.0;
  }
}

// Draws through the C API a host in any language would use: paint the
// rectangle into a buffer of our own, then blit it into the context.
void RegionBinding::MapTile(TolvexDC* dc, std::int32_t, std::int32_t, const char*, std::int32_t left,
                            std::int32_t top, std::int32_t width, std::int32_t height) {
  ++g_bound.tileCalls;
  std::optional<platform::ScopedTimer> timer;
  if (g_bound.timed) timer.emplace(&g_bound.tileSeconds);
  if (!g_bound.map || g_bound.failure || width <= 0 || height <= 0) return;
  const int w = std::min(width, TolvexDcWidth(dc));
  const int h = std::min(height, TolvexDcHeight(dc));
  if (w <= 0 || h <= 0) return;
  if (g_bound.ahead) {
    TilePrefetch::Tile tile = g_bound.ahead->Take(PixelRect{left, top, w, h}, width);
    g_bound.callsSinceTile = 0;
    if (tile.heights) {
      g_bound.answers.emplace(std::move(*tile.heights));
    } else {
      g_bound.answers.reset();
    }
    if (tile.failure) {
      Failed(tile.failure->c_str());
    } else {
      TolvexDcBlit(dc, 0, 0, w, h, tile.pixels.pixels.data(), w * 4);
    }
    return;
  }
  try {
    platform::Bitmap tile(w, h);
    g_bound.map->Paint(tile, PixelRect{left, top, w, h}, g_bound.pixels);
    TolvexDcBlit(dc, 0, 0, w, h, tile.pixels.data(), w * 4);
  } catch (const std::exception& e) {
    Failed(e.what());
  }
}

namespace {

// The eye's pose in the control's coordinates, its altitude from the
// ground beneath it (heights that fail leave the height above it alone).
EyePose PoseOf(MapPoint local, double bearing, double pitch, double heightAboveGround) {
  double ground = 0;
  try {
    const MapPoint real = Real(local.x, local.y);
    ground = g_bound.heights->HeightAt(real.x, real.y);
  } catch (const std::exception&) {
  }
  return EyePose{local, ground + heightAboveGround, bearing, pitch};
}

}  // namespace

void RegionBinding::PositionChanged(double eyeX, double eyeY, double eyeHor, double eyeVert,
                                    double heightAboveGround) {
  if (!g_bound.heights) return;
  g_bound.report = EyeReport{Real(eyeX, eyeY), eyeHor, eyeVert, heightAboveGround};
  if (g_bound.ahead) g_bound.ahead->Aim(PoseOf({eyeX, eyeY}, eyeHor, eyeVert, heightAboveGround));
}

unsigned LookAhead::DefaultLookAheadWorkers() { return TilePrefetch::DefaultWorkers(); }

MapPoint RegionBinding::OriginFor(const Extent& extent) {
  return {std::round(extent.CentreX() / kOriginStep) * kOriginStep,
          std::round(extent.CentreY() / kOriginStep) * kOriginStep};
}

RegionBinding::RegionBinding(const HeightSource& heights, const MapPainter& map, double metresPerPixel,
                             Timing timing, std::optional<LookAhead> ahead) {
  const MapPoint origin = OriginFor(heights.extent());
  assert(std::isfinite(origin.x) && std::isfinite(origin.y));
  g_bound.ahead.reset();
  g_bound = Bound{};
  g_bound.heights = &heights;
  g_bound.map = &map;
  g_bound.pixels = PixelGrid{metresPerPixel, origin.x, origin.y};
  g_bound.timed = timing == Timing::On;
  if (ahead && ahead->workers > 0 && (map.PaintsConcurrently() || ahead->openCopy)) {
    TilePrefetch::Workers workers{ahead->workers, nullptr, {}};
    if (map.PaintsConcurrently()) {
      if (heights.ReadsConcurrently()) workers.heights = &heights;
    } else {
      workers.openCopy = ahead->openCopy;
    }
    g_bound.ahead = std::make_unique<TilePrefetch>(map, g_bound.pixels, ahead->view, std::move(workers));
    if (const std::optional<EyeReport>& start = ahead->start) {
      g_bound.ahead->Aim(PoseOf(ToControl(start->eye), start->bearing, start->pitch, start->heightAboveGround));
    }
  }
}

// The workers stop before the region they paint can go.
RegionBinding::~RegionBinding() {
  g_bound.ahead.reset();
  g_bound = Bound{};
}

MapPoint RegionBinding::origin() const { return {g_bound.pixels.originX, g_bound.pixels.originY}; }

double RegionBinding::metresPerPixel() const { return g_bound.pixels.metresPerPixel; }

MapPoint RegionBinding::ToControl(MapPoint real) const {
  return {real.x - g_bound.pixels.originX, real.y - g_bound.pixels.originY};
}

MapPoint RegionBinding::FromControl(MapPoint local) const { return Real(local.x, local.y); }

std::optional<EyeReport> RegionBinding::lastReport() const { return g_bound.report; }
long long RegionBinding::heightCalls() const { return g_bound.heightCalls; }
long long RegionBinding::tileCalls() const { return g_bound.tileCalls; }
std::optional<std::string> RegionBinding::failure() const { return g_bound.failure; }
std::optional<double> RegionBinding::heightSeconds() const {
  return g_bound.timed ? std::optional(g_bound.heightSeconds) : std::nullopt;
}

std::optional<double> RegionBinding::tileSeconds() const {
  return g_bound.timed ? std::optional(g_bound.tileSeconds) : std::nullopt;
}

unsigned RegionBinding::lookAheadWorkers() const { return g_bound.ahead ? g_bound.ahead->workers() : 0; }
long long RegionBinding::tilesPrepared() const { return g_bound.ahead ? g_bound.ahead->prepared() : 0; }
long long RegionBinding::heightsPrepared() const { return g_bound.heightsPrepared; }

std::int32_t WholeMetres(double metres) {
  const double rounded = std::round(metres);
  if (!(rounded > INT32_MIN)) return INT32_MIN;
  return rounded < INT32_MAX ? static_cast<std::int32_t>(rounded) : INT32_MAX;
}

}  // namespace host
