#include "navigation/frustum.h"

namespace navigation {

bool Frustum::Rebuild(const d3d::Matrix& view, const d3d::Matrix& projection) {
  d3d::Matrix viewProjection;
  d3dx::MatrixMultiply(&viewProjection, &view, &projection);
  d3d::Matrix inverse;
  if (!d3dx::MatrixInverse(&inverse, nullptr, &viewProjection)) return false;

  for (std::size_t i = 0; i < FrustumCorners.size(); ++i) {
    const d3d::Vector3 clip{(i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f, (i & 4) ? 1.0f : 0.0f};
    d3dx::Vec3TransformCoord(&FrustumCorners[i], &clip, &inverse);
  }

  // The point order of each plane fixes its normal's side: with these
  // triples every normal points into the volume.
  const auto& c = FrustumCorners;
  d3dx::PlaneFromPoints(&FrustumPlanes[kNear], &c[0], &c[2], &c[1]);
  d3dx::PlaneFromPoints(&FrustumPlanes[kFar], &c[6], &c[5], &c[7]);
  d3dx::PlaneFromPoints(&FrustumPlanes[kLeft], &c[2], &c[4], &c[6]);
  d3dx::PlaneFromPoints(&FrustumPlanes[kRight], &c[7], &c[5], &c[3]);
  d3dx::PlaneFromPoints(&FrustumPlanes[kTop], &c[2], &c[6], &c[3]);
  d3dx::PlaneFromPoints(&FrustumPlanes[kBottom], &c[1], &c[4], &c[0]);
  return true;
}

}  // namespace navigation
