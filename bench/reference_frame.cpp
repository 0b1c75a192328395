#include "bench/reference_frame.h"

#include <cmath>
#include <cstddef>
#include <stdexcept>
#include <string>

#include "d3dx/math.h"
#include "terrain/terrain_chunk.h"

namespace bench {

namespace {

// Positions as the control's pipeline places them (row 0 at the top, so y
// is flipped), and the lighting of one directional light with every colour
// from the material, folded into two terms on the CPU.
const char* const kVertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 3) in vec2 aTexCoord;
uniform mat4 uWorldView;
uniform mat4 uProjection;
uniform mat3 uNormalMatrix;
uniform vec3 uToLight;
uniform vec3 uLit;
uniform vec3 uDiffuse;
out vec3 vColour;
out vec2 vTexCoord;
void main() {
  vec4 clip = uProjection * (uWorldView * vec4(aPosition, 1.0));
  REMAP_DEPTH
  clip.y = -clip.y;
  gl_Position = clip;
  vTexCoord = aTexCoord;
  vColour = clamp(uLit + uDiffuse * max(0.0, dot(uNormalMatrix * aNormal, uToLight)), 0.0, 1.0);
}
)";

const char* const kFragmentShader = R"(#version 330 core
in vec3 vColour;
in vec2 vTexCoord;
uniform sampler2D uTexture;
out vec4 fragColour;
void main() { fragColour = vec4(texture(uTexture, vTexCoord).rgb * vColour, 1.0); }
)";

struct TexelFormat {
  GLint internalFormat;
  GLenum format, type;
};

TexelFormat GlFormatOf(d3d::Format format) {
  switch (format) {
    case d3d::D3DFMT_X4R4G4B4: return {GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV};
    case d3d::D3DFMT_X1R5G5B5: return {GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV};
    case d3d::D3DFMT_R5G6B5: return {GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5};
    case d3d::D3DFMT_X8R8G8B8: return {GL_RGBA8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV};
    default: throw std::runtime_error("the floor draws no texture of format " + std::to_string(format));
  }
}

const void* Offset(std::size_t bytes) { return reinterpret_cast<const void*>(bytes); }

}  // namespace

