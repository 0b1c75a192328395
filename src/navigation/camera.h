// The eye and what hangs on it: position, view angles, the host factor of
// the vertical exaggeration, the sun's elevation, the flags by which
// commands ask for a new view and a position report, the view and
// projection matrices and the view volume, and the exchange of the eye
// position with the host.
//
// The camera owns its state: others read it through State() and change it
// only through the camera's operations, each of which sets ViewChanged
// (rebuild the view at the next frame) and, for a move the host has not
// made itself, PositionChangedPending (tell the host at the next allowed
// tick); HoverClamp, UpdateView and ReportPosition do the work.
//
// Single-threaded: everything runs on the control's window thread. The one
// re-entrancy handled is the host calling UpdatePosition from inside the
// set-middle-of-screen callback, which is ignored.
#pragma once

#include <cstdint>
#include <functional>

#include "d3d/d3d.h"
#include "navigation/frustum.h"
#include "platform/win_types.h"

namespace navigation {

// What the camera asks of the host. The ground height is asked anew at
// every use, never cached.
struct CameraHost {
  std::function<double(double x, double y)> groundHeight;
  std::function<void(double eyeX, double eyeY, double eyeHor, double eyeVert, double heightAboveGround)>
      positionChanged;
  std::function<void(double x, double y)> setMiddleOfScreen;
};

// The settings UpdateView reads, gathered by the caller from the
// per-map-type and general groups and the derived clipping distances.
struct ViewSettings {
  double VerticalExageration = 1.0;
  double ExagerationAdjustment = 1.0;
  bool TurnOffLighting = false;
  bool UseBackfaceCulling = true;
  bool RemoveFarClippingPlane = false;
  double NearPlaneDistance = 0.0;  // metres
  double FarPlaneDistance = 0.0;   // metres, before the camera's own adjustments
};

// The bearing of eyeHor in whole degrees, 0 to 359: truncated toward zero
// first, then brought into range by whole turns (so -0.01 rad gives 0 and
// -0.02 rad gives 359). A non-finite angle gives NaN.
double BearingDegrees(double eyeHor);

// Where the eye is and where it looks.
struct EyePose {
  double x = 0.0;
  double y = 0.0;
  double height = 0.0;   // above the datum, metres
  double bearing = 0.0;  // radians clockwise from grid north
  double pitch = 0.0;    // radians, positive looking up
};

// The camera's state under its design names.
struct CameraState {
  double EyeX = 0.0;
  double EyeY = 0.0;
  double EyeHeight = 0.0;  // above the datum, metres
  double EyeHor = 0.0;     // bearing, radians clockwise from grid north
  double EyeVert = 0.0;    // radians, positive looking up
  double VertExagerationFactor = 1.0;
  double SunAngle = 0.0;  // elevation, radians
  std::int32_t OffsetMarker = 0;
  bool ViewChanged = false;
  bool PositionChangedPending = false;
  double LastPositionReport = -1.0;
  bool InMiddleCallback = false;
  d3d::Matrix ViewMatrix{};
  d3d::Matrix ProjectionMatrix{};
};

// The state is a private base, so the camera's own code names its fields
// as the design does while everyone else only reads them.
class Camera : private CameraState {
 public:
  // The eye starts at start, nothing pending.
  explicit Camera(CameraHost host, const EyePose& start = {});

  const CameraState& State() const { return *this; }

  // The moves. Each sets ViewChanged and PositionChangedPending, also when
  // it changes nothing.
  // Puts the eye exactly at pose.
  void Place(const EyePose& pose);
  // Puts the eye over (x, y), keeping its height above the ground: the
  // ground is asked at the old point and the new.
  void PlaceOverGround(double x, double y);
  void MoveOverGround(double dx, double dy) { PlaceOverGround(EyeX + dx, EyeY + dy); }
  // Moves the eye by (dx, dy, dz) metres, the height with it.
  void MoveFreely(double dx, double dy, double dz);
  void Climb(double dz);
  // The step of a command that had nothing to step by: no move, but asked
  // for as one.
  void StepInPlace();
  void SetBearing(double eyeHor);
  void SetPitch(double eyeVert);

  // Asks for the view to be rebuilt at the next frame, the eye unchanged
  // (the sky, the chunks or their geometry changed).
  void RequestNewView() { ViewChanged = true; }
  // A frame showed what the view asked for without rebuilding it.
  void ViewShown() { ViewChanged = false; }
  // Sets the sun's elevation in radians.
  void SetSunElevation(double radians);

  // Keeps the eye between ground + minHover and ground + maxHover; when the
  // minimum exceeds the maximum, the minimum wins.
  void HoverClamp(double minHoverHeight, double maxHoverHeight);

  // Clears ViewChanged; writes the sun's direction into sunLight; sets the
  // lighting and cull-mode render states and the world transform (heights
  // scaled by the exaggeration) on device; rebuilds ViewMatrix,
  // ProjectionMatrix and the view volume for the client rectangle's aspect.
  // The view and projection are not set on the device: the frame does that.
  void UpdateView(d3d::Device& device, d3d::Light& sunLight, const ViewSettings& settings,
                  const platform::Rect& clientRect);

  // Called every timer tick with the current seconds of the day (UTC).
  // When a report is pending and more than timeForUpdateMainMap seconds
  // have passed since the last one (or the clock went past midnight),
  // tells the host the position, then asks it to centre its map on the
  // point OffsetMarker units ahead of the eye.
  void ReportPosition(double secondsOfDay, double timeForUpdateMainMap, std::int32_t mapScale);

  // The automation methods. The control calls GetPositionValues and
  // SetPositionValues only while it is initialised.
  void UpdatePosition(double aX, double aY, std::int32_t mapScale);
  void SetCameraFromTwoPoints(double aEyeX, double aEyeY, double aViewX, double aViewY, double aHeight);
  // A null pointer is skipped.
  void GetPositionValues(double* aEyeHor, double* aEyeVert, double* aHeight) const;
  void SetPositionValues(double aEyeHor, double aEyeVert, double aHeight);
  // Writes the bearing in whole degrees and EyeHeight (above the datum);
  // a null pointer is skipped. Always TRUE.
  platform::BOOL GetInfo(double* aBearing, double* aHeight) const;
  void SetVertExageration(double aFactor);
  void SetSunAngle(std::int32_t aAngle);  // whole degrees
  void SetOffsetMarker(std::int32_t aLong);

  // E: the factor every height is multiplied by in the scaled world.
  double Exaggeration(double verticalExageration, double exagerationAdjustment) const;
  // Unit vector of the view, single precision.
  d3d::Vector3 ViewDirection() const;
  double GroundHeight(double x, double y) const { return host_.groundHeight(x, y); }
  double HeightAboveGround() const { return EyeHeight - GroundHeight(EyeX, EyeY); }
  const Frustum& ViewVolume() const { return frustum_; }

 private:
  // The distance of the host's map centre ahead of the eye, in metres.
  double MarkerDistance(std::int32_t mapScale) const;
  // Sets ViewChanged and PositionChangedPending.
  void Moved();

  CameraHost host_;
  Frustum frustum_;
};

}  // namespace navigation
