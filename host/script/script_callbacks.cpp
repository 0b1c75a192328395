/*
 * Stands between the module and RegionBinding so that calls can be printed on their way. Heights,
 * map tiles and position changes are passed on to the binding whether printing is on or off; the
 * other five callbacks do nothing but print. All of them share one output stream, which is null
 * until PrintCallbacks sets it, so registering and printing can be done in either order.
 */
#include "host/script/script_callbacks.h"

#include <string>

#include "host/cli/callback_lines.h"
#include "host/cli/json_lines.h"
#include "platform/windows1252.h"
#include "tolvex3d/host_callbacks.h"

namespace host {

namespace {

// Kept at file level because the callbacks are plain functions and get no context argument through
// which a stream could reach them.
std::ostream* g_out = nullptr;

// Flushes after the line, so that it is out before control goes back to the module.
void Print(const JsonLine& line) {
  if (g_out) *g_out << line.str() << '\n' << std::flush;
}

// A null pointer from the module reads as empty text.
std::string Utf8(const char* windows1252) { return platform::Windows1252ToUtf8(windows1252 ? windows1252 : ""); }

double OnHeight(double x, double y) {
  const double height = RegionBinding::Height(x, y);
  // Printed after the binding has answered, since the line carries the height. The test on g_out
  // spares building the line when nobody reads it.
  if (g_out) Print(JsonLine().Text("callback", "height").Number("x", x).Number("y", y).Number("height", height));
  return height;
}

void OnMapTile(TolvexDC* dc, std::int32_t showUserData, std::int32_t showUserData2, const char* mapTypeName,
               std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height) {
  // Printed before the tile is drawn, so the line is out even if the drawing does not return.
  if (g_out) {
    Print(JsonLine()
              .Text("callback", "map_tile")
              .Integer("user_data", showUserData)
              .Integer("user_data2", showUserData2)
              .Text("map_type", Utf8(mapTypeName))
              .Integer("left", left)
              .Integer("top", top)
              .Integer("width", width)
              .Integer("height", height));
  }
  RegionBinding::MapTile(dc, showUserData, showUserData2, mapTypeName, left, top, width, height);
}

void OnPositionChanged(double eyeX, double eyeY, double eyeHor, double eyeVert, double heightAboveGround) {
  if (g_out) {
    Print(JsonLine()
              .Text("callback", "position_changed")
              .Number("x", eyeX)
              .Number("y", eyeY)
              .Number("bearing", eyeHor)
              .Number("pitch", eyeVert)
              .Number("height_above_ground", heightAboveGround));
  }
  RegionBinding::PositionChanged(eyeX, eyeY, eyeHor, eyeVert, heightAboveGround);
}

// This handler and the four below have no test of their own and rely on the one in Print.
void OnSetMiddleOfScreen(double x, double y) {
  Print(JsonLine().Text("callback", "set_middle_of_screen").Number("x", x).Number("y", y));
}

void OnWaypoint(double x, double y, const char* name, const char* text, const char* hsText, const char* category) {
  Print(WaypointLine("callback", x, y, name, text, hsText, category));
}

void OnStartRoute(std::int32_t startValue, const char* text) { Print(StartRouteLine("callback", startValue, text)); }

void OnRouteInternalPoint(double x, double y) { Print(RoutePointLine("callback", x, y)); }

void OnEndRoute(std::int32_t endValue) { Print(EndRouteLine("callback", endValue)); }

template <class Callback>
void Register(const ModuleFile& module, const char* setter, Callback callback, std::string& missing) {
  using Setter = Callback (*)(Callback);
  // A missing setter is noted and the rest are still registered; two missing ones come back as "A,
  // B". What a setter returns is not kept.
  if (const auto set = module.ExportAs<Setter>(setter)) {
    set(callback);
  } else {
    missing += missing.empty() ? setter : std::string(", ") + setter;
  }
}

}  // namespace

std::string RegisterScriptCallbacks(const ModuleFile& module) {
  std::string missing;
  // The callback type is named outright because it also shapes the setter's signature, to which
  // the untyped export address is cast.
  Register<TolvexHeightCallback>(module, "SetCallBackPointerHeight", &OnHeight, missing);
  Register<TolvexMapTileCallback>(module, "SetCallBackPointerMapTile", &OnMapTile, missing);
  Register<TolvexPositionChangedCallback>(module, "SetCallBackPositionChanged", &OnPositionChanged, missing);
  Register<TolvexSetMiddleOfScreenCallback>(module, "SetCallBackSetMiddleOfScreen", &OnSetMiddleOfScreen, missing);
  Register<TolvexWaypointCallback>(module, "SetCallBackPointerWaypoint", &OnWaypoint, missing);
  Register<TolvexStartRouteCallback>(module, "SetCallBackPointerStartRoute", &OnStartRoute, missing);
  Register<TolvexRouteInternalPointCallback>(module, "SetCallBackPointerRouteInternalPoint", &OnRouteInternalPoint,
                                             missing);
  Register<TolvexEndRouteCallback>(module, "SetCallBackPointerEndRoute", &OnEndRoute, missing);
  return missing;
}

void PrintCallbacks(std::ostream* out) { g_out = out; }

}  // namespace host
