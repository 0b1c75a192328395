// The step commands and the keyboard poll through the control: steps from
// the map type's settings, the hover band of the next frame, the wrap and
// clamp rules, and when a poll goes ahead.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "control/terrain3d_ctrl_impl.h"
#include "support/control_fixture.h"
#include "support/scoped_host_ground.h"
#include "support/temp_folder.h"

namespace {

using testing_support::ControlFixture;
using testing_support::ScopedHostGround;
using Ctrl = control::Terrain3DCtrlImpl;

constexpr double kPi = std::numbers::pi;
// ProcessKeyDown answers 0 when a key acted and otherwise hands this value back, so it must not be
// 0 itself.
constexpr std::int32_t kChar = 'k';
// Ground that rises 10 m every 50 m north of the start, flat east-west.
double RisingNorth(double, double y) { return 300.0 + 0.2 * (y - 2000.0); }

// Gives each test an initialised control at (1000, 2000) and a host window. The window gets no
// keys until HostInFront() registers it and puts it in front, because a poll needs both.
class KeyCommandsThroughControl : public ::testing::Test {
 protected:
  KeyCommandsThroughControl() {
    // EXPECT rather than ASSERT, since a fatal assertion returns from the function and a
    // constructor does not allow that.
    EXPECT_EQ(f.InitDefault(), 0);
    hostWindow = f.windows.CreateWindow(nullptr, 10, 10);
  }

  // The host's window in front and registered for keys.
  void HostInFront() {
    f.control->RegisterKeyHWND(static_cast<std::int32_t>(hostWindow));
    f.windows.SetForegroundWindow(hostWindow);
  }
  const navigation::Camera& camera() const { return f.control->Camera(); }

