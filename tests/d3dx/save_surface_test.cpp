/*
 * Saves in-memory surfaces as PNG files and reads them back to compare size, alpha and pixels.
 * Each fixture has its own temporary folder, and listing that folder after a save shows whether
 * stray files were left beside the picture. Surfaces record their locks and can be told to fail
 * one, which lets the tests follow how rows are read and what happens when reading breaks off. The
 * rest covers what may stand at the path, such as an old file, a folder, a link, a pipe or a
 * device, and the error code for each kind of refused request.
 */
#include "d3dx/save_surface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/memory_surface.h"
#include "support/png_reader.h"
#include "support/special_files.h"
#include "support/temp_folder.h"

namespace d3dx {
namespace {

using testing_support::MemorySurface;
using testing_support::PngPicture;
using testing_support::ReadPng;

// A distinct colour for every position.
std::uint32_t Colour(std::uint32_t x, std::uint32_t y) {
  // In pictures up to 6 by 5 each product stays below 256, so the channels do not overlap: (2, 1)
  // gives red 80, green 50 and blue 27. In larger pictures the products spill into higher
  // channels, but alpha stays FF because it is already all ones.
  return 0xFF000000u | (x * 40u) << 16 | (y * 50u) << 8 | (x + y) * 9u;
}

d3d::Ref<MemorySurface> Picture(std::uint32_t w, std::uint32_t h, d3d::Format format = d3d::D3DFMT_X8R8G8B8) {
  auto s = MemorySurface::Create(w, h, format);
  // The unused top byte is stored as zero, while the tests expect FF there on reading back, so a
  // saver that took it for alpha would be caught.
  for (std::uint32_t y = 0; y < h; ++y)
    for (std::uint32_t x = 0; x < w; ++x)
      s->SetRaw(static_cast<int>(x), static_cast<int>(y),
                format == d3d::D3DFMT_X8R8G8B8 ? Colour(x, y) & 0x00FFFFFFu : 0);
  return s;
}

class SaveSurfaceTest : public ::testing::Test {
 protected:
  std::vector<std::string> FolderEntries() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder_.path()))
      names.push_back(entry.path().filename().string());
    return names;
  }

  TempFolder folder_;
};

TEST_F(SaveSurfaceTest, WritesAnRgbPngTopRowFirstWhateverTheExtension) {
  auto surface = Picture(5, 3);
  // The name says JPEG while the format argument says PNG; the argument must decide.
  const std::string path = folder_.PathOf("view.jpg");
  ASSERT_EQ(SaveSurfaceToFileA(path.c_str(), D3DXIFF_PNG, surface.get(), nullptr, nullptr), d3d::S_OK);
  EXPECT_FALSE(surface->locked());

  const PngPicture png = ReadPng(path);
  ASSERT_TRUE(png.read);
  EXPECT_FALSE(png.alpha);
  EXPECT_EQ(png.width, 5u);
  EXPECT_EQ(png.height, 3u);
  for (std::uint32_t y = 0; y < 3; ++y)
    for (std::uint32_t x = 0; x < 5; ++x) EXPECT_EQ(png.At(x, y), Colour(x, y)) << x << "," << y;
  // The picture must be the only entry, so no working file may remain after a successful save.
  EXPECT_EQ(FolderEntries(), std::vector<std::string>{"view.jpg"});
}

TEST_F(SaveSurfaceTest, WritesOnlyTheSourceRectangle) {
  auto surface = Picture(6, 5);
  // Right and bottom are exclusive, so the part is 5 - 2 = 3 wide and 3 - 1 = 2 high, and its
  // first pixel is the surface's (2, 1).
  const d3d::Rect rect{2, 1, 5, 3};
  const std::string path = folder_.PathOf("part.png");
  ASSERT_EQ(SaveSurfaceToFileA(path.c_str(), D3DXIFF_PNG, surface.get(), nullptr, &rect), d3d::S_OK);
  const PngPicture png = ReadPng(path);
  ASSERT_TRUE(png.read);
  ASSERT_EQ(png.width, 3u);
  ASSERT_EQ(png.height, 2u);
  for (std::uint32_t y = 0; y < 2; ++y)
    for (std::uint32_t x = 0; x < 3; ++x) EXPECT_EQ(png.At(x, y), Colour(x + 2, y + 1)) << x << "," << y;
}

