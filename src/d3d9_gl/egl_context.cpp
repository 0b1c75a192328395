/*
 * Opens a headless EGL display, creates the process's OpenGL 3.3 core context on it and records
 * what that context offers. The first Acquire runs Create, which needs its steps in order:
 * display, API, config, context, current, then the GL queries. Later calls only make the context
 * current again where it is not. A failed Create is remembered too, so every later Acquire returns
 * null without another try.
 */
#include "d3d9_gl/egl_context.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstdio>
#include <sstream>

#include "d3d9_gl/gl_api.h"

namespace d3d9_gl {

namespace {

// Compares whole words, because one extension name can be the start of a longer one and a
// substring search would then report it wrongly. A null list, which eglQueryString returns on
// failure, holds nothing.
bool HasWord(const char* list, const char* word) {
  if (!list) return false;
  std::istringstream words(list);
  std::string w;
  while (words >> w) {
    if (w == word) return true;
  }
  return false;
}

// Tries the headless platforms in order of preference; each may be missing
// from the EGL library at hand.
EGLDisplay OpenHeadlessDisplay() {
  const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
  // eglGetProcAddress may return a pointer even for a function the library does not support, so
  // the extension string is checked as well before the pointer is called.
  auto getPlatformDisplay =
      reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
  if (getPlatformDisplay && HasWord(clientExtensions, "EGL_MESA_platform_surfaceless")) {
    EGLDisplay d = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (d != EGL_NO_DISPLAY && eglInitialize(d, nullptr, nullptr)) return d;
  }
  auto queryDevices = reinterpret_cast<PFNEGLQUERYDEVICESEXTPROC>(eglGetProcAddress("eglQueryDevicesEXT"));
  if (getPlatformDisplay && queryDevices && HasWord(clientExtensions, "EGL_EXT_platform_device")) {
    // At most eight devices are looked at, and the first whose display initialises is taken.
    EGLDeviceEXT devices[8];
    EGLint count = 0;
    if (queryDevices(8, devices, &count)) {
      for (EGLint i = 0; i < count; ++i) {
        EGLDisplay d = getPlatformDisplay(EGL_PLATFORM_DEVICE_EXT, devices[i], nullptr);
        if (d != EGL_NO_DISPLAY && eglInitialize(d, nullptr, nullptr)) return d;
      }
    }
  }
  EGLDisplay d = eglGetDisplay(EGL_DEFAULT_DISPLAY);
  if (d != EGL_NO_DISPLAY && eglInitialize(d, nullptr, nullptr)) return d;
  return EGL_NO_DISPLAY;
}

}  // namespace

EglContext* EglContext::Acquire() {
  // Created once and kept for the life of the process: GL objects of every
  // device live in it, and drivers dislike contexts torn down at exit.
  static EglContext* instance = [] {
    auto* c = new EglContext;
    if (!c->Create()) {
      delete c;
      return static_cast<EglContext*>(nullptr);
    }
    return c;
  }();
  // Repeated on every call, since another context, or none, may have become current on this thread
  // in the meantime.
  if (instance && !instance->MakeCurrent()) return nullptr;
  return instance;
}

bool EglContext::Create() {
  EGLDisplay display = OpenHeadlessDisplay();
  if (display == EGL_NO_DISPLAY) {
    std::fprintf(stderr, "tolvex-d3d9: no EGL display could be initialised (EGL error 0x%X)\n", eglGetError());
    return false;
  }
  // The bound API is per-thread state that starts as OpenGL ES, so this has to come before
  // eglCreateContext for a desktop context to be made.
  if (!eglBindAPI(EGL_OPENGL_API)) {
    std::fprintf(stderr, "tolvex-d3d9: EGL has no desktop OpenGL\n");
    return false;
  }
  const char* displayExtensions = eglQueryString(display, EGL_EXTENSIONS);
  // Stays null where the display can create a context without a config; otherwise one that can
  // render desktop OpenGL is chosen.
  EGLConfig config = nullptr;
  if (!HasWord(displayExtensions, "EGL_KHR_no_config_context") &&
      !HasWord(displayExtensions, "EGL_MESA_configless_context")) {
    const EGLint wanted[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_NONE};
    EGLint found = 0;
    // eglChooseConfig succeeds even when nothing matches, hence the separate test of the count.
    if (!eglChooseConfig(display, wanted, &config, 1, &found) || found == 0) {
      std::fprintf(stderr, "tolvex-d3d9: no EGL config for OpenGL\n");
      return false;
    }
  }
  const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3,
                               EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
  EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, attributes);
  if (context == EGL_NO_CONTEXT) {
    std::fprintf(stderr, "tolvex-d3d9: no OpenGL 3.3 core context (EGL error 0x%X)\n", eglGetError());
    return false;
  }
  // Stored before MakeCurrent, which reads both members; the GL queries below in turn need the
  // context current.
  display_ = display;
  context_ = context;
  if (!MakeCurrent()) return false;

  // A core profile has no single extension string, so the names are fetched by index and joined
  // with spaces, the form HasWord splits. This must precede the HasExtension call below.
  GLint count = 0;
  GL_CHECK(glGetIntegerv(GL_NUM_EXTENSIONS, &count));
  for (GLint i = 0; i < count; ++i) {
    extensions_ += reinterpret_cast<const char*>(GL_CHECK(glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i))));
    extensions_ += ' ';
  }
  GLint major = 0, minor = 0;
  GL_CHECK(glGetIntegerv(GL_MAJOR_VERSION, &major));
  GL_CHECK(glGetIntegerv(GL_MINOR_VERSION, &minor));
  // A 4.5 or 4.6 context qualifies by version; a 3.3 one does so only if it lists the extension.
  hasClipControl_ = major > 4 || (major == 4 && minor >= 5) || HasExtension("GL_ARB_clip_control");
  const auto* renderer = reinterpret_cast<const char*>(GL_CHECK(glGetString(GL_RENDERER)));
  renderer_ = renderer ? renderer : "";
  return true;
}

bool EglContext::MakeCurrent() {
  // Skips the switch when the context is already current, which keeps repeated Acquire calls
  // cheaper.
  if (eglGetCurrentContext() == context_) return true;
  if (!eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_)) {
    std::fprintf(stderr, "tolvex-d3d9: eglMakeCurrent failed (EGL error 0x%X)\n", eglGetError());
    return false;
  }
  return true;
}

bool EglContext::HasExtension(const char* name) const { return HasWord(extensions_.c_str(), name); }

}  // namespace d3d9_gl
