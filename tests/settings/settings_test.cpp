/*
 * Follows a Settings object from recording its location through loading, re-reading, resetting and
 * changing the settings name. Two flags steer the reading: TerrainSettingsLoaded keeps the
 * map-type group from being read twice, and SettingsReread asks for the general and key groups at
 * the next RereadIfRequested. The tests rewrite one INI file between calls, so a value in memory
 * that differs from the one on disk shows that nothing was read.
 */
#include "settings/settings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace {

using settings::Settings;

// One INI file with a map-type section, the key section and two general
// sections; tests rewrite it to see what is read again and when.
class SettingsTest : public ::testing::Test {
 protected:
  // Writes under the same name each time, so a Settings that already holds the path meets new
  // content there. The 99 of the other map is fixed, so reading it proves that the map type chose
  // the section.
  void WriteIni(int sampleDistance, int fastWidth, int slowWidth, char forwardKey) {
    // The key is wrapped in a std::string because adding a char to a literal would move the
    // pointer instead of appending.
    ini_ = folder_.Write("s.ini", "[Sample]\nSampleDistance=" + std::to_string(sampleDistance) +
                                      "\n[Other Map]\nSampleDistance=99\n"
                                      "[Keys]\nMoveForward=" + std::string(1, forwardKey) +
                                      "\n[Display Settings - Fast]\nMaxTextureWidth=" + std::to_string(fastWidth) +
                                      "\n[Display Settings - Slow]\nMaxTextureWidth=" + std::to_string(slowWidth) +
                                      "\n");
  }

  // As Init leaves the settings: location recorded, per-map-type group read,
  // then the first re-read.
  void Initialise(Settings& s, const std::string& section = "Fast") {
    s.SetLocation("Sample", 25000, ini_, section);
    // ASSERT_TRUE needs a function that returns void, and on failure it leaves just this helper.
    ASSERT_TRUE(s.LoadTerrainSettings());
    s.RereadIfRequested();
  }

  TempFolder folder_;
  std::string ini_;
};

TEST_F(SettingsTest, AFreshInstanceHasNoLocationNoTerrainSettingsAndDefaultGroups) {
  const Settings s;
  EXPECT_EQ(s.IniFile, "");
  EXPECT_EQ(s.SettingsSection, "");
  EXPECT_EQ(s.MapTypeName, "");
  EXPECT_FALSE(s.SettingsReread);
  EXPECT_FALSE(s.TerrainSettingsLoaded);
  EXPECT_EQ(s.terrain, nullptr);
  EXPECT_EQ(s.display, settings::DisplaySettings{});
  EXPECT_EQ(s.keys, settings::KeyMap{});
}

TEST_F(SettingsTest, SetLocationRecordsWhereToReadAndReadsNothingYet) {
  WriteIni(10, 512, 128, 'X');
  Settings s;
  s.SetLocation("Sample", 25000, ini_, "Fast");
  EXPECT_EQ(s.MapTypeName, "Sample");
  EXPECT_EQ(s.MapScale, 25000);
  EXPECT_EQ(s.IniFile, ini_);
  EXPECT_EQ(s.SettingsSection, "Fast");
  EXPECT_TRUE(s.SettingsReread);
  EXPECT_FALSE(s.TerrainSettingsLoaded);
  // The file says 512 and X; 256 and W are the built-in defaults, so the file has not been read
  // yet.
  EXPECT_EQ(s.display.MaxTextureWidth, 256);
  EXPECT_EQ(s.keys.MoveForward, 'W');
}

TEST_F(SettingsTest, TheSectionsFollowTheMapTypeAndTheSettingsName) {
  WriteIni(10, 512, 128, 'X');
  Settings s;
  Initialise(s);
  EXPECT_EQ(s.terrain->SampleDistance, 10);
  // The file gives no MovementUnit, so it is 25000 / 1000 = 25; the second map below gets 50000 /
  // 1000 = 50.
  EXPECT_EQ(s.terrain->MovementUnit, 25);  // derived from the scale
  EXPECT_EQ(s.display.MaxTextureWidth, 512);
  EXPECT_EQ(s.keys.MoveForward, 'X');
  EXPECT_FALSE(s.SettingsReread);

  Settings other;
  // Written in lower case on purpose: it must still find the section [Other Map].
  other.SetLocation("other map", 50000, ini_, "Slow");
  other.LoadTerrainSettings();
  other.RereadIfRequested();
  EXPECT_EQ(other.terrain->SampleDistance, 99);
  EXPECT_EQ(other.terrain->MovementUnit, 50);
  EXPECT_EQ(other.display.MaxTextureWidth, 128);
  EXPECT_EQ(other.keys.MoveForward, 'X');  // the key section is the same for every name
}

TEST_F(SettingsTest, TerrainSettingsAreReadOnceUntilReset) {
  WriteIni(10, 512, 128, 'X');
  Settings s;
  Initialise(s);
  // Kept to show that a refused load leaves the same object in place. Reset empties terrain, so
  // the pointer must not be followed after that.
  const settings::TerrainSettings* first = s.terrain.get();

  WriteIni(20, 512, 128, 'X');
  // False means that no load took place: the file now says 20, and memory keeps 10.
  EXPECT_FALSE(s.LoadTerrainSettings());
  EXPECT_EQ(s.terrain.get(), first);
  EXPECT_EQ(s.terrain->SampleDistance, 10);

  // Reset clears the loaded flag together with the object, which lets the next load read the file
  // again.
  s.Reset();
  EXPECT_EQ(s.terrain, nullptr);
  EXPECT_FALSE(s.TerrainSettingsLoaded);
  // Reset keeps the location and the general and key groups.
  EXPECT_EQ(s.MapTypeName, "Sample");
  EXPECT_EQ(s.IniFile, ini_);
  EXPECT_EQ(s.display.MaxTextureWidth, 512);
  // No new SetLocation is needed, because the path and map type outlived the Reset.
  EXPECT_TRUE(s.LoadTerrainSettings());
  EXPECT_TRUE(s.TerrainSettingsLoaded);
  EXPECT_EQ(s.terrain->SampleDistance, 20);
}

