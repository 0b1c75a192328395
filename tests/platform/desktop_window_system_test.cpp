// The desktop window system's Open in a program that links the SDL
// backend's code itself, as this one does: it opens that copy and never
// loads the module, so that the process holds one backend (one X error
// handler, one SDL state of ours). A program that does not link it (the
// viewer's) loads the module: the host's tests look at its maps.
#include "platform/desktop_window_system.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "support/mapped_files.h"
#include "support/scoped_env.h"

namespace platform {
namespace {

TEST(DesktopWindowSystem, OpensTheBackendTheProgramLinksWithoutLoadingTheModule) {
  const ScopedEnv driver("SDL_VIDEODRIVER", "dummy");
  std::string why;
  const std::unique_ptr<DesktopWindowSystem> system = DesktopWindowSystem::Open(&why);
  ASSERT_TRUE(system) << why;
  const HWND frame = system->CreateTopLevelWindow(nullptr, "frame", 40, 30);
  ASSERT_NE(frame, 0u) << system->lastError();
  const HWND child = system->CreateWindow(nullptr, 20, 10);
  EXPECT_TRUE(system->Embed(child, frame, 5, 5));
  EXPECT_FALSE(system->Embed(frame, child));
  system->PostQuitMessage(3);
  EXPECT_EQ(system->Run(), 3);

  const std::vector<std::string> files = testing_support::MappedFiles(getpid());
  ASSERT_TRUE(testing_support::MapsFileNamed(files, "libSDL2")) << testing_support::Listed(files);
  EXPECT_FALSE(testing_support::MapsFileNamed(files, std::string(kDesktopModuleName)))
      << testing_support::Listed(files);
}

}  // namespace
}  // namespace platform
