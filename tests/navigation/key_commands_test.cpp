// The step commands alone, on a camera over a fake host and settings set
// by hand: the direction of every move at an oblique bearing, in both move
// modes.
#include "navigation/key_commands.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

#include "navigation/camera_host.h"

namespace {

using navigation::KeyCommands;
using navigation_test::FakeCameraHost;

constexpr double kPi = std::numbers::pi;

struct MoveCase {
  const char* name;
  std::int32_t mode;
  void (KeyCommands::*command)();
  double dx, dy, dHeight;
};

TEST(KeyCommands, EachMoveGoesItsWayAtAnObliqueBearing) {
  // Bearing 30 degrees east of north, looking 30 degrees down; a step of
  // 10 m over ground rising 1 m per 10 m east and 2 m per 10 m north.
  const double c = std::cos(kPi / 6), s = 0.5;
  const MoveCase cases[] = {
      {"forward over the ground", 1, &KeyCommands::MoveForward, 10 * s, 10 * c, 10 * (0.1 * s + 0.2 * c)},
      {"backward over the ground", 1, &KeyCommands::MoveBackward, -10 * s, -10 * c, -10 * (0.1 * s + 0.2 * c)},
      {"left", 1, &KeyCommands::MoveLeft, -10 * c, 10 * s, 10 * (-0.1 * c + 0.2 * s)},
      {"right", 1, &KeyCommands::MoveRight, 10 * c, -10 * s, 10 * (0.1 * c - 0.2 * s)},
      {"forward in free flight", 2, &KeyCommands::MoveForward, 10 * s * c, 10 * c * c, -10 * s},
      {"backward in free flight", 2, &KeyCommands::MoveBackward, -10 * s * c, -10 * c * c, 10 * s},
      {"left in free flight", 2, &KeyCommands::MoveLeft, -10 * c, 10 * s, 10 * (-0.1 * c + 0.2 * s)},
      {"up", 2, &KeyCommands::MoveUp, 0, 0, 10},
      {"down", 1, &KeyCommands::MoveDown, 0, 0, -10},
  };
  for (const MoveCase& m : cases) {
    SCOPED_TRACE(m.name);
    FakeCameraHost host;
    host.ground = [](double x, double y) { return 0.1 * x + 0.2 * y; };
    navigation::Camera camera(host.Hooks(), {.x = 100, .y = 200, .height = 500, .bearing = kPi / 6, .pitch = -kPi / 6});
    settings::Settings settings;
    settings.terrain = std::make_unique<settings::TerrainSettings>(25000, "Sample", "");
    settings.terrain->MovementUnit = 10;
    KeyCommands keys(camera, settings, {});
    keys.MoveMode = m.mode;
    (keys.*m.command)();
    // Free flight steps along the single-precision view direction.
    EXPECT_NEAR(camera.State().EyeX - 100, m.dx, 1e-5);
    EXPECT_NEAR(camera.State().EyeY - 200, m.dy, 1e-5);
    EXPECT_NEAR(camera.State().EyeHeight - 500, m.dHeight, 1e-5);
    EXPECT_EQ(camera.State().EyeHor, kPi / 6);
    EXPECT_EQ(camera.State().EyeVert, -kPi / 6);
  }
}

}  // namespace
