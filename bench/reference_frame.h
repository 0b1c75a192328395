// The frame floor: the control's scene drawn with raw OpenGL in the
// suite's own context, the least a frame of it can cost. One minimal
// program (the fixed-function terms this scene uses, nothing else), the
// control's vertex and texture bytes uploaded once, one draw per strip,
// the uniforms once a frame, the same clear, and the same read back of
// the whole picture that Present makes.
//
// The information text is not rasterised here: when an overlay is given,
// its pixels (taken from the control's own frame) are written into the
// picture after the terrain, as the control writes its text back.
#pragma once

#include <cstdint>
#include <vector>

#include "bench/frame_scene.h"
#include "bench/reference_context.h"
#include "d3d/d3d_types.h"

namespace bench {

struct Overlay {
  d3d::Rect area;                      // in the picture
  std::vector<std::uint32_t> pixels;  // 0xAARRGGBB, rows top first
};

class ReferenceFrame {
 public:
  // Uploads the scene; throws std::runtime_error for what it cannot draw.
  // context must outlive the frame.
  ReferenceFrame(ReferenceContext& context, const FrameScene& scene, const Overlay* overlay);
  ~ReferenceFrame();
  ReferenceFrame(const ReferenceFrame&) = delete;
  ReferenceFrame& operator=(const ReferenceFrame&) = delete;

  // Draws one frame and reads it back into pixels().
  void Draw();
  // The last frame, 0xAARRGGBB, rows top first.
  const std::vector<std::uint32_t>& pixels() const { return pixels_; }

 private:
  struct Chunk {
    GLuint buffer = 0, vertexArray = 0, texture = 0;
    std::int32_t strips = 0, verticesPerStrip = 0;
  };
  void SetUniforms(const FrameScene& scene);

  ReferenceContext& context_;
  int width_, height_;
  GLuint framebuffer_ = 0, colour_ = 0, depth_ = 0, program_ = 0, sampler_ = 0;
  std::vector<Chunk> chunks_;
  float sky_[4] = {};
  std::uint32_t cullMode_ = 0;
  const Overlay* overlay_;
  std::vector<std::uint32_t> pixels_;
};

// How many pixels differ (alpha aside) between two pictures of the same
// size.
std::size_t DifferingPixels(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b);

}  // namespace bench
