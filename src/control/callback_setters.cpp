// The module's exported callback setters: each fills its own entry of the
// module's table.
#include "control/module_globals.h"
#include "tolvex3d/host_callbacks.h"

extern "C" {

// The type serves as both parameter and result, so a host sees its own pointer come back; the
// pointer that was replaced is not reported.
#define TOLVEX_SETTER(Setter, Type, field) \
  Type Setter(Type callback) {             \
    control::Callbacks().field = callback; \
    return callback;                       \
  }

// Each line ties an exported name to one table entry. The exported names are not uniform: the
// position and middle-of-screen setters have no "Pointer" in theirs.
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
