// Video files through FFmpeg: each container read back with FFmpeg's own
// decoders, odd sizes, and what a failure leaves (nothing new).
#include "host/video/video_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "host/decoded_video.h"
#include "support/file_size_limit.h"
#include "support/special_files.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using host::VideoError;
using host::VideoFile;
using host::VideoSettings;

// A smooth picture with a bright square that moves with the frame number,
// so every frame differs and colours are easy to compare.
platform::Bitmap Picture(int width, int height, int frame) {
  platform::Bitmap picture(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const auto r = static_cast<std::uint32_t>(40 + 160 * x / width);
      const auto g = static_cast<std::uint32_t>(60 + 120 * y / height);
      const std::uint32_t b = 90;
      const bool square = x >= 4 + frame * 3 && x < 16 + frame * 3 && y >= 8 && y < 20;
      picture.At(x, y) = square ? 0xFFF0F0F0u : 0xFF000000u | r << 16 | g << 8 | b;
    }
  return picture;
}

platform::Bitmap Noise(int width, int height, std::mt19937& random) {
  platform::Bitmap picture(width, height);
  for (std::uint32_t& p : picture.pixels) p = 0xFF000000u | (random() & 0xFFFFFFu);
  return picture;
}

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> Entries(const std::string& dir) {
  std::vector<std::string> names;
  for (const fs::directory_entry& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

void WriteVideo(const std::string& path, const VideoSettings& settings, int frames) {
  VideoFile video(path, settings);
  for (int i = 0; i < frames; ++i) video.Add(Picture(settings.width, settings.height, i));
  video.Finish();
}

struct ContainerCase {
  const char* name;
  const char* container;
  const char* codec;
  int width, height;              // of the pictures
  int decodedWidth, decodedHeight;
  double closeTo;  // the mean channel difference allowed from the first picture
};

TEST(VideoFileTest, EachContainerReadsBackWithItsCodecSizeFramesAndPictures) {
  const ContainerCase cases[] = {
      {"flight.mp4", "mov,mp4,m4a,3gp,3g2,mj2", "h264", 64, 48, 64, 48, 3},
      {"flight.webm", "matroska,webm", "vp9", 64, 48, 64, 48, 3},
      {"FLIGHT.MKV", "matroska,webm", "h264", 64, 48, 64, 48, 3},
      {"flight.gif", "gif", "gif", 64, 48, 64, 48, 4},
      // H.264 holds no odd size: padded by the last column and row.
      {"odd.mp4", "mov,mp4,m4a,3gp,3g2,mj2", "h264", 63, 47, 64, 48, 3},
      // VP9 and GIF do.
      {"odd.webm", "matroska,webm", "vp9", 63, 47, 63, 47, 3},
      {"odd.gif", "gif", "gif", 63, 47, 63, 47, 4},
  };
  TempFolder folder;
  for (const ContainerCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = folder.PathOf(c.name);
    WriteVideo(path, {c.width, c.height, 10, std::nullopt}, 6);
    const host_test::DecodedVideo video = host_test::DecodeVideo(path, 2);
    EXPECT_EQ(video.container, c.container);
    EXPECT_EQ(video.codec, c.codec);
    EXPECT_EQ(video.width, c.decodedWidth);
    EXPECT_EQ(video.height, c.decodedHeight);
    EXPECT_EQ(video.frames, 6);
    ASSERT_EQ(video.pictures.size(), 2u);
    const platform::Bitmap first = Picture(c.width, c.height, 0);
    EXPECT_LT(host_test::MeanDifference(video.pictures[0], first), c.closeTo);
    // The square has moved in the second: it is another picture.
    EXPECT_GT(host_test::MeanDifference(video.pictures[1], first), host_test::MeanDifference(video.pictures[0], first));
    if (c.decodedWidth > c.width) {
      // The padding repeats the edge.
      const platform::Bitmap& decoded = video.pictures[0];
      EXPECT_LT(host_test::MeanDifference(decoded, first), c.closeTo);
      const int x = c.decodedWidth - 1, y = c.decodedHeight - 1;
      for (int shift = 0; shift < 24; shift += 8)
        EXPECT_NEAR(static_cast<int>(decoded.At(x, y) >> shift & 0xFF),
                    static_cast<int>(first.At(c.width - 1, c.height - 1) >> shift & 0xFF), 12);
    }
  }
  EXPECT_EQ(Entries(folder.path()), (std::vector<std::string>{"FLIGHT.MKV", "flight.gif", "flight.mp4", "flight.webm",
                                                              "odd.gif", "odd.mp4", "odd.webm"}));
}

TEST(VideoFileTest, TheFrameRateAndQualityReachTheFile) {
  TempFolder folder;
  WriteVideo(folder.PathOf("fast.mp4"), {64, 48, 50, std::nullopt}, 3);
  EXPECT_EQ(av_q2d(host_test::DecodeVideo(folder.PathOf("fast.mp4")).frameRate), 50.0);
  // The worst quality makes a smaller file than the best of the same pictures.
  WriteVideo(folder.PathOf("best.webm"), {64, 48, 10, 4}, 4);
  WriteVideo(folder.PathOf("worst.webm"), {64, 48, 10, 63}, 4);
  EXPECT_LT(fs::file_size(folder.PathOf("worst.webm")), fs::file_size(folder.PathOf("best.webm")));
}

// A GIF's palettes are made on several threads: whatever their number and
// however many pictures are in flight, the file is the one a single
// thread makes, byte for byte (the GIF encoder's bytes depend only on the
// frames and their order). The pictures are noise beside smooth ones, so
// each frame's palette differs; 13 is no multiple of any window.
TEST(VideoFileTest, AGifIsByteForByteTheSameOnAnyNumberOfPaletteThreads) {
  TempFolder folder;
  std::mt19937 random(11);
  std::vector<platform::Bitmap> pictures;
  for (int i = 0; i < 13; ++i) pictures.push_back(i % 3 == 1 ? Noise(80, 50, random) : Picture(80, 50, i));
  const auto write = [&](int threads) {
    const std::string path = folder.PathOf("threads" + std::to_string(threads) + ".gif");
    VideoFile video(path, {80, 50, 20, std::nullopt, threads});
    platform::Bitmap window;
    for (const platform::Bitmap& picture : pictures) {
      // The picture is the caller's again once Add returns.
      window = picture;
      video.Add(window);
      window.pixels.assign(window.pixels.size(), 0u);
    }
    video.Finish();
    return ReadBytes(path);
  };
  const std::string one = write(1);
  const host_test::DecodedVideo decoded = host_test::DecodeVideo(folder.PathOf("threads1.gif"), 13);
  ASSERT_EQ(decoded.frames, 13);
  for (std::size_t i = 0; i < pictures.size(); i += 3) {
    SCOPED_TRACE(i);
    EXPECT_LT(host_test::MeanDifference(decoded.pictures[i], pictures[i]), 4);
  }
  for (const int threads : {2, 3, 5}) {
    SCOPED_TRACE(threads);
    EXPECT_TRUE(write(threads) == one) << "the files differ";
  }
}

// Into a pipe an MP4 cannot go back for its index: it is fragmented, and
// still one that FFmpeg reads.
TEST(VideoFileTest, AnMp4IntoAPipeIsFragmentedAndReadable) {
  TempFolder folder;
  const std::string pipe = folder.PathOf("pipe.mp4");
  testing_support::PipeReader reader(pipe);
  ASSERT_TRUE(reader.made());
  WriteVideo(pipe, {64, 48, 10, std::nullopt}, 5);
  const std::string file = folder.Write("copy.mp4", reader.Bytes());
  const host_test::DecodedVideo video = host_test::DecodeVideo(file);
  EXPECT_EQ(video.frames, 5);
  EXPECT_NE(ReadBytes(file).find("moof"), std::string::npos);
}

TEST(VideoFileTest, WhatCannotBeMadeIsRefusedBeforeAnythingIsWritten) {
  struct Refused {
    const char* name;
    VideoSettings settings;
    const char* says;
  };
  const Refused cases[] = {
      {"flight.avi", {64, 48, 25, std::nullopt}, "a video's name ends in .mp4, .webm, .mkv or .gif"},
      {"flight.mp4", {64, 48, 25, 52}, "a quality for H.264 is from 0 (best) to 51"},
      {"flight.webm", {64, 48, 25, -1}, "a quality for VP9 is from 0 (best) to 63"},
      {"flight.gif", {64, 48, 25, 10}, "a GIF has no quality setting"},
      {"flight.gif", {64, 48, 60, std::nullopt}, "at most 50"},
  };
  TempFolder folder;
  for (const Refused& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = folder.PathOf(c.name);
    try {
      VideoFile video(path, c.settings);
      ADD_FAILURE() << "accepted";
    } catch (const VideoError& e) {
      EXPECT_EQ(std::string(e.what()).rfind(path + ": ", 0), 0u) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
    }
  }
  EXPECT_TRUE(Entries(folder.path()).empty());
}

// libvpx takes no picture wider than 65535: the encoder's refusal, with
// its own reason, and the old file kept. (x264 refuses beyond 16384 too,
// but leaks what it had made on the way.)
TEST(VideoFileTest, AnEncoderThatRefusesSaysWhyAndLeavesTheOldFile) {
  TempFolder folder;
  const std::string path = folder.Write("wide.webm", "old");
  try {
    VideoFile video(path, {70000, 2, 25, std::nullopt});
    ADD_FAILURE() << "accepted";
  } catch (const VideoError& e) {
    EXPECT_EQ(std::string(e.what()), path + ": cannot start the libvpx-vp9 encoder: Invalid argument (Failed to "
                                            "initialize encoder: Invalid parameter; Additional information: g_w out "
                                            "of range [1..65535])");
  }
  EXPECT_EQ(ReadBytes(path), "old");
  EXPECT_EQ(Entries(folder.path()), std::vector<std::string>{"wide.webm"});
}

TEST(VideoFileTest, AVideoLeftUnfinishedLeavesTheOldFileAndNothingElse) {
  TempFolder folder;
  const std::string path = folder.Write("flight.mp4", "old");
  {
    VideoFile video(path, {64, 48, 10, std::nullopt});
    for (int i = 0; i < 30; ++i) video.Add(Picture(64, 48, i % 10));
  }
  EXPECT_EQ(ReadBytes(path), "old");
  EXPECT_EQ(Entries(folder.path()), std::vector<std::string>{"flight.mp4"});
}

// A disk that fills up on the way: the file size limit fails the writes as
// a full disk does (EFBIG instead of ENOSPC). Noise does not compress, so
// the first packets already pass the limit.
TEST(VideoFileTest, AFullDiskIsAnErrorNamingTheFileAndLeavesTheOldOne) {
  TempFolder folder;
  for (const char* name : {"flight.mp4", "flight.webm", "flight.gif"}) {
    SCOPED_TRACE(name);
    const std::string path = folder.Write(name, "old");
    ScopedFileSizeLimit limit(4096);
    ASSERT_TRUE(limit.set());
    std::string error;
    try {
      std::mt19937 random(7);
      VideoFile video(path, {96, 64, 10, std::nullopt});
      for (int i = 0; i < 20; ++i) video.Add(Noise(96, 64, random));
      video.Finish();
    } catch (const VideoError& e) {
      error = e.what();
    }
    limit.Lift();
    EXPECT_NE(error.find("cannot write " + path), std::string::npos) << error;
    EXPECT_NE(error.find(std::strerror(EFBIG)), std::string::npos) << error;
    EXPECT_EQ(ReadBytes(path), "old");
    fs::remove(path);
    EXPECT_TRUE(Entries(folder.path()).empty());
  }
}

}  // namespace