TEST_F(SaveSurfaceTest, ConvertsOtherFormatsAndKeepsAlphaWhereThereIsSome) {
  auto argb = MemorySurface::Create(2, 1, d3d::D3DFMT_A8R8G8B8);
  argb->SetRaw(0, 0, 0x80102030);
  // A fully transparent pixel keeps its white, which would be lost if colours were multiplied by
  // alpha on the way out.
  argb->SetRaw(1, 0, 0x00FFFFFF);
  const std::string argbPath = folder_.PathOf("alpha.png");
  ASSERT_EQ(SaveSurfaceToFileA(argbPath.c_str(), D3DXIFF_PNG, argb.get(), nullptr, nullptr), d3d::S_OK);
  const PngPicture withAlpha = ReadPng(argbPath);
  ASSERT_TRUE(withAlpha.read);
  EXPECT_TRUE(withAlpha.alpha);
  EXPECT_EQ(withAlpha.At(0, 0), 0x80102030u);
  EXPECT_EQ(withAlpha.At(1, 0), 0x00FFFFFFu);

  auto narrow = MemorySurface::Create(2, 1, d3d::D3DFMT_X4R4G4B4);
  // Each 4-bit digit is doubled to make a byte: F, 8, 0 become FF, 88, 00. The top digit is unused
  // and must not turn into alpha.
  narrow->SetRaw(0, 0, 0x0F80);
  narrow->SetRaw(1, 0, 0x012F);
  const std::string narrowPath = folder_.PathOf("narrow.png");
  ASSERT_EQ(SaveSurfaceToFileA(narrowPath.c_str(), D3DXIFF_PNG, narrow.get(), nullptr, nullptr), d3d::S_OK);
  const PngPicture rgb = ReadPng(narrowPath);
  ASSERT_TRUE(rgb.read);
  EXPECT_FALSE(rgb.alpha);
  EXPECT_EQ(rgb.At(0, 0), 0xFFFF8800u);
  EXPECT_EQ(rgb.At(1, 0), 0xFF1122FFu);
}

// A large picture is never held whole: it is read a band of rows at a
// time, every row once and in order, and still written whole.
TEST_F(SaveSurfaceTest, ReadsALargePictureInBandsOfRows) {
  constexpr std::uint32_t kWidth = 1000, kHeight = 700;
  auto surface = Picture(kWidth, kHeight);
  const std::string path = folder_.PathOf("large.png");
  ASSERT_EQ(SaveSurfaceToFileA(path.c_str(), D3DXIFF_PNG, surface.get(), nullptr, nullptr), d3d::S_OK);

  const std::vector<d3d::Rect>& locks = surface->lockedAreas();
  ASSERT_GT(locks.size(), 1u);
  std::int32_t next = 0;
  // Each band must span the full width and start where the one before ended, so no row is skipped
  // or read twice. No band may exceed 350 rows, half the picture, and the last must end at row
  // 700.
  for (const d3d::Rect& lock : locks) {
    EXPECT_EQ(lock.left, 0);
    EXPECT_EQ(lock.right, static_cast<std::int32_t>(kWidth));
    EXPECT_EQ(lock.top, next);
    EXPECT_LE(lock.bottom - lock.top, static_cast<std::int32_t>(kHeight) / 2);
    next = lock.bottom;
  }
  EXPECT_EQ(next, static_cast<std::int32_t>(kHeight));

  const PngPicture png = ReadPng(path);
  ASSERT_TRUE(png.read);
  ASSERT_EQ(png.width, kWidth);
  ASSERT_EQ(png.height, kHeight);
  for (std::uint32_t y = 0; y < kHeight; ++y)
    for (std::uint32_t x = 0; x < kWidth; ++x) ASSERT_EQ(png.At(x, y), Colour(x, y)) << x << "," << y;
}

