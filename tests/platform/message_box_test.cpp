/*
 * Checks two message boxes that answer IDOK with no user present: one keeps the text, caption and
 * flags of its calls for a test to read back, the other writes one line to standard error.
 */
#include "platform/message_box.h"

#include <gtest/gtest.h>

#include "platform/win_types.h"

namespace platform {
namespace {

TEST(RecordingMessageBox, RecordsEveryBoxInOrderAndAnswersOk) {
  RecordingMessageBox box;
  EXPECT_TRUE(box.shown().empty());
  EXPECT_EQ(box.Show("first", "Caption", MB_OK | MB_ICONWARNING), IDOK);
  // 0xBA alone is not valid UTF-8, so this pins that text is kept byte for byte.
  EXPECT_EQ(box.Show("second \xBA", "", MB_OK), IDOK);
  ASSERT_EQ(box.shown().size(), 2u);
  EXPECT_EQ(box.shown()[0].text, "first");
  EXPECT_EQ(box.shown()[0].caption, "Caption");
  EXPECT_EQ(box.shown()[0].flags, MB_OK | MB_ICONWARNING);
  EXPECT_EQ(box.shown()[1].text, "second \xBA");
  EXPECT_EQ(box.shown()[1].flags, MB_OK);
}

TEST(StderrMessageBox, WritesCaptionAndTextToStandardError) {
  StderrMessageBox box;
  testing::internal::CaptureStderr();
  const int answer = box.Show("Display is 24-bit", "Tolvex3D", MB_ICONWARNING);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "[Tolvex3D] Display is 24-bit\n");
  EXPECT_EQ(answer, IDOK);
}

}  // namespace
}  // namespace platform
