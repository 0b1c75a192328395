// One control in a headless window of the host's own, on a clock that only
// moves when the session advances it, so the same view gives the same
// picture every time.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "control/terrain3d_ctrl.h"
#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/message_box.h"
#include "platform/module_loader.h"
#include "platform/services.h"
#include "platform/window_system.h"

namespace host {

class ViewSession {
 public:
  ViewSession(int width, int height);

  control::CTerrain3DCtrl& control() { return *control_; }
  const platform::Bitmap* WindowPicture() const { return windows_.Picture(control_->GetSafeHwnd()); }

  // Advances the loop one millisecond at a time while a frame is pending,
  // for at most maxFrames frames, and not once stop (when given) says so.
  // Returns the frames drawn.
  long long DrawUntilSettled(long long maxFrames, const std::function<bool()>& stop = {});
  // Lets ms milliseconds (at least 1) pass on the control's clock at once:
  // the loop waits for the control's next tick with the clock held, then
  // the clock jumps to one millisecond short and the tick follows, so the
  // control sees the whole time in that one tick (a walk advances by all of
  // it) and draws no frame on the way, even when ms is shorter than the
  // timer's period.
  void PassTime(std::int64_t ms);
  // Requests the picture and advances until the control has written it.
  // False when no frame took the request within a second (for the map
  // type "Mini" none ever does); the request is then withdrawn, so that it
  // cannot size the devices of later controls. Whether a taken request was
  // written is the module's PrintResult.
  bool Print(const std::string& path, int width, int height);

 private:
  // Lets ms milliseconds pass on the loop and the clock together.
  void Run(std::int64_t ms);

  // The loop's time and the control's clock are apart, so that PassTime
  // can wait for a tick without the control seeing time pass.
  platform::ManualClock clock_;
  platform::WindowSystem windows_;
  platform::NoKeyboard keyboard_;
  platform::StderrMessageBox messageBox_;
  platform::SharedObjectLoader modules_;
  std::unique_ptr<control::CTerrain3DCtrl> control_;
};

}  // namespace host
