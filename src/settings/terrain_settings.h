// The per-map-type settings: clipping distances, vertical exaggeration,
// movement unit, hover band and sample spacing, read from the INI section
// named after the map type. Values left negative (the defaults are -1) are
// derived from the map scale; 0 and positive values stand as written.
#pragma once

#include <cstdint>
#include <string>

namespace settings {

class TerrainSettings {
 public:
  // Reads all seven values from section mapTypeName of iniFile at once. A
  // missing file or section gives the derived defaults; never fails.
  TerrainSettings(std::int32_t mapScale, std::string mapTypeName, std::string iniFile);
  virtual ~TerrainSettings() = default;

  double VerticalExageration;
  double FarClippingPlane;   // metres
  double NearClippingPlane;  // metres
  double SampleDistance;     // metres
  double MovementUnit;       // metres
  double MaxHoverHeight;     // metres above the ground
  double MinHoverHeight;     // metres above the ground
};

}  // namespace settings
