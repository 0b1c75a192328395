/*
 * Computes the matrix, vector and plane operations needed to place a camera, project points and
 * intersect lines with planes. Matrices act on row vectors, so a translation sits in the last row
 * and view axes stand in columns. The larger functions are built from the small vector ones: the
 * view matrix and the plane from subtraction, cross product and normalisation, the line
 * intersection from PlaneDotCoord. Results go to out, which is also returned so that calls can be
 * nested; a null return means there is no result.
 */
#include "d3dx/math.h"

#include <cmath>

namespace d3dx {

Matrix* MatrixIdentity(Matrix* out) {
  *out = Matrix{};
  for (int i = 0; i < 4; ++i) out->m[i][i] = 1.0f;
  return out;
}

Matrix* MatrixMultiply(Matrix* out, const Matrix* m1, const Matrix* m2) {
  // Built in a local so that out may be one of the inputs.
  Matrix product;
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 4; ++column) {
      float sum = 0.0f;
      for (int k = 0; k < 4; ++k) sum += m1->m[row][k] * m2->m[k][column];
      product.m[row][column] = sum;
    }
  }
  *out = product;
  return out;
}

namespace {

// The determinant of the 3 x 3 matrix left when row skipRow and column
// skipColumn are struck out of a.
double Minor(const double a[4][4], int skipRow, int skipColumn) {
  double s[3][3];
  // i and j count only the rows and columns kept, so the nine remaining elements close up into s.
  for (int r = 0, i = 0; r < 4; ++r) {
    if (r == skipRow) continue;
    for (int c = 0, j = 0; c < 4; ++c) {
      if (c == skipColumn) continue;
      s[i][j++] = a[r][c];
    }
    ++i;
  }
  return s[0][0] * (s[1][1] * s[2][2] - s[1][2] * s[2][1]) - s[0][1] * (s[1][0] * s[2][2] - s[1][2] * s[2][0]) +
         s[0][2] * (s[1][0] * s[2][1] - s[1][1] * s[2][0]);
}

}  // namespace

// The input is copied and the determinant tested before out is written, so out may be m itself.
Matrix* MatrixInverse(Matrix* out, float* determinant, const Matrix* m) {
  // Cofactors in double precision: a view-projection product of large
  // terrain coordinates loses too much in float.
  double a[4][4];
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) a[r][c] = m->m[r][c];

  double cofactor[4][4];
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) cofactor[r][c] = ((r + c) % 2 == 0 ? 1.0 : -1.0) * Minor(a, r, c);

  double det = 0.0;
  // Expansion along row 0 reuses the cofactors already computed for the inverse.
  for (int c = 0; c < 4; ++c) det += a[0][c] * cofactor[0][c];
  if (determinant) *determinant = static_cast<float>(det);
  // Only an exact zero in double counts as singular. The float handed to the caller can round to 0
  // for a tiny determinant, so the returned pointer is the test for success.
  if (det == 0.0) return nullptr;

  // The inverse is the transposed cofactor matrix over the determinant.
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) out->m[r][c] = static_cast<float>(cofactor[c][r] / det);
  return out;
}

Matrix* MatrixScaling(Matrix* out, float sx, float sy, float sz) {
  MatrixIdentity(out);
  out->m[0][0] = sx;
  out->m[1][1] = sy;
  out->m[2][2] = sz;
  return out;
}

Matrix* MatrixTranslation(Matrix* out, float x, float y, float z) {
  MatrixIdentity(out);
  out->m[3][0] = x;
  out->m[3][1] = y;
  out->m[3][2] = z;
  return out;
}

// The z axis points from the target back to the eye, so the camera looks along negative z. When up
// is parallel to that line, or eye equals at, the cross product has no direction and no usable
// view results.
Matrix* MatrixLookAtRH(Matrix* out, const Vector3* eye, const Vector3* at, const Vector3* up) {
  Vector3 zaxis, xaxis, yaxis;
  Vec3Subtract(&zaxis, eye, at);
  Vec3Normalize(&zaxis, &zaxis);
  Vec3Cross(&xaxis, up, &zaxis);
  Vec3Normalize(&xaxis, &xaxis);
  // zaxis and xaxis are perpendicular unit vectors, so their cross product already has length 1.
  Vec3Cross(&yaxis, &zaxis, &xaxis);

  *out = Matrix{};
  const Vector3* axes[3] = {&xaxis, &yaxis, &zaxis};
  for (int column = 0; column < 3; ++column) {
    out->m[0][column] = axes[column]->x;
    out->m[1][column] = axes[column]->y;
    out->m[2][column] = axes[column]->z;
    // Rotating and then subtracting the eye's own rotated position sends the eye to the origin.
    out->m[3][column] = -Vec3Dot(axes[column], eye);
  }
  out->m[3][3] = 1.0f;
  return out;
}

