// An OpenGL 3.3 core context of the suite's own, beside the graphics
// module's, on the same headless EGL display: the floors draw through it
// with raw OpenGL. The module makes its own context current again whenever
// it draws, so the two take turns on the one thread.
#pragma once

#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>

#include <string>

namespace bench {

class ReferenceContext {
 public:
  // Throws std::runtime_error when EGL or the context cannot be had.
  ReferenceContext();
  ~ReferenceContext();
  ReferenceContext(const ReferenceContext&) = delete;
  ReferenceContext& operator=(const ReferenceContext&) = delete;

  void MakeCurrent();
  // GL 4.5 or ARB_clip_control: Direct3D's depth range without a shader
  // fix-up.
  bool hasClipControl() const { return hasClipControl_; }

 private:
  void* display_ = nullptr;
  void* context_ = nullptr;
  bool hasClipControl_ = false;
};

// A shader program from vertex and fragment source; throws
// std::runtime_error with the compiler's log.
GLuint BuildProgram(const char* vertexSource, const char* fragmentSource);

}  // namespace bench
