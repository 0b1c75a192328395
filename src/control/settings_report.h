// The settings a control reads, for a host that wants to show them without
// starting a control: the same code and the same steps as Init and the
// first frame.
#pragma once

#include <cstdint>
#include <string>

#include "control/control_api.h"

namespace control {

// What a control initialised with this map type, map scale (already
// truncated to a whole number), INI file and settings name reads from the
// file, as one JSON object {"map_type": ..., "general": ..., "keys": ...}
// (members named after the INI keys, in the order they are read). A missing
// file or key gives the defaults.
// The factor the general settings of the INI file's settings name put on
// the far clipping distance.
TOLVEX_CONTROL_API double FarClippingAdjustment(const std::string& iniFile, const std::string& settingsSection);

// The most map pixels a side of a chunk's map image the general settings
// of the INI file's settings name allow (the smaller of MaxTextureWidth
// and MaxTextureHeight; a device may allow fewer).
TOLVEX_CONTROL_API std::int32_t TileTextureSide(const std::string& iniFile, const std::string& settingsSection);

// The band above the ground the control keeps the eye in for the map type
// and scale, in metres, as the map type's settings in the INI file give it.
struct HoverBand {
  double minHeight = 0.0;
  double maxHeight = 0.0;
};
TOLVEX_CONTROL_API HoverBand HoverBandOf(std::int32_t mapScale, const std::string& mapTypeName,
                                         const std::string& iniFile);

TOLVEX_CONTROL_API std::string SettingsReport(const std::string& mapTypeName, std::int32_t mapScale, const std::string& iniFile,
                           const std::string& settingsSection);

}  // namespace control
