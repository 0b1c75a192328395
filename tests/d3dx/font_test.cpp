/*
 * Checks text measuring and drawing by letting a font draw into a back buffer held in memory and
 * reading its pixels back. The fixture creates the device, paints the buffer one colour and
 * creates the font; tests then look for pixels that differ from that colour to see where text
 * landed. Some also check that the drawing context is handed back and that the buffer's reference
 * count returns to one. The font creation tests make their own devices, to check ownership,
 * refused arguments and line height.
 */
#include "d3dx/font.h"

#include <gtest/gtest.h>

#include "support/memory_surface.h"

namespace d3dx {
namespace {

using platform::DT_CALCRECT;
using platform::DT_CENTER;
using platform::DT_NOCLIP;
using platform::DT_SINGLELINE;
using testing_support::MemoryDevice;
using testing_support::MemoryDeviceConfig;
using testing_support::MemorySurface;

constexpr std::uint32_t kBackground = 0xFF000000u;

class FontTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MemoryDeviceConfig config;
    config.backBufferWidth = 120;
    config.backBufferHeight = 60;
    device_ = MemoryDevice::Create(config);
    // The buffer needs one known colour before a test draws, because Changed finds text only as a
    // difference from it.
    device_->backBuffer().FillRaw(kBackground);
    ASSERT_EQ(CreateFont(device_.get(), -16, 0, 600, 1, 0, 0, 0, 0, 0, "Arial", font_.Receive()), d3d::S_OK);
    ASSERT_TRUE(font_);
  }

  MemorySurface& backBuffer() { return device_->backBuffer(); }

  int Width(const char* text) {
    // The rectangle starts empty, so the width returned comes wholly from DT_CALCRECT moving its
    // right edge.
    d3d::Rect rect{50, 50, 50, 50};
    font_->DrawTextA(nullptr, text, -1, &rect, DT_CALCRECT | DT_SINGLELINE, 0xFFFFFFFF);
    return rect.Width();
  }

  // Whether any pixel inside (inside true) or outside rect differs from the
  // background.
  bool Changed(const d3d::Rect& rect, bool inside) {
    for (int y = 0; y < 60; ++y) {
      for (int x = 0; x < 120; ++x) {
        const bool in = x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
        // The top byte is masked off on both sides, so a change to alpha alone does not count as
        // drawing.
        if (in == inside && (backBuffer().Raw(x, y) & 0xFFFFFFu) != (kBackground & 0xFFFFFFu)) return true;
      }
    }
    return false;
  }

  d3d::Ref<MemoryDevice> device_;
  d3d::Ref<Font> font_;
};

TEST_F(FontTest, MeasuresWithoutDrawing) {
  d3d::Rect rect{50, 50, 50, 50};
  const int height = font_->DrawTextA(nullptr, "0", -1, &rect, DT_CALCRECT | DT_SINGLELINE, 0xFFFFFFFF);
  EXPECT_GT(height, 0);
  EXPECT_EQ(rect.left, 50);
  EXPECT_EQ(rect.top, 50);
  EXPECT_GT(rect.right, 50);
  EXPECT_EQ(rect.bottom, 50 + height);
  EXPECT_FALSE(Changed(d3d::Rect{0, 0, 120, 60}, true));
  EXPECT_FALSE(backBuffer().dcOut());

  const int one = Width("0");
  EXPECT_NEAR(Width("00"), 2 * one, 1);
  EXPECT_NEAR(Width("00000"), 5 * one, 2);
}

TEST_F(FontTest, DrawsInTheTextColourInsideTheRectangleOnly) {
  const d3d::Rect rect{10, 10, 80, 40};
  // A copy is passed so that the later comparison can show that drawing without DT_CALCRECT leaves
  // the rectangle as it was.
  d3d::Rect given = rect;
  const int height = font_->DrawTextA(nullptr, "000", -1, &given, DT_CENTER | DT_SINGLELINE, 0xFFFF0000);
  EXPECT_GT(height, 0);
  EXPECT_EQ(given, rect);
  EXPECT_TRUE(Changed(rect, true));
  EXPECT_FALSE(Changed(rect, false));

  // Red stays red: the colour reaches the DC in GDI's byte order.
  bool fullRed = false;
  for (int y = rect.top; y < rect.bottom; ++y) {
    for (int x = rect.left; x < rect.right; ++x) {
      const std::uint32_t pixel = backBuffer().Raw(x, y);
      // Smoothed glyph edges may be a darker red, but blending red with black cannot add green or
      // blue, so the low 16 bits stay zero.
      EXPECT_EQ(pixel & 0xFFFFu, 0u) << x << "," << y;
      fullRed = fullRed || (pixel & 0xFF0000u) == 0xFF0000u;
    }
  }
  EXPECT_TRUE(fullRed);
  EXPECT_FALSE(backBuffer().dcOut());
  EXPECT_EQ(backBuffer().refs(), 1u) << "the back buffer reference is released";
}

