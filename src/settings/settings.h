// The control's settings state: where the settings come from (INI file,
// settings name, map type, map scale), when each group is to be read, and
// the three groups themselves. The control owns one instance and does the
// graphics work that goes with these steps (device re-creation, discarding
// chunks, recomputing the chunk geometry); this class only keeps the rules
// of what is read when.
//
// A fresh instance has an empty location, both flags clear, no
// TerrainSettings and the default general and key groups.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "settings/display_settings.h"
#include "settings/key_map.h"
#include "settings/terrain_settings.h"

namespace settings {

class Settings {
 public:
  // Records where the settings come from and asks for the general and key
  // groups to be read at the next RereadIfRequested. mapScale is already
  // truncated to a whole number. Reads nothing.
  void SetLocation(const std::string& mapTypeName, std::int32_t mapScale, const std::string& iniFile,
                   const std::string& settingsSection);

  // Reads the per-map-type group into a new TerrainSettings (the old one is
  // deleted first) unless it was already loaded since the last Reset.
  // Returns true when it loaded; the caller then re-creates the device,
  // discards the chunks and recomputes the chunk geometry.
  bool LoadTerrainSettings();

  // If a re-read was asked for, clears the request and reads the key group,
  // then the general group, from the file as it is now, and replaces
  // DisplayNotes. Otherwise reads nothing and leaves the groups as they are.
  // A forced LoadTilesFirst stays on whatever the file says.
  void RereadIfRequested();

  // Turns LoadTilesFirst on now and after every re-read, for the life of
  // the instance.
  void ForceLoadTilesFirst();

  // Selects another general section. Returns false and changes nothing when
  // name equals SettingsSection exactly (case counts); otherwise records it,
  // asks for a re-read and returns true, and the caller re-creates the device
  // and invalidates its window. The per-map-type group is not read again.
  bool SetSettingsSection(const std::string& name);

  // Deletes the TerrainSettings so the next LoadTerrainSettings reads the
  // per-map-type group again. The location and the other groups stay.
  void Reset();

  std::string IniFile;
  std::string SettingsSection;
  std::string MapTypeName;
  std::int32_t MapScale = 0;
  bool SettingsReread = false;
  bool TerrainSettingsLoaded = false;
  bool LoadTilesFirstForced = false;
  std::unique_ptr<TerrainSettings> terrain;  // empty until loaded
  DisplaySettings display;
  // The general values the last read cut to their limits, one line each
  // for the user.
  std::vector<std::string> DisplayNotes;
  KeyMap keys;
};

}  // namespace settings
