/*
 * Turns keys that are down into steps of the camera. PollKeys asks PollMayGoAhead first, then
 * walks a table pairing keys of the key map with step commands. A command works out its step from
 * the settings and the camera's current angles and hands the result to the camera. Moves pass
 * through helpers that call StepInPlace when there are no terrain settings. Commands in one poll
 * run one after another on the same camera, so a later one starts from what the earlier ones left.
 */
#include "navigation/key_commands.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace navigation {

namespace {

constexpr double kPi = std::numbers::pi;
// Polls closer together than this (by the millisecond of the second) are
// skipped, so a host's key-down handler and the timer do not double steps.
constexpr std::int32_t kMinPollSpacingMs = 20;

}  // namespace

KeyCommands::KeyCommands(Camera& camera, const settings::Settings& settings, KeySystem system)
    : camera_(camera), settings_(settings), system_(system) {}

// The 0 only keeps the null terrain from being read; the move helpers test terrain again and
// choose StepInPlace themselves.
double KeyCommands::MoveStep() const {
  return settings_.terrain ? settings_.terrain->MovementUnit * MoveSpeedAdjust : 0.0;
}

void KeyCommands::MoveOverGround(double dx, double dy) {
  if (settings_.terrain) {
    camera_.MoveOverGround(dx, dy);
  } else {
    camera_.StepInPlace();
  }
}

void KeyCommands::MoveAlongView(double distance) {
  if (!settings_.terrain) {
    camera_.StepInPlace();
    return;
  }
  const d3d::Vector3 direction = camera_.ViewDirection();
  camera_.MoveFreely(static_cast<double>(direction.x) * distance, static_cast<double>(direction.y) * distance,
                     static_cast<double>(direction.z) * distance);
}

void KeyCommands::MoveForward() {
  const double s = MoveStep();
  if (MoveMode == kFreeFlight) {
    MoveAlongView(s);
  } else {
    // The bearing runs clockwise from north, so sine gives x and cosine gives y: EyeHor 0 moves by
    // (0, s), pi/2 by (s, 0).
    MoveOverGround(std::sin(camera_.State().EyeHor) * s, std::cos(camera_.State().EyeHor) * s);
  }
}

void KeyCommands::MoveBackward() {
  const double s = MoveStep();
  if (MoveMode == kFreeFlight) {
    MoveAlongView(-s);
  } else {
    MoveOverGround(-std::sin(camera_.State().EyeHor) * s, -std::cos(camera_.State().EyeHor) * s);
  }
}

void KeyCommands::MoveLeft() {
  const double s = MoveStep();
  // A quarter turn left of the bearing: EyeHor 0 gives (-s, 0). Sideways moves have no free-flight
  // branch and go over the ground in both modes.
  MoveOverGround(-std::cos(camera_.State().EyeHor) * s, std::sin(camera_.State().EyeHor) * s);
}

void KeyCommands::MoveRight() {
  const double s = MoveStep();
  MoveOverGround(std::cos(camera_.State().EyeHor) * s, -std::sin(camera_.State().EyeHor) * s);
}

void KeyCommands::MoveUp() { Climb(MoveStep()); }

void KeyCommands::MoveDown() { Climb(-MoveStep()); }

void KeyCommands::Climb(double dz) {
  if (settings_.terrain) {
    camera_.Climb(dz);
  } else {
    camera_.StepInPlace();
  }
}

void KeyCommands::LookLeft() {
  const double bearing = camera_.State().EyeHor - TurnStep();
  // For example, 0.1 less a step of 0.3 is -0.2, which becomes 2 pi; a result of exactly 0 stays
  // 0.
  camera_.SetBearing(bearing < 0 ? 2 * kPi : bearing);
}

void KeyCommands::LookRight() {
  const double bearing = camera_.State().EyeHor + TurnStep();
  camera_.SetBearing(bearing >= 2 * kPi ? 0.0 : bearing);
}

void KeyCommands::LookUp() { camera_.SetPitch(std::min(camera_.State().EyeVert + PitchStep(), kPi / 2)); }

void KeyCommands::LookDown() { camera_.SetPitch(std::max(camera_.State().EyeVert - PitchStep(), -kPi / 2)); }

void KeyCommands::LevelView() { camera_.SetPitch(0.0); }

bool KeyCommands::PollMayGoAhead() {
  const std::int32_t ms = system_.clock->Now().millisecond;
  // The spacing is taken round the second: 995 then 5 is 10 ms apart.
  const std::int32_t sinceLast = ((ms - LastKeyPollMs) % 1000 + 1000) % 1000;
  if (sinceLast <= kMinPollSpacingMs) return false;
  // Stored before the checks below, so a poll they turn down still starts a new spacing.
  LastKeyPollMs = ms;

  if (system_.keyboard->GetAsyncKeyState(platform::VK_MENU) != 0) return false;
  const platform::HWND foreground = system_.windows->ForegroundWindow();
  // KeyWindow starts as 0, so without the zero test a missing foreground window would match an
  // unregistered one.
  if (foreground == 0 || foreground != KeyWindow) return false;
  return system_.windows->WindowProcessId(foreground) == platform::WindowSystem::CurrentProcessId();
}

std::int32_t KeyCommands::PollKeys(std::int32_t nChar) {
  if (!PollMayGoAhead()) return nChar;

  const settings::KeyMap& keys = settings_.keys;
  using Command = void (KeyCommands::*)();
  // Built anew at each poll, so it holds the current key map. The order shows in the result: in
  // free flight, forward still uses the old pitch when the level key is down too.
  const struct {
    std::int8_t key;
    Command command;
  } order[] = {
      {keys.MoveForward, &KeyCommands::MoveForward},   {keys.LevelView, &KeyCommands::LevelView},
      {keys.MoveBackward, &KeyCommands::MoveBackward}, {keys.MoveUp, &KeyCommands::MoveUp},
      {keys.MoveDown, &KeyCommands::MoveDown},         {keys.MoveLeft, &KeyCommands::MoveLeft},
      {keys.MoveRight, &KeyCommands::MoveRight},       {keys.RotateLeft, &KeyCommands::LookLeft},
      {keys.RotateRight, &KeyCommands::LookRight},     {keys.RotateUp, &KeyCommands::LookUp},
      {keys.RotateDown, &KeyCommands::LookDown},
  };
  bool ran = false;
  for (const auto& entry : order) {
    // Code 0 (an empty value) and the negative codes of bytes above 127
    // name no key.
    if (entry.key <= 0 || system_.keyboard->GetAsyncKeyState(entry.key) == 0) continue;
    (this->*entry.command)();
    ran = true;
  }
  return ran ? 0 : nChar;
}

}  // namespace navigation
