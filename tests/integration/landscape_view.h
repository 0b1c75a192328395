// A control on the real OpenGL module over a landscape the test defines:
// its own height function and its own map, drawn by world position into
// the tile device context through the host's C API, on a small window and
// a short far plane so that every visible chunk loads in the first frame.
//
// The test also works out, independently of the control, which world point
// each pixel of the picture looks at (the right-handed look-at and the
// vertical field of view of pi/4 the camera uses), so that it can say
// which pixels must show the ground and which map colour they must carry.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "control/terrain3d_ctrl_impl.h"
#include "integration/gl_services.h"
#include "platform/bitmap.h"
#include "platform/dc_api.h"
#include "support/host_callbacks_guard.h"
#include "support/temp_folder.h"
#include "tolvex3d/host_callbacks.h"

namespace integration {

constexpr int kViewWidth = 160;
constexpr int kViewHeight = 80;
constexpr double kPixelsPerKm = 100.0;  // 10 m per map pixel
constexpr double kMetresPerPixel = 1000.0 / kPixelsPerKm;
constexpr double kFlatGround = 120.0;
constexpr double kEyeAboveGround = 300.0;
constexpr double kFarPlane = 2000.0;
// Far from the grid's origin so that no chunk key is negative, and not on
// a chunk edge (chunks are 600 m: 12 samples of 50 m on a 64-texel tile).
constexpr std::int32_t kEyeX = 10030;
constexpr std::int32_t kEyeY = 10070;

// 64-texel tiles keep chunks small, LoadTilesFirst loads every visible
// chunk in the frame after a view change, and no extra chunk is loaded.
inline constexpr const char* kSettings =
    "[Sample]\r\n"
    "FarClippingPlane=2000\r\n"
    "[Display Settings - Landscape]\r\n"
    "MaxTextureWidth=64\r\n"
    "MaxTextureHeight=64\r\n"
    "LoadTilesFirst=1\r\n"
    "BackgroundLoadExtraTiles=0\r\n";

// What the test's host answers: a ground height and a map colour
// (0xRRGGBB) at a world point.
using HeightField = std::function<double(double x, double y)>;
using MapColours = std::function<std::uint32_t(double x, double y)>;

struct LandscapeHost {
  HeightField height;
  MapColours map;
  long tileCalls = 0;
};

// The host the callbacks reach: function pointers carry no state.
inline LandscapeHost& CurrentHost() {
  static LandscapeHost host;
  return host;
}

inline double HostHeight(double x, double y) { return CurrentHost().height(x, y); }

// Paints the map of the rectangle north up, as a host does: row 0 is the
// rectangle's northern edge (map pixel rows grow northward), column 0 its
// western edge; each pixel shows the map colour at its centre.
inline void HostMapTile(TolvexDC* dc, std::int32_t, std::int32_t, const char*, std::int32_t left, std::int32_t top,
                        std::int32_t width, std::int32_t height) {
  ++CurrentHost().tileCalls;
  const int w = std::min(width, TolvexDcWidth(dc));
  const int h = std::min(height, TolvexDcHeight(dc));
  if (w <= 0 || h <= 0) return;
  const auto columns = static_cast<std::size_t>(w);
  std::vector<std::uint32_t> tile(columns * static_cast<std::size_t>(h));
  for (int r = 0; r < h; ++r) {
    const double y = (top + height - 1 - r + 0.5) * kMetresPerPixel;
    for (int c = 0; c < w; ++c) {
      const double x = (left + c + 0.5) * kMetresPerPixel;
      tile[static_cast<std::size_t>(r) * columns + static_cast<std::size_t>(c)] = 0xFF000000u | CurrentHost().map(x, y);
    }
  }
  TolvexDcBlit(dc, 0, 0, w, h, tile.data(), w * 4);
}

struct Vec {
  double x = 0, y = 0, z = 0;
};
inline Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec operator*(double k, Vec a) { return {k * a.x, k * a.y, k * a.z}; }
inline Vec Cross(Vec a, Vec b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
inline Vec Normalised(Vec a) { return (1.0 / std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z)) * a; }

// The eye as the control holds it: position with its height above the
// datum, bearing clockwise from north and pitch, both in radians.
struct EyeView {
  double x = 0, y = 0, z = 0, hor = 0, vert = 0;
};

// The ray through the picture point (px, py), pixel centres at +0.5, rows
// from the top. Its component along the view direction is 1, so the ray
// parameter of a hit is its depth.
inline Vec PixelRay(const EyeView& eye, double px, double py) {
  const Vec forward{std::sin(eye.hor) * std::cos(eye.vert), std::cos(eye.hor) * std::cos(eye.vert), std::sin(eye.vert)};
  const Vec up{-std::sin(eye.vert) * std::sin(eye.hor), -std::sin(eye.vert) * std::cos(eye.hor), std::cos(eye.vert)};
  const Vec back = -1.0 * forward;
  const Vec right = Normalised(Cross(up, back));
  const Vec upward = Cross(back, right);
  const double tanHalf = std::tan(std::numbers::pi / 8);
  const double aspect = static_cast<double>(kViewWidth) / kViewHeight;
  const double ndcX = 2.0 * px / kViewWidth - 1.0;
  const double ndcY = 1.0 - 2.0 * py / kViewHeight;
  return forward + (ndcX * tanHalf * aspect) * right + (ndcY * tanHalf) * upward;
}

// Where the ray first meets the ground of height, no farther than maxDepth
// along the view: marched in 1 m steps, then halved down to a millimetre.
inline std::optional<Vec> GroundHit(const EyeView& eye, Vec ray, const HeightField& height, double maxDepth) {
  const Vec origin{eye.x, eye.y, eye.z};
  auto below = [&](double t) {
    const Vec p = origin + t * ray;
    return p.z <= height(p.x, p.y);
  };
  double previous = 0.0;
  for (double t = 1.0; t <= maxDepth; t += 1.0) {
    if (!below(t)) {
      previous = t;
      continue;
    }
    double lo = previous, hi = t;
    while (hi - lo > 1e-3) {
      const double mid = (lo + hi) / 2;
      (below(mid) ? hi : lo) = mid;
    }
    return origin + hi * ray;
  }
  return std::nullopt;
}

// The same for level ground at height ground, solved directly.
inline std::optional<Vec> LevelGroundHit(const EyeView& eye, Vec ray, double ground, double maxDepth) {
  if (ray.z >= 0) return std::nullopt;
  const double t = (ground - eye.z) / ray.z;
  if (t <= 0 || t > maxDepth) return std::nullopt;
  return Vec{eye.x, eye.y, eye.z} + t * ray;
}

struct Rgb {
  int r = 0, g = 0, b = 0;
};
inline Rgb Channels(std::uint32_t pixel) {
  return {static_cast<int>((pixel >> 16) & 0xFF), static_cast<int>((pixel >> 8) & 0xFF),
          static_cast<int>(pixel & 0xFF)};
}

class LandscapeViewTest : public ::testing::Test, protected GlServices {
 protected:
  LandscapeViewTest() {
    CurrentHost() = LandscapeHost{[](double, double) { return kFlatGround; },
                                  [](double, double) { return 0xC0C0C0u; }, 0};
    SetCallBackPointerHeight(&HostHeight);
    SetCallBackPointerMapTile(&HostMapTile);
  }
  ~LandscapeViewTest() override {
    control.reset();
    CurrentHost() = LandscapeHost{};
  }

