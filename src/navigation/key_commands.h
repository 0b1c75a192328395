// The eleven step commands of the eye (move forward, back, left, right, up
// and down; turn left and right; pitch up and down; level the view), their
// step sizes and factors, the move mode, and the keyboard poll that runs
// them from the keys of the key map.
//
// Step sizes are read from the settings at every step: the move step is
// the per-map-type MovementUnit times MoveSpeedAdjust, the turn and pitch
// steps are the general HorizontalAngle and VerticalAngle times
// RotateSpeedAdjust. The factors are used as given: 0 disables the steps, a
// negative factor reverses them. Every command, whatever it changes, sets
// the camera's ViewChanged and PositionChangedPending; the hover band is
// enforced by the next frame, not here.
//
// Single-threaded: everything runs on the control's window thread, and the
// host's ProcessKeyDown and the timer's poll share one poll throttle.
#pragma once

#include <cstdint>

#include "navigation/camera.h"
#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/win_types.h"
#include "platform/window_system.h"
#include "settings/settings.h"

namespace navigation {

// What the keyboard poll reads of the system. None is owned; all must
// outlive the commands.
struct KeySystem {
  const platform::Clock* clock = nullptr;
  platform::Keyboard* keyboard = nullptr;
  const platform::WindowSystem* windows = nullptr;
};

class KeyCommands {
 public:
  static constexpr std::int32_t kGroundFollowing = 1;
  static constexpr std::int32_t kFreeFlight = 2;

  // camera, settings and the system's members must outlive the commands.
  KeyCommands(Camera& camera, const settings::Settings& settings, KeySystem system);

  // Ground-following (mode 1) moves keep the eye's height above the
  // ground, asking the host for the ground at the old and the new point;
  // in free flight (mode 2) forward and back follow the view direction in
  // three dimensions. Without per-map-type settings (none loaded yet, or
  // after a reset) the moves leave the eye where it is.
  void MoveForward();
  void MoveBackward();
  void MoveLeft();
  void MoveRight();
  void MoveUp();
  void MoveDown();
  // A turn that goes below 0 lands on exactly 2 pi, one that reaches 2 pi
  // lands on exactly 0: the rest of the step is dropped.
  void LookLeft();
  void LookRight();
  // The pitch stops at plus and minus pi/2.
  void LookUp();
  void LookDown();
  void LevelView();

  void SetMoveSpeedAdjust(double aFactor) { MoveSpeedAdjust = aFactor; }
  void SetRotateSpeedAdjust(double aFactor) { RotateSpeedAdjust = aFactor; }
  void RegisterKeyHWND(std::int32_t aHWND) { KeyWindow = static_cast<platform::HWND>(aHWND); }
  // 0 follows the ground; any other value flies freely.
  void SetMoveMode(std::int32_t aMoveMode) { MoveMode = aMoveMode == 0 ? kGroundFollowing : kFreeFlight; }

  // One keyboard poll, for a control that is initialised. Goes ahead only
  // when more than 20 ms (by the millisecond of the second) have passed
  // since the last poll that went ahead, Alt is up, and the foreground
  // window is KeyWindow and belongs to this process. Then runs the command
  // of every key of the key map that is down or was pressed since it was
  // last queried, in a fixed order, all in this one poll. Returns 0 when a
  // command ran, else nChar.
  std::int32_t PollKeys(std::int32_t nChar);

  std::int32_t LastKeyPollMs = 0;  // 0 to 999
  platform::HWND KeyWindow = 0;
  std::int32_t MoveMode = kGroundFollowing;
  double MoveSpeedAdjust = 1.0;
  double RotateSpeedAdjust = 1.0;

 private:
  // Moves the eye over the map by (dx, dy) metres, keeping its height above
  // the ground.
  void MoveOverGround(double dx, double dy);
  // Moves the eye along the view direction by distance metres.
  void MoveAlongView(double distance);
  // The current move step, or 0 without per-map-type settings.
  double MoveStep() const;
  double TurnStep() const { return settings_.display.HorizontalAngle * RotateSpeedAdjust; }
  double PitchStep() const { return settings_.display.VerticalAngle * RotateSpeedAdjust; }
  // Whether the system lets keys act now; records the poll when it does.
  bool PollMayGoAhead();
  // Changes the eye's height by dz metres.
  void Climb(double dz);

  Camera& camera_;
  const settings::Settings& settings_;
  KeySystem system_;
};

}  // namespace navigation
