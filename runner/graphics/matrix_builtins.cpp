#include "runner/graphics/matrix_builtins.h"

#include <cmath>
#include <cstring>

#include "runner/graphics/graphics_builtin_support.h"
#include "runner/graphics/light_state.h"
#include "runner/graphics/matrix.h"
#include "runner/graphics/matrix_store.h"
#include "runner/graphics/render_state_manager.h"
#include "runner/graphics/view_2d.h"
#include "runner/script/error/error.h"
#include "runner/script/value/conversions.h"
#include "runner/script/value/ref_array.h"

MatrixBuiltinServices g_MatrixBuiltinServices;

namespace matrix_builtins_cpp {

struct MatrixStack {
    int32_t top = 0;
    GRMatrix slots[kMatrixStackSlots];
};
MatrixStack g_stack;

// The script-side light table.
struct LightTable {
    float enabled[8] = {};
    int32_t type[8] = {};
    float direction[8][4] = {};
    float position[8][4] = {};
    float colour[8][4] = {};
    bool lighting = false;
    uint32_t ambient = 0xFFFFFFFF;
};
LightTable g_lightTable;

constexpr float kChannel = 0.003921569f;

void TableColourToFloats(uint32_t colour, float out[4]) {
    for (int i = 0; i < 4; ++i) out[i] = float((colour >> (8 * i)) & 0xFF) * kChannel;
}

uint32_t FloatsToColour(const float c[4]) {
    uint32_t out = 0;
    for (int i = 0; i < 4; ++i) out |= (uint32_t(c[i] * 255.0f) & 0xFF) << (8 * i);
    return out;
}

// The first n elements of a script array as floats (numbers unchanged, others converted);
// elements past the array's end are 0.
void ReadMatrix(const RValue& value, float* out, int32_t n = 16) {
    const RefArray* a = value.arr;
    for (int32_t i = 0; i < n; ++i) {
        if (!a || i >= a->length || !a->elements) {
            out[i] = 0;
            continue;
        }
        const RValue& e = a->elements[i];
        out[i] = float(e.Kind() == VALUE_REAL ? e.real : RValue_ToReal(e));
    }
}

void Return(RValue& result, const float* m, int32_t n = 16) {
    double values[16];
    for (int32_t i = 0; i < n; ++i) values[i] = double(m[i]);
    result.Free();
    Value_MakeRealArray(&result, n, values);
}

bool IsArray(const RValue& v) { return v.kind == VALUE_ARRAY; }
bool IsMatrixArray(const RValue& v) {
    return v.Kind() == VALUE_ARRAY && v.arr && v.arr->elements && v.arr->length == 16;
}

bool LightIndexOk(int32_t index) {
    if (uint32_t(index) <= 7) return true;
    Script_RuntimeError("Light index out of range - must be between 0 and 7 (inclusive)");
    return false;
}

void RoomSize(float* w, float* h) {
    *w = 1, *h = 1;
    if (g_MatrixBuiltinServices.roomSize) g_MatrixBuiltinServices.roomSize(w, h);
}

}  // namespace matrix_builtins_cpp

using namespace matrix_builtins_cpp;

void MatrixStack_InitBottom() { g_stack.slots[0] = Matrix_Identity(); }

void MatrixBuiltins_Reset() {
    g_stack.top = 0;
    MatrixStack_InitBottom();
    g_lightTable = LightTable{};
    Light_Reset();
}


// --- building matrices ---

PADDED_BUILTIN(F_MatrixBuildIdentity, 0) { Return(result, Matrix_Identity().data()); }

