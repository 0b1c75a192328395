// The memory a large picture costs: the built program renders the default
// view and then a large one, each in a child of its own, and the large
// render's peak resident memory may exceed the default render's by at most
// 12 bytes a pixel of the large picture. The device's colour and depth
// buffers and the window's picture take 10 of them; the print to the file
// holds no copy of the picture. Not under the sanitizers, whose shadow
// memory and quarantine say nothing of the program's own.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/peak_memory.h"
#include "support/png_reader.h"
#include "support/temp_folder.h"

namespace host {
namespace {

constexpr std::int64_t kBytesAPixel = 12;

struct Render {
  int status = -1;  // the exit status; -1 when it did not exit
  std::int64_t peakBytes = 0;
  std::string err;
};

// tolvex3d render ARGS --out PATH, its standard error kept in the folder.
Render RunRender(std::vector<std::string> args, const std::string& out, const TempFolder& folder) {
  std::vector<std::string> words = {TOLVEX3D_HOST_PROGRAM, "render", "--out", out};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  const std::string errPath = folder.PathOf("stderr");

  Render result;
  const pid_t child = fork();
  if (child == 0) {
    const int e = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int null = open("/dev/null", O_RDWR);
    if (e < 0 || null < 0) _exit(125);
    dup2(null, 0);
    dup2(null, 1);
    dup2(e, 2);
    execv(argv[0], argv.data());
    _exit(126);
  }
  if (child < 0) return result;
  int status = 0;
  rusage usage{};
  if (wait4(child, &status, 0, &usage) != child) return result;
  if (WIFEXITED(status)) result.status = WEXITSTATUS(status);
  result.peakBytes = static_cast<std::int64_t>(usage.ru_maxrss) * 1024;  // kilobytes on Linux
  std::ifstream err(errPath);
  std::ostringstream text;
  text << err.rdbuf();
  result.err = text.str();
  return result;
}

TEST(LargeRenderMemoryTest, ALargePictureCostsAtMostTwelveBytesAPixelOverTheDefaultRender) {
  if (testing_support::kUnderSanitizers) GTEST_SKIP() << "the sanitizers' own memory hides the program's";
  TempFolder folder;
  const Render small = RunRender({}, folder.PathOf("default.png"), folder);
  ASSERT_EQ(small.status, 0) << small.err;

  constexpr std::int64_t kWidth = 4096, kHeight = 2048;
  const std::string path = folder.PathOf("large.png");
  const Render large = RunRender({"--size", std::to_string(kWidth) + "x" + std::to_string(kHeight)}, path, folder);
  ASSERT_EQ(large.status, 0) << large.err;
  const testing_support::PngPicture picture = testing_support::ReadPng(path);
  ASSERT_TRUE(picture.read);
  EXPECT_EQ(picture.width, kWidth);
  EXPECT_EQ(picture.height, kHeight);

  const std::int64_t over = large.peakBytes - small.peakBytes;
  EXPECT_LE(over, kBytesAPixel * kWidth * kHeight)
      << "default render " << small.peakBytes / 1000000 << " MB, large " << large.peakBytes / 1000000 << " MB: "
      << over * 100 / (kWidth * kHeight) << " hundredths of a byte a pixel";
}

}  // namespace
}  // namespace host
