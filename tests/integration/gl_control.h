// A control drawing through the real OpenGL graphics module, loaded as
// "D3D9.DLL" by the shared-object loader exactly as a host process loads it,
// on a headless window system whose virtual time the test advances. The
// host reports one constant ground height everywhere.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

#include "control/terrain3d_ctrl_impl.h"
#include "integration/gl_services.h"
#include "platform/device_context.h"
#include "platform/font.h"
#include "support/host_callbacks_guard.h"
#include "tolvex3d/host_callbacks.h"

namespace integration {

constexpr int kWidth = 320;
constexpr int kHeight = 160;
constexpr double kGround = 120.0;

inline double ConstantGround(double, double) { return kGround; }

// The view the tests draw: pitched up far enough that nothing below the
// horizon is in the picture, whatever terrain the control may load, so
// every pixel that is not information text is sky.
constexpr double kLookUp = 1.2;
constexpr double kHeightAboveGround = 300.0;

class GlControlTest : public ::testing::Test, protected GlServices {
 protected:
  GlControlTest() { SetCallBackPointerHeight(&ConstantGround); }
  ~GlControlTest() override {
    control.reset();
    // The print request is module-wide; a test must not leave one behind.
    control::Module().PrintPending = false;
  }

  // Makes the control, initialises it on the OpenGL module and draws the
  // first frames. bearing is EyeHor in radians.
  void Start(int width = kWidth, int height = kHeight, double bearing = 0.0) {
    control = std::make_unique<control::Terrain3DCtrlImpl>(services, width, height);
    ASSERT_EQ(control->Init("Sample", 400.0, 25000.0, "", "", 1000, 2000), 0)
        << "cannot start on " << platform::SharedObjectLoader::PathFor("D3D9.DLL") << ": " << control->LastErrorText();
    control->SetPositionValues(bearing, kLookUp, kHeightAboveGround);
    Settle();
  }

  // Lets enough ticks pass for every frame that is due to be drawn, and
  // checks the control is still running.
  void Settle() {
    windows.Advance(6 * platform::WindowSystem::kMinimumTimerPeriodMs);
    ASSERT_TRUE(control->IsInitialised()) << control->LastErrorText() << " / " << std::hex << control->LastResult();
    ASSERT_NE(control->Graphics().device(), nullptr);
  }

  const platform::Bitmap& Picture() const { return *windows.Picture(control->GetSafeHwnd()); }

  testing_support::ScopedHostCallbacks hostCallbacks;  // first made, last gone
  std::unique_ptr<control::Terrain3DCtrlImpl> control;
};

// The information text's font: 12 points at the screen's resolution,
// semi-bold Arial, through the platform text engine.
inline std::shared_ptr<const platform::Font> InfoTextFont() {
  return platform::Font::Create(
      platform::LogFont{-(12 * platform::kScreenDpi) / 72, platform::FW_SEMIBOLD, false, "Arial"});
}

// Where the information text goes, measured on the templates.
struct InfoLayout {
  platform::Rect bearing;
  platform::Rect height;
  platform::Rect box;  // empty in modes without a box
  int digitWidth = 0;
};

inline platform::Rect Measured(const char* text, int left, int top) {
  platform::Bitmap scratch(1, 1);
  platform::DeviceContext dc(scratch);
  dc.SelectFont(InfoTextFont());
  platform::Rect r{left, top, left, top};
  dc.DrawText(text, -1, &r, platform::DT_CALCRECT | platform::DT_SINGLELINE);
  return r;
}

inline InfoLayout LayoutFor(int mode) {
  InfoLayout layout;
  layout.bearing = Measured("388\xBA", 50, 50);
  const platform::Rect digit = Measured("0", 0, 0);
  layout.digitWidth = digit.right - digit.left;
  layout.height = Measured("00000m (+00000m)", layout.bearing.right + layout.digitWidth, 50);
  const int dw = layout.digitWidth;
  if (mode == 2) {
    layout.box = {layout.bearing.left - dw, layout.bearing.top - dw, layout.bearing.right + dw,
                  layout.bearing.bottom + dw};
  } else if (mode == 4) {
    layout.box = {std::min(layout.bearing.left, layout.height.left) - dw,
                  std::min(layout.bearing.top, layout.height.top) - dw,
                  std::max(layout.bearing.right, layout.height.right) + dw,
                  std::max(layout.bearing.bottom, layout.height.bottom) + dw};
  }
  return layout;
}

inline bool Inside(const platform::Rect& r, int x, int y) {
  return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

inline std::string WholeMetres(double value) {
  return std::to_string(static_cast<long long>(std::trunc(value)));
}

}  // namespace integration
