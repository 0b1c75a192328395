#include "host/binding/mesh_heights.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <exception>
#include <limits>

namespace host {

namespace {

// Positions in 1/256 m as the control takes them from map pixels: toward
// zero, held at the 32-bit range.
std::int32_t Fixed(double value) {
  constexpr double kLow = std::numeric_limits<std::int32_t>::min();
  constexpr double kHigh = std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(std::clamp(std::trunc(value), kLow, kHigh));
}

std::int32_t Narrow(std::int64_t value) {
  return static_cast<std::int32_t>(
      std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// Whole spacings in a length, rounded down, held below the 32-bit limit.
std::int32_t Spacings(std::int64_t length, std::int32_t spacing) {
  std::int64_t q = length / spacing;
  if (length % spacing != 0 && length < 0) --q;
  return static_cast<std::int32_t>(std::min<std::int64_t>(q, std::numeric_limits<std::int32_t>::max() - 1));
}

bool Same(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }

}  // namespace

std::optional<ChunkMesh> ChunkMesh::Of(int left, int top, int chunkPixels, double metresPerPixel,
                                       std::int32_t spacing256) {
  if (spacing256 <= 0 || chunkPixels <= 0 || !(metresPerPixel > 0)) return std::nullopt;
  // The control's world rectangle, in whole metres toward zero.
  const auto world = [&](std::int32_t pixel) {
    const std::int32_t fixed = Fixed(pixel * metresPerPixel * 256);
    return 256 * (fixed / 256);
  };
  const std::int32_t west = world(left), south = world(top);
  const std::int32_t east = world(Narrow(std::int64_t{left} + chunkPixels));
  const std::int32_t north = world(Narrow(std::int64_t{top} + chunkPixels));
  ChunkMesh mesh;
  mesh.left = west / 256.0;
  mesh.top = south / 256.0;
  mesh.spacing = spacing256 / 256.0;
  mesh.samples = Spacings(std::int64_t{north} - south, spacing256) + 1;
  mesh.strips = Spacings(std::int64_t{east} - west, spacing256);
  if (mesh.strips <= 0 || mesh.samples <= 0) return std::nullopt;
  return mesh;
}

void MeshCalls::Place() {
  const double sp = mesh_.spacing;
  const double x0 = mesh_.left + strip_ * sp;
  x_ = side_ == 0 ? x0 : x0 + sp;
  y_ = mesh_.top + sample_ * sp;
}

MapPoint MeshCalls::point() const {
  const double sp = mesh_.spacing;
  switch (call_) {
    case 0: return {x_, y_};
    case 1: return {x_ - sp, y_};
    case 2: return {x_ + sp, y_};
    case 3: return {x_, y_ - sp};
    default: return {x_, y_ + sp};
  }
}

void MeshCalls::Next() {
  if (++call_ < 5) return;
  call_ = 0;
  if (++side_ == 2) {
    side_ = 0;
    if (++sample_ == mesh_.samples) {
      sample_ = 0;
      ++strip_;
    }
  }
  Place();
}

PreparedHeights PreparedHeights::Read(const ChunkMesh& mesh, const HeightSource& source, const PixelGrid& grid) {
  PreparedHeights prepared{mesh, {}, {}};
  prepared.heights.reserve(mesh.calls());
  try {
    for (MeshCalls calls(mesh); !calls.done(); calls.Next()) {
      const MapPoint p = calls.point();
      prepared.heights.push_back(source.HeightAt(p.x + grid.originX, p.y + grid.originY));
    }
  } catch (const std::exception& e) {
    prepared.failure = e.what();
  } catch (...) {
    prepared.failure = "the heights could not be read";
  }
  return prepared;
}

std::optional<MeshAnswers::Answer> MeshAnswers::Next(double x, double y) {
  if (calls_.done()) return std::nullopt;
  const MapPoint p = calls_.point();
  if (!Same(p.x, x) || !Same(p.y, y)) return std::nullopt;
  if (index_ == prepared_.heights.size()) {
    if (!prepared_.failure) return std::nullopt;
    return Answer{0, &*prepared_.failure};
  }
  const double height = prepared_.heights[index_++];
  calls_.Next();
  return Answer{height, nullptr};
}

}  // namespace host
