// The matrix and lighting built-ins: matrices as script arrays of 16 numbers (row-major, for
// row vectors), the renderer's view, projection and world matrices, the matrix stack, and the
// light table scripts define and read back. Registered with the GPU state built-ins by
// Matrix_RegisterFunctions (gpu_state_builtins.h).
#pragma once

#include <cstdint>

#include "runner/script/code/builtin_kit.h"

// Filled by the room layer: the running room's size, which a perspective projection set by a
// script culls against (1 x 1 without it).
struct MatrixBuiltinServices {
    bool (*roomSize)(float* width, float* height) = nullptr;
};
extern MatrixBuiltinServices g_MatrixBuiltinServices;

constexpr int32_t kMatrixStackSlots = 51;
// Empties the matrix stack (slot 0 the identity) and forgets every light (start-up, tests).
void MatrixBuiltins_Reset();
// The stack's bottom slot becomes the identity.
void MatrixStack_InitBottom();

BUILTIN(F_MatrixGet);
BUILTIN(F_MatrixSet);
BUILTIN(F_MatrixBuildIdentity);
BUILTIN(F_MatrixBuild);
BUILTIN(F_MatrixBuildLookat);
BUILTIN(F_MatrixBuildProjectionOrtho);
BUILTIN(F_MatrixBuildProjectionPerspective);
BUILTIN(F_MatrixBuildProjectionPerspectiveFov);
BUILTIN(F_MatrixMultiply);
BUILTIN(F_MatrixTransformVertex);
BUILTIN(F_MatrixStackPush);
BUILTIN(F_MatrixStackPop);
BUILTIN(F_MatrixStackSet);
BUILTIN(F_MatrixStackClear);
BUILTIN(F_MatrixStackTop);
BUILTIN(F_MatrixStackIsEmpty);
BUILTIN(F_DrawLightDefineAmbient);
BUILTIN(F_DrawLightDefineDirection);
BUILTIN(F_DrawLightDefinePoint);
BUILTIN(F_DrawLightEnable);
BUILTIN(F_DrawSetLighting);
BUILTIN(F_DrawLightGetAmbient);
BUILTIN(F_DrawLightGet);
BUILTIN(F_DrawGetLighting);
