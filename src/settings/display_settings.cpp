/*
 * Turns the text of one INI section into a DisplaySettings value. Each key is read through one
 * SectionReader with its default as text, so defaults and file values pass through the same
 * conversion. Range rules run right after the read they belong to: values that are too low are
 * corrected silently, while values over an upper limit go through atMost, which can report the
 * cut. Nothing is kept between calls.
 */
#include "settings/display_settings.h"

#include "settings/section_reader.h"

namespace settings {
namespace {

constexpr double kLeastTextureMemory = 1048576;
constexpr std::int32_t kLeastTextureSide = 16;

}  // namespace

DisplaySettings ReadDisplaySettings(const std::string& iniFile, const std::string& settingsSection,
                                    std::vector<std::string>* notes) {
  const SectionReader ini(iniFile, kDisplaySectionPrefix + settingsSection);
  // Cuts value in place. With a null notes the cut still happens, only without a line.
  // MaxTextureWidth=5000 becomes 4096 and adds "MaxTextureWidth 5000 is more than 4096; 4096 is
  // used".
  const auto atMost = [notes](const char* key, std::int32_t& value, std::int32_t limit) {
    if (value <= limit) return;
    if (notes)
      notes->push_back(std::string(key) + " " + std::to_string(value) + " is more than " + std::to_string(limit) +
                       "; " + std::to_string(limit) + " is used");
    value = limit;
  };
  DisplaySettings s;
  s.ExagerationAdjustment = ini.Real("ExagerationAdjustment", "1");
  if (s.ExagerationAdjustment <= 0) s.ExagerationAdjustment = 0;
  // The field is a double but the text is read as a 32-bit whole number, so 3000000000 saturates
  // to 2147483647 and a fraction is dropped.
  s.MaxTextureMemory = ini.Whole("MaxTextureMemory", "-1");
  s.MinTextureMemory = ini.Whole("MinTextureMemory", "32000000");
  if (s.MinTextureMemory < kLeastTextureMemory) s.MinTextureMemory = kLeastTextureMemory;
  s.MaxTriangles = ini.Whole("MaxTriangles", "-1");
  s.SampleStretchFactor = ini.Whole("SampleStretchFactor", "1");
  if (s.SampleStretchFactor < 1) s.SampleStretchFactor = 1;
  s.TextureStretchFactor = ini.Whole("TextureStretchFactor", "1");
  if (s.TextureStretchFactor < 1) s.TextureStretchFactor = 1;
  atMost("TextureStretchFactor", s.TextureStretchFactor, kMostTextureStretch);
  s.FarClippingPlaneAdjustment = ini.Real("FarClippingPlaneAdjustment", "1");
  // Only negative values fall back to 1; a written 0 stays 0.
  if (s.FarClippingPlaneAdjustment < 0) s.FarClippingPlaneAdjustment = 1;
  s.NearClippingPlaneAdjustment = ini.Real("NearClippingPlaneAdjustment", "1");
  if (s.NearClippingPlaneAdjustment < 0) s.NearClippingPlaneAdjustment = 1;
  s.MaxTextureWidth = ini.Whole("MaxTextureWidth", "256");
  if (s.MaxTextureWidth < kLeastTextureSide) s.MaxTextureWidth = kLeastTextureSide;
  atMost("MaxTextureWidth", s.MaxTextureWidth, kMostTextureSide);
  s.MaxTextureHeight = ini.Whole("MaxTextureHeight", "256");
  if (s.MaxTextureHeight < kLeastTextureSide) s.MaxTextureHeight = kLeastTextureSide;
  atMost("MaxTextureHeight", s.MaxTextureHeight, kMostTextureSide);
  s.MaxTexturesToConsider = ini.Whole("MaxTexturesToConsider", "-1");
  s.RemoveFarClippingPlane = ini.Flag("RemoveFarClippingPlane", "0");
  s.ForceSoftwareVertexProcessing = ini.Flag("ForceSoftwareVertexProcessing", "0");
  s.ForceMixedVertexProcessing = ini.Flag("ForceMixedVertexProcessing", "0");
  s.ForceNoZBuffer = ini.Flag("ForceNoZBuffer", "0");
  s.ForceManagedPool = ini.Flag("ForceManagedPool", "0");
  s.ForceDefaultPool = ini.Flag("ForceDefaultPool", "0");
  s.HorizontalAngle = ini.Real("HorizontalAngle", "0.1");
  s.VerticalAngle = ini.Real("VerticalAngle", "0.1");
  s.LoadTilesFirst = ini.Flag("LoadTilesFirst", "0");
  s.BackgroundLoadExtraTiles = ini.Flag("BackgroundLoadExtraTiles", "1");
  s.RemoveExtraTiles = ini.Flag("RemoveExtraTiles", "0");
  s.TurnOffLighting = ini.Flag("TurnOffLighting", "0");
  s.UseBackfaceCulling = ini.Flag("UseBackfaceCulling", "1");
  // The file gives milliseconds: the default 20 becomes 0.02 seconds. No range rule applies, so 0
  // and negative values pass through.
  s.TimeForUpdateMainMap = ini.Real("TimeForUpdateMainMap", "20") / 1000;
  s.VideoMemoryMultiplier = ini.Real("VideoMemoryMultiplier", "1");
  // Unlike the clipping adjustments, 0 is replaced here too.
  if (s.VideoMemoryMultiplier <= 0) s.VideoMemoryMultiplier = 1;
  return s;
}

}  // namespace settings