ReferenceFrame::ReferenceFrame(ReferenceContext& context, const FrameScene& scene, const Overlay* overlay)
    : context_(context), width_(scene.width), height_(scene.height), cullMode_(scene.cullMode), overlay_(overlay) {
  context_.MakeCurrent();
  // Direct3D's depth range 0..1, as the control's module sets it up.
  std::string vertexShader = kVertexShader;
  const std::string remap = "REMAP_DEPTH";
  vertexShader.replace(vertexShader.find(remap), remap.size(),
                       context_.hasClipControl() ? "" : "clip.z = 2.0 * clip.z - clip.w;");
  if (context_.hasClipControl()) glClipControl(GL_LOWER_LEFT, GL_ZERO_TO_ONE);
  program_ = BuildProgram(vertexShader.c_str(), kFragmentShader);

  glGenTextures(1, &colour_);
  glBindTexture(GL_TEXTURE_2D, colour_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, nullptr);
  glGenRenderbuffers(1, &depth_);
  glBindRenderbuffer(GL_RENDERBUFFER, depth_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, width_, height_);
  glGenFramebuffers(1, &framebuffer_);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour_, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    throw std::runtime_error("the floor's framebuffer is incomplete");

  glGenSamplers(1, &sampler_);
  glSamplerParameteri(sampler_, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glSamplerParameteri(sampler_, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glSamplerParameteri(sampler_, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glSamplerParameteri(sampler_, GL_TEXTURE_WRAP_T, GL_REPEAT);

  constexpr GLsizei kStride = sizeof(terrain::TerrainChunk::Vertex);
  for (const SceneChunk& c : scene.chunks) {
    Chunk chunk;
    chunk.strips = c.strips;
    chunk.verticesPerStrip = c.verticesPerStrip;
    glGenVertexArrays(1, &chunk.vertexArray);
    glBindVertexArray(chunk.vertexArray);
    glGenBuffers(1, &chunk.buffer);
    glBindBuffer(GL_ARRAY_BUFFER, chunk.buffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(c.vertices.size()), c.vertices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, kStride, Offset(offsetof(terrain::TerrainChunk::Vertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, kStride, Offset(offsetof(terrain::TerrainChunk::Vertex, nx)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, kStride, Offset(offsetof(terrain::TerrainChunk::Vertex, u)));
    const TexelFormat f = GlFormatOf(c.format);
    glGenTextures(1, &chunk.texture);
    glBindTexture(GL_TEXTURE_2D, chunk.texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, f.internalFormat, static_cast<GLsizei>(c.textureWidth),
                 static_cast<GLsizei>(c.textureHeight), 0, f.format, f.type, c.texels.data());
    chunks_.push_back(chunk);
  }
  glBindVertexArray(0);
  glUseProgram(program_);
  SetUniforms(scene);
  const d3d::Color s = scene.sky;
  sky_[0] = static_cast<float>((s >> 16) & 0xFFu) / 255.0f;
  sky_[1] = static_cast<float>((s >> 8) & 0xFFu) / 255.0f;
  sky_[2] = static_cast<float>(s & 0xFFu) / 255.0f;
  sky_[3] = static_cast<float>(s >> 24) / 255.0f;
  pixels_.resize(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_));
  if (glGetError() != GL_NO_ERROR) throw std::runtime_error("OpenGL error while the floor was set up");
}

ReferenceFrame::~ReferenceFrame() {
  context_.MakeCurrent();
  for (const Chunk& c : chunks_) {
    glDeleteVertexArrays(1, &c.vertexArray);
    glDeleteBuffers(1, &c.buffer);
    glDeleteTextures(1, &c.texture);
  }
  glDeleteSamplers(1, &sampler_);
  glDeleteProgram(program_);
  glDeleteFramebuffers(1, &framebuffer_);
  glDeleteRenderbuffers(1, &depth_);
  glDeleteTextures(1, &colour_);
}

// The control's matrices are Direct3D's row-vector ones; uploaded as they
// are, GLSL reads their transposes, so M * v there is v * M here.
void ReferenceFrame::SetUniforms(const FrameScene& scene) {
  d3d::Matrix worldView, inverse;
  d3dx::MatrixMultiply(&worldView, &scene.world, &scene.view);
  glUniformMatrix4fv(glGetUniformLocation(program_, "uWorldView"), 1, GL_FALSE, &worldView.m[0][0]);
  glUniformMatrix4fv(glGetUniformLocation(program_, "uProjection"), 1, GL_FALSE, &scene.projection.m[0][0]);
  // Normals go by the inverse transpose of the world-view's upper 3 x 3.
  d3dx::MatrixInverse(&inverse, nullptr, &worldView);
  float normal[9];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) normal[3 * i + j] = inverse.m[j][i];
  glUniformMatrix3fv(glGetUniformLocation(program_, "uNormalMatrix"), 1, GL_FALSE, normal);

  // The light's direction is in world space; lighting is in view space.
  const d3d::Vector3& d = scene.sun.direction;
  float toLight[3];
  for (int j = 0; j < 3; ++j)
    toLight[j] = d.x * scene.view.m[0][j] + d.y * scene.view.m[1][j] + d.z * scene.view.m[2][j];
  const float length = std::sqrt(toLight[0] * toLight[0] + toLight[1] * toLight[1] + toLight[2] * toLight[2]);
  for (float& v : toLight) v = -v / length;
  glUniform3fv(glGetUniformLocation(program_, "uToLight"), 1, toLight);

  const d3d::Material& m = scene.material;
  const d3d::Light& l = scene.sun;
  const float ambient[3] = {static_cast<float>((scene.ambient >> 16) & 0xFFu) / 255.0f,
                            static_cast<float>((scene.ambient >> 8) & 0xFFu) / 255.0f,
                            static_cast<float>(scene.ambient & 0xFFu) / 255.0f};
  const float materialAmbient[3] = {m.ambient.r, m.ambient.g, m.ambient.b};
  const float materialEmissive[3] = {m.emissive.r, m.emissive.g, m.emissive.b};
  const float lightAmbient[3] = {l.ambient.r, l.ambient.g, l.ambient.b};
  const float materialDiffuse[3] = {m.diffuse.r, m.diffuse.g, m.diffuse.b};
  const float lightDiffuse[3] = {l.diffuse.r, l.diffuse.g, l.diffuse.b};
  float lit[3], diffuse[3];
  for (int j = 0; j < 3; ++j) {
    lit[j] = scene.lighting
                 ? materialEmissive[j] + materialAmbient[j] * ambient[j] + materialAmbient[j] * lightAmbient[j]
                 : 1.0f;
    diffuse[j] = scene.lighting ? materialDiffuse[j] * lightDiffuse[j] : 0.0f;
  }
  glUniform3fv(glGetUniformLocation(program_, "uLit"), 1, lit);
  glUniform3fv(glGetUniformLocation(program_, "uDiffuse"), 1, diffuse);
  glUniform1i(glGetUniformLocation(program_, "uTexture"), 0);
}

void ReferenceFrame::Draw() {
  context_.MakeCurrent();
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glViewport(0, 0, width_, height_);
  glClearColor(sky_[0], sky_[1], sky_[2], sky_[3]);
  glClearDepth(1.0);
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  // The y flip turns Direct3D's clockwise on screen into counter-clockwise
  // in GL's window coordinates, as in the control's module.
  if (cullMode_ == d3d::D3DCULL_NONE) {
    glDisable(GL_CULL_FACE);
  } else {
    glEnable(GL_CULL_FACE);
    glFrontFace(cullMode_ == d3d::D3DCULL_CW ? GL_CW : GL_CCW);
    glCullFace(GL_BACK);
  }
  glUseProgram(program_);
  glActiveTexture(GL_TEXTURE0);
  glBindSampler(0, sampler_);
  for (const Chunk& c : chunks_) {
    glBindVertexArray(c.vertexArray);
    glBindTexture(GL_TEXTURE_2D, c.texture);
    for (std::int32_t s = 0; s < c.strips; ++s)
      glDrawArrays(GL_TRIANGLE_STRIP, s * c.verticesPerStrip, c.verticesPerStrip);
  }
  glBindVertexArray(0);
  if (overlay_) {
    const d3d::Rect& a = overlay_->area;
    glBindTexture(GL_TEXTURE_2D, colour_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexSubImage2D(GL_TEXTURE_2D, 0, a.left, a.top, a.right - a.left, a.bottom - a.top, GL_BGRA,
                    GL_UNSIGNED_INT_8_8_8_8_REV, overlay_->pixels.data());
  }
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glReadPixels(0, 0, width_, height_, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, pixels_.data());
}

std::size_t DifferingPixels(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
  std::size_t differing = a.size() > b.size() ? a.size() - b.size() : b.size() - a.size();
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) differing += ((a[i] ^ b[i]) & 0x00FFFFFFu) != 0;
  return differing;
}

}  // namespace bench
