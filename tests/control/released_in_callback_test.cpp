// A host that releases the control from inside one of its callbacks: the
// control holds a reference of its own around each call into it, so it
// finishes what it was doing and goes when that call returns. Driven by a
// host written in C through the module's entry points, on the process's
// services replaced by a manual clock and the fake graphics module.
#include <gtest/gtest.h>

#include <string>

#include "platform/services.h"
#include "support/fake_d3d.h"
#include "support/host_callbacks_guard.h"

extern "C" int CRunHostReleasingInCallback(int releaseIn);

namespace {

class ReleasedInCallback : public ::testing::TestWithParam<int> {
 protected:
  ReleasedInCallback() : saved_(platform::ProcessServices()), graphics_(modules_) {
    platform::ProcessServices() = platform::Services{&clock_, &windows_, &keyboard_, &messageBox_, &modules_};
  }
  ~ReleasedInCallback() override { platform::ProcessServices() = saved_; }

  testing_support::ScopedHostCallbacks callbacks_;
  platform::Services saved_;
  platform::ManualClock clock_{platform::SystemTime{12, 0, 0, 0}};
  platform::WindowSystem windows_{&clock_};
  platform::ScriptedKeyboard keyboard_;
  platform::RecordingMessageBox messageBox_;
  platform::InProcessModules modules_;
  testing_support::FakeGraphicsModule graphics_;
};

// The sanitizer tree tells a read of freed memory; here the run must end
// with the control gone.
TEST_P(ReleasedInCallback, TheControlFinishesTheCallAndThenGoes) {
  EXPECT_EQ(CRunHostReleasingInCallback(GetParam()), 0);
}

std::string CallbackName(const ::testing::TestParamInfo<int>& test) {
  const char* const callbacks[] = {"PositionChanged", "Height", "MapTile", "HeightForTheEyeState"};
  return callbacks[test.param];
}

INSTANTIATE_TEST_SUITE_P(Callbacks, ReleasedInCallback, ::testing::Values(0, 1, 2, 3), &CallbackName);

}  // namespace
