/*
 * Checks the JSON text made from the three settings groups: the names and their order, how
 * defaults are written, and whether extreme values survive. Each test hands INI text to JsonOf,
 * which sends it through a temporary file and a Settings object, so reading and printing are
 * tested together. ValueOf and MemberNames then search the text instead of parsing it. They
 * therefore depend on its layout: one space after the colon, and values without commas or line
 * breaks.
 */
#include "settings/settings_json.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "settings/settings.h"
#include "support/temp_folder.h"

namespace {

// The JSON of what a control reads from text for map type Sample, scale
// 25000 and settings name Fast.
std::string JsonOf(const std::string& text) {
  TempFolder folder;
  settings::Settings s;
  s.SetLocation("Sample", 25000, folder.Write("j.ini", text), "Fast");
  // Both loads are needed: this one fills s.terrain, which is null on a fresh instance and
  // dereferenced below; the next one fills display and keys.
  s.LoadTerrainSettings();
  s.RereadIfRequested();
  return settings::SettingsJson(*s.terrain, s.display, s.keys);
}

// The text after "name": up to the end of its line, without the comma.
std::string ValueOf(const std::string& json, const std::string& name) {
  // The closing quote is part of the search, so NearClippingPlane does not match
  // NearClippingPlaneAdjustment.
  const std::string member = "\"" + name + "\": ";
  const std::size_t at = json.find(member);
  if (at == std::string::npos) {
    ADD_FAILURE() << name << " not in " << json;
    return "";
  }
  const std::size_t start = at + member.size();
  // The last member of a group has no comma, so the line break ends it. If neither follows, the
  // count is too large and substr stops at the end of the text.
  return json.substr(start, json.find_first_of(",\n", start) - start);
}

// Every quoted text followed by a colon, in order.
std::vector<std::string> MemberNames(const std::string& json) {
  std::vector<std::string> names;
  for (std::size_t open = json.find('"'); open != std::string::npos; open = json.find('"', open)) {
    const std::size_t close = json.find('"', open + 1);
    if (close == std::string::npos) break;
    // Group names such as keys pass this test as well as members, so the expected list holds both.
    if (json.compare(close + 1, 1, ":") == 0) names.push_back(json.substr(open + 1, close - open - 1));
    // Going on behind the closing quote keeps opening and closing quotes paired.
    open = close + 1;
  }
  return names;
}

TEST(SettingsJson, GroupsAndMembersAreNamedAsTheFileAndComeInReadingOrder) {
  const std::vector<std::string> expected = {
      "map_type", "NearClippingPlane", "FarClippingPlane", "VerticalExageration", "MovementUnit",
      "MaxHoverHeight", "MinHoverHeight", "SampleDistance",
      "general", "ExagerationAdjustment", "MaxTextureMemory", "MinTextureMemory", "MaxTriangles",
      "SampleStretchFactor", "TextureStretchFactor", "FarClippingPlaneAdjustment", "NearClippingPlaneAdjustment",
      "MaxTextureWidth", "MaxTextureHeight", "MaxTexturesToConsider", "RemoveFarClippingPlane",
      "ForceSoftwareVertexProcessing", "ForceMixedVertexProcessing", "ForceNoZBuffer", "ForceManagedPool",
      "ForceDefaultPool", "HorizontalAngle", "VerticalAngle", "LoadTilesFirst", "BackgroundLoadExtraTiles",
      "RemoveExtraTiles", "TurnOffLighting", "UseBackfaceCulling", "TimeForUpdateMainMap", "VideoMemoryMultiplier",
      "keys", "MoveForward", "MoveBackward", "MoveLeft", "MoveRight", "MoveUp", "MoveDown", "RotateLeft",
      "RotateRight", "RotateUp", "RotateDown", "LevelView"};
  const std::string json = JsonOf("");
  EXPECT_EQ(MemberNames(json), expected);
  EXPECT_EQ(json.front(), '{');
  EXPECT_EQ(json.back(), '}');
}

TEST(SettingsJson, DefaultsPrintAsTheNumbersFlagsAndCodesTheyStandFor) {
  const std::string json = JsonOf("");
  EXPECT_EQ(ValueOf(json, "NearClippingPlane"), "10");
  EXPECT_EQ(ValueOf(json, "MinTextureMemory"), "32000000");  // in full, not 3.2e+07
  EXPECT_EQ(ValueOf(json, "MaxTextureMemory"), "-1");
  EXPECT_EQ(ValueOf(json, "HorizontalAngle"), "0.1");
  EXPECT_EQ(ValueOf(json, "TimeForUpdateMainMap"), "0.02");  // seconds
  EXPECT_EQ(ValueOf(json, "UseBackfaceCulling"), "true");
  EXPECT_EQ(ValueOf(json, "ForceNoZBuffer"), "false");
  // Keys print as character codes: 87 is W, and 32 below is the space bar.
  EXPECT_EQ(ValueOf(json, "MoveForward"), "87");
  EXPECT_EQ(ValueOf(json, "LevelView"), "32");
}

TEST(SettingsJson, ValuesFromTheFileReadBackExactly) {
  const std::string json = JsonOf(
      "[Sample]\nFarClippingPlane=1e999\nVerticalExageration=0.1234567890123456\nNearClippingPlane=1e300\n"
      "[Display Settings - Fast]\nTimeForUpdateMainMap=250\nRemoveFarClippingPlane=2\n"
      "[Keys]\nMoveForward=w\nMoveUp=\nMoveDown=\xE9\n");
  EXPECT_EQ(ValueOf(json, "FarClippingPlane"), "1e999");  // infinite, as JSON readers take it
  // Parsed back and compared exactly, so the printed digits may vary but must give the same
  // double.
  EXPECT_EQ(std::strtod(ValueOf(json, "VerticalExageration").c_str(), nullptr), 0.1234567890123456);
  EXPECT_EQ(std::strtod(ValueOf(json, "NearClippingPlane").c_str(), nullptr), 1e300);
  // The file holds milliseconds and the JSON seconds: 250 / 1000 = 0.25.
  EXPECT_EQ(ValueOf(json, "TimeForUpdateMainMap"), "0.25");
  EXPECT_EQ(ValueOf(json, "RemoveFarClippingPlane"), "true");
  EXPECT_EQ(ValueOf(json, "MoveForward"), "119");
  EXPECT_EQ(ValueOf(json, "MoveUp"), "0");
  // Byte 0xE9 is 233, which as a signed byte is 233 - 256 = -23.
  EXPECT_EQ(ValueOf(json, "MoveDown"), "-23");
}

}  // namespace