Matrix* MatrixPerspectiveFovRH(Matrix* out, float fovy, float aspect, float zn, float zf) {
  const float yScale = 1.0f / std::tan(fovy / 2.0f);
  *out = Matrix{};
  out->m[0][0] = yScale / aspect;
  out->m[1][1] = yScale;
  // With zn = 1 and zf = 2 both depth terms are -2, and w is -z. A point at z = -1 gives (2 - 2) /
  // 1 = 0, one at z = -2 gives (4 - 2) / 2 = 1.
  out->m[2][2] = zf / (zn - zf);
  out->m[2][3] = -1.0f;
  out->m[3][2] = zn * zf / (zn - zf);
  return out;
}

Vector3* Vec3Normalize(Vector3* out, const Vector3* v) {
  const float length = Vec3Length(v);
  // A zero vector has no direction; it stays zero rather than turning NaN.
  if (length == 0.0f) {
    *out = Vector3{};
    return out;
  }
  *out = Vector3{v->x / length, v->y / length, v->z / length};
  return out;
}

Vector3* Vec3TransformCoord(Vector3* out, const Vector3* v, const Matrix* m) {
  const auto& a = m->m;
  const float x = v->x * a[0][0] + v->y * a[1][0] + v->z * a[2][0] + a[3][0];
  const float y = v->x * a[0][1] + v->y * a[1][1] + v->z * a[2][1] + a[3][1];
  const float z = v->x * a[0][2] + v->y * a[1][2] + v->z * a[2][2] + a[3][2];
  const float w = v->x * a[0][3] + v->y * a[1][3] + v->z * a[2][3] + a[3][3];
  *out = Vector3{x / w, y / w, z / w};
  return out;
}

float Vec3Dot(const Vector3* a, const Vector3* b) { return a->x * b->x + a->y * b->y + a->z * b->z; }

// The whole vector is computed before it is assigned, so out may be a or b.
Vector3* Vec3Cross(Vector3* out, const Vector3* a, const Vector3* b) {
  *out = Vector3{a->y * b->z - a->z * b->y, a->z * b->x - a->x * b->z, a->x * b->y - a->y * b->x};
  return out;
}

Vector3* Vec3Subtract(Vector3* out, const Vector3* a, const Vector3* b) {
  *out = Vector3{a->x - b->x, a->y - b->y, a->z - b->z};
  return out;
}

float Vec3Length(const Vector3* v) { return std::sqrt(Vec3Dot(v, v)); }

Plane* PlaneFromPoints(Plane* out, const Vector3* p1, const Vector3* p2, const Vector3* p3) {
  Vector3 edge1, edge2, normal;
  Vec3Subtract(&edge1, p2, p1);
  Vec3Subtract(&edge2, p3, p1);
  Vec3Cross(&normal, &edge1, &edge2);
  // Points on one line give a zero normal, which stays zero, and so a plane with all coefficients
  // zero.
  Vec3Normalize(&normal, &normal);
  *out = Plane{normal.x, normal.y, normal.z, -Vec3Dot(&normal, p1)};
  return out;
}

Vector3* PlaneIntersectLine(Vector3* out, const Plane* plane, const Vector3* p1, const Vector3* p2) {
  const Vector3 normal{plane->a, plane->b, plane->c};
  Vector3 direction;
  Vec3Subtract(&direction, p2, p1);
  const float along = Vec3Dot(&normal, &direction);
  if (along == 0.0f) return nullptr;
  // t is not limited to 0..1, so the hit may lie beyond either point. For the plane z = 0 with p1
  // at z = 4 and p2 at z = 2, along is -2, t is -4 / -2 = 2, and z becomes 4 + 2 * -2 = 0.
  const float t = -PlaneDotCoord(plane, p1) / along;
  *out = Vector3{p1->x + t * direction.x, p1->y + t * direction.y, p1->z + t * direction.z};
  return out;
}

float PlaneDotCoord(const Plane* plane, const Vector3* v) {
  return plane->a * v->x + plane->b * v->y + plane->c * v->z + plane->d;
}

}  // namespace d3dx
