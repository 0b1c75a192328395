/*
 * Joins the host and the control through one table of function pointers. The host fills it with
 * the exported setters, and the control calls out through the wrappers, which test the entry
 * first. Both sides go through Callbacks(), so a newly set pointer is used from the next call on.
 */
#include "control/host_callbacks.h"

namespace control {

// The table is built on first use with all entries null, so it is ready even for a setter called
// during static initialisation.
HostCallbacks& Callbacks() {
  static HostCallbacks table;
  return table;
}

// The entry is read once for the test and again for the call, here and in the wrappers below, so a
// setter must not run on another thread meanwhile.
double GroundHeight(double x, double y) { return Callbacks().height ? Callbacks().height(x, y) : 0.0; }

void CallMapTile(TolvexDC* dc, std::int32_t showUserData, std::int32_t showUserData2, const char* mapTypeName,
                 std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height) {
  if (Callbacks().mapTile) Callbacks().mapTile(dc, showUserData, showUserData2, mapTypeName, left, top, width, height);
}

void CallPositionChanged(double eyeX, double eyeY, double eyeHor, double eyeVert, double heightAboveGround) {
  if (Callbacks().positionChanged) Callbacks().positionChanged(eyeX, eyeY, eyeHor, eyeVert, heightAboveGround);
}

void CallSetMiddleOfScreen(double x, double y) {
  if (Callbacks().setMiddleOfScreen) Callbacks().setMiddleOfScreen(x, y);
}

void CallWaypoint(double x, double y, const char* name, const char* text, const char* hsText, const char* category) {
  if (Callbacks().waypoint) Callbacks().waypoint(x, y, name, text, hsText, category);
}

// Nothing here links the three route calls; keeping start, points and end in order is up to the
// caller.
void CallStartRoute(std::int32_t startValue, const char* text) {
  if (Callbacks().startRoute) Callbacks().startRoute(startValue, text);
}

void CallRouteInternalPoint(double x, double y) {
  if (Callbacks().routeInternalPoint) Callbacks().routeInternalPoint(x, y);
}

void CallEndRoute(std::int32_t endValue) {
  if (Callbacks().endRoute) Callbacks().endRoute(endValue);
}

}  // namespace control

extern "C" {

// A null argument is stored like any other, after which the wrappers skip that entry again.
#define TOLVEX_SETTER(Setter, Type, field) \
  Type Setter(Type callback) {             \
    control::Callbacks().field = callback; \
    return callback;                       \
  }

TOLVEX_SETTER(SetCallBackPointerHeight, TolvexHeightCallback, height)
TOLVEX_SETTER(SetCallBackPositionChanged, TolvexPositionChangedCallback, positionChanged)
TOLVEX_SETTER(SetCallBackSetMiddleOfScreen, TolvexSetMiddleOfScreenCallback, setMiddleOfScreen)
TOLVEX_SETTER(SetCallBackPointerMapTile, TolvexMapTileCallback, mapTile)
TOLVEX_SETTER(SetCallBackPointerWaypoint, TolvexWaypointCallback, waypoint)
TOLVEX_SETTER(SetCallBackPointerStartRoute, TolvexStartRouteCallback, startRoute)
TOLVEX_SETTER(SetCallBackPointerRouteInternalPoint, TolvexRouteInternalPointCallback, routeInternalPoint)
TOLVEX_SETTER(SetCallBackPointerEndRoute, TolvexEndRouteCallback, endRoute)

#undef TOLVEX_SETTER
}
