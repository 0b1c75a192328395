/*
 * Keeps the eye's pose and turns it into the matrices and view volume used for drawing. Moves
 * change the pose at once but only raise flags; UpdateView later rebuilds the view, and
 * ReportPosition tells the host when enough time has passed. Heights are stored unscaled and
 * multiplied by the exaggeration only in UpdateView. The host's map centre may lie ahead of the
 * eye, so ReportPosition adds that distance and UpdatePosition takes it off again.
 */
#include "navigation/camera.h"

#include <cmath>
#include <numbers>
#include <utility>

#include "d3dx/math.h"

namespace navigation {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr float kFieldOfView = static_cast<float>(kPi / 4);
// Length of the look-at target and up vectors, metres.
constexpr float kLookLength = 1000.0f;

}  // namespace

double BearingDegrees(double eyeHor) {
  // 7 rad is 401.07 degrees, cut to 401 and reduced to 41. fmod keeps the sign of its input, so a
  // negative remainder still needs one turn added.
  double degrees = std::fmod(std::trunc(eyeHor * 180.0 / kPi), 360.0);
  if (degrees < 0) degrees += 360.0;
  // Adding zero turns a negative zero (from a small negative angle) into 0.
  return degrees + 0.0;
}

// The fields are set directly and not through Place, which would raise both flags.
Camera::Camera(CameraHost host, const EyePose& start) : host_(std::move(host)) {
  EyeX = start.x;
  EyeY = start.y;
  EyeHeight = start.height;
  EyeHor = start.bearing;
  EyeVert = start.pitch;
}

void Camera::Moved() {
  ViewChanged = true;
  PositionChangedPending = true;
}

void Camera::Place(const EyePose& pose) {
  EyeX = pose.x;
  EyeY = pose.y;
  EyeHeight = pose.height;
  EyeHor = pose.bearing;
  EyeVert = pose.pitch;
  Moved();
}

void Camera::PlaceOverGround(double x, double y) {
  // Must be asked before EyeX and EyeY change. An eye at 150 over ground at 100, moved to ground
  // at 130, ends at 180 and stays 50 above it.
  const double oldGround = GroundHeight(EyeX, EyeY);
  EyeX = x;
  EyeY = y;
  EyeHeight += GroundHeight(EyeX, EyeY) - oldGround;
  Moved();
}

void Camera::MoveFreely(double dx, double dy, double dz) {
  EyeX += dx;
  EyeY += dy;
  EyeHeight += dz;
  Moved();
}

void Camera::Climb(double dz) {
  EyeHeight += dz;
  Moved();
}

void Camera::StepInPlace() { Moved(); }

void Camera::SetBearing(double eyeHor) {
  EyeHor = eyeHor;
  Moved();
}

void Camera::SetPitch(double eyeVert) {
  EyeVert = eyeVert;
  Moved();
}

void Camera::SetSunElevation(double radians) {
  SunAngle = radians;
  // Only the picture changes, so no position report is asked for.
  ViewChanged = true;
}

void Camera::HoverClamp(double minHoverHeight, double maxHoverHeight) {
  const double ground = GroundHeight(EyeX, EyeY);
  if (EyeHeight - ground > maxHoverHeight) EyeHeight = ground + maxHoverHeight;
  // Tested last, so the minimum has the final word when the two limits conflict. No flag is set
  // here.
  if (EyeHeight - ground < minHoverHeight) EyeHeight = ground + minHoverHeight;
}

double Camera::Exaggeration(double verticalExageration, double exagerationAdjustment) const {
  return verticalExageration * exagerationAdjustment * VertExagerationFactor;
}

d3d::Vector3 Camera::ViewDirection() const {
  // Bearing 0 looks along +Y (north) and a quarter turn along +X (east); pitch moves length from
  // the horizontal part into Z.
  return d3d::Vector3{static_cast<float>(std::sin(EyeHor) * std::cos(EyeVert)),
                      static_cast<float>(std::cos(EyeHor) * std::cos(EyeVert)),
                      static_cast<float>(std::sin(EyeVert))};
}

