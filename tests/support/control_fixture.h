// A control on test services: a manual clock that the headless loop
// advances, scripted keys, recorded message boxes and the fake graphics
// module as "D3D9.DLL".
#pragma once

#include <memory>
#include <string>

#include "control/terrain3d_ctrl_impl.h"
#include "platform/services.h"
#include "support/fake_d3d.h"

namespace testing_support {

class ControlFixture {
 public:
  explicit ControlFixture(FakeGraphicsConfig config = {}, int width = 400, int height = 200);

  // The frame timer's period: the control asks for 1 ms and the window
  // system raises it to its minimum.
  static constexpr std::int64_t kTickMs = platform::WindowSystem::kMinimumTimerPeriodMs;

  // Lets milliseconds pass in the headless loop.
  void Advance(std::int64_t ms) { windows.Advance(ms); }
  // Lets time pass for exactly n ticks of the frame timer, whatever its phase.
  void Tick(std::int64_t n = 1) { Advance(n * kTickMs); }
  // Lets time pass until the control has no frame pending (the terrain
  // around the eye is loaded), for at most limitMs.
  void Settle(std::int64_t limitMs = 20000);
  // Init with the defaults tests use unless they say otherwise.
  std::int32_t InitDefault(const char* iniFile = "");

  platform::ManualClock clock{platform::SystemTime{12, 0, 0, 0}};
  platform::WindowSystem windows{&clock};
  platform::ScriptedKeyboard keyboard;
  platform::RecordingMessageBox messageBox;
  platform::InProcessModules modules;
  platform::Services services{&clock, &windows, &keyboard, &messageBox, &modules};
  FakeGraphicsModule graphics;
  std::unique_ptr<control::Terrain3DCtrlImpl> control;
};

// The picture a not-initialised control of the given size shows: white,
// and text drawn centred with word breaks into the middle half.
platform::Bitmap ExpectedErrorPicture(int width, int height, const std::string& text);

}  // namespace testing_support
