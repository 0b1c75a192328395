/*
 * Steps a control through time by hand, with the loop and the control's clock advanced separately.
 * Drawing and printing move both a millisecond at a time and stop at a limit, while a time jump
 * moves first one and then the other, so that a single tick sees it all.
 */
#include "host/view/view_session.h"

#include <optional>

namespace host {

namespace {
// Noon UTC: far from the midnight rules of the position report and refresh.
constexpr platform::SystemTime kNoon{12, 0, 0, 0};
// Counted in steps of Run(1), so it is the session's time and not wall time.
constexpr int kPrintWaitMs = 1000;
}  // namespace

ViewSession::ViewSession(int width, int height) : clock_(kNoon) {
  // These point at the session's own members, which are declared before control_ and so outlive
  // it.
  const platform::Services services{&clock_, &windows_, &keyboard_, &messageBox_, &modules_};
  control_ = control::CTerrain3DCtrl::Create(services, width, height);
}

long long ViewSession::DrawUntilSettled(long long maxFrames, const std::function<bool()>& stop) {
  // The control's count runs on from call to call, so only the difference belongs to this one.
  const long long start = control_->Stats().framesDrawn;
  const auto stopped = [&] { return stop && stop(); };
  // The paint of a fresh window comes first; let it arrive.
  Run(2);
  while (control_->FramePending() && control_->Stats().framesDrawn - start < maxFrames && !stopped()) Run(1);
  return control_->Stats().framesDrawn - start;
}

void ViewSession::PassTime(std::int64_t ms) {
  // With a timer due at 50 and the loop at 20, this advances 29 to 49, and the last Run(1) reaches
  // the timer.
  if (const std::optional<std::int64_t> due = windows_.NextTimerDue(); due && *due - windows_.Now() > 1)
    windows_.Advance(*due - windows_.Now() - 1);
  if (ms > 1) clock_.Advance(ms - 1);
  Run(1);
}

void ViewSession::Run(std::int64_t ms) {
  for (std::int64_t i = 0; i < ms; ++i) {
    // The clock moves first, so a tick fired by the loop already sees the new millisecond.
    clock_.Advance(1);
    windows_.Advance(1);
  }
}

bool ViewSession::Print(const std::string& path, int width, int height) {
  control_->PrintToFile(path.c_str(), width, height);
  control_->NeedUpdate();
  for (int ms = 0; ms < kPrintWaitMs && control_->PrintPending(); ++ms) Run(1);
  if (!control_->PrintPending()) return true;
  control_->CancelPrintRequest();
  return false;
}

}  // namespace host
