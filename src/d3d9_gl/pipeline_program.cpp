/*
 * Draws the fixed-function pipeline with generated GLSL programs. Apply splits the state in two:
 * ShapeOf takes what decides which shader code runs, and ValuesFor takes the numbers that code
 * works on. VariantFor finds or builds the program for a shape, and Load sends it the values that
 * differ from those it already has. ForEachLight serves both halves, so the light count compiled
 * in matches the lights loaded. An unchanged state version with the same inputs skips all of this.
 */
#include "d3d9_gl/pipeline_program.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <tuple>
#include <string>

#include "d3d9_gl/format_conversion.h"

namespace d3d9_gl {

namespace {

// The shape of the state comes first in both shaders, as constants (see
// ShapeOf): in conditions and loop bounds they leave no branch to run.
struct ShapeConstant {
  const char* name;
  bool flag;  // true or false, else a number
};
// The order must match the initialiser in ShapeOf, because VariantFor pairs names and values by
// index. The static_assert there checks the count, not the order.
constexpr ShapeConstant kShapeConstants[] = {
    {"REMAP_DEPTH", true},     {"HAS_NORMAL", true},     {"HAS_DIFFUSE", true},
    {"LIGHTING", true},        {"NORMALIZE", true},      {"DIFFUSE_SOURCE", false},
    {"AMBIENT_SOURCE", false}, {"EMISSIVE_SOURCE", false}, {"LIGHT_COUNT", false},
    {"HAS_TEXTURE", true},     {"TEXTURE_ALPHA_IS_ONE", true}, {"COLOUR_OP", false},
    {"COLOUR_ARG1", false},    {"COLOUR_ARG2", false},   {"ALPHA_OP", false},
    {"ALPHA_ARG1", false},     {"ALPHA_ARG2", false},    {"OPAQUE_TARGET", true}};

// Has no #version line of its own; VariantFor puts that and the constants in front. REMAP_DEPTH
// stretches Direct3D's depth range 0..w to GL's -w..w: z = 0 becomes -w and z = w stays w.
// Negating y turns the image upside down in GL's terms, which also reverses the winding of
// triangles on screen. The light arrays' size of 8 has to stay equal to kMaxActiveLights, the
// count Load sends.
const char* const kVertexShader = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aDiffuse;
layout(location = 3) in vec2 aTexCoord;

// Matrices arrive as Direct3D lays them out (row vectors), which GLSL
// reads as their transposes: M * v here is v * M there.
uniform mat4 uWorldView;
uniform mat4 uProjection;
uniform mat3 uNormalMatrix;
uniform vec4 uMaterialDiffuse;
uniform vec4 uMaterialAmbient;
uniform vec4 uMaterialEmissive;
uniform vec4 uAmbient;
uniform vec3 uToLight[8];
uniform vec4 uLightDiffuse[8];
uniform vec4 uLightAmbient[8];

out vec4 vColour;
out vec2 vTexCoord;

vec4 Source(int source, vec4 material, vec4 vertexColour) {
  return source == 1 ? vertexColour : material;
}

void main() {
  vec4 clip = uProjection * (uWorldView * vec4(aPosition, 1.0));
  if (REMAP_DEPTH) clip.z = 2.0 * clip.z - clip.w;
  clip.y = -clip.y;
  gl_Position = clip;
  vTexCoord = aTexCoord;

  vec4 vertexColour = HAS_DIFFUSE ? aDiffuse : vec4(1.0);
  if (!LIGHTING) {
    vColour = vertexColour;
    return;
  }
  vec4 diffuse = Source(DIFFUSE_SOURCE, uMaterialDiffuse, vertexColour);
  vec4 ambient = Source(AMBIENT_SOURCE, uMaterialAmbient, vertexColour);
  vec4 emissive = Source(EMISSIVE_SOURCE, uMaterialEmissive, vertexColour);
  vec3 n = HAS_NORMAL ? uNormalMatrix * aNormal : vec3(0.0);
  if (NORMALIZE && dot(n, n) > 0.0) n = normalize(n);
  vec3 colour = emissive.rgb + ambient.rgb * uAmbient.rgb;
  for (int i = 0; i < LIGHT_COUNT; ++i) {
    colour += ambient.rgb * uLightAmbient[i].rgb;
    colour += diffuse.rgb * uLightDiffuse[i].rgb * max(0.0, dot(n, uToLight[i]));
  }
  vColour = vec4(clamp(colour, 0.0, 1.0), clamp(diffuse.a, 0.0, 1.0));
}
)";

// The numbers compared here are those OperationClass and ArgumentClass return: argument 2 is the
// texture, operations 1 to 3 are disable and the two selects, and the rest multiply. A disabled
// colour operation ends the stage, so alpha then comes from the diffuse colour too, whatever
// ALPHA_OP says.
const char* const kFragmentShader = R"(
in vec4 vColour;
in vec2 vTexCoord;
uniform sampler2D uTexture;
out vec4 fragColour;

// Stage 0: CURRENT is the diffuse colour. Without a texture the texture
// reads as white, so untextured geometry shows its diffuse colour.
vec4 Argument(int argument, vec4 texel) {
  return argument == 2 ? texel : vColour;
}

vec4 Combine(int op, int arg1, int arg2, vec4 texel) {
  if (op == 1) return vColour;
  if (op == 2) return Argument(arg1, texel);
  if (op == 3) return Argument(arg2, texel);
  return Argument(arg1, texel) * Argument(arg2, texel);
}

void main() {
  vec4 texel = vec4(1.0);
  if (HAS_TEXTURE) {
    texel = texture(uTexture, vTexCoord);
    if (TEXTURE_ALPHA_IS_ONE) texel.a = 1.0;
  }
  vec4 colour = Combine(COLOUR_OP, COLOUR_ARG1, COLOUR_ARG2, texel);
  vec4 alpha = COLOUR_OP == 1 ? vColour : Combine(ALPHA_OP, ALPHA_ARG1, ALPHA_ARG2, texel);
  fragColour = vec4(colour.rgb, OPAQUE_TARGET ? 1.0 : alpha.a);
}
)";

