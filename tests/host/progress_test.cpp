// Progress lines: a tenth of the way at a time into a log, one redrawn line
// with a bar and the time left on a terminal.
#include "host/cli/progress.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// The rewind is also what lets a stream just written to be read. The int c keeps EOF distinct from
// every byte value. The caller still closes the file.
std::string Written(std::FILE* f) {
  std::rewind(f);
  std::string text;
  for (int c; (c = std::fgetc(f)) != EOF;) text += static_cast<char>(c);
  return text;
}

TEST(Progress, IntoALogOneLineEveryTenthOfTheWay) {
  std::FILE* f = std::tmpfile();
  ASSERT_NE(f, nullptr);
  // A line appears when a new tenth is reached: 2 of 25 is 8% and stays silent, 3 of 25 is 12% and
  // prints. Finish must not repeat the 100% line.
  host::Progress progress("fly", "frames", 25, f, false);
  for (int done = 1; done <= 25; ++done) progress.Update(done);
  progress.Finish();
  const std::string text = Written(f);
  std::fclose(f);
  EXPECT_EQ(text,
            "fly: 12% (3 of 25 frames)\n"
            "fly: 20% (5 of 25 frames)\n"
            "fly: 32% (8 of 25 frames)\n"
            "fly: 40% (10 of 25 frames)\n"
            "fly: 52% (13 of 25 frames)\n"
            "fly: 60% (15 of 25 frames)\n"
            "fly: 72% (18 of 25 frames)\n"
            "fly: 80% (20 of 25 frames)\n"
            "fly: 92% (23 of 25 frames)\n"
            "fly: 100% (25 of 25 frames)\n");
}

TEST(Progress, TheShareShownIsTheShareDone) {
  std::FILE* f = std::tmpfile();
  ASSERT_NE(f, nullptr);
  // Each step passes several tenths but writes one line, and shares are cut, not rounded: 2 of 3
  // shows 66%. The last Update writes 100% without Finish.
  host::Progress progress("fly", "frames", 3, f, false);
  for (int done = 1; done <= 3; ++done) progress.Update(done);
  const std::string text = Written(f);
  std::fclose(f);
  EXPECT_EQ(text,
            "fly: 33% (1 of 3 frames)\n"
            "fly: 66% (2 of 3 frames)\n"
            "fly: 100% (3 of 3 frames)\n");
}

TEST(Progress, OnATerminalABarRedrawnInPlace) {
  std::FILE* f = std::tmpfile();
  ASSERT_NE(f, nullptr);
  host::Progress progress("fly", "frames", 4, f, true);
  progress.Update(2);
  progress.Update(4);
  progress.Finish();
  const std::string text = Written(f);
  std::fclose(f);
  // The only newline is the last character, so both redraws stay on one line.
  EXPECT_EQ(text.find('\n'), text.size() - 1);
  // The bar is 30 wide, so 2 of 4 fills 15.
  EXPECT_NE(text.find("\rfly: [###############...............] 2/4 frames, 0:00 left"), std::string::npos) << text;
  EXPECT_NE(text.find("\rfly: [##############################] 4/4 frames, 0:00 left"), std::string::npos) << text;
}

}  // namespace
