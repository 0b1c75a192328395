/*
 * Passes calls on to functions the host may have set, and does nothing for those it left unset.
 * Only GroundHeight brings back an answer, which it rids of NaN and clamps, and it refuses to
 * nest: while a height callback runs, further height requests get 0 without reaching the host.
 */
#include "process_state/host_callbacks.h"

#include <algorithm>
#include <cmath>

namespace process_state {

namespace {

// Shared by all HostCallbacks objects, so a height callback cannot re-enter through another one.
int heightCallbacksRunning = 0;

}  // namespace

bool InHeightCallback() { return heightCallbacksRunning > 0; }

double HostCallbacks::GroundHeight(double x, double y) const {
  if (!height || InHeightCallback()) return 0.0;
  // Counted down also when the host's callback throws, or every later
  // height would be 0 without the host being asked.
  struct Running {
    int& count;
    explicit Running(int& c) : count(c) { ++count; }
    ~Running() { --count; }
    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;
  };
  double answer = 0;
  {
    // Its scope ends before the answer is checked, so the count covers just the host's call.
    const Running running(heightCallbacksRunning);
    answer = height(x, y);
  }
  // Tested before the clamp, whose comparisons are all false for NaN and would let it through; an
  // infinity needs no such test, as it becomes the limit of its sign.
  if (std::isnan(answer)) return 0.0;
  return std::clamp(answer, -kGroundHeightLimit, kGroundHeightLimit);
}

void HostCallbacks::CallMapTile(TolvexDC* dc, std::int32_t showUserData, std::int32_t showUserData2,
                                const char* mapTypeName, std::int32_t tileLeft, std::int32_t tileTop,
                                std::int32_t tileWidth, std::int32_t tileHeight) const {
  if (mapTile) mapTile(dc, showUserData, showUserData2, mapTypeName, tileLeft, tileTop, tileWidth, tileHeight);
}

void HostCallbacks::CallPositionChanged(double eyeX, double eyeY, double eyeHor, double eyeVert,
                                        double heightAboveGround) const {
  if (positionChanged) positionChanged(eyeX, eyeY, eyeHor, eyeVert, heightAboveGround);
}

void HostCallbacks::CallSetMiddleOfScreen(double x, double y) const {
  if (setMiddleOfScreen) setMiddleOfScreen(x, y);
}

void HostCallbacks::CallWaypoint(double x, double y, const char* name, const char* text, const char* hsText,
                                 const char* category) const {
  if (waypoint) waypoint(x, y, name, text, hsText, category);
}

void HostCallbacks::CallStartRoute(std::int32_t startValue, const char* text) const {
  if (startRoute) startRoute(startValue, text);
}

void HostCallbacks::CallRouteInternalPoint(double x, double y) const {
  if (routeInternalPoint) routeInternalPoint(x, y);
}

void HostCallbacks::CallEndRoute(std::int32_t endValue) const {
  if (endRoute) endRoute(endValue);
}

}  // namespace process_state
