// The SDL backend on a real X server, started by the test: the message box
// is a real dialog, and X errors end the program only as they should.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/desktop_message_box.h"
#include "platform/sdl/sdl_window_system.h"
#include "support/scoped_env.h"
#include "support/subprocess.h"
#include "support/x_server.h"

// Last: its macros (None, Bool) would break the headers above.
#include <X11/Xlib.h>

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
  DesktopMessageBox box(*system);
  testing::internal::CaptureStderr();
  EXPECT_EQ(box.Show("Your display mode is set to 24 bit colours.", "Box caption", MB_OK | MB_ICONWARNING), IDOK);
  // Shown on the screen, not on standard error.
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  // 0: the box was found and the key pressed; 3: no box appeared.
  EXPECT_EQ(person.Wait(std::chrono::seconds(40)), 0) << person.err();
}

enum class Request { kSendEvent, kMapWindow };

// In a child of the test: opens the window system, makes a window on a
// connection of its own and destroys it, then names it in a request, as
// SDL's wakeup does when a window closes (it sends from a second
// connection), and closes the window system before its connection, whose
// closing brings the server's error back. Exits 0 when it got that far.
[[noreturn]] void NameAGoneWindow(const std::string& display, Request request) {
  std::string why;
  std::unique_ptr<SdlWindowSystem> system = SdlWindowSystem::Open(&why);
  Display* connection = XOpenDisplay(display.c_str());
  if (!system || !connection) std::exit(2);
  const Window window = XCreateSimpleWindow(connection, DefaultRootWindow(connection), 0, 0, 1, 1, 0, 0, 0);
  XDestroyWindow(connection, window);
  XSync(connection, False);
  if (request == Request::kSendEvent) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.format = 8;
    XSendEvent(connection, window, False, NoEventMask, &event);
  } else {
    XMapWindow(connection, window);
  }
  system.reset();
  XCloseDisplay(connection);
  std::exit(0);
}

TEST(SdlOnX11, AnEventSentToAWindowThatIsGoneDoesNotEndTheProgramButOtherErrorsDo) {
  const testing_support::XServer x;
  ASSERT_TRUE(x.ok()) << x.why();
  const ScopedEnv display("DISPLAY", x.display().c_str());
  const ScopedEnv driver("SDL_VIDEODRIVER", nullptr);
  // The children share this X server.
  EXPECT_EXIT(NameAGoneWindow(x.display(), Request::kSendEvent), testing::ExitedWithCode(0), "");
  // Xlib's own handler: the error on standard error, and status 1.
  EXPECT_EXIT(NameAGoneWindow(x.display(), Request::kMapWindow), testing::ExitedWithCode(1),
              "BadWindow.*\n.*X_MapWindow");
}

}  // namespace
}  // namespace platform
