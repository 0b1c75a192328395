/*
 * Checks how the map-type group is filled from the map scale and its INI section. A missing value
 * gets its fallback, mostly derived from the scale. A negative one is replaced by that same
 * fallback, except for the vertical exaggeration, and other values stand, with unreadable text
 * counting as 0. The expected numbers sit in two tables, one by map scale and one by key and
 * written text.
 */
#include "settings/terrain_settings.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "support/temp_folder.h"

namespace {

using settings::TerrainSettings;

// Expected values for one map scale. Sample distance and vertical exaggeration are left out
// because they do not depend on it.
struct Derived {
  std::int32_t mapScale;
  double near, far, movementUnit, maxHover, minHover;
};

// For scale 1234, near is 1234 / 2500 = 0.4936 and far 1234 / 5 = 246.8, compared with a rounding
// tolerance. The movement unit 1234 / 1000 = 1 and lowest hover height 1234 / 100 = 12 are whole,
// so they are compared exactly.
void ExpectDerived(const TerrainSettings& t, const Derived& d) {
  EXPECT_DOUBLE_EQ(t.NearClippingPlane, d.near);
  EXPECT_DOUBLE_EQ(t.FarClippingPlane, d.far);
  EXPECT_EQ(t.MovementUnit, d.movementUnit);
  EXPECT_EQ(t.MaxHoverHeight, d.maxHover);
  EXPECT_EQ(t.MinHoverHeight, d.minHover);
  EXPECT_EQ(t.SampleDistance, 50.0);
  EXPECT_EQ(t.VerticalExageration, 1.0);
}

// Near and far divide as reals; the movement unit and the lowest hover
// height divide as whole numbers, truncating toward zero.
const Derived kDerived[] = {
    {25000, 10, 5000, 25, 25000, 250},
    {50000, 20, 10000, 50, 50000, 500},
    {1234, 0.4936, 246.8, 1, 1234, 12},
    {999, 0.3996, 199.8, 0, 999, 9},  // below 1000: moves go nowhere
    {0, 0, 0, 0, 0, 0},
    {-1999, -0.7996, -399.8, -1, -1999, -19},
};

TEST(TerrainSettings, AMissingSectionDerivesEveryValueFromTheMapScale) {
  TempFolder folder;
  // The same key stands under another section, so a lookup that ignored sections would give 3 for
  // near.
  const std::string ini = folder.Write("t.ini", "[Other]\nNearClippingPlane=3\n[Keys]\nMoveUp=R\n");
  // The row for -1999 shows that a derived value may be negative: the rule for negative values is
  // not applied to its own result.
  for (const Derived& d : kDerived) {
    SCOPED_TRACE(d.mapScale);
    ExpectDerived(TerrainSettings(d.mapScale, "Sample", ini), d);
  }
}

TEST(TerrainSettings, AMissingFileOrEmptySectionDerivesToo) {
  TempFolder folder;
  // Row 0 must stay the one for scale 25000, since it is picked by position here.
  ExpectDerived(TerrainSettings(25000, "Sample", folder.PathOf("absent.ini")), kDerived[0]);
  const std::string ini = folder.Write("t.ini", "[Sample]\n");
  ExpectDerived(TerrainSettings(25000, "Sample", ini), kDerived[0]);
}

// One key written with one value; the rest missing. expected is the value
// of that key after its rule, for a map scale of 25000.
struct RuleCase {
  const char* key;
  // The text after the equals sign. An empty one writes the key with no value, which reads as 0,
  // unlike a missing key, which gets its fallback.
  const char* written;
  double expected;
};

double ValueOf(const TerrainSettings& t, const std::string& key) {
  if (key == "NearClippingPlane") return t.NearClippingPlane;
  if (key == "FarClippingPlane") return t.FarClippingPlane;
  if (key == "VerticalExageration") return t.VerticalExageration;
  if (key == "MovementUnit") return t.MovementUnit;
  if (key == "MaxHoverHeight") return t.MaxHoverHeight;
  if (key == "MinHoverHeight") return t.MinHoverHeight;
  if (key == "SampleDistance") return t.SampleDistance;
  // The recorded failure matters here: the 0 returned below would by itself satisfy the rows that
  // expect 0.
  ADD_FAILURE() << "no such key " << key;
  return 0;
}

TEST(TerrainSettings, OnlyANegativeValueIsReplacedByItsRule) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  // The border lies at zero: a movement unit of -0.001 becomes 25, while 0 stands. -1e999
  // overflows to minus infinity, which is negative too, so far becomes 5000.
  const RuleCase cases[] = {
      {"NearClippingPlane", "-3", 10},
      {"NearClippingPlane", "0", 0},
      {"NearClippingPlane", "7.5", 7.5},
      {"NearClippingPlane", "junk", 0},
      {"NearClippingPlane", "", 0},
      {"FarClippingPlane", "-1", 5000},
      {"FarClippingPlane", "-1e999", 5000},
      {"FarClippingPlane", "1e999", kInf},
      {"FarClippingPlane", "12000", 12000},
      {"VerticalExageration", "0", 0},
      {"VerticalExageration", "-2", -2},  // no rule: negative stands
      {"VerticalExageration", "1.5", 1.5},
      {"VerticalExageration", "junk", 0},
      {"MovementUnit", "-0.001", 25},
      {"MovementUnit", "0", 0},
      {"MovementUnit", "3.5", 3.5},
      {"MaxHoverHeight", "-1", 25000},
      {"MaxHoverHeight", "800", 800},
      {"MinHoverHeight", "0", 0},
      {"MinHoverHeight", "-0.5", 250},
      {"MinHoverHeight", "junk", 0},  // unreadable is 0, not the derived value
      {"MinHoverHeight", "", 0},
      {"MinHoverHeight", "20", 20},
      {"SampleDistance", "-1", 50},
      {"SampleDistance", "0", 0},
      {"SampleDistance", "12.5", 12.5},
  };
  TempFolder folder;
  for (const RuleCase& c : cases) {
    SCOPED_TRACE(std::string(c.key) + "=" + c.written);
    // Each round overwrites the file, so no key from an earlier case is left in it.
    const std::string ini = folder.Write("t.ini", std::string("[Sample]\n") + c.key + "=" + c.written + "\n");
    EXPECT_EQ(ValueOf(TerrainSettings(25000, "Sample", ini), c.key), c.expected);
  }
}

TEST(TerrainSettings, ReadsTheSectionOfItsMapTypeWithoutRegardToCase) {
  TempFolder folder;
  const std::string ini = folder.Write("t.ini",
                                       "[Sample]\nSampleDistance=10\n"
                                       "[sample 2]\nsampledistance=20\nMOVEMENTUNIT=7\n"
                                       "[Display Settings - Sample]\nSampleDistance=30\n");
  // 10 and not 30: the general section that merely ends in the map type's name must not match.
  EXPECT_EQ(TerrainSettings(25000, "SAMPLE", ini).SampleDistance, 10);
  const TerrainSettings second(25000, "Sample 2", ini);
  EXPECT_EQ(second.SampleDistance, 20);
  // The key is in capitals in the file, so key names ignore case as well, and the written 7 wins
  // over the derived 25.
  EXPECT_EQ(second.MovementUnit, 7);
  // A map type whose name only ends a general section's name reads nothing.
  EXPECT_EQ(TerrainSettings(25000, "Settings - Sample", ini).SampleDistance, 50);
}

}  // namespace
