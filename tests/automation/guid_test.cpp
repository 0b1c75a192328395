/*
 * Checks that GUIDs are written braced and in upper case, are read back in either case, and that
 * other spellings give no value.
 */
#include "automation/guid.h"

#include <gtest/gtest.h>

namespace automation {
namespace {

TEST(Guid, WritesAndReadsTheRegistryForm) {
  const GUID g = {0x0C1D2E3F, 0x4A5B, 0x6C7D, {0x8E, 0x9F, 0xA0, 0xB1, 0xC2, 0xD3, 0xE4, 0xF5}};
  EXPECT_EQ(GuidToString(g), "{0C1D2E3F-4A5B-6C7D-8E9F-A0B1C2D3E4F5}");
  EXPECT_EQ(ParseGuid("{0c1d2e3f-4a5b-6c7d-8e9f-a0b1c2d3e4f5}"), g);
  EXPECT_EQ(GuidToString(IID_IDispatch), "{00020400-0000-0000-C000-000000000046}");
}

TEST(Guid, RefusesAnythingButTheBracedForm) {
  // In turn: empty, no braces, one digit short, a misplaced dash, a G among the digits, and a
  // trailing blank.
  for (const char* text : {"", "0C1D2E3F-4A5B-6C7D-8E9F-A0B1C2D3E4F5", "{0C1D2E3F-4A5B-6C7D-8E9F-A0B1C2D3E4F}",
                           "{0C1D2E3F-4A5B-6C7D-8E9FA-0B1C2D3E4F5}", "{0C1D2E3G-4A5B-6C7D-8E9F-A0B1C2D3E4F5}",
                           "{0C1D2E3F-4A5B-6C7D-8E9F-A0B1C2D3E4F5} "}) {
    EXPECT_FALSE(ParseGuid(text).has_value()) << text;
  }
}

}  // namespace
}  // namespace automation
