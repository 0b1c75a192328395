// The eight plain function pointers through which the control calls the
// host, one table for the whole module. Each entry is null until the host
// registers it with its exported setter and is never cleared. Texts handed
// to callbacks are Windows-1252, owned by the control and valid only during
// the call.
//
// An entry the host has not registered is skipped; the height callback
// then answers 0.
#pragma once

#include <cstdint>

#include "platform/dc_api.h"

extern "C" {

typedef double (*TolvexHeightCallback)(double x, double y);
typedef void (*TolvexMapTileCallback)(TolvexDC* dc, std::int32_t showUserData, std::int32_t showUserData2,
                                      const char* mapTypeName, std::int32_t left, std::int32_t top,
                                      std::int32_t width, std::int32_t height);
typedef void (*TolvexPositionChangedCallback)(double eyeX, double eyeY, double eyeHor, double eyeVert,
                                              double heightAboveGround);
typedef void (*TolvexSetMiddleOfScreenCallback)(double x, double y);
typedef void (*TolvexWaypointCallback)(double x, double y, const char* name, const char* text, const char* hsText,
                                       const char* category);
typedef void (*TolvexStartRouteCallback)(std::int32_t startValue, const char* text);
typedef void (*TolvexRouteInternalPointCallback)(double x, double y);
typedef void (*TolvexEndRouteCallback)(std::int32_t endValue);

// The setters: each stores its pointer and returns it.
TolvexHeightCallback SetCallBackPointerHeight(TolvexHeightCallback callback);
TolvexPositionChangedCallback SetCallBackPositionChanged(TolvexPositionChangedCallback callback);
TolvexSetMiddleOfScreenCallback SetCallBackSetMiddleOfScreen(TolvexSetMiddleOfScreenCallback callback);
TolvexMapTileCallback SetCallBackPointerMapTile(TolvexMapTileCallback callback);
TolvexWaypointCallback SetCallBackPointerWaypoint(TolvexWaypointCallback callback);
TolvexStartRouteCallback SetCallBackPointerStartRoute(TolvexStartRouteCallback callback);
TolvexRouteInternalPointCallback SetCallBackPointerRouteInternalPoint(TolvexRouteInternalPointCallback callback);
TolvexEndRouteCallback SetCallBackPointerEndRoute(TolvexEndRouteCallback callback);
}

namespace control {

struct HostCallbacks {
  TolvexHeightCallback height = nullptr;
  TolvexPositionChangedCallback positionChanged = nullptr;
  TolvexSetMiddleOfScreenCallback setMiddleOfScreen = nullptr;
  TolvexMapTileCallback mapTile = nullptr;
  TolvexWaypointCallback waypoint = nullptr;
  TolvexStartRouteCallback startRoute = nullptr;
  TolvexRouteInternalPointCallback routeInternalPoint = nullptr;
  TolvexEndRouteCallback endRoute = nullptr;
};

// The module's table.
HostCallbacks& Callbacks();

// Calls that tolerate an unregistered entry.
double GroundHeight(double x, double y);
void CallMapTile(TolvexDC* dc, std::int32_t showUserData, std::int32_t showUserData2, const char* mapTypeName,
                 std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height);
void CallPositionChanged(double eyeX, double eyeY, double eyeHor, double eyeVert, double heightAboveGround);
void CallSetMiddleOfScreen(double x, double y);
void CallWaypoint(double x, double y, const char* name, const char* text, const char* hsText, const char* category);
void CallStartRoute(std::int32_t startValue, const char* text);
void CallRouteInternalPoint(double x, double y);
void CallEndRoute(std::int32_t endValue);

}  // namespace control
