#include "d3d9_gl/pipeline_program.h"

#include <cmath>
#include <string>

namespace d3d9_gl {

namespace {

const char* const kVertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aDiffuse;
layout(location = 3) in vec2 aTexCoord;

// Matrices arrive as Direct3D lays them out (row vectors), which GLSL
// reads as their transposes: M * v here is v * M there.
uniform mat4 uWorldView;
uniform mat4 uProjection;
uniform mat3 uNormalMatrix;
uniform bool uRemapDepth;
uniform bool uHasNormal;
uniform bool uHasDiffuse;
uniform bool uLighting;
uniform bool uNormalize;
uniform vec4 uMaterialDiffuse;
uniform vec4 uMaterialAmbient;
uniform vec4 uMaterialEmissive;
uniform int uDiffuseSource;
uniform int uAmbientSource;
uniform int uEmissiveSource;
uniform vec4 uAmbient;
uniform int uLightCount;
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
  if (uRemapDepth) clip.z = 2.0 * clip.z - clip.w;
  clip.y = -clip.y;
  gl_Position = clip;
  vTexCoord = aTexCoord;

  vec4 vertexColour = uHasDiffuse ? aDiffuse : vec4(1.0);
  if (!uLighting) {
    vColour = vertexColour;
    return;
  }
  vec4 diffuse = Source(uDiffuseSource, uMaterialDiffuse, vertexColour);
  vec4 ambient = Source(uAmbientSource, uMaterialAmbient, vertexColour);
  vec4 emissive = Source(uEmissiveSource, uMaterialEmissive, vertexColour);
  vec3 n = uHasNormal ? uNormalMatrix * aNormal : vec3(0.0);
  if (uNormalize && dot(n, n) > 0.0) n = normalize(n);
  vec3 colour = emissive.rgb + ambient.rgb * uAmbient.rgb;
  for (int i = 0; i < uLightCount; ++i) {
    colour += ambient.rgb * uLightAmbient[i].rgb;
    colour += diffuse.rgb * uLightDiffuse[i].rgb * max(0.0, dot(n, uToLight[i]));
  }
  vColour = vec4(clamp(colour, 0.0, 1.0), clamp(diffuse.a, 0.0, 1.0));
}
)";

const char* const kFragmentShader = R"(#version 330 core
in vec4 vColour;
in vec2 vTexCoord;
uniform sampler2D uTexture;
uniform bool uHasTexture;
uniform bool uTextureAlphaIsOne;
uniform int uColourOp;
uniform int uColourArg1;
uniform int uColourArg2;
uniform int uAlphaOp;
uniform int uAlphaArg1;
uniform int uAlphaArg2;
out vec4 fragColour;

// Stage 0: CURRENT is the diffuse colour. Without a texture the texture
// reads as white, so untextured geometry shows its diffuse colour.
vec4 Argument(int argument, vec4 texel) {
  return (argument & 15) == 2 ? texel : vColour;
}

vec4 Combine(int op, int arg1, int arg2, vec4 texel) {
  if (op == 1) return vColour;
  if (op == 2) return Argument(arg1, texel);
  if (op == 3) return Argument(arg2, texel);
  return Argument(arg1, texel) * Argument(arg2, texel);
}

void main() {
  vec4 texel = vec4(1.0);
  if (uHasTexture) {
    texel = texture(uTexture, vTexCoord);
    if (uTextureAlphaIsOne) texel.a = 1.0;
  }
  vec4 colour = Combine(uColourOp, uColourArg1, uColourArg2, texel);
  vec4 alpha = uColourOp == 1 ? vColour : Combine(uAlphaOp, uAlphaArg1, uAlphaArg2, texel);
  fragColour = vec4(colour.rgb, alpha.a);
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
  char text[2048] = {};
  getLog(object, sizeof text, nullptr, text);
  *log = text;
  return false;
}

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

void SetColour(GLint location, const d3d::ColorValue& c) { GL_CHECK(glUniform4f(location, c.r, c.g, c.b, c.a)); }

int MaterialSource(const FixedFunctionState& state, d3d::RenderState which, bool hasDiffuse) {
  // Only the diffuse vertex colour exists here; COLOR2 (specular) and a
  // missing colour fall back to the material, as Direct3D does.
  return state.renderStates[d3d::D3DRS_COLORVERTEX] && hasDiffuse &&
                 state.renderStates[which] == d3d::D3DMCS_COLOR1
             ? 1
             : 0;
}

}  // namespace

PipelineProgram::~PipelineProgram() {
  if (program_) GL_CHECK(glDeleteProgram(program_));
}

bool PipelineProgram::Build(std::string* log) {
  GLuint vs = Compile(GL_VERTEX_SHADER, kVertexShader, log);
  if (!vs) return false;
  GLuint fs = Compile(GL_FRAGMENT_SHADER, kFragmentShader, log);
  if (!fs) {
    GL_CHECK(glDeleteShader(vs));
    return false;
  }
  program_ = GL_CHECK(glCreateProgram());
  GL_CHECK(glAttachShader(program_, vs));
  GL_CHECK(glAttachShader(program_, fs));
  GL_CHECK(glLinkProgram(program_));
  GL_CHECK(glDeleteShader(vs));
  GL_CHECK(glDeleteShader(fs));
  if (!StatusOk(program_, GL_LINK_STATUS, glGetProgramiv, glGetProgramInfoLog, log)) {
    GL_CHECK(glDeleteProgram(program_));
    program_ = 0;
    return false;
  }
  return true;
}

GLint PipelineProgram::Uniform(const char* name) const { return GL_CHECK(glGetUniformLocation(program_, name)); }

