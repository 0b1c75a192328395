// The SDL backend on a real X server, started by the test: the message box
// is a real dialog.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "platform/sdl/sdl_message_box.h"
#include "platform/sdl/sdl_window_system.h"
#include "support/scoped_env.h"
#include "support/x_server.h"

namespace platform {
namespace {

TEST(SdlOnX11, TheMessageBoxIsADialogThatWaitsForTheUser) {
  const testing_support::XServer x;
  ASSERT_TRUE(x.ok()) << x.why();
  const ScopedEnv display("DISPLAY", x.display().c_str());
  const ScopedEnv driver("SDL_VIDEODRIVER", nullptr);
  std::string why;
  const std::unique_ptr<SdlWindowSystem> system = SdlWindowSystem::Open(&why);
  ASSERT_TRUE(system) << why;
  // The user: waits for the box, gives it the keyboard and presses Return.
  // (The box's title is of a text type xdotool cannot read, so it is found
  // in xwininfo's tree.)
  std::string boxId;
  bool pressed = false;
  std::thread user([&] {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (boxId.empty() && std::chrono::steady_clock::now() < deadline) {
      const std::string tree = x.Tool({"xwininfo", "-root", "-tree"}).out;
      const std::size_t title = tree.find("\"Box caption\"");
      if (title != std::string::npos) {
        const std::size_t start = tree.rfind("0x", title);
        boxId = std::to_string(std::stoul(tree.substr(start, title - start), nullptr, 16));
      }
    }
    pressed = !boxId.empty() && x.Tool({"xdotool", "windowfocus", "--sync", boxId, "key", "Return"}).status == 0;
  });
  SdlMessageBox box(*system);
  testing::internal::CaptureStderr();
  EXPECT_EQ(box.Show("Your display mode is set to 24 bit colours.", "Box caption", MB_OK | MB_ICONWARNING), IDOK);
  // Shown on the screen, not on standard error.
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  user.join();
  EXPECT_FALSE(boxId.empty());
  EXPECT_TRUE(pressed);
}

}  // namespace
}  // namespace platform
