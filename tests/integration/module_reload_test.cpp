// A host that resets the control and initialises it again, over and over:
// every Init loads "D3D9.DLL" and every Reset unloads it, yet the module's
// one GL context must be reused, not made anew (and the old one lost) at
// each load.
#include <gtest/gtest.h>
#include <dlfcn.h>

#include <string>

#include "integration/gl_control.h"

namespace integration {
namespace {

class ModuleReload : public GlControlTest {};

TEST_F(ModuleReload, InitAfterResetDrawsAgainOnTheSameModule) {
  Start();
  control->SetSkyColour(20, 40, 60);
  for (int cycle = 0; cycle < 3; ++cycle) {
    control->Reset();
    ASSERT_EQ(control->Graphics().device(), nullptr);
    ASSERT_EQ(control->Init("Sample", 400.0, 25000.0, "", "", 1000, 2000), 0) << control::Module().LastErrorText;
    control->SetPositionValues(0.0, kLookUp, kHeightAboveGround);
    Settle();
    EXPECT_EQ(Picture().At(0, 0), 0xFF14283Cu) << "cycle " << cycle;
    EXPECT_EQ(Picture().At(kWidth - 1, kHeight - 1), 0xFF14283Cu) << "cycle " << cycle;
  }
  control.reset();

  // Unloaded by its last user, the module stays mapped: its statics hold
  // the process's GL context, which an unmapped module would leak.
  const std::string path = platform::SharedObjectLoader::PathFor("D3D9.DLL");
  void* stillLoaded = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
  EXPECT_NE(stillLoaded, nullptr) << path << " was unmapped";
  if (stillLoaded) dlclose(stillLoaded);
}

}  // namespace
}  // namespace integration
