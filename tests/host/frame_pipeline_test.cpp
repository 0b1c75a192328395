// The pipeline that writes pictures off the drawing thread: what it writes
// is what writing them one after another writes, in the order a video
// needs, within its queue's bound, and a failed write stops it cleanly.
#include "host/view/frame_pipeline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "host/region/png_file.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// Pictures that differ from each other in every row.
std::vector<platform::Bitmap> Pictures(int count) {
  std::vector<platform::Bitmap> pictures;
  for (int i = 0; i < count; ++i) {
    platform::Bitmap picture(64, 40);
    // Green is at most 39 * 5 + 39 = 234 for the largest count used here, 40, so it stays within
    // its byte. Red can pass 255, as 63 * 7 + 23 * 13 = 740 does, but its excess bits land in the
    // alpha byte, which is 0xFF already. Pixel (0, 0) has green i, so the first pixel alone tells
    // two pictures apart.
    for (int y = 0; y < picture.height; ++y)
      for (int x = 0; x < picture.width; ++x)
        picture.At(x, y) = 0xFF000000u | static_cast<std::uint32_t>((x * 7 + i * 13) << 16 | (y * 5 + i) << 8 | (x ^ y));
    pictures.push_back(std::move(picture));
  }
  return pictures;
}

// Gives an empty string for a file that cannot be opened, so a caller comparing two files has to
// rule out empty ones first.
std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The index is not padded with zeros, so names sort in frame order only while the indexes have one
// digit.
std::string FileOf(const std::string& dir, long long index) { return dir + "/" + std::to_string(index) + ".png"; }

TEST(FramePipeline, PngFilesAreByteForByteThoseWrittenOneAfterAnother) {
  const TempFolder folder;
  const std::vector<platform::Bitmap> pictures = Pictures(24);
  const std::string sequential = folder.PathOf("sequential"), pipelined = folder.PathOf("pipelined");
  fs::create_directories(sequential);
  fs::create_directories(pipelined);
  for (std::size_t i = 0; i < pictures.size(); ++i) host::SavePng(FileOf(sequential, static_cast<long long>(i)), pictures[i]);
  {
    // The callback runs on the writers' threads, up to four at once. It needs no lock, because
    // each index gives a file of its own.
    host::FramePipeline pipeline(4, 8, [&](long long index, const platform::Bitmap& picture) {
      host::SavePng(FileOf(pipelined, index), picture);
    });
    // The picture is copied when queued: changing it afterwards, as the
    // next frame changes the window's, changes nothing written.
    platform::Bitmap window;
    for (const platform::Bitmap& picture : pictures) {
      window = picture;
      ASSERT_TRUE(pipeline.Add(window));
      window.pixels.assign(window.pixels.size(), 0u);
    }
    // Finish comes before any file is read back: until it returns, pictures may still be waiting
    // or half written.
    EXPECT_EQ(pipeline.Finish(), std::nullopt);
    EXPECT_LE(pipeline.mostHeld(), 8u);
  }
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    SCOPED_TRACE(i);
    const std::string expected = ReadBytes(FileOf(sequential, static_cast<long long>(i)));
    // Without this, two missing files would both read as empty and compare equal.
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(ReadBytes(FileOf(pipelined, static_cast<long long>(i))), expected);
    // Equal bytes show only that both ways agree; decoding shows that what they agree on is the
    // picture.
    EXPECT_EQ(host::LoadPng(FileOf(pipelined, static_cast<long long>(i))).pixels, pictures[i].pixels);
  }
}

