/*
 * Collects GL errors in one of two ways: GlFailed drains them into a yes or no for its caller,
 * while CheckGlCall sorts them after a single call. The two share gOutOfMemory, which carries a
 * memory failure from the check to the next GlFailed.
 */
#include "d3d9_gl/gl_api.h"

#include <cstdio>
#include <cstdlib>

namespace d3d9_gl {

namespace {

// An out-of-memory error seen by a checked call, not yet reported.
bool gOutOfMemory = false;

const char* ErrorName(GLenum error) {
  switch (error) {
    case GL_INVALID_ENUM: return "GL_INVALID_ENUM";
    case GL_INVALID_VALUE: return "GL_INVALID_VALUE";
    case GL_INVALID_OPERATION: return "GL_INVALID_OPERATION";
    case GL_INVALID_FRAMEBUFFER_OPERATION: return "GL_INVALID_FRAMEBUFFER_OPERATION";
    case GL_OUT_OF_MEMORY: return "GL_OUT_OF_MEMORY";
    case GL_STACK_UNDERFLOW: return "GL_STACK_UNDERFLOW";
    case GL_STACK_OVERFLOW: return "GL_STACK_OVERFLOW";
    default: return "unknown GL error";
  }
}

}  // namespace

// Reads until GL has no error left, since several can be recorded at once and a leftover would be
// blamed on a later call.
bool GlFailed() {
  bool failed = gOutOfMemory;
  gOutOfMemory = false;
  while (glGetError() != GL_NO_ERROR) failed = true;
  return failed;
}

void CheckGlCall(const char* call, const char* function, int line) {
  bool fault = false;
  for (GLenum error = glGetError(); error != GL_NO_ERROR; error = glGetError()) {
    if (error == GL_OUT_OF_MEMORY) {
      gOutOfMemory = true;
      continue;
    }
    std::fprintf(stderr, "tolvex-d3d9: %s (0x%04X) from %s in %s, line %d\n", ErrorName(error), error, call, function,
                 line);
    fault = true;
  }
  if (fault) std::abort();
}

}  // namespace d3d9_gl
