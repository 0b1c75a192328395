// View volumes made the way the camera makes them:
// a right-handed look-at view and a perspective projection.
#pragma once

#include "d3dx/math.h"
#include "navigation/frustum.h"

namespace testing_support {

// fovy in radians; aspect = width / height.
inline navigation::Frustum ViewVolume(d3d::Vector3 eye, d3d::Vector3 at, float fovy, float aspect, float zn,
                                      float zf) {
  const d3d::Vector3 up{0, 0, 1};
  d3d::Matrix view, projection;
  d3dx::MatrixLookAtRH(&view, &eye, &at, &up);
  d3dx::MatrixPerspectiveFovRH(&projection, fovy, aspect, zn, zf);
  navigation::Frustum frustum;
  frustum.Rebuild(view, projection);
  return frustum;
}

}  // namespace testing_support
