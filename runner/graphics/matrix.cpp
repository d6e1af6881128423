/*
 * Builds, multiplies and inverts 4x4 matrices held as 16 floats in row order, and derives frustum
 * planes from them. Vectors are rows multiplied from the left, so translation sits in elements 12
 * to 14 and in a product a * b the transform a applies first. The view and projection builders
 * look along +z and map depth to 0 at the near plane and 1 at the far one.
 */
#include "runner/graphics/matrix.h"

#include <cmath>
#include <cstring>

GRMatrix Matrix_Identity() {
    return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
}

// Writes out while still reading both inputs, so out must not overlap a or b.
void Matrix_Multiply(float* out, const float* a, const float* b) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            float sum = 0;
            for (int k = 0; k < 4; ++k) sum += a[4 * r + k] * b[4 * k + c];
            out[4 * r + c] = sum;
        }
}

// Each row of a is copied before it is overwritten, so out may be the same matrix as a, but not b.
void Matrix_MultiplyRowwise(float* out, const float* a, const float* b) {
    for (int r = 0; r < 4; ++r) {
        float row[4];
        std::memcpy(row, a + 4 * r, sizeof row);
        for (int c = 0; c < 4; ++c)
            out[4 * r + c] = row[0] * b[c] + row[1] * b[4 + c] + row[2] * b[8 + c] + row[3] * b[12 + c];
    }
}

