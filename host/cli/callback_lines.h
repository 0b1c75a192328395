// The host callbacks of the import, as the JSON lines the host prints for
// them; the first member names the callback under the given key ("call"
// for tolvex3d import, "callback" for tolvex3d script). Texts arrive in
// Windows-1252 and are printed as UTF-8.
#pragma once

#include <cstdint>

#include "host/cli/json_lines.h"

namespace host {

JsonLine WaypointLine(const char* key, double x, double y, const char* name, const char* text, const char* hsText,
                      const char* category);
JsonLine StartRouteLine(const char* key, std::int32_t startValue, const char* text);
JsonLine RoutePointLine(const char* key, double x, double y);
JsonLine EndRouteLine(const char* key, std::int32_t endValue);

}  // namespace host
