// What a settled frame of the control draws, taken from the control
// itself: the vertex and texture bytes of every chunk in view (in the
// order the control draws them), the transforms, the sun and the material,
// the render states and the sky colour, read back from its device. The
// reference frame draws exactly this.
#pragma once

#include <cstdint>
#include <vector>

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

}  // namespace bench
