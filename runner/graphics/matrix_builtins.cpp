/*
 * Lets scripts do matrix arithmetic, read and replace the renderer's matrices, and define lights.
 * A built-in checks its arguments, copies script arrays into local floats with ReadMatrix and
 * hands numbers back through Return as a new array. The matrix stack is plain storage for scripts:
 * nothing here passes it on to the renderer. The light table is a readable copy of what is sent on
 * to the light and render state, so both must be updated together. MatrixBuiltins_Reset has to run
 * before the stack is used, because static storage starts slot 0 as zeros, not as the identity.
 */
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
    // The index of the current slot, not a count: it runs from 0 to kMatrixStackSlots - 1, and 0
    // means empty.
    int32_t top = 0;
    GRMatrix slots[kMatrixStackSlots];
};
MatrixStack g_stack;

// The script-side light table.
struct LightTable {
    float enabled[8] = {};
    // 0 for a directional light, 1 for a point light; F_DrawLightGet uses it to choose between
    // direction and position.
    int32_t type[8] = {};
    // The reversed unit direction, with 1 in the fourth place.
    float direction[8][4] = {};
    // x, y, z and then the range.
    float position[8][4] = {};
    float colour[8][4] = {};
    bool lighting = false;
    uint32_t ambient = 0xFFFFFFFF;
};
LightTable g_lightTable;

// 1 / 255, so a full channel of 255 becomes 1.
constexpr float kChannel = 0.003921569f;

// Channel 0 is the lowest byte: 0xFF0000FF gives {1, 0, 0, 1}.
void TableColourToFloats(uint32_t colour, float out[4]) {
    for (int i = 0; i < 4; ++i) out[i] = float((colour >> (8 * i)) & 0xFF) * kChannel;
}

// Packs in the same byte order as TableColourToFloats. The cast truncates, so 0.5 becomes 127, and
// the mask keeps a channel from spilling into its neighbour.
uint32_t FloatsToColour(const float c[4]) {
    uint32_t out = 0;
    for (int i = 0; i < 4; ++i) out |= (uint32_t(c[i] * 255.0f) & 0xFF) << (8 * i);
    return out;
}

// The first n elements of a script array as floats (numbers unchanged, others converted);
// elements past the array's end are 0.
void ReadMatrix(const RValue& value, float* out, int32_t n = 16) {
    // The kind is not tested here, so callers must already know that the value is an array.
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
    // Room for 16 numbers, so n must not exceed 16.
    double values[16];
    for (int32_t i = 0; i < n; ++i) values[i] = double(m[i]);
    result.Free();
    Value_MakeRealArray(&result, n, values);
}

// Tests the kind alone. F_MatrixMultiply relies on the difference from IsMatrixArray to report a
// wrong type and a wrong size separately.
bool IsArray(const RValue& v) { return v.kind == VALUE_ARRAY; }
bool IsMatrixArray(const RValue& v) {
    return v.Kind() == VALUE_ARRAY && v.arr && v.arr->elements && v.arr->length == 16;
}

bool LightIndexOk(int32_t index) {
    // The cast turns a negative index into a huge one, so a single comparison rejects both ends:
    // -1 becomes 4294967295.
    if (uint32_t(index) <= 7) return true;
    Script_RuntimeError("Light index out of range - must be between 0 and 7 (inclusive)");
    return false;
}

// The 1 x 1 default is written first, so it stands when no service is installed.
void RoomSize(float* w, float* h) {
    *w = 1, *h = 1;
    if (g_MatrixBuiltinServices.roomSize) g_MatrixBuiltinServices.roomSize(w, h);
}

}  // namespace matrix_builtins_cpp

using namespace matrix_builtins_cpp;

// Leaves top as it is; callers that want an empty stack set it to 0 themselves.
void MatrixStack_InitBottom() { g_stack.slots[0] = Matrix_Identity(); }

void MatrixBuiltins_Reset() {
    g_stack.top = 0;
    MatrixStack_InitBottom();
    g_lightTable = LightTable{};
    Light_Reset();
}


// --- building matrices ---

BUILTIN(F_MatrixBuildIdentity) { Return(result, Matrix_Identity().data()); }