void Camera::UpdateView(d3d::Device& device, d3d::Light& sunLight, const ViewSettings& settings,
                        const platform::Rect& clientRect) {
  ViewChanged = false;
  const double e = Exaggeration(settings.VerticalExageration, settings.ExagerationAdjustment);

  // The sun shines from the east at its elevation, its vertical part scaled
  // like the terrain so slopes are lit as drawn.
  sunLight.direction = d3d::Vector3{static_cast<float>(-std::cos(SunAngle)), 0.0f,
                                    static_cast<float>(-std::sin(SunAngle) * e)};

  device.SetRenderState(d3d::D3DRS_LIGHTING, settings.TurnOffLighting ? platform::kFalse : platform::kTrue);
  device.SetRenderState(d3d::D3DRS_CULLMODE, settings.UseBackfaceCulling ? d3d::D3DCULL_CW : d3d::D3DCULL_NONE);

  d3d::Matrix world;
  d3dx::MatrixScaling(&world, 1.0f, 1.0f, static_cast<float>(e));
  device.SetTransform(d3d::D3DTS_WORLD, &world);

  // The eye's height is scaled like the terrain: with e = 2, an eye at 200 over ground at 100
  // becomes 400 over 200. Scaling only one of them could put the eye below the drawn ground.
  const d3d::Vector3 eye{static_cast<float>(EyeX), static_cast<float>(EyeY), static_cast<float>(EyeHeight * e)};
  const d3d::Vector3 direction = ViewDirection();
  // The long look vector protects the direction from rounding: near 6,000,000 a float moves in
  // steps of 0.5, which would swallow much of a unit vector. The length itself does not affect the
  // view matrix.
  const d3d::Vector3 target{eye.x + kLookLength * direction.x, eye.y + kLookLength * direction.y,
                            eye.z + kLookLength * direction.z};
  // The view's own up, at right angles to the view direction at every
  // pitch: it never lines up with it, and never passes below it, which
  // would roll the picture over. Looking straight down, the top of the
  // picture is the bearing; straight up, the bearing is at its foot.
  const d3d::Vector3 up{static_cast<float>(-std::sin(EyeVert) * std::sin(EyeHor)),
                        static_cast<float>(-std::sin(EyeVert) * std::cos(EyeHor)),
                        static_cast<float>(std::cos(EyeVert))};
  d3dx::MatrixLookAtRH(&ViewMatrix, &eye, &target, &up);

  const double aspect = static_cast<double>(clientRect.right - clientRect.left) /
                        static_cast<double>(clientRect.bottom - clientRect.top);
  const double eyeScaledHeight = EyeHeight * e;
  // The far setting is treated as a distance along the ground and the eye's height as the other
  // leg: height 300 and distance 400 give 500. A high eye therefore still sees ground that far
  // out.
  double farDistance = std::sqrt(eyeScaledHeight * eyeScaledHeight +
                                 settings.FarPlaneDistance * settings.FarPlaneDistance);
  if (settings.RemoveFarClippingPlane) farDistance *= 4;
  d3dx::MatrixPerspectiveFovRH(&ProjectionMatrix, kFieldOfView, static_cast<float>(aspect),
                               static_cast<float>(settings.NearPlaneDistance), static_cast<float>(farDistance));

  // Needs both matrices finished, since the view volume is derived from them.
  frustum_.Rebuild(ViewMatrix, ProjectionMatrix);
}

double Camera::MarkerDistance(std::int32_t mapScale) const {
  if (OffsetMarker == 0) return 0.0;
  // At map scale 25000 one marker unit is 100 metres, so an OffsetMarker of 3 gives 300.
  return mapScale / 250.0 * OffsetMarker;
}

