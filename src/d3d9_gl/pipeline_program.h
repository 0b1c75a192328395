// The GLSL programs that stand in for Direct3D 9's fixed-function pipeline:
// row-vector transforms, per-vertex directional lighting with material
// sources and ambient, and texture stage 0 (DISABLE, SELECTARG1/2,
// MODULATE over TEXTURE, DIFFUSE and CURRENT; other operations draw as
// MODULATE). Positions come out with y flipped so that framebuffer row 0 is
// the top row, and depth 0..1 either through glClipControl or, without it,
// remapped here.
//
// One program is made for each shape of the state a draw uses (lighting on
// or off, the number of lights, the vertex's parts, the material sources,
// the stage's operations): the shape is compiled in as constants, so a
// draw runs no branch on it, and the values (matrices, colours, light
// directions) are uniforms. Programs are made on first use and kept for
// the life of the device.
#pragma once

#include <array>
#include <cstdint>
#include <map>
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
  bool opaqueTarget = false;  // the back buffer has no alpha: 1 is written
  bool operator==(const DrawInputs&) const = default;
};

class PipelineProgram {
 public:
  PipelineProgram() = default;
  ~PipelineProgram();
  PipelineProgram(const PipelineProgram&) = delete;
  PipelineProgram& operator=(const PipelineProgram&) = delete;

  // Compiles and links the program of the device's first state, so that a
  // GL that cannot build the programs is found at once, and lets it go
  // again; false with the compiler's log in *log.
  bool Build(const FixedFunctionState& state, const DrawInputs& inputs, std::string* log);
  // Makes the program of the draw's state current and loads the uniforms
  // that changed since that program last drew; nothing is worked out again
  // when stateVersion (which the device changes with every change of state)
  // and inputs are those of the last draw. False when that state's program
  // cannot be built.
  bool Apply(const FixedFunctionState& state, std::uint64_t stateVersion, const DrawInputs& inputs);
  // Something else may have made another program current: the next Apply
  // makes its own current again.
  void ContextChanged() { inUse_ = false; }

 private:
  // The shape of a state, in the order the shaders' constants are defined.
  struct Shape {
    std::array<int, 18> constants{};
    auto operator<=>(const Shape&) const = default;
  };
  struct Locations {
    GLint worldView, projection, normalMatrix, materialDiffuse, materialAmbient, materialEmissive, ambient;
    GLint toLight, lightDiffuse, lightAmbient;
  };
  // What the uniforms hold.
  struct Values {
    std::array<float, 16> worldView{}, projection{};
    std::array<float, 9> normal{};
    std::array<float, 4> materialDiffuse{}, materialAmbient{}, materialEmissive{}, ambient{};
    std::array<float, 3 * kMaxActiveLights> toLight{};
    std::array<float, 4 * kMaxActiveLights> lightDiffuse{}, lightAmbient{};
  };
  struct Variant {
    GLuint program = 0;
    Locations locations{};
    Values values;
    bool loaded = false;
  };

  static Shape ShapeOf(const FixedFunctionState& state, const DrawInputs& inputs);
  static Values ValuesFor(const FixedFunctionState& state);
  // The shape's program, built on first use; null with the log in *log when
  // it cannot be.
  Variant* VariantFor(const Shape& shape, std::string* log);
  static void Load(Variant& variant, const Values& next);

  std::map<Shape, Variant> variants_;
  Variant* current_ = nullptr;
  bool inUse_ = false;  // current_ is the context's current program
  std::uint64_t currentVersion_ = 0;
  DrawInputs currentInputs_;
};

}  // namespace d3d9_gl
