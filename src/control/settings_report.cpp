#include "control/settings_report.h"

#include "settings/settings.h"
#include "settings/settings_json.h"

namespace control {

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
