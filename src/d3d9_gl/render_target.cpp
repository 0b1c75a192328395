#include "d3d9_gl/render_target.h"

namespace d3d9_gl {

RenderTarget::~RenderTarget() {
  if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
  if (colour_) glDeleteTextures(1, &colour_);
  if (depth_) glDeleteRenderbuffers(1, &depth_);
}

bool RenderTarget::Create(int width, int height, d3d::Format depthFormat) {
  width_ = width;
  height_ = height;
  glGenTextures(1, &colour_);
  glBindTexture(GL_TEXTURE_2D, colour_);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, nullptr);
  glGenFramebuffers(1, &framebuffer_);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour_, 0);
  if (depthFormat != d3d::D3DFMT_UNKNOWN) {
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    const bool stencil = depthFormat == d3d::D3DFMT_D24S8;
    glRenderbufferStorage(GL_RENDERBUFFER, stencil ? GL_DEPTH24_STENCIL8 : GL_DEPTH_COMPONENT16, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, stencil ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT,
                              GL_RENDERBUFFER, depth_);
  }
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindTexture(GL_TEXTURE_2D, 0);
  return complete && glGetError() == GL_NO_ERROR;
}

void RenderTarget::Bind() const {
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glViewport(0, 0, width_, height_);
}

void RenderTarget::Read(const d3d::Rect& area, std::uint32_t* pixels, std::int32_t pitch) const {
  glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glPixelStorei(GL_PACK_ROW_LENGTH, pitch / 4);
  glReadPixels(area.left, area.top, area.right - area.left, area.bottom - area.top, GL_BGRA,
               GL_UNSIGNED_INT_8_8_8_8_REV, pixels);
  glPixelStorei(GL_PACK_ROW_LENGTH, 0);
}

void RenderTarget::Write(const d3d::Rect& area, const std::uint32_t* pixels, std::int32_t pitch) {
  glBindTexture(GL_TEXTURE_2D, colour_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, pitch / 4);
  glTexSubImage2D(GL_TEXTURE_2D, 0, area.left, area.top, area.right - area.left, area.bottom - area.top, GL_BGRA,
                  GL_UNSIGNED_INT_8_8_8_8_REV, pixels);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glBindTexture(GL_TEXTURE_2D, 0);
}

void RenderTarget::Clear(const d3d::Rect* area, bool colour, d3d::Color value, bool depth, float z) {
  Bind();
  if (area) {
    glEnable(GL_SCISSOR_TEST);
    glScissor(area->left, area->top, area->right - area->left, area->bottom - area->top);
  }
  GLbitfield mask = 0;
  if (colour) {
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(((value >> 16) & 0xFFu) / 255.0f, ((value >> 8) & 0xFFu) / 255.0f, (value & 0xFFu) / 255.0f,
                 (value >> 24) / 255.0f);
    mask |= GL_COLOR_BUFFER_BIT;
  }
  if (depth && depth_) {
    // The depth write mask also masks clears; Direct3D clears regardless.
    glDepthMask(GL_TRUE);
    glClearDepth(z);
    mask |= GL_DEPTH_BUFFER_BIT;
  }
  if (mask) glClear(mask);
  glDisable(GL_SCISSOR_TEST);
}

}  // namespace d3d9_gl
