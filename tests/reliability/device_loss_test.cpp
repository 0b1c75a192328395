// Device loss, again and again, on the OpenGL module: each cycle the device
// is lost, then reports that it is not reset, is released and created
// anew, and the chunks are rebuilt. Memory must stay flat, nothing may
// leak (the sanitizer tree checks at exit), and the picture after the last
// recovery must be the one a fresh start draws.
//
// TOLVEX3D_LOSS_CYCLES sets the number of cycles (default 1000); resident
// memory is compared between the tenth of the run and its end, the 100th
// cycle and the 1000th by default. Under AddressSanitizer the comparison is
// only recorded: its quarantine keeps freed blocks resident for a while
// (with the quarantine off, the run grows by less than a megabyte there
// too).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "integration/landscape_view.h"
#include "reliability/resident_memory.h"
#include "support/scoped_env.h"

namespace reliability {
namespace {

int CyclesToRun() {
  const char* text = std::getenv("TOLVEX3D_LOSS_CYCLES");
  const int cycles = text ? std::atoi(text) : 1000;
  return cycles >= 10 ? cycles : 10;
}

// Memory a run may gain between the two measurements without being said to
// grow: allocator and driver pools settle in steps of this order.
constexpr std::int64_t kGrowthAllowance = 2 * 1024 * 1024;

double Hills(double x, double y) { return 120.0 + 40.0 * std::sin(x / 300.0) * std::cos(y / 410.0); }
std::uint32_t Squares(double x, double y) {
  return (static_cast<int>(std::floor(x / 250.0) + std::floor(y / 250.0)) & 1) ? 0xEE4422u : 0x22EE44u;
}

class DeviceLossCycles : public integration::LandscapeViewTest {
 protected:
  DeviceLossCycles() {
    integration::CurrentHost().height = Hills;
    integration::CurrentHost().map = Squares;
  }

  void StartLookingDown() { Start(0.4, -0.35); }

  // Asks for frames until the device has been lost and created anew, then
  // lets the rebuilt view settle.
  void LoseAndRecover() {
    const std::int64_t before = control->Graphics().devicesCreated();
    for (int tries = 0; tries < 20 && control->Graphics().devicesCreated() == before; ++tries) {
      control->NeedUpdate();
      windows.Advance(3 * platform::WindowSystem::kMinimumTimerPeriodMs);
    }
    ASSERT_EQ(control->Graphics().devicesCreated(), before + 1) << "no recovery";
    Settle();
  }
};

TEST_F(DeviceLossCycles, RecoverEveryTimeWithoutGrowthAndDrawTheFreshPicture) {
  const int cycles = CyclesToRun();
  platform::Bitmap recovered;
  std::int64_t early = 0, late = 0;
  {
    // Every device the run creates is lost after two presented frames, the
    // one after the last cycle excepted.
    const std::string faults = "lost=1@2x" + std::to_string(cycles);
    ScopedEnv env("TOLVEX3D_D3D9_FAULTS", faults.c_str());
    StartLookingDown();
    const std::size_t chunks = control->Terrain().Chunks().size();
    ASSERT_GT(chunks, 0u);
    for (int cycle = 1; cycle <= cycles; ++cycle) {
      SCOPED_TRACE("cycle " + std::to_string(cycle));
      ASSERT_NO_FATAL_FAILURE(LoseAndRecover());
      ASSERT_EQ(control->Terrain().Chunks().size(), chunks) << "chunks not rebuilt";
      if (cycle == cycles / 10) early = ResidentBytes();
    }
    late = ResidentBytes();
    EXPECT_EQ(control->Graphics().devicesCreated(), cycles + 1);
    // The device now in use is healthy: frames reach the window again.
    const std::int32_t presented = control->Stats().framesPresented;
    control->NeedUpdate();
    windows.Advance(3 * platform::WindowSystem::kMinimumTimerPeriodMs);
    EXPECT_GT(control->Stats().framesPresented, presented);
    recovered = Picture();
    control.reset();
  }
  ASSERT_GT(early, 0) << "cannot read /proc/self/statm";
  RecordProperty("resident_growth_bytes", std::to_string(late - early));
#ifndef TOLVEX_ASAN
  EXPECT_LE(late - early, kGrowthAllowance)
      << "resident memory grew from " << early << " to " << late << " bytes between cycle " << cycles / 10
      << " and cycle " << cycles;
#endif

  StartLookingDown();
  const platform::Bitmap fresh = Picture();
  ASSERT_EQ(fresh.width, recovered.width);
  ASSERT_EQ(fresh.height, recovered.height);
  long differing = 0;
  for (std::size_t i = 0; i < fresh.pixels.size(); ++i) differing += fresh.pixels[i] != recovered.pixels[i];
  EXPECT_EQ(differing, 0) << "pixels that differ from a fresh start";
}

}  // namespace
}  // namespace reliability
