/*
 * Checks the headless services the process shares: one instance, each part present, with no key
 * held, no module found, and a message box that writes to standard error and answers IDOK at once.
 */
#include "platform/services.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/win_types.h"

namespace platform {
namespace {

TEST(ProcessServices, AreOneSetOfHeadlessServicesForTheWholeProcess) {
  Services& services = ProcessServices();
  EXPECT_EQ(&services, &ProcessServices());
  ASSERT_NE(services.clock, nullptr);
  ASSERT_NE(services.windows, nullptr);
  ASSERT_NE(services.keyboard, nullptr);
  ASSERT_NE(services.messageBox, nullptr);
  ASSERT_NE(services.modules, nullptr);

  EXPECT_EQ(services.keyboard->GetAsyncKeyState('W'), 0);
  EXPECT_EQ(services.modules->Load("KERNEL32.DLL"), nullptr);
  testing::internal::CaptureStderr();
  EXPECT_EQ(services.messageBox->Show("text", "caption", MB_OK), IDOK);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "[caption] text\n");

  const HWND hwnd = services.windows->CreateWindow(nullptr, 2, 2);
  EXPECT_EQ(WindowSystem::Owner(hwnd), services.windows);
  services.windows->DestroyWindow(hwnd);
}

// The block runs in a child process. std::exit destroys statics there while a window is still
// open, and a crash in that step would replace status 3.
TEST(ProcessServices, WindowsStillOpenWhenTheProcessEndsAreHarmless) {
  EXPECT_EXIT(
      {
        ProcessServices().windows->CreateWindow(nullptr, 1, 1);
        std::exit(3);
      },
      ::testing::ExitedWithCode(3), "");
}

}  // namespace
}  // namespace platform