TEST(FramePipeline, OneWriterWritesInTheOrderAddedAndTheQueueBoundsWhatIsHeld) {
  struct Case {
    int writers;
    std::size_t capacity;
  };
  for (const Case c : {Case{1, 1}, Case{1, 3}, Case{3, 2}, Case{4, 8}}) {
    SCOPED_TRACE(testing::Message() << c.writers << " writers, " << c.capacity << " held");
    // The mutex guards order and firstPixels, which the writers share. All of these are declared
    // outside the pipeline's block so that they outlive its threads.
    std::mutex mutex;
    std::vector<long long> order;
    std::vector<std::uint32_t> firstPixels;
    std::atomic<int> busy{0}, mostBusy{0};
    {
      host::FramePipeline pipeline(c.writers, c.capacity, [&](long long index, const platform::Bitmap& picture) {
        const int now = ++busy;
        // Raises mostBusy to now unless it is that high already. A failed exchange reloads seen:
        // with now 3 and seen 1, if another writer stores 2 first, the next round compares 3 with
        // 2 and stores 3.
        for (int seen = mostBusy; now > seen && !mostBusy.compare_exchange_weak(seen, now);) {
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));  // slower than the adding
        --busy;
        // With several writers this records the order of finishing, not of adding, which is why
        // only the case of one writer compares it with the order added.
        const std::lock_guard lock(mutex);
        order.push_back(index);
        firstPixels.push_back(picture.pixels[0]);
      });
      const std::vector<platform::Bitmap> pictures = Pictures(12);
      for (const platform::Bitmap& picture : pictures) ASSERT_TRUE(pipeline.Add(picture));
      EXPECT_EQ(pipeline.Finish(), std::nullopt);
      // Twelve pictures can fill even the largest case: with four in the writers' hands, eight are
      // left for a queue of eight.
      EXPECT_EQ(pipeline.mostHeld(), c.capacity) << "the adding outran the writers, so the queue filled";
      std::vector<long long> sorted = order;
      std::sort(sorted.begin(), sorted.end());
      std::vector<long long> every(12);
      for (long long i = 0; i < 12; ++i) every[static_cast<std::size_t>(i)] = i;
      EXPECT_EQ(sorted, every) << "each picture written once";
      // Both vectors grow under the same lock, so entry k of each comes from the same call. A
      // mismatch means a picture was handed over with another's index.
      for (std::size_t k = 0; k < order.size(); ++k)
        EXPECT_EQ(firstPixels[k], pictures[static_cast<std::size_t>(order[k])].pixels[0]) << "picture " << order[k];
      if (c.writers == 1) {
        EXPECT_EQ(order, every);
      }
    }
    EXPECT_LE(mostBusy.load(), c.writers);
  }
}

TEST(FramePipeline, AFailedWriteStopsTheRunDropsWhatIsQueuedAndLeavesNoPartialFile) {
  const TempFolder folder;
  const std::string dir = folder.PathOf("frames");
  fs::create_directories(dir);
  // The fourth frame's name is taken by a folder, which no file replaces.
  fs::create_directories(FileOf(dir, 3));
  std::atomic<int> writes{0};
  // With a single writer the calls come in index order, so 0, 1 and 2 are written before 3 fails.
  // The count is raised before SavePng so that the failing call is included, which makes four.
  host::FramePipeline pipeline(1, 2, [&](long long index, const platform::Bitmap& picture) {
    ++writes;
    host::SavePng(FileOf(dir, index), picture);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  });
  int added = 0;
  // Add returns false once the failure is known, and only accepted pictures are counted. Forty is
  // far more than the four taken and two waiting, so the loop has to meet the refusal.
  for (const platform::Bitmap& picture : Pictures(40)) {
    if (!pipeline.Add(picture)) break;
    ++added;
  }
  ASSERT_LT(added, 40) << "the failure was never seen by the drawing side";
  const std::optional<std::string> failure = pipeline.Finish();
  ASSERT_TRUE(failure.has_value());
  EXPECT_NE(failure->find("3.png"), std::string::npos) << *failure;
  // Frames queued behind the failed one were dropped, not written: the
  // writer made no call after the failing one.
  EXPECT_EQ(writes.load(), 4);
  EXPECT_LE(added, 4 + 2) << "at most the queue's two beyond the failed write";
  EXPECT_FALSE(pipeline.Add(Pictures(1)[0]));
  std::vector<std::string> left;
  for (const fs::directory_entry& e : fs::directory_iterator(dir)) left.push_back(e.path().filename().string());
  std::sort(left.begin(), left.end());
  // The 3.png here is the folder made above. Comparing the whole listing also shows that no
  // temporary file stayed behind.
  EXPECT_EQ(left, (std::vector<std::string>{"0.png", "1.png", "2.png", "3.png"}));
  EXPECT_TRUE(fs::is_directory(FileOf(dir, 3)));
  for (long long i = 0; i < 3; ++i) EXPECT_EQ(host::LoadPng(FileOf(dir, i)).width, 64);
}

TEST(SavePng, EveryLevelKeepsThePixelsAndHigherLevelsMakeSmallerFiles) {
  const TempFolder folder;
  const platform::Bitmap picture = Pictures(1)[0];
  std::uintmax_t previous = 0;
  // The levels must stand in order of rising effort, as each size is compared with the one before
  // it. Equal sizes pass, and a previous of 0 marks the first round, which has nothing to compare
  // with.
  for (const int level : {0, host::kFastPngLevel, host::kAdaptiveFilterPngLevel, host::kSmallestPngLevel}) {
    SCOPED_TRACE(level);
    const std::string file = folder.PathOf("level" + std::to_string(level) + ".png");
    host::SavePng(file, picture, level);
    EXPECT_EQ(host::LoadPng(file).pixels, picture.pixels);
    const std::uintmax_t size = fs::file_size(file);
    if (previous != 0) {
      EXPECT_LE(size, previous);
    }
    previous = size;
  }
}

}  // namespace
