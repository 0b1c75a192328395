// The three settings groups as one JSON object, for hosts and tools that
// show what a control would read:
//   {"map_type": {...}, "general": {...}, "keys": {...}}
// Members are named after the INI keys and come in the order they are read.
// Reals are written so they read back to the same double (an infinite value,
// which an overflowing number in the file gives, as 1e999 or -1e999, which
// JSON readers take as infinite); whole numbers and key codes are integers,
// flags true or false, TimeForUpdateMainMap in seconds. One member a line,
// indented two blanks a level; no trailing newline.
#pragma once

#include <string>

#include "settings/display_settings.h"
#include "settings/key_map.h"
#include "settings/terrain_settings.h"

namespace settings {

std::string SettingsJson(const TerrainSettings& terrain, const DisplaySettings& display, const KeyMap& keys);

}  // namespace settings
