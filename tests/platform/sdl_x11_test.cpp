// The SDL backend on a real X server, started by the test: the message box
// is a real dialog.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "platform/sdl/sdl_message_box.h"
#include "platform/sdl/sdl_window_system.h"
#include "support/scoped_env.h"
#include "support/subprocess.h"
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
  // in xwininfo's tree.) The user is a process of its own: SDL shows the box
  // from a child it forks, and a fork while another thread of this process
  // holds a lock (spawning a tool, allocating) can leave that child stuck.
  const char* user =
      "for i in $(seq 600); do"
      "  id=$(xwininfo -root -tree | grep '\"Box caption\"' | grep -o '0x[0-9a-f]*' | head -n 1);"
      "  if [ -n \"$id\" ]; then timeout 30 xdotool windowfocus --sync \"$id\" key Return; exit $?; fi;"
      "  sleep 0.1;"
      "done; exit 3";
  testing_support::Subprocess person({"sh", "-c", user}, {x.DisplayVariable()});
  ASSERT_TRUE(person.running());
  SdlMessageBox box(*system);
  testing::internal::CaptureStderr();
  EXPECT_EQ(box.Show("Your display mode is set to 24 bit colours.", "Box caption", MB_OK | MB_ICONWARNING), IDOK);
  // Shown on the screen, not on standard error.
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  // 0: the box was found and the key pressed; 3: no box appeared.
  EXPECT_EQ(person.Wait(std::chrono::seconds(40)), 0) << person.err();
}

}  // namespace
}  // namespace platform