  // Starts the control with the eye kEyeAboveGround over the ground at
  // (kEyeX, kEyeY), looking along bearing at pitch, and lets every frame
  // that is due be drawn.
  void Start(double bearing, double pitch) {
    control = std::make_unique<control::Terrain3DCtrlImpl>(services, kViewWidth, kViewHeight);
    ASSERT_EQ(control->Init("Sample", kPixelsPerKm, 25000.0, ini.c_str(), "Landscape", kEyeX, kEyeY), 0)
        << control->LastErrorText();
    control->SetPositionValues(bearing, pitch, kEyeAboveGround);
    Settle();
  }

  // Turns the eye and redraws.
  void Look(double bearing, double pitch) {
    control->SetPositionValues(bearing, pitch, kEyeAboveGround);
    Settle();
  }

  void Settle() {
    for (int ms = 0; ms < 1000 && control->FramePending(); ++ms) windows.Advance(1);
    windows.Advance(2 * platform::WindowSystem::kMinimumTimerPeriodMs);
    ASSERT_TRUE(control->IsInitialised()) << control->LastErrorText() << " / " << std::hex << control->LastResult();
    ASSERT_FALSE(control->FramePending()) << "the view did not settle";
    ASSERT_GT(control->Stats().framesDrawn, 0);
  }

  // The eye as the control now holds it.
  EyeView Eye() const {
    const navigation::Camera& camera = control->Camera();
    const navigation::CameraState& eye = camera.State();
    return {eye.EyeX, eye.EyeY, eye.EyeHeight, eye.EyeHor, eye.EyeVert};
  }

  const platform::Bitmap& Picture() const { return *windows.Picture(control->GetSafeHwnd()); }

  testing_support::ScopedHostCallbacks hostCallbacks;  // first made, last gone
  TempFolder folder;
  std::string ini = folder.Write("landscape.ini", kSettings);
  std::unique_ptr<control::Terrain3DCtrlImpl> control;
};

}  // namespace integration
