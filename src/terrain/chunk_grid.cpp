#include "terrain/chunk_grid.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <utility>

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

bool Fits32(double value) { return value >= -2147483648.0 && value < 2147483648.0; }
bool Fits32(std::int64_t value) {
  return value >= std::numeric_limits<std::int32_t>::min() && value <= std::numeric_limits<std::int32_t>::max();
}

std::string Metres(double metres) {
  char text[32];
  std::snprintf(text, sizeof text, std::abs(metres) >= 10 ? "%.0f m" : "%.3g m", metres);
  return text;
}

}  // namespace

double PositionsExaminedBound(std::int32_t maxChunks) {
  return std::clamp(kPositionsPerLoadableChunk * maxChunks, kLeastPositionsBound, kMostPositionsExamined);
}

void ChunkGrid::RecomputeChunkGeometry(const GeometrySources& sources) {
  ClearChunks();
  geometryNotes_.clear();
  rangeNote_.clear();
  MetresPerPixel = sources.MetresPerPixel;
  TextureMemoryBudget = sources.TextureMemoryBudget;

  SampleSpacing = sources.terrain
                      ? Truncate32(StretchFactor(display_.SampleStretchFactor) * sources.terrain->SampleDistance * 256)
                      : 12800;

  TileTextureWidth = std::min(sources.maxTextureWidth, static_cast<std::uint32_t>(display_.MaxTextureWidth));
  TileTextureHeight = std::min(sources.maxTextureHeight, static_cast<std::uint32_t>(display_.MaxTextureHeight));
  // A chunk's image is square and must fit the tile surface the host draws
  // it into, so its side is bounded by the tile's smaller side.
  const auto imageSide =
      static_cast<std::int32_t>(std::max(std::min(TileTextureWidth, TileTextureHeight), std::uint32_t{1}));

  std::int32_t pixelsPerSample = Truncate32(SampleSpacing / 256.0 / MetresPerPixel);
  if (pixelsPerSample < 1) {
    // Samples closer than one map pixel would give chunks of no size; the
    // mesh then takes one sample per pixel.
    pixelsPerSample = 1;
    SampleSpacing = std::max(Truncate32(MetresPerPixel * 256), 1);
  }
  if (pixelsPerSample > imageSide) {
    // A chunk of one such sample would need a map image larger than the
    // tile texture (and the host to draw all of it). The chunk becomes one
    // tile of pixels instead; whole metres, as its world rectangle is cut
    // to them, so that a strip fits in every chunk.
    const double chunkMetres = imageSide * MetresPerPixel;
    const std::int32_t spacing =
        chunkMetres >= 1 ? Truncate32(std::floor(chunkMetres) * 256) : std::max(Truncate32(chunkMetres * 256), 1);
    geometryNotes_.push_back("Height samples every " + Metres(SampleSpacing / 256.0) +
                             " are wider than a map tile of " + std::to_string(imageSide) + " pixels; samples every " +
                             Metres(spacing / 256.0) + " are used");
    pixelsPerSample = imageSide;
    SampleSpacing = spacing;
  }
  const std::int32_t stretch = StretchFactor(display_.TextureStretchFactor);
  std::int32_t samplesPerChunk = imageSide / pixelsPerSample;
  if (static_cast<std::int64_t>(stretch) * samplesPerChunk > kMostSamplesPerChunkSide) {
    const std::int32_t fewer = std::max(kMostSamplesPerChunkSide / stretch, 1);
    geometryNotes_.push_back("A texture stretch of " + std::to_string(stretch) + " would give chunks of " +
                             std::to_string(static_cast<std::int64_t>(stretch) * samplesPerChunk) +
                             " samples a side; chunks of " + std::to_string(stretch * fewer) + " are used");
    samplesPerChunk = fewer;
  }
  ChunkSizeX = ChunkSizeY = Narrow32(static_cast<std::int64_t>(stretch) * samplesPerChunk * pixelsPerSample);
  if (ChunkWidthMetres() > 0 && ChunkWidthMetres() < 1)
    geometryNotes_.push_back("Chunks of " + std::to_string(ChunkSizeX) + " map pixels are only " +
                             Metres(ChunkWidthMetres()) +
                             " wide, too narrow for the terrain, which is built on whole metres");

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

void ChunkGrid::ClearChunks() { store_.Clear(); }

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

ChunkGrid::SelectionRadii ChunkGrid::SelectionRange(double w, double h) const {
  // Held at the 32-bit range from the start, so an infinite far plane
  // shrinks like any other.
  constexpr double kWidest = std::numeric_limits<std::int32_t>::max();
  double rX = std::trunc(FarPlaneDistance / w + 1);
  double rY = std::trunc(FarPlaneDistance / h + 1);
  // A negative far plane examines nothing (and NaN, from an infinite plane
  // times an adjustment of 0, neither).
  if (!(rX >= 0 && rY >= 0)) return {};
  rX = std::min(rX, kWidest);
  rY = std::min(rY, kWidest);
  if (display_.MaxTexturesToConsider > 0) {
    const double q = 4.0 * rX * rY / display_.MaxTexturesToConsider;
    if (q > 1) {
      const double shrink = std::sqrt(q);
      rX = std::trunc(rX / shrink);
      rY = std::trunc(rY / shrink);
    }
  }
  SelectionRadii radii;
  const double examined = (2 * rX + 1) * (2 * rY + 1);
  const double bound = PositionsExaminedBound(MaxChunks);
  if (examined > bound) {
    // Both sides of the rectangle shrink by the same factor, so that its
    // area fits.
    const double shrink = std::sqrt(bound / examined);
    rX = std::floor(((2 * rX + 1) * shrink - 1) / 2);
    rY = std::floor(((2 * rY + 1) * shrink - 1) / 2);
    radii.cut = true;
  }
  radii.columns = static_cast<std::int64_t>(rX);
  radii.rows = static_cast<std::int64_t>(rY);
  return radii;
}

bool ChunkGrid::InWorld(std::int64_t column, std::int64_t row) const {
  const auto side = [this](std::int64_t index, std::int32_t size) {
    const std::int64_t low = size * index;
    const std::int64_t high = size * (index + 1);
    // low and high are 32-bit by then, so exact as doubles.
    return Fits32(index) && Fits32(low) && Fits32(high) &&
           Fits32(std::trunc(static_cast<double>(low) * MetresPerPixel * 256)) &&
           Fits32(std::trunc(static_cast<double>(high) * MetresPerPixel * 256));
  };
  return side(column, ChunkSizeX) && side(row, ChunkSizeY);
}

std::int32_t ChunkGrid::UpdateChunkSelection(const EyePosition& eye, const navigation::Frustum& frustum) {
  ChunkDistanceSet nearby;
  ChunkDistanceSet visible;
  rangeNote_.clear();
  const double w = ChunkWidthMetres();
  const double h = ChunkHeightMetres();
  // Without a geometry (no chunk size or scale yet) there is nothing to
  // select, and the range below would have no bound.
  const bool haveGeometry = ChunkSizeX > 0 && ChunkSizeY > 0 && std::isfinite(w) && std::isfinite(h) && w > 0 && h > 0;

  if (haveGeometry) {
    eyeKey_ = EyeKeyAt(eye.EyeX, eye.EyeY);

    const SelectionRadii radii = SelectionRange(w, h);
    if (radii.cut)
      rangeNote_ = "The far clipping distance of " + Metres(FarPlaneDistance) +
                   " reaches more chunks than can be considered; chunks are chosen only up to " +
                   Metres(static_cast<double>(radii.columns) * w) + " around the eye";
    const double limitSq = (FarPlaneDistance + w) * (FarPlaneDistance + h) + eye.EyeHeight * eye.EyeHeight;

    for (std::int64_t dc = -radii.columns; dc <= radii.columns; ++dc) {
      for (std::int64_t dr = -radii.rows; dr <= radii.rows; ++dr) {
        const double x = static_cast<double>(dc) * w, y = static_cast<double>(dr) * h;
        const double distanceSq = x * x + y * y;
        if (distanceSq > limitSq) continue;
        const std::int64_t column = eyeKey_.column + dc;
        const std::int64_t row = eyeKey_.row + dr;
        if (!InWorld(column, row)) continue;
        nearby.insert({distanceSq, {static_cast<std::int32_t>(column), static_cast<std::int32_t>(row)}});
      }
    }

    for (const ChunkDistance& position : nearby)
      if (IsVisible(position, frustum)) visible.insert(position);
  }

  store_.SetSelection(std::move(nearby), std::move(visible), [this](ChunkKey key) { return DistanceSq(key, eyeKey_); });
  return 0;
}

std::vector<std::string> ChunkGrid::Notes() const {
  std::vector<std::string> notes = geometryNotes_;
  if (!rangeNote_.empty()) notes.push_back(rangeNote_);
  return notes;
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
  store_.MarkAllForRefresh(time);
  UpdateChunkSelection(eye, frustum);
}

void ChunkGrid::DrawChunks(d3d::Device& device) {
  lastDrawn_.clear();
  store_.ForEachChunk([&](ChunkKey, TerrainChunk& chunk) {
    if (!chunk.Draws()) return;
    chunk.Draw(device, module_);
    lastDrawn_.push_back(chunk.BuildNumber);
  });
}

bool ChunkGrid::DrawsAsLastDrawn() const {
  std::size_t i = 0;
  for (const auto& [key, chunk] : Chunks()) {
    if (!chunk.Draws()) continue;
    if (i == lastDrawn_.size() || lastDrawn_[i] != chunk.BuildNumber) return false;
    ++i;
  }
  return i == lastDrawn_.size();
}

}  // namespace terrain
