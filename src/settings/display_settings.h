// The general settings: texture and triangle budgets, device options,
// turn steps, loading behaviour and the position report interval, read from
// the section "Display Settings - " followed by the settings name. The
// member defaults are the values a missing file gives, so a control that
// has read nothing yet behaves as one reading an empty file.
#pragma once

#include <cstdint>
#include <string>

namespace settings {

// The general section's name is this text followed directly by the
// settings name; an empty name leaves the text alone.
inline constexpr const char* kDisplaySectionPrefix = "Display Settings - ";

struct DisplaySettings {
  double ExagerationAdjustment = 1.0;        // 0 or less reads as 0
  double MaxTextureMemory = -1.0;            // bytes; 0 or less: no upper limit
  double MinTextureMemory = 32000000.0;      // bytes; at least 1048576
  double MaxTriangles = -1.0;                // 0 or less: no limit
  std::int32_t SampleStretchFactor = 1;      // at least 1
  std::int32_t TextureStretchFactor = 1;     // at least 1
  double FarClippingPlaneAdjustment = 1.0;   // negative reads as 1
  double NearClippingPlaneAdjustment = 1.0;  // negative reads as 1
  std::int32_t MaxTextureWidth = 256;        // at least 16
  std::int32_t MaxTextureHeight = 256;       // at least 16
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
// file, section or key gives the default; never fails.
DisplaySettings ReadDisplaySettings(const std::string& iniFile, const std::string& settingsSection);

}  // namespace settings
