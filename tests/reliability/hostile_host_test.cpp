// Hosts that misbehave, on the OpenGL module: heights no ground can have,
// map tile callbacks that draw nothing, draw out of bounds or give up, and
// callbacks that call back into the control. Each has a defined outcome;
// none may crash, hang or leave the control in a state it cannot leave
// (the sanitizer tree also watches memory).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "integration/landscape_view.h"
#include "process_state/host_callbacks.h"

namespace reliability {
namespace {

using integration::CurrentHost;
using integration::kEyeAboveGround;
using integration::kEyeX;
using integration::kEyeY;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr std::uint32_t kDefaultSky = 0xFF3A63A3u;

class HostileHost : public integration::LandscapeViewTest {
 protected:
  HostileHost() : previousPosition_(control::Callbacks().positionChanged) {}
  ~HostileHost() override { control::Callbacks().positionChanged = previousPosition_; }

  // Looking down, so most of the picture is ground.
  void StartLookingDown() { Start(0.4, -0.35); }

  // Lets the ticks run until no frame is due, whatever state the control
  // ends in.
  void RunFrames() {
    for (int ms = 0; ms < 500 && control->FramePending(); ++ms) windows.Advance(1);
    windows.Advance(30);  // past the position report interval
  }

  long SkyPixelsInLowerHalf() const {
    const platform::Bitmap& picture = Picture();
    long sky = 0;
    for (int y = picture.height / 2; y < picture.height; ++y)
      for (int x = 0; x < picture.width; ++x) sky += picture.At(x, y) == kDefaultSky;
    return sky;
  }

