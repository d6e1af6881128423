// The two drawing routines of the host: the current drawing depth and a view's view and
// projection matrices, computed here and set on the graphics module's matrix store.
#pragma once

#include <array>

#include "runner/graphics/graphics_depth.h"

// 4x4, row-major, for row vectors (a point is transformed as p * M): the back end's convention.
using Matrix4 = std::array<float, 16>;

constexpr float kViewNear = 1.0f;
constexpr float kViewFar = 32000.0f;


// Left-handed look-at: x to the right, the eye looking along +z.
Matrix4 Matrix_LookAtLH(const float eye[3], const float at[3], const float up[3]);
// Left-handed orthographic projection centred on the axis: 2/w, 2/h, 1/(far-near); the identity
// when width or height is 0.
Matrix4 Matrix_OrthoLH(float width, float height, float zNear, float zFar);

// The view matrix of a view: the eye over the view's centre at depth -16000 looking at the
// centre, turned by the angle (degrees).
Matrix4 GR_ViewMatrix(float x, float y, float width, float height, float angleDegrees);
// The projection of a view: width by -height, so that room y runs down the screen, near 1, far
// 32000. A render target stored flipped vertically keeps the height's sign instead (none is
// here: the OpenGL back end keeps the top-left origin inside itself).
Matrix4 GR_ProjectionMatrix(float width, float height, bool targetFlipped);

// Computes and sets the matrices of a view, marks the render state dirty and records that a view
// matrix is set.
void GR_SetViewProjection(float x, float y, float width, float height, float angleDegrees);
bool GR_ViewMatrixIsSet();
// Forgets the depth and the view-matrix mark (relaunch, tests).
void GraphicsView_Reset();