PADDED_BUILTIN(F_MatrixBuild, 9) {
    if (argc != 9) {
        Script_RuntimeError("Illegal argument count or type");
        return;
    }
    float v[9];
    for (int i = 0; i < 9; ++i) v[i] = Arg_GetFloat(args, i);
    const float a = -(v[3] * kDegToRad), b = -(v[4] * kDegToRad), c = -(v[5] * kDegToRad);
    const float sa = std::sin(a), ca = std::cos(a), sb = std::sin(b), cb = std::cos(b), sc = std::sin(c),
                cc = std::cos(c);
    const float sx = v[6], sy = v[7], sz = v[8];
    const float m[16] = {
        (cc * cb - sa * sc * sb) * sx, (sc * cb + sa * cc * sb) * sy, -sb * ca * sz, 0,
        -sc * ca * sx,                 cc * ca * sy,                  sa * sz,       0,
        (sa * sc * cb + cc * sb) * sx, (sc * sb - sa * cc * cb) * sy, cb * ca * sz,  0,
        v[0],                          v[1],                          v[2],          1,
    };
    Return(result, m);
}

PADDED_BUILTIN(F_MatrixBuildLookat, 9) {
    float v[9];
    for (int i = 0; i < 9; ++i) v[i] = Arg_GetFloat(args, i);
    float m[16];
    Matrix_BuildLookAt(m, v, v + 3, v + 6);
    Return(result, m);
}

PADDED_BUILTIN(F_MatrixBuildProjectionOrtho, 4) {
    float m[16];
    Matrix_BuildOrthoProjection(m, Arg_GetFloat(args, 0), Arg_GetFloat(args, 1), Arg_GetFloat(args, 2),
                                Arg_GetFloat(args, 3));
    Return(result, m);
}

PADDED_BUILTIN(F_MatrixBuildProjectionPerspective, 4) {
    const float w = Arg_GetFloat(args, 0), h = Arg_GetFloat(args, 1);
    if (w == 0 || h == 0) {
        Script_RuntimeError("matrix_build_projection_perspective() - can't have width or height of zero");
        return;
    }
    float m[16];
    Matrix_BuildPerspectiveProjection(m, w, h, Arg_GetFloat(args, 2), Arg_GetFloat(args, 3));
    Return(result, m);
}

PADDED_BUILTIN(F_MatrixBuildProjectionPerspectiveFov, 4) {
    const float fov = Arg_GetFloat(args, 0), aspect = Arg_GetFloat(args, 1);
    if (fov == 0 || aspect == 0) {
        Script_RuntimeError("matrix_build_projection_perspective_fov() - can't have fov or aspect of zero");
        return;
    }
    float m[16];
    Matrix_BuildPerspectiveFovProjection(m, fov * kDegToRad, aspect, Arg_GetFloat(args, 2), Arg_GetFloat(args, 3));
    Return(result, m);
}

// --- the renderer's matrices ---

PADDED_BUILTIN(F_MatrixGet, 1) {
    const int32_t type = Arg_GetInt32(args, 0);
    if (uint32_t(type) > 2) {
        Script_RuntimeError("Illegal matrix type");
        return;
    }
    float m[16];
    Graphics_GetMatrix(type, m);
    Return(result, m);
}

PADDED_BUILTIN(F_MatrixSet, 2) {
    const int32_t type = Arg_GetInt32(args, 0);
    if (uint32_t(type) > 2) {
        Script_RuntimeError("Illegal matrix type");
        return;
    }
    if (args[1].Kind() != VALUE_ARRAY) {
        Script_RuntimeError("Illegal argument type, expecting matrix");
        return;
    }
    if (!args[1].arr || args[1].arr->length != 16) {
        Script_RuntimeError("Illegal matrix");
        return;
    }
    float m[16];
    ReadMatrix(args[1], m);
    float w, h;
    RoomSize(&w, &h);
    if (type == kMatrixWorld) {
        Graphics_SetMatrix(kMatrixWorld, m);
    } else if (type == kMatrixProjection) {
        float view[16];
        Graphics_GetMatrix(kMatrixView, view);
        Graphics_SetMatrix(kMatrixProjection, m);
        Graphics_UpdateViewFromMatrices(view, m, nullptr, nullptr, w, h);
    } else {
        float projection[16];
        Graphics_GetMatrix(kMatrixProjection, projection);
        // This back end's projections keep y as it is: the view is derived as if it were flipped.
        for (int r = 0; r < 4; ++r) projection[r * 4 + 1] = -projection[r * 4 + 1];
        Graphics_SetMatrix(kMatrixView, m);
        Graphics_UpdateViewFromMatrices(m, projection, nullptr, nullptr, w, h);
    }
}

