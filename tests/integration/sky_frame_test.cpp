// Whole frames on the OpenGL module: the picture a frame leaves in the
// control's window is the sky's clear colour, and the same view always
// gives the same bytes.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "integration/gl_control.h"
#include "support/temp_folder.h"

namespace integration {
namespace {

// Counts the pixels that differ from colour and names the first.
::testing::AssertionResult AllPixelsAre(const platform::Bitmap& picture, std::uint32_t colour) {
  long differing = 0;
  int firstX = -1, firstY = -1;
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      if (picture.At(x, y) == colour) continue;
      if (differing++ == 0) firstX = x, firstY = y;
    }
  }
  if (differing == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << differing << " pixels differ from " << std::hex << colour
                                       << ", the first at (" << std::dec << firstX << ", " << firstY << "): "
                                       << std::hex << picture.At(firstX, firstY);
}

class SkyFrame : public GlControlTest {};

TEST_F(SkyFrame, TheDefaultSkyFillsTheWholeWindow) {
  Start();
  EXPECT_EQ(Picture().width, kWidth);
  EXPECT_EQ(Picture().height, kHeight);
  EXPECT_TRUE(AllPixelsAre(Picture(), 0xFF3A63A3u));  // 58, 99, 163
}

struct SkyCase {
  const char* name;
  std::int32_t red, green, blue;
  std::uint32_t clear;
};

// Only the low 8 bits of each component reach the clear colour.
const SkyCase kSkies[] = {
    {"InRange", 200, 10, 30, 0xFFC80A1Eu},
    {"SameAsDefault", 58, 99, 163, 0xFF3A63A3u},
    {"RedWrapsToBlack", 256, 0, 0, 0xFF000000u},
    {"AboveAByte", 256 + 10, 512 + 99, 255, 0xFF0A63FFu},
    {"Negative", -1, -256 + 5, -255, 0xFFFF0501u},
    {"Int32Limits", INT32_MAX, INT32_MIN, INT32_MIN + 0x7E, 0xFFFF007Eu},
};

void PrintTo(const SkyCase& sky, std::ostream* os) { *os << sky.name; }

class SkyColours : public GlControlTest, public ::testing::WithParamInterface<SkyCase> {};

TEST_P(SkyColours, AFrameClearsTheWindowToTheLowBitsOfEachComponent) {
  Start();
  const SkyCase& sky = GetParam();
  control->SetSkyColour(sky.red, sky.green, sky.blue);
  Settle();
  EXPECT_TRUE(AllPixelsAre(Picture(), sky.clear));
}

INSTANTIATE_TEST_SUITE_P(Skies, SkyColours, ::testing::ValuesIn(kSkies),
                         [](const ::testing::TestParamInfo<SkyCase>& test) { return std::string(test.param.name); });

// The view that the determinism tests draw twice: a coloured sky with the
// full information text on its box, at a bearing that is not a whole
// number of degrees.
class Determinism : public GlControlTest {
 protected:
  struct Render {
    std::vector<std::uint32_t> picture;
    std::string png;
  };

  Render RenderOnce(const std::string& file) {
    Render render;
    Start(kWidth, kHeight, 2.345);
    control->SetSkyColour(150, 190, 230);
    control->SetInfoDisplayMode(4);
    control->PrintToFile(file.c_str(), kWidth, kHeight);
    control->NeedUpdate();
    Settle();
    render.picture = Picture().pixels;
    std::ifstream in(file, std::ios::binary);
    render.png.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    control.reset();
    return render;
  }

  TempFolder folder;
};

TEST_F(Determinism, TwoControlsDrawingTheSameViewGiveIdenticalBytes) {
  const Render first = RenderOnce(folder.PathOf("first.png"));
  const Render second = RenderOnce(folder.PathOf("second.png"));
  ASSERT_FALSE(first.png.empty());
  EXPECT_EQ(first.picture, second.picture);
  EXPECT_EQ(first.png, second.png);
}

TEST_F(Determinism, RedrawingAViewLeavesThePictureAsItWas) {
  Start(kWidth, kHeight, 2.345);
  control->SetInfoDisplayMode(3);
  control->NeedUpdate();
  Settle();
  const std::vector<std::uint32_t> first = Picture().pixels;
  const std::int32_t frames = control->Stats().framesDrawn;
  control->NeedUpdate();
  Settle();
  ASSERT_GT(control->Stats().framesDrawn, frames);
  EXPECT_EQ(Picture().pixels, first);
}

}  // namespace
}  // namespace integration