// A band that cannot be read once the file is begun leaves the file that
// was there as it was, and nothing beside it.
TEST_F(SaveSurfaceTest, AFailedReadPartWayKeepsTheOldFile) {
  const std::string path = folder_.Write("view.png", "the old picture");
  // The picture has to be big enough to need more than one lock, as the band test shows for this
  // size, or the failure set up for a later lock would never be met.
  auto surface = Picture(1000, 700);
  surface->FailLockAfter(1, d3d::D3DERR_DEVICELOST);
  EXPECT_EQ(SaveSurfaceToFileA(path.c_str(), D3DXIFF_PNG, surface.get(), nullptr, nullptr), d3d::D3DERR_DEVICELOST);
  EXPECT_FALSE(surface->locked());
  std::ifstream old(path);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(old), {}), "the old picture");
  EXPECT_EQ(FolderEntries(), std::vector<std::string>{"view.png"});
}

TEST_F(SaveSurfaceTest, ReplacesAnExistingFile) {
  // The old content is not a PNG, so a readable picture afterwards can only come from the save.
  const std::string path = folder_.Write("old.png", "not a picture");
  auto surface = Picture(2, 2);
  ASSERT_EQ(SaveSurfaceToFileA(path.c_str(), D3DXIFF_PNG, surface.get(), nullptr, nullptr), d3d::S_OK);
  const PngPicture png = ReadPng(path);
  ASSERT_TRUE(png.read);
  EXPECT_EQ(png.width, 2u);
}

TEST_F(SaveSurfaceTest, UnwritablePathFailsAndLeavesNoFileBehind) {
  auto surface = Picture(2, 2);
  // A missing parent folder is an error and is not created, as the folder listing further down
  // confirms.
  const std::string missingFolder = folder_.PathOf("no-such-folder/view.png");
  EXPECT_EQ(SaveSurfaceToFileA(missingFolder.c_str(), D3DXIFF_PNG, surface.get(), nullptr, nullptr), d3d::E_FAIL);
  // A folder in the way is never replaced.
  std::filesystem::create_directory(folder_.PathOf("taken"));
  const std::string folderName = folder_.PathOf("taken");
  EXPECT_EQ(SaveSurfaceToFileA(folderName.c_str(), D3DXIFF_PNG, surface.get(), nullptr, nullptr), d3d::E_FAIL);
  EXPECT_EQ(FolderEntries(), std::vector<std::string>{"taken"});
  EXPECT_FALSE(surface->locked());
}

