#include "terrain/chunk_grid.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

#include "terrain/box_classification.h"
#include "terrain/chunk_budget.h"

namespace terrain {

namespace {

// Truncation toward zero into 32 bits. Positions are 32-bit values in
// 1/256 m, so coordinates beyond about 8388 km saturate instead of being
// undefined; NaN reads as 0.
std::int32_t Truncate32(double value) {
  if (std::isnan(value)) return 0;
  constexpr double kLow = std::numeric_limits<std::int32_t>::min();
  constexpr double kHigh = std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(std::clamp(std::trunc(value), kLow, kHigh));
}

std::int32_t Narrow32(std::int64_t value) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                            std::numeric_limits<std::int32_t>::max()));
}

// The settings rules keep the stretch factors at 1 or more; a zero would
// make chunks of no size.
std::int32_t StretchFactor(std::int32_t value) { return std::max(value, 1); }

}  // namespace

void ChunkGrid::RecomputeChunkGeometry(const GeometrySources& sources) {
  ClearChunks();
  MetresPerPixel = sources.MetresPerPixel;
  TextureMemoryBudget = sources.TextureMemoryBudget;

  SampleSpacing = sources.terrain
                      ? Truncate32(StretchFactor(display_.SampleStretchFactor) * sources.terrain->SampleDistance * 256)
                      : 12800;

  TileTextureWidth = std::min(sources.maxTextureWidth, static_cast<std::uint32_t>(display_.MaxTextureWidth));
  TileTextureHeight = std::min(sources.maxTextureHeight, static_cast<std::uint32_t>(display_.MaxTextureHeight));

  std::int32_t pixelsPerSample = Truncate32(SampleSpacing / 256.0 / MetresPerPixel);
  if (pixelsPerSample < 1) {
    // Samples closer than one map pixel would give chunks of no size; the
    // mesh then takes one sample per pixel.
    pixelsPerSample = 1;
    SampleSpacing = std::max(Truncate32(MetresPerPixel * 256), 1);
  }
  // A sample wider than the whole tile texture still makes a chunk of one
  // sample rather than one of no size.
  const auto samplesPerChunk =
      std::max<std::int32_t>(static_cast<std::int32_t>(TileTextureWidth / static_cast<std::uint32_t>(pixelsPerSample)), 1);
  ChunkSizeX = ChunkSizeY = Narrow32(static_cast<std::int64_t>(StretchFactor(display_.TextureStretchFactor)) *
                                     samplesPerChunk * pixelsPerSample);

  MaxChunks = MaxChunksFor(TileTextureWidth, TileTextureHeight, TextureMemoryBudget, samplesPerChunk,
                           display_.MaxTriangles);

  if (sources.terrain) {
    NearPlaneDistance = sources.terrain->NearClippingPlane * display_.NearClippingPlaneAdjustment;
    FarPlaneDistance = sources.terrain->FarClippingPlane * display_.FarClippingPlaneAdjustment;
  }

  ResourcePool = d3d::D3DPOOL_MANAGED;
  if (display_.ForceDefaultPool) ResourcePool = d3d::D3DPOOL_DEFAULT;
  if (display_.ForceManagedPool) ResourcePool = d3d::D3DPOOL_MANAGED;

  ClearChunks();
}

void ChunkGrid::ClearChunks() {
  NearbyChunks.clear();
  VisibleChunks.clear();
  EvictionCandidates.clear();
  Chunks.clear();
}

ChunkKey ChunkGrid::ChunkKeyAt(std::int32_t px, std::int32_t py) const {
  return {px / ChunkSizeX, py / ChunkSizeY};
}

platform::Rect ChunkGrid::ChunkPixelRect(ChunkKey key) const {
  const std::int64_t column = key.column;
  const std::int64_t row = key.row;
  return {Narrow32(ChunkSizeX * column), Narrow32(ChunkSizeY * row), Narrow32(ChunkSizeX * (column + 1)),
          Narrow32(ChunkSizeY * (row + 1))};
}

WorldRect ChunkGrid::PixelRectToWorld(const platform::Rect& pixels) const {
  const auto world = [this](std::int32_t pixel) { return Truncate32(pixel * MetresPerPixel * 256); };
  return {world(pixels.left), world(pixels.top), world(pixels.right), world(pixels.bottom)};
}

