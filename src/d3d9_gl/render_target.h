// The back buffer: a framebuffer object with an RGBA8 colour texture and an
// optional depth renderbuffer. Framebuffer row 0 holds the picture's top
// row (the pipeline flips y), so reads and writes here are top row first.
#pragma once

#include <cstdint>

#include "d3d/d3d_types.h"
#include "d3d9_gl/gl_api.h"

namespace d3d9_gl {

class RenderTarget {
 public:
  RenderTarget() = default;
  ~RenderTarget();
  RenderTarget(const RenderTarget&) = delete;
  RenderTarget& operator=(const RenderTarget&) = delete;

  // depthFormat D3DFMT_UNKNOWN: no depth buffer. False when the driver
  // cannot make the framebuffer.
  bool Create(int width, int height, d3d::Format depthFormat);
  void Bind() const;

  int width() const { return width_; }
  int height() const { return height_; }
  bool hasDepth() const { return depth_ != 0; }

  // 0xAARRGGBB pixels of the area, rows top first, pitch bytes apart.
  void Read(const d3d::Rect& area, std::uint32_t* pixels, std::int32_t pitch) const;
  void Write(const d3d::Rect& area, const std::uint32_t* pixels, std::int32_t pitch);
  // Clears the area (null: all) of the colour and/or depth buffer.
  void Clear(const d3d::Rect* area, bool colour, d3d::Color value, bool depth, float z);

 private:
  GLuint framebuffer_ = 0;
  GLuint colour_ = 0;
  GLuint depth_ = 0;
  int width_ = 0;
  int height_ = 0;
};

}  // namespace d3d9_gl
