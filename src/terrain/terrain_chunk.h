// One square piece of the landscape: a textured triangle-strip mesh built
// from host ground heights and a map image the host drew into the tile
// surface. The mesh and texture are built once by Create and never changed;
// a chunk whose host data changed is destroyed and built again.
//
// Failures of Create and Draw set LastErrorText and LastResult of the
// module state they are given (the chunk keeps no error state of its own). Single-threaded: everything
// runs on the control's window thread.
#pragma once

#include <cstdint>
#include <functional>

#include "d3d/d3d.h"
#include "d3d/d3d_ref.h"
#include "process_state/module_state.h"

namespace terrain {

// World positions are signed 32-bit values in 1/256 metre, so they reach
// only this far from the origin either way, in metres; beyond it they
// saturate and nothing there can be built or drawn.
inline constexpr double kWorldLimitMetres = 8388608.0;  // 2^31 / 256

// Whether a map coordinate in metres lies within the world positions' range
// (NaN does not).
inline bool InWorldRange(double metres) { return metres > -kWorldLimitMetres && metres < kWorldLimitMetres; }

// A rectangle in world space, in 1/256 metre, with right > left and
// bottom > top.
struct WorldRect {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;
};

// The ground height at (x, y) in metres, asked anew at every use.
using HeightFunction = std::function<double(double x, double y)>;

// Signed division rounding toward minus infinity, as a real. b > 0.
double FloorDivide(std::int64_t a, std::int64_t b);

class TerrainChunk {
 public:
  // XYZ | NORMAL | TEX1: position, unit normal, texture coordinates.
  static constexpr std::uint32_t kVertexFormat = d3d::D3DFVF_XYZ | d3d::D3DFVF_NORMAL | d3d::D3DFVF_TEX1;
  struct Vertex {
    float x, y, z;
    float nx, ny, nz;
    float u, v;
  };
  static_assert(sizeof(Vertex) == 32, "the vertex format's stride");

  TerrainChunk() = default;
  // Releases the texture and the vertex buffer.
  virtual ~TerrainChunk();
  // A chunk owns its resources exclusively; it lives in place in the chunk
  // map.
  TerrainChunk(const TerrainChunk&) = delete;
  TerrainChunk& operator=(const TerrainChunk&) = delete;

  // Builds the texture from the imageWidth × imageHeight pixels at the top
  // left of sourceSurface and the mesh over worldRect with one height
  // sample every sampleSpacing (1/256 m, > 0). Resources held before are
  // released first. S_OK, or E_FAIL with no resources held. A failed image
  // copy does not fail the build.
  d3d::HRESULT Create(d3d::Device& device, const WorldRect& worldRect, std::uint32_t imageWidth,
                      std::uint32_t imageHeight, d3d::Surface* sourceSurface, std::int32_t sampleSpacing,
                      d3d::Pool pool, const HeightFunction& height, process_state::ModuleState& module);
  // Copies the map image into level 0 of the texture, with the device's
  // UpdateSurface where the formats are one and it takes the surfaces,
  // else with d3dx::LoadSurfaceFromSurface. S_OK or E_FAIL.
  d3d::HRESULT FillTexture(d3d::Device& device, d3d::Surface* sourceSurface);
  // One triangle-strip call per strip; nothing unless Draws().
  void Draw(d3d::Device& device, process_state::ModuleState& module);
  // Built and InView.
  bool Draws() const { return VertexBuffer && InView; }
  // Releases the texture, then the vertex buffer. Safe on an empty chunk.
  void Release();
  // time: whole seconds of the day from which the rebuild is due.
  void MarkForRefresh(std::int32_t time);
  // A pending refresh is due at or after RefreshTime; a RefreshTime more
  // than 600 s ahead of now was set before midnight and is due too.
  bool NeedsReload(std::int32_t now) const;

  d3d::Ref<d3d::VertexBuffer> VertexBuffer;
  d3d::Ref<d3d::Texture> Texture;
  std::int32_t SamplesPerStrip = 0;  // vertex pairs per strip
  std::int32_t StripCount = 0;
  std::uint32_t TextureWidth = 0;  // as the device adjusted it
  std::uint32_t TextureHeight = 0;
  std::uint32_t ImageWidth = 0;  // as requested
  std::uint32_t ImageHeight = 0;
  // Which build the chunk holds: a number no other build of any chunk of
  // the process had, 0 while nothing is built.
  std::uint64_t BuildNumber = 0;
  bool InView = false;
  bool RefreshPending = false;
  std::int32_t RefreshTime = 0;

 private:
  void FillVertices(Vertex* out, const WorldRect& worldRect, std::int32_t sampleSpacing,
                    const HeightFunction& height) const;
};

}  // namespace terrain