ChunkKey ChunkGrid::EyeKeyAt(double eyeX, double eyeY) const {
  const auto pixel = [this](double metres) { return Truncate32(Truncate32(metres * 256) / 256.0 / MetresPerPixel); };
  return ChunkKeyAt(pixel(eyeX), pixel(eyeY));
}

double ChunkGrid::DistanceSq(ChunkKey key, ChunkKey from) const {
  const double dx = (static_cast<double>(key.column) - from.column) * ChunkWidthMetres();
  const double dy = (static_cast<double>(key.row) - from.row) * ChunkHeightMetres();
  return dx * dx + dy * dy;
}

std::int32_t ChunkGrid::UpdateChunkSelection(const EyePosition& eye, const navigation::Frustum& frustum) {
  NearbyChunks.clear();
  VisibleChunks.clear();
  EvictionCandidates.clear();
  const double w = ChunkWidthMetres();
  const double h = ChunkHeightMetres();
  // Without a geometry (no chunk size or scale yet) there is nothing to
  // select, and the range below would have no bound.
  const bool haveGeometry = ChunkSizeX > 0 && ChunkSizeY > 0 && std::isfinite(w) && std::isfinite(h) && w > 0 && h > 0;

  std::set<ChunkKey> visibleKeys;
  if (haveGeometry) {
    EyeKey = EyeKeyAt(eye.EyeX, eye.EyeY);

    std::int32_t rX = Truncate32(FarPlaneDistance / w + 1);
    std::int32_t rY = Truncate32(FarPlaneDistance / h + 1);
    if (display_.MaxTexturesToConsider > 0) {
      const double q = 4.0 * rX * rY / display_.MaxTexturesToConsider;
      if (q > 1) {
        const double shrink = std::sqrt(q);
        rX = Truncate32(rX / shrink);
        rY = Truncate32(rY / shrink);
      }
    }
    const double limitSq = (FarPlaneDistance + w) * (FarPlaneDistance + h) + eye.EyeHeight * eye.EyeHeight;

    for (std::int32_t dc = -rX; dc <= rX; ++dc) {
      for (std::int32_t dr = -rY; dr <= rY; ++dr) {
        const double distanceSq = (dc * w) * (dc * w) + (dr * h) * (dr * h);
        if (distanceSq <= limitSq) NearbyChunks.insert({distanceSq, {EyeKey.column + dc, EyeKey.row + dr}});
      }
    }

    for (const ChunkDistance& position : NearbyChunks) {
      if (!IsVisible(position, frustum)) continue;
      VisibleChunks.insert(position);
      visibleKeys.insert(position.key);
    }
  }

  for (auto& [key, chunk] : Chunks) {
    chunk.InView = visibleKeys.contains(key);
    if (!chunk.InView) EvictionCandidates.insert({DistanceSq(key, EyeKey), key});
  }

  EvictionFromFullScan = false;
  LoadPending = true;
  return 0;
}

bool ChunkGrid::IsVisible(const ChunkDistance& position, const navigation::Frustum& frustum) const {
  // The eye's chunk and its edge neighbours are always in view, whatever
  // the view direction: the eye stands over them.
  const double w = ChunkWidthMetres();
  const double h = ChunkHeightMetres();
  if (position.distanceSq < w * w + h * h) return true;
  const ConvexBox box = ColumnBox(PixelRectToWorld(ChunkPixelRect(position.key)));
  const BoxFrustumRelation relation =
      ClassifyBoxAgainstFrustum(box.corners, box.planes, frustum.FrustumCorners, frustum.FrustumPlanes);
  return relation == kBoxCornerInside || relation == kBoxIntersects;
}

void ChunkGrid::RefreshChunks(std::int32_t time, const EyePosition& eye, const navigation::Frustum& frustum) {
  for (auto& [key, chunk] : Chunks) chunk.MarkForRefresh(time);
  UpdateChunkSelection(eye, frustum);
}

void ChunkGrid::DrawChunks(d3d::Device& device) {
  for (auto& [key, chunk] : Chunks) chunk.Draw(device);
}

}  // namespace terrain
