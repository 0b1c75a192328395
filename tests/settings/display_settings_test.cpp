/*
 * Checks ReadDisplaySettings by writing small INI files and comparing the settings that come back.
 * A table pairs each key with a getter and its value when missing, all as double, so one loop can
 * test flags, whole numbers and fractions alike. The rule cases lean on that table twice: the
 * written key must give the expected value and the others must stay at their missing values. The
 * remaining tests cover the notes about cut values and how a section is matched to a settings
 * name.
 */
#include "settings/display_settings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace {

using settings::DisplaySettings;
using settings::ReadDisplaySettings;

// Every general key with the value it has when nothing is written.
struct Field {
  const char* key;
  // A lambda without captures converts to this plain function pointer. Going through double loses
  // nothing for 32-bit whole numbers, 2147483647 included.
  double (*get)(const DisplaySettings&);
  double missing;
};

// One name supplies both the key text and the member, so the two cannot drift apart:
// FIELD(MaxTextureWidth, 256) gives "MaxTextureWidth", a getter for d.MaxTextureWidth and 256. It
// works only while the member is spelled exactly like the key.
#define FIELD(name, missing) \
  Field { #name, [](const DisplaySettings& d) { return static_cast<double>(d.name); }, missing }

// Flags appear as 0 or 1, the result of casting bool or a whole number to double. A key added here
// is also checked by the loops over missing values.
const Field kFields[] = {
    FIELD(ExagerationAdjustment, 1),
    FIELD(MaxTextureMemory, -1),
    FIELD(MinTextureMemory, 32000000),
    FIELD(MaxTriangles, -1),
    FIELD(SampleStretchFactor, 1),
    FIELD(TextureStretchFactor, 1),
    FIELD(FarClippingPlaneAdjustment, 1),
    FIELD(NearClippingPlaneAdjustment, 1),
    FIELD(MaxTextureWidth, 256),
    FIELD(MaxTextureHeight, 256),
    FIELD(MaxTexturesToConsider, -1),
    FIELD(RemoveFarClippingPlane, 0),
    FIELD(ForceSoftwareVertexProcessing, 0),
    FIELD(ForceMixedVertexProcessing, 0),
    FIELD(ForceNoZBuffer, 0),
    FIELD(ForceManagedPool, 0),
    FIELD(ForceDefaultPool, 0),
    FIELD(HorizontalAngle, 0.1),
    FIELD(VerticalAngle, 0.1),
    FIELD(LoadTilesFirst, 0),
    FIELD(BackgroundLoadExtraTiles, 1),
    FIELD(RemoveExtraTiles, 0),
    FIELD(TurnOffLighting, 0),
    FIELD(UseBackfaceCulling, 1),
    FIELD(TimeForUpdateMainMap, 0.02),  // 20 ms, held in seconds
    FIELD(VideoMemoryMultiplier, 1),
};

#undef FIELD

// The match is exact, case included. An unknown key fails the test but still returns a valid
// reference, so the caller can go on to its remaining cases.
const Field& FieldOf(const std::string& key) {
  for (const Field& f : kFields)
    if (key == f.key) return f;
  ADD_FAILURE() << "no such key " << key;
  return kFields[0];
}

// The comparison is exact, so a fraction such as 0.1 must come back as the very same double as in
// the table.
void ExpectAllMissing(const DisplaySettings& d) {
  for (const Field& f : kFields) EXPECT_EQ(f.get(d), f.missing) << f.key;
}

TEST(DisplaySettings, AMissingFileSectionOrKeyGivesEveryDefault) {
  TempFolder folder;
  ExpectAllMissing(ReadDisplaySettings(folder.PathOf("absent.ini"), "Fast"));
  // The 512 under Slow must not leak into Fast, whose section exists but holds no key. Medium has
  // no section at all.
  const std::string ini = folder.Write("d.ini",
                                       "[Display Settings - Slow]\nMaxTextureWidth=512\n"
                                       "[Display Settings - Fast]\n; nothing but a comment\n");
  ExpectAllMissing(ReadDisplaySettings(ini, "Fast"));
  ExpectAllMissing(ReadDisplaySettings(ini, "Medium"));
  // A control that has read nothing yet holds the same values.
  ExpectAllMissing(DisplaySettings{});
}

// One line of an INI file and the value its field must hold once conversion and limits are done.
struct RuleCase {
  const char* key;
  const char* written;
  double expected;
};

// Text that does not begin with a number converts to 0, and the key's rule then works on that 0.
// This is why "junk" gives 0 for HorizontalAngle, 1048576 for MinTextureMemory and 1 for
// VideoMemoryMultiplier. A key written empty is treated the same way, unlike a missing one:
// MaxTextureWidth becomes 16, not 256.
TEST(DisplaySettings, EachValueIsConvertedThenItsRuleApplies) {
  // Out of range values meet different rules. Texture sizes go to the nearer limit, so 8 becomes
  // 16 and 16384 becomes 4096, while a negative clipping plane adjustment returns to 1. A whole
  // number too large for 32 bits first stops at 2147483647, so a height of 99999999999 still ends
  // at 4096. Flags are read as whole numbers: 2 and -1 are on, but "0.5" ends at its point and is
  // off.
  const RuleCase cases[] = {
      {"ExagerationAdjustment", "-2", 0},
      {"ExagerationAdjustment", "0", 0},
      {"ExagerationAdjustment", "2.5", 2.5},
      {"ExagerationAdjustment", "junk", 0},  // a flat landscape
      {"MaxTextureMemory", "0", 0},
      {"MaxTextureMemory", "-5", -5},
      {"MaxTextureMemory", "300000000", 300000000},
      {"MaxTextureMemory", "2.9e8", 2},  // a whole number: the point ends it
      {"MaxTextureMemory", "99999999999", 2147483647},
      {"MinTextureMemory", "500000", 1048576},
      {"MinTextureMemory", "1048575", 1048576},
      {"MinTextureMemory", "1048576", 1048576},
      {"MinTextureMemory", "2000000", 2000000},
      {"MinTextureMemory", "junk", 1048576},
      {"MinTextureMemory", "", 1048576},
      {"MaxTriangles", "-7", -7},
      {"MaxTriangles", "100000", 100000},
      {"SampleStretchFactor", "0", 1},
      {"SampleStretchFactor", "-3", 1},
      {"SampleStretchFactor", "3", 3},
      {"SampleStretchFactor", "2.9", 2},
      {"TextureStretchFactor", "0", 1},
      {"TextureStretchFactor", "4", 4},
      {"TextureStretchFactor", "64", 64},
      {"TextureStretchFactor", "65", 64},
      {"TextureStretchFactor", "2147483647", 64},
      {"FarClippingPlaneAdjustment", "-0.5", 1},
      {"FarClippingPlaneAdjustment", "0", 0},
      {"FarClippingPlaneAdjustment", "2.5", 2.5},
      {"FarClippingPlaneAdjustment", "junk", 0},
      {"NearClippingPlaneAdjustment", "-1", 1},
      {"NearClippingPlaneAdjustment", "0", 0},
      {"NearClippingPlaneAdjustment", "0.5", 0.5},
      {"MaxTextureWidth", "8", 16},
      {"MaxTextureWidth", "16", 16},
      {"MaxTextureWidth", "512", 512},
      {"MaxTextureWidth", "", 16},
      {"MaxTextureWidth", "4096", 4096},
      {"MaxTextureWidth", "16384", 4096},
      {"MaxTextureHeight", "15", 16},
      {"MaxTextureHeight", "1024", 1024},
      {"MaxTextureHeight", "99999999999", 4096},
      {"MaxTexturesToConsider", "0", 0},
      {"MaxTexturesToConsider", "50", 50},
      {"RemoveFarClippingPlane", "2", 1},
      {"RemoveFarClippingPlane", "true", 0},
      {"RemoveFarClippingPlane", "yes", 0},
      {"RemoveFarClippingPlane", "-1", 1},
      {"RemoveFarClippingPlane", "0.5", 0},
      {"ForceSoftwareVertexProcessing", "1", 1},
      {"ForceMixedVertexProcessing", "1", 1},
      {"ForceNoZBuffer", "1", 1},
      {"ForceManagedPool", "1", 1},
      {"ForceDefaultPool", "1", 1},
      {"HorizontalAngle", "-0.2", -0.2},
      {"HorizontalAngle", "0", 0},
      {"HorizontalAngle", "junk", 0},
      {"VerticalAngle", "0.05", 0.05},
      {"LoadTilesFirst", "1", 1},
      {"BackgroundLoadExtraTiles", "0", 0},
      {"BackgroundLoadExtraTiles", "", 0},  // written empty: off, not the default
      {"BackgroundLoadExtraTiles", "on", 0},
      {"RemoveExtraTiles", "1", 1},
      {"TurnOffLighting", "1", 1},
      {"UseBackfaceCulling", "0", 0},
      {"TimeForUpdateMainMap", "250", 0.25},
      {"TimeForUpdateMainMap", "0", 0},
      {"TimeForUpdateMainMap", "-100", -0.1},
      {"TimeForUpdateMainMap", "junk", 0},
      {"VideoMemoryMultiplier", "0", 1},
      {"VideoMemoryMultiplier", "-2", 1},
      {"VideoMemoryMultiplier", "1.5", 1.5},
      {"VideoMemoryMultiplier", "junk", 1},
  };
  TempFolder folder;
  for (const RuleCase& c : cases) {
    // The checks below are shared by all cases, so the trace names the key and text that failed.
    SCOPED_TRACE(std::string(c.key) + "=" + c.written);
    // The file is written anew with a single key for each case, so a change in another field can
    // only come from that key.
    const std::string ini =
        folder.Write("d.ini", std::string("[Display Settings - Fast]\n") + c.key + "=" + c.written + "\n");
    const DisplaySettings d = ReadDisplaySettings(ini, "Fast");
    // Allows for rounding in the last places, as when 250 milliseconds are turned into 0.25
    // seconds.
    EXPECT_DOUBLE_EQ(FieldOf(c.key).get(d), c.expected);
    // The other keys are untouched by it.
    for (const Field& f : kFields) {
      // Made into a string so that the texts are compared; two char pointers would be compared by
      // address.
      if (std::string(f.key) == c.key) continue;
      EXPECT_EQ(f.get(d), f.missing) << f.key;
    }
  }
}

TEST(DisplaySettings, ValuesCutToTheirLimitsAreNotedOneLineEach) {
  TempFolder folder;
  // The height of 4096 sits exactly on its limit and must give no note, unlike the 16384 above it.
  const std::string cut = folder.Write("cut.ini",
                                       "[Display Settings - Fast]\nMaxTextureWidth=16384\nMaxTextureHeight=4096\n"
                                       "TextureStretchFactor=2147483647\nSampleStretchFactor=1000\n");
  std::vector<std::string> notes;
  // The list of notes is optional; the other tests leave it out.
  const DisplaySettings d = ReadDisplaySettings(cut, "Fast", &notes);
  EXPECT_EQ(d.MaxTextureWidth, 4096);
  EXPECT_EQ(d.MaxTextureHeight, 4096);
  EXPECT_EQ(d.TextureStretchFactor, 64);
  EXPECT_EQ(d.SampleStretchFactor, 1000);  // the chunk geometry bounds what it does
  // Notes follow the order in which the keys are read, not their order in the file, where
  // MaxTextureWidth comes first.
  const std::vector<std::string> expected = {"TextureStretchFactor 2147483647 is more than 64; 64 is used",
                                             "MaxTextureWidth 16384 is more than 4096; 4096 is used"};
  EXPECT_EQ(notes, expected);

  // Values raised to their least, or left alone, are not news.
  notes.clear();
  // 8 is below the least width of 16, so it is raised, yet without a note.
  const std::string raised = folder.Write("raised.ini", "[Display Settings - Fast]\nMaxTextureWidth=8\n");
  ReadDisplaySettings(raised, "Fast", &notes);
  ReadDisplaySettings(folder.PathOf("absent.ini"), "Fast", &notes);
  EXPECT_TRUE(notes.empty());
}

TEST(DisplaySettings, SectionIsThePrefixAndTheNameWithKeysInAnyCase) {
  TempFolder folder;
  // Only the second header fits Fast, case aside. The first lacks the blank after the hyphen and
  // [Fast] lacks the prefix, so a result of 32 or 1024 would mean the wrong section was taken.
  const std::string ini = folder.Write("d.ini",
                                       "[Display Settings -Fast]\nMaxTextureWidth=32\n"
                                       "[display settings - FAST]\nmaxtexturewidth=512\nMAXTEXTUREHEIGHT=64\n"
                                       "[Fast]\nMaxTextureWidth=1024\n"
                                       "[Display Settings - Slow]\nMaxTextureWidth=128\n");
  const DisplaySettings fast = ReadDisplaySettings(ini, "Fast");
  EXPECT_EQ(fast.MaxTextureWidth, 512);
  EXPECT_EQ(fast.MaxTextureHeight, 64);
  EXPECT_EQ(ReadDisplaySettings(ini, "slow").MaxTextureWidth, 128);
}

TEST(DisplaySettings, AnEmptySettingsNameReadsTheSectionEndingInTheBlank) {
  TempFolder folder;
  // The two headers differ only in the blank before the bracket. It must survive reading: if it
  // were trimmed, both would look alike and the 32 of the first could be returned.
  const std::string ini = folder.Write("d.ini",
                                       "[Display Settings -]\nMaxTextureWidth=32\n"
                                       "[Display Settings - ]\nMaxTextureWidth=64\n");
  EXPECT_EQ(ReadDisplaySettings(ini, "").MaxTextureWidth, 64);
}

}  // namespace
