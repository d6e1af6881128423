// The matrix and lighting built-ins: matrices as script arrays of 16 numbers (row-major, for
// row vectors), the renderer's view, projection and world matrices, the matrix stack, and the
// light table scripts define and read back. Registered with the GPU state built-ins by
// Matrix_RegisterFunctions (gpu_state_builtins.h).
#pragma once

#include <cstdint>

#include "runner/script/value/rvalue.h"

class QZObjectBase;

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

#define MATRIX_BUILTIN(name) \
    void name(RValue& result, QZObjectBase* self, QZObjectBase* other, int32_t argc, RValue* args)
MATRIX_BUILTIN(F_MatrixGet);
MATRIX_BUILTIN(F_MatrixSet);
MATRIX_BUILTIN(F_MatrixBuildIdentity);
MATRIX_BUILTIN(F_MatrixBuild);
MATRIX_BUILTIN(F_MatrixBuildLookat);
MATRIX_BUILTIN(F_MatrixBuildProjectionOrtho);
MATRIX_BUILTIN(F_MatrixBuildProjectionPerspective);
MATRIX_BUILTIN(F_MatrixBuildProjectionPerspectiveFov);
MATRIX_BUILTIN(F_MatrixMultiply);
MATRIX_BUILTIN(F_MatrixTransformVertex);
MATRIX_BUILTIN(F_MatrixStackPush);
MATRIX_BUILTIN(F_MatrixStackPop);
MATRIX_BUILTIN(F_MatrixStackSet);
MATRIX_BUILTIN(F_MatrixStackClear);
MATRIX_BUILTIN(F_MatrixStackTop);
MATRIX_BUILTIN(F_MatrixStackIsEmpty);
MATRIX_BUILTIN(F_DrawLightDefineAmbient);
MATRIX_BUILTIN(F_DrawLightDefineDirection);
MATRIX_BUILTIN(F_DrawLightDefinePoint);
MATRIX_BUILTIN(F_DrawLightEnable);
MATRIX_BUILTIN(F_DrawSetLighting);
MATRIX_BUILTIN(F_DrawLightGetAmbient);
MATRIX_BUILTIN(F_DrawLightGet);
MATRIX_BUILTIN(F_DrawGetLighting);
#undef MATRIX_BUILTIN
