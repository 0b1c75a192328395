// The control's settings as Init, SetSettingsSection and Reset read them
// from an INI file.
#include <gtest/gtest.h>

#include <string>

#include "control/terrain3d_ctrl_impl.h"
#include "support/control_fixture.h"
#include "support/temp_folder.h"

namespace {

using testing_support::ControlFixture;

// Writes one map type section, the keys and two display sections. The three numbers let a test
// tell which section was read and whether a later version of the file was read. MoveUp is left
// empty to show what a key without a value becomes.
std::string IniText(int minHover, int fastWidth, int slowWidth) {
  return "[Sample]\nMinHoverHeight=" + std::to_string(minHover) +
         "\n[Keys]\nMoveForward=w\nMoveUp=\n"
         "[Display Settings - Fast]\nMaxTextureWidth=" +
         std::to_string(fastWidth) + "\n[Display Settings - Slow]\nMaxTextureWidth=" + std::to_string(slowWidth) +
         "\n";
}

// Members are destroyed in reverse order, so the control in f goes before the folder that holds
// its INI file.
class ControlSettings : public ::testing::Test {
 protected:
  void SetUp() override { ini = folder.Write("t.ini", IniText(20, 64, 128)); }
  const settings::Settings& state() const { return f.control->SettingsState(); }

  TempFolder folder;
  std::string ini;
  ControlFixture f;
};

TEST_F(ControlSettings, InitReadsAllThreeGroupsFromTheNamedSections) {
  // The name is in lower case although the section is [Sample], so the lookup must ignore case
  // while MapTypeName keeps the spelling it was given. The scale 25000.9 shows the truncation to
  // 25000.
  ASSERT_EQ(f.control->Init("sample", 400.0, 25000.9, ini.c_str(), "Fast", 0, 0), 0);
  EXPECT_EQ(state().MapTypeName, "sample");
  EXPECT_EQ(state().IniFile, ini);
  EXPECT_EQ(state().SettingsSection, "Fast");
  EXPECT_EQ(state().MapScale, 25000);
  ASSERT_NE(state().terrain, nullptr);
  EXPECT_TRUE(state().TerrainSettingsLoaded);
  EXPECT_EQ(state().terrain->MinHoverHeight, 20.0);
  EXPECT_EQ(state().terrain->MaxHoverHeight, 25000.0);  // from the truncated scale
  // 119 is the character code of the lower-case w in the file; the empty MoveUp gives 0.
  EXPECT_EQ(state().keys.MoveForward, 119);
  EXPECT_EQ(state().keys.MoveUp, 0);
  EXPECT_EQ(state().display.MaxTextureWidth, 64);
  EXPECT_FALSE(state().SettingsReread);
}

TEST_F(ControlSettings, TheMapScaleIsTruncatedTowardZero) {
  // A negative scale tells truncation from rounding down, which would give -2000.
  ASSERT_EQ(f.control->Init("Sample", 400.0, -1999.9, ini.c_str(), "", 0, 0), 0);
  EXPECT_EQ(state().MapScale, -1999);
}

TEST_F(ControlSettings, TheCurrentSettingsNameNeitherInvalidatesNorRereads) {
  ASSERT_EQ(f.control->Init("Sample", 400.0, 25000.0, ini.c_str(), "Fast", 0, 0), 0);
  // Work left over from Init would also leave the window needing paint, so it is drained before
  // SetSettingsSection is judged.
  f.Settle();
  ASSERT_FALSE(f.windows.NeedsPaint(f.control->GetSafeHwnd()));
  const auto devices = f.graphics.log().createDevice.size();
  f.control->SetSettingsSection("Fast");
  EXPECT_FALSE(f.windows.NeedsPaint(f.control->GetSafeHwnd()));
  EXPECT_FALSE(state().SettingsReread);
  EXPECT_FALSE(f.control->Graphics().DeviceRecreateRequested);
  // A recreation could also come later from the timer, so a few more ticks must pass without a new
  // device.
  f.Tick(5);
  EXPECT_EQ(f.graphics.log().createDevice.size(), devices);
}

TEST_F(ControlSettings, AnotherSettingsNameIsReadWithTheNextDeviceButNotTheMapType) {
  ASSERT_EQ(f.control->Init("Sample", 400.0, 25000.0, ini.c_str(), "Fast", 0, 0), 0);
  f.Settle();
  const auto devices = f.graphics.log().createDevice.size();
  // Both the hover height and the slow width change in the file. Finding 256 rather than 128 below
  // proves that the file was read again, and the hover height still at 20 proves that the map
  // type's group was not.
  folder.Write("t.ini", IniText(30, 64, 256));
  f.control->SetSettingsSection("Slow");
  EXPECT_TRUE(f.windows.NeedsPaint(f.control->GetSafeHwnd()));
  EXPECT_TRUE(f.control->Graphics().DeviceRecreateRequested);
  EXPECT_EQ(state().display.MaxTextureWidth, 64);  // nothing read yet
  // The new section takes effect only when the timer drives the device's recreation, not inside
  // SetSettingsSection.
  f.Tick(2);
  EXPECT_EQ(f.graphics.log().createDevice.size(), devices + 1);
  EXPECT_EQ(state().display.MaxTextureWidth, 256);
  EXPECT_EQ(state().terrain->MinHoverHeight, 20.0);
}

// What the settings ask beyond the terrain's limits is cut, and the user is
// told once an Init, however many device creations and selection passes
// meet the cut again.
TEST_F(ControlSettings, CutsAreToldOnceAnInitThroughTheMessageBox) {
  // Both display sections ask for too wide a texture, so the later switch from Fast to Slow meets
  // the same cut a second time.
  const std::string big = folder.Write("big.ini",
                                       "[Sample]\nFarClippingPlane=100000000\n"
                                       "[Display Settings - Fast]\nMaxTextureWidth=9999\n"
                                       "[Display Settings - Slow]\nMaxTextureWidth=9999\n");
  const auto& shown = f.messageBox.shown();
  const std::string widthNote = "MaxTextureWidth 9999 is more than 4096; 4096 is used.";
  const std::string rangeNote = "The far clipping distance of 100000000 m reaches more chunks than can be considered";

  ASSERT_EQ(f.control->Init("Sample", 400.0, 25000.0, big.c_str(), "Fast", 0, 0), 0);
  // The width is cut while Init reads the settings, so its message is there before any tick. The
  // range's cut waits for a selection pass.
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, widthNote);
  EXPECT_EQ(shown[0].caption, "Tolvex3D");
  EXPECT_EQ(shown[0].flags, platform::MB_OK);
  EXPECT_EQ(state().display.MaxTextureWidth, 4096);

