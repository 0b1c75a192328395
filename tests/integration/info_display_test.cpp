// The information text as the OpenGL module draws it: the box fills exactly
// the measured fields enlarged by the digit width, the text lies in its
// fields in the colour the sky's brightness gives, and the sky elsewhere is
// untouched.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>

#include "integration/gl_control.h"

namespace integration {
namespace {

constexpr std::uint32_t kBlack = 0xFF000000u;
constexpr std::uint32_t kWhite = 0xFFFFFFFFu;
constexpr std::uint32_t kDefaultSky = 0xFF3A63A3u;

// 5 radians: 286.48 degrees, shown as 286.
constexpr double kBearing = 5.0;

int Channel(std::uint32_t pixel, int shift) { return static_cast<int>((pixel >> shift) & 0xFFu); }

// Whether pixel lies, channel by channel, between a and b: what blending a
// glyph's colour over a background by coverage gives.
bool Between(std::uint32_t pixel, std::uint32_t a, std::uint32_t b) {
  for (int shift : {0, 8, 16}) {
    const int p = Channel(pixel, shift), ca = Channel(a, shift), cb = Channel(b, shift);
    if (p < std::min(ca, cb) || p > std::max(ca, cb)) return false;
  }
  return true;
}

struct InfoCase {
  const char* name;
  int mode;
  bool setSky;  // false: the sky as constructed, which counts as bright
  std::int32_t red, green, blue;
  std::uint32_t sky;
  std::uint32_t box;  // unused in modes without a box
  std::uint32_t text;
};

const InfoCase kCases[] = {
    {"BearingOnConstructedSky", 1, false, 0, 0, 0, kDefaultSky, 0, kBlack},
    {"BearingOnTheSameSkySet", 1, true, 58, 99, 163, kDefaultSky, 0, kWhite},
    {"BearingOnBoxOnConstructedSky", 2, false, 0, 0, 0, kDefaultSky, kBlack, kWhite},
    {"BearingOnBoxOnTheSameSkySet", 2, true, 58, 99, 163, kDefaultSky, kWhite, kBlack},
    {"HeightsOnBrightSky", 3, true, 200, 200, 200, 0xFFC8C8C8u, 0, kBlack},
    {"HeightsOnMean128Sky", 3, true, 129, 128, 128, 0xFF818080u, 0, kWhite},
    {"HeightsOnBoxOnConstructedSky", 4, false, 0, 0, 0, kDefaultSky, kBlack, kWhite},
    {"HeightsOnBoxOnDarkSky", 4, true, 10, 20, 30, 0xFF0A141Eu, kWhite, kBlack},
};

void PrintTo(const InfoCase& c, std::ostream* os) { *os << c.name; }

class InfoText : public GlControlTest, public ::testing::WithParamInterface<InfoCase> {
 protected:
  void Draw() {
    const InfoCase& c = GetParam();
    Start(kWidth, kHeight, kBearing);
    if (c.setSky) control->SetSkyColour(c.red, c.green, c.blue);
    control->SetInfoDisplayMode(c.mode);
    control->NeedUpdate();
    Settle();
  }
  bool WithHeights() const { return GetParam().mode >= 3; }
  bool OnBox() const { return GetParam().mode == 2 || GetParam().mode == 4; }
};

TEST_P(InfoText, BoxAndTextLieInTheMeasuredFieldsInTheirColours) {
  Draw();
  const InfoCase& c = GetParam();
  const InfoLayout layout = LayoutFor(c.mode);
  const platform::Bitmap& picture = Picture();
  ASSERT_GT(layout.digitWidth, 0);
  ASSERT_LE(layout.height.right + layout.digitWidth, kWidth) << "the window is too small for the fields";

  const std::uint32_t ground = OnBox() ? c.box : c.sky;
  int outsideFields = 0, wrongColour = 0, boxHoles = 0, fullBearing = 0, fullHeight = 0;
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      const std::uint32_t p = picture.At(x, y);
      const bool inBox = OnBox() && Inside(layout.box, x, y);
      const bool inBearing = Inside(layout.bearing, x, y);
      const bool inHeight = WithHeights() && Inside(layout.height, x, y);
      if (!inBox && !inBearing && !inHeight) {
        if (p != c.sky) ++outsideFields;
        continue;
      }
      if (!Between(p, ground, c.text)) ++wrongColour;
      if (inBox && !inBearing && !inHeight && p != c.box) ++boxHoles;
      if (p == c.text && inBearing) ++fullBearing;
      if (p == c.text && inHeight) ++fullHeight;
    }
  }
  EXPECT_EQ(outsideFields, 0) << "pixels other than sky outside the box and fields";
  EXPECT_EQ(wrongColour, 0) << "pixels in the fields that are not text over " << std::hex << ground;
  EXPECT_EQ(boxHoles, 0) << "box pixels outside the fields not in the box colour";
  EXPECT_GT(fullBearing, 0) << "no pixel of the text colour in the bearing field";
  if (WithHeights()) {
    EXPECT_GT(fullHeight, 0) << "no pixel of the text colour in the height field";
  }
  if (OnBox()) {
    // The box's corners are exactly where the layout puts them.
    const platform::Rect& b = layout.box;
    EXPECT_EQ(picture.At(b.left, b.top), c.box);
    EXPECT_EQ(picture.At(b.right - 1, b.bottom - 1), c.box);
    EXPECT_EQ(picture.At(b.left - 1, b.top), c.sky);
    EXPECT_EQ(picture.At(b.right, b.bottom - 1), c.sky);
    EXPECT_EQ(picture.At(b.left, b.top - 1), c.sky);
    EXPECT_EQ(picture.At(b.right - 1, b.bottom), c.sky);
  }
}

