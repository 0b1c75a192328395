#include "control/host_callbacks.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

namespace {

double FixedHeight(double x, double y) { return x + 2 * y; }

TEST(HostCallbacks, AMissingHeightCallbackAnswersZeroAndTheOthersAreSkipped) {
  control::Callbacks() = {};
  EXPECT_EQ(control::GroundHeight(10, 20), 0.0);
  control::CallPositionChanged(1, 2, 3, 4, 5);
  control::CallSetMiddleOfScreen(1, 2);
  control::CallMapTile(nullptr, 0, 0, "Sample", 0, 0, 1, 1);
  control::CallWaypoint(1, 2, "", "", "", "");
  control::CallStartRoute(1, "");
  control::CallRouteInternalPoint(1, 2);
  control::CallEndRoute(1);
}

TEST(HostCallbacks, SettersReturnWhatTheyStoreAndAreExportedUnderTheirOwnNames) {
  control::Callbacks() = {};
  EXPECT_EQ(SetCallBackPointerHeight(&FixedHeight), &FixedHeight);
  EXPECT_EQ(control::GroundHeight(1, 2), 5.0);

  // A host finds the setters by their undecorated names.
  for (const char* name :
       {"SetCallBackPointerHeight", "SetCallBackPositionChanged", "SetCallBackSetMiddleOfScreen",
        "SetCallBackPointerMapTile", "SetCallBackPointerWaypoint", "SetCallBackPointerStartRoute",
        "SetCallBackPointerRouteInternalPoint", "SetCallBackPointerEndRoute"})
    EXPECT_NE(dlsym(RTLD_DEFAULT, name), nullptr) << name;
  control::Callbacks() = {};
}

}  // namespace
