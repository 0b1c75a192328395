// A settled frame as raw OpenGL draws it: the uniforms of the frame
// floor's one program, worked out from the control's transforms, sun and
// material, and each chunk's bytes with their GL formats and layout.
// Nothing here knows the control, so a process of raw OpenGL alone can
// draw it (the memory floor, bench/raw_view).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "bench/reference_context.h"

namespace bench {

struct GlScene {
  int width = 0, height = 0;
  // GLSL's column-major reading of the control's row-vector matrices.
  float worldView[16] = {}, projection[16] = {};
  float normalMatrix[9] = {};
  float toLight[3] = {}, lit[3] = {}, diffuse[3] = {};
  bool cull = false;
  GLenum frontFace = GL_CCW;
  float sky[4] = {};
};

struct GlChunk {
  std::vector<std::uint8_t> vertices;
  GLsizei stride = 0;
  std::size_t positionOffset = 0, normalOffset = 0, texCoordOffset = 0;
  std::int32_t strips = 0, verticesPerStrip = 0;
  std::vector<std::uint8_t> texels;  // level 0, rows packed
  GLint internalFormat = 0;
  GLenum format = 0, type = 0;
  GLsizei textureWidth = 0, textureHeight = 0;
  bool drawn = true;  // else only held, as the control holds chunks out of view
};

}  // namespace bench