// Rotates a point about y, then x, then z, then scales it, then translates it. Each scale factor
// multiplies a column, so it acts along the fixed axes after the rotation. With a z angle of 90
// and scale (2, 1, 1), the point (1, 0, 0) becomes (0, -1, 0): the x scale no longer reaches it.
BUILTIN(F_MatrixBuild) {
    ArgView a(argc, args);
    if (!a.ExpectText(9, "Illegal argument count or type")) return;
    float v[9];
    for (int i = 0; i < 9; ++i) v[i] = a.Float(i);
    // The angles arrive in degrees and are negated, which is why a positive z angle turns +x
    // towards -y.
    const float xa = -(v[3] * kDegToRad), ya = -(v[4] * kDegToRad), za = -(v[5] * kDegToRad);
    const float sa = std::sin(xa), ca = std::cos(xa), sb = std::sin(ya), cb = std::cos(ya), sc = std::sin(za),
                cc = std::cos(za);
    const float sx = v[6], sy = v[7], sz = v[8];
    const float m[16] = {
        (cc * cb - sa * sc * sb) * sx, (sc * cb + sa * cc * sb) * sy, -sb * ca * sz, 0,
        -sc * ca * sx,                 cc * ca * sy,                  sa * sz,       0,
        (sa * sc * cb + cc * sb) * sx, (sc * sb - sa * cc * cb) * sy, cb * ca * sz,  0,
        v[0],                          v[1],                          v[2],          1,
    };
    Return(result, m);
}

BUILTIN(F_MatrixBuildLookat) {
    ArgView a(argc, args);
    float v[9];
    for (int i = 0; i < 9; ++i) v[i] = a.Float(i);
    float m[16];
    // The nine numbers are eye, target and up in turn, so the three vectors are passed as offsets
    // into one array.
    Matrix_BuildLookAt(m, v, v + 3, v + 6);
    Return(result, m);
}

BUILTIN(F_MatrixBuildProjectionOrtho) {
    ArgView a(argc, args);
    float m[16];
    // No zero check is needed here: Matrix_BuildOrthoProjection answers a zero width or height
    // with the identity.
    Matrix_BuildOrthoProjection(m, a.Float(0), a.Float(1), a.Float(2), a.Float(3));
    Return(result, m);
}

BUILTIN(F_MatrixBuildProjectionPerspective) {
    ArgView a(argc, args);
    const float w = a.Float(0), h = a.Float(1);
    // Unlike the orthographic case, a zero size is a script error, and result is left untouched.
    if (w == 0 || h == 0) {
        Script_RuntimeError("matrix_build_projection_perspective() - can't have width or height of zero");
        return;
    }
    float m[16];
    Matrix_BuildPerspectiveProjection(m, w, h, a.Float(2), a.Float(3));
    Return(result, m);
}

BUILTIN(F_MatrixBuildProjectionPerspectiveFov) {
    ArgView a(argc, args);
    const float fov = a.Float(0), aspect = a.Float(1);
    if (fov == 0 || aspect == 0) {
        Script_RuntimeError("matrix_build_projection_perspective_fov() - can't have fov or aspect of zero");
        return;
    }
    float m[16];
    // Only the field of view is an angle and needs converting; the aspect and the depths pass
    // through.
    Matrix_BuildPerspectiveFovProjection(m, fov * kDegToRad, aspect, a.Float(2), a.Float(3));
    Return(result, m);
}

// --- the renderer's matrices ---

BUILTIN(F_MatrixGet) {
    ArgView a(argc, args);
    const int32_t type = a.Int32(0);
    // Scripts reach view, projection and world (0 to 2). The derived products at 3 and 4 are
    // refused, as are negative numbers.
    if (uint32_t(type) > 2) {
        Script_RuntimeError("Illegal matrix type");
        return;
    }
    float m[16];
    Graphics_GetMatrix(type, m);
    Return(result, m);
}

BUILTIN(F_MatrixSet) {
    ArgView a(argc, args);
    const int32_t type = a.Int32(0);
    if (uint32_t(type) > 2) {
        Script_RuntimeError("Illegal matrix type");
        return;
    }
    if (a[1].Kind() != VALUE_ARRAY) {
        Script_RuntimeError("Illegal argument type, expecting matrix");
        return;
    }
    if (!a[1].arr || a[1].arr->length != 16) {
        Script_RuntimeError("Illegal matrix");
        return;
    }
    float m[16];
    ReadMatrix(a[1], m);
    float w, h;
    RoomSize(&w, &h);
    // The world matrix has no part in deriving the 2D view, so this branch skips
    // Graphics_UpdateViewFromMatrices.
    if (type == kMatrixWorld) {
        Graphics_SetMatrix(kMatrixWorld, m);
    } else if (type == kMatrixProjection) {
        float view[16];
        // The view is derived from both matrices, so the new projection is paired with the view
        // already in force.
        Graphics_GetMatrix(kMatrixView, view);
        Graphics_SetMatrix(kMatrixProjection, m);
        Graphics_UpdateViewFromMatrices(view, m, nullptr, nullptr, w, h);
    } else {
        // A local copy, because the loop negates entries 1, 5, 9 and 13, the column that yields y,
        // while the stored projection must keep its sign.
        float projection[16];
        Graphics_GetMatrix(kMatrixProjection, projection);
        // This back end's projections keep y as it is: the view is derived as if it were flipped.
        for (int r = 0; r < 4; ++r) projection[r * 4 + 1] = -projection[r * 4 + 1];
        Graphics_SetMatrix(kMatrixView, m);
        Graphics_UpdateViewFromMatrices(m, projection, nullptr, nullptr, w, h);
    }
}

