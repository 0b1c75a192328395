// A long flight on the OpenGL module over regions several times the far
// plane across (the host's built-in sample, and a grid), walking a long
// path with key moves and mouse turns mixed in, so that chunks are loaded
// and evicted again and again. The loaded chunks stay within MaxChunks
// throughout, and resident memory at the end is within 5 % of what it was
// after the first sixth of the flight (ten minutes of the hour), or after
// the first 30 s in a shorter one, by when the chunk budget has filled;
// the sanitizer tree checks for leaks at exit.
//
// TOLVEX3D_FLIGHT_MINUTES sets the virtual time of each flight (default 1,
// the form CI runs; `bash scripts/long-runs.sh` flies the hour).
// Under AddressSanitizer the memory comparison is only recorded: its
// quarantine keeps freed blocks resident for a while.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "control/module_globals.h"
#include "control/terrain3d_ctrl_impl.h"
#include "host/binding/region_binding.h"
#include "host/region/region_data.h"
#include "host/region/sample_landscape.h"
#include "host/region/topographic_map.h"
#include "host/view/region_setup.h"
#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/message_box.h"
#include "platform/module_loader.h"
#include "platform/services.h"
#include "platform/window_system.h"
#include "process_state/host_callbacks.h"
#include "reliability/resident_memory.h"
#include "support/temp_folder.h"
#include "tolvex3d/path.h"

namespace reliability {
namespace {

constexpr int kDefaultMinutes = 1;

int FlightMinutes() {
  const char* text = std::getenv("TOLVEX3D_FLIGHT_MINUTES");
  const int minutes = text ? std::atoi(text) : kDefaultMinutes;
  return minutes >= 1 ? minutes : 1;
}

constexpr int kStepMs = 100;
constexpr double kPixelsPerKm = 100.0;  // 10 m a map pixel: chunks of 640 m
constexpr std::int32_t kWalkSpeed = 200;  // metres per second
constexpr int kWidth = 160, kHeight = 80;

// Small tiles and a texture budget of 244 of them, so that moving on
// evicts chunks all the time.
constexpr const char* kSettings =
    "[Display Settings - Flight]\r\n"
    "MaxTextureWidth=64\r\n"
    "MaxTextureHeight=64\r\n"
    "MaxTextureMemory=4000000\r\n"
    "MinTextureMemory=1048576\r\n";

// Back and forth across the region in lines 2 km apart, 10 % in from its
// edges, until the path is at least length metres long.
std::vector<double> LawnmowerPath(const host::Extent& e, double length) {
  const double west = e.west + 0.1 * e.Width(), east = e.east - 0.1 * e.Width();
  const double south = e.south + 0.1 * e.Height(), north = e.north - 0.1 * e.Height();
  std::vector<double> xy;
  double walked = 0, y = south, step = 2000;
  bool eastward = true;
  while (walked < length) {
    xy.insert(xy.end(), {eastward ? west : east, y, eastward ? east : west, y});
    walked += east - west + std::abs(step);
    if (y + step > north || y + step < south) step = -step;
    y += step;
    eastward = !eastward;
  }
  return xy;
}

// An ESRI ASCII grid of gentle hills, cells of 50 m: 20 km across, four
// times the far plane.
std::string HillGrid() {
  constexpr int kSide = 400;
  std::string text = "ncols " + std::to_string(kSide) + "\nnrows " + std::to_string(kSide) +
                     "\nxllcorner 500000\nyllcorner 6200000\ncellsize 50\n";
  for (int r = 0; r < kSide; ++r) {
    for (int c = 0; c < kSide; ++c) {
      text += std::to_string(300 + static_cast<int>(120 * std::sin(c / 23.0) * std::cos(r / 31.0)));
      text += ' ';
    }
    text += '\n';
  }
  return text;
}

class LongFlight : public ::testing::Test {
 protected:
  LongFlight() : saved_(control::Callbacks()) {}
  ~LongFlight() override {
    control_.reset();
    control::Callbacks() = saved_;
  }

