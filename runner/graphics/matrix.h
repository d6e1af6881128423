// 4x4 float matrices, row-major, for row vectors (a point is transformed as p * M; the
// translation is the fourth row). Projections are left-handed with depth 0..1.
#pragma once

#include <array>

using GRMatrix = std::array<float, 16>;

constexpr float kDegToRad = 0.017453292f;

GRMatrix Matrix_Identity();
// out = a * b; out must be neither a nor b.
void Matrix_Multiply(float* out, const float* a, const float* b);
// The same product a row at a time: out may be a.
void Matrix_MultiplyRowwise(float* out, const float* a, const float* b);
void Matrix_BuildLookAt(float* out, const float eye[3], const float target[3], const float up[3]);
// Identity when width or height is 0 or near equals far.
void Matrix_BuildOrthoProjection(float* out, float width, float height, float zNear, float zFar);
void Matrix_BuildPerspectiveProjection(float* out, float width, float height, float zNear, float zFar);
void Matrix_BuildPerspectiveFovProjection(float* out, float fovRadians, float aspect, float zNear, float zFar);
void Matrix_BuildRotationZ(float* out, float degrees);
// Inverts in place; false (and m untouched) when the determinant is exactly 0.
bool Matrix_Invert(float* m);
// The row vector v (4 floats) times m.
std::array<float, 4> Matrix_Transform(const float* m, const std::array<float, 4>& v);

// Planes (a, b, c, d) in the order left, right, top, bottom, near, far, each normalised.
using FrustumPlanes = std::array<std::array<float, 4>, 6>;
void Frustum_FromMatrix(FrustumPlanes& planes, const float* m);
