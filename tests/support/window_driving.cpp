/*
 * Works by polling with sleeps, and reads the program's state from its window title.
 */
#include "support/window_driving.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <thread>

namespace testing_support {

bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  // The condition comes before the clock, so it is checked at least once even with a zero timeout.
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return true;
}

TitleEye EyeFromTitle(const std::string& title, const std::string& prefix) {
  TitleEye eye;
  if (title.rfind(prefix + " - ", 0) != 0) return eye;
  const char* rest = title.c_str() + prefix.size();
  eye.read = std::sscanf(rest, " - E %lf N %lf - bearing %lf", &eye.x, &eye.y, &eye.bearing) == 3;
  // Searched for separately, as the first scan ends at the bearing's number, before the degree
  // sign.
  const std::size_t height = title.find("height ");
  eye.read = eye.read && height != std::string::npos &&
             std::sscanf(title.c_str() + height, "height %lf", &eye.height) == 1;
  return eye;
}

TitleEye SteadyEye(const std::function<TitleEye()>& current) {
  TitleEye last = current();
  for (int i = 0; i < 100; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const TitleEye now = current();
    // An unreadable title never counts as steady, and height is not compared, so it may still be
    // changing.
    if (now.read && now.x == last.x && now.y == last.y && now.bearing == last.bearing) return now;
    last = now;
  }
  return last;
}

void Xdotool(const XServer& x, const std::vector<std::string>& arguments) {
  std::vector<std::string> argv = {"xdotool"};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  const RunResult r = x.Tool(argv);
  // A failed ASSERT leaves only this function; the calling test carries on.
  ASSERT_EQ(r.status, 0) << r.err;
}

}  // namespace testing_support
