// The viewport, the drawing size and the current 2D view with the cull rectangle derived from it.
#pragma once

#include <array>
#include <cstdint>

#include "runner/graphics/matrix.h"

struct GRView2D {
    float x, y, width, height, angle;
};

void Graphics_SetViewport(int32_t x, int32_t y, int32_t width, int32_t height);
void GR_D3D_SetViewport(int32_t x, int32_t y, int32_t width, int32_t height);
void GR_D3D_SetScissor(int32_t x, int32_t y, int32_t width, int32_t height);
std::array<int32_t, 4> Graphics_GetViewport();

// The back-buffer size the drawing size is clamped to.
void Graphics_SetBackBufferSize(int32_t width, int32_t height);
int32_t Graphics_GetBackBufferWidth();
int32_t Graphics_GetBackBufferHeight();
void Graphics_SetScreenSize(int32_t width, int32_t height);
void Graphics_GetScreenSize(int32_t* width, int32_t* height);

void Graphics_SetView2D(float x, float y, float width, float height, float angle);
GRView2D Graphics_GetView2D();
void Graphics_UpdateCullRect(float x, float y, float width, float height, float angle);
// left, top, right, bottom
std::array<float, 4> Graphics_GetCullRect();
// Derives the 2D view from camera matrices; the inverses may be null. roomWidth/Height: the
// running room's size (1 x 1 without one) for perspective projections.
void Graphics_UpdateViewFromMatrices(const float* view, const float* projection, const float* inverseView,
                                     const float* inverseViewProjection, float roomWidth, float roomHeight);
const FrustumPlanes& Graphics_GetFrustumPlanes();

void View2D_Reset();
