/*
 * Checks the bearing and height readout drawn over the view, from the text formatting to the
 * pixels. A camera over a fake host supplies bearing, eye height and ground; the display turns
 * them into texts, lays out fields measured from fixed templates, fills a box behind them in two
 * of its modes and draws through a font got from a creator function. Most drawing tests swap in a
 * recording font and a recording device, so rectangles, colours, references and request counts can
 * be compared exactly. The font tests follow when a font is requested, replaced and released as
 * devices come and go. The last tests use the real font and inspect the back buffer's pixels.
 */
#include "navigation/info_display.h"

#include <gtest/gtest.h>

#include <numbers>
#include <string>
#include <vector>

#include "navigation/camera_host.h"
#include "navigation/recording_font.h"
#include "support/state_recording_device.h"

namespace {

using navigation::InfoDisplay;
using navigation_test::RecordingFont;
using navigation_test::RecordingFontCreator;
using navigation_test::TextDraw;

constexpr double kPi = std::numbers::pi;
constexpr d3d::Color kBlack = 0xFF000000u;
constexpr d3d::Color kWhite = 0xFFFFFFFFu;
constexpr d3d::Color kSky = 0xFF3A63A3u;  // the recording back buffer's first colour
constexpr std::uint32_t kCentredLine = platform::DT_CENTER | platform::DT_SINGLELINE;

// --- Texts ---

TEST(InfoTexts, HeightTextTruncatesTheDifferenceNotTheTerms) {
  // 523.2 - 300.7 is 222.5 and gives 222, whereas truncating the terms first would give 523 - 300
  // = 223. The plus sign is fixed text, so a negative difference reads "+-50m". A value between -1
  // and 0 must print as 0 without a minus sign, and 3000000000 does not fit a signed 32-bit
  // integer.
  struct Case {
    double eyeHeight, ground;
    const char* text;
  };
  for (const Case& c : {Case{523.2, 300.7, "523m (+222m)"}, Case{-12.5, -20, "-12m (+7m)"},
                        Case{100, 150.5, "100m (+-50m)"}, Case{-0.5, -0.9, "0m (+0m)"},
                        Case{3000000000.0, 0, "3000000000m (+3000000000m)"}})
    EXPECT_EQ(navigation::HeightText(c.eyeHeight, c.ground), c.text) << c.eyeHeight << " over " << c.ground;
}

TEST(InfoTexts, BearingTextIsWholeDegreesWithTheDegreeByte) {
  // Degrees are truncated toward zero before they are wrapped: -0.01 rad is -0.57 degrees and
  // becomes 0, while -0.02 rad is -1.15 degrees, becomes -1 and wraps to 359. Rounding would turn
  // the first case, 359.94, into 360 or 0.
  EXPECT_EQ(navigation::BearingText(2 * kPi - 0.001), "359\xBA");
  EXPECT_EQ(navigation::BearingText(2 * kPi), "0\xBA");
  EXPECT_EQ(navigation::BearingText(-0.01), "0\xBA");
  EXPECT_EQ(navigation::BearingText(-0.02), "359\xBA");
  EXPECT_EQ(navigation::BearingText(kPi / 2), "90\xBA");
}

// --- Drawing, with a font of fixed metrics ---

// With 8 pixels a byte and 16 a line: "388º" is 32 wide, a digit 8, the
// height template 128.
constexpr d3d::Rect kBearingField{50, 50, 82, 66};
// The height field starts one digit width after the bearing field, 82 + 8 = 90, and ends at 90 +
// 16 * 8 = 218 for the 16 bytes of its template.
constexpr d3d::Rect kHeightField{90, 50, 218, 66};

class DrawInfoTest : public ::testing::Test {
 protected:
  DrawInfoTest() {
    // The ground is 300.7 at the eye's exact position and absurdly low elsewhere, so a query at a
    // wrong point shows up in the height text.
    host.ground = [](double x, double y) { return x == 700 && y == 900 ? 300.7 : -1e9; };
    display.CreateInfoFont(&device);
  }

