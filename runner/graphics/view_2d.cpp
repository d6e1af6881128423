/*
 * Keeps the viewport, the drawing size and the current 2D view, and turns a view rectangle into
 * matrices and a cull rectangle. A change of drawing size resets the viewport and then the view,
 * which in turn updates the cull rectangle and the matrices. The opposite route starts from camera
 * matrices and recovers a rectangle and an angle from them. Frustum planes are worked out on
 * demand from the stored view and projection.
 */
#include "runner/graphics/view_2d.h"

#include <algorithm>
#include <cmath>

#include "runner/graphics/device.h"
#include "runner/graphics/matrix_store.h"
#include "runner/graphics/vertex_builder.h"

namespace view_2d_cpp {

std::array<int32_t, 4> g_viewport{};
std::array<int32_t, 4> g_deviceViewport{};
int32_t g_backWidth = 0, g_backHeight = 0;
int32_t g_screenWidth = 0, g_screenHeight = 0;
GRView2D g_view{};
std::array<float, 4> g_cull{};
FrustumPlanes g_planes{};

}  // namespace view_2d_cpp

using namespace view_2d_cpp;

void Graphics_SetViewport(int32_t x, int32_t y, int32_t width, int32_t height) {
    if (!Graphics_Device()) return;
    // Geometry already batched belongs to the old viewport, so it has to be drawn before the
    // rectangle changes.
    VertexBuilder_Flush();
    g_viewport = {x, y, width, height};
    GR_D3D_SetViewport(x, y, width, height);
}

// Leaves g_viewport alone, so Graphics_GetViewport keeps reporting what Graphics_SetViewport or
// Graphics_SetScreenSize last stored. The scissor follows the viewport, which replaces a narrower
// one set earlier.
void GR_D3D_SetViewport(int32_t x, int32_t y, int32_t width, int32_t height) {
    g_deviceViewport = {x, y, width, height};
    if (GraphicsDevice* device = Graphics_Device()) {
        device->SetViewport(x, y, width, height);
        device->SetScissor(x, y, width, height);
    }
}

void GR_D3D_SetScissor(int32_t x, int32_t y, int32_t width, int32_t height) {
    if (GraphicsDevice* device = Graphics_Device()) device->SetScissor(x, y, width, height);
}

std::array<int32_t, 4> Graphics_GetViewport() { return g_viewport; }

// Does not clamp the drawing size again; the new limit counts from the next
// Graphics_SetScreenSize.
void Graphics_SetBackBufferSize(int32_t width, int32_t height) {
    g_backWidth = width;
    g_backHeight = height;
}
int32_t Graphics_GetBackBufferWidth() { return g_backWidth; }
int32_t Graphics_GetBackBufferHeight() { return g_backHeight; }

void Graphics_SetScreenSize(int32_t width, int32_t height) {
    // The back-buffer size must be set first: 1920 x 1080 asked of a 1280 x 720 buffer gives 1280
    // x 720, but of an unset one 0 x 0.
    width = std::min(width, g_backWidth);
    height = std::min(height, g_backHeight);
    // An unchanged size returns here, so a view set in the meantime survives.
    if (width == g_screenWidth && height == g_screenHeight) return;
    g_screenWidth = width;
    g_screenHeight = height;
    if (Graphics_Device()) {
        VertexBuilder_Flush();
        g_viewport = {0, 0, width, height};
        GR_D3D_SetViewport(0, 0, width, height);
    }
    Graphics_SetView2D(0, 0, float(width), float(height), 0);
}

void Graphics_GetScreenSize(int32_t* width, int32_t* height) {
    *width = g_screenWidth;
    *height = g_screenHeight;
}

void Graphics_SetView2D(float x, float y, float w, float h, float angle) {
    g_view = {x, y, w, h, angle};
    Graphics_UpdateCullRect(x, y, w, h, angle);
    const float a = -angle * kDegToRad;
    // The eye sits 16000 in front of the plane z = 0; with near 1 and far 32000, depths from
    // -15999 to 16000 are visible.
    const float eye[3] = {x + w / 2, y + h / 2, -16000.0f};
    const float target[3] = {x + w / 2, y + h / 2, 0.0f};
    const float up[3] = {std::sin(a), std::cos(a), 0.0f};
    float view[16], projection[16];
    Matrix_BuildLookAt(view, eye, target, up);
    // The negated height flips the vertical axis, so y grows downwards.
    Matrix_BuildOrthoProjection(projection, w, -h, 1.0f, 32000.0f);
    Graphics_SetMatrices(nullptr, view, projection);
}

