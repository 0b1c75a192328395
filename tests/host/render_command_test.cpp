// tolvex3d render: options, the picture it writes and its failures.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include <unistd.h>

#include "command_line.h"
#include "commands.h"
#include "region/png_file.h"
#include "view/render_options.h"

namespace {

int RunRender(const std::vector<std::string>& args) {
  for (const host::Command& command : host::Commands())
    if (std::string(command.name) == "render") return command.run(args);
  throw std::logic_error("no render command");
}

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class RenderCommand : public testing::Test {
 protected:
  // The process id keeps parallel runs of the suite apart.
  std::string Path(const std::string& name) {
    return testing::TempDir() + "render_test_" + std::to_string(getpid()) + "_" + name;
  }
  void TearDown() override {
    for (const std::string& p : made_) std::remove(p.c_str());
  }
  std::string Made(const std::string& name) {
    made_.push_back(Path(name));
    return made_.back();
  }

 private:
  std::vector<std::string> made_;
};

TEST_F(RenderCommand, WritesThePictureAtTheRequestedSizeTheSameEveryTime) {
  const std::string first = Made("a.png"), second = Made("b.png");
  // A few frames load a few chunks: enough to show that loading is
  // repeatable too.
  const std::vector<std::string> view = {"--size", "160x80", "--info-mode", "2", "--frames", "12"};
  std::vector<std::string> a = {"--out", first}, b = {"--out", second};
  a.insert(a.end(), view.begin(), view.end());
  b.insert(b.end(), view.begin(), view.end());
  ASSERT_EQ(RunRender(a), 0);
  ASSERT_EQ(RunRender(b), 0);
  const platform::Bitmap picture = host::LoadPng(first);
  EXPECT_EQ(picture.width, 160);
  EXPECT_EQ(picture.height, 80);
  EXPECT_EQ(ReadBytes(first), ReadBytes(second));
}

TEST_F(RenderCommand, TheSkyColourFillsWhatTheGroundLeaves) {
  const std::string out = Made("sky.png");
  // Looking up: nothing but sky.
  ASSERT_EQ(RunRender({"--out", out, "--size", "64x32", "--sky", "10,20,30", "--pitch", "60", "--frames", "3"}),
            0);
  const platform::Bitmap picture = host::LoadPng(out);
  EXPECT_EQ(picture.At(0, 0), 0xFF0A141Eu);
  EXPECT_EQ(picture.At(63, 0), 0xFF0A141Eu);
}

TEST_F(RenderCommand, HeightsFromAGridFileShowGroundUnderTheSky) {
  // A 2 km square tilted plane, a few chunks around its centre.
  std::ofstream grid(Made("plane.asc"));
  grid << "ncols 20\nnrows 20\nxllcorner 0\nyllcorner 0\ncellsize 100\n";
  for (int r = 0; r < 20; ++r) {
    for (int c = 0; c < 20; ++c) grid << 100 + 5 * c << ' ';
    grid << '\n';
  }
  grid.close();
  const std::string out = Made("grid.png");
  ASSERT_EQ(RunRender({"--out", out, "--dem", Path("plane.asc"), "--size", "80x40", "--pitch", "-10", "--sky",
                       "10,20,30", "--frames", "30"}),
            0);
  const platform::Bitmap picture = host::LoadPng(out);
  EXPECT_EQ(picture.At(40, 0), 0xFF0A141Eu);
  EXPECT_NE(picture.At(40, 39), 0xFF0A141Eu);
}

TEST_F(RenderCommand, AMiniMapSavesTheWindowsPicture) {
  const std::string out = Made("mini.png");
  ASSERT_EQ(RunRender({"--out", out, "--size", "200x100", "--map-type", "Mini"}), 0);
  EXPECT_EQ(host::LoadPng(out).width, 200);
}

TEST_F(RenderCommand, FailuresAreReportedWithAStatus) {
  EXPECT_EQ(RunRender({"--out", "/nonexistent-folder/x.png", "--size", "32x16"}), 1);
  const std::string out = Made("never.png");
  EXPECT_EQ(RunRender({"--out", out, "--dem", Path("missing.asc")}), 1);
  std::ofstream(Made("bad.asc")) << "ncols 2\nnrows 2\n";
  EXPECT_EQ(RunRender({"--out", out, "--dem", Path("bad.asc")}), 1);
  EXPECT_FALSE(std::ifstream(out).good());
}

TEST_F(RenderCommand, AGraphicsFailureIsOneLineOnStandardError) {
  // Every device creation fails, so the first frame gives up with the
  // control's several-line text.
  setenv("TOLVEX3D_D3D9_FAULTS", "fail-create=6", 1);
  const std::string out = Made("failed.png");
  testing::internal::CaptureStderr();
  const int status = RunRender({"--out", out, "--size", "32x16"});
  const std::string said = testing::internal::GetCapturedStderr();
  unsetenv("TOLVEX3D_D3D9_FAULTS");
  EXPECT_EQ(status, 1);
  const std::size_t lastLine = said.rfind("render: ");
  ASSERT_NE(lastLine, std::string::npos) << said;
  const std::string last = said.substr(lastLine);
  EXPECT_NE(last.find("Unable to create DirectX Device B=32 F=22This error"), std::string::npos) << said;
  EXPECT_EQ(last.find('\n'), last.size() - 1) << said;
  EXPECT_FALSE(std::ifstream(out).good());
}

TEST(RenderOptions, DefaultsAndValues) {
  const host::RenderOptions d = host::ParseRenderOptions({"--out", "v.png"});
  EXPECT_EQ(d.width, 1200);
  EXPECT_EQ(d.height, 600);
  EXPECT_EQ(d.heightAboveGround, 300);
  EXPECT_EQ(d.pitchDegrees, -10);
  EXPECT_EQ(d.pixelsPerKm, 400);
  EXPECT_EQ(d.mapType, "Sample");
  EXPECT_FALSE(d.eyeX.has_value());
  const host::RenderOptions o = host::ParseRenderOptions(
      {"--out", "v.png", "--size", "640x480", "--eye", "1200.5,-3", "--sky", "1,2,300", "--sun", "45"});
  EXPECT_EQ(o.width, 640);
  EXPECT_EQ(o.height, 480);
  EXPECT_EQ(*o.eyeX, 1200.5);
  EXPECT_EQ(*o.eyeY, -3);
  EXPECT_EQ(o.sky->blue, 300);
  EXPECT_EQ(*o.sunDegrees, 45);
}

class BadRenderOptions : public testing::TestWithParam<std::vector<std::string>> {};

TEST_P(BadRenderOptions, AreUsageErrors) { EXPECT_THROW(host::ParseRenderOptions(GetParam()), host::UsageError); }

INSTANTIATE_TEST_SUITE_P(Cases, BadRenderOptions,
                         testing::Values(std::vector<std::string>{},
                                         std::vector<std::string>{"--out", "v.png", "--size", "12"},
                                         std::vector<std::string>{"--out", "v.png", "--size", "0x10"},
                                         std::vector<std::string>{"--out", "v.png", "--eye", "1"},
                                         std::vector<std::string>{"--out", "v.png", "--sky", "1,2"},
                                         std::vector<std::string>{"--out", "v.png", "--sun", "4.5"},
                                         std::vector<std::string>{"--out", "v.png", "--frames", "0"},
                                         std::vector<std::string>{"--out", "v.png", "--map", "m.png"},
                                         std::vector<std::string>{"--out", "v.png", "--pixels-per-km", "-1"},
                                         std::vector<std::string>{"--out", "v.png", "extra"}));

}  // namespace
