/* The eight plain function pointers through which the control calls the
 * host, one table for the whole module, shared by every control of the
 * process. Each entry is null until the host registers it with its setter
 * and is never cleared; an entry the host has not registered is skipped
 * (the height then reads 0). Texts handed to callbacks are Windows-1252,
 * owned by the control and valid only during the call. Callbacks run on the
 * thread that runs the control, and may call back into it. */
#pragma once

#include <stdint.h>

#include "tolvex3d/device_context.h"
#include "tolvex3d/export.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The ground height in metres at map point (x, y). */
typedef double (*TolvexHeightCallback)(double x, double y);
/* Draws the map area of the pixel rectangle into the top left of dc; the two
 * flags are those of SetDisplayUserData (0 or 1). */
typedef void (*TolvexMapTileCallback)(TolvexDC* dc, int32_t showUserData, int32_t showUserData2,
                                      const char* mapTypeName, int32_t left, int32_t top, int32_t width,
                                      int32_t height);
typedef void (*TolvexPositionChangedCallback)(double eyeX, double eyeY, double eyeHor, double eyeVert,
                                              double heightAboveGround);
/* Asks the host to centre its map on (x, y). */
typedef void (*TolvexSetMiddleOfScreenCallback)(double x, double y);
typedef void (*TolvexWaypointCallback)(double x, double y, const char* name, const char* text, const char* hsText,
                                       const char* category);
typedef void (*TolvexStartRouteCallback)(int32_t startValue, const char* text);
typedef void (*TolvexRouteInternalPointCallback)(double x, double y);
typedef void (*TolvexEndRouteCallback)(int32_t endValue);

/* The setters: each stores its pointer in its own entry and returns it. */
TOLVEX3D_API TolvexHeightCallback SetCallBackPointerHeight(TolvexHeightCallback callback);
TOLVEX3D_API TolvexPositionChangedCallback SetCallBackPositionChanged(TolvexPositionChangedCallback callback);
TOLVEX3D_API TolvexSetMiddleOfScreenCallback SetCallBackSetMiddleOfScreen(TolvexSetMiddleOfScreenCallback callback);
TOLVEX3D_API TolvexMapTileCallback SetCallBackPointerMapTile(TolvexMapTileCallback callback);
TOLVEX3D_API TolvexWaypointCallback SetCallBackPointerWaypoint(TolvexWaypointCallback callback);
TOLVEX3D_API TolvexStartRouteCallback SetCallBackPointerStartRoute(TolvexStartRouteCallback callback);
TOLVEX3D_API TolvexRouteInternalPointCallback
SetCallBackPointerRouteInternalPoint(TolvexRouteInternalPointCallback callback);
TOLVEX3D_API TolvexEndRouteCallback SetCallBackPointerEndRoute(TolvexEndRouteCallback callback);

#ifdef __cplusplus
}
#endif