// Whether a shader compiled or a program linked (status says which); if
// not, its info log goes to *log. getStatus and getLog are the shader's or
// the program's queries, which share their signatures.
bool StatusOk(GLuint object, GLenum status, decltype(&glGetShaderiv) getStatus,
              decltype(&glGetShaderInfoLog) getLog, std::string* log) {
  GLint ok = 0;
  getStatus(object, status, &ok);
  if (ok) return true;
  // Longer logs are cut to 2047 characters and a terminator.
  char text[2048] = {};
  getLog(object, sizeof text, nullptr, text);
  *log = text;
  return false;
}

// Returns a shader the caller must delete, or 0 after a failed compile, when the shader is already
// deleted and *log holds the reason.
GLuint Compile(GLenum type, const char* source, std::string* log) {
  GLuint shader = GL_CHECK(glCreateShader(type));
  GL_CHECK(glShaderSource(shader, 1, &source, nullptr));
  GL_CHECK(glCompileShader(shader));
  if (!StatusOk(shader, GL_COMPILE_STATUS, glGetShaderiv, glGetShaderInfoLog, log)) {
    GL_CHECK(glDeleteShader(shader));
    return 0;
  }
  return shader;
}

// a * b for Direct3D's row-vector matrices.
d3d::Matrix Multiply(const d3d::Matrix& a, const d3d::Matrix& b) {
  // With row vectors the product applies a first and b second.
  d3d::Matrix r;
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      float s = 0;
      for (int k = 0; k < 4; ++k) s += a.m[i][k] * b.m[k][j];
      r.m[i][j] = s;
    }
  }
  return r;
}

// The inverse transpose of the upper 3x3 of m, row-major: what normals are
// multiplied by. A singular matrix gives its upper 3x3 unchanged.
void NormalMatrix(const d3d::Matrix& m, float out[9]) {
  const float a = m.m[0][0], b = m.m[0][1], c = m.m[0][2];
  const float d = m.m[1][0], e = m.m[1][1], f = m.m[1][2];
  const float g = m.m[2][0], h = m.m[2][1], i = m.m[2][2];
  // The signed 2x2 determinants of m, in row order. For a scale of (2, 1, 1) the diagonal is 1, 2,
  // 2 and the determinant 2, so normals are scaled by (0.5, 1, 1).
  const float cofactor[9] = {e * i - f * h, -(d * i - f * g), d * h - e * g,
                             -(b * i - c * h), a * i - c * g, -(a * h - b * g),
                             b * f - c * e, -(a * f - c * d), a * e - b * d};
  const float det = a * cofactor[0] + b * cofactor[1] + c * cofactor[2];
  if (std::fabs(det) < 1e-30f) {
    const float plain[9] = {a, b, c, d, e, f, g, h, i};
    for (int k = 0; k < 9; ++k) out[k] = plain[k];
    return;
  }
  // (M^-1)^T = cofactor matrix / det.
  for (int k = 0; k < 9; ++k) out[k] = cofactor[k] / det;
}

