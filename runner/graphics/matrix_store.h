// The current world, view and projection matrices and their products. Setting one flushes the
// open batch first, so each batch draws with the matrices current while it was filled.
#pragma once

#include "runner/graphics/matrix.h"

enum GRMatrixIndex : int { kMatrixView = 0, kMatrixProjection = 1, kMatrixWorld = 2, kMatrixWorldView = 3, kMatrixWVP = 4 };

// Copies stored matrix 0..4; other indices leave out untouched.
void Graphics_GetMatrix(int index, float* out);
// index 0 view, 1 projection, 2 world; nothing without a device.
void Graphics_SetMatrix(int index, const float* m);
// Any may be null.
void Graphics_SetMatrices(const float* world, const float* view, const float* projection);
// Set when the view or the projection is replaced; the frustum planes clear it.
bool& Graphics_ViewProjectionChanged();
// All five back to the identity (start-up, tests).
void MatrixStore_Reset();