BUILTIN(F_MatrixMultiply) {
    ArgView a(argc, args);
    if (argc != 2) {
        Script_RuntimeError("Illegal argument count expected 2 got %d", argc);
        return;
    }
    if (!IsArray(a[0]) || !IsArray(a[1])) {
        Script_RuntimeError("Illegal argument type expected array");
        return;
    }
    if (!IsMatrixArray(a[0]) || !IsMatrixArray(a[1])) {
        Script_RuntimeError("Illegal matrix expected array with 16 elements");
        return;
    }
    // Three separate buffers, since Matrix_Multiply must not write over its inputs; this also
    // allows the same array to be passed twice.
    float left[16], right[16], m[16];
    ReadMatrix(a[0], left);
    ReadMatrix(a[1], right);
    Matrix_Multiply(m, left, right);
    Return(result, m);
}

BUILTIN(F_MatrixTransformVertex) {
    ArgView a(argc, args);
    if (!IsArray(a[0])) {
        Script_RuntimeError("Illegal argument type");
        return;
    }
    float m[16];
    ReadMatrix(a[0], m);  // a shorter array reads as zeros past its end
    const float x = a.Float(1), y = a.Float(2), z = a.Float(3);
    // Without a fifth argument the vertex is a point with w = 1 and three numbers are returned.
    // With one, w weights the translation row (0 drops it) and four numbers are returned.
    const float w = argc == 4 ? 1.0f : a.Float(4);
    const float out[4] = {
        m[0] * x + m[4] * y + m[8] * z + m[12] * w,
        m[1] * x + m[5] * y + m[9] * z + m[13] * w,
        m[2] * x + m[6] * y + m[10] * z + m[14] * w,
        m[3] * x + m[7] * y + m[11] * z + m[15] * w,
    };
    Return(result, out, argc == 4 ? 3 : 4);
}

// --- the matrix stack ---

BUILTIN(F_MatrixStackPush) {
    ArgView a(argc, args);
    // The last slot is index 50, so 50 pushes fit above the bottom slot.
    if (g_stack.top >= kMatrixStackSlots - 1) {
        Script_RuntimeError("matrix_stack_push() - stack is full");
        return;
    }
    // A copy of the current matrix, so a push without an argument duplicates the top.
    GRMatrix pushed = g_stack.slots[g_stack.top];
    if (argc >= 1) {
        if (a[0].Kind() != VALUE_ARRAY) {
            Script_RuntimeError("matrix_stack_push() - argument must be matrix");
            return;
        }
        if (!IsMatrixArray(a[0])) {
            Script_RuntimeError("matrix_stack_push() - matrix not valid");
            return;
        }
        float m[16];
        ReadMatrix(a[0], m);
        // The newest matrix applies first.
        Matrix_Multiply(pushed.data(), m, g_stack.slots[g_stack.top].data());
    }
    // top moves only here, after the checks, so a failed push leaves the stack as it was.
    g_stack.slots[++g_stack.top] = pushed;
}

// Popping an empty stack raises no error: top stays 0 and the bottom slot becomes the identity
// again, which also undoes a matrix_stack_set made there.
BUILTIN(F_MatrixStackPop) {
    if (--g_stack.top < 0) {
        g_stack.top = 0;
        MatrixStack_InitBottom();
    }
}

BUILTIN(F_MatrixStackSet) {
    ArgView a(argc, args);
    if (argc != 1 || a[0].Kind() != VALUE_ARRAY) {
        Script_RuntimeError("matrix_stack_set() - expects matrix");
        return;
    }
    if (!IsMatrixArray(a[0])) {
        Script_RuntimeError("matrix_stack_set() - Illegal matrix");
        return;
    }
    // Replaces the current slot outright, without multiplying by the one below.
    ReadMatrix(a[0], g_stack.slots[g_stack.top].data());
}

