// The one OpenGL context of the process: a core-profile context on an EGL
// display that needs no window system (Mesa's surfaceless platform, else
// the first EGL device, else the default display), created on first use.
// Every object of this module draws through it; there is no surface, so all
// drawing goes to framebuffer objects.
//
// Single-threaded like the rest of the module: the context is made current
// on whichever thread calls MakeCurrent.
#pragma once

#include <string>

namespace d3d9_gl {

class EglContext {
 public:
  // The process's context, made current on the calling thread. Null when
  // EGL or a GL 3.3 core context cannot be had (the reason is on stderr).
  static EglContext* Acquire();

  bool HasExtension(const char* name) const;
  // GL 4.5 or ARB_clip_control: depth 0..1 without a shader fix-up.
  bool hasClipControl() const { return hasClipControl_; }
  const std::string& renderer() const { return renderer_; }

 private:
  EglContext() = default;
  bool Create();
  bool MakeCurrent();

  void* display_ = nullptr;
  void* context_ = nullptr;
  bool hasClipControl_ = false;
  std::string renderer_;
  std::string extensions_;
};

}  // namespace d3d9_gl
