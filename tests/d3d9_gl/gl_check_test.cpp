// The check every GL call of the module goes through, on a context of the
// test's own: a faulty call ends the process where asserts are on, naming
// the error, the call and the function; GlFailed reports what failed.
#include <gtest/gtest.h>

#include "d3d9_gl/egl_context.h"
#include "d3d9_gl/gl_api.h"

namespace d3d9_gl {
namespace {

// No capability has this value: glEnable raises GL_INVALID_ENUM.
constexpr GLenum kNoCapability = 0x7FFF;

TEST(GlCheckDeathTest, AFaultyCallEndsTheProcessNamingTheCall) {
#ifdef NDEBUG
  GTEST_SKIP() << "GL calls are checked only where asserts are on";
#else
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        if (EglContext::Acquire()) GL_CHECK(glEnable(kNoCapability));
      },
      "GL_INVALID_ENUM \\(0x0500\\) from glEnable\\(kNoCapability\\) in TestBody, line [0-9]+");
#endif
}

TEST(GlCheck, ACheckedCallThatSucceedsLeavesNothingFailed) {
  ASSERT_NE(EglContext::Acquire(), nullptr);
  GLint size = 0;
  GL_CHECK(glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size));
  EXPECT_GT(size, 0);
  EXPECT_FALSE(GlFailed());
}

TEST(GlCheck, GlFailedReportsAnErrorOnceAndClearsIt) {
  ASSERT_NE(EglContext::Acquire(), nullptr);
  glEnable(kNoCapability);  // unchecked on purpose
  EXPECT_TRUE(GlFailed());
  EXPECT_FALSE(GlFailed());
}

}  // namespace
}  // namespace d3d9_gl
