/*
 * Exposes the shader and texture-stage functions to scripts. The handlers unpack their arguments
 * through ArgView, raise script errors for bad handles, arrays or buffer ranges, and pass the rest
 * to the shader asset and texture code. The uniform setters share one path: gather the values as a
 * flat block, have the batch flushed and a pending shader applied, then write through shader.h.
 * Handlers set a default result before work that can raise an error, so the result is defined on
 * the early exits too. The table at the end ties script names to handlers, and Shader_Install
 * hooks up its registration.
 */
#include "runner/graphics/shader_builtins.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "runner/buffer/buffer_table.h"
#include "runner/buffer/byte_buffer.h"
#include "runner/graphics/matrix_store.h"
#include "runner/graphics/render_target.h"
#include "runner/graphics/shader_asset.h"
#include "runner/graphics/texture_page.h"
#include "runner/graphics/vertex_builder.h"
#include "runner/script/error/error.h"
#include "runner/script/value/conversions.h"
#include "runner/script/value/ref_array.h"
#include "runner/script/value/ref_string.h"
#include "runner/script/value/rvalue.h"

namespace shader_builtins_cpp {

// The record a shader argument names; raises "Illegal shader handle" when it names none.
ShaderRecord* Checked(const ArgView& a) {
    ShaderRecord* r = Shader_FromIndex(a.Ref(0, REFTYPE_SHADER, false));
    if (!r) Script_RuntimeErrorText("Illegal shader handle");
    return r;
}

// The array argument of the array setters: "Illegal argument type" when it is none.
RefArray* ArrayArg(const ArgView& a) {
    if (a.Kind(1) != VALUE_ARRAY || !a[1].arr) {
        Script_RuntimeErrorText("Illegal argument type");
        return nullptr;
    }
    return a[1].arr;
}

// 1 to 4 numbers after the handle.
int32_t Values(const ArgView& a, double out[4]) {
    // The handle is argument 0, so a call with a handle and 6 numbers gives 4 values and drops the
    // last two, while a handle alone gives 0. Entries of out from n on are left unset.
    const int32_t n = std::clamp(a.Count() - 1, 0, 4);
    for (int32_t i = 0; i < n; ++i) out[i] = a.Real(i + 1);
    return n;
}

}  // namespace shader_builtins_cpp

BUILTIN(F_ShaderSet) {
    ArgView a(argc, args);
    result.SetUndefined();
    Shader_Set(a.Ref(0, REFTYPE_SHADER, false));
}

BUILTIN(F_ShaderGetName) {
    ArgView a(argc, args);
    const int32_t index = a.Ref(0, REFTYPE_SHADER, false);
    const ShaderRecord* r = Shader_FromIndex(index);
    if (!r) {
        result.SetUndefined();
        Script_RuntimeError("Illegal shader index %d", index);
        return;
    }
    RValue_SetString(&result, r->name.c_str());
}

BUILTIN(F_ShaderReset) {
    result.SetUndefined();
    Shader_Reset();
}

// Reports the pending shader, which may not be applied yet, or -1 for none.
BUILTIN(F_ShaderCurrent) { result.SetReal(Shader_CurrentIndex()); }

BUILTIN(F_ShaderGetUniform) {
    ArgView a(argc, args);
    // -1 stays as the result when the shader handle is refused.
    result.SetReal(-1);
    if (const ShaderRecord* r = shader_builtins_cpp::Checked(a)) result.SetReal(Shader_GetUniform(r, a.String(1)));
}

BUILTIN(F_ShaderGetSamplerIndex) {
    ArgView a(argc, args);
    result.SetReal(-1);
    if (const ShaderRecord* r = shader_builtins_cpp::Checked(a)) result.SetReal(Shader_GetSamplerIndex(r, a.String(1)));
}

