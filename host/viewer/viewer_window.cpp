#include "host/viewer/viewer_window.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <optional>
#include <utility>

#include "host/view/region_setup.h"

namespace host {

namespace {

constexpr std::uint32_t kWatchTimer = 1;
constexpr std::uint32_t kWatchPeriodMs = 50;
constexpr std::int32_t kInfoModes = 5;

// Anything at all at the path, a link to nothing included.
bool Taken(const std::string& path) {
  struct stat info {};
  return lstat(path.c_str(), &info) == 0;
}

// The first free "view-NNN.png" in folder, by its full path: earlier
// pictures are never written over, nor what a link of that name points
// to, nor a picture a link to nothing would make.
std::string NextPicturePath(const std::string& folder) {
  char* real = realpath(folder.c_str(), nullptr);
  const std::string base = real ? real : folder;
  std::free(real);
  for (int n = 1;; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "/view-%03d.png", n);
    if (!Taken(base + name)) return base + name;
  }
}

// Whether two reports give the same title; an idle view reports the same
// eye over and over, and formatting its title was most of the watch's time.
bool SameTitle(const EyeReport& a, const EyeReport& b) {
  return a.eye.x == b.eye.x && a.eye.y == b.eye.y && a.bearing == b.bearing &&
         a.heightAboveGround == b.heightAboveGround;
}

}  // namespace

ViewerWindow::ViewerWindow(platform::DesktopWindowSystem& windows, const RenderOptions& o,
                           const RegionBinding& binding)
    : windows_(windows),
      binding_(binding),
      messageBox_(windows),
      pictures_(o.pictures),
      infoMode_(o.infoMode.value_or(0)) {
  frame_ = windows_.CreateTopLevelWindow(this, "Tolvex3D", o.width, o.height);
  const platform::Services services{&clock_, &windows_, &windows_.keyboard(), &messageBox_, &modules_};
  control_ = control::CTerrain3DCtrl::Create(services, o.width, o.height);
  if (frame_) windows_.Embed(control_->GetSafeHwnd(), frame_);
}

ViewerWindow::~ViewerWindow() {
  control_.reset();
  if (frame_) windows_.DestroyWindow(frame_);
}

void ViewerWindow::Watch() {
  control_->RegisterKeyHWND(static_cast<std::int32_t>(frame_));
  windows_.SetTimer(frame_, kWatchTimer, kWatchPeriodMs);
}

std::string ViewerWindow::Title(const EyeReport& eye) {
  char title[160];
  // 0xBA is the degree mark in Windows-1252.
  std::snprintf(title, sizeof title, "Tolvex3D - E %.0f N %.0f - bearing %.1f\xBA - height %.0f m", eye.eye.x,
                eye.eye.y, eye.bearing * 180.0 / std::numbers::pi, eye.heightAboveGround);
  return title;
}

platform::LRESULT ViewerWindow::HandleMessage(platform::HWND hwnd, std::uint32_t message, platform::WPARAM wParam,
                                              platform::LPARAM lParam) {
  switch (message) {
    case platform::WM_SIZE: {
      // The control fills the client area.
      const auto size = static_cast<std::uint32_t>(lParam);
      windows_.Resize(control_->GetSafeHwnd(), static_cast<int>(size & 0xFFFF), static_cast<int>(size >> 16));
      return 0;
    }
    case platform::WM_CLOSE:
      windows_.PostQuitMessage(0);
      return 0;
    case platform::WM_KEYDOWN:
      if ((static_cast<std::uint64_t>(lParam) & platform::kKeyWasDown) == 0) OnKey(static_cast<int>(wParam));
      return 0;
    case platform::WM_TIMER:
      if (wParam == kWatchTimer) WatchView();
      return 0;
    default:
      return windows_.DefWindowProc(hwnd, message, wParam, lParam);
  }
}

void ViewerWindow::OnKey(int virtualKey) {
  control::CTerrain3DCtrl& c = *control_;
  switch (virtualKey) {
    case platform::VK_F2:
      SavePicture();
      break;
    case 'I':
      infoMode_ = (infoMode_ + 1) % kInfoModes;
      c.SetInfoDisplayMode(infoMode_);
      c.NeedUpdate();
      std::fprintf(stderr, "view: information mode %d\n", infoMode_);
      break;
    case 'M':
      freeFlight_ = !freeFlight_;
      c.SetMoveMode(freeFlight_ ? 1 : 0);
      std::fprintf(stderr, "view: %s\n", freeFlight_ ? "free flight" : "ground-following");
      break;
    case 'P': {
      const bool pause = !c.IsLoadPaused();
      c.PauseLoad(pause ? platform::kTrue : platform::kFalse);
      std::fprintf(stderr, "view: loading %s\n", pause ? "paused (any move resumes it)" : "resumed");
      break;
    }
    case platform::VK_ESCAPE:
      windows_.PostQuitMessage(0);
      break;
    default:
      break;
  }
}

void ViewerWindow::SavePicture() {
  // One request at a time: a second one would replace the first.
  if (!savingPicture_.empty()) {
    std::fprintf(stderr, "view: still saving %s\n", Shown(savingPicture_).c_str());
    return;
  }
  savingPicture_ = NextPicturePath(pictures_);
  const platform::Rect client = windows_.ClientRect(control_->GetSafeHwnd());
  control_->PrintToFile(savingPicture_.c_str(), client.Width(), client.Height());
  control_->NeedUpdate();
  if (control_->IsLoadPaused()) std::fprintf(stderr, "view: the picture is saved when loading resumes (P)\n");
}

void ViewerWindow::WatchView() {
  if (const std::optional<EyeReport> eye = binding_.lastReport(); eye && !(titled_ && SameTitle(*eye, *titled_))) {
    std::string title = Title(*eye);
    if (title != title_) windows_.SetWindowText(frame_, title);
    title_ = std::move(title);
    titled_ = eye;
  }
  if (!savingPicture_.empty() && !control_->PrintPending()) {
    if (control_->PrintResult() == 0) {
      std::printf("%s\n", Shown(savingPicture_).c_str());
      std::fflush(stdout);
    } else {
      // The control's text names the file and the reason.
      Fail("view", control_->LastErrorText());
    }
    savingPicture_.clear();
  }
  if (binding_.failure()) {
    // The region answers nothing more, so nothing more can be shown; the
    // command tells why.
    if (!stopped_) windows_.PostQuitMessage(1);
    stopped_ = true;
    return;
  }
  if (!control_->IsInitialised()) {
    if (!stopped_) Fail("view", "drawing stopped: " + control_->LastErrorText());
    stopped_ = true;
    return;
  }
  const bool pending = control_->FramePending();
  if (!pending && !settled_) {
    std::fprintf(stderr, "view: view settled, %zu chunks loaded\n", control_->Stats().chunksLoaded);
  }
  settled_ = !pending;
}

}  // namespace host