TEST_F(SettingsTest, GeneralAndKeyGroupsAreReadAgainOnlyWhenRequested) {
  WriteIni(10, 512, 128, 'X');
  Settings s;
  Initialise(s);

  WriteIni(10, 1024, 128, 'Y');
  s.RereadIfRequested();  // nothing asked for: the values in memory stay
  EXPECT_EQ(s.display.MaxTextureWidth, 512);
  EXPECT_EQ(s.keys.MoveForward, 'X');

  // The arguments are the same as before: the call itself requests the re-read, not a change of
  // location.
  s.SetLocation("Sample", 25000, ini_, "Fast");  // a new Init asks again
  s.RereadIfRequested();
  EXPECT_EQ(s.display.MaxTextureWidth, 1024);
  EXPECT_EQ(s.keys.MoveForward, 'Y');
  EXPECT_FALSE(s.SettingsReread);
}

TEST_F(SettingsTest, EachReadReplacesTheNotesOfValuesCutToTheirLimits) {
  WriteIni(10, 8192, 128, 'X');
  Settings s;
  Initialise(s);
  // 8192 is over the limit, so the value is cut to 4096 and a note records both numbers.
  EXPECT_EQ(s.display.MaxTextureWidth, 4096);
  EXPECT_EQ(s.DisplayNotes, std::vector<std::string>{"MaxTextureWidth 8192 is more than 4096; 4096 is used"});
  s.RereadIfRequested();  // nothing read, nothing changed
  EXPECT_EQ(s.DisplayNotes.size(), 1u);
  // Slow has a width of 128, within the limit, so its read must leave the list empty instead of
  // keeping the note from Fast.
  ASSERT_TRUE(s.SetSettingsSection("Slow"));
  s.RereadIfRequested();
  EXPECT_TRUE(s.DisplayNotes.empty());
}

TEST_F(SettingsTest, AnotherSettingsNameRereadsGeneralAndKeysButNotTheMapType) {
  WriteIni(10, 512, 128, 'X');
  Settings s;
  Initialise(s);

  WriteIni(20, 512, 128, 'Y');
  EXPECT_TRUE(s.SetSettingsSection("Slow"));
  EXPECT_EQ(s.SettingsSection, "Slow");
  EXPECT_TRUE(s.SettingsReread);
  EXPECT_EQ(s.display.MaxTextureWidth, 512);  // read at the next re-read, not now
  // Called although the group is loaded, to show that a new settings name does not make it read
  // the 20 now in the file.
  s.LoadTerrainSettings();
  s.RereadIfRequested();
  EXPECT_EQ(s.display.MaxTextureWidth, 128);
  EXPECT_EQ(s.keys.MoveForward, 'Y');
  EXPECT_EQ(s.terrain->SampleDistance, 10);
}

TEST_F(SettingsTest, AForcedLoadTilesFirstOutlastsEveryReread) {
  WriteIni(10, 512, 128, 'X');  // LoadTilesFirst not in the file: off
  Settings s;
  Initialise(s);
  EXPECT_FALSE(s.display.LoadTilesFirst);
  s.ForceLoadTilesFirst();
  EXPECT_TRUE(s.display.LoadTilesFirst);
  s.SetSettingsSection("Slow");
  s.RereadIfRequested();
  EXPECT_EQ(s.display.MaxTextureWidth, 128);
  EXPECT_TRUE(s.display.LoadTilesFirst);
  s.Reset();
  // Goes through Reset and a fresh location, as a second start would. The file still leaves the
  // flag off, so the forced value has to be applied again after the read.
  s.SetLocation("Sample", 25000, ini_, "Fast");
  s.RereadIfRequested();
  EXPECT_TRUE(s.display.LoadTilesFirst);
}

TEST_F(SettingsTest, TheCurrentSettingsNameChangesNothingButAnotherCaseDoes) {
  WriteIni(10, 512, 128, 'X');
  Settings s;
  Initialise(s);
  EXPECT_FALSE(s.SetSettingsSection("Fast"));
  EXPECT_FALSE(s.SettingsReread);
  EXPECT_EQ(s.SettingsSection, "Fast");

  // The comparison counts case, although the section lookup does not.
  EXPECT_TRUE(s.SetSettingsSection("FAST"));
  EXPECT_TRUE(s.SettingsReread);
  s.RereadIfRequested();
  // 512 comes from [Display Settings - Fast], found under the name FAST.
  EXPECT_EQ(s.display.MaxTextureWidth, 512);
}

TEST_F(SettingsTest, AMissingFileGivesDefaultsForEveryGroup) {
  Settings s;
  s.SetLocation("Sample", 25000, folder_.PathOf("absent.ini"), "Fast");
  // An absent file still counts as a successful load, with every value at its fallback.
  ASSERT_TRUE(s.LoadTerrainSettings());
  s.RereadIfRequested();
  // 10 follows from the scale, 25000 / 2500, while the 50 below is the same for every scale.
  EXPECT_EQ(s.terrain->NearClippingPlane, 10);
  EXPECT_EQ(s.terrain->SampleDistance, 50);
  EXPECT_EQ(s.display, settings::DisplaySettings{});
  EXPECT_EQ(s.keys, settings::KeyMap{});
}

}  // namespace