  // Declared before the control so that the ground is in place when the control is built and
  // initialised, and outlives it on the way down.
  ScopedHostGround ground{RisingNorth};
  ControlFixture f;
  platform::HWND hostWindow = 0;
};

// One row of the step table: the view to start from, the commands to run in order, and the change
// they should make.
struct StepCase {
  const char* name;
  double eyeHor, eyeVert;
  // 2 is free flight. The 0 used by the other rows is stored by SetMoveMode as 1.
  std::int32_t moveMode;
  double moveFactor;
  std::vector<void (Ctrl::*)()> commands;
  double dx, dy, dHeight;  // change of the position and of EyeHeight
  double eyeHor2, eyeVert2;     // angles afterwards
};

TEST_F(KeyCommandsThroughControl, StepsFollowTheRulesOfEachCommand) {
  // A variable of the exact member pointer type lets std::vector(15, up) deduce its element type
  // and make 15 copies. At 0.1 a step these reach 1.5; the sixteenth would give 1.6 and is held at
  // pi/2, about 1.571.
  const auto up = &Ctrl::LookUp;
  const StepCase cases[] = {
      // MovementUnit 25 for a map scale of 25000, doubled: 50 m north over
      // ground that rises 10 m.
      {"a doubled step north over rising ground", 0, 0, 0, 2, {&Ctrl::MoveForward}, 0, 50, 10, 0, 0},
      {"free flight looking straight down descends", 0, -kPi / 2, 2, 1, {&Ctrl::MoveForward}, 0, 0, -25, 0, -kPi / 2},
      {"free flight forward and back return", 1, -0.5, 2, 1, {&Ctrl::MoveForward, &Ctrl::MoveBackward}, 0, 0, 0, 1,
       -0.5},
      {"left while looking east goes north", kPi / 2, 0, 0, 1, {&Ctrl::MoveLeft}, 0, 25, 5, kPi / 2, 0},
      {"right while looking east goes south", kPi / 2, 0, 0, 1, {&Ctrl::MoveRight}, 0, -25, -5, kPi / 2, 0},
      {"sideways steps are the same in free flight", kPi / 2, -0.5, 2, 1, {&Ctrl::MoveLeft}, 0, 25, 5, kPi / 2, -0.5},
      {"up and down ignore the ground", 0, 0, 0, 1, {&Ctrl::MoveUp, &Ctrl::MoveUp, &Ctrl::MoveDown}, 0, 0, 25, 0, 0},
      {"a factor of 0 holds the eye", 0, 0, 0, 0, {&Ctrl::MoveForward, &Ctrl::MoveUp}, 0, 0, 0, 0, 0},
      {"a negative factor reverses", 0, 0, 0, -1, {&Ctrl::MoveForward}, 0, -25, -5, 0, 0},
      {"fifteen pitch steps", 0, 0, 0, 1, std::vector(15, up), 0, 0, 0, 0, 1.5},
      {"the sixteenth stops at pi/2", 0, 0, 0, 1, std::vector(16, up), 0, 0, 0, 0, kPi / 2},
      {"further steps stay there", 0, 0, 0, 1, std::vector(20, up), 0, 0, 0, 0, kPi / 2},
      {"pitch down stops at -pi/2", 0, -1.5, 0, 1, {&Ctrl::LookDown}, 0, 0, 0, 0, -kPi / 2},
      {"level view", 0, 0.7, 0, 1, {&Ctrl::LevelView}, 0, 0, 0, 0, 0},
      {"a right turn reaching 2 pi lands on 0", 6.25, 0, 0, 1, {&Ctrl::LookRight}, 0, 0, 0, 0, 0},
      {"a left turn below 0 lands on 2 pi", 0.05, 0, 0, 1, {&Ctrl::LookLeft}, 0, 0, 0, 2 * kPi, 0},
      {"and the next goes on from there", 0.05, 0, 0, 1, {&Ctrl::LookLeft, &Ctrl::LookLeft}, 0, 0, 0, 2 * kPi - 0.1,
       0},
  };
  for (const StepCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new control for each row, so that angles, factors and position do not carry over. The
    // ground of the test fixture serves all of them.
    ControlFixture f2;
    ASSERT_EQ(f2.InitDefault(), 0);
    Ctrl& ctrl = *f2.control;
    ctrl.SetPositionValues(c.eyeHor, c.eyeVert, 300);
    ctrl.SetMoveMode(c.moveMode);
    ctrl.SetMoveSpeedAdjust(c.moveFactor);
    // A reference, so the checks below read the camera after the commands. The three doubles on
    // the next line are copies taken before them.
    const navigation::Camera& eye = ctrl.Camera();
    const double x = eye.State().EyeX, y = eye.State().EyeY, height = eye.State().EyeHeight;
    for (auto command : c.commands) (ctrl.*command)();
    // The height includes the ground: 25 m north adds 0.2 * 25 = 5 m, and the doubled step of 50 m
    // adds 10 m. Angles are compared almost exactly instead, because the wrap and clamp rules set
    // them to fixed values: 6.25 + 0.1 passes 2 pi and becomes 0, not the remainder of about
    // 0.067.
    EXPECT_NEAR(eye.State().EyeX - x, c.dx, 1e-4);
    EXPECT_NEAR(eye.State().EyeY - y, c.dy, 1e-4);
    EXPECT_NEAR(eye.State().EyeHeight - height, c.dHeight, 1e-4);
    EXPECT_DOUBLE_EQ(eye.State().EyeHor, c.eyeHor2);
    EXPECT_DOUBLE_EQ(eye.State().EyeVert, c.eyeVert2);
    // Both flags are expected after every row, including the one whose factor of 0 leaves the eye
    // where it was.
    EXPECT_TRUE(eye.State().ViewChanged);
    EXPECT_TRUE(eye.State().PositionChangedPending);
  }
}

TEST_F(KeyCommandsThroughControl, TheNextFrameStopsAFreeFlightDescentAtTheBottomOfTheHoverBand) {
  // A mode outside the range is brought to its nearer end: 7 becomes 2 here, and 0 becomes 1 at
  // the end of the test.
  f.control->SetMoveMode(7);
  EXPECT_EQ(f.control->KeyCommands().MoveMode, 2);
  f.control->SetPositionValues(0, -kPi / 2, 300);
  // Looking straight down, each step goes wholly into height: 300 - 3 * 25 = 225. The command
  // itself does not apply the band, so the eye stays below 250 until the next frame.
  for (int i = 0; i < 3; ++i) f.control->MoveForward();
  EXPECT_NEAR(camera().HeightAboveGround(), 225, 1e-9);
  f.Tick();
  EXPECT_EQ(camera().HeightAboveGround(), 250);  // MinHoverHeight for this map scale
  f.control->SetMoveMode(0);
  EXPECT_EQ(f.control->KeyCommands().MoveMode, 1);
}

TEST_F(KeyCommandsThroughControl, TurnsAndPitchesUseTheGeneralSettingsSteps) {
  TempFolder folder;
  const std::string ini =
      folder.Write("turns.ini", "[Display Settings - Slow]\nHorizontalAngle=0.25\nVerticalAngle=0.05\n");
  ControlFixture g;
  // The section argument "Slow" selects "[Display Settings - Slow]", which gives steps of 0.25 and
  // 0.05. The factor of 2 doubles both, to 0.5 and 0.1.
  ASSERT_EQ(g.control->Init("Sample", 400.0, 25000.0, ini.c_str(), "Slow", 1000, 2000), 0);
  g.control->SetRotateSpeedAdjust(2);
  g.control->LookRight();
  g.control->LookUp();
  EXPECT_DOUBLE_EQ(g.control->Camera().State().EyeHor, 0.5);
  EXPECT_DOUBLE_EQ(g.control->Camera().State().EyeVert, 0.1);
  // The negative factor turns a right turn into a left one: 0.5 - 0.25 = 0.25.
  g.control->SetRotateSpeedAdjust(-1);
  g.control->LookRight();
  EXPECT_DOUBLE_EQ(g.control->Camera().State().EyeHor, 0.25);
}

TEST_F(KeyCommandsThroughControl, MovesNeedTheMapTypesSettingsButTurnsDoNot) {
  // After Reset() the position must stay exactly equal, so the moves are compared with no
  // tolerance, while the turn still adds its step of 0.1.
  f.control->Reset();
  const double x = camera().State().EyeX, y = camera().State().EyeY, height = camera().State().EyeHeight;
  f.control->MoveForward();
  f.control->MoveLeft();
  f.control->MoveUp();
  f.control->LookRight();
  EXPECT_EQ(camera().State().EyeX, x);
  EXPECT_EQ(camera().State().EyeY, y);
  EXPECT_EQ(camera().State().EyeHeight, height);
  EXPECT_DOUBLE_EQ(camera().State().EyeHor, 0.1);
}

TEST_F(KeyCommandsThroughControl, HeldKeysActTogetherInOnePollInTheirOrder) {
  HostInFront();
  // Well away from millisecond 0, because a first poll within 20 ms of it is refused.
  f.clock.Set(platform::SystemTime{12, 0, 1, 500});
  f.keyboard.Press('W');
  f.keyboard.Press('D');
  EXPECT_EQ(f.control->ProcessKeyDown(kChar), 0);
  // Forward along bearing 0 first, then the turn.
  EXPECT_DOUBLE_EQ(camera().State().EyeY, 2025);
  // This tells the order apart. Had the turn come first, the step would have followed bearing 0.1
  // and moved the eye about 2.5 m east.
  EXPECT_DOUBLE_EQ(camera().State().EyeX, 1000);
  EXPECT_DOUBLE_EQ(camera().State().EyeHor, 0.1);
}

struct PollCase {
  const char* name;
  // Runs after the usual setup (host window registered and in front, W held), so a row only has to
  // undo the one condition it is about.
  std::function<void(ControlFixture&)> arrange;
  std::vector<int> pollMilliseconds;  // of the second, each poll after the one before
  std::vector<std::int32_t> results;
  int steps;  // forward steps taken in all
};

// The spacing is taken from the milliseconds of the clock and runs round the second: 995 to 5
// counts as 10 ms and is refused, 990 to 11 counts as 21 ms and goes ahead. It is measured from
// the last poll that went ahead, so after 100 a refused 110 does not hold back 121.
TEST_F(KeyCommandsThroughControl, APollGoesAheadOnlyWhenItMay) {
  const auto nothing = [](ControlFixture&) {};
  const PollCase cases[] = {
      {"two polls 10 ms apart", nothing, {100, 110}, {0, kChar}, 1},
      {"995 and then 5 of the next second", nothing, {995, 5}, {0, kChar}, 1},
      {"20 ms apart is too close", nothing, {100, 120}, {0, kChar}, 1},
      {"21 ms apart", nothing, {100, 121}, {0, 0}, 2},
      {"round the second 21 ms apart", nothing, {990, 11}, {0, 0}, 2},
      {"a refused poll does not move the spacing", nothing, {100, 110, 121}, {0, kChar, 0}, 2},
      {"the first poll within 20 ms of millisecond 0", nothing, {15, 40}, {kChar, 0}, 1},
      {"Alt held", [](ControlFixture& g) { g.keyboard.Press(platform::VK_MENU); }, {100}, {kChar}, 0},
      {"a window of another process in front",
       [](ControlFixture& g) {
         // The foreign window is registered as well as put in front, which leaves its process as
         // the only reason for the refusal.
         const platform::HWND foreign =
             g.windows.CreateWindow(nullptr, 10, 10, platform::WindowSystem::CurrentProcessId() + 1);
         g.control->RegisterKeyHWND(static_cast<std::int32_t>(foreign));
         g.windows.SetForegroundWindow(foreign);
       },
       {100},
       {kChar},
       0},
      {"another window of the host in front",
       [](ControlFixture& g) { g.windows.SetForegroundWindow(g.windows.CreateWindow(nullptr, 10, 10)); },
       {100},
       {kChar},
       0},
      {"no window in front", [](ControlFixture& g) { g.windows.SetForegroundWindow(0); }, {100}, {kChar}, 0},
      {"no key window registered", [](ControlFixture& g) { g.control->RegisterKeyHWND(0); }, {100}, {kChar}, 0},
      {"a tap acts once", [](ControlFixture& g) {
         // W is already held by the setup and would act in both polls, so it is released before
         // the tap.
         g.keyboard.Release('W');
         g.keyboard.Tap('W');
       },
       {100, 200},
       {0, kChar},
       1},
      {"no key down", [](ControlFixture& g) { g.keyboard.ReleaseAll(); }, {100}, {kChar}, 0},
      {"not initialised", [](ControlFixture& g) { g.control->Reset(); }, {100}, {kChar}, 0},
  };
  for (const PollCase& c : cases) {
    SCOPED_TRACE(c.name);
    ControlFixture g;
    ASSERT_EQ(g.InitDefault(), 0);
    const platform::HWND host = g.windows.CreateWindow(nullptr, 10, 10);
    g.control->RegisterKeyHWND(static_cast<std::int32_t>(host));
    g.windows.SetForegroundWindow(host);
    g.keyboard.Press('W');
    c.arrange(g);
    std::vector<std::int32_t> results;
    int second = 1;
    int last = -1;
    for (int ms : c.pollMilliseconds) {
      // A smaller millisecond than the last means the next second has begun: 995 and then 5 become
      // 1.995 s and 2.005 s. Starting last at -1 keeps the first poll in second 1.
      if (ms < last) ++second;
      last = ms;
      g.clock.Set(platform::SystemTime{12, 0, second, ms});
      results.push_back(g.control->ProcessKeyDown(kChar));
    }
    EXPECT_EQ(results, c.results);
    // Counts the steps over all polls, so a poll that answers kChar and moves the eye anyway also
    // fails.
    EXPECT_DOUBLE_EQ(g.control->Camera().State().EyeY, 2000 + 25.0 * c.steps);
  }
}

TEST_F(KeyCommandsThroughControl, AKeyWithoutACodeCannotBeReached) {
  TempFolder folder;
  const std::string ini = folder.Write("keys.ini", "[Keys]\nMoveUp=\nMoveForward=w\n");
  ControlFixture g;
  ASSERT_EQ(g.control->Init("Sample", 400.0, 25000.0, ini.c_str(), "", 1000, 2000), 0);
  const platform::HWND host = g.windows.CreateWindow(nullptr, 10, 10);
  g.control->RegisterKeyHWND(static_cast<std::int32_t>(host));
  g.windows.SetForegroundWindow(host);
  // If the empty MoveUp entry were read as key code 0, this press would raise the eye.
  g.keyboard.Press(0);
  g.keyboard.Press('W');  // the lower-case w of the file is another key
  g.clock.Set(platform::SystemTime{12, 0, 1, 500});
  const double height = g.control->Camera().State().EyeHeight;
  EXPECT_EQ(g.control->ProcessKeyDown(kChar), kChar);
  EXPECT_EQ(g.control->Camera().State().EyeHeight, height);
  g.keyboard.Press('w');
  g.clock.Set(platform::SystemTime{12, 0, 1, 600});
  EXPECT_EQ(g.control->ProcessKeyDown(kChar), 0);
  EXPECT_DOUBLE_EQ(g.control->Camera().State().EyeY, 2025);
}

TEST_F(KeyCommandsThroughControl, TheTimerStepsAHeldKeyAtTheFirstTickOver20MillisecondsAfterTheLast) {
  HostInFront();
  // The spacing starts at millisecond 0 even though no poll has gone ahead yet, so the first step
  // comes at 30.
  f.clock.Set(platform::SystemTime{12, 0, 1, 0});
  f.keyboard.Press('W');
  // Ticks come every 10 ms, so polls go ahead at milliseconds 30, 60 and 90
  // (20 is too soon): a held key steps every 30 ms.
  f.Advance(100);
  // Three steps of 25 m.
  EXPECT_DOUBLE_EQ(camera().State().EyeY, 2075);
}

TEST_F(KeyCommandsThroughControl, AHeldKeyStillActsDuringAPausedLoadAndEndsThePause) {
  f.Settle();
  f.control->PauseLoad(platform::kTrue);
  HostInFront();
  f.keyboard.Press('A');
  // Advances a millisecond at a time and stops in the very tick in which the key acts, so that the
  // frame counted below is the next one. A left turn from 0 lands on 2 pi, so any value but 0
  // means it has acted.
  for (int ms = 0; ms < 40 && camera().State().EyeHor == 0; ++ms) f.Advance(1);
  ASSERT_DOUBLE_EQ(camera().State().EyeHor, 2 * kPi);
  // The poll comes last in its tick; the next tick lifts the pause and
  // draws.
  const int frames = f.control->Stats().framesDrawn;
  f.Tick();
  EXPECT_EQ(f.control->Stats().framesDrawn, frames + 1);
}

}  // namespace
