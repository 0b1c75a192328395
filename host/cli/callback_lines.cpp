/*
 * Turns each import callback into one JsonLine by chaining members onto a fresh object; the texts
 * a callback brings go through Utf8 first, while key and the callback names are passed on as they
 * are.
 */
#include "host/cli/callback_lines.h"

#include <string>

#include "platform/windows1252.h"

namespace host {

namespace {

// A null text is replaced by "" before the conversion, so the functions below can hand on pointers
// unchecked.
std::string Utf8(const char* windows1252) { return platform::Windows1252ToUtf8(windows1252 ? windows1252 : ""); }

}  // namespace

JsonLine WaypointLine(const char* key, double x, double y, const char* name, const char* text, const char* hsText,
                      const char* category) {
  return JsonLine()
      .Text(key, "waypoint")
      .Number("x", x)
      .Number("y", y)
      .Text("name", Utf8(name))
      .Text("text", Utf8(text))
      .Text("hs", Utf8(hsText))
      .Text("category", Utf8(category));
}

JsonLine StartRouteLine(const char* key, std::int32_t startValue, const char* text) {
  return JsonLine().Text(key, "start_route").Integer("value", startValue).Text("text", Utf8(text));
}

JsonLine RoutePointLine(const char* key, double x, double y) {
  return JsonLine().Text(key, "route_point").Number("x", x).Number("y", y);
}

JsonLine EndRouteLine(const char* key, std::int32_t endValue) {
  return JsonLine().Text(key, "end_route").Integer("value", endValue);
}

}  // namespace host
