/*
 * Builds, combines and inverts the 4x4 matrices behind camera views and projections. Element (row,
 * column) sits at row * 4 + column, and a translation sits in elements 12 to 14. LookAt makes a
 * view, Ortho or Perspective a projection, Multiply joins them with the view first, and Invert
 * gives the way back. Both projections map near depth to 0 and far depth to 1. No state is kept
 * between calls.
 */
#include "runner/room/camera_matrix.h"

#include <cmath>
#include <cstring>

namespace camera_matrix {

void Identity(float* out) {
    std::memset(out, 0, sizeof(float) * 16);
    out[0] = out[5] = out[10] = out[15] = 1.0f;
}

void Multiply(float* out, const float* a, const float* b) {
    // Collected in a local because out may be a or b, whose elements later sums still need.
    float r[16];
    for (int row = 0; row < 4; ++row)
        for (int c = 0; c < 4; ++c) {
            float sum = 0;
            for (int k = 0; k < 4; ++k) sum += a[row * 4 + k] * b[k * 4 + c];
            r[row * 4 + c] = sum;
        }
    std::memcpy(out, r, sizeof r);
}

bool Invert(float* m) {
    // Cofactor expansion in double precision, stored back as floats.
    double inv[16];
    const double* d = nullptr;
    double a[16];
    for (int i = 0; i < 16; ++i) a[i] = m[i];
    d = a;
    // Each entry is a signed 3x3 determinant, already transposed: inv[4], at row 1 and column 0,
    // leaves out row 0 and column 1 of the input.
    inv[0] = d[5] * d[10] * d[15] - d[5] * d[11] * d[14] - d[9] * d[6] * d[15] + d[9] * d[7] * d[14] + d[13] * d[6] * d[11] - d[13] * d[7] * d[10];
    inv[4] = -d[4] * d[10] * d[15] + d[4] * d[11] * d[14] + d[8] * d[6] * d[15] - d[8] * d[7] * d[14] - d[12] * d[6] * d[11] + d[12] * d[7] * d[10];
    inv[8] = d[4] * d[9] * d[15] - d[4] * d[11] * d[13] - d[8] * d[5] * d[15] + d[8] * d[7] * d[13] + d[12] * d[5] * d[11] - d[12] * d[7] * d[9];
    inv[12] = -d[4] * d[9] * d[14] + d[4] * d[10] * d[13] + d[8] * d[5] * d[14] - d[8] * d[6] * d[13] - d[12] * d[5] * d[10] + d[12] * d[6] * d[9];
    inv[1] = -d[1] * d[10] * d[15] + d[1] * d[11] * d[14] + d[9] * d[2] * d[15] - d[9] * d[3] * d[14] - d[13] * d[2] * d[11] + d[13] * d[3] * d[10];
    inv[5] = d[0] * d[10] * d[15] - d[0] * d[11] * d[14] - d[8] * d[2] * d[15] + d[8] * d[3] * d[14] + d[12] * d[2] * d[11] - d[12] * d[3] * d[10];
    inv[9] = -d[0] * d[9] * d[15] + d[0] * d[11] * d[13] + d[8] * d[1] * d[15] - d[8] * d[3] * d[13] - d[12] * d[1] * d[11] + d[12] * d[3] * d[9];
    inv[13] = d[0] * d[9] * d[14] - d[0] * d[10] * d[13] - d[8] * d[1] * d[14] + d[8] * d[2] * d[13] + d[12] * d[1] * d[10] - d[12] * d[2] * d[9];
    inv[2] = d[1] * d[6] * d[15] - d[1] * d[7] * d[14] - d[5] * d[2] * d[15] + d[5] * d[3] * d[14] + d[13] * d[2] * d[7] - d[13] * d[3] * d[6];
    inv[6] = -d[0] * d[6] * d[15] + d[0] * d[7] * d[14] + d[4] * d[2] * d[15] - d[4] * d[3] * d[14] - d[12] * d[2] * d[7] + d[12] * d[3] * d[6];
    inv[10] = d[0] * d[5] * d[15] - d[0] * d[7] * d[13] - d[4] * d[1] * d[15] + d[4] * d[3] * d[13] + d[12] * d[1] * d[7] - d[12] * d[3] * d[5];
    inv[14] = -d[0] * d[5] * d[14] + d[0] * d[6] * d[13] + d[4] * d[1] * d[14] - d[4] * d[2] * d[13] - d[12] * d[1] * d[6] + d[12] * d[2] * d[5];
    inv[3] = -d[1] * d[6] * d[11] + d[1] * d[7] * d[10] + d[5] * d[2] * d[11] - d[5] * d[3] * d[10] - d[9] * d[2] * d[7] + d[9] * d[3] * d[6];
    inv[7] = d[0] * d[6] * d[11] - d[0] * d[7] * d[10] - d[4] * d[2] * d[11] + d[4] * d[3] * d[10] + d[8] * d[2] * d[7] - d[8] * d[3] * d[6];
    inv[11] = -d[0] * d[5] * d[11] + d[0] * d[7] * d[9] + d[4] * d[1] * d[11] - d[4] * d[3] * d[9] - d[8] * d[1] * d[7] + d[8] * d[3] * d[5];
    inv[15] = d[0] * d[5] * d[10] - d[0] * d[6] * d[9] - d[4] * d[1] * d[10] + d[4] * d[2] * d[9] + d[8] * d[1] * d[6] - d[8] * d[2] * d[5];
    // Expands along the first input row, whose cofactors are the first column of inv. For the
    // diagonal 2, 4, 1, 1, inv[0] is 4 and the determinant 8, so m[0] becomes 0.5.
    const double det = d[0] * inv[0] + d[1] * inv[4] + d[2] * inv[8] + d[3] * inv[12];
    if (det == 0) return false;
    for (int i = 0; i < 16; ++i) m[i] = float(inv[i] / det);
    return true;
}

namespace {
void Normalize(float v[3]) {
    const float len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    // A zero vector stays zero instead of becoming NaN through 0 / 0.
    if (len != 0) {
        v[0] /= len;
        v[1] /= len;
        v[2] /= len;
    }
}
// out must not be a or b, since it is written while they are still being read.
void Cross(float out[3], const float a[3], const float b[3]) {
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}
float Dot(const float a[3], const float b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
}  // namespace

// z points from eye to target, x is up cross z, and y is z cross x, so up need not be
// perpendicular. It must not be parallel to z, and eye must differ from target, or axes collapse
// to zero.
void LookAt(float* out, const float eye[3], const float target[3], const float up[3]) {
    float z[3] = {target[0] - eye[0], target[1] - eye[1], target[2] - eye[2]};
    Normalize(z);
    float x[3];
    Cross(x, up, z);
    Normalize(x);
    float y[3];
    Cross(y, z, x);
    Normalize(y);
    // The axes form the columns and the last row moves the eye to the origin. With eye (10, 0, -5)
    // looking along +z and y up, that row is (-10, 0, 5), so point (10, 0, 0) lands at (0, 0, 5).
    const float m[16] = {x[0], y[0], z[0], 0, x[1], y[1], z[1], 0, x[2], y[2], z[2], 0,
                         -Dot(x, eye), -Dot(y, eye), -Dot(z, eye), 1};
    std::memcpy(out, m, sizeof m);
}

void Ortho(float* out, float w, float h, float n, float f) {
    Identity(out);
    if (!(w != 0 && h != 0 && n != f)) return;
    // Half the width maps to 1: with w 640, x = 320 gives 1. Element 11 stays 0, which
    // CCamera::IsPerspective reads as orthographic.
    out[0] = 2 / w;
    out[5] = 2 / h;
    out[10] = 1 / (f - n);
    out[14] = n / (n - f);
}

// Width and height are measured at the near plane. With n 1 and f 2, elements 10 and 14 are 2 and
// -2, so z = 2 gives depth 2 and w 2, which is 1 after division.
void Perspective(float* out, float w, float h, float n, float f) {
    Identity(out);
    if (!(w != 0 && h != 0 && n != f)) return;
    out[0] = 2 * n / w;
    out[5] = 2 * n / h;
    out[10] = f / (f - n);
    // Copies z into w for the perspective divide.
    out[11] = 1;
    out[14] = -n * f / (f - n);
    out[15] = 0;
}

// Leaves the divide by out[3] to the caller; in and out must not overlap.
void Transform(const float* m, const float in[3], float out[4]) {
    for (int c = 0; c < 4; ++c) out[c] = in[0] * m[c] + in[1] * m[4 + c] + in[2] * m[8 + c] + m[12 + c];
}

}  // namespace camera_matrix