 private:
  TolvexPositionChangedCallback previousPosition_;
};

// Heights: a host answer that no ground has is used as the nearest height
// that can be, so the eye and the landscape stay where they can be drawn,
// and answers that are good again are used as they come.
struct HeightCase {
  const char* name;
  double answer;
  double usedAs;
};

TEST_F(HostileHost, HeightsNoGroundCanHaveAreHeldToUsableOnes) {
  const double limit = process_state::kGroundHeightLimit;
  for (const HeightCase& c : {HeightCase{"NaN", kNaN, 0.0}, HeightCase{"+inf", kInf, limit},
                              HeightCase{"-inf", -kInf, -limit}, HeightCase{"1e30", 1e30, limit},
                              HeightCase{"-1e30", -1e30, -limit}}) {
    SCOPED_TRACE(c.name);
    const double answer = c.answer;
    CurrentHost().height = [answer](double, double) { return answer; };
    ASSERT_NO_FATAL_FAILURE(StartLookingDown());
    EXPECT_EQ(control->Camera().State().EyeHeight, c.usedAs + kEyeAboveGround);
    EXPECT_FALSE(control->Terrain().Chunks().empty());
    EXPECT_EQ(SkyPixelsInLowerHalf(), 0) << "the ground is not drawn";
    double bearing = kNaN, height = kNaN;
    control->GetInfo(&bearing, &height);
    EXPECT_TRUE(std::isfinite(bearing) && std::isfinite(height));

    CurrentHost().height = [](double, double) { return integration::kFlatGround; };
    control->SetPositionValues(0.4, -0.35, kEyeAboveGround);
    EXPECT_EQ(control->Camera().State().EyeHeight, integration::kFlatGround + kEyeAboveGround);
    control.reset();
  }
}

TEST_F(HostileHost, PatchesOfNaNLeaveTheRestOfTheGround) {
  CurrentHost().height = [](double x, double y) {
    return (static_cast<long>(std::floor(x / 37) + std::floor(y / 53)) & 1) ? kNaN : 150.0;
  };
  StartLookingDown();
  EXPECT_FALSE(control->Terrain().Chunks().empty());
  EXPECT_EQ(SkyPixelsInLowerHalf(), 0);
}

// Map tiles: whatever the callback does to its device context, the chunk
// is built from what the surface then holds (an image the host did not
// draw leaves what the surface held before).
void DrawsNothing(TolvexDC*, std::int32_t, std::int32_t, const char*, std::int32_t, std::int32_t, std::int32_t,
                  std::int32_t) {
  ++CurrentHost().tileCalls;
}

// Fills the whole surface, beyond the rectangle asked for, through both
// the pixel pointer and blits placed past every edge.
void PaintsOutside(TolvexDC* dc, std::int32_t, std::int32_t, const char*, std::int32_t, std::int32_t,
                   std::int32_t width, std::int32_t height) {
  ++CurrentHost().tileCalls;
  const std::int32_t w = TolvexDcWidth(dc), h = TolvexDcHeight(dc);
  std::uint32_t* pixels = TolvexDcPixels(dc);
  for (std::int32_t i = 0; i < w * h; ++i) pixels[i] = 0xFF00FFu;
  const std::vector<std::uint32_t> block(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0x00FF00u);
  const std::int32_t stride = 2 * width * 4;
  for (const auto& [x, y] : std::vector<std::pair<std::int32_t, std::int32_t>>{
           {-width, -height}, {w - 1, h - 1}, {-1, h / 2}, {INT32_MAX - 1, 0}, {0, INT32_MIN}})
    TolvexDcBlit(dc, x, y, 2 * width, 2 * height, block.data(), stride);
}

// Gives up: calls the API with arguments it refuses, then returns.
void Fails(TolvexDC* dc, std::int32_t, std::int32_t, const char*, std::int32_t, std::int32_t, std::int32_t,
           std::int32_t) {
  ++CurrentHost().tileCalls;
  const std::uint32_t pixel = 0;
  TolvexDcBlit(dc, 0, 0, 1, 1, nullptr, 4);
  TolvexDcBlit(dc, 0, 0, -5, 1, &pixel, 4);
  TolvexDcBlit(dc, 0, 0, 1, 1, &pixel, -4);
  TolvexDcBlit(nullptr, 0, 0, 1, 1, &pixel, 4);
}

struct TileCase {
  const char* name;
  TolvexMapTileCallback callback;
};

TEST_F(HostileHost, MapTileCallbacksThatMisbehaveStillGiveChunks) {
  for (const TileCase& c : {TileCase{"draws nothing", DrawsNothing}, TileCase{"paints outside", PaintsOutside},
                            TileCase{"fails", Fails}}) {
    SCOPED_TRACE(c.name);
    SetCallBackPointerMapTile(c.callback);
    CurrentHost().tileCalls = 0;
    ASSERT_NO_FATAL_FAILURE(StartLookingDown());
    EXPECT_GT(CurrentHost().tileCalls, 0);
    EXPECT_FALSE(control->Terrain().Chunks().empty());
    EXPECT_EQ(SkyPixelsInLowerHalf(), 0);
    control.reset();
  }
}

// Callbacks that call back into the control, once, at their first call
// after the eye has been sent to a place where nothing is loaded yet.
enum class Where { kMapTile, kHeight, kPosition };
enum class Action { kReset, kInit, kRefreshChunks, kSetCamera };

struct Reentry {
  Where where = Where::kMapTile;
  Action action = Action::kReset;
  bool armed = false;
  bool fired = false;
  std::int32_t initResult = -1;
  std::string ini;
  control::Terrain3DCtrlImpl* control = nullptr;
};

Reentry& Current() {
  static Reentry reentry;
  return reentry;
}

// Where the eye goes before the callbacks are armed, and where the
// re-entering calls put it.
constexpr double kAwayX = kEyeX + 3000.0;
constexpr double kInitX = kEyeX + 100.0;
constexpr double kCameraX = kEyeX + 200.0;

void CallBackIn(Where where) {
  Reentry& r = Current();
  if (!r.armed || r.fired || r.where != where) return;
  r.fired = true;
  switch (r.action) {
    case Action::kReset: r.control->Reset(); break;
    case Action::kInit:
      r.initResult = r.control->Init("Sample", integration::kPixelsPerKm, 25000.0, r.ini.c_str(), "Landscape",
                                     static_cast<std::int32_t>(kInitX), kEyeY);
      break;
    case Action::kRefreshChunks: r.control->RefreshChunks(); break;
    case Action::kSetCamera:
      r.control->SetCameraFromTwoPoints(kCameraX, kEyeY, kCameraX, kEyeY + 1000.0, kEyeAboveGround);
      break;
  }
}

double ReenteringHeight(double x, double y) {
  CallBackIn(Where::kHeight);
  return integration::HostHeight(x, y);
}
void ReenteringMapTile(TolvexDC* dc, std::int32_t a, std::int32_t b, const char* name, std::int32_t left,
                       std::int32_t top, std::int32_t width, std::int32_t height) {
  CallBackIn(Where::kMapTile);
  integration::HostMapTile(dc, a, b, name, left, top, width, height);
}
void ReenteringPosition(double, double, double, double, double) { CallBackIn(Where::kPosition); }

const char* MethodName(Action action) {
  switch (action) {
    case Action::kReset: return "Reset";
    case Action::kInit: return "Init";
    case Action::kRefreshChunks: return "RefreshChunks";
    case Action::kSetCamera: return "SetCameraFromTwoPoints";
  }
  return "";
}

struct ReentryCase {
  Where where;
  Action action;
  bool refused;
};

void PrintTo(const ReentryCase& c, std::ostream* os) {
  static const char* const kWhere[] = {"map tile", "height", "position"};
  *os << MethodName(c.action) << " from the " << kWhere[static_cast<int>(c.where)] << " callback";
}

class HostCallingBack : public HostileHost, public ::testing::WithParamInterface<ReentryCase> {
 protected:
  ~HostCallingBack() override { Current() = Reentry{}; }
};

TEST_P(HostCallingBack, IsCarriedOutOrRefusedAndSaidSo) {
  const ReentryCase c = GetParam();
  SetCallBackPointerHeight(&ReenteringHeight);
  SetCallBackPointerMapTile(&ReenteringMapTile);
  SetCallBackPositionChanged(&ReenteringPosition);
  StartLookingDown();
  control->UpdatePosition(kAwayX, kEyeY);
  Current() = Reentry{c.where, c.action, true, false, -1, ini, control.get()};
  control::Module().LastErrorText.clear();
  const long tilesBefore = CurrentHost().tileCalls;

  RunFrames();
  ASSERT_TRUE(Current().fired) << "the callback was not called";
  Current().armed = false;

  const std::string said = control::Module().LastErrorText;
  if (c.refused) {
    const std::string why = c.where == Where::kHeight && c.action == Action::kSetCamera
                                ? "from its height callback"
                                : "from a callback while the control was drawing a frame";
    EXPECT_EQ(said, std::string(MethodName(c.action)) + " was refused: the host called it " + why);
    if (c.action == Action::kInit) {
      EXPECT_EQ(Current().initResult, control::CTerrain3DCtrl::kInitRefused);
    }
    // Nothing changed: the control goes on at the place it was sent to.
    ASSERT_TRUE(control->IsInitialised());
    EXPECT_EQ(control->Camera().State().EyeX, kAwayX);
    EXPECT_FALSE(control->FramePending());
    EXPECT_FALSE(control->Terrain().Chunks().empty());
    EXPECT_EQ(SkyPixelsInLowerHalf(), 0);
    return;
  }

  EXPECT_EQ(said, "");
  switch (c.action) {
    case Action::kReset:
      EXPECT_FALSE(control->IsInitialised());
      // And it starts again as it would after any Reset.
      ASSERT_EQ(control->Init("Sample", integration::kPixelsPerKm, 25000.0, ini.c_str(), "Landscape", kEyeX, kEyeY),
                0);
      control->SetPositionValues(0.4, -0.35, kEyeAboveGround);
      Settle();
      break;
    case Action::kInit:
      EXPECT_EQ(Current().initResult, 0);
      ASSERT_TRUE(control->IsInitialised());
      EXPECT_EQ(control->Camera().State().EyeX, kInitX);
      control->SetPositionValues(0.4, -0.35, kEyeAboveGround);
      Settle();
      break;
    case Action::kRefreshChunks:
      ASSERT_TRUE(control->IsInitialised());
      Settle();
      EXPECT_GT(CurrentHost().tileCalls, tilesBefore);
      break;
    case Action::kSetCamera:
      ASSERT_TRUE(control->IsInitialised());
      RunFrames();
      EXPECT_EQ(control->Camera().State().EyeX, kCameraX);
      EXPECT_FALSE(control->FramePending());
      break;
  }
  EXPECT_FALSE(control->Terrain().Chunks().empty());
  EXPECT_EQ(SkyPixelsInLowerHalf(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    , HostCallingBack,
    ::testing::Values(ReentryCase{Where::kMapTile, Action::kReset, true},
                      ReentryCase{Where::kMapTile, Action::kInit, true},
                      ReentryCase{Where::kMapTile, Action::kRefreshChunks, true},
                      ReentryCase{Where::kMapTile, Action::kSetCamera, false},
                      ReentryCase{Where::kHeight, Action::kReset, true},
                      ReentryCase{Where::kHeight, Action::kInit, true},
                      ReentryCase{Where::kHeight, Action::kRefreshChunks, true},
                      ReentryCase{Where::kHeight, Action::kSetCamera, true},
                      ReentryCase{Where::kPosition, Action::kReset, false},
                      ReentryCase{Where::kPosition, Action::kInit, false},
                      ReentryCase{Where::kPosition, Action::kRefreshChunks, false},
                      ReentryCase{Where::kPosition, Action::kSetCamera, false}));

}  // namespace
}  // namespace reliability
