// 4x4 single-precision matrices as the cameras build them: row-major, applied to row vectors (a
// point is a row on the left), A x B meaning A applied first.
#pragma once

namespace camera_matrix {

using Mat = float[16];

void Identity(float* out);
// out = a x b (out may be a or b).
void Multiply(float* out, const float* a, const float* b);
// Inverts in place; false (the matrix unchanged) when the determinant is exactly 0.
bool Invert(float* m);
void LookAt(float* out, const float eye[3], const float target[3], const float up[3]);
// Identity when width, height or the depth range is degenerate.
void Ortho(float* out, float width, float height, float znear, float zfar);
void Perspective(float* out, float width, float height, float znear, float zfar);
// The row vector (x, y, z, 1) times m.
void Transform(const float* m, const float in[3], float out[4]);

}  // namespace camera_matrix
