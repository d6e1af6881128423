#include "runner/graphics/shader_builtins.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "runner/buffer/buffer_table.h"
#include "runner/buffer/byte_buffer.h"
#include "runner/graphics/graphics_builtin_support.h"
#include "runner/graphics/matrix_store.h"
#include "runner/graphics/render_target.h"
#include "runner/graphics/shader_asset.h"
#include "runner/graphics/texture_page.h"
#include "runner/graphics/vertex_builder.h"
#include "runner/script/error/error.h"
#include "runner/script/registry/function_registry.h"
#include "runner/script/value/conversions.h"
#include "runner/script/value/ref_array.h"
#include "runner/script/value/ref_string.h"
#include "runner/script/value/rvalue.h"

namespace shader_builtins_cpp {

// The record a shader argument names; raises "Illegal shader handle" when it names none.
ShaderRecord* Checked(RValue* args) {
    ShaderRecord* r = Shader_FromIndex(Arg_GetRef(args, 0, REFTYPE_SHADER, false));
    if (!r) Script_RuntimeErrorText("Illegal shader handle");
    return r;
}

// The array argument of the array setters: "Illegal argument type" when it is none.
RefArray* ArrayArg(RValue* args) {
    if (args[1].Kind() != VALUE_ARRAY || !args[1].arr) {
        Script_RuntimeErrorText("Illegal argument type");
        return nullptr;
    }
    return args[1].arr;
}

// 1 to 4 numbers after the handle.
int32_t Values(int32_t argc, RValue* args, double out[4]) {
    const int32_t n = std::clamp(argc - 1, 0, 4);
    for (int32_t i = 0; i < n; ++i) out[i] = Arg_GetReal(args, i + 1);
    return n;
}

}  // namespace shader_builtins_cpp

PADDED_BUILTIN(F_ShaderSet, 1) {
    result.SetUndefined();
    Shader_Set(Arg_GetRef(args, 0, REFTYPE_SHADER, false));
}

PADDED_BUILTIN(F_ShaderGetName, 1) {
    const int32_t index = Arg_GetRef(args, 0, REFTYPE_SHADER, false);
    const ShaderRecord* r = Shader_FromIndex(index);
    if (!r) {
        result.SetUndefined();
        Script_RuntimeError("Illegal shader index %d", index);
        return;
    }
    RValue_SetString(&result, r->name.c_str());
}

PADDED_BUILTIN(F_ShaderReset, 1) {
    result.SetUndefined();
    Shader_Reset();
}

PADDED_BUILTIN(F_ShaderCurrent, 0) { result.SetReal(Shader_CurrentIndex()); }

PADDED_BUILTIN(F_ShaderGetUniform, 2) {
    result.SetReal(-1);
    if (const ShaderRecord* r = shader_builtins_cpp::Checked(args)) result.SetReal(Shader_GetUniform(r, Arg_GetString(args, 1)));
}

PADDED_BUILTIN(F_ShaderGetSamplerIndex, 2) {
    result.SetReal(-1);
    if (const ShaderRecord* r = shader_builtins_cpp::Checked(args)) result.SetReal(Shader_GetSamplerIndex(r, Arg_GetString(args, 1)));
}

void F_ShaderSetUniformI(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    result.SetUndefined();
    if (argc < 1) return;
    double v[4];
    const int32_t n = shader_builtins_cpp::Values(argc, args, v);
    Shader_PrepareUniformWrite();
    Shader_SetUniformInts(Arg_GetInt32(args, 0), n, v);
}

void F_ShaderSetUniformF(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    result.SetUndefined();
    if (argc < 1) return;
    double v[4];
    const int32_t n = shader_builtins_cpp::Values(argc, args, v);
    Shader_SetUniformF(Arg_GetInt32(args, 0), n, v);
}

PADDED_BUILTIN(F_ShaderSetUniformIArray, 2) {
    result.SetUndefined();
    const RefArray* a = shader_builtins_cpp::ArrayArg(args);
    if (!a) return;
    Shader_PrepareUniformWrite();
    if (a->length <= 0) {
        Script_RuntimeErrorText("Illegal array count");
        return;
    }
    std::vector<int32_t> values(size_t(a->length));
    for (int32_t i = 0; i < a->length; ++i) values[size_t(i)] = RValue_ToInt32(a->elements[i]);
    Shader_SetUniformIArray(Arg_GetInt32(args, 0), a->length, values.data());
}

PADDED_BUILTIN(F_ShaderSetUniformFArray, 2) {
    result.SetUndefined();
    const RefArray* a = shader_builtins_cpp::ArrayArg(args);
    if (!a) return;
    Shader_PrepareUniformWrite();
    if (a->length <= 0) {
        Script_RuntimeErrorText("Illegal array count");
        return;
    }
    // Four zero floats past the values: a write rounded up to whole registers reads only zeros.
    std::vector<float> values(size_t(a->length) + 4, 0.0f);
    for (int32_t i = 0; i < a->length; ++i) values[size_t(i)] = float(RValue_ToReal(a->elements[i]));
    Shader_SetUniformFArray(Arg_GetInt32(args, 0), a->length, values.data());
}

