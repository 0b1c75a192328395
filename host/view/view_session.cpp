#include "host/view/view_session.h"

namespace host {

namespace {
// Noon UTC: far from the midnight rules of the position report and refresh.
constexpr platform::SystemTime kNoon{12, 0, 0, 0};
constexpr int kPrintWaitMs = 1000;
}  // namespace

ViewSession::ViewSession(int width, int height) : clock_(kNoon), windows_(&clock_) {
  const platform::Services services{&clock_, &windows_, &keyboard_, &messageBox_, &modules_};
  control_ = control::CTerrain3DCtrl::Create(services, width, height);
}

long long ViewSession::DrawUntilSettled(long long maxFrames) {
  const long long start = control_->Stats().framesDrawn;
  // The paint of a fresh window comes first; let it arrive.
  windows_.Advance(2);
  while (control_->FramePending() && control_->Stats().framesDrawn - start < maxFrames) windows_.Advance(1);
  return control_->Stats().framesDrawn - start;
}

void ViewSession::PassTime(std::int64_t ms) {
  if (ms > 1) clock_.Advance(ms - 1);
  windows_.Advance(1);
}

bool ViewSession::Print(const std::string& path, int width, int height) {
  control_->PrintToFile(path.c_str(), width, height);
  control_->NeedUpdate();
  for (int ms = 0; ms < kPrintWaitMs && control_->PrintPending(); ++ms) windows_.Advance(1);
  if (!control_->PrintPending()) return true;
  control_->CancelPrintRequest();
  return false;
}

}  // namespace host
