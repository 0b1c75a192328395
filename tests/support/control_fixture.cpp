/*
 * Builds a control on test doubles, runs its headless loop until no frame is pending, and draws
 * the error picture that tests compare against.
 */
#include "support/control_fixture.h"

#include "platform/device_context.h"

namespace testing_support {

ControlFixture::ControlFixture(FakeGraphicsConfig config, int width, int height)
    : graphics(modules, config), control(std::make_unique<control::Terrain3DCtrlImpl>(services, width, height)) {}

void ControlFixture::Settle(std::int64_t limitMs) {
  // A fresh window's paint arrives first.
  Tick(2);
  // Steps by one millisecond so the wait ends as soon as loading does.
  for (std::int64_t ms = 0; ms < limitMs && control->FramePending(); ++ms) Advance(1);
}

std::int32_t ControlFixture::InitDefault(const char* iniFile) {
  return control->Init("Sample", 400.0, 25000.0, iniFile, "", 1000, 2000);
}

platform::Bitmap ExpectedErrorPicture(int width, int height, const std::string& text) {
  platform::Bitmap expected(width, height, 0xFFFFFFFFu);
  platform::DeviceContext dc(expected);
  // A height of 200 gives a box from y = 50 to 150.
  platform::Rect r{0, height / 4, width, height - height / 4};
  dc.DrawText(text.c_str(), -1, &r, platform::DT_CENTER | platform::DT_WORDBREAK);
  return expected;
}

}  // namespace testing_support