GRView2D Graphics_GetView2D() { return g_view; }

void Graphics_UpdateCullRect(float x, float y, float w, float h, float angle) {
    if (std::fabs(angle) < 0.001f) {
        g_cull = {x - 0.999f, y - 0.999f, x + w + 0.999f, y + h + 0.999f};
        return;
    }
    // A turned view gets the upright box around it, on the same centre. A 400 x 200 view at 90
    // degrees gives a box 200 wide and 400 high, from x + 100, y - 100 to x + 300, y + 300.
    const float r = angle * kDegToRad;
    const float c = std::fabs(std::cos(r)), s = std::fabs(std::sin(r));
    const float bw = c * w + s * h, bh = s * w + c * h;
    g_cull = {x + (w - bw) / 2, y + (h - bh) / 2, x + (w + bw) / 2, y + (h + bh) / 2};
}

std::array<float, 4> Graphics_GetCullRect() { return g_cull; }

void Graphics_UpdateViewFromMatrices(const float* V, const float* P, const float* Vinv, const float* VPinv,
                                     float roomWidth, float roomHeight) {
    if (P[11] != 0) {  // perspective: the whole room
        g_view = {0, 0, roomWidth, roomHeight, 0};
        Graphics_UpdateCullRect(0, 0, roomWidth, roomHeight, 0);
        return;
    }
    float vinv[16], vpinv[16];
    if (Vinv) {
        std::copy(Vinv, Vinv + 16, vinv);
    } else {
        std::copy(V, V + 16, vinv);
        Matrix_Invert(vinv);
    }
    if (VPinv) {
        std::copy(VPinv, VPinv + 16, vpinv);
    } else {
        Matrix_Multiply(vpinv, V, P);
        Matrix_Invert(vpinv);
    }
    // Takes clip-space points back to the room; without perspective no division by w is needed.
    auto at = [&](float cx, float cy) { return Matrix_Transform(vpinv, {cx, cy, 0, 1}); };
    auto dist = [](const std::array<float, 4>& a, const std::array<float, 4>& b) {
        return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
    };
    const float w = dist(at(1, 0), at(-1, 0));
    const auto top = at(0, 1), bottom = at(0, -1);
    const float h = dist(top, bottom);
    // The inverse view's translation is the camera's position, the middle of the view, so half the
    // size leads to the corner.
    const float x = vinv[12] - w / 2, y = vinv[13] - h / 2;
    const float ux = top[0] - bottom[0], uy = top[1] - bottom[1];
    // Rounding can push the ratio just past 1, where acos would give NaN.
    float angle = std::acos(std::clamp(uy / h, -1.0f, 1.0f));
    // acos covers only 0 to 180 degrees, so the sign of ux picks the half: ux = -h with uy = 0
    // gives 90, then 270.
    if (ux / h < 0) angle = 6.2831855f - angle;
    angle = angle * 360.0f / 6.2831855f;
    g_view = {x, y, w, h, angle};
    Graphics_UpdateCullRect(x, y, w, h, angle);
}

const FrustumPlanes& Graphics_GetFrustumPlanes() {
    // A reference to the shared flag: clearing it below keeps the planes cached until the matrices
    // change again.
    bool& changed = Graphics_ViewProjectionChanged();
    if (changed) {
        float view[16], projection[16], m[16];
        Graphics_GetMatrix(kMatrixView, view);
        Graphics_GetMatrix(kMatrixProjection, projection);
        Matrix_Multiply(m, view, projection);
        Frustum_FromMatrix(g_planes, m);
        changed = false;
    }
    return g_planes;
}

void View2D_Reset() {
    g_viewport = g_deviceViewport = {};
    g_backWidth = g_backHeight = g_screenWidth = g_screenHeight = 0;
    g_view = {};
    g_cull = {};
}
