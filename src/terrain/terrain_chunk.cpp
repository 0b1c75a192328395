#include "terrain/terrain_chunk.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "d3dx/surface_copy.h"
#include "d3dx/texture.h"

namespace terrain {

namespace {
std::uint64_t gBuilds = 0;
}  // namespace

double FloorDivide(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  if (a % b != 0 && (a < 0) != (b < 0)) --q;
  return static_cast<double>(q);
}

TerrainChunk::~TerrainChunk() { Release(); }

void TerrainChunk::Release() {
  Texture.Reset();
  VertexBuffer.Reset();
  BuildNumber = 0;
}

void TerrainChunk::MarkForRefresh(std::int32_t time) {
  RefreshPending = true;
  RefreshTime = time;
}

bool TerrainChunk::NeedsReload(std::int32_t now) const {
  if (!RefreshPending) return false;
  return now >= RefreshTime || static_cast<std::int64_t>(now) + 600 < RefreshTime;
}

d3d::HRESULT TerrainChunk::Create(d3d::Device& device, const WorldRect& worldRect, std::uint32_t imageWidth,
                                  std::uint32_t imageHeight, d3d::Surface* sourceSurface, std::int32_t sampleSpacing,
                                  d3d::Pool pool, const HeightFunction& height, process_state::ModuleState& module) {
  Release();

  TextureWidth = ImageWidth = imageWidth;
  TextureHeight = ImageHeight = imageHeight;
  std::uint32_t levels = 1;
  d3d::Format format = d3d::D3DFMT_X4R4G4B4;
  d3d::HRESULT hr = d3dx::CheckTextureRequirements(&device, &TextureWidth, &TextureHeight, &levels, 0, &format, pool);
  module.LastResult = hr;
  if (d3d::Failed(hr)) {
    module.LastErrorText = "D3DXCheckTextureRequirements Failed";
    return d3d::E_FAIL;
  }

  hr = device.CreateTexture(TextureWidth, TextureHeight, levels, 0, format, pool, Texture.Receive());
  module.LastResult = hr;
  if (d3d::Failed(hr)) {
    Texture.Reset();
    module.LastErrorText = "CreateTexture Failed (" + std::to_string(static_cast<std::int32_t>(TextureWidth)) + "," +
                           std::to_string(static_cast<std::int32_t>(TextureHeight)) +
                           ") F=" + std::to_string(static_cast<std::int32_t>(format));
    return d3d::E_FAIL;
  }

  // A chunk whose image could not be copied still shows its shape.
  FillTexture(device, sourceSurface);

  const std::int64_t width = static_cast<std::int64_t>(worldRect.right) - worldRect.left;
  const std::int64_t depth = static_cast<std::int64_t>(worldRect.bottom) - worldRect.top;
  // A rectangle of 2^32 spacings of 1/256 m has more than 32 bits' worth;
  // held below the limit, such a mesh is then refused for its length.
  const auto spacings = [sampleSpacing](std::int64_t extent) {
    return static_cast<std::int32_t>(std::min<std::int64_t>(
        static_cast<std::int64_t>(FloorDivide(extent, sampleSpacing)), std::numeric_limits<std::int32_t>::max() - 1));
  };
  SamplesPerStrip = spacings(depth) + 1;
  StripCount = spacings(width);

  // A buffer length has 32 bits; a mesh that needs more (a rectangle of
  // far too many spacings) is refused as the device would refuse it. The
  // counts are 32-bit, so the vertices have room in 64 bits; their bytes
  // are counted only once they are known to fit 32.
  constexpr auto kStride = static_cast<std::int64_t>(sizeof(Vertex));
  const std::int64_t vertices = static_cast<std::int64_t>(SamplesPerStrip) * StripCount * 2;
  hr = vertices >= 0 && vertices <= std::numeric_limits<std::uint32_t>::max() / kStride
           ? device.CreateVertexBuffer(static_cast<std::uint32_t>(vertices * kStride), 0, kVertexFormat, pool,
                                       VertexBuffer.Receive())
           : d3d::D3DERR_INVALIDCALL;
  module.LastResult = hr;
  if (d3d::Failed(hr)) {
    module.LastErrorText = "CreateVertexBuffer Failed";
    Release();
    return d3d::E_FAIL;
  }

  void* data = nullptr;
  if (d3d::Failed(VertexBuffer->Lock(0, 0, &data, 0))) {
    Release();
    return d3d::E_FAIL;
  }
  FillVertices(static_cast<Vertex*>(data), worldRect, sampleSpacing, height);
  if (d3d::Failed(VertexBuffer->Unlock())) {
    Release();
    return d3d::E_FAIL;
  }

  RefreshPending = false;
  BuildNumber = ++gBuilds;
  return d3d::S_OK;
}

namespace {

// The gradients of a strip's vertices, made unit normals as
// d3dx::Vec3Normalize makes each, in a loop over arrays that the optimiser
// runs several vertices at a time: the same IEEE operations, so the same
// bits. The vertical part of a gradient is twice the sample spacing, never
// 0, so no length is 0.
struct StripNormals {
  std::vector<float> x, y, z;

