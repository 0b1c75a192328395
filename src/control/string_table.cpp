/*
 * Looks up string numbers in a switch over literals, so the returned pointer stays valid while the
 * module is loaded, must not be freed and is never null.
 */
#include "control/string_table.h"

namespace control {

const char* ModuleString(std::uint32_t id) {
  switch (id) {
    case IDS_RASTERMAP:
      return "Tolvex3D Control RasterMap";
    case IDS_RASTERMAP_PPG:
      return "Tolvex3D Property Page";
    case IDS_RASTERMAP_PPG_CAPTION:
      return "General";
    case IDS_TERRAIN3D:
      return "Tolvex3D Control Terrain 3D";
    case IDS_TERRAIN3D_PPG:
      return "Tolvex3D Property Page";
    case IDS_TERRAIN3D_PPG_CAPTION:
      return "General";
    default:
      return "";
  }
}

}  // namespace control
