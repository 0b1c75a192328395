// The window of "tolvex3d view": a top-level window with the control
// filling its client area, the control's keyboard registered for it, and
// the host's own keys beside the control's: F2 saves the view as a PNG, I
// cycles the information modes, M toggles the move mode, P pauses loading,
// Esc (or closing the window) quits. The title follows the eye as the
// control reports it through the region binding's position callback.
//
// Everything runs on the window thread.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "control/terrain3d_ctrl.h"
#include "host/binding/region_binding.h"
#include "host/view/render_options.h"
#include "platform/clock.h"
#include "platform/module_loader.h"
#include "platform/desktop_message_box.h"
#include "platform/desktop_window_system.h"

namespace host {

class ViewerWindow final : public platform::WindowProcedure {
 public:
  // Opens the window at the options' size with the control in it, not yet
  // started. windows and binding must outlive the viewer; ok() is false
  // when the window could not be made.
  ViewerWindow(platform::DesktopWindowSystem& windows, const RenderOptions& o, const RegionBinding& binding);
  ~ViewerWindow();
  ViewerWindow(const ViewerWindow&) = delete;
  ViewerWindow& operator=(const ViewerWindow&) = delete;

  bool ok() const { return frame_ != 0; }
  control::CTerrain3DCtrl& control() { return *control_; }
  // For a started control: registers the keyboard for the window and
  // starts watching the view (the title, the pictures, loading).
  void Watch();

  platform::LRESULT HandleMessage(platform::HWND hwnd, std::uint32_t message, platform::WPARAM wParam,
                                  platform::LPARAM lParam) override;

  // The title for a reported eye; Windows-1252.
  static std::string Title(const EyeReport& eye);

 private:
  void OnKey(int virtualKey);
  void SavePicture();
  void WatchView();

  platform::SystemClock clock_;
  platform::DesktopWindowSystem& windows_;
  const RegionBinding& binding_;
  platform::DesktopMessageBox messageBox_;
  platform::SharedObjectLoader modules_;
  platform::HWND frame_ = 0;
  std::unique_ptr<control::CTerrain3DCtrl> control_;
  std::string pictures_;
  std::string savingPicture_;  // asked for and not yet written
  std::string title_;
  std::optional<EyeReport> titled_;  // the report title_ was made from
  std::int32_t infoMode_ = 0;
  bool freeFlight_ = false;
  bool settled_ = false;
  bool stopped_ = false;
};

}  // namespace host