BUILTIN(F_ShaderSetUniformI) {
    ArgView a(argc, args);
    result.SetUndefined();
    // The table sets no fixed argument count for this function, so a call without a handle gets
    // this far and is ignored.
    if (!a.Has(0)) return;
    double v[4];
    const int32_t n = shader_builtins_cpp::Values(a, v);
    // Shader_SetUniformInts writes straight to the applied shader, so the flush and the pending
    // switch have to come first.
    Shader_PrepareUniformWrite();
    Shader_SetUniformInts(a.Int32(0), n, v);
}

BUILTIN(F_ShaderSetUniformF) {
    ArgView a(argc, args);
    result.SetUndefined();
    if (!a.Has(0)) return;
    double v[4];
    const int32_t n = shader_builtins_cpp::Values(a, v);
    // Needs no prepare call of its own, since Shader_SetUniformF makes it.
    Shader_SetUniformF(a.Int32(0), n, v);
}

BUILTIN(F_ShaderSetUniformIArray) {
    ArgView a(argc, args);
    result.SetUndefined();
    const RefArray* array = shader_builtins_cpp::ArrayArg(a);
    if (!array) return;
    // Runs before the length check, so an empty array still flushes the batch and applies a
    // pending shader before the error is raised.
    Shader_PrepareUniformWrite();
    if (array->length <= 0) {
        Script_RuntimeErrorText("Illegal array count");
        return;
    }
    std::vector<int32_t> values(size_t(array->length));
    // Elements may be any script value, so they are converted one by one into a packed block.
    for (int32_t i = 0; i < array->length; ++i) values[size_t(i)] = RValue_ToInt32(array->elements[i]);
    Shader_SetUniformIArray(a.Int32(0), array->length, values.data());
}

BUILTIN(F_ShaderSetUniformFArray) {
    ArgView a(argc, args);
    result.SetUndefined();
    const RefArray* array = shader_builtins_cpp::ArrayArg(a);
    if (!array) return;
    Shader_PrepareUniformWrite();
    if (array->length <= 0) {
        Script_RuntimeErrorText("Illegal array count");
        return;
    }
    // Four zero floats past the values: a write rounded up to whole registers reads only zeros.
    std::vector<float> values(size_t(array->length) + 4, 0.0f);
    for (int32_t i = 0; i < array->length; ++i) values[size_t(i)] = float(RValue_ToReal(array->elements[i]));
    Shader_SetUniformFArray(a.Int32(0), array->length, values.data());
}

BUILTIN(F_ShaderSetUniformFBuffer) {
    ArgView a(argc, args);
    result.SetUndefined();
    // The offset is in bytes and the count in floats: offset 8 with count 4 needs a buffer of at
    // least 24 bytes.
    const int32_t index = a.Int32(1);
    const int32_t offset = a.Int32(2);
    const int32_t count = a.Int32(3);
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
    // Copied as bytes because the offset need not be a multiple of 4, so reading floats in place
    // could be misaligned.
    std::memcpy(values.data(), buffer->data + offset, size_t(count) * 4);
    Shader_SetUniformFArray(a.Int32(0), count, values.data());
}

BUILTIN(F_ShaderSetUniformMatrix) {
    ArgView a(argc, args);
    result.SetUndefined();
    Shader_PrepareUniformWrite();
    float world[16];
    // The matrix is not a script argument: the world matrix stored at this moment is sent to the
    // given handle.
    Graphics_GetMatrix(kMatrixWorld, world);
    Shader_SetUniformMatrices(a.Int32(0), 1, world);
}

BUILTIN(F_ShaderSetUniformMatrixArray) {
    ArgView a(argc, args);
    result.SetUndefined();
    const RefArray* array = shader_builtins_cpp::ArrayArg(a);
    if (!array) return;
    // Checked before the prepare call, so unlike the other array setters a refused array leaves
    // the batch and the pending shader alone.
    if (array->length < 16) {
        Script_RuntimeErrorText("Illegal array count");
        return;
    }
    Shader_PrepareUniformWrite();
    // Whole matrices are sent and a remainder is dropped: 40 elements give 2 matrices from the
    // first 32 values.
    const int32_t matrices = array->length / 16;
    std::vector<float> values(size_t(matrices) * 16);
    for (size_t i = 0; i < values.size(); ++i) values[i] = float(RValue_ToReal(array->elements[i]));
    Shader_SetUniformMatrices(a.Int32(0), matrices, values.data());
}

