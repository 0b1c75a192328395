// Vector, matrix and plane helpers with the D3DX definitions: row vectors
// (p' = p * M), right-handed view and projection, depth 0..1.
#pragma once

#include "d3d/d3d_types.h"

namespace d3dx {

using d3d::Matrix;
using d3d::Vector3;

// ax + by + cz + d = 0; (a, b, c) need not be unit length.
struct Plane {
  float a = 0, b = 0, c = 0, d = 0;
};

Matrix* MatrixIdentity(Matrix* out);
// out = m1 * m2 (m1 applied first). out may alias either input.
Matrix* MatrixMultiply(Matrix* out, const Matrix* m1, const Matrix* m2);
// Null (and out untouched) when m is singular; determinant may be null.
Matrix* MatrixInverse(Matrix* out, float* determinant, const Matrix* m);
Matrix* MatrixScaling(Matrix* out, float sx, float sy, float sz);
Matrix* MatrixTranslation(Matrix* out, float x, float y, float z);
Matrix* MatrixLookAtRH(Matrix* out, const Vector3* eye, const Vector3* at, const Vector3* up);
// fovy in radians, aspect = width / height; maps z in [-zn, -zf] to [0, 1].
Matrix* MatrixPerspectiveFovRH(Matrix* out, float fovy, float aspect, float zn, float zf);

Vector3* Vec3Normalize(Vector3* out, const Vector3* v);
// (v, 1) * m, divided by w.
Vector3* Vec3TransformCoord(Vector3* out, const Vector3* v, const Matrix* m);
float Vec3Dot(const Vector3* a, const Vector3* b);
Vector3* Vec3Cross(Vector3* out, const Vector3* a, const Vector3* b);
Vector3* Vec3Subtract(Vector3* out, const Vector3* a, const Vector3* b);
float Vec3Length(const Vector3* v);

// The plane through three points, its normal (p2 - p1) x (p3 - p1)
// normalised.
Plane* PlaneFromPoints(Plane* out, const Vector3* p1, const Vector3* p2, const Vector3* p3);
// Where the line through p1 and p2 meets the plane; null when parallel.
Vector3* PlaneIntersectLine(Vector3* out, const Plane* plane, const Vector3* p1, const Vector3* p2);
float PlaneDotCoord(const Plane* plane, const Vector3* v);

}  // namespace d3dx
