// Turning and pitching the view by dragging with the left button: the
// landscape point under the cursor at the press stays under the cursor.
// Angles are measured on the view and projection saved at the press, so
// the turn does not feed back into its own measurement while the view
// changes. Only the camera's EyeHor and EyeVert change, never the position.
//
// The mouse is not captured: while the cursor is outside the window no
// moves arrive, and a release outside is not seen, so the drag goes on
// when the cursor comes back, until a button release, a focus loss or an
// activation change ends it.
//
// Single-threaded: runs on the control's window thread.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "d3d/d3d_types.h"
#include "navigation/camera.h"
#include "platform/control_base.h"
#include "platform/win_types.h"

namespace navigation {

// The bearing (clockwise from north, like EyeHor) and the elevation
// (positive upward) of a ray, radians.
struct RayAngles {
  double bearing = 0.0;
  double elevation = 0.0;
};

// The world transform currently set on the device; none when there is no
// device yet.
using WorldTransformSource = std::function<std::optional<d3d::Matrix>()>;

class MouseLook {
 public:
  // camera and clientRect must outlive the object.
  MouseLook(Camera& camera, const platform::Rect& clientRect, WorldTransformSource worldTransform);

  // The angles of the ray through client point (px, py), from the matrices
  // saved at the press and the device's world transform, in single
  // precision. A ray past the zenith or the nadir of the view's vertical
  // plane keeps the view's bearing and has an elevation beyond pi/2, so
  // angles run on smoothly across them. None when world x view has no inverse (an exaggeration of
  // 0, or no view built yet), when there is no device, or when the window
  // has no area.
  std::optional<RayAngles> PickAngles(std::int32_t px, std::int32_t py) const;

  // Starts a drag at (px, py), also while one is going on. For an
  // initialised control only.
  void ButtonDown(std::int32_t px, std::int32_t py);
  // While dragging: EyeHor and EyeVert follow the cursor, the bearing
  // wrapped into 0 to 2 pi and the pitch held within plus and minus pi/2.
  // While walking the bearing belongs to the walk and only the pitch moves.
  // Where no angles can be had the view stays as it is.
  void MouseMove(std::int32_t px, std::int32_t py, bool walking);
  void EndDrag() { Dragging = false; }

  bool Dragging = false;
  platform::Point DragStartPoint;
  d3d::Matrix DragViewMatrix{};
  d3d::Matrix DragProjectionMatrix{};
  double DragAnchorBearing = 0.0;
  double DragAnchorPitch = 0.0;

 private:
  Camera& camera_;
  const platform::Rect& clientRect_;
  WorldTransformSource worldTransform_;
  // False when the press gave no angles: the drag then leaves the view.
  bool anchored_ = false;
};

}  // namespace navigation
