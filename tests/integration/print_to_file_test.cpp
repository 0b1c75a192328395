// Saving the view on the OpenGL module: the PNG file holds the back buffer
// at its full size with its top row first, and the back buffer has the
// print size exactly when its device was created while a request was
// pending.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "integration/gl_control.h"
#include "support/png_reader.h"
#include "support/temp_folder.h"

namespace integration {
namespace {

constexpr std::uint32_t kDefaultSky = 0xFF3A63A3u;
constexpr std::uint32_t kBlack = 0xFF000000u;

class PrintToFile : public GlControlTest {
 protected:
  // Asks for the information box (black on the sky as constructed), whose
  // place in the file shows which way up the rows went.
  void StartWithBox(int width = kWidth, int height = kHeight) {
    Start(width, height);
    control->SetInfoDisplayMode(2);
    control->NeedUpdate();
    Settle();
  }

  // Checks that the file has the given size, the box at its place from the
  // top-left corner and the sky in the rest of its outer rows.
  static void ExpectBoxPicture(const testing_support::PngPicture& png, std::uint32_t width, std::uint32_t height) {
    ASSERT_TRUE(png.read);
    ASSERT_EQ(png.width, width);
    ASSERT_EQ(png.height, height);
    const platform::Rect box = LayoutFor(2).box;
    const auto at = [&](int x, int y) { return png.At(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y)); };
    EXPECT_EQ(at(box.left, box.top), kBlack);
    EXPECT_EQ(at(box.right - 1, box.bottom - 1), kBlack);
    EXPECT_EQ(at(box.left, box.top - 1), kDefaultSky);
    EXPECT_EQ(at(box.left, box.bottom), kDefaultSky);
    for (std::uint32_t x = 0; x < width; ++x) {
      ASSERT_EQ(png.At(x, 0), kDefaultSky) << "top row, x " << x;
      ASSERT_EQ(png.At(x, height - 1), kDefaultSky) << "bottom row, x " << x;
    }
  }

  TempFolder folder;
};

TEST_F(PrintToFile, TheFileHoldsTheBackBufferTopRowFirst) {
  StartWithBox();
  const std::string file = folder.PathOf("view.png");
  // No device is created for this request, so the size asked for does not
  // apply: the file has the control's size.
  EXPECT_EQ(control->PrintToFile(file.c_str(), 200, 100), platform::kTrue);
  EXPECT_FALSE(std::filesystem::exists(file)) << "the request itself writes nothing";
  control->NeedUpdate();
  Settle();
  ASSERT_TRUE(std::filesystem::exists(file));
  EXPECT_FALSE(control::Module().PrintPending);

  const testing_support::PngPicture png = testing_support::ReadPng(file);
  ExpectBoxPicture(png, kWidth, kHeight);
  // Row by row what the frame presented into the window.
  int differing = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      differing += (png.At(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y)) & 0xFFFFFFu) !=
                   (Picture().At(x, y) & 0xFFFFFFu);
  EXPECT_EQ(differing, 0);
}

TEST_F(PrintToFile, AnyExtensionGetsPngData) {
  StartWithBox();
  const std::string file = folder.PathOf("view.bmp");
  control->PrintToFile(file.c_str(), kWidth, kHeight);
  control->NeedUpdate();
  Settle();
  std::ifstream in(file, std::ios::binary);
  char signature[8] = {};
  in.read(signature, sizeof signature);
  EXPECT_EQ(std::string(signature, sizeof signature), std::string("\x89PNG\r\n\x1a\n", 8));
  ExpectBoxPicture(testing_support::ReadPng(file), kWidth, kHeight);
}

TEST_F(PrintToFile, ARequestMadeBeforeInitGivesTheFirstDeviceThePrintSize) {
  const std::string file = folder.PathOf("early.png");
  control = std::make_unique<control::Terrain3DCtrlImpl>(services, kWidth, kHeight);
  control->PrintToFile(file.c_str(), 240, 100);
  ASSERT_EQ(control->Init("Sample", 400.0, 25000.0, "", "", 1000, 2000), 0) << control::Module().LastErrorText;
  control->SetPositionValues(0.0, kLookUp, kHeightAboveGround);
  control->SetInfoDisplayMode(2);
  Settle();
  ExpectBoxPicture(testing_support::ReadPng(file), 240, 100);
}

TEST_F(PrintToFile, ADeviceRecreatedWhileARequestIsPendingTakesThePrintSizeAndKeepsIt) {
  StartWithBox();
  const std::string first = folder.PathOf("resized.png");
  control->PrintToFile(first.c_str(), 256, 120);
  // The resize asks for a new device, which the next frame creates while
  // the request is still pending.
  windows.Resize(control->GetSafeHwnd(), 300, 150);
  Settle();
  ExpectBoxPicture(testing_support::ReadPng(first), 256, 120);

  // The device keeps that size until it is created again, whatever a later
  // request asks for.
  const std::string second = folder.PathOf("kept.png");
  control->PrintToFile(second.c_str(), 100, 60);
  control->NeedUpdate();
  Settle();
  ExpectBoxPicture(testing_support::ReadPng(second), 256, 120);

  // Created again with no request pending: the control's size.
  const std::string third = folder.PathOf("control-size.png");
  windows.Resize(control->GetSafeHwnd(), 310, 140);
  Settle();
  control->PrintToFile(third.c_str(), 100, 60);
  control->NeedUpdate();
  Settle();
  ExpectBoxPicture(testing_support::ReadPng(third), 310, 140);
}

TEST_F(PrintToFile, AFileThatCannotBeWrittenConsumesTheRequest) {
  StartWithBox();
  const std::string file = folder.PathOf("missing-folder/view.png");
  control->PrintToFile(file.c_str(), kWidth, kHeight);
  control->NeedUpdate();
  Settle();
  EXPECT_FALSE(control::Module().PrintPending);
  EXPECT_FALSE(std::filesystem::exists(file));
  EXPECT_TRUE(control->IsInitialised());
}

}  // namespace
}  // namespace integration