// The same picture drawn independently with the platform text engine: the
// texts centred on one line in their fields over the sky or the box.
TEST_P(InfoText, ThePictureIsTheTextsCentredInTheirFields) {
  Draw();
  const InfoCase& c = GetParam();
  const InfoLayout layout = LayoutFor(c.mode);

  platform::Bitmap expected(kWidth, kHeight, c.sky);
  platform::DeviceContext dc(expected);
  if (OnBox()) dc.FillRect(layout.box, platform::Brush{platform::ColorRefFromPixel(c.box)});
  dc.SelectFont(InfoTextFont());
  dc.SetTextColor(platform::ColorRefFromPixel(c.text));
  dc.SetBkMode(platform::TRANSPARENT);
  platform::Rect field = layout.bearing;
  dc.DrawText("286\xBA", -1, &field, platform::DT_CENTER | platform::DT_SINGLELINE);
  if (WithHeights()) {
    const double eye = control->Camera().State().EyeHeight;
    const std::string heights = WholeMetres(eye) + "m (+" + WholeMetres(eye - kGround) + "m)";
    field = layout.height;
    dc.DrawText(heights.c_str(), -1, &field, platform::DT_CENTER | platform::DT_SINGLELINE);
  }

  const platform::Bitmap& picture = Picture();
  int differing = 0, firstX = -1, firstY = -1;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      if (picture.At(x, y) == expected.At(x, y)) continue;
      if (differing++ == 0) firstX = x, firstY = y;
    }
  }
  EXPECT_EQ(differing, 0) << "first at (" << firstX << ", " << firstY << ")";
}

INSTANTIATE_TEST_SUITE_P(Modes, InfoText, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<InfoCase>& test) { return std::string(test.param.name); });

class NoInfoText : public GlControlTest, public ::testing::WithParamInterface<int> {};

TEST_P(NoInfoText, ModesOutsideOneToFourLeaveTheSkyAlone) {
  Start(kWidth, kHeight, kBearing);
  control->SetInfoDisplayMode(GetParam());
  control->NeedUpdate();
  Settle();
  int differing = 0;
  for (std::uint32_t p : Picture().pixels) differing += p != kDefaultSky;
  EXPECT_EQ(differing, 0);
}

INSTANTIATE_TEST_SUITE_P(Modes, NoInfoText, ::testing::Values(0, 5, -1, INT32_MIN));

// The heights come from the host at every frame: a new ground height shows
// in the next frame drawn.
class InfoHeights : public GlControlTest {};

double RaisedGround(double, double) { return kGround + 55.9; }

TEST_F(InfoHeights, TheHeightAboveGroundIsAskedAnewAtEachFrame) {
  Start(kWidth, kHeight, kBearing);
  control->SetInfoDisplayMode(3);
  control->NeedUpdate();
  Settle();
  const platform::Bitmap before = Picture();
  const InfoLayout layout = LayoutFor(3);
  SetCallBackPointerHeight(&RaisedGround);
  control->NeedUpdate();
  Settle();
  int changedInHeight = 0, changedElsewhere = 0;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      if (Picture().At(x, y) == before.At(x, y)) continue;
      ++(Inside(layout.height, x, y) ? changedInHeight : changedElsewhere);
    }
  }
  EXPECT_GT(changedInHeight, 0);
  EXPECT_EQ(changedElsewhere, 0);
}

}  // namespace
}  // namespace integration