  // The declaration order matters: the camera takes hooks from the host, the creator refers to the
  // font and the display holds the creator's function. Destruction runs in reverse, so the display
  // goes while the font, the creator and the device still exist.
  navigation_test::FakeCameraHost host;
  navigation::Camera camera{host.Hooks(), {.x = 700, .y = 900, .height = 523.2, .bearing = 1.0}};  // 57 degrees
  testing_support::StateRecordingDevice device;
  RecordingFont font;
  RecordingFontCreator creator{font};
  InfoDisplay display{creator.Creator()};
};

// One mode and sky brightness with the texts expected in drawing order. When filled is false, box
// and boxColour are not looked at.
struct ModeCase {
  const char* name;
  std::int32_t mode;
  bool brightSky;
  std::vector<TextDraw> draws;
  bool filled;
  d3d::Rect box;
  d3d::Color boxColour;
};

class DrawInfoModeTest : public DrawInfoTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(DrawInfoModeTest, DrawsTheModesTextsInTheirFieldsAndColours) {
  const ModeCase& c = GetParam();
  display.SetInfoDisplayMode(c.mode);
  display.DrawInfo(device, camera, c.brightSky);

  // This must be an assertion that ends the test, since the loop below indexes both lists by the
  // expected count.
  ASSERT_EQ(font.draws.size(), c.draws.size());
  for (std::size_t i = 0; i < c.draws.size(); ++i) {
    EXPECT_EQ(font.draws[i].text, c.draws[i].text);
    EXPECT_EQ(font.draws[i].rect, c.draws[i].rect) << c.draws[i].text;
    EXPECT_EQ(font.draws[i].format, c.draws[i].format) << c.draws[i].text;
    EXPECT_EQ(font.draws[i].colour, c.draws[i].colour) << c.draws[i].text;
  }
  if (c.filled) {
    ASSERT_EQ(device.colorFills.size(), 1u);
    EXPECT_EQ(device.colorFills[0].surface, &device.backBuffer);
    EXPECT_FALSE(device.colorFills[0].wholeSurface);
    EXPECT_EQ(device.colorFills[0].rect, c.box);
    EXPECT_EQ(device.colorFills[0].color, c.boxColour);
  } else {
    EXPECT_TRUE(device.colorFills.empty());
  }
  // Asking a device for its back buffer adds a reference that the caller must release; one left
  // over would show here, in the modes without a box too.
  EXPECT_EQ(device.backBuffer.refs, 0u) << "back buffer reference kept";
  // Only the height text needs the ground.
  const bool heights = c.mode == 3 || c.mode == 4;
  // One draw asks for the ground once, although the height text uses it only for the difference.
  // In the other modes a query would be wasted work.
  EXPECT_EQ(host.groundCalls, heights ? 1 : 0);
}

const TextDraw kBearingBlack{"57\xBA", kBearingField, kCentredLine, kBlack};
const TextDraw kBearingWhite{"57\xBA", kBearingField, kCentredLine, kWhite};
const TextDraw kHeightBlack{"523m (+222m)", kHeightField, kCentredLine, kBlack};
const TextDraw kHeightWhite{"523m (+222m)", kHeightField, kCentredLine, kWhite};
// The box is the union of the drawn fields widened by one digit width, 8, on each side: 50 - 8 =
// 42, 82 + 8 = 90 and 66 + 8 = 74. With the height field the right edge is 218 + 8 = 226.
constexpr d3d::Rect kBearingBox{42, 42, 90, 74};
constexpr d3d::Rect kBothBox{42, 42, 226, 74};

// Without a box the text contrasts with the sky, black on bright and white on dark. With a box,
// the box takes that colour and the text the opposite one. Modes outside 1 to 4 draw nothing,
// negative ones included.
INSTANTIATE_TEST_SUITE_P(
    Modes, DrawInfoModeTest,
    ::testing::Values(ModeCase{"Off", 0, true, {}, false, {}, 0}, ModeCase{"Five", 5, true, {}, false, {}, 0},
                      ModeCase{"MinusOne", -1, false, {}, false, {}, 0},
                      ModeCase{"BearingOnBrightSky", 1, true, {kBearingBlack}, false, {}, 0},
                      ModeCase{"BearingOnDarkSky", 1, false, {kBearingWhite}, false, {}, 0},
                      ModeCase{"BearingBoxOnBrightSky", 2, true, {kBearingWhite}, true, kBearingBox, kBlack},
                      ModeCase{"BearingBoxOnDarkSky", 2, false, {kBearingBlack}, true, kBearingBox, kWhite},
                      ModeCase{"HeightsOnBrightSky", 3, true, {kBearingBlack, kHeightBlack}, false, {}, 0},
                      ModeCase{"HeightsOnDarkSky", 3, false, {kBearingWhite, kHeightWhite}, false, {}, 0},
                      ModeCase{"HeightsBoxOnBrightSky", 4, true, {kBearingWhite, kHeightWhite}, true, kBothBox,
                               kBlack},
                      ModeCase{"HeightsBoxOnDarkSky", 4, false, {kBearingBlack, kHeightBlack}, true, kBothBox,
                               kWhite}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(DrawInfoTest, FieldsComeFromTheTemplatesNotTheNumbers) {
  display.SetInfoDisplayMode(4);
  // The height text is now 22 bytes, 176 pixels in this font, yet its field must stay 128 wide.
  // Fields sized by the numbers would shift and resize as the eye moves.
  camera.Place({.x = 700, .y = 900, .height = 98765432.1, .bearing = 0.0});
  display.DrawInfo(device, camera, true);
  ASSERT_EQ(font.draws.size(), 2u);
  EXPECT_EQ(font.draws[0].text, "0\xBA");
  EXPECT_EQ(font.draws[0].rect, kBearingField);
  EXPECT_EQ(font.draws[1].text, "98765432m (+98765131m)");
  EXPECT_EQ(font.draws[1].rect, kHeightField);
  // The lone digit is measured for its width, which serves as the gap between the fields and as
  // the margin of the box.
  EXPECT_EQ((std::vector<std::string>{"388\xBA", "0", "00000m (+00000m)"}), font.measured);
}

TEST_F(DrawInfoTest, EachFontMeasuresTheFieldsOnce) {
  display.SetInfoDisplayMode(4);
  display.DrawInfo(device, camera, true);
  display.DrawInfo(device, camera, true);
  // Two draws, one set of three measurements: the layout is kept with the font and must be dropped
  // when the font is replaced.
  EXPECT_EQ(font.measured.size(), 3u);
  // A new device's font may measure otherwise.
  display.CreateInfoFont(&device);
  display.DrawInfo(device, camera, true);
  EXPECT_EQ(font.measured.size(), 6u);
  // Three draws of two texts each, so index 5 is the height text drawn with the second font's
  // layout.
  ASSERT_EQ(font.draws.size(), 6u);
  EXPECT_EQ(font.draws[5].rect, kHeightField);
}

TEST_F(DrawInfoTest, NoFontDrawsNothing) {
  RecordingFont other;
  RecordingFontCreator failing{other};
  // The creator function reads this flag at each call, so it can be set before or after the
  // display receives the function.
  failing.fail = true;
  InfoDisplay noFont{failing.Creator()};
  noFont.CreateInfoFont(&device);
  EXPECT_EQ(noFont.infoFont(), nullptr);
  noFont.SetInfoDisplayMode(4);
  noFont.DrawInfo(device, camera, true);
  // A missing font must stop the draw before the box is filled or the ground is asked for, or an
  // empty box would appear.
  EXPECT_TRUE(device.colorFills.empty());
  EXPECT_EQ(host.groundCalls, 0);
}

// --- The font ---

TEST(InfoFont, TwelvePointSemiBoldArialAtTheScreenResolution) {
  struct Case {
    int dpi, height;
  };
  // Twelve points are 12 * dpi / 72 pixels: 16 at 96 dpi and 20 at 120. At 100 dpi the result
  // 16.67 is truncated to 16. The negative sign asks for the height of the characters instead of
  // that of the whole cell.
  for (const Case& c : {Case{96, -16}, Case{120, -20}, Case{72, -12}, Case{100, -16}}) {
    testing_support::StateRecordingDevice device;
    RecordingFont font;
    RecordingFontCreator creator{font};
    InfoDisplay display{creator.Creator(), c.dpi};
    display.CreateInfoFont(&device);
    ASSERT_EQ(creator.requests.size(), 1u);
    const navigation_test::FontRequest& r = creator.requests[0];
    EXPECT_EQ(r.device, &device);
    EXPECT_EQ(r.height, c.height) << c.dpi << " dpi";
    EXPECT_EQ(r.width, 0u);
    EXPECT_EQ(r.weight, 600u);
    EXPECT_EQ(r.mipLevels, 1u);
    EXPECT_EQ(r.italic, platform::kFalse);
    EXPECT_EQ(r.charSet, 1u);  // DEFAULT_CHARSET
    EXPECT_EQ(r.outputPrecision, 0u);
    EXPECT_EQ(r.quality, 0u);
    EXPECT_EQ(r.pitchAndFamily, 0u);
    EXPECT_EQ(r.face, "Arial");
    EXPECT_EQ(display.infoFont(), &font);
  }
}

TEST(InfoFont, EachDeviceReplacesTheFontAndReleaseDropsIt) {
  testing_support::StateRecordingDevice device;
  RecordingFont font;
  RecordingFontCreator creator{font};
  InfoDisplay display{creator.Creator()};

  // Without a device there is nothing to make a font for, so the creator is not called at all.
  display.CreateInfoFont(nullptr);
  EXPECT_TRUE(creator.requests.empty());

  display.CreateInfoFont(&device);
  display.CreateInfoFont(&device);
  EXPECT_EQ(font.refs, 1u) << "the previous font was not released";

  // A failed creation still drops the earlier font, which belonged to the previous device: the
  // pointer becomes null and the count falls to 0.
  creator.fail = true;
  display.CreateInfoFont(&device);
  EXPECT_EQ(display.infoFont(), nullptr);
  EXPECT_EQ(font.refs, 0u);

  creator.fail = false;
  display.CreateInfoFont(&device);
  display.ReleaseInfoFont();
  EXPECT_EQ(display.infoFont(), nullptr);
  EXPECT_EQ(font.refs, 0u);
}

// A device's font is made when a text first needs it, once.
TEST(InfoFont, ADeviceGetsItsFontWhenATextFirstNeedsIt) {
  testing_support::StateRecordingDevice device;
  navigation_test::FakeCameraHost host;
  navigation::Camera camera{host.Hooks()};
  RecordingFont font;
  RecordingFontCreator creator{font};
  InfoDisplay display{creator.Creator()};

  // UseDevice just notes the device; the request waits for the first draw that has text. The two
  // draws in mode 1 below share one request.
  display.UseDevice(&device);
  display.DrawInfo(device, camera, true);
  EXPECT_TRUE(creator.requests.empty()) << "mode 0 draws no text";
  display.SetInfoDisplayMode(1);
  display.DrawInfo(device, camera, true);
  display.DrawInfo(device, camera, true);
  ASSERT_EQ(creator.requests.size(), 1u);
  EXPECT_EQ(creator.requests[0].device, &device);
  EXPECT_EQ(font.draws.size(), 2u);

  // A failed creation is not tried again before the next device.
  display.UseDevice(&device);
  // UseDevice has already given back the old font, before a new one is requested.
  EXPECT_EQ(font.refs, 0u);
  creator.fail = true;
  EXPECT_EQ(display.FontForText(), nullptr);
  // FontForText made the second request and failed. This draw must not make a third, or a device
  // without the font would be asked again on each frame.
  display.DrawInfo(device, camera, true);
  EXPECT_EQ(creator.requests.size(), 2u);
  creator.fail = false;
  display.UseDevice(&device);
  // Releasing also forgets the device noted just before. FontForText then has nothing to create
  // from and returns null, although the creator would now succeed.
  display.ReleaseInfoFont();
  EXPECT_EQ(display.FontForText(), nullptr);
  EXPECT_EQ(creator.requests.size(), 2u) << "a released device's font was made";
}

TEST(InfoDisplayState, UserDataFlagsAreTrueForAnyNonZero) {
  InfoDisplay display;
  EXPECT_EQ(display.InfoDisplayMode, 0);
  EXPECT_EQ(display.GetShowUserData(), platform::kFalse);
  // The flags are stored as truth values, so 2 reads back as kTrue and not as 2. GetShowUserData
  // reports the first flag alone: after (0, -1) it is false while the second flag is set.
  display.SetDisplayUserData(2, 0);
  EXPECT_TRUE(display.ShowUserData);
  EXPECT_FALSE(display.ShowUserData2);
  EXPECT_EQ(display.GetShowUserData(), platform::kTrue);
  display.SetDisplayUserData(0, -1);
  EXPECT_FALSE(display.ShowUserData);
  EXPECT_TRUE(display.ShowUserData2);
  EXPECT_EQ(display.GetShowUserData(), platform::kFalse);
}

// --- Pixels, with the real text engine ---

class InfoPixelsTest : public ::testing::Test {
 protected:
  InfoPixelsTest() {
    // The display is built without a creator here, so this call obtains a real font and the fields
    // depend on its metrics.
    display.CreateInfoFont(&device);
  }

  // The fields as the real font measures the templates.
  d3d::Rect Field(const char* text, int left) {
    // The rectangle starts empty at its top left corner; DT_CALCRECT moves the right and bottom
    // edges to fit the text and draws nothing.
    d3d::Rect r{left, 50, left, 50};
    display.infoFont()->DrawTextA(nullptr, text, -1, &r, platform::DT_CALCRECT | platform::DT_SINGLELINE, 0);
    return r;
  }

  // Right and bottom are exclusive, so adjoining rectangles share no pixel.
  static bool Inside(const d3d::Rect& r, int x, int y) {
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
  }

  // Whether any pixel of r is darker than the background (black text).
  bool HasDarkInk(const d3d::Rect& r, std::uint32_t background) const {
    // The lowest byte, blue, is compared with half that of the background: below 127 on white,
    // below 81 on the sky colour, whose blue is 0xA3. Lightly smoothed edge pixels thus do not
    // count as ink.
    const platform::Bitmap& b = device.backBuffer.pixels;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x)
        if ((b.At(x, y) & 0xFFu) < (background & 0xFFu) / 2) return true;
    return false;
  }

  navigation_test::FakeCameraHost host;
  navigation::Camera camera{host.Hooks(), {.bearing = 1.0}};
  testing_support::StateRecordingDevice device;
  InfoDisplay display;
};

TEST_F(InfoPixelsTest, BoxIsFilledAndTextStaysInsideItsFields) {
  ASSERT_NE(display.infoFont(), nullptr) << "no face for Arial";
  camera.Place({.height = 523.2, .bearing = 1.0});
  display.SetInfoDisplayMode(4);
  display.DrawInfo(device, camera, false);

  const d3d::Rect bearing = Field("388\xBA", 50);
  const d3d::Rect zero = Field("0", 0);
  const int dw = zero.right - zero.left;
  ASSERT_GT(dw, 0);
  const d3d::Rect height = Field("00000m (+00000m)", bearing.right + dw);
  // The same layout rule as with fixed metrics, worked out from the real font: one digit width
  // between the fields and around the box.
  const d3d::Rect box{bearing.left - dw, bearing.top - dw, height.right + dw, height.bottom + dw};

  const platform::Bitmap& b = device.backBuffer.pixels;
  // Outside the box the sky must be untouched, and between the box edge and the fields the fill
  // must be pure white, so neither the fill nor the text may spill over. The first wrong pixel
  // ends the test.
  for (int y = 0; y < b.height; ++y)
    for (int x = 0; x < b.width; ++x) {
      const std::uint32_t p = b.At(x, y);
      if (!Inside(box, x, y)) {
        ASSERT_EQ(p, kSky) << x << "," << y;
      } else if (!Inside(bearing, x, y) && !Inside(height, x, y)) {
        ASSERT_EQ(p, kWhite) << x << "," << y;
      }
    }
  EXPECT_TRUE(HasDarkInk(bearing, kWhite));
  EXPECT_TRUE(HasDarkInk(height, kWhite));
}

TEST_F(InfoPixelsTest, HeightTextWiderThanItsFieldIsClippedAtBothEdges) {
  ASSERT_NE(display.infoFont(), nullptr) << "no face for Arial";
  // The height alone takes ten characters, which makes the whole text longer than its 16-character
  // template. Mode 3 has no box, so spilled ink would land directly on the sky.
  camera.Place({.height = 123456789.0, .bearing = 1.0});
  display.SetInfoDisplayMode(3);
  display.DrawInfo(device, camera, true);

  const d3d::Rect bearing = Field("388\xBA", 50);
  const d3d::Rect zero = Field("0", 0);
  const d3d::Rect height = Field("00000m (+00000m)", bearing.right + (zero.right - zero.left));
  const platform::Bitmap& b = device.backBuffer.pixels;
  for (int y = 0; y < b.height; ++y)
    for (int x = 0; x < b.width; ++x)
      if (!Inside(bearing, x, y) && !Inside(height, x, y)) {
        ASSERT_EQ(b.At(x, y), kSky) << x << "," << y;
      }
  // The centred text runs over both edges, so ink reaches each of them.
  EXPECT_TRUE(HasDarkInk({height.left, height.top, height.left + 3, height.bottom}, kSky));
  EXPECT_TRUE(HasDarkInk({height.right - 3, height.top, height.right, height.bottom}, kSky));
}

}  // namespace
