// An X server of the test's own: Xvfb on a display number it picks itself
// among the free ones, so parallel tests never meet, stopped when the
// object goes. Tools that act on it (xdotool, ImageMagick's import) run
// with its DISPLAY.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "support/subprocess.h"

namespace testing_support {

class XServer {
 public:
  // ok() is false, with the reason in why(), when Xvfb did not come up.
  explicit XServer(int width = 1280, int height = 800);
  ~XServer();
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;

  bool ok() const { return !display_.empty(); }
  const std::string& why() const { return why_; }
  // ":N"
  const std::string& display() const { return display_; }
  // "DISPLAY=:N", for a child's environment.
  std::string DisplayVariable() const { return "DISPLAY=" + display_; }

  // Runs a program (xdotool, import, ...) against this server.
  RunResult Tool(const std::vector<std::string>& argv,
                 std::chrono::milliseconds timeout = std::chrono::seconds(30)) const;
  // The id of the first window whose title matches the regular expression,
  // waiting at most timeout for one to appear; empty when none did.
  std::string FindWindow(const std::string& titlePattern, std::chrono::milliseconds timeout) const;
  std::string WindowTitle(const std::string& windowId) const;
  // Saves the window's pixels, as the screen shows them, to a PNG file.
  // False when they cannot be read.
  bool Screenshot(const std::string& windowId, const std::string& path) const;
  // Asks the window to close as a window manager's close button does
  // (WM_DELETE_WINDOW). False when the request could not be sent.
  bool CloseWindow(const std::string& windowId) const;

 private:
  std::unique_ptr<Subprocess> server_;
  std::string display_;
  std::string why_;
};

}  // namespace testing_support