void PipelineProgram::Apply(const FixedFunctionState& state, const DrawInputs& inputs) {
  GL_CHECK(glUseProgram(program_));
  const d3d::Matrix worldView = Multiply(state.world, state.view);
  GL_CHECK(glUniformMatrix4fv(Uniform("uWorldView"), 1, GL_FALSE, &worldView.m[0][0]));
  GL_CHECK(glUniformMatrix4fv(Uniform("uProjection"), 1, GL_FALSE, &state.projection.m[0][0]));
  float normal[9];
  NormalMatrix(worldView, normal);
  GL_CHECK(glUniformMatrix3fv(Uniform("uNormalMatrix"), 1, GL_FALSE, normal));
  GL_CHECK(glUniform1i(Uniform("uRemapDepth"), inputs.remapDepth));
  GL_CHECK(glUniform1i(Uniform("uHasNormal"), inputs.hasNormal));
  GL_CHECK(glUniform1i(Uniform("uHasDiffuse"), inputs.hasDiffuse));

  const auto& rs = state.renderStates;
  GL_CHECK(glUniform1i(Uniform("uLighting"), rs[d3d::D3DRS_LIGHTING] != 0));
  GL_CHECK(glUniform1i(Uniform("uNormalize"), rs[d3d::D3DRS_NORMALIZENORMALS] != 0));
  SetColour(Uniform("uMaterialDiffuse"), state.material.diffuse);
  SetColour(Uniform("uMaterialAmbient"), state.material.ambient);
  SetColour(Uniform("uMaterialEmissive"), state.material.emissive);
  GL_CHECK(glUniform1i(Uniform("uDiffuseSource"),
                       MaterialSource(state, d3d::D3DRS_DIFFUSEMATERIALSOURCE, inputs.hasDiffuse)));
  GL_CHECK(glUniform1i(Uniform("uAmbientSource"),
                       MaterialSource(state, d3d::D3DRS_AMBIENTMATERIALSOURCE, inputs.hasDiffuse)));
  GL_CHECK(glUniform1i(Uniform("uEmissiveSource"),
                       MaterialSource(state, d3d::D3DRS_EMISSIVEMATERIALSOURCE, inputs.hasDiffuse)));
  const std::uint32_t ambient = rs[d3d::D3DRS_AMBIENT];
  GL_CHECK(glUniform4f(Uniform("uAmbient"), ((ambient >> 16) & 0xFFu) / 255.0f, ((ambient >> 8) & 0xFFu) / 255.0f,
                       (ambient & 0xFFu) / 255.0f, (ambient >> 24) / 255.0f));

  // Directional lights only; the direction is in world space and lighting
  // is done in view space.
  int count = 0;
  float toLight[3 * kMaxActiveLights] = {};
  float diffuse[4 * kMaxActiveLights] = {};
  float lightAmbient[4 * kMaxActiveLights] = {};
  for (const auto& [index, enabled] : state.lightEnabled) {
    if (!enabled || count == kMaxActiveLights) continue;
    auto found = state.lights.find(index);
    const d3d::Light light = found != state.lights.end() ? found->second : DefaultLight();
    if (light.type != d3d::D3DLIGHT_DIRECTIONAL) continue;
    const d3d::Vector3& dir = light.direction;
    float v[3];
    for (int j = 0; j < 3; ++j) v[j] = dir.x * state.view.m[0][j] + dir.y * state.view.m[1][j] + dir.z * state.view.m[2][j];
    const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (length <= 0) continue;
    for (int j = 0; j < 3; ++j) toLight[3 * count + j] = -v[j] / length;
    const d3d::ColorValue& d = light.diffuse;
    const d3d::ColorValue& a = light.ambient;
    const float dv[4] = {d.r, d.g, d.b, d.a}, av[4] = {a.r, a.g, a.b, a.a};
    for (int j = 0; j < 4; ++j) {
      diffuse[4 * count + j] = dv[j];
      lightAmbient[4 * count + j] = av[j];
    }
    ++count;
  }
  GL_CHECK(glUniform1i(Uniform("uLightCount"), count));
  GL_CHECK(glUniform3fv(Uniform("uToLight"), kMaxActiveLights, toLight));
  GL_CHECK(glUniform4fv(Uniform("uLightDiffuse"), kMaxActiveLights, diffuse));
  GL_CHECK(glUniform4fv(Uniform("uLightAmbient"), kMaxActiveLights, lightAmbient));

  GL_CHECK(glUniform1i(Uniform("uTexture"), 0));
  GL_CHECK(glUniform1i(Uniform("uHasTexture"), inputs.hasTexture && inputs.hasTexCoord));
  GL_CHECK(glUniform1i(Uniform("uTextureAlphaIsOne"), inputs.textureAlphaIsOne));
  const TextureStage& s = state.stage0;
  GL_CHECK(glUniform1i(Uniform("uColourOp"), static_cast<GLint>(s.colourOp)));
  GL_CHECK(glUniform1i(Uniform("uColourArg1"), static_cast<GLint>(s.colourArg1)));
  GL_CHECK(glUniform1i(Uniform("uColourArg2"), static_cast<GLint>(s.colourArg2)));
  GL_CHECK(glUniform1i(Uniform("uAlphaOp"), static_cast<GLint>(s.alphaOp)));
  GL_CHECK(glUniform1i(Uniform("uAlphaArg1"), static_cast<GLint>(s.alphaArg1)));
  GL_CHECK(glUniform1i(Uniform("uAlphaArg2"), static_cast<GLint>(s.alphaArg2)));
}

}  // namespace d3d9_gl
