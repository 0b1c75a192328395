/*
 * Reads the map-type group in its constructor and fills in values left negative, mostly from the
 * map scale.
 */
#include "settings/terrain_settings.h"

#include <utility>

#include "settings/section_reader.h"

namespace settings {

TerrainSettings::TerrainSettings(std::int32_t mapScale, std::string mapTypeName, std::string iniFile) {
  const SectionReader ini(std::move(iniFile), std::move(mapTypeName));
  // A double, so the clipping divisions keep their fractions: scale 24000 gives a near plane of
  // 9.6.
  const double scale = mapScale;
  // Read in this order; the whole-number divisions truncate on purpose, so a
  // scale below 1000 gives a movement unit of 0.
  NearClippingPlane = ini.Real("NearClippingPlane", "-1");
  if (NearClippingPlane < 0) NearClippingPlane = scale / 2500;
  FarClippingPlane = ini.Real("FarClippingPlane", "-1");
  if (FarClippingPlane < 0) FarClippingPlane = scale / 5;
  // The one value without a negative rule: a negative factor stays as written.
  VerticalExageration = ini.Real("VerticalExageration", "1");
  MovementUnit = ini.Real("MovementUnit", "-1");
  if (MovementUnit < 0) MovementUnit = static_cast<double>(mapScale / 1000);
  MaxHoverHeight = ini.Real("MaxHoverHeight", "-1");
  if (MaxHoverHeight < 0) MaxHoverHeight = scale;
  MinHoverHeight = ini.Real("MinHoverHeight", "-1");
  // Integer division: scale 2550 gives 25, not 25.5.
  if (MinHoverHeight < 0) MinHoverHeight = static_cast<double>(mapScale / 100);
  SampleDistance = ini.Real("SampleDistance", "-1");
  // A fixed spacing that does not depend on the scale.
  if (SampleDistance < 0) SampleDistance = 50;
}

}  // namespace settings
