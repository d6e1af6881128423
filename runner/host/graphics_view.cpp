/*
 * Turns a view's room rectangle and angle into a look-at and an orthographic matrix, puts both in
 * the graphics matrix store, then marks the render state dirty. The view-matrix flag is
 * process-wide state: GR_SetViewProjection raises it and GraphicsView_Reset clears it together
 * with the depth.
 */
#include "runner/host/graphics_view.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "runner/graphics/matrix_store.h"
#include "runner/graphics/render_state_manager.h"

namespace {

bool g_viewMatrixSet = false;

void Normalise(float v[3]) {
    const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    // A zero vector stays zero; dividing by its length would fill the matrix with NaN.
    if (length == 0.0f) return;
    for (int i = 0; i < 3; ++i) v[i] /= length;
}

void Cross(const float a[3], const float b[3], float out[3]) {
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

float Dot(const float a[3], const float b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

}  // namespace

Matrix4 Matrix_LookAtLH(const float eye[3], const float at[3], const float up[3]) {
    float z[3] = {at[0] - eye[0], at[1] - eye[1], at[2] - eye[2]};
    Normalise(z);
    float x[3];
    Cross(up, z, x);
    Normalise(x);
    float y[3];
    Cross(z, x, y);
    return {x[0], y[0], z[0], 0.0f,
            x[1], y[1], z[1], 0.0f,
            x[2], y[2], z[2], 0.0f,
            -Dot(x, eye), -Dot(y, eye), -Dot(z, eye), 1.0f};
}

Matrix4 Matrix_OrthoLH(float width, float height, float zNear, float zFar) {
    if (width == 0.0f || height == 0.0f)
        return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // zNear and zFar must differ. Depth zNear maps to 0 and zFar to 1.
    const float depth = 1.0f / (zFar - zNear);
    return {2.0f / width, 0, 0, 0,
            0, 2.0f / height, 0, 0,
            0, 0, depth, 0,
            0, 0, -zNear * depth, 1};
}

Matrix4 GR_ViewMatrix(float x, float y, float width, float height, float angleDegrees) {
    const float cx = x + width / 2.0f;
    const float cy = y + height / 2.0f;
    // The angle is negated before it turns the up vector: 0 degrees gives up (0, 1), 90 gives (-1,
    // 0).
    const float a = -angleDegrees * std::numbers::pi_v<float> / 180.0f;
    const float eye[3] = {cx, cy, -kDepthLimit};
    const float at[3] = {cx, cy, 0.0f};
    const float up[3] = {std::sin(a), std::cos(a), 0.0f};
    return Matrix_LookAtLH(eye, at, up);
}

Matrix4 GR_ProjectionMatrix(float width, float height, bool targetFlipped) {
    // With height 480 the y scale is 2 / -480, so a point 240 below the view's centre in room y
    // lands at -1, the bottom edge.
    return Matrix_OrthoLH(width, targetFlipped ? height : -height, kViewNear, kViewFar);
}

void GR_SetViewProjection(float x, float y, float width, float height, float angleDegrees) {
    const Matrix4 view = GR_ViewMatrix(x, y, width, height, angleDegrees);
    const Matrix4 projection = GR_ProjectionMatrix(width, height, false);
    Graphics_SetMatrix(kMatrixView, view.data());
    Graphics_SetMatrix(kMatrixProjection, projection.data());
    RenderStateManager::MarkDirty();
    g_viewMatrixSet = true;
}

bool GR_ViewMatrixIsSet() { return g_viewMatrixSet; }

void GraphicsView_Reset() {
    GR_SetDepth(0.0f);
    g_viewMatrixSet = false;
}