void Camera::ReportPosition(double secondsOfDay, double timeForUpdateMainMap, std::int32_t mapScale) {
  if (!PositionChangedPending) return;
  // The seconds start again at midnight. Without this test a last report at 86390 would hold back
  // the next one for almost a whole day.
  const bool pastMidnight = secondsOfDay < LastPositionReport;
  if (!pastMidnight && !(secondsOfDay > LastPositionReport + timeForUpdateMainMap)) return;
  LastPositionReport = secondsOfDay;
  // Cleared before the callbacks, so a move made from inside one of them stays pending for a later
  // tick.
  PositionChangedPending = false;

  host_.positionChanged(EyeX, EyeY, EyeHor, EyeVert, HeightAboveGround());

  const double k = MarkerDistance(mapScale);
  const double middleX = EyeX + std::sin(EyeHor) * k;
  const double middleY = EyeY + std::cos(EyeHor) * k;
  // Makes UpdatePosition ignore a host that answers the centring by sending the position back,
  // which would otherwise count as a new move.
  InMiddleCallback = true;
  host_.setMiddleOfScreen(middleX, middleY);
  InMiddleCallback = false;
}

void Camera::UpdatePosition(double aX, double aY, std::int32_t mapScale) {
  // The host answering our own set-middle-of-screen call.
  if (InMiddleCallback) return;
  if (OffsetMarker != 0) {
    const double k = MarkerDistance(mapScale);
    // The host names its map centre, so the marker distance is taken off along the bearing to get
    // the eye's own position.
    aX -= std::sin(EyeHor) * k;
    aY -= std::cos(EyeHor) * k;
  }
  // An unchanged position raises no flag, so it causes neither a rebuild nor a report.
  if (aX == EyeX && aY == EyeY) return;
  PlaceOverGround(aX, aY);
}

void Camera::SetCameraFromTwoPoints(double aEyeX, double aEyeY, double aViewX, double aViewY, double aHeight) {
  EyeX = aEyeX;
  EyeY = aEyeY;
  EyeHeight = GroundHeight(aEyeX, aEyeY) + aHeight;
  // East goes first because bearings run clockwise from north: a view point due east gives a
  // quarter turn. One due west gives minus a quarter, which the next line raises to three
  // quarters.
  EyeHor = std::atan2(aViewX - aEyeX, aViewY - aEyeY);
  if (EyeHor < 0) EyeHor += 2 * kPi;
  Moved();
}

void Camera::GetPositionValues(double* aEyeHor, double* aEyeVert, double* aHeight) const {
  if (aEyeHor) *aEyeHor = EyeHor;
  if (aEyeVert) *aEyeVert = EyeVert;
  if (aHeight) *aHeight = HeightAboveGround();
}

void Camera::SetPositionValues(double aEyeHor, double aEyeVert, double aHeight) {
  EyeHor = aEyeHor;
  EyeVert = aEyeVert;
  // The height is taken above the ground under the present eye, matching what GetPositionValues
  // returns.
  EyeHeight = GroundHeight(EyeX, EyeY) + aHeight;
  // A change the host made is not reported back to it.
  ViewChanged = true;
}

platform::BOOL Camera::GetInfo(double* aBearing, double* aHeight) const {
  if (aBearing) *aBearing = BearingDegrees(EyeHor);
  if (aHeight) *aHeight = EyeHeight;
  return platform::kTrue;
}

void Camera::SetVertExageration(double aFactor) {
  VertExagerationFactor = aFactor;
  ViewChanged = true;
}

// Dividing by 180.0 keeps the fraction: 45 becomes 0.25 and then a quarter of pi.
void Camera::SetSunAngle(std::int32_t aAngle) { SetSunElevation(aAngle / 180.0 * kPi); }

void Camera::SetOffsetMarker(std::int32_t aLong) {
  OffsetMarker = aLong;
  // The eye stays, but the host's map centre shifts with the marker, so a new report is needed.
  Moved();
}

}  // namespace navigation
