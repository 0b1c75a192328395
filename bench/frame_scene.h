// What a settled frame of the control draws, taken from the control
// itself: the vertex and texture bytes of every chunk in view (in the
// order the control draws them), the transforms, the sun and the material,
// the render states and the sky colour, read back from its device. The
// reference frame draws exactly this.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "bench/gl_scene.h"
#include "bench/reference_frame.h"
#include "control/terrain3d_ctrl.h"
#include "d3d/d3d_types.h"
#include "terrain/terrain_chunk.h"

namespace bench {

struct SceneChunk {
  std::vector<std::uint8_t> vertices;  // TerrainChunk::Vertex records
  std::vector<std::uint8_t> texels;    // level 0 in the texture's format
  d3d::Format format = d3d::D3DFMT_UNKNOWN;
  std::uint32_t textureWidth = 0;
  std::uint32_t textureHeight = 0;
  std::int32_t strips = 0;
  std::int32_t verticesPerStrip = 0;
};

struct FrameScene {
  int width = 0;
  int height = 0;
  d3d::Matrix world, view, projection;
  d3d::Light sun;
  d3d::Material material;
  std::uint32_t ambient = 0;  // D3DRS_AMBIENT
  bool lighting = true;
  std::uint32_t cullMode = 0;
  d3d::Color sky = 0;
  std::vector<SceneChunk> chunks;
};

// Throws std::runtime_error when the control has no device, a resource
// cannot be read, or the frame uses a state the reference does not draw.
FrameScene CaptureScene(const control::CTerrain3DCtrl& control);
// One built chunk's bytes, read back through its interfaces; throws
// std::runtime_error when they cannot be read.
SceneChunk CaptureChunk(const terrain::TerrainChunk& chunk);
// Every chunk the control holds, drawn or not, in the order it draws
// them, handed to use one at a time (so no copy of them all is made).
void ForEachLoadedChunk(const control::CTerrain3DCtrl& control, const std::function<void(GlChunk)>& use);

// The scene in raw OpenGL's terms, and a chunk's bytes (moved) with their
// GL formats and layout; throws std::runtime_error for a texture format
// the floor does not draw.
GlScene GlSceneOf(const FrameScene& scene);
GlChunk GlChunkOf(SceneChunk chunk, bool drawn = true);
// The frame floor of a captured scene, its chunks uploaded.
std::unique_ptr<ReferenceFrame> MakeReferenceFrame(ReferenceContext& context, FrameScene scene, const Overlay* overlay);

}  // namespace bench
