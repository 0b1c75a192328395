// The map type the control cannot show, on the OpenGL module: the frame is
// the sky with the notice 50 pixels in from the top-left corner, and a
// print request waits for a frame that draws terrain.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "integration/gl_control.h"
#include "support/temp_folder.h"

namespace integration {
namespace {

constexpr int kNoticeWidth = 480;  // the notice's first line is wider than 320 - 2 * 50
constexpr int kNoticeHeight = 200;

class NoticeFrame : public GlControlTest {
 protected:
  void StartMini() {
    control = std::make_unique<control::Terrain3DCtrlImpl>(services, kNoticeWidth, kNoticeHeight);
    ASSERT_EQ(control->Init("Mini", 400.0, 25000.0, "", "", 1000, 2000), 0) << control::Module().LastErrorText;
    Settle();
  }

  // The notice measured in the control's rectangle shrunk by 50 pixels,
  // then drawn centred in what it measured.
  static platform::Bitmap ExpectedNotice(std::uint32_t sky, std::uint32_t text) {
    platform::Bitmap expected(kNoticeWidth, kNoticeHeight, sky);
    platform::DeviceContext dc(expected);
    dc.SelectFont(InfoTextFont());
    dc.SetTextColor(platform::ColorRefFromPixel(text));
    dc.SetBkMode(platform::TRANSPARENT);
    const char* notice = "Skyvale cannot display this map type.\n\nPlease Change Map Type";
    platform::Rect r{50, 50, kNoticeWidth - 50, kNoticeHeight - 50};
    dc.DrawText(notice, -1, &r, platform::DT_CALCRECT);
    dc.DrawText(notice, -1, &r, platform::DT_CENTER);
    return expected;
  }

  static int Differing(const platform::Bitmap& a, const platform::Bitmap& b) {
    int differing = 0;
    for (std::size_t i = 0; i < a.pixels.size() && i < b.pixels.size(); ++i) differing += a.pixels[i] != b.pixels[i];
    return differing;
  }

  TempFolder folder;
};

TEST_F(NoticeFrame, TheNoticeIsBlackOnTheConstructedSkyAndWhiteOnTheSameSkySet) {
  StartMini();
  EXPECT_EQ(Differing(Picture(), ExpectedNotice(0xFF3A63A3u, 0xFF000000u)), 0);
  control->SetSkyColour(58, 99, 163);
  Settle();
  EXPECT_EQ(Differing(Picture(), ExpectedNotice(0xFF3A63A3u, 0xFFFFFFFFu)), 0);
}

TEST_F(NoticeFrame, APrintRequestStaysPendingAndWritesNothing) {
  StartMini();
  const std::string file = folder.PathOf("mini.png");
  control->PrintToFile(file.c_str(), kNoticeWidth, kNoticeHeight);
  control->NeedUpdate();
  Settle();
  control->SetSkyColour(1, 2, 3);
  Settle();
  EXPECT_FALSE(std::filesystem::exists(file));
  EXPECT_TRUE(control::Module().PrintPending);
  EXPECT_EQ(Picture().At(0, 0), 0xFF010203u) << "no notice frame was drawn after the request";
}

}  // namespace
}  // namespace integration
