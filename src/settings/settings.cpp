/*
 * Tracks two separate load states: SettingsReread for the general and key groups,
 * TerrainSettingsLoaded for the map-type group. SetLocation raises only the first, so a loaded
 * terrain group keeps its old location's values until Reset and another LoadTerrainSettings.
 */
#include "settings/settings.h"

namespace settings {

void Settings::SetLocation(const std::string& mapTypeName, std::int32_t mapScale, const std::string& iniFile,
                           const std::string& settingsSection) {
  MapTypeName = mapTypeName;
  MapScale = mapScale;
  IniFile = iniFile;
  SettingsSection = settingsSection;
  SettingsReread = true;
}

bool Settings::LoadTerrainSettings() {
  if (TerrainSettingsLoaded) return false;
  // Only one TerrainSettings exists at a time: the old one goes first.
  terrain.reset();
  TerrainSettingsLoaded = true;
  terrain = std::make_unique<TerrainSettings>(MapScale, MapTypeName, IniFile);
  return true;
}

void Settings::RereadIfRequested() {
  if (!SettingsReread) return;
  SettingsReread = false;
  keys = ReadKeyMap(IniFile);
  // ReadDisplaySettings appends, so old lines must go first.
  DisplayNotes.clear();
  display = ReadDisplaySettings(IniFile, SettingsSection, &DisplayNotes);
  // The assignment above replaced the whole group, including the forced flag, so it is set again
  // here.
  if (LoadTilesFirstForced) display.LoadTilesFirst = true;
}

void Settings::ForceLoadTilesFirst() {
  LoadTilesFirstForced = true;
  display.LoadTilesFirst = true;
}

bool Settings::SetSettingsSection(const std::string& name) {
  if (name == SettingsSection) return false;
  SettingsSection = name;
  SettingsReread = true;
  return true;
}

void Settings::Reset() {
  terrain.reset();
  TerrainSettingsLoaded = false;
}

}  // namespace settings