BUILTIN(F_ShaderIsCompiled) {
    ArgView a(argc, args);
    result.SetBool(false);
    // A shader that failed to compile is still a valid handle and answers false without an error;
    // a handle outside the table raises one.
    if (const ShaderRecord* r = shader_builtins_cpp::Checked(a)) result.SetBool(!r->hasError);
}

BUILTIN(F_ShadersAreSupported) { result.SetBool(true); }

BUILTIN(F_TextureSetStage) {
    ArgView a(argc, args);
    result.SetUndefined();
    // Vertices batched so far must be drawn with the texture now bound to the stage.
    VertexBuilder_Flush();
    const int32_t stage = a.Int32(0);
    const int32_t handle = a.Int32(1);
    // The number is tried as a texture page first; only numbers outside the page range go on to be
    // looked up as entry handles.
    if (handle >= 0 && Texture_RequestLoad(handle, false, false, false, true)) {
        GR_SetTexture(stage, Texture_GetDeviceTexture(handle));
        return;
    }
    // -1 unbinds the stage on purpose, and a page that could not be loaded does the same, so no
    // earlier texture stays bound in its place.
    if (handle == -1 || (handle >= 0 && handle < TexturePage_Count())) {
        GR_SetTexture(stage, nullptr);
        return;
    }
    // Scripts hold entries by handle, never by address: a number that names no entry binds nothing.
    const TexturePageEntry* entry = TPE_FromHandle(handle);
    // When no entry is found or its page does not load, the stage keeps the texture it had, unlike
    // the unbinding above.
    if (entry && Texture_RequestLoad(entry->page, false, false, false, true))
        GR_SetTexture(stage, Texture_GetDeviceTexture(entry->page));
}

namespace shader_builtins_cpp {

// The size of one texel in texture coordinates: a device width of 1024 gives 1 / 1024 =
// 0.0009765625. Handles that resolve to no page give 1.0.
double TexelSize(int32_t handle, bool width) {
    int32_t page = handle;
    if (handle < 0 || handle >= TexturePage_Count()) {
        const TexturePageEntry* entry = TPE_FromHandle(handle);
        if (!entry) return 1.0;
        // For an entry the size comes from the whole page it lies on, not from the entry's own
        // rectangle, because coordinates run across the page's texture.
        page = entry->page;
    }
    const TexturePage* p = Texture_Resolve(page, false, false, false, true);
    if (!p) return 1.0;
    const int32_t size = width ? p->deviceWidth : p->deviceHeight;
    // A size of 0 or less gives 1.0 instead of a division by zero.
    return size > 0 ? 1.0 / size : 1.0;
}

}  // namespace shader_builtins_cpp

BUILTIN(F_TextureGetTexelWidth) {
    ArgView a(argc, args);
    result.SetReal(shader_builtins_cpp::TexelSize(a.Int32(0), true));
}
BUILTIN(F_TextureGetTexelHeight) {
    ArgView a(argc, args);
    result.SetReal(shader_builtins_cpp::TexelSize(a.Int32(0), false));
}

namespace shader_builtins_cpp {

// The number is the argument count. -1 marks the two setters that take a varying number of values,
// which is why they check for the handle themselves.
constexpr BuiltinFunctionEntry kRows[] = {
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
    Builtins_Register(shader_builtins_cpp::kRows);
}

// Only stores the hook; the rows are registered when Shader_RegisterFunctions is called through
// it.
void Shader_Install() { g_Registrar_Shaders = Shader_RegisterFunctions; }
