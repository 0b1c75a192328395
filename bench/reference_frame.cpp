/*
 * Draws a scene's chunks into an offscreen framebuffer and reads the picture back into memory. The
 * constructor builds the program, targets and sampler and sets the uniforms once; Add turns a
 * chunk into a vertex array, buffer and texture; Draw renders those in chunks_, lays the overlay
 * over them and fills pixels_. Rows stay top first because the vertex shader flips y: the
 * picture's top row lands in row 0, where OpenGL's uploads and reads begin. The constructor, Add,
 * Draw and the destructor make the context current first, as another may have been used in
 * between.
 */
#include "bench/reference_frame.h"

#include <cstddef>
#include <stdexcept>
#include <string>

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

const void* Offset(std::size_t bytes) { return reinterpret_cast<const void*>(bytes); }

}  // namespace

// Keeps a pointer to the overlay, not a copy, so it must live until the last Draw. The scene is
// read only here.
ReferenceFrame::ReferenceFrame(ReferenceContext& context, const GlScene& scene, const Overlay* overlay)
    : context_(context),
      width_(scene.width),
      height_(scene.height),
      cull_(scene.cull),
      frontFace_(scene.frontFace),
      overlay_(overlay) {
  context_.MakeCurrent();
  // Direct3D's depth range 0..1, as the control's module sets it up.
  std::string vertexShader = kVertexShader;
  const std::string remap = "REMAP_DEPTH";
  // Without clip control OpenGL's depth runs from -w to w, so 0..w is stretched onto it: at w = 1,
  // z 0 becomes -1, 0.5 becomes 0 and 1 stays 1. With it, the marker is simply removed.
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

  // glUniform calls act on the program in use, so it is bound before SetUniforms.
  glUseProgram(program_);
  SetUniforms(scene);
  for (int i = 0; i < 4; ++i) sky_[i] = scene.sky[i];
  pixels_.resize(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_));
  if (glGetError() != GL_NO_ERROR) throw std::runtime_error("OpenGL error while the floor was set up");
}

void ReferenceFrame::Add(const GlChunk& c) {
  context_.MakeCurrent();
  Chunk chunk;
  chunk.strips = c.strips;
  chunk.verticesPerStrip = c.verticesPerStrip;
  glGenVertexArrays(1, &chunk.vertexArray);
  // The vertex array records the attribute layout and the buffer bound at each
  // glVertexAttribPointer call, so Draw has to bind only this to get both.
  glBindVertexArray(chunk.vertexArray);
  glGenBuffers(1, &chunk.buffer);
  glBindBuffer(GL_ARRAY_BUFFER, chunk.buffer);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(c.vertices.size()), c.vertices.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, c.stride, Offset(c.positionOffset));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, c.stride, Offset(c.normalOffset));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, c.stride, Offset(c.texCoordOffset));
  glBindVertexArray(0);
  glGenTextures(1, &chunk.texture);
  glBindTexture(GL_TEXTURE_2D, chunk.texture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  // Takes rows as packed without padding: five 2-byte texels are 10 bytes, where the default
  // alignment of 4 would step 12 and skew the picture.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, c.internalFormat, c.textureWidth, c.textureHeight, 0, c.format, c.type,
               c.texels.data());
  (c.drawn ? chunks_ : held_).push_back(chunk);
  // The chunk is already in its list, so the destructor frees its objects even when this throws.
  if (glGetError() != GL_NO_ERROR) throw std::runtime_error("OpenGL error while the floor took a chunk");
}

ReferenceFrame::~ReferenceFrame() {
  // Object names belong to a context; under another one, the same numbers could name its objects.
  context_.MakeCurrent();
  for (const std::vector<Chunk>* chunks : {&chunks_, &held_}) {
    for (const Chunk& c : *chunks) {
      glDeleteVertexArrays(1, &c.vertexArray);
      glDeleteBuffers(1, &c.buffer);
      glDeleteTextures(1, &c.texture);
    }
  }
  glDeleteSamplers(1, &sampler_);
  glDeleteProgram(program_);
  glDeleteFramebuffers(1, &framebuffer_);
  glDeleteRenderbuffers(1, &depth_);
  glDeleteTextures(1, &colour_);
}

void ReferenceFrame::SetUniforms(const GlScene& scene) {
  glUniformMatrix4fv(glGetUniformLocation(program_, "uWorldView"), 1, GL_FALSE, scene.worldView);
  glUniformMatrix4fv(glGetUniformLocation(program_, "uProjection"), 1, GL_FALSE, scene.projection);
  glUniformMatrix3fv(glGetUniformLocation(program_, "uNormalMatrix"), 1, GL_FALSE, scene.normalMatrix);
  glUniform3fv(glGetUniformLocation(program_, "uToLight"), 1, scene.toLight);
  glUniform3fv(glGetUniformLocation(program_, "uLit"), 1, scene.lit);
  glUniform3fv(glGetUniformLocation(program_, "uDiffuse"), 1, scene.diffuse);
  glUniform1i(glGetUniformLocation(program_, "uTexture"), 0);
}

void ReferenceFrame::Draw() {
  context_.MakeCurrent();
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glViewport(0, 0, width_, height_);
  glClearColor(sky_[0], sky_[1], sky_[2], sky_[3]);
  glClearDepth(1.0);
  // glClear leaves the depth buffer untouched while the mask is off, so it comes on first.
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  // At equal depth the later chunk wins, so the order of Add can show. Equality also lets geometry
  // at the far plane, depth 1, pass against the cleared buffer.
  glDepthFunc(GL_LEQUAL);
  if (!cull_) {
    glDisable(GL_CULL_FACE);
  } else {
    glEnable(GL_CULL_FACE);
    // Winding is judged after the shader's y flip, which reverses it, so the scene's value must be
    // meant for the flipped picture.
    glFrontFace(frontFace_);
    glCullFace(GL_BACK);
  }
  glUseProgram(program_);
  glActiveTexture(GL_TEXTURE0);
  glBindSampler(0, sampler_);
  for (const Chunk& c : chunks_) {
    glBindVertexArray(c.vertexArray);
    glBindTexture(GL_TEXTURE_2D, c.texture);
    // Strips lie back to back in one buffer: with 10 vertices each, strip 2 covers vertices 20 to
    // 29.
    for (std::int32_t s = 0; s < c.strips; ++s)
      glDrawArrays(GL_TRIANGLE_STRIP, s * c.verticesPerStrip, c.verticesPerStrip);
  }
  glBindVertexArray(0);
  if (overlay_) {
    const PixelRect& a = overlay_->area;
    // Writing to the colour texture changes the framebuffer's picture directly, past depth test
    // and shader. With row 0 at the top, area.top serves as the y offset unchanged.
    glBindTexture(GL_TEXTURE_2D, colour_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexSubImage2D(GL_TEXTURE_2D, 0, a.left, a.top, a.right - a.left, a.bottom - a.top, GL_BGRA,
                    GL_UNSIGNED_INT_8_8_8_8_REV, overlay_->pixels.data());
  }
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glReadPixels(0, 0, width_, height_, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, pixels_.data());
}

// Compares position by position and counts the longer vector's surplus as differing: sizes 3 and 2
// with one colour changed give 2. The mask drops alpha, so 0xFF102030 equals 0x00102030.
std::size_t DifferingPixels(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
  std::size_t differing = a.size() > b.size() ? a.size() - b.size() : b.size() - a.size();
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) differing += ((a[i] ^ b[i]) & 0x00FFFFFFu) != 0;
  return differing;
}

}  // namespace bench
