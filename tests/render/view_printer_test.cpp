/*
 * Tests that printing a view takes two steps: PrintToFile only notes the file and size, and a
 * later SaveBackBuffer turns the device's back buffer into a PNG and uses the request up. The
 * request is held in the module, which several printers can share, while a flag on each printer
 * tells which one asked. The fixture clears the target to one known colour, so saved files can be
 * read back and compared by pixel.
 */
#include "render/view_printer.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "d3d/d3d_ref.h"
#include "render/device_fixture.h"
#include "support/png_reader.h"
#include "support/temp_folder.h"

namespace {

using render_testing::DeviceFixture;
using testing_support::ReadPng;

class PrintFixture : public DeviceFixture {
 protected:
  void SetUp() override {
    Start();
    // A failed ASSERT leaves SetUp here and GoogleTest skips the test body, so nothing below draws
    // on a device that was not made.
    ASSERT_EQ(graphics->RecreateDevice(), d3d::S_OK);
    // Red 0x10, green 0x20 and blue 0x30 all differ, so channels swapped on the way to the file
    // would show up in At().
    device().Clear(0, nullptr, d3d::D3DCLEAR_TARGET, 0xFF102030u, 1.0f, 0);
  }
  d3d::Device& device() { return *graphics->device(); }

  TempFolder folder;
  render::ViewPrinter printer{module};
};

TEST_F(PrintFixture, ARequestOnlyRecordsNameAndSize) {
  const std::string file = folder.PathOf("view.png");
  EXPECT_EQ(printer.PrintToFile(file.c_str(), 800, 400), platform::kTrue);
  EXPECT_TRUE(printer.PrintRequested);
  EXPECT_TRUE(module.PrintPending);
  EXPECT_EQ(module.PrintFileName, file);
  EXPECT_EQ(module.PrintWidth, 800);
  EXPECT_EQ(module.PrintHeight, 400);
  EXPECT_FALSE(std::filesystem::exists(file));
  // The back buffer is not even fetched at this point; that waits for SaveBackBuffer.
  EXPECT_EQ(fake.log().Count("GetBackBuffer"), 0);
}

TEST_F(PrintFixture, SavingWritesTheBackBufferAsPngWhateverTheExtension) {
  // One printer serves all three rounds, so each save must also leave it ready for the next
  // request.
  for (const char* name : {"view.png", "view.bmp", "view.jpg"}) {
    const std::string file = folder.PathOf(name);
    printer.PrintToFile(file.c_str(), 1200, 600);
    printer.SaveBackBuffer(device());
    EXPECT_FALSE(printer.PrintRequested);
    EXPECT_FALSE(module.PrintPending);
    const testing_support::PngPicture png = ReadPng(file);
    ASSERT_TRUE(png.read) << name;
    // The back buffer's own size, not the print size it was asked with.
    EXPECT_EQ(png.width, 400u);
    EXPECT_EQ(png.height, 200u);
    EXPECT_EQ(png.At(0, 0), 0xFF102030u);
    // The last pixel of 400 by 200: byte offset (199 * 400 + 399) * 4 = 319996, the final four
    // bytes of 320000.
    EXPECT_EQ(png.At(399, 199), 0xFF102030u);
  }
}

TEST_F(PrintFixture, TheImageKeepsTheTopRowFirst) {
  d3d::Ref<d3d::Surface> back;
  ASSERT_EQ(device().GetBackBuffer(0, 0, d3d::D3DBACKBUFFER_TYPE_MONO, back.Receive()), d3d::S_OK);
  d3d::LockedRect locked;
  ASSERT_EQ(back->LockRect(&locked, nullptr, 0), d3d::S_OK);
  // Index 0 is the top left pixel whatever the row pitch is. An image written bottom up would show
  // this red at (0, 199) instead.
  static_cast<std::uint32_t*>(locked.bits)[0] = 0xFFFF0000u;
  back->UnlockRect();
  const std::string file = folder.PathOf("top.png");
  printer.PrintToFile(file.c_str(), 10, 10);
  printer.SaveBackBuffer(device());
  const testing_support::PngPicture png = ReadPng(file);
  ASSERT_TRUE(png.read);
  EXPECT_EQ(png.At(0, 0), 0xFFFF0000u);
  EXPECT_EQ(png.At(0, 199), 0xFF102030u);
}

TEST_F(PrintFixture, ASecondRequestReplacesTheFirstAndOneFileIsWritten) {
  const std::string first = folder.PathOf("first.png");
  const std::string second = folder.PathOf("second.png");
  printer.PrintToFile(first.c_str(), 10, 10);
  printer.PrintToFile(second.c_str(), 20, 20);
  printer.SaveBackBuffer(device());
  printer.SaveBackBuffer(device());
  EXPECT_FALSE(std::filesystem::exists(first));
  EXPECT_TRUE(ReadPng(second).read);
  // Two saves but one fetch: the second finds no request and stops before it touches the device.
  EXPECT_EQ(fake.log().Count("GetBackBuffer"), 1);
}

TEST_F(PrintFixture, OnlyTheRequestingPrinterSaves) {
  render::ViewPrinter other{module};
  const std::string file = folder.PathOf("view.png");
  printer.PrintToFile(file.c_str(), 10, 10);
  other.SaveBackBuffer(device());
  EXPECT_FALSE(std::filesystem::exists(file));
  // The other printer sees the pending request in the shared module but did not make it, so it
  // must leave it for its owner.
  EXPECT_TRUE(module.PrintPending);
  printer.SaveBackBuffer(device());
  EXPECT_TRUE(std::filesystem::exists(file));
}

TEST_F(PrintFixture, AnUnwritableFileConsumesTheRequestAndSaysWhy) {
  // The parent folder is not there, so the file cannot be created.
  const std::string file = folder.PathOf("missing-folder/view.png");
  printer.PrintToFile(file.c_str(), 10, 10);
  printer.SaveBackBuffer(device());
  EXPECT_FALSE(printer.PrintRequested);
  EXPECT_FALSE(module.PrintPending);
  EXPECT_FALSE(std::filesystem::exists(file));
  EXPECT_EQ(module.LastResult, 0);
  // Kept where a host can look; the result code of the frame is not touched.
  EXPECT_EQ(module.PrintResult, d3d::E_FAIL);
  EXPECT_EQ(module.LastErrorText, "Unable to save the view: cannot write " + file + ": No such file or directory");
  const std::string good = folder.PathOf("view.png");
  printer.PrintToFile(good.c_str(), 10, 10);
  printer.SaveBackBuffer(device());
  // A later save that works replaces the earlier failure code.
  EXPECT_EQ(module.PrintResult, d3d::S_OK);
}

TEST_F(PrintFixture, NothingIsSavedWithoutARequest) {
  printer.SaveBackBuffer(device());
  EXPECT_EQ(fake.log().Count("GetBackBuffer"), 0);
}

}  // namespace
