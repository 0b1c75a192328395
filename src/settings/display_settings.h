// The general settings: texture and triangle budgets, device options,
// turn steps, loading behaviour and the position report interval, read from
// the section "Display Settings - " followed by the settings name. The
// member defaults are the values a missing file gives, so a control that
// has read nothing yet behaves as one reading an empty file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace settings {

// The general section's name is this text followed directly by the
// settings name; an empty name leaves the text alone.
inline constexpr const char* kDisplaySectionPrefix = "Display Settings - ";

// Upper limits beyond which a value would only make one chunk exhaust the
// memory: a tile texture side of 4096 texels (its tile surface is then
// 64 MB) and a texture stretched over at most 64 map pixels a texel.
inline constexpr std::int32_t kMostTextureSide = 4096;
inline constexpr std::int32_t kMostTextureStretch = 64;

struct DisplaySettings {
  double ExagerationAdjustment = 1.0;        // 0 or less reads as 0
  double MaxTextureMemory = -1.0;            // bytes; 0 or less: no upper limit
  double MinTextureMemory = 32000000.0;      // bytes; at least 1048576
  double MaxTriangles = -1.0;                // 0 or less: no limit
  std::int32_t SampleStretchFactor = 1;      // at least 1
  std::int32_t TextureStretchFactor = 1;     // 1 to kMostTextureStretch
  double FarClippingPlaneAdjustment = 1.0;   // negative reads as 1
  double NearClippingPlaneAdjustment = 1.0;  // negative reads as 1
  std::int32_t MaxTextureWidth = 256;        // 16 to kMostTextureSide
  std::int32_t MaxTextureHeight = 256;       // 16 to kMostTextureSide
  double MaxTexturesToConsider = -1.0;       // 0 or less: no limit
  bool RemoveFarClippingPlane = false;
  bool ForceSoftwareVertexProcessing = false;
  bool ForceMixedVertexProcessing = false;
  bool ForceNoZBuffer = false;
  bool ForceManagedPool = false;
  bool ForceDefaultPool = false;
  double HorizontalAngle = 0.1;  // radians
  double VerticalAngle = 0.1;    // radians
  bool LoadTilesFirst = false;
  bool BackgroundLoadExtraTiles = true;
  bool RemoveExtraTiles = false;
  bool TurnOffLighting = false;
  bool UseBackfaceCulling = true;
  double TimeForUpdateMainMap = 0.02;  // seconds (the file gives milliseconds)
  double VideoMemoryMultiplier = 1.0;  // 0 or less reads as 1

  friend bool operator==(const DisplaySettings&, const DisplaySettings&) = default;
};

// Reads every general key of section kDisplaySectionPrefix + settingsSection
// of iniFile, in order, each with its default and range rule. A missing
// file, section or key gives the default; never fails. A value above its
// upper limit is cut to the limit, and when notes is given a line for the
// user saying so is added to it.
DisplaySettings ReadDisplaySettings(const std::string& iniFile, const std::string& settingsSection,
                                    std::vector<std::string>* notes = nullptr);

}  // namespace settings
