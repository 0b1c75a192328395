// What the tests that drive a program's window in an XServer of their own
// share: waiting for a condition with patience for a loaded machine, the
// eye a window's title shows, and xdotool.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "support/x_server.h"

namespace testing_support {

// Loading and drawing on a software renderer, maybe under sanitizers, with
// other tests beside: generous, as only a hang should hit it.
inline constexpr std::chrono::milliseconds kWindowPatience = std::chrono::seconds(180);

// Checks condition every 100 ms until it holds (true) or timeout passes
// (false).
bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout = kWindowPatience);

struct TitleEye {
  double x = 0, y = 0, bearing = -1, height = 0;
  bool read = false;
};

// The eye of a title "<prefix> - E 20250 N 20250 - bearing 0.0º - height
// 300 m"; read is false when the title is not of that form.
TitleEye EyeFromTitle(const std::string& title, const std::string& prefix);

// The eye once current() has stopped changing: the position reaches the
// host at most so often, so the last move may come a little later. Read
// every half second, for at most 50 s; the last reading then.
TitleEye SteadyEye(const std::function<TitleEye()>& current);

// Runs xdotool with the arguments against x; a failure of the test when it
// fails.
void Xdotool(const XServer& x, const std::vector<std::string>& arguments);

}  // namespace testing_support