TEST_F(FontTest, CentredTextWiderThanItsRectangleIsClippedAtBothEdgesUnlessNoClip) {
  const d3d::Rect narrow{50, 10, 60, 40};
  d3d::Rect rect = narrow;
  font_->DrawTextA(nullptr, "00000000", -1, &rect, DT_CENTER | DT_SINGLELINE, 0xFFFFFFFF);
  EXPECT_TRUE(Changed(narrow, true));
  EXPECT_FALSE(Changed(narrow, false));

  rect = narrow;
  font_->DrawTextA(nullptr, "00000000", -1, &rect, DT_CENTER | DT_SINGLELINE | DT_NOCLIP, 0xFFFFFFFF);
  // The strips to the left and right are checked separately, since text running over one side only
  // would satisfy a single check of the outside.
  EXPECT_TRUE(Changed(d3d::Rect{0, 0, narrow.left, 60}, true));
  EXPECT_TRUE(Changed(d3d::Rect{narrow.right, 0, 120, 60}, true));
}

TEST_F(FontTest, NothingIsDrawnWithoutADcOrWithASprite) {
  d3d::LockedRect locked;
  // While the buffer is locked, DrawTextA gets no drawing context and returns 0. The lock has to
  // end before the next calls, or their zeros would prove nothing about the sprite and the null
  // text.
  ASSERT_EQ(backBuffer().LockRect(&locked, nullptr, 0), d3d::S_OK);
  d3d::Rect rect{0, 0, 120, 60};
  EXPECT_EQ(font_->DrawTextA(nullptr, "0", -1, &rect, DT_SINGLELINE, 0xFFFFFFFF), 0);
  ASSERT_EQ(backBuffer().UnlockRect(), d3d::S_OK);
  int sprite = 0;
  EXPECT_EQ(font_->DrawTextA(&sprite, "0", -1, &rect, DT_SINGLELINE, 0xFFFFFFFF), 0);
  EXPECT_EQ(font_->DrawTextA(nullptr, nullptr, -1, &rect, DT_SINGLELINE, 0xFFFFFFFF), 0);
  EXPECT_FALSE(Changed(rect, true));
  EXPECT_EQ(backBuffer().refs(), 1u);
}

TEST_F(FontTest, CountLimitsTheText) {
  d3d::Rect rect{0, 0, 0, 0};
  font_->DrawTextA(nullptr, "0000", 1, &rect, DT_CALCRECT | DT_SINGLELINE, 0);
  EXPECT_EQ(rect.Width(), Width("0"));
}

TEST(FontCreationTest, KeepsItsDeviceAliveAndRefusesNullArguments) {
  auto device = MemoryDevice::Create();
  Font* font = nullptr;
  ASSERT_EQ(CreateFont(device.get(), -16, 0, 600, 1, 0, 0, 0, 0, 0, "Arial", &font), d3d::S_OK);
  // One reference is the test's and the other the font's, so releasing the font brings the count
  // back to 1.
  EXPECT_EQ(device->refs(), 2u);
  EXPECT_EQ(font->Release(), 0u);
  EXPECT_EQ(device->refs(), 1u);

  font = reinterpret_cast<Font*>(&font);
  EXPECT_EQ(CreateFont(nullptr, -16, 0, 600, 1, 0, 0, 0, 0, 0, "Arial", &font), d3d::D3DERR_INVALIDCALL);
  EXPECT_EQ(CreateFont(device.get(), -16, 0, 600, 1, 0, 0, 0, 0, 0, "Arial", nullptr), d3d::D3DERR_INVALIDCALL);
}

TEST(FontCreationTest, HeightInPixelsSetsTheLineHeight) {
  auto device = MemoryDevice::Create();
  d3d::Ref<Font> small, large;
  ASSERT_EQ(CreateFont(device.get(), -12, 0, 400, 1, 0, 0, 0, 0, 0, nullptr, small.Receive()), d3d::S_OK);
  ASSERT_EQ(CreateFont(device.get(), -24, 0, 400, 1, 0, 0, 0, 0, 0, nullptr, large.Receive()), d3d::S_OK);
  d3d::Rect a{}, b{};
  const int smallHeight = small->DrawTextA(nullptr, "0", -1, &a, DT_CALCRECT | DT_SINGLELINE, 0);
  const int largeHeight = large->DrawTextA(nullptr, "0", -1, &b, DT_CALCRECT | DT_SINGLELINE, 0);
  EXPECT_NEAR(largeHeight, 2 * smallHeight, 2);
  EXPECT_NEAR(b.Width(), 2 * a.Width(), 2);
}

}  // namespace
}  // namespace d3dx