PADDED_BUILTIN(F_MatrixMultiply, 2) {
    if (argc != 2) {
        Script_RuntimeError("Illegal argument count expected 2 got %d", argc);
        return;
    }
    if (!IsArray(args[0]) || !IsArray(args[1])) {
        Script_RuntimeError("Illegal argument type expected array");
        return;
    }
    if (!IsMatrixArray(args[0]) || !IsMatrixArray(args[1])) {
        Script_RuntimeError("Illegal matrix expected array with 16 elements");
        return;
    }
    float a[16], b[16], m[16];
    ReadMatrix(args[0], a);
    ReadMatrix(args[1], b);
    Matrix_Multiply(m, a, b);
    Return(result, m);
}

PADDED_BUILTIN(F_MatrixTransformVertex, 5) {
    if (!IsArray(args[0])) {
        Script_RuntimeError("Illegal argument type");
        return;
    }
    float m[16];
    ReadMatrix(args[0], m);  // a shorter array reads as zeros past its end
    const float x = Arg_GetFloat(args, 1), y = Arg_GetFloat(args, 2), z = Arg_GetFloat(args, 3);
    const float w = argc == 4 ? 1.0f : Arg_GetFloat(args, 4);
    const float out[4] = {
        m[0] * x + m[4] * y + m[8] * z + m[12] * w,
        m[1] * x + m[5] * y + m[9] * z + m[13] * w,
        m[2] * x + m[6] * y + m[10] * z + m[14] * w,
        m[3] * x + m[7] * y + m[11] * z + m[15] * w,
    };
    Return(result, out, argc == 4 ? 3 : 4);
}

// --- the matrix stack ---

PADDED_BUILTIN(F_MatrixStackPush, 1) {
    if (g_stack.top >= kMatrixStackSlots - 1) {
        Script_RuntimeError("matrix_stack_push() - stack is full");
        return;
    }
    GRMatrix pushed = g_stack.slots[g_stack.top];
    if (argc >= 1) {
        if (args[0].Kind() != VALUE_ARRAY) {
            Script_RuntimeError("matrix_stack_push() - argument must be matrix");
            return;
        }
        if (!IsMatrixArray(args[0])) {
            Script_RuntimeError("matrix_stack_push() - matrix not valid");
            return;
        }
        float m[16];
        ReadMatrix(args[0], m);
        // The newest matrix applies first.
        Matrix_Multiply(pushed.data(), m, g_stack.slots[g_stack.top].data());
    }
    g_stack.slots[++g_stack.top] = pushed;
}

PADDED_BUILTIN(F_MatrixStackPop, 0) {
    if (--g_stack.top < 0) {
        g_stack.top = 0;
        MatrixStack_InitBottom();
    }
}

PADDED_BUILTIN(F_MatrixStackSet, 1) {
    if (argc != 1 || args[0].Kind() != VALUE_ARRAY) {
        Script_RuntimeError("matrix_stack_set() - expects matrix");
        return;
    }
    if (!IsMatrixArray(args[0])) {
        Script_RuntimeError("matrix_stack_set() - Illegal matrix");
        return;
    }
    ReadMatrix(args[0], g_stack.slots[g_stack.top].data());
}

PADDED_BUILTIN(F_MatrixStackClear, 0) {
    g_stack.top = 0;
    MatrixStack_InitBottom();
}

PADDED_BUILTIN(F_MatrixStackTop, 0) { Return(result, g_stack.slots[g_stack.top].data()); }