// What the name stands for is kept: a link stays a link to its new
// picture, a device or pipe is written to, never turned into a file.
TEST_F(SaveSurfaceTest, WritesThroughLinksIntoDevicesAndPipes) {
  auto surface = Picture(3, 2);
  const std::string target = folder_.Write("target.png", "old");
  // The link's target is relative, so it resolves within the link's own folder.
  std::filesystem::create_symlink("target.png", folder_.PathOf("link.png"));
  ASSERT_EQ(SaveSurfaceToFileA(folder_.PathOf("link.png").c_str(), D3DXIFF_PNG, surface.get(), nullptr, nullptr),
            d3d::S_OK);
  EXPECT_TRUE(std::filesystem::is_symlink(folder_.PathOf("link.png")));
  EXPECT_EQ(ReadPng(target).width, 3);

  const std::string pipe = folder_.PathOf("pipe");
  // The reader has to be set up before the save, because opening a pipe for writing normally waits
  // until something has it open for reading.
  testing_support::PipeReader reader(pipe);
  ASSERT_TRUE(reader.made());
  ASSERT_EQ(SaveSurfaceToFileA(pipe.c_str(), D3DXIFF_PNG, surface.get(), nullptr, nullptr), d3d::S_OK);
  EXPECT_EQ(reader.Bytes().substr(0, 8), "\x89PNG\r\n\x1a\n");
  EXPECT_TRUE(std::filesystem::is_fifo(pipe));

  const std::string null = folder_.PathOf("null"), full = folder_.PathOf("full");
  // Each call returns an empty string on success and otherwise the reason, so the joined text is
  // empty only if both nodes were made. Making device nodes usually needs special rights, hence
  // the skip; the link and pipe checks have already run by then.
  const std::string why = testing_support::MakeDeviceNode(null, testing_support::kNullDevice) +
                          testing_support::MakeDeviceNode(full, testing_support::kFullDevice);
  if (!why.empty()) GTEST_SKIP() << why;
  EXPECT_EQ(SaveSurfaceToFileA(null.c_str(), D3DXIFF_PNG, surface.get(), nullptr, nullptr), d3d::S_OK);
  EXPECT_EQ(SaveSurfaceToFileA(full.c_str(), D3DXIFF_PNG, surface.get(), nullptr, nullptr), d3d::E_FAIL);
  EXPECT_TRUE(testing_support::IsCharacterDevice(null));
  EXPECT_TRUE(testing_support::IsCharacterDevice(full));
  std::vector<std::string> entries = FolderEntries();
  // A directory listing comes in no particular order, so it is sorted before the comparison.
  std::sort(entries.begin(), entries.end());
  EXPECT_EQ(entries, (std::vector<std::string>{"full", "link.png", "null", "pipe", "target.png"}));
}

TEST_F(SaveSurfaceTest, RefusedRequestsWriteNothing) {
  auto surface = Picture(4, 4);
  const std::string path = folder_.PathOf("view.png");
  // Only the right edge is out of range, at 5 on a surface 4 wide; that must refuse the whole
  // request rather than trim the rectangle.
  const d3d::Rect outside{2, 2, 5, 4};
  // A known format that cannot be written gives E_NOTIMPL, while a number that is no format at all
  // gives D3DERR_INVALIDCALL.
  EXPECT_EQ(SaveSurfaceToFileA(path.c_str(), D3DXIFF_BMP, surface.get(), nullptr, nullptr), d3d::E_NOTIMPL);
  EXPECT_EQ(SaveSurfaceToFileA(path.c_str(), D3DXIFF_JPG, surface.get(), nullptr, nullptr), d3d::E_NOTIMPL);
  EXPECT_EQ(SaveSurfaceToFileA(path.c_str(), static_cast<ImageFileFormat>(99), surface.get(), nullptr, nullptr),
            d3d::D3DERR_INVALIDCALL);
  EXPECT_EQ(SaveSurfaceToFileA(path.c_str(), D3DXIFF_PNG, nullptr, nullptr, nullptr), d3d::D3DERR_INVALIDCALL);
  EXPECT_EQ(SaveSurfaceToFileA(nullptr, D3DXIFF_PNG, surface.get(), nullptr, nullptr), d3d::D3DERR_INVALIDCALL);
  EXPECT_EQ(SaveSurfaceToFileA(path.c_str(), D3DXIFF_PNG, surface.get(), nullptr, &outside), d3d::D3DERR_INVALIDCALL);
  // Here the very first lock fails, and the surface's own error code must reach the caller
  // unchanged.
  surface->FailNextLock(d3d::D3DERR_DEVICELOST);
  EXPECT_EQ(SaveSurfaceToFileA(path.c_str(), D3DXIFF_PNG, surface.get(), nullptr, nullptr), d3d::D3DERR_DEVICELOST);
  auto depth = MemorySurface::Create(2, 2, d3d::D3DFMT_D16);
  EXPECT_EQ(SaveSurfaceToFileA(path.c_str(), D3DXIFF_PNG, depth.get(), nullptr, nullptr), d3d::E_NOTIMPL);
  // One check at the end covers all the calls above, since they share the folder and a file left
  // by any of them would still be there.
  EXPECT_TRUE(FolderEntries().empty());
}

}  // namespace
}  // namespace d3dx
