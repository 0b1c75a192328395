/*
 * Owns a framebuffer object whose colour attachment is a texture: pixels are read back through the
 * framebuffer and written through the texture. Create has to come before the other calls, and all
 * of them need the context current. GL state is not restored afterwards: Create, Bind and Clear
 * leave the framebuffer bound, and Read leaves it bound for reading.
 */
#include "d3d9_gl/render_target.h"

#include <array>

#include "d3d9_gl/format_conversion.h"

namespace d3d9_gl {

RenderTarget::~RenderTarget() {
  if (framebuffer_) GL_CHECK(glDeleteFramebuffers(1, &framebuffer_));
  if (colour_) GL_CHECK(glDeleteTextures(1, &colour_));
  if (depth_) GL_CHECK(glDeleteRenderbuffers(1, &depth_));
}

// On failure the names made so far stay in the members, and the destructor deletes them.
bool RenderTarget::Create(int width, int height, d3d::Format depthFormat) {
  width_ = width;
  height_ = height;
  GL_CHECK(glGenTextures(1, &colour_));
  GL_CHECK(glBindTexture(GL_TEXTURE_2D, colour_));
  // GL's default minifying filter wants mipmaps; with this single level the texture would be
  // incomplete for sampling.
  GL_CHECK(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST));
  GL_CHECK(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST));
  GL_CHECK(glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, nullptr));
  GL_CHECK(glGenFramebuffers(1, &framebuffer_));
  GL_CHECK(glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_));
  GL_CHECK(glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour_, 0));
  if (depthFormat != d3d::D3DFMT_UNKNOWN) {
    GL_CHECK(glGenRenderbuffers(1, &depth_));
    GL_CHECK(glBindRenderbuffer(GL_RENDERBUFFER, depth_));
    const bool stencil = depthFormat == d3d::D3DFMT_D24S8;
    GL_CHECK(
        glRenderbufferStorage(GL_RENDERBUFFER, stencil ? GL_DEPTH24_STENCIL8 : GL_DEPTH_COMPONENT16, width, height));
    // D24S8 packs depth and stencil into one renderbuffer, hence the combined attachment; other
    // depth formats get 16 bits of depth and no stencil.
    GL_CHECK(glFramebufferRenderbuffer(GL_FRAMEBUFFER, stencil ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT,
                                       GL_RENDERBUFFER, depth_));
  }
  const bool complete = GL_CHECK(glCheckFramebufferStatus(GL_FRAMEBUFFER)) == GL_FRAMEBUFFER_COMPLETE;
  GL_CHECK(glBindTexture(GL_TEXTURE_2D, 0));
  return complete && !GlFailed();
}

void RenderTarget::Bind() const {
  GL_CHECK(glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_));
  GL_CHECK(glViewport(0, 0, width_, height_));
}

void RenderTarget::Read(const d3d::Rect& area, std::uint32_t* pixels, std::int32_t pitch) const {
  GL_CHECK(glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_));
  GL_CHECK(glPixelStorei(GL_PACK_ALIGNMENT, 4));
  // GL counts row length in pixels: a pitch of 2560 bytes gives 640. It goes back to 0 after the
  // read, so that later transfers take their rows as tightly packed.
  GL_CHECK(glPixelStorei(GL_PACK_ROW_LENGTH, pitch / 4));
  GL_CHECK(glReadPixels(area.left, area.top, area.right - area.left, area.bottom - area.top, GL_BGRA,
                        GL_UNSIGNED_INT_8_8_8_8_REV, pixels));
  GL_CHECK(glPixelStorei(GL_PACK_ROW_LENGTH, 0));
}

void RenderTarget::Write(const d3d::Rect& area, const std::uint32_t* pixels, std::int32_t pitch) {
  GL_CHECK(glBindTexture(GL_TEXTURE_2D, colour_));
  GL_CHECK(glPixelStorei(GL_UNPACK_ALIGNMENT, 4));
  GL_CHECK(glPixelStorei(GL_UNPACK_ROW_LENGTH, pitch / 4));
  GL_CHECK(glTexSubImage2D(GL_TEXTURE_2D, 0, area.left, area.top, area.right - area.left, area.bottom - area.top,
                           GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, pixels));
  GL_CHECK(glPixelStorei(GL_UNPACK_ROW_LENGTH, 0));
  GL_CHECK(glBindTexture(GL_TEXTURE_2D, 0));
}

void RenderTarget::Clear(const d3d::Rect* area, bool colour, d3d::Color value, bool depth, float z) {
  Bind();
  // glClear ignores the viewport set by Bind but obeys the scissor box, so the area is passed as
  // one.
  if (area) {
    GL_CHECK(glEnable(GL_SCISSOR_TEST));
    GL_CHECK(glScissor(area->left, area->top, area->right - area->left, area->bottom - area->top));
  }
  GLbitfield mask = 0;
  if (colour) {
    GL_CHECK(glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE));
    const std::array<float, 4> rgba = UnitComponents(value);
    GL_CHECK(glClearColor(rgba[0], rgba[1], rgba[2], rgba[3]));
    mask |= GL_COLOR_BUFFER_BIT;
  }
  // A depth clear asked of a target without a depth buffer is dropped, and the colour clear still
  // runs.
  if (depth && depth_) {
    // The depth write mask also masks clears; Direct3D clears regardless.
    GL_CHECK(glDepthMask(GL_TRUE));
    GL_CHECK(glClearDepth(z));
    mask |= GL_DEPTH_BUFFER_BIT;
  }
  if (mask) GL_CHECK(glClear(mask));
  GL_CHECK(glDisable(GL_SCISSOR_TEST));
}

}  // namespace d3d9_gl
