/*
 * Checks how CheckTextureRequirements changes a texture request, through its pointer arguments, to
 * fit what a device supports. Each test with a device describes it in a MemoryDeviceConfig,
 * creates a MemoryDevice from that, makes the call and compares the values left in its own
 * variables. A table of cases covers sizes and mip levels; separate tests cover the choice of a
 * replacement format, null arguments and failures, after which the request must be unchanged.
 */
#include "d3dx/texture.h"

#include <gtest/gtest.h>

#include <set>

#include "support/memory_surface.h"

namespace d3dx {
namespace {

using testing_support::MemoryDevice;
using testing_support::MemoryDeviceConfig;

constexpr std::uint32_t kPow2 = d3d::D3DPTEXTURECAPS_POW2;
constexpr std::uint32_t kSquare = d3d::D3DPTEXTURECAPS_SQUAREONLY;
// Used together with kPow2, where it lifts the power-of-two rule for the single-level texture in
// the table.
constexpr std::uint32_t kConditional = d3d::D3DPTEXTURECAPS_NONPOW2CONDITIONAL;

// A device limit and a request, followed by the values expected back. maxSize is applied to width
// and height alike.
struct Case {
  const char* name;
  std::uint32_t textureCaps;
  std::uint32_t maxSize;
  std::uint32_t width, height, levels;
  d3d::Format format;
  std::uint32_t wantWidth, wantHeight, wantLevels;
  d3d::Format wantFormat;
};

// With a limit of 1000, 600 cannot round up to 1024, so it becomes 512, the largest power of two
// that fits. A square takes the longer side: 100 by 200 becomes 200, then 256 under the
// power-of-two rule. A full chain halves the longer side down to 1, so 256 gives 9 levels and 16
// gives 5. D3DX_DEFAULT must be recognised before clamping, or it would end up as 4096 instead of
// 256.
const Case kSizeCases[] = {
    {"unrestricted", 0, 4096, 200, 100, 1, d3d::D3DFMT_X4R4G4B4, 200, 100, 1, d3d::D3DFMT_X4R4G4B4},
    {"pow2 rounds up", kPow2, 4096, 200, 100, 1, d3d::D3DFMT_X4R4G4B4, 256, 128, 1, d3d::D3DFMT_X4R4G4B4},
    {"pow2 keeps powers", kPow2, 4096, 256, 64, 1, d3d::D3DFMT_X4R4G4B4, 256, 64, 1, d3d::D3DFMT_X4R4G4B4},
    {"conditional allows any", kPow2 | kConditional, 4096, 200, 100, 1, d3d::D3DFMT_X4R4G4B4, 200, 100, 1,
     d3d::D3DFMT_X4R4G4B4},
    {"square", kSquare, 4096, 200, 100, 1, d3d::D3DFMT_X4R4G4B4, 200, 200, 1, d3d::D3DFMT_X4R4G4B4},
    {"square pow2", kSquare | kPow2, 4096, 100, 200, 1, d3d::D3DFMT_X4R4G4B4, 256, 256, 1, d3d::D3DFMT_X4R4G4B4},
    {"clamp", 0, 2048, 5000, 100, 1, d3d::D3DFMT_X4R4G4B4, 2048, 100, 1, d3d::D3DFMT_X4R4G4B4},
    {"clamp pow2", kPow2, 2048, 3000, 3, 1, d3d::D3DFMT_X4R4G4B4, 2048, 4, 1, d3d::D3DFMT_X4R4G4B4},
    {"clamp pow2 odd limit", kPow2, 1000, 1500, 600, 1, d3d::D3DFMT_X4R4G4B4, 512, 512, 1, d3d::D3DFMT_X4R4G4B4},
    {"zero sizes", 0, 4096, 0, 0, 1, d3d::D3DFMT_X4R4G4B4, 256, 256, 1, d3d::D3DFMT_X4R4G4B4},
    {"zero levels full chain", 0, 4096, 256, 64, 0, d3d::D3DFMT_X4R4G4B4, 256, 64, 9, d3d::D3DFMT_X4R4G4B4},
    {"levels clamped to chain", 0, 4096, 16, 4, 10, d3d::D3DFMT_X4R4G4B4, 16, 4, 5, d3d::D3DFMT_X4R4G4B4},
    {"default marker", 0, 4096, D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT, static_cast<d3d::Format>(D3DX_DEFAULT), 256,
     256, 9, d3d::D3DFMT_A8R8G8B8},
    {"unknown format default", 0, 4096, 8, 8, 1, d3d::D3DFMT_UNKNOWN, 8, 8, 1, d3d::D3DFMT_A8R8G8B8},
};

class TextureRequirementsTest : public ::testing::TestWithParam<Case> {};

TEST_P(TextureRequirementsTest, AdjustsTheRequestToTheCaps) {
  const Case& c = GetParam();
  MemoryDeviceConfig config;
  config.caps.textureCaps = c.textureCaps;
  config.caps.maxTextureWidth = config.caps.maxTextureHeight = c.maxSize;
  auto device = MemoryDevice::Create(config);
  // The call writes its answers over its inputs, so it gets copies and the row keeps the original
  // request.
  std::uint32_t width = c.width, height = c.height, levels = c.levels;
  d3d::Format format = c.format;
  ASSERT_EQ(CheckTextureRequirements(device.get(), &width, &height, &levels, 0, &format, d3d::D3DPOOL_MANAGED),
            d3d::S_OK);
  EXPECT_EQ(width, c.wantWidth);
  EXPECT_EQ(height, c.wantHeight);
  EXPECT_EQ(levels, c.wantLevels);
  EXPECT_EQ(format, c.wantFormat);
}

// GoogleTest accepts only letters, digits and underscores in these names and needs them unique, so
// spaces are replaced. Row names in the table must keep to that.
INSTANTIATE_TEST_SUITE_P(Sizes, TextureRequirementsTest, ::testing::ValuesIn(kSizeCases), [](const auto& testInfo) {
  std::string name = testInfo.param.name;
  for (char& ch : name)
    if (ch == ' ') ch = '_';
  return name;
});

// The requested format must be absent from the accepted set, or no replacement would be needed.
struct FormatCase {
  std::set<d3d::Format> accepted;
  d3d::Format requested;
  d3d::Format want;
};

TEST(TextureFormatFallbackTest, PicksTheAcceptedFormatThatLosesFewestBits) {
  // Lost bits decide the last two rows. From X8R8G8B8, R5G6B5 drops 3 + 2 + 3 = 8 bits and
  // A4R4G4B4 drops 12. From A8R8G8B8, A4R4G4B4 drops 16 and X1R5G5B5 drops 17, counting all of the
  // alpha. In the first two rows no candidate loses any bits, and eight-bit channels are expected
  // to win over R5G6B5.
  const FormatCase cases[] = {
      {{d3d::D3DFMT_X8R8G8B8, d3d::D3DFMT_A8R8G8B8, d3d::D3DFMT_R5G6B5}, d3d::D3DFMT_X4R4G4B4, d3d::D3DFMT_X8R8G8B8},
      {{d3d::D3DFMT_R5G6B5, d3d::D3DFMT_A8R8G8B8}, d3d::D3DFMT_X4R4G4B4, d3d::D3DFMT_A8R8G8B8},
      {{d3d::D3DFMT_X8R8G8B8, d3d::D3DFMT_A8R8G8B8}, d3d::D3DFMT_A4R4G4B4, d3d::D3DFMT_A8R8G8B8},
      {{d3d::D3DFMT_R5G6B5, d3d::D3DFMT_A4R4G4B4}, d3d::D3DFMT_X8R8G8B8, d3d::D3DFMT_R5G6B5},
      {{d3d::D3DFMT_X1R5G5B5, d3d::D3DFMT_A4R4G4B4}, d3d::D3DFMT_A8R8G8B8, d3d::D3DFMT_A4R4G4B4},
  };
  for (const FormatCase& c : cases) {
    MemoryDeviceConfig config;
    config.textureFormats = c.accepted;
    auto device = MemoryDevice::Create(config);
    d3d::Format format = c.requested;
    // With null for width, height and levels, only the format is adjusted.
    ASSERT_EQ(CheckTextureRequirements(device.get(), nullptr, nullptr, nullptr, 0, &format, d3d::D3DPOOL_MANAGED),
              d3d::S_OK);
    EXPECT_EQ(format, c.want) << "requested " << c.requested;
  }
}

TEST(TextureFormatFallbackTest, AsksForTexturesOnTheDisplayFormat) {
  MemoryDeviceConfig config;
  config.displayFormat = d3d::D3DFMT_R5G6B5;
  auto device = MemoryDevice::Create(config);
  d3d::Format format = d3d::D3DFMT_X4R4G4B4;
  ASSERT_EQ(CheckTextureRequirements(device.get(), nullptr, nullptr, nullptr, 0, &format, d3d::D3DPOOL_MANAGED),
            d3d::S_OK);
  // Calling front on an empty list is undefined, so the test has to stop here if nothing was
  // asked.
  ASSERT_FALSE(device->formatChecks().empty());
  const auto& check = device->formatChecks().front();
  EXPECT_EQ(check.adapterFormat, d3d::D3DFMT_R5G6B5);
  EXPECT_EQ(check.resourceType, d3d::D3DRTYPE_TEXTURE);
  // The first question is about the requested format itself; replacements are tried only after it.
  EXPECT_EQ(check.checkFormat, d3d::D3DFMT_X4R4G4B4);
}

TEST(TextureFormatFallbackTest, NoAcceptedColourFormatFailsAndLeavesTheRequestAlone) {
  MemoryDeviceConfig config;
  // An empty set means the device accepts no texture format, so the search for a replacement runs
  // out of candidates.
  config.textureFormats = {};
  auto device = MemoryDevice::Create(config);
  std::uint32_t width = 200, height = 100, levels = 1;
  d3d::Format format = d3d::D3DFMT_X4R4G4B4;
  EXPECT_EQ(CheckTextureRequirements(device.get(), &width, &height, &levels, 0, &format, d3d::D3DPOOL_MANAGED),
            d3d::D3DERR_NOTAVAILABLE);
  EXPECT_EQ(width, 200u);
  EXPECT_EQ(height, 100u);
  EXPECT_EQ(levels, 1u);
  EXPECT_EQ(format, d3d::D3DFMT_X4R4G4B4);
}

TEST(TextureRequirementsErrorsTest, NullDeviceIsAnInvalidCall) {
  std::uint32_t width = 10;
  // The width is passed to show that a null device is refused before any output is written.
  EXPECT_EQ(CheckTextureRequirements(nullptr, &width, nullptr, nullptr, 0, nullptr, d3d::D3DPOOL_MANAGED),
            d3d::D3DERR_INVALIDCALL);
  EXPECT_EQ(width, 10u);
}

TEST(TextureRequirementsErrorsTest, AnyOutputMayBeNull) {
  MemoryDeviceConfig config;
  config.caps.textureCaps = kPow2;
  auto device = MemoryDevice::Create(config);
  EXPECT_EQ(CheckTextureRequirements(device.get(), nullptr, nullptr, nullptr, 0, nullptr, d3d::D3DPOOL_MANAGED),
            d3d::S_OK);
  // A missing height is the default 256, which shapes the square.
  config.caps.textureCaps = kSquare;
  // The caps changed after the first device was made, so a new one is created from them. The
  // assignment above replaces kPow2, so the 256 expected below comes from the default height and
  // not from rounding 100, which would give 128.
  device = MemoryDevice::Create(config);
  std::uint32_t width = 100;
  ASSERT_EQ(CheckTextureRequirements(device.get(), &width, nullptr, nullptr, 0, nullptr, d3d::D3DPOOL_MANAGED),
            d3d::S_OK);
  EXPECT_EQ(width, 256u);
}

TEST(TextureRequirementsErrorsTest, CapsFailureIsPassedOn) {
  MemoryDeviceConfig config;
  // Without caps there is nothing to fit the request to, so the device's own error code is
  // returned and the width stays at 200.
  config.capsResult = d3d::D3DERR_INVALIDDEVICE;
  auto device = MemoryDevice::Create(config);
  std::uint32_t width = 200;
  EXPECT_EQ(CheckTextureRequirements(device.get(), &width, nullptr, nullptr, 0, nullptr, d3d::D3DPOOL_MANAGED),
            d3d::D3DERR_INVALIDDEVICE);
  EXPECT_EQ(width, 200u);
}

}  // namespace
}  // namespace d3dx