  f.Tick(3);  // the first frame's selection pass meets the range's cut
  ASSERT_EQ(shown.size(), 2u);
  // rfind with position 0 can match only at the start, so this tests for a prefix and leaves the
  // rest of the message free.
  EXPECT_EQ(shown[1].text.rfind(rangeNote, 0), 0u) << shown[1].text;

  // Moving the camera is meant to bring another selection pass, and the change of section a new
  // read. Neither may add a third message.
  f.control->SetCameraFromTwoPoints(5000, 5000, 5000, 6000, 300);
  f.control->SetSettingsSection("Slow");  // a new device and a new read
  f.Tick(5);
  EXPECT_EQ(state().SettingsSection, "Slow");
  EXPECT_EQ(shown.size(), 2u);

  // A second Init, with no Reset between, allows the messages again: the two from before and two
  // more make four, in the same order.
  ASSERT_EQ(f.control->Init("Sample", 400.0, 25000.0, big.c_str(), "Fast", 0, 0), 0);
  f.Tick(3);
  ASSERT_EQ(shown.size(), 4u);
  EXPECT_EQ(shown[2].text, widthNote);
  EXPECT_EQ(shown[3].text, shown[1].text);
}

TEST_F(ControlSettings, OrdinarySettingsTellNothing) {
  ASSERT_EQ(f.control->Init("Sample", 400.0, 25000.0, ini.c_str(), "Fast", 0, 0), 0);
  f.Tick(20);
  // Chunks must have been selected, or the empty message box would prove nothing.
  EXPECT_GT(f.control->Terrain().Chunks().size(), 10u);
  EXPECT_TRUE(f.messageBox.shown().empty());
}

TEST_F(ControlSettings, ResetDropsTheMapTypeGroupSoTheNextInitReadsItAgain) {
  ASSERT_EQ(f.control->Init("Sample", 400.0, 25000.0, ini.c_str(), "Fast", 0, 0), 0);
  // Only the map type's group is dropped, as the null pointer and the cleared flag show. A caller
  // must not use the terrain settings between Reset and the next Init.
  f.control->Reset();
  EXPECT_EQ(state().terrain, nullptr);
  EXPECT_FALSE(state().TerrainSettingsLoaded);
  // The general and key groups keep their values.
  EXPECT_EQ(state().display.MaxTextureWidth, 64);
  // Both values change after the Reset, so 30 and 96 can only come from a new read of the file,
  // although Init gets the same arguments as before.
  folder.Write("t.ini", IniText(30, 96, 128));
  ASSERT_EQ(f.control->Init("Sample", 400.0, 25000.0, ini.c_str(), "Fast", 0, 0), 0);
  EXPECT_EQ(state().terrain->MinHoverHeight, 30.0);
  EXPECT_EQ(state().display.MaxTextureWidth, 96);
}

}  // namespace
