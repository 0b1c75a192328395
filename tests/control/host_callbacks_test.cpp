/*
 * Checks both ends of the host callback table: the exported setters that store a function, and the
 * Callbacks() methods that call through the stored entry. Each test first creates a guard and
 * relies on it for an empty table, because an entry left by one test would otherwise answer in the
 * next. The functions registered here boil their arguments down to one number or string, so a
 * wrong entry or a swapped argument shows in a single comparison.
 */
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <string>

#include "control/module_globals.h"
#include "support/host_callbacks_guard.h"
#include "tolvex3d/host_callbacks.h"

namespace {

using control::Callbacks;

// Weighting y by 2 makes the argument order visible: (1, 2) gives 5, while (2, 1) would give 4.
double FixedHeight(double x, double y) { return x + 2 * y; }

TEST(HostCallbacks, AMissingHeightCallbackAnswersZeroAndTheOthersAreSkipped) {
  const testing_support::ScopedHostCallbacks empty;
  EXPECT_EQ(Callbacks().GroundHeight(10, 20), 0.0);
  // These calls have no result to compare. The test passes if each returns without calling through
  // an empty entry.
  Callbacks().CallPositionChanged(1, 2, 3, 4, 5);
  Callbacks().CallSetMiddleOfScreen(1, 2);
  Callbacks().CallMapTile(nullptr, 0, 0, "Sample", 0, 0, 1, 1);
  Callbacks().CallWaypoint(1, 2, "", "", "", "");
  Callbacks().CallStartRoute(1, "");
  Callbacks().CallRouteInternalPoint(1, 2);
  Callbacks().CallEndRoute(1);
}

TEST(HostCallbacks, SettersReturnWhatTheyStoreAndAreExportedUnderTheirOwnNames) {
  const testing_support::ScopedHostCallbacks empty;
  EXPECT_EQ(SetCallBackPointerHeight(&FixedHeight), &FixedHeight);
  EXPECT_EQ(Callbacks().GroundHeight(1, 2), 5.0);

  // A host that loads the control module finds the setters by their
  // undecorated names.
  void* module = dlopen(TOLVEX3D_MODULE_PATH, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(module, nullptr) << dlerror();
  // dlsym looks for the exact text, so a setter exported with a C++ mangled name would come back
  // null here.
  for (const char* name :
       {"SetCallBackPointerHeight", "SetCallBackPositionChanged", "SetCallBackSetMiddleOfScreen",
        "SetCallBackPointerMapTile", "SetCallBackPointerWaypoint", "SetCallBackPointerStartRoute",
        "SetCallBackPointerRouteInternalPoint", "SetCallBackPointerEndRoute"})
    EXPECT_NE(dlsym(module, name), nullptr) << name;
  dlclose(module);
}

// Each callback records which one ran and what it was given.
std::string gCall;
// Each argument has its own weight, so exchanging two unequal ones changes the sum: 1 to 5 in
// order give 1 + 4 + 9 + 16 + 25 = 55. std::to_string prints a double with six decimals, hence
// "55.000000" in the table below.
void OnPosition(double a, double b, double c, double d, double e) {
  gCall = "position " + std::to_string(a + 2 * b + 3 * c + 4 * d + 5 * e);
}
void OnMiddle(double x, double y) { gCall = "middle " + std::to_string(x + 2 * y); }
void OnMapTile(TolvexDC*, std::int32_t u1, std::int32_t u2, const char* type, std::int32_t l, std::int32_t t,
               std::int32_t w, std::int32_t h) {
  gCall = "tile " + std::string(type) + " " + std::to_string(u1 + 2 * u2 + 3 * l + 4 * t + 5 * w + 6 * h);
}
void OnWaypoint(double x, double y, const char* name, const char* text, const char* hs, const char* category) {
  gCall = "waypoint " + std::to_string(x + 2 * y) + name + text + hs + category;
}
void OnStartRoute(std::int32_t v, const char* text) { gCall = "start " + std::to_string(v) + text; }
void OnRoutePoint(double x, double y) { gCall = "point " + std::to_string(x + 2 * y); }
void OnEndRoute(std::int32_t v) { gCall = "end " + std::to_string(v); }

TEST(HostCallbacks, EachSetterFillsItsOwnEntry) {
  const testing_support::ScopedHostCallbacks empty;
  EXPECT_EQ(SetCallBackPositionChanged(&OnPosition), &OnPosition);
  EXPECT_EQ(SetCallBackSetMiddleOfScreen(&OnMiddle), &OnMiddle);
  EXPECT_EQ(SetCallBackPointerMapTile(&OnMapTile), &OnMapTile);
  EXPECT_EQ(SetCallBackPointerWaypoint(&OnWaypoint), &OnWaypoint);
  EXPECT_EQ(SetCallBackPointerStartRoute(&OnStartRoute), &OnStartRoute);
  EXPECT_EQ(SetCallBackPointerRouteInternalPoint(&OnRoutePoint), &OnRoutePoint);
  EXPECT_EQ(SetCallBackPointerEndRoute(&OnEndRoute), &OnEndRoute);

  // The lambdas capture nothing, so they convert to the plain function pointer in this struct.
  const struct {
    void (*call)();
    const char* expected;
  } cases[] = {
      {[] { Callbacks().CallPositionChanged(1, 2, 3, 4, 5); }, "position 55.000000"},
      {[] { Callbacks().CallSetMiddleOfScreen(1, 2); }, "middle 5.000000"},
      {[] { Callbacks().CallMapTile(nullptr, 1, 0, "Sample", 2, 3, 4, 5); }, "tile Sample 69"},
      {[] { Callbacks().CallWaypoint(1, 2, "n", "t", "h", "c"); }, "waypoint 5.000000nthc"},
      {[] { Callbacks().CallStartRoute(7, "r"); }, "start 7r"},
      {[] { Callbacks().CallRouteInternalPoint(3, 4); }, "point 11.000000"},
      {[] { Callbacks().CallEndRoute(9); }, "end 9"},
  };
  for (const auto& c : cases) {
    // Without this, a call that reached no callback would leave the text of the previous case
    // behind.
    gCall.clear();
    c.call();
    EXPECT_EQ(gCall, c.expected);
  }
  // The height entry stays unregistered: it answers 0.
  EXPECT_EQ(Callbacks().GroundHeight(1, 2), 0.0);
}

}  // namespace