  explicit StripNormals(std::size_t count) : x(count), y(count), z(count) {}
  void Normalise(std::size_t count, float gradientZ) {
    assert(gradientZ > 0.0f);
    float* __restrict nx = x.data();
    float* __restrict ny = y.data();
    float* __restrict nz = z.data();
    for (std::size_t i = 0; i < count; ++i) {
      const float length = std::sqrt(nx[i] * nx[i] + ny[i] * ny[i] + gradientZ * gradientZ);
      nx[i] /= length;
      ny[i] /= length;
      nz[i] = gradientZ / length;
    }
  }
};

}  // namespace

void TerrainChunk::FillVertices(Vertex* out, const WorldRect& worldRect, std::int32_t sampleSpacing,
                                const HeightFunction& height) const {
  const double sp = sampleSpacing / 256.0;
  const double uScale = static_cast<double>(ImageWidth) / TextureWidth;
  const double vScale = static_cast<double>(ImageHeight) / TextureHeight;
  const double left = worldRect.left / 256.0;
  const double top = worldRect.top / 256.0;
  const auto gradientZ = static_cast<float>(2.0 * sp);

  // Texture row 0 lies at the chunk's greatest y; every strip has the same
  // rows.
  std::vector<float> rows(static_cast<std::size_t>(SamplesPerStrip));
  for (std::int32_t i = 0; i < SamplesPerStrip; ++i)
    rows[static_cast<std::size_t>(i)] =
        static_cast<float>((1.0 - static_cast<double>(i) / (SamplesPerStrip - 1)) * vScale);

  const auto perStrip = static_cast<std::size_t>(SamplesPerStrip) * 2;
  StripNormals normals(perStrip);
  // Heights are asked for afresh at every vertex and neighbour, in this
  // order: the host may answer from data that changes, and it is cheaper
  // for it to be asked than for the chunk to keep a grid of heights.
  const auto vertex = [&](std::size_t k, double x, double y, float u, float v) {
    Vertex& result = out[k];
    result.x = static_cast<float>(x);
    result.y = static_cast<float>(y);
    result.z = static_cast<float>(height(x, y));
    const double west = height(x - sp, y);
    const double east = height(x + sp, y);
    const double south = height(x, y - sp);
    const double north = height(x, y + sp);
    normals.x[k] = static_cast<float>(west - east);
    normals.y[k] = static_cast<float>(south - north);
    result.u = u;
    result.v = v;
  };

  for (std::int32_t s = 0; s < StripCount; ++s, out += perStrip) {
    const double x0 = left + s * sp;
    const auto u0 = static_cast<float>(static_cast<double>(s) / StripCount * uScale);
    const auto u1 = static_cast<float>(static_cast<double>(s + 1) / StripCount * uScale);
    for (std::int32_t i = 0; i < SamplesPerStrip; ++i) {
      const double y = top + i * sp;
      const float v = rows[static_cast<std::size_t>(i)];
      const auto k = 2 * static_cast<std::size_t>(i);
      vertex(k, x0, y, u0, v);
      vertex(k + 1, x0 + sp, y, u1, v);
    }
    normals.Normalise(perStrip, gradientZ);
    for (std::size_t k = 0; k < perStrip; ++k) {
      out[k].nx = normals.x[k];
      out[k].ny = normals.y[k];
      out[k].nz = normals.z[k];
    }
  }
}

d3d::HRESULT TerrainChunk::FillTexture(d3d::Device& device, d3d::Surface* sourceSurface) {
  d3d::Ref<d3d::Surface> level;
  if (!Texture || !sourceSurface || d3d::Failed(Texture->GetSurfaceLevel(0, level.Receive()))) return d3d::E_FAIL;
  const d3d::Rect rect{0, 0, static_cast<std::int32_t>(ImageWidth), static_cast<std::int32_t>(ImageHeight)};
  // A texture in the tile's own format takes its pixels as they stand,
  // which a device may upload straight from the tile; a device that cannot
  // has them copied as any other format is.
  d3d::SurfaceDesc from, to;
  if (d3d::Succeeded(sourceSurface->GetDesc(&from)) && d3d::Succeeded(level->GetDesc(&to)) &&
      from.format == to.format && d3d::Succeeded(device.UpdateSurface(sourceSurface, &rect, level.get(), nullptr)))
    return d3d::S_OK;
  const d3d::HRESULT hr = d3dx::LoadSurfaceFromSurface(level.get(), nullptr, &rect, sourceSurface, nullptr, &rect,
                                                       d3dx::D3DX_FILTER_TRIANGLE, 0);
  return d3d::Succeeded(hr) ? d3d::S_OK : d3d::E_FAIL;
}

void TerrainChunk::Draw(d3d::Device& device, process_state::ModuleState& module) {
  if (!Draws()) return;
  device.SetTexture(0, Texture.get());
  device.SetTextureStageState(0, d3d::D3DTSS_COLOROP, d3d::D3DTOP_MODULATE);
  device.SetTextureStageState(0, d3d::D3DTSS_COLORARG1, d3d::D3DTA_TEXTURE);
  device.SetTextureStageState(0, d3d::D3DTSS_COLORARG2, d3d::D3DTA_CURRENT);
  // The texture coordinates reach the texture's edges exactly, and a pixel
  // centre on a chunk border reads there: wrapped, it would fetch the far
  // side of the chunk's map, a line of other ground along the seam.
  device.SetSamplerState(0, d3d::D3DSAMP_ADDRESSU, d3d::D3DTADDRESS_CLAMP);
  device.SetSamplerState(0, d3d::D3DSAMP_ADDRESSV, d3d::D3DTADDRESS_CLAMP);
  device.SetStreamSource(0, VertexBuffer.get(), 0, sizeof(Vertex));
  device.SetFVF(kVertexFormat);

  const std::int32_t verticesPerStrip = SamplesPerStrip * 2;
  const std::int32_t trianglesPerStrip = verticesPerStrip - 2;
  for (std::int32_t s = 0; s < StripCount; ++s) {
    const d3d::HRESULT hr = device.DrawPrimitive(d3d::D3DPT_TRIANGLESTRIP, static_cast<std::uint32_t>(s * verticesPerStrip),
                                                 static_cast<std::uint32_t>(trianglesPerStrip));
    module.LastResult = hr;
    if (d3d::Failed(hr)) module.LastErrorText = "DrawPrimitve Failed [" + std::to_string(trianglesPerStrip) + "]";
  }
}

}  // namespace terrain