PADDED_BUILTIN(F_ShaderSetUniformFBuffer, 4) {
    result.SetUndefined();
    const int32_t index = Arg_GetInt32(args, 1);
    const int32_t offset = Arg_GetInt32(args, 2);
    const int32_t count = Arg_GetInt32(args, 3);
    ByteBuffer* buffer = Buffer_Get(index);
    if (!buffer) {
        Script_RuntimeError("Illegal Buffer Index %d", index);
        return;
    }
    if (offset < 0) {
        Script_RuntimeError("Illegal Buffer Offset %d", offset);
        return;
    }
    // In 64 bits: a count near the int limit must not wrap round to a small end.
    if (count <= 0 || int64_t(buffer->size) < int64_t(offset) + int64_t(count) * 4) {
        Script_RuntimeError("Illegal Buffer Count %d. Trying to read outside of the buffer.", count);
        return;
    }
    Shader_PrepareUniformWrite();
    std::vector<float> values(static_cast<size_t>(count));
    std::memcpy(values.data(), buffer->data + offset, size_t(count) * 4);
    Shader_SetUniformFArray(Arg_GetInt32(args, 0), count, values.data());
}

PADDED_BUILTIN(F_ShaderSetUniformMatrix, 1) {
    result.SetUndefined();
    Shader_PrepareUniformWrite();
    float world[16];
    Graphics_GetMatrix(kMatrixWorld, world);
    Shader_SetUniformMatrices(Arg_GetInt32(args, 0), 1, world);
}

PADDED_BUILTIN(F_ShaderSetUniformMatrixArray, 2) {
    result.SetUndefined();
    const RefArray* a = shader_builtins_cpp::ArrayArg(args);
    if (!a) return;
    if (a->length < 16) {
        Script_RuntimeErrorText("Illegal array count");
        return;
    }
    Shader_PrepareUniformWrite();
    const int32_t matrices = a->length / 16;
    std::vector<float> values(size_t(matrices) * 16);
    for (size_t i = 0; i < values.size(); ++i) values[i] = float(RValue_ToReal(a->elements[i]));
    Shader_SetUniformMatrices(Arg_GetInt32(args, 0), matrices, values.data());
}

PADDED_BUILTIN(F_ShaderIsCompiled, 1) {
    result.SetBool(false);
    if (const ShaderRecord* r = shader_builtins_cpp::Checked(args)) result.SetBool(!r->hasError);
}

PADDED_BUILTIN(F_ShadersAreSupported, 0) { result.SetBool(true); }

PADDED_BUILTIN(F_TextureSetStage, 2) {
    result.SetUndefined();
    VertexBuilder_Flush();
    const int32_t stage = Arg_GetInt32(args, 0);
    const int32_t handle = Arg_GetInt32(args, 1);
    if (handle >= 0 && Texture_RequestLoad(handle, false, false, false, true)) {
        GR_SetTexture(stage, Texture_GetDeviceTexture(handle));
        return;
    }
    if (handle == -1 || (handle >= 0 && handle < TexturePage_Count())) {
        GR_SetTexture(stage, nullptr);
        return;
    }
    // Scripts hold entries by handle, never by address: a number that names no entry binds nothing.
    const TexturePageEntry* entry = TPE_FromHandle(handle);
    if (entry && Texture_RequestLoad(entry->page, false, false, false, true))
        GR_SetTexture(stage, Texture_GetDeviceTexture(entry->page));
}

namespace shader_builtins_cpp {

double TexelSize(int32_t handle, bool width) {
    int32_t page = handle;
    if (handle < 0 || handle >= TexturePage_Count()) {
        const TexturePageEntry* entry = TPE_FromHandle(handle);
        if (!entry) return 1.0;
        page = entry->page;
    }
    const TexturePage* p = Texture_Resolve(page, false, false, false, true);
    if (!p) return 1.0;
    const int32_t size = width ? p->deviceWidth : p->deviceHeight;
    return size > 0 ? 1.0 / size : 1.0;
}

}  // namespace shader_builtins_cpp

PADDED_BUILTIN(F_TextureGetTexelWidth, 1) { result.SetReal(shader_builtins_cpp::TexelSize(Arg_GetInt32(args, 0), true)); }
PADDED_BUILTIN(F_TextureGetTexelHeight, 1) { result.SetReal(shader_builtins_cpp::TexelSize(Arg_GetInt32(args, 0), false)); }

namespace shader_builtins_cpp {

struct Row {
    const char* name;
    BuiltinRoutine routine;
    int32_t count;
};
const Row kRows[] = {
    {"shader_set", F_ShaderSet, 1},
    {"shader_get_name", F_ShaderGetName, 1},
    {"shader_reset", F_ShaderReset, 1},
    {"shader_current", F_ShaderCurrent, 0},
    {"shader_get_uniform", F_ShaderGetUniform, 2},
    {"shader_get_sampler_index", F_ShaderGetSamplerIndex, 2},
    {"shader_set_uniform_i", F_ShaderSetUniformI, -1},
    {"shader_set_uniform_i_array", F_ShaderSetUniformIArray, 2},
    {"shader_set_uniform_f", F_ShaderSetUniformF, -1},
    {"shader_set_uniform_f_array", F_ShaderSetUniformFArray, 2},
    {"shader_set_uniform_f_buffer", F_ShaderSetUniformFBuffer, 4},
    {"shader_set_uniform_matrix", F_ShaderSetUniformMatrix, 1},
    {"shader_set_uniform_matrix_array", F_ShaderSetUniformMatrixArray, 2},
    {"shader_is_compiled", F_ShaderIsCompiled, 1},
    {"shaders_are_supported", F_ShadersAreSupported, 0},
    {"texture_set_stage", F_TextureSetStage, 2},
    {"texture_get_texel_width", F_TextureGetTexelWidth, 1},
    {"texture_get_texel_height", F_TextureGetTexelHeight, 1},
};

}  // namespace shader_builtins_cpp

void Shader_RegisterFunctions() {
    for (const shader_builtins_cpp::Row& row : shader_builtins_cpp::kRows) Function_Add(row.name, row.routine, row.count, false);
}

void Shader_Install() { g_Registrar_Shaders = Shader_RegisterFunctions; }
