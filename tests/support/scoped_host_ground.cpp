/*
 * The callbacks are plain functions with no context argument, so a module-wide pointer leads them
 * to the live object, whose ground function answers heights and whose list takes the reports.
 */
#include "support/scoped_host_ground.h"

#include <utility>

#include "tolvex3d/host_callbacks.h"

namespace testing_support {

namespace {

ScopedHostGround* gCurrent = nullptr;

double Height(double x, double y) { return gCurrent->ground(x, y); }

void PositionChanged(double eyeX, double eyeY, double eyeHor, double eyeVert, double heightAboveGround) {
  gCurrent->reports.push_back({eyeX, eyeY, eyeHor, eyeVert, heightAboveGround});
}

}  // namespace

ScopedHostGround::ScopedHostGround(std::function<double(double, double)> groundHeight)
    : ground(std::move(groundHeight)) {
  // Set before registering, since both callbacks dereference it unchecked.
  gCurrent = this;
  SetCallBackPointerHeight(&Height);
  SetCallBackPositionChanged(&PositionChanged);
}

ScopedHostGround::~ScopedHostGround() { gCurrent = nullptr; }

}  // namespace testing_support
