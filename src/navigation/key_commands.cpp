#include "navigation/key_commands.h"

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

double KeyCommands::MoveStep() const {
  return settings_.terrain ? settings_.terrain->MovementUnit * MoveSpeedAdjust : 0.0;
}

void KeyCommands::Changed() {
  camera_.ViewChanged = true;
  camera_.PositionChangedPending = true;
}

void KeyCommands::MoveOverGround(double dx, double dy) {
  if (settings_.terrain) {
    const double oldGround = camera_.GroundHeight(camera_.EyeX, camera_.EyeY);
    camera_.EyeX += dx;
    camera_.EyeY += dy;
    camera_.EyeHeight += camera_.GroundHeight(camera_.EyeX, camera_.EyeY) - oldGround;
  }
  Changed();
}

void KeyCommands::MoveAlongView(double distance) {
  if (settings_.terrain) {
    const d3d::Vector3 direction = camera_.ViewDirection();
    camera_.EyeX += static_cast<double>(direction.x) * distance;
    camera_.EyeY += static_cast<double>(direction.y) * distance;
    camera_.EyeHeight += static_cast<double>(direction.z) * distance;
  }
  Changed();
}

void KeyCommands::MoveForward() {
  const double s = MoveStep();
  if (MoveMode == kFreeFlight) {
    MoveAlongView(s);
  } else {
    MoveOverGround(std::sin(camera_.EyeHor) * s, std::cos(camera_.EyeHor) * s);
  }
}

void KeyCommands::MoveBackward() {
  const double s = MoveStep();
  if (MoveMode == kFreeFlight) {
    MoveAlongView(-s);
  } else {
    MoveOverGround(-std::sin(camera_.EyeHor) * s, -std::cos(camera_.EyeHor) * s);
  }
}

void KeyCommands::MoveLeft() {
  const double s = MoveStep();
  MoveOverGround(-std::cos(camera_.EyeHor) * s, std::sin(camera_.EyeHor) * s);
}

void KeyCommands::MoveRight() {
  const double s = MoveStep();
  MoveOverGround(std::cos(camera_.EyeHor) * s, -std::sin(camera_.EyeHor) * s);
}

void KeyCommands::MoveUp() {
  if (settings_.terrain) camera_.EyeHeight += MoveStep();
  Changed();
}

void KeyCommands::MoveDown() {
  if (settings_.terrain) camera_.EyeHeight -= MoveStep();
  Changed();
}

void KeyCommands::LookLeft() {
  camera_.EyeHor -= TurnStep();
  if (camera_.EyeHor < 0) camera_.EyeHor = 2 * kPi;
  Changed();
}

void KeyCommands::LookRight() {
  camera_.EyeHor += TurnStep();
  if (camera_.EyeHor >= 2 * kPi) camera_.EyeHor = 0.0;
  Changed();
}

void KeyCommands::LookUp() {
  camera_.EyeVert += PitchStep();
  if (camera_.EyeVert >= kPi / 2) camera_.EyeVert = kPi / 2;
  Changed();
}

void KeyCommands::LookDown() {
  camera_.EyeVert -= PitchStep();
  if (camera_.EyeVert <= -kPi / 2) camera_.EyeVert = -kPi / 2;
  Changed();
}

void KeyCommands::LevelView() {
  camera_.EyeVert = 0.0;
  Changed();
}

bool KeyCommands::PollMayGoAhead() {
  const std::int32_t ms = system_.clock->Now().millisecond;
  // The spacing is taken round the second: 995 then 5 is 10 ms apart.
  const std::int32_t sinceLast = ((ms - LastKeyPollMs) % 1000 + 1000) % 1000;
  if (sinceLast <= kMinPollSpacingMs) return false;
  LastKeyPollMs = ms;

  if (system_.keyboard->GetAsyncKeyState(platform::VK_MENU) != 0) return false;
  const platform::HWND foreground = system_.windows->ForegroundWindow();
  if (foreground == 0 || foreground != KeyWindow) return false;
  return system_.windows->WindowProcessId(foreground) == platform::WindowSystem::CurrentProcessId();
}

std::int32_t KeyCommands::PollKeys(std::int32_t nChar) {
  if (!PollMayGoAhead()) return nChar;

  const settings::KeyMap& keys = settings_.keys;
  using Command = void (KeyCommands::*)();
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
