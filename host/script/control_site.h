// The script container's site for one control, created the way a host
// creates it: the class id of its ProgID and the module from the registry
// when the class is registered there, else the module installed beside
// this program through its DllGetClassObject. The container's own services
// (a manual clock, headless windows, scripted keys) are the process's
// while the site lives, so the control runs on them.
//
// Single-threaded, like the control.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "automation/com_object.h"
#include "host/script/module_file.h"
#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/message_box.h"
#include "platform/module_loader.h"
#include "platform/services.h"
#include "platform/window_system.h"
#include "tolvex3d/module.h"

namespace host {

class ControlSite {
 public:
  // Creates the control of progId in a window of width x height, its clock
  // at start. Throws std::runtime_error saying why when it cannot; says on
  // log how it found the class.
  ControlSite(const std::string& progId, int width, int height, platform::SystemTime start, std::ostream& log);
  ~ControlSite();
  ControlSite(const ControlSite&) = delete;
  ControlSite& operator=(const ControlSite&) = delete;

  IDispatch* dispatch() const { return dispatch_.get(); }
  // Null for a control without one (the raster map control).
  ITerrain3DViewState* view() const { return view_.get(); }
  const ModuleFile& module() const { return *module_; }

  // The control's window (0 without a view state), the host's own window
  // and a window of another process.
  platform::HWND controlWindow() const { return controlWindow_; }
  platform::HWND hostWindow() const { return hostWindow_; }
  platform::HWND otherWindow() const { return otherWindow_; }

  platform::ManualClock& clock() { return clock_; }
  platform::WindowSystem& windows() { return windows_; }
  platform::ScriptedKeyboard& keyboard() { return keyboard_; }

 private:
  platform::Services saved_;
  platform::ManualClock clock_;
  platform::WindowSystem windows_{&clock_};
  platform::ScriptedKeyboard keyboard_;
  platform::StderrMessageBox messageBox_;
  platform::SharedObjectLoader modules_;
  std::optional<ModuleFile> module_;
  automation::ComPtr<IDispatch> dispatch_;
  automation::ComPtr<ITerrain3DViewState> view_;
  platform::HWND controlWindow_ = 0;
  platform::HWND hostWindow_ = 0;
  platform::HWND otherWindow_ = 0;
};

}  // namespace host
