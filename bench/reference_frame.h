// The frame floor: the control's scene drawn with raw OpenGL in the
// suite's own context, the least a frame of it can cost. One minimal
// program (the fixed-function terms this scene uses, nothing else), the
// control's vertex and texture bytes uploaded once (bench/frame_scene.h
// turns a captured scene into the GL terms used here), one draw per strip,
// the uniforms once a frame, the same clear, and the same read back of
// the whole picture that Present makes.
//
// The information text is not rasterised here: when an overlay is given,
// its pixels (taken from the control's own frame) are written into the
// picture after the terrain, as the control writes its text back.
#pragma once

#include <cstdint>
#include <vector>

#include "bench/gl_scene.h"
#include "bench/reference_context.h"

namespace bench {

struct PixelRect {
  int left = 0, top = 0, right = 0, bottom = 0;
};

struct Overlay {
  PixelRect area;                      // in the picture
  std::vector<std::uint32_t> pixels;  // 0xAARRGGBB, rows top first
};

class ReferenceFrame {
 public:
  // Sets the scene's frame up, with no chunk yet; throws
  // std::runtime_error for what it cannot draw. context must outlive the
  // frame.
  ReferenceFrame(ReferenceContext& context, const GlScene& scene, const Overlay* overlay);
  // Uploads one chunk's bytes (the caller may free them then); drawn
  // chunks are drawn in the order added, the others only held.
  void Add(const GlChunk& chunk);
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
  void SetUniforms(const GlScene& scene);

  ReferenceContext& context_;
  int width_, height_;
  GLuint framebuffer_ = 0, colour_ = 0, depth_ = 0, program_ = 0, sampler_ = 0;
  std::vector<Chunk> chunks_;  // drawn
  std::vector<Chunk> held_;
  float sky_[4] = {};
  bool cull_;
  GLenum frontFace_;
  const Overlay* overlay_;
  std::vector<std::uint32_t> pixels_;
};

// How many pixels differ (alpha aside) between two pictures of the same
// size.
std::size_t DifferingPixels(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b);

}  // namespace bench