BUILTIN(F_MatrixStackClear) {
    g_stack.top = 0;
    MatrixStack_InitBottom();
}

BUILTIN(F_MatrixStackTop) { Return(result, g_stack.slots[g_stack.top].data()); }

// Looks at the depth alone: a stack whose bottom slot was replaced still counts as empty.
BUILTIN(F_MatrixStackIsEmpty) { result.SetReal(g_stack.top == 0 ? 1 : 0); }

// --- lights ---

BUILTIN(F_DrawLightDefineDirection) {
    ArgView a(argc, args);
    const int32_t i = a.Int32(0);
    if (!LightIndexOk(i)) return;
    const float dx = a.Float(1), dy = a.Float(2), dz = a.Float(3);
    // The alpha byte is forced to 255, whatever the script passes.
    const uint32_t colour = uint32_t(a.Int32(4)) | 0xFF000000u;
    const float length = std::sqrt(dx * dx + dy * dy + dz * dz);
    const float nx = dx / length, ny = dy / length, nz = dz / length;
    g_lightTable.type[i] = 0;
    // The table holds the direction negated while Light_DefineDirection gets it as given: for (0,
    // 0, 2) the table's z is -1 and the light's is 1. draw_light_get therefore reports the negated
    // one.
    const float direction[4] = {-nx, -ny, -nz, 1.0f};
    std::memcpy(g_lightTable.direction[i], direction, sizeof direction);
    // Wipes what an earlier point light may have left in this slot.
    std::memset(g_lightTable.position[i], 0, sizeof g_lightTable.position[i]);
    TableColourToFloats(colour, g_lightTable.colour[i]);
    Light_DefineDirection(i, nx, ny, nz, colour);
}

BUILTIN(F_DrawLightDefinePoint) {
    ArgView a(argc, args);
    const int32_t i = a.Int32(0);
    if (!LightIndexOk(i)) return;
    const float x = a.Float(1), y = a.Float(2), z = a.Float(3), range = a.Float(4);
    const uint32_t colour = uint32_t(a.Int32(5)) | 0xFF000000u;
    g_lightTable.type[i] = 1;
    std::memset(g_lightTable.direction[i], 0, sizeof g_lightTable.direction[i]);
    const float position[4] = {x, y, z, range};
    std::memcpy(g_lightTable.position[i], position, sizeof position);
    TableColourToFloats(colour, g_lightTable.colour[i]);
    Light_DefinePoint(i, x, y, z, range, colour);
}

BUILTIN(F_DrawLightEnable) {
    ArgView a(argc, args);
    const int32_t i = a.Int32(0);
    if (!LightIndexOk(i)) return;
    const bool on = a.Bool(1);
    // Independent of the definition: type, vector and colour stay, so a light can be switched off
    // and on again.
    g_lightTable.enabled[i] = on ? 1.0f : 0.0f;
    Light_Enable(i, on);
}

BUILTIN(F_DrawLightDefineAmbient) {
    ArgView a(argc, args);
    // The alpha byte is kept as passed, unlike the colours of the lights.
    const auto colour = uint32_t(a.Int32(0));
    g_lightTable.ambient = colour;
    Light_DefineAmbient(colour);
}

BUILTIN(F_DrawSetLighting) {
    ArgView a(argc, args);
    g_lightTable.lighting = a.Bool(0);
    RenderStateManager::SetLighting(g_lightTable.lighting);
}

BUILTIN(F_DrawGetLighting) { result.SetReal(g_lightTable.lighting ? 1 : 0); }

// A double holds every 32-bit value exactly, so 0xFFFFFFFF reads back as 4294967295.
BUILTIN(F_DrawLightGetAmbient) { result.SetReal(double(g_lightTable.ambient)); }

BUILTIN(F_DrawLightGet) {
    ArgView a(argc, args);
    if (!a.ExpectText(1, "draw_light_get() - wrong number of arguments - should take light index")) return;
    const int32_t i = a.Int32(0);
    if (uint32_t(i) > 7) {
        Script_RuntimeError("draw_light_get() - light index out of range");
        return;
    }
    // Seven numbers follow: enabled, type, the four of the chosen vector, and the packed colour.
    const float* v = g_lightTable.type[i] == 1 ? g_lightTable.position[i] : g_lightTable.direction[i];
    result.Free();
    Value_MakeRealArray(&result, {g_lightTable.enabled[i] != 0 ? 1.0 : 0.0, double(g_lightTable.type[i]), double(v[0]),
                                  double(v[1]), double(v[2]), double(v[3]), double(FloatsToColour(g_lightTable.colour[i]))});
}