namespace matrix_cpp {

void Normalise(float v[3]) {
    const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    // A zero vector stays zero instead of becoming NaN.
    if (length != 0) {
        v[0] /= length;
        v[1] /= length;
        v[2] /= length;
    }
}
void Cross(float out[3], const float a[3], const float b[3]) {
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}
float Dot(const float a[3], const float b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
void SetIdentity(float* out) {
    const GRMatrix id = Matrix_Identity();
    std::memcpy(out, id.data(), sizeof(float) * 16);
}

}  // namespace matrix_cpp

// The axes form the columns and the last row moves the eye to the origin. Eye (0, 0, -10) looking
// at the origin with up (0, 1, 0) gives x (1, 0, 0), y (0, 1, 0), z (0, 0, 1) and a z translation
// of 10. If up is parallel to the view direction, or eye equals target, the cross product is zero
// and the matrix cannot be inverted.
void Matrix_BuildLookAt(float* out, const float eye[3], const float target[3], const float up[3]) {
    using namespace matrix_cpp;
    float z[3] = {target[0] - eye[0], target[1] - eye[1], target[2] - eye[2]};
    Normalise(z);
    float x[3];
    Cross(x, up, z);
    Normalise(x);
    float y[3];
    Cross(y, z, x);
    Normalise(y);
    const float m[16] = {x[0], y[0], z[0], 0, x[1], y[1], z[1], 0, x[2], y[2], z[2], 0,
                         -Dot(x, eye), -Dot(y, eye), -Dot(z, eye), 1};
    std::memcpy(out, m, sizeof m);
}

void Matrix_BuildOrthoProjection(float* out, float w, float h, float n, float f) {
    matrix_cpp::SetIdentity(out);
    // Sizes that would divide by zero leave the identity in out; the other two projections do the
    // same.
    if (w == 0 || h == 0 || n == f) return;
    out[0] = 2 / w;
    out[5] = 2 / h;
    out[10] = 1 / (f - n);
    out[14] = n / (n - f);
}

// w and h are the size of the view at the near plane: x = w / 2 at z = n comes out as n, and
// dividing by the output w, also n, gives 1.
void Matrix_BuildPerspectiveProjection(float* out, float w, float h, float n, float f) {
    matrix_cpp::SetIdentity(out);
    if (w == 0 || h == 0 || n == f) return;
    out[0] = 2 * n / w;
    out[5] = 2 * n / h;
    out[10] = f / (f - n);
    // Copies the view z into the output w, which makes the later divide shrink distant things;
    // element 15 must then be 0, not the identity's 1.
    out[11] = 1;
    // With n = 1 and f = 101, elements 10 and 14 are 1.01 and -1.01: z = 1 gives 0, and z = 101
    // gives 101, which divided by w is 1.
    out[14] = -n * f / (f - n);
    out[15] = 0;
}

void Matrix_BuildPerspectiveFovProjection(float* out, float fov, float aspect, float n, float f) {
    matrix_cpp::SetIdentity(out);
    if (fov == 0 || aspect == 0 || n == f) return;
    // fov is the vertical angle in radians; a quarter turn with aspect 2 gives ys = 1 and xs =
    // 0.5.
    const float ys = 1 / std::tan(fov / 2), xs = ys / aspect;
    out[0] = xs;
    out[5] = ys;
    out[10] = f / (f - n);
    out[11] = 1;
    out[14] = -n * f / (f - n);
    out[15] = 0;
}

// A positive angle turns +x towards -y: at 90 degrees (1, 0) goes to (0, -1), which is
// counter-clockwise where y points down.
void Matrix_BuildRotationZ(float* out, float degrees) {
    const float r = degrees * kDegToRad;
    const float c = std::cos(r), s = std::sin(r);
    const float m[16] = {c, -s, 0, 0, s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    std::memcpy(out, m, sizeof m);
}

bool Matrix_Invert(float* m) {
    // Cofactor expansion (the adjugate over the determinant) in double precision: view matrices
    // carry room-sized translations, where float cofactors lose the inverse's last pixels.
    double d[16];
    for (int i = 0; i < 16; ++i) d[i] = m[i];
    double inv[16];
    inv[0] = d[5] * d[10] * d[15] - d[5] * d[11] * d[14] - d[9] * d[6] * d[15] + d[9] * d[7] * d[14] +
             d[13] * d[6] * d[11] - d[13] * d[7] * d[10];
    inv[4] = -d[4] * d[10] * d[15] + d[4] * d[11] * d[14] + d[8] * d[6] * d[15] - d[8] * d[7] * d[14] -
             d[12] * d[6] * d[11] + d[12] * d[7] * d[10];
    inv[8] = d[4] * d[9] * d[15] - d[4] * d[11] * d[13] - d[8] * d[5] * d[15] + d[8] * d[7] * d[13] +
             d[12] * d[5] * d[11] - d[12] * d[7] * d[9];
    inv[12] = -d[4] * d[9] * d[14] + d[4] * d[10] * d[13] + d[8] * d[5] * d[14] - d[8] * d[6] * d[13] -
              d[12] * d[5] * d[10] + d[12] * d[6] * d[9];
    inv[1] = -d[1] * d[10] * d[15] + d[1] * d[11] * d[14] + d[9] * d[2] * d[15] - d[9] * d[3] * d[14] -
             d[13] * d[2] * d[11] + d[13] * d[3] * d[10];
    inv[5] = d[0] * d[10] * d[15] - d[0] * d[11] * d[14] - d[8] * d[2] * d[15] + d[8] * d[3] * d[14] +
             d[12] * d[2] * d[11] - d[12] * d[3] * d[10];
    inv[9] = -d[0] * d[9] * d[15] + d[0] * d[11] * d[13] + d[8] * d[1] * d[15] - d[8] * d[3] * d[13] -
             d[12] * d[1] * d[11] + d[12] * d[3] * d[9];
    inv[13] = d[0] * d[9] * d[14] - d[0] * d[10] * d[13] - d[8] * d[1] * d[14] + d[8] * d[2] * d[13] +
              d[12] * d[1] * d[10] - d[12] * d[2] * d[9];
    inv[2] = d[1] * d[6] * d[15] - d[1] * d[7] * d[14] - d[5] * d[2] * d[15] + d[5] * d[3] * d[14] +
             d[13] * d[2] * d[7] - d[13] * d[3] * d[6];
    inv[6] = -d[0] * d[6] * d[15] + d[0] * d[7] * d[14] + d[4] * d[2] * d[15] - d[4] * d[3] * d[14] -
             d[12] * d[2] * d[7] + d[12] * d[3] * d[6];
    inv[10] = d[0] * d[5] * d[15] - d[0] * d[7] * d[13] - d[4] * d[1] * d[15] + d[4] * d[3] * d[13] +
              d[12] * d[1] * d[7] - d[12] * d[3] * d[5];
    inv[14] = -d[0] * d[5] * d[14] + d[0] * d[6] * d[13] + d[4] * d[1] * d[14] - d[4] * d[2] * d[13] -
              d[12] * d[1] * d[6] + d[12] * d[2] * d[5];
    inv[3] = -d[1] * d[6] * d[11] + d[1] * d[7] * d[10] + d[5] * d[2] * d[11] - d[5] * d[3] * d[10] -
             d[9] * d[2] * d[7] + d[9] * d[3] * d[6];
    inv[7] = d[0] * d[6] * d[11] - d[0] * d[7] * d[10] - d[4] * d[2] * d[11] + d[4] * d[3] * d[10] +
             d[8] * d[2] * d[7] - d[8] * d[3] * d[6];
    inv[11] = -d[0] * d[5] * d[11] + d[0] * d[7] * d[9] + d[4] * d[1] * d[11] - d[4] * d[3] * d[9] -
              d[8] * d[1] * d[7] + d[8] * d[3] * d[5];
    inv[15] = d[0] * d[5] * d[10] - d[0] * d[6] * d[9] - d[4] * d[1] * d[10] + d[4] * d[2] * d[9] +
              d[8] * d[1] * d[6] - d[8] * d[2] * d[5];
    // The first row of the matrix times the first column of the adjugate, so the cofactors already
    // computed are reused.
    const double det = d[0] * inv[0] + d[1] * inv[4] + d[2] * inv[8] + d[3] * inv[12];
    // m has not been written yet, so a singular matrix is left as it was.
    if (det == 0) return false;
    for (int i = 0; i < 16; ++i) m[i] = float(inv[i] / det);
    return true;
}

// The result is not divided by its w. A v[3] of 1 applies the translation, 0 leaves it out.
std::array<float, 4> Matrix_Transform(const float* m, const std::array<float, 4>& v) {
    std::array<float, 4> out{};
    for (int c = 0; c < 4; ++c) out[c] = v[0] * m[c] + v[1] * m[4 + c] + v[2] * m[8 + c] + v[3] * m[12 + c];
    return out;
}

// Each plane is one clip condition on v * m, rewritten as a sum or difference of columns: x >= -w,
// x <= w, y <= w, y >= -w, z >= 0, z <= w, in that order. A point is inside where its dot product
// with the plane, taking w as 1, is not negative.
void Frustum_FromMatrix(FrustumPlanes& planes, const float* m) {
    auto col = [m](int k) { return std::array<float, 4>{m[k], m[4 + k], m[8 + k], m[12 + k]}; };
    const auto c0 = col(0), c1 = col(1), c2 = col(2), c3 = col(3);
    for (int i = 0; i < 4; ++i) {
        planes[0][i] = c3[i] + c0[i];
        planes[1][i] = c3[i] - c0[i];
        planes[2][i] = c3[i] - c1[i];
        planes[3][i] = c3[i] + c1[i];
        planes[4][i] = c2[i];
        planes[5][i] = c3[i] - c2[i];
    }
    for (auto& p : planes) {
        // Scaling all four values by the normal's length turns that dot product into a distance.
        // An orthographic width of 640 gives plane 0 as (1/320, 0, 0, 1), which becomes (1, 0, 0,
        // 320): zero at x = -320.
        const float length = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
        if (length != 0)
            for (float& v : p) v /= length;
    }
}
