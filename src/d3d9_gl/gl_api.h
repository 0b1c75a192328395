// The OpenGL entry points this module calls, and a check that names the
// failing call in debug builds (release builds rely on the HRESULT paths).
#pragma once

#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>

namespace d3d9_gl {

// Reports a pending GL error with the call, function and line on stderr.
void ReportGlError(const char* call, const char* function, int line);

}  // namespace d3d9_gl

#ifdef NDEBUG
#define GL_CHECK(call) call
#else
#define GL_CHECK(call)                                     \
  do {                                                     \
    call;                                                  \
    ::d3d9_gl::ReportGlError(#call, __func__, __LINE__);   \
  } while (0)
#endif