// Gives the number the vertex shader's Source tests: 1 for the vertex colour, 0 for the material.
int MaterialSource(const FixedFunctionState& state, d3d::RenderState which, bool hasDiffuse) {
  // Only the diffuse vertex colour exists here; COLOR2 (specular) and a
  // missing colour fall back to the material, as Direct3D does.
  return state.renderStates[d3d::D3DRS_COLORVERTEX] && hasDiffuse &&
                 state.renderStates[which] == d3d::D3DMCS_COLOR1
             ? 1
             : 0;
}

// The operation as the fragment shader tells them apart: DISABLE,
// SELECTARG1, SELECTARG2, or anything else, which modulates.
int OperationClass(std::uint32_t op) {
  // Folding the other operations into 4 also keeps them from producing separate programs with
  // identical behaviour.
  return op == d3d::D3DTOP_DISABLE || op == d3d::D3DTOP_SELECTARG1 || op == d3d::D3DTOP_SELECTARG2
             ? static_cast<int>(op)
             : 4;
}

// An argument is the texture or else the current (diffuse) colour.
int ArgumentClass(std::uint32_t argument) { return (argument & 15u) == d3d::D3DTA_TEXTURE ? 2 : 0; }

// The enabled directional lights the pipeline lights with, in index order,
// at most kMaxActiveLights, each with its direction toward the light in
// view space.
template <typename Visit>
void ForEachLight(const FixedFunctionState& state, Visit visit) {
  // Counts only lights that were visited, so the numbers passed to visit have no gaps. With index
  // 0 a point light and 3 and 5 directional, all enabled, 3 is visited as 0 and 5 as 1.
  int count = 0;
  for (const auto& [index, enabled] : state.lightEnabled) {
    if (!enabled || count == kMaxActiveLights) continue;
    auto found = state.lights.find(index);
    // LightEnable can name an index that has no entry in lights.
    const d3d::Light light = found != state.lights.end() ? found->second : DefaultLight();
    if (light.type != d3d::D3DLIGHT_DIRECTIONAL) continue;
    const d3d::Vector3& dir = light.direction;
    float v[3];
    for (int j = 0; j < 3; ++j)
      v[j] = dir.x * state.view.m[0][j] + dir.y * state.view.m[1][j] + dir.z * state.view.m[2][j];
    // Only the view's upper 3x3 was applied, as a direction does not move with the camera's
    // position. Dividing by the length gives the unit vector the shader's dot product needs; a
    // zero direction has none and is skipped.
    const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (length <= 0) continue;
    const float toLight[3] = {-v[0] / length, -v[1] / length, -v[2] / length};
    visit(count++, light, toLight);
  }
}

std::array<float, 4> Components(const d3d::ColorValue& c) { return {c.r, c.g, c.b, c.a}; }

}  // namespace

// Deleting the programs needs their GL context to be current.
PipelineProgram::~PipelineProgram() {
  for (const auto& [shape, variant] : variants_)
    if (variant.program) GL_CHECK(glDeleteProgram(variant.program));
}

// A trial that shows whether the shaders compile and link for this state. On false, *log holds the
// compiler's or linker's message.
bool PipelineProgram::Build(const FixedFunctionState& state, const DrawInputs& inputs, std::string* log) {
  const Shape shape = ShapeOf(state, inputs);
  const Variant* variant = VariantFor(shape, log);
  if (!variant) return false;
  // A device hardly ever draws in its first state: the driver's memory for
  // the program is not kept for nothing.
  GL_CHECK(glDeleteProgram(variant->program));
  variants_.erase(shape);
  return true;
}

// Takes in only what changes the shader code. Colours, matrices and light directions stay out, so
// states that differ in those alone share one program.
PipelineProgram::Shape PipelineProgram::ShapeOf(const FixedFunctionState& state, const DrawInputs& inputs) {
  const auto& rs = state.renderStates;
  int lights = 0;
  ForEachLight(state, [&lights](int, const d3d::Light&, const float*) { ++lights; });
  const TextureStage& t = state.stage0;
  Shape shape;
  // Flags are stored as 0 or 1 beside the numbers. A texture without texture coordinates counts as
  // no texture, and the fragment shader then reads white.
  shape.constants = {inputs.remapDepth,
                     inputs.hasNormal,
                     inputs.hasDiffuse,
                     rs[d3d::D3DRS_LIGHTING] != 0,
                     rs[d3d::D3DRS_NORMALIZENORMALS] != 0,
                     MaterialSource(state, d3d::D3DRS_DIFFUSEMATERIALSOURCE, inputs.hasDiffuse),
                     MaterialSource(state, d3d::D3DRS_AMBIENTMATERIALSOURCE, inputs.hasDiffuse),
                     MaterialSource(state, d3d::D3DRS_EMISSIVEMATERIALSOURCE, inputs.hasDiffuse),
                     lights,
                     inputs.hasTexture && inputs.hasTexCoord,
                     inputs.textureAlphaIsOne,
                     OperationClass(t.colourOp),
                     ArgumentClass(t.colourArg1),
                     ArgumentClass(t.colourArg2),
                     OperationClass(t.alphaOp),
                     ArgumentClass(t.alphaArg1),
                     ArgumentClass(t.alphaArg2),
                     inputs.opaqueTarget};
  return shape;
}

