// The OpenGL entry points this module calls, and the check every call goes
// through: GL_CHECK(glFoo(...)) in place of glFoo(...), as a statement or
// for the call's value.
//
// In checked builds (asserts on: NDEBUG not defined) the GL error state is
// read after every call. GL_OUT_OF_MEMORY is a condition of the machine,
// not a fault: it is kept for the next GlFailed(), whose caller fails its
// Direct3D call as it would unchecked. Any other error is a fault of this
// module: the error, the call, the function and the line go to standard
// error and the process aborts, so the test that made the call fails.
// Unchecked builds make the calls alone.
#pragma once

#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>

#include <type_traits>

namespace d3d9_gl {

// Whether a GL call since the last GlFailed() failed: in checked builds,
// ran out of memory; else raised any error. Clears what it reports.
bool GlFailed();

// The check after one call; see above.
void CheckGlCall(const char* call, const char* function, int line);

template <typename Call>
auto CheckedGlCall(const Call& call, const char* text, const char* function, int line) {
  if constexpr (std::is_void_v<decltype(call())>) {
    call();
    CheckGlCall(text, function, line);
  } else {
    const auto result = call();
    CheckGlCall(text, function, line);
    return result;
  }
}

}  // namespace d3d9_gl

#ifdef NDEBUG
#define GL_CHECK(call) (call)
#else
#define GL_CHECK(call) (::d3d9_gl::CheckedGlCall([&] { return call; }, #call, __func__, __LINE__))
#endif
