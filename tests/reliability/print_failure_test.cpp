// Saving the view where it cannot be saved, on the OpenGL module: a folder
// no file can be made in, a device that is full, a folder that is gone by
// the time the frame writes. Each leaves no file behind, says why in
// LastErrorText, and the next request is saved as if nothing had happened.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "integration/gl_control.h"
#include "support/png_reader.h"
#include "support/special_files.h"
#include "support/temp_folder.h"

namespace reliability {
namespace {

std::vector<std::string> FolderContents(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

class PrintFailure : public integration::GlControlTest {
 protected:
  // Asks for the view to be saved to file and lets the frame that saves it
  // run; before runs between the request and the frame.
  void Print(const std::string& file, const std::function<void()>& before = [] {}) {
    control::Module().PrintResult = 0;
    ASSERT_EQ(control->PrintToFile(file.c_str(), 64, 32), platform::kTrue);
    before();
    control->NeedUpdate();
    Settle();
    ASSERT_FALSE(control::Module().PrintPending) << "the request was not consumed";
  }

  // The failure was said, and the next request to a good place is saved.
  void ExpectFailedThenRecovered(const std::string& reason) {
    EXPECT_EQ(control::Module().PrintResult, d3d::E_FAIL);
    const std::string& said = control::Module().LastErrorText;
    EXPECT_EQ(said.rfind("Unable to save the view: cannot write ", 0), 0u) << said;
    EXPECT_NE(said.find(reason), std::string::npos) << said;
    EXPECT_TRUE(control->IsInitialised());

    const std::string good = folder.PathOf("next.png");
    Print(good);
    EXPECT_EQ(control::Module().PrintResult, d3d::S_OK);
    const testing_support::PngPicture png = testing_support::ReadPng(good);
    EXPECT_TRUE(png.read);
    EXPECT_GT(png.width, 0u);
  }

  TempFolder folder;
};

TEST_F(PrintFailure, AFolderThatTakesNoFile) {
  Start();
  // The process's own /proc folder takes no new file, whoever asks; a
  // folder without write permission does the same for everyone but root.
  Print("/proc/self/view.png");
  EXPECT_FALSE(std::filesystem::exists("/proc/self/view.png"));
  ExpectFailedThenRecovered("/proc/self/view.png");

  if (geteuid() != 0) {
    const std::string locked = folder.PathOf("locked");
    std::filesystem::create_directory(locked);
    std::filesystem::permissions(locked, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    Print(locked + "/view.png");
    EXPECT_TRUE(FolderContents(locked).empty());
    ExpectFailedThenRecovered("Permission denied");
    std::filesystem::permissions(locked, std::filesystem::perms::owner_all);
  }
}

TEST_F(PrintFailure, AFullDevice) {
  const std::string device = folder.PathOf("full");
  if (const std::string why = testing_support::MakeDeviceNode(device, testing_support::kFullDevice); !why.empty())
    GTEST_SKIP() << why;
  Start();
  Print(device);
  EXPECT_TRUE(testing_support::IsCharacterDevice(device)) << "the device was replaced";
  EXPECT_EQ(FolderContents(folder.path()), std::vector<std::string>{"full"}) << "a partial file was left";
  ExpectFailedThenRecovered("No space left on device");
}

TEST_F(PrintFailure, AFolderThatDisappearsBeforeTheFrame) {
  Start();
  const std::string gone = folder.PathOf("gone");
  std::filesystem::create_directory(gone);
  Print(gone + "/view.png", [&] { std::filesystem::remove(gone); });
  EXPECT_FALSE(std::filesystem::exists(gone)) << "the folder came back";
  EXPECT_TRUE(FolderContents(folder.path()).empty());
  ExpectFailedThenRecovered("No such file or directory");
}

// The print size sizes the device that draws it; a size no device can have
// gives up the print, not the control.
TEST_F(PrintFailure, ASizeNoDeviceCanHave) {
  Start();
  for (const auto& [width, height] : {std::pair{100000, 100000}, std::pair{-5, 7}}) {
    SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
    const std::string file = folder.PathOf("huge.png");
    control::Module().PrintResult = 0;
    ASSERT_EQ(control->PrintToFile(file.c_str(), width, height), platform::kTrue);
    // A new settings name asks for a new device, which a pending print sizes.
    control->SetSettingsSection(width > 0 ? "Other" : "Another");
    Settle();
    EXPECT_FALSE(control::Module().PrintPending);
    EXPECT_TRUE(d3d::Failed(control::Module().PrintResult));
    EXPECT_EQ(control::Module().LastErrorText, "Unable to save the view: no device can draw " + file + " at " +
                                                   std::to_string(width) + " x " + std::to_string(height) +
                                                   " pixels");
    EXPECT_FALSE(std::filesystem::exists(file));
    // The device is back at the window's size.
    const platform::Rect client = control->ClientRectangle();
    d3d::Ref<d3d::Surface> backBuffer;
    ASSERT_EQ(control->Graphics().device()->GetBackBuffer(0, 0, d3d::D3DBACKBUFFER_TYPE_MONO, backBuffer.Receive()),
              d3d::S_OK);
    d3d::SurfaceDesc desc;
    ASSERT_EQ(backBuffer->GetDesc(&desc), d3d::S_OK);
    EXPECT_EQ(desc.width, static_cast<std::uint32_t>(client.right - client.left));
    EXPECT_EQ(desc.height, static_cast<std::uint32_t>(client.bottom - client.top));

    const std::string good = folder.PathOf("next.png");
    Print(good);
    EXPECT_EQ(control::Module().PrintResult, d3d::S_OK);
    EXPECT_TRUE(testing_support::ReadPng(good).read);
  }
}

}  // namespace
}  // namespace reliability