PipelineProgram::Values PipelineProgram::ValuesFor(const FixedFunctionState& state) {
  Values v;
  // World comes first, then view, because vertices are row vectors.
  const d3d::Matrix worldView = Multiply(state.world, state.view);
  // Copied in row order without transposing; the vertex shader relies on GL reading these rows as
  // columns.
  std::memcpy(v.worldView.data(), &worldView.m[0][0], sizeof worldView.m);
  std::memcpy(v.projection.data(), &state.projection.m[0][0], sizeof state.projection.m);
  NormalMatrix(worldView, v.normal.data());
  v.materialDiffuse = Components(state.material.diffuse);
  v.materialAmbient = Components(state.material.ambient);
  v.materialEmissive = Components(state.material.emissive);
  // The ambient render state is a packed 0xAARRGGBB colour, unlike the material's float
  // components.
  v.ambient = UnitComponents(state.renderStates[d3d::D3DRS_AMBIENT]);
  ForEachLight(state, [&v](int i, const d3d::Light& light, const float* toLight) {
    const auto n = static_cast<std::size_t>(i);
    const std::array<float, 4> diffuse = Components(light.diffuse), lightAmbient = Components(light.ambient);
    // The arrays are flat, as glUniform3fv and glUniform4fv take them: light 2 has its direction
    // at floats 6 to 8 and its colours at 8 to 11.
    for (std::size_t j = 0; j < 3; ++j) v.toLight[3 * n + j] = toLight[j];
    for (std::size_t j = 0; j < 4; ++j) {
      v.lightDiffuse[4 * n + j] = diffuse[j];
      v.lightAmbient[4 * n + j] = lightAmbient[j];
    }
  });
  return v;
}

// Returns the cached program for shape or builds one. A failure returns null, fills *log and
// caches nothing, so the next request tries again.
PipelineProgram::Variant* PipelineProgram::VariantFor(const Shape& shape, std::string* log) {
  if (const auto found = variants_.find(shape); found != variants_.end()) return &found->second;
  static_assert(std::size(kShapeConstants) == std::tuple_size_v<decltype(shape.constants)>);
  // GLSL wants #version ahead of everything but comments and white space, so the constants follow
  // it.
  std::string constants = "#version 330 core\n";
  for (std::size_t i = 0; i < shape.constants.size(); ++i) {
    const int value = shape.constants[i];
    // Flags are spelled as true or false since GLSL does not convert an int to bool in a
    // condition. Results look like "#define LIGHTING true" and "#define LIGHT_COUNT 2".
    constants += std::string("#define ") + kShapeConstants[i].name + " " +
                 (kShapeConstants[i].flag ? (value ? "true" : "false") : std::to_string(value)) + "\n";
  }
  const std::string vertex = constants + kVertexShader, fragment = constants + kFragmentShader;
  const GLuint vs = Compile(GL_VERTEX_SHADER, vertex.c_str(), log);
  if (!vs) return nullptr;
  const GLuint fs = Compile(GL_FRAGMENT_SHADER, fragment.c_str(), log);
  if (!fs) {
    GL_CHECK(glDeleteShader(vs));
    return nullptr;
  }
  GLuint program = GL_CHECK(glCreateProgram());
  GL_CHECK(glAttachShader(program, vs));
  GL_CHECK(glAttachShader(program, fs));
  GL_CHECK(glLinkProgram(program));
  // Attached shaders are only marked for deletion here; GL frees them together with the program,
  // on the failure path below as well.
  GL_CHECK(glDeleteShader(vs));
  GL_CHECK(glDeleteShader(fs));
  if (!StatusOk(program, GL_LINK_STATUS, glGetProgramiv, glGetProgramInfoLog, log)) {
    GL_CHECK(glDeleteProgram(program));
    return nullptr;
  }
  Variant variant;
  variant.program = program;
  // A uniform the compiler dropped, such as the material colours when LIGHTING is false, gives -1,
  // which the glUniform calls silently ignore.
  const auto at = [program](const char* name) { return GL_CHECK(glGetUniformLocation(program, name)); };
  variant.locations = {at("uWorldView"),       at("uProjection"),       at("uNormalMatrix"),
                       at("uMaterialDiffuse"), at("uMaterialAmbient"),  at("uMaterialEmissive"),
                       at("uAmbient"),         at("uToLight"),          at("uLightDiffuse"),
                       at("uLightAmbient")};
  // glUniform1i acts on the program in use. The sampler's texture unit is kept by the program, so
  // setting it once is enough.
  GL_CHECK(glUseProgram(program));
  GL_CHECK(glUniform1i(at("uTexture"), 0));
  // Apply keeps this pointer in current_, so entries must not move when later variants are added.
  return &variants_.emplace(shape, variant).first->second;
}