  void Fly(const host::HeightSource& heights, const host::MapPainter& map) {
    const host::RegionBinding binding(heights, map, 1000.0 / kPixelsPerKm);
    host::RegisterCallbacks(binding);
    const host::Extent e = heights.extent();
    control_ = std::make_unique<control::Terrain3DCtrlImpl>(services_, kWidth, kHeight);
    const host::MapPoint start = binding.ToControl({e.west + 0.1 * e.Width(), e.south + 0.1 * e.Height()});
    ASSERT_EQ(control_->Init("Sample", kPixelsPerKm, 25000.0, ini_.c_str(), "Flight",
                             static_cast<std::int32_t>(start.x), static_cast<std::int32_t>(start.y)),
              0)
        << control::Module().LastErrorText;
    const platform::HWND window = control_->GetSafeHwnd();
    windows_.SetForegroundWindow(window);
    control_->RegisterKeyHWND(static_cast<std::int32_t>(window));
    control_->SetPositionValues(0.0, -0.3, 300.0);

    const int steps = FlightMinutes() * 60 * 1000 / kStepMs;
    std::vector<double> path = LawnmowerPath(e, 1.1 * kWalkSpeed * steps * kStepMs / 1000.0);
    for (std::size_t i = 0; i < path.size(); i += 2) {
      const host::MapPoint local = binding.ToControl({path[i], path[i + 1]});
      path[i] = local.x;
      path[i + 1] = local.y;
    }
    const std::int32_t handle = TolvexCreatePath(path.data(), static_cast<std::int32_t>(path.size() / 2));
    ASSERT_NE(handle, 0);
    control_->SetPathToWalk(handle);
    TolvexDestroyPath(handle);
    control_->SetWalkSpeed(kWalkSpeed, 2);
    control_->StartWalk();

    const int earlyStep = std::max(steps / 6, 30 * 1000 / kStepMs);
    std::int64_t early = 0;
    std::size_t mostChunks = 0;
    for (int step = 1; step <= steps; ++step) {
      MixIn(step);
      // The whole step passes in one tick, as a host's timer that fell
      // behind would deliver it; two more draw the frames it asks for.
      constexpr std::int64_t kTwoTicksMs = 2 * platform::WindowSystem::kMinimumTimerPeriodMs;
      clock_.Advance(kStepMs - kTwoTicksMs);
      windows_.Advance(kTwoTicksMs);
      ASSERT_TRUE(control_->IsInitialised()) << "step " << step << ": " << control::Module().LastErrorText;
      const terrain::ChunkGrid& grid = control_->Terrain();
      ASSERT_LE(grid.Chunks().size(), static_cast<std::size_t>(grid.MaxChunks)) << "step " << step;
      mostChunks = std::max(mostChunks, grid.Chunks().size());
      if (step == earlyStep) early = ResidentBytes();
    }
    const std::int64_t late = ResidentBytes();

    double walked = 0;
    control_->GetWalkLengthDone(&walked);
    EXPECT_GT(walked, 0.9 * kWalkSpeed * steps * kStepMs / 1000.0) << "the walk did not keep up with the clock";
    // Chunks were loaded and evicted over and over, not loaded once.
    const long long loads = binding.tileCalls();
    EXPECT_GT(loads, 4 * static_cast<long long>(mostChunks)) << "only " << loads << " chunk loads";
    RecordProperty("chunk_loads", std::to_string(loads));
    RecordProperty("resident_start_bytes", std::to_string(early));
    RecordProperty("resident_end_bytes", std::to_string(late));
    ASSERT_GT(early, 0) << "cannot read /proc/self/statm";
#ifndef TOLVEX_ASAN
    EXPECT_LE(static_cast<double>(late), 1.05 * static_cast<double>(early))
        << "resident memory grew from " << early << " to " << late << " bytes";
#endif
    control_.reset();
  }

 private:
  // Key moves and mouse turns among the walk's own moves.
  void MixIn(int step) {
    if (step % 50 == 10) keyboard_.Press('W');
    if (step % 50 == 15) keyboard_.Release('W');
    if (step % 70 == 30) keyboard_.Tap('A');
    if (step % 90 == 45) {
      const platform::HWND window = control_->GetSafeHwnd();
      windows_.SendMessage(window, platform::WM_LBUTTONDOWN, platform::MK_LBUTTON, platform::MakePointParam(80, 50));
      windows_.SendMessage(window, platform::WM_MOUSEMOVE, platform::MK_LBUTTON, platform::MakePointParam(95, 45));
      windows_.SendMessage(window, platform::WM_LBUTTONUP, 0, platform::MakePointParam(95, 45));
    }
  }

  process_state::HostCallbacks saved_;
  TempFolder folder_;
  std::string ini_ = folder_.Write("flight.ini", kSettings);
  platform::ManualClock clock_{platform::SystemTime{6, 0, 0, 0}};
  platform::WindowSystem windows_{&clock_};
  platform::ScriptedKeyboard keyboard_;
  platform::RecordingMessageBox messageBox_;
  platform::SharedObjectLoader modules_;
  platform::Services services_{&clock_, &windows_, &keyboard_, &messageBox_, &modules_};
  std::unique_ptr<control::Terrain3DCtrlImpl> control_;
};

TEST_F(LongFlight, OverTheBuiltInSampleRegion) {
  const host::SampleLandscape heights;
  const host::TopographicMap map(heights);
  Fly(heights, map);
}

TEST_F(LongFlight, OverAGridFourFarPlanesAcross) {
  TempFolder folder;
  host::RegionRequest request;
  request.dem = folder.Write("hills.asc", HillGrid());
  const host::RegionData region(request);
  Fly(region.heights(), region.map());
}

}  // namespace
}  // namespace reliability
