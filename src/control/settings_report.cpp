/*
 * Reads settings for a host without creating a control. The single-value queries each read the INI
 * file's settings into a temporary and return one part of it, while SettingsReport fills a whole
 * Settings object and turns it into JSON. No result is cached here between calls.
 */
#include "control/settings_report.h"

#include <algorithm>

#include "settings/display_settings.h"
#include "settings/settings.h"
#include "settings/settings_json.h"
#include "settings/terrain_settings.h"

namespace control {

double FarClippingAdjustment(const std::string& iniFile, const std::string& settingsSection) {
  return settings::ReadDisplaySettings(iniFile, settingsSection).FarClippingPlaneAdjustment;
}

// Limits of 512 wide and 256 high give 256, the longest side at which a square image fits both.
std::int32_t TileTextureSide(const std::string& iniFile, const std::string& settingsSection) {
  const settings::DisplaySettings display = settings::ReadDisplaySettings(iniFile, settingsSection);
  return std::min(display.MaxTextureWidth, display.MaxTextureHeight);
}

// Takes the scale before the map type, the reverse of SettingsReport's order.
HoverBand HoverBandOf(std::int32_t mapScale, const std::string& mapTypeName, const std::string& iniFile) {
  const settings::TerrainSettings band(mapScale, mapTypeName, iniFile);
  return HoverBand{band.MinHoverHeight, band.MaxHoverHeight};
}

std::string SettingsReport(const std::string& mapTypeName, std::int32_t mapScale, const std::string& iniFile,
                           const std::string& settingsSection) {
  // Init records the location and reads the per-map-type group; the first
  // frame reads the key and general groups.
  settings::Settings s;
  s.SetLocation(mapTypeName, mapScale, iniFile, settingsSection);
  s.LoadTerrainSettings();
  s.RereadIfRequested();
  return settings::SettingsJson(*s.terrain, s.display, s.keys);
}

}  // namespace control
