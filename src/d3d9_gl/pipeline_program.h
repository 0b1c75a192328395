// The GLSL program that stands in for Direct3D 9's fixed-function pipeline:
// row-vector transforms, per-vertex directional lighting with material
// sources and ambient, and texture stage 0 (DISABLE, SELECTARG1/2,
// MODULATE over TEXTURE, DIFFUSE and CURRENT; other operations draw as
// MODULATE). Positions come out with y flipped so that framebuffer row 0 is
// the top row, and depth 0..1 either through glClipControl or, without it,
// remapped here.
#pragma once

#include <cstdint>
#include <string>

#include "d3d9_gl/fixed_function_state.h"
#include "d3d9_gl/gl_api.h"

namespace d3d9_gl {

// Attribute locations the device binds vertex buffers to.
constexpr GLuint kPositionAttribute = 0;
constexpr GLuint kNormalAttribute = 1;
constexpr GLuint kDiffuseAttribute = 2;
constexpr GLuint kTexCoordAttribute = 3;

struct DrawInputs {
  bool hasNormal = false;
  bool hasDiffuse = false;
  bool hasTexCoord = false;
  bool hasTexture = false;
  bool textureAlphaIsOne = false;
  bool remapDepth = false;
};

class PipelineProgram {
 public:
  PipelineProgram() = default;
  ~PipelineProgram();
  PipelineProgram(const PipelineProgram&) = delete;
  PipelineProgram& operator=(const PipelineProgram&) = delete;

  // Compiles and links; false with the compiler's log in *log.
  bool Build(std::string* log);
  // Makes the program current and loads the uniforms for one draw.
  void Apply(const FixedFunctionState& state, const DrawInputs& inputs);

 private:
  GLint Uniform(const char* name) const;

  GLuint program_ = 0;
};

}  // namespace d3d9_gl