PADDED_BUILTIN(F_MatrixStackIsEmpty, 0) { result.SetReal(g_stack.top == 0 ? 1 : 0); }

// --- lights ---

PADDED_BUILTIN(F_DrawLightDefineDirection, 5) {
    const int32_t i = Arg_GetInt32(args, 0);
    if (!LightIndexOk(i)) return;
    const float dx = Arg_GetFloat(args, 1), dy = Arg_GetFloat(args, 2), dz = Arg_GetFloat(args, 3);
    const uint32_t colour = uint32_t(Arg_GetInt32(args, 4)) | 0xFF000000u;
    const float length = std::sqrt(dx * dx + dy * dy + dz * dz);
    const float nx = dx / length, ny = dy / length, nz = dz / length;
    g_lightTable.type[i] = 0;
    const float direction[4] = {-nx, -ny, -nz, 1.0f};
    std::memcpy(g_lightTable.direction[i], direction, sizeof direction);
    std::memset(g_lightTable.position[i], 0, sizeof g_lightTable.position[i]);
    TableColourToFloats(colour, g_lightTable.colour[i]);
    Light_DefineDirection(i, nx, ny, nz, colour);
}

PADDED_BUILTIN(F_DrawLightDefinePoint, 6) {
    const int32_t i = Arg_GetInt32(args, 0);
    if (!LightIndexOk(i)) return;
    const float x = Arg_GetFloat(args, 1), y = Arg_GetFloat(args, 2), z = Arg_GetFloat(args, 3),
                range = Arg_GetFloat(args, 4);
    const uint32_t colour = uint32_t(Arg_GetInt32(args, 5)) | 0xFF000000u;
    g_lightTable.type[i] = 1;
    std::memset(g_lightTable.direction[i], 0, sizeof g_lightTable.direction[i]);
    const float position[4] = {x, y, z, range};
    std::memcpy(g_lightTable.position[i], position, sizeof position);
    TableColourToFloats(colour, g_lightTable.colour[i]);
    Light_DefinePoint(i, x, y, z, range, colour);
}

PADDED_BUILTIN(F_DrawLightEnable, 2) {
    const int32_t i = Arg_GetInt32(args, 0);
    if (!LightIndexOk(i)) return;
    const bool on = Arg_GetBool(args, 1);
    g_lightTable.enabled[i] = on ? 1.0f : 0.0f;
    Light_Enable(i, on);
}

PADDED_BUILTIN(F_DrawLightDefineAmbient, 1) {
    const auto colour = uint32_t(Arg_GetInt32(args, 0));
    g_lightTable.ambient = colour;
    Light_DefineAmbient(colour);
}

PADDED_BUILTIN(F_DrawSetLighting, 1) {
    g_lightTable.lighting = Arg_GetBool(args, 0);
    RenderStateManager::SetLighting(g_lightTable.lighting);
}

PADDED_BUILTIN(F_DrawGetLighting, 0) { result.SetReal(g_lightTable.lighting ? 1 : 0); }

PADDED_BUILTIN(F_DrawLightGetAmbient, 0) { result.SetReal(double(g_lightTable.ambient)); }

PADDED_BUILTIN(F_DrawLightGet, 1) {
    if (argc != 1) {
        Script_RuntimeError("draw_light_get() - wrong number of arguments - should take light index");
        return;
    }
    const int32_t i = Arg_GetInt32(args, 0);
    if (uint32_t(i) > 7) {
        Script_RuntimeError("draw_light_get() - light index out of range");
        return;
    }
    const float* v = g_lightTable.type[i] == 1 ? g_lightTable.position[i] : g_lightTable.direction[i];
    result.Free();
    Value_MakeRealArray(&result, {g_lightTable.enabled[i] != 0 ? 1.0 : 0.0, double(g_lightTable.type[i]), double(v[0]),
                                  double(v[1]), double(v[2]), double(v[3]), double(FloatsToColour(g_lightTable.colour[i]))});
}

#undef MATRIX_FN