// Expects the variant's program to be in use already. variant.values mirrors what the program
// holds in GL, so these uniforms must not be set anywhere else without updating it.
void PipelineProgram::Load(Variant& variant, const Values& next) {
  const Locations& at = variant.locations;
  // Only what changed is loaded: each load makes the driver take in the
  // program's constants again.
  const auto changed = [&variant, &next](const auto member) {
    // A new variant has no mirror yet and takes everything. Floats are compared exactly, so a NaN
    // counts as changed each time.
    return !variant.loaded || next.*member != variant.values.*member;
  };
  // GL_FALSE leaves the rows to be read as columns, the transposition the shader's M * v order
  // depends on.
  if (changed(&Values::worldView)) GL_CHECK(glUniformMatrix4fv(at.worldView, 1, GL_FALSE, next.worldView.data()));
  if (changed(&Values::projection)) GL_CHECK(glUniformMatrix4fv(at.projection, 1, GL_FALSE, next.projection.data()));
  if (changed(&Values::normal)) GL_CHECK(glUniformMatrix3fv(at.normalMatrix, 1, GL_FALSE, next.normal.data()));
  if (changed(&Values::materialDiffuse)) GL_CHECK(glUniform4fv(at.materialDiffuse, 1, next.materialDiffuse.data()));
  if (changed(&Values::materialAmbient)) GL_CHECK(glUniform4fv(at.materialAmbient, 1, next.materialAmbient.data()));
  if (changed(&Values::materialEmissive)) GL_CHECK(glUniform4fv(at.materialEmissive, 1, next.materialEmissive.data()));
  if (changed(&Values::ambient)) GL_CHECK(glUniform4fv(at.ambient, 1, next.ambient.data()));
  // All eight slots are sent whatever the number of lights; the shader loops over the first
  // LIGHT_COUNT only.
  if (changed(&Values::toLight)) GL_CHECK(glUniform3fv(at.toLight, kMaxActiveLights, next.toLight.data()));
  if (changed(&Values::lightDiffuse))
    GL_CHECK(glUniform4fv(at.lightDiffuse, kMaxActiveLights, next.lightDiffuse.data()));
  if (changed(&Values::lightAmbient))
    GL_CHECK(glUniform4fv(at.lightAmbient, kMaxActiveLights, next.lightAmbient.data()));
  variant.values = next;
  variant.loaded = true;
}

// The caller must pass a new stateVersion after any change to state. The shortcut compares only
// the version and the inputs, so a change under an old version would draw with the earlier values.
bool PipelineProgram::Apply(const FixedFunctionState& state, std::uint64_t stateVersion, const DrawInputs& inputs) {
  // Most draws of a frame share their state.
  if (current_ && stateVersion == currentVersion_ && inputs == currentInputs_) {
    // Uniform values stay with their program, so making it current again needs no reload.
    if (!inUse_) GL_CHECK(glUseProgram(current_->program));
    inUse_ = true;
    return true;
  }
  std::string log;
  Variant* variant = VariantFor(ShapeOf(state, inputs), &log);
  if (!variant) {
    std::fprintf(stderr, "tolvex-d3d9: a pipeline program cannot be built: %s\n", log.c_str());
    // Without a current variant the shortcut cannot match, and the next call goes through
    // VariantFor again.
    current_ = nullptr;
    inUse_ = false;
    return false;
  }
  // Has to come before Load, whose glUniform calls go to the program in use.
  GL_CHECK(glUseProgram(variant->program));
  inUse_ = true;
  Load(*variant, ValuesFor(state));
  // Recorded only once the values are loaded, so the shortcut finds a program that is ready to
  // draw.
  current_ = variant;
  currentVersion_ = stateVersion;
  currentInputs_ = inputs;
  return true;
}

}  // namespace d3d9_gl
