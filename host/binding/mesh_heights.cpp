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

namespace {

// The heights at the mesh's lattice points, each read once: a vertex's
// neighbours are other vertices, so the calls hold every point several
// times. A point is taken for a lattice point only where the lattice's own
// sum gives the very same double; any other is read where it is asked.
class Lattice {
 public:
  Lattice(const ChunkMesh& mesh, const HeightSource& source, const PixelGrid& grid)
      : mesh_(mesh),
        source_(source),
        grid_(grid),
        columns_(static_cast<std::size_t>(mesh.strips) + 3),
        rows_(static_cast<std::size_t>(mesh.samples) + 2),
        heights_(columns_ * rows_),
        known_(columns_ * rows_) {}

  double At(MapPoint p) {
    const double column = std::round((p.x - mesh_.left) / mesh_.spacing) + 1;
    const double row = std::round((p.y - mesh_.top) / mesh_.spacing) + 1;
    if (column >= 0 && row >= 0 && column < static_cast<double>(columns_) && row < static_cast<double>(rows_) &&
        Same(mesh_.left + (column - 1) * mesh_.spacing, p.x) && Same(mesh_.top + (row - 1) * mesh_.spacing, p.y)) {
      const std::size_t at = static_cast<std::size_t>(row) * columns_ + static_cast<std::size_t>(column);
      if (!known_[at]) {
        heights_[at] = Read(p);
        known_[at] = 1;
      }
      return heights_[at];
    }
    return Read(p);
  }

 private:
  double Read(MapPoint p) const { return source_.HeightAt(p.x + grid_.originX, p.y + grid_.originY); }

  const ChunkMesh& mesh_;
  const HeightSource& source_;
  const PixelGrid& grid_;
  std::size_t columns_, rows_;  // a lattice point beyond the mesh's each way
  std::vector<double> heights_;
  std::vector<std::uint8_t> known_;
};

}  // namespace

PreparedHeights PreparedHeights::Read(const ChunkMesh& mesh, const HeightSource& source, const PixelGrid& grid) {
  PreparedHeights prepared{mesh, {}, {}};
  prepared.heights.reserve(mesh.calls());
  try {
    Lattice lattice(mesh, source, grid);
    for (MeshCalls calls(mesh); !calls.done(); calls.Next()) prepared.heights.push_back(lattice.At(calls.point()));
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
