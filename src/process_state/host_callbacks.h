// The host callback table: the eight function pointers a host registers
// through the module's exported setters (tolvex3d/host_callbacks.h). The
// module holds one table for every control of the process; the control
// hands it, or functions over it, to the subsystems that call the host.
#pragma once

#include <cstdint>

#include "tolvex3d/host_callbacks.h"

namespace process_state {

// Metres: the chunk selection looks for terrain between these heights, so
// ground beyond them could not be drawn; no ground on Earth is.
inline constexpr double kGroundHeightLimit = 10000.0;

struct HostCallbacks {
  TolvexHeightCallback height = nullptr;
  TolvexPositionChangedCallback positionChanged = nullptr;
  TolvexSetMiddleOfScreenCallback setMiddleOfScreen = nullptr;
  TolvexMapTileCallback mapTile = nullptr;
  TolvexWaypointCallback waypoint = nullptr;
  TolvexStartRouteCallback startRoute = nullptr;
  TolvexRouteInternalPointCallback routeInternalPoint = nullptr;
  TolvexEndRouteCallback endRoute = nullptr;

  // Calls that tolerate an unregistered entry: it is skipped, and the
  // ground height then reads 0.
  //
  // The height callback's answer is used only as a height can be: NaN
  // reads as 0, and anything beyond kGroundHeightLimit either way (the
  // infinities among them) is held at that limit. A height asked for while
  // the host is still answering one (the host calling back into the
  // control from its height callback) is 0, and the host is not asked
  // again: the answer would need the answer.
  double GroundHeight(double x, double y) const;
  void CallMapTile(TolvexDC* dc, std::int32_t showUserData, std::int32_t showUserData2, const char* mapTypeName,
                   std::int32_t tileLeft, std::int32_t tileTop, std::int32_t tileWidth, std::int32_t tileHeight) const;
  void CallPositionChanged(double eyeX, double eyeY, double eyeHor, double eyeVert, double heightAboveGround) const;
  void CallSetMiddleOfScreen(double x, double y) const;
  void CallWaypoint(double x, double y, const char* name, const char* text, const char* hsText,
                    const char* category) const;
  void CallStartRoute(std::int32_t startValue, const char* text) const;
  void CallRouteInternalPoint(double x, double y) const;
  void CallEndRoute(std::int32_t endValue) const;
};

// True while a height callback runs, for any table of the process.
bool InHeightCallback();

}  // namespace process_state
