/*
 * Script functions read and write the GPU render and sampler state held by RenderStateManager,
 * which is the state they all share. A setter checks its argument count, converts the script value
 * to the 32-bit word of a numbered slot and stores it; a getter reads the same slot and converts
 * it back, so both sides must agree on slot number and encoding. Float settings travel as their
 * raw bit pattern. The same slots can be copied to and from a ds_map through two key tables.
 * Nothing is reachable from scripts until the registration functions at the end run, and the data
 * file's major version decides how much they register.
 */
#include "runner/graphics/gpu_state_builtins.h"

#include <cstdlib>
#include <cstring>

#include "runner/builtin/misc_builtins.h"
#include "runner/datafile/data_file_header.h"
#include "runner/ds/ds_core.h"
#include "runner/ds/ds_map.h"
#include "runner/graphics/draw_primitives.h"
#include "runner/graphics/graphics_builtin_support.h"
#include "runner/graphics/graphics_depth.h"
#include "runner/graphics/matrix_builtins.h"
#include "runner/graphics/render_state_manager.h"
#include "runner/graphics/textured_quad.h"
#include "runner/graphics/texture.h"
#include "runner/graphics/vertex_builder.h"
#include "runner/script/error/error.h"
#include "runner/script/registry/function_registry.h"
#include "runner/script/value/conversions.h"
#include "runner/script/value/ref_array.h"
#include "runner/script/value/ref_string.h"

namespace gpu_state_builtins_cpp {

namespace RSM = RenderStateManager;

// The loops over sampler stages and the stage range test both use this one count, so they stay in
// step with the manager.
constexpr int32_t kStages = RSM::kStages;

// One entry ties a ds_map key to a render-state slot. isFloat says that the slot holds the bits of
// a float; it must match how the setter stores it, as gpu_set_fog does for slots 17 and 18, or the
// map would carry the bit pattern as if it were the number.
struct RenderKey {
    const char* key;
    int32_t slot;
    bool isFloat;
};
// The keys of a state map, in the order the map is filled.
constexpr RenderKey kRenderKeys[] = {
    {"blendenable", 12, false},     {"ztestenable", 1, false},     {"zfunc", 9, false},
    {"zwriteenable", 4, false},     {"fogenable", 13, false},      {"fogcolor", 15, false},
    {"fogstart", 17, true},         {"fogend", 18, true},          {"cullmode", 8, false},
    {"srcblend", 6, false},         {"destblend", 7, false},       {"srcblendalpha", 34, false},
    {"destblendalpha", 35, false},  {"sepalphaenable", 33, false}, {"colorwriteenable", 24, false},
    {"alphatestenable", 5, false},  {"alphatestref", 10, false},   {"alphatestfunc", 11, false},
};
// One entry stands for a whole family of map keys: the prefix followed by a stage number, so
// "addressu" with stage 3 is the key "addressu3".
struct SamplerKey {
    const char* prefix;
    int32_t state;
    bool isFloat;
};
// The state numbers are the ones the sampler setters pass to Each and SetMaxAniso. States 5, 6 and
// 7 are the float ones and go through FloatBits there, so their isFloat must stay true here. No
// prefix begins another one, so the order of the entries does not affect which one a key matches.
constexpr SamplerKey kSamplerKeys[] = {
    {"magfilter", 0, false}, {"minfilter", 1, false}, {"mipfilter", 4, false}, {"addressu", 2, false},
    {"addressv", 3, false},  {"mipmip", 5, true},     {"maxmip", 6, true},     {"mipbias", 7, true},
    {"maxaniso", 8, false},  {"mipenable", 9, false},
};

// Copies the bits instead of converting the value: 1.0f becomes 0x3F800000, where a plain cast to
// uint32_t would give 1 and lose every fraction. memcpy does this without breaking the aliasing
// rules a pointer cast would break.
uint32_t FloatBits(float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    return bits;
}
// The inverse of FloatBits: 0x3F800000 gives back 1.0f. Use it only on slots that were written
// through FloatBits.
float BitsFloat(uint32_t bits) {
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

// Backs the setters without a stage argument: the same value is written to each stage in turn,
// replacing whatever an _ext setter had put on a single one.
void SetAllStages(int32_t state, uint32_t value) {
    for (int32_t s = 0; s < kStages; ++s) RSM::SetSamplerState(s, state, value);
}
// The unsigned comparison covers both ends in one test: stage -1 becomes 4294967295, which is not
// below the count, so negative stages fail just as too large ones do.
bool StageOk(int32_t stage) { return uint32_t(stage) < uint32_t(kStages); }

// The values of a setter that takes n values or one array holding them: false after an error.
// atLeast: the array may hold more than n.
bool ReadValues(const ArgView& a, int32_t n, bool atLeast, const char* countText, const char* arrayText, double* out) {
    // The direct form is tried first. Callers ask for 2 or 4 values, so a single argument can
    // never be mistaken for it and must be the array form.
    if (a.Count() == n) {
        for (int32_t i = 0; i < n; ++i) out[i] = a.Real(i);
        return true;
    }
    // Any count other than n or 1 ends here with the text about the parameter count; the other
    // text is kept for a single argument that is not a suitable array.
    if (!a.ExpectText(1, countText)) return false;
    const RValue& array = a[0];
    // A length of -1 stands for "not an array" or an array value without storage, so the next test
    // rejects both together with arrays of the wrong size. An empty array has length 0 and fails
    // the size test as well.
    const int32_t length = array.Kind() == VALUE_ARRAY && array.arr ? array.arr->length : -1;
    if (length < 0 || (atLeast ? length < n : length != n)) {
        Script_RuntimeErrorText(arrayText);
        return false;
    }
    // Only the first n elements are read, which matters with atLeast: an array of 5 values given
    // where 2 are wanted uses elements 0 and 1. On the error paths above, out is left unwritten,
    // so callers must return on false.
    for (int32_t i = 0; i < n; ++i) out[i] = RValue_ToReal(array.arr->elements[i]);
    return true;
}

// What a script value becomes as an int32 (truncated toward zero, as the argument reader does).
int32_t Int(double v) { return int32_t(int64_t(v)); }

// Stores a signed or fractional answer; state words go through AnswerUnsigned instead.
void Answer(RValue& result, double v) { result.SetReal(v); }
// Keeps the slot's word unsigned on its way to a real: 0xFFFFFFFF is answered as 4294967295, not
// as -1.
void AnswerUnsigned(RValue& result, uint32_t v) { result.SetReal(double(v)); }

// A getter's preset and its count check; false when the count is wrong (the preset stays).
bool Getter(RValue& result, double preset, const ArgView& a, int32_t count, const char* text) {
    // The preset is stored before the count check, so a script that goes on after the error, or a
    // getter that leaves early, still has a defined answer.
    result.SetReal(preset);
    return a.ExpectText(count, text);
}

// Shared by both anisotropy setters. With all set the stage is ignored; otherwise a stage out of
// range is dropped without a message, and -1 does not mean "all stages" as it does in Each.
void SetMaxAniso(int32_t stage, int32_t value, bool all) {
    // A value out of range is refused, not clamped: 0 or 17 prints the line on the console and
    // leaves the sampler state as it was, without raising a script error.
    if (value < 1 || value > 16) {
        DebugConsole_Output("gpu_set_tex_max_aniso() - value must be between 1 and 16\n");
        return;
    }
    if (all)
        SetAllStages(8, uint32_t(value));
    else if (StageOk(stage))
        RSM::SetSamplerState(stage, 8, uint32_t(value));
}

}  // namespace gpu_state_builtins_cpp

using namespace gpu_state_builtins_cpp;


// A setter of one render-state slot from one argument.
#define GPU_SLOT_SETTER(name, slot, read, text)            \
    BUILTIN(name) {                                        \
        ArgView a(argc, args);                             \
        result.SetReal(-1);                                \
        if (!a.ExpectText(1, text)) return;                \
        RSM::SetRenderState(slot, uint32_t(a.read(0)));    \
    }

// These setters answer -1 on success as well as on a wrong count, so the result tells a script
// nothing. The enables read with Int32 pass the number on unchanged, so 2 goes to the slot as 2,
// while those read with Bool pass 0 or 1. The matching getters test for non-zero, so either way a
// script reads back 0 or 1.
GPU_SLOT_SETTER(F_GpuSetBlendenable, 12, Int32,
                "gpu_set_blendenable() - wrong number of parameters (takes a single true\fal"
                "se parameter)")
GPU_SLOT_SETTER(F_GpuSetZtestenable, 1, Int32,
                "gpu_set_ztestenable() - wrong number of parameters (takes a single true\fal"
                "se parameter)")
GPU_SLOT_SETTER(F_GpuSetZwriteenable, 4, Bool,
                "gpu_set_zwriteenable() - wrong number of parameters (takes a single true\fal"
                "se parameter)")
GPU_SLOT_SETTER(F_GpuSetAlphatestenable, 5, Bool,
                "gpu_set_alphatestenable() - wrong number of parameters (takes a single true\fal"
                "se parameter)")
GPU_SLOT_SETTER(F_GpuSetAlphatestref, 10, Int32,
                "gpu_set_alphatestref() - wrong number of parameters (takes a single alpha value (0-255) parameter)")
GPU_SLOT_SETTER(F_GpuSetZfunc, 9, Int32, "gpu_set_zfunc() - should be passed a single parameter")
GPU_SLOT_SETTER(F_GpuSetCullmode, 8, Int32, "gpu_set_cullmode() - should be passed a single parameter")
#undef GPU_SLOT_SETTER

BUILTIN(F_GpuSetDepth) {
    // Depth is not a render-state slot: it goes to the drawing code as a float, and gpu_get_depth
    // reads it from there. It has no key in the state map, so gpu_get_state and gpu_set_state do
    // not carry it.
    ArgView a(argc, args);
    result.SetReal(-1);
    if (!a.ExpectText(1, "gpu_set_depth() - wrong number of parameters (takes a single numeric parameter)")) return;
    GR_SetDepthUnclamped(float(a.Real(0)));
}

BUILTIN(F_GpuSetBlendmode) {
    ArgView a(argc, args);
    result.SetReal(-1);
    if (!a.ExpectText(1, "gpu_set_blendmode() - should be passed a single parameter")) return;
    // The manager turns the mode number into blend factors; F_GpuGetBlendmode works the mode out
    // again from the factor slots. Slot 33 is written after this call so that separate alpha ends
    // up off whatever the call does to it.
    RSM::SetBlendMode(a.Int32(0));
    RSM::SetRenderState(33, 0);
}

BUILTIN(F_GpuSetBlendmodeExt) {
    ArgView a(argc, args);
    result.SetReal(-1);
    // This is the one ReadValues caller that accepts a longer array and ignores the extra
    // elements; the setters with four values want exactly four.
    double v[2];
    if (!ReadValues(a, 2, true, "gpu_set_blendmode_ext() - should be passed two parameters",
                    "gpu_set_blendmode_ext() - invalid array (must be 2 values)", v))
        return;
    // The colour factors are copied into the alpha slots 34 and 35 even though separate alpha is
    // switched off below. F_GpuGetBlendmode compares the two pairs, so without the copies it would
    // answer -1 after this call. With (5, 6) all four slots end as 5, 6, 5, 6 and it answers 0.
    RSM::SetRenderState(6, uint32_t(Int(v[0])));
    RSM::SetRenderState(7, uint32_t(Int(v[1])));
    RSM::SetRenderState(34, uint32_t(Int(v[0])));
    RSM::SetRenderState(35, uint32_t(Int(v[1])));
    RSM::SetRenderState(33, 0);
}

BUILTIN(F_GpuSetBlendmodeExtSepalpha) {
    ArgView a(argc, args);
    result.SetReal(-1);
    double v[4];
    if (!ReadValues(a, 4, false, "gpu_set_blendmode_ext_sepalpha() - should be passed four parameters",
                    "gpu_set_blendmode_ext_sepalpha() - invalid array (must be 4 values)", v))
        return;
    // The array order is the argument order: source and destination for colour, then source and
    // destination for alpha. Slot 33 goes on last, with all four factors already in place.
    const int32_t slots[4] = {6, 7, 34, 35};
    for (int i = 0; i < 4; ++i) RSM::SetRenderState(slots[i], uint32_t(Int(v[i])));
    RSM::SetRenderState(33, 1);
}

BUILTIN(F_GpuSetColourwriteenable) {
    ArgView a(argc, args);
    result.SetReal(-1);
    double v[4];
    if (!ReadValues(a, 4, false, "gpu_set_colourwriteenable() - should be passed four parameters",
                    "gpu_set_colourwriteenable() - invalid array (must be 4 values)", v))
        return;
    // Argument i becomes bit i of one mask: (1, 1, 1, 0) gives 7. Values are truncated before the
    // test, so 0.5 counts as off, while any whole number other than 0, negative ones included,
    // counts as on.
    uint32_t mask = 0;
    for (int i = 0; i < 4; ++i)
        if (Int(v[i]) != 0) mask |= 1u << i;
    RSM::SetRenderState(24, mask);
}

BUILTIN(F_GpuSetFog) {
    ArgView a(argc, args);
    result.SetReal(-1);
    double v[4];
    if (!ReadValues(a, 4, false,
                    "gpu_set_fog() - wrong number of parameters (parameters are (enable, color, start, end))",
                    "gpu_set_fog() - invalid array (must be 4 values)", v))
        return;
    // All four values are required even to switch fog off, since ReadValues has already checked
    // the count.
    const int32_t enable = Int(v[0]);
    RSM::SetRenderState(13, uint32_t(enable));
    // Switching fog off leaves colour, start and end at their earlier values, so gpu_get_fog still
    // reports those and not the ones passed in this call.
    if (enable == 0) return;
    // The top byte is forced to 0xFF, so colour 255 is stored as 0xFF0000FF. Int goes through
    // int64_t, which lets a colour already carrying that byte, such as 4278190335, pass; a direct
    // conversion of that double to int32_t would be out of range.
    RSM::SetRenderState(15, uint32_t(Int(v[1])) | 0xFF000000u);
    // Start and end are kept as float bits; F_GpuGetFog and the float entries of kRenderKeys
    // decode them with BitsFloat.
    RSM::SetRenderState(17, FloatBits(float(v[2])));
    RSM::SetRenderState(18, FloatBits(float(v[3])));
}

// Sampler setters: all stages from one argument, or one stage (first argument) and a value.
#define GPU_SAMPLER_SETTERS(name, ext, read, encode, allText, extText) \
    BUILTIN(name) {                                                    \
        ArgView a(argc, args);                                         \
        result.SetReal(-1);                                            \
        if (!a.ExpectText(1, allText)) return;                         \
        const auto value = a.read(0);                                  \
        encode(-1, value);                                             \
    }                                                                  \
    BUILTIN(ext) {                                                     \
        ArgView a(argc, args);                                         \
        result.SetReal(-1);                                            \
        if (!a.ExpectText(2, extText)) return;                         \
        const int32_t stage = a.Int32(0);                              \
        const auto value = a.read(1);                                  \
        if (StageOk(stage)) encode(stage, value);                      \
    }

namespace gpu_state_builtins_cpp {
// A negative stage means every stage. Only the setters without a stage argument pass -1; the _ext
// ones test StageOk first, so a script that passes -1 as the stage changes nothing rather than all
// of them.
void Each(int32_t stage, int32_t state, uint32_t value) {
    if (stage < 0)
        SetAllStages(state, value);
    else
        RSM::SetSamplerState(stage, state, value);
}
// One script switch drives both states 0 and 1, the "magfilter" and "minfilter" keys. The getters
// look at state 0 alone, so a map passed to gpu_set_state that sets the two differently is
// reported by its magfilter.
void Filter(int32_t stage, bool linear) {
    Each(stage, 0, linear ? 1 : 0);
    Each(stage, 1, linear ? 1 : 0);
}
// The encoding is inverted: repeating is stored as 0 and not repeating as 1, in both address
// states. The texrepeat getters therefore test for 0, and only on state 2.
void Repeat(int32_t stage, bool repeat) {
    Each(stage, 2, repeat ? 0 : 1);
    Each(stage, 3, repeat ? 0 : 1);
}
void MipFilter(int32_t stage, int32_t v) { Each(stage, 4, uint32_t(v)); }
// The three float states, 5 to 7, must be encoded here because Each takes a raw word; passing the
// float straight to it would truncate 0.5 to 0.
void MinMip(int32_t stage, float v) { Each(stage, 5, FloatBits(v)); }
void MaxMip(int32_t stage, float v) { Each(stage, 6, FloatBits(v)); }
void MipBias(int32_t stage, float v) { Each(stage, 7, FloatBits(v)); }
void MipEnable(int32_t stage, int32_t v) { Each(stage, 9, uint32_t(v)); }
}  // namespace gpu_state_builtins_cpp

// Each use defines two functions: the first sets all stages, the second one stage. The helper
// named in the fourth place receives the value in the type its reader returns and picks the
// sampler states to write. An _ext call with a stage out of range does nothing and raises no
// error.
GPU_SAMPLER_SETTERS(F_GpuSetTexfilter, F_GpuSetTexfilterExt, Bool, Filter,
                    "gpu_set_texfilter() - should be passed a single parameter",
                    "gpu_set_texfilter_ext() - incorrect number of parameters, should be (stage,linear)")
GPU_SAMPLER_SETTERS(F_GpuSetTexrepeat, F_GpuSetTexrepeatExt, Bool, Repeat,
                    "gpu_set_texrepeat() - should be passed a single parameter",
                    "gpu_set_texrepeat_ext() - incorrect number of parameters, should be (stage,repeat)")
GPU_SAMPLER_SETTERS(F_GpuSetTexMipFilter, F_GpuSetTexMipFilterExt, Int32, MipFilter,
                    "gpu_set_texmipfilter() - should be passed a single parameter",
                    "gpu_set_texmipfilter_ext() - incorrect number of parameters, should be (stage,filter)")
GPU_SAMPLER_SETTERS(F_GpuSetTexMinMip, F_GpuSetTexMinMipExt, Float, MinMip,
                    "gpu_set_texminmip() - should be passed a single parameter",
                    "gpu_set_texminmip_ext() - incorrect number of parameters, should be (stage,minmip)")
GPU_SAMPLER_SETTERS(F_GpuSetTexMaxMip, F_GpuSetTexMaxMipExt, Float, MaxMip,
                    "gpu_set_texmaxmip() - should be passed a single parameter",
                    "gpu_set_texmaxmip_ext() - incorrect number of parameters, should be (stage,maxmip)")
GPU_SAMPLER_SETTERS(F_GpuSetTexMipBias, F_GpuSetTexMipBiasExt, Float, MipBias,
                    "gpu_set_texmipbias() - should be passed a single parameter",
                    "gpu_set_texmipbias_ext() - incorrect number of parameters, should be (stage,bias)")
GPU_SAMPLER_SETTERS(F_GpuSetTexMipEnable, F_GpuSetTexMipEnableExt, Int32, MipEnable,
                    "gpu_set_texmipenable() - should be passed a single parameter",
                    "gpu_set_texmipenable_ext() - incorrect number of parameters, should be (stage,mipenable)")
#undef GPU_SAMPLER_SETTERS

BUILTIN(F_GpuSetTexMaxAniso) {
    ArgView a(argc, args);
    result.SetReal(-1);
    if (!a.ExpectText(1, "gpu_set_texmaxaniso() - should be passed a single parameter")) return;
    // The stage given here is a placeholder, since the last argument already selects all stages.
    SetMaxAniso(-1, a.Int32(0), true);
}

BUILTIN(F_GpuSetTexMaxAnisoExt) {
    ArgView a(argc, args);
    result.SetReal(-1);
    if (!a.ExpectText(2, "gpu_set_texmaxaniso_ext() - incorrect number of parameters, should be (stage,maxaniso)"))
        return;
    // The value is tested before the stage.
    SetMaxAniso(a.Int32(0), a.Int32(1), false);
}

// --- getters ---

#define GPU_GETTER(name, preset, text, answer)                          \
    BUILTIN(name) {                                                     \
        if (!Getter(result, preset, ArgView(argc, args), 0, text)) return; \
        answer;                                                         \
    }

// The sampler getters in this group read stage 0 as the representative of all stages. After an
// _ext setter has changed only stage 3, they still answer with stage 0's value; the _ext getters
// are needed to see the difference. Enables are reduced to 0 or 1, while factors, functions and
// filters are answered as the stored number.
GPU_GETTER(F_GpuGetBlendenable, 0, "gpu_get_blendenable() - shouldn't take any arguments",
           Answer(result, RSM::GetRenderState(12) != 0 ? 1 : 0))
GPU_GETTER(F_GpuGetBlendmodeSrc, 0, "gpu_get_blendmode_src() - shouldn't take any arguments",
           AnswerUnsigned(result, RSM::GetRenderState(6)))
GPU_GETTER(F_GpuGetBlendmodeDest, 0, "gpu_get_blendmode_dest() - shouldn't take any arguments",
           AnswerUnsigned(result, RSM::GetRenderState(7)))
GPU_GETTER(F_GpuGetBlendmodeSrcalpha, 0, "gpu_get_blendmode_srcalpha() - shouldn't take any arguments",
           AnswerUnsigned(result, RSM::GetRenderState(34)))
GPU_GETTER(F_GpuGetBlendmodeDestalpha, 0, "gpu_get_blendmode_destalpha() - shouldn't take any arguments",
           AnswerUnsigned(result, RSM::GetRenderState(35)))
GPU_GETTER(F_GpuGetCullmode, 0, "gpu_get_cullmode() - shouldn't take any arguments",
           AnswerUnsigned(result, RSM::GetRenderState(8)))
GPU_GETTER(F_GpuGetDepth, 0, "gpu_get_depth() - shouldn't take any arguments", Answer(result, double(GR_GetDepth())))
GPU_GETTER(F_GpuGetAlphatestenable, 0, "gpu_get_alphatestenable() - shouldn't take any arguments",
           Answer(result, RSM::GetRenderState(5) != 0 ? 1 : 0))
GPU_GETTER(F_GpuGetAlphatestref, 0, "gpu_get_alphatestref() - shouldn't take any arguments",
           AnswerUnsigned(result, RSM::GetRenderState(10)))
GPU_GETTER(F_GpuGetZfunc, 0, "gpu_get_zfunc() - shouldn't take any arguments",
           AnswerUnsigned(result, RSM::GetRenderState(9)))
GPU_GETTER(F_GpuGetZtestenable, 0, "gpu_get_ztestenable() - shouldn't take any arguments",
           Answer(result, RSM::GetRenderState(1) != 0 ? 1 : 0))
GPU_GETTER(F_GpuGetZwriteenable, 0, "gpu_get_zwriteenable() - shouldn't take any arguments",
           Answer(result, RSM::GetRenderState(4) != 0 ? 1 : 0))
GPU_GETTER(F_GpuGetTexfilter, 0, "gpu_get_texfilter() - shouldn't take any arguments",
           Answer(result, RSM::GetSamplerState(0, 0) == 1 ? 1 : 0))
GPU_GETTER(F_GpuGetTexrepeat, 0, "gpu_get_texrepeat() - shouldn't take any arguments",
           Answer(result, RSM::GetSamplerState(0, 2) == 0 ? 1 : 0))
GPU_GETTER(F_GpuGetTexMipFilter, -1, "gpu_get_texmipfilter() - shouldn't take any arguments",
           AnswerUnsigned(result, RSM::GetSamplerState(0, 4)))
GPU_GETTER(F_GpuGetTexMinMip, -1, "gpu_get_texminmip() - shouldn't take any parameters",
           Answer(result, double(BitsFloat(RSM::GetSamplerState(0, 5)))))
GPU_GETTER(F_GpuGetTexMaxMip, -1, "gpu_get_texmaxmip() - shouldn't take any parameters",
           Answer(result, double(BitsFloat(RSM::GetSamplerState(0, 6)))))
GPU_GETTER(F_GpuGetTexMipBias, -1, "gpu_get_texmipbias() - shouldn't take any parameters",
           Answer(result, double(BitsFloat(RSM::GetSamplerState(0, 7)))))
GPU_GETTER(F_GpuGetTexMaxAniso, -1, "gpu_get_texmaxaniso() - shouldn't take any parameters",
           AnswerUnsigned(result, RSM::GetSamplerState(0, 8)))
GPU_GETTER(F_GpuGetTexMipEnable, -1, "gpu_get_texmipenable() - shouldn't take any parameters",
           AnswerUnsigned(result, RSM::GetSamplerState(0, 9)))
#undef GPU_GETTER

// The _ext getters take a stage; any stage outside 0-7 keeps the preset.
#define GPU_STAGE_GETTER(name, preset, text, answer)        \
    BUILTIN(name) {                                         \
        ArgView a(argc, args);                              \
        if (!Getter(result, preset, a, 1, text)) return;    \
        const int32_t stage = a.Int32(0);                   \
        if (!StageOk(stage)) return;                        \
        answer;                                             \
    }

GPU_STAGE_GETTER(F_GpuGetTexfilterExt, 0, "gpu_get_texfilter_ext() - wrong number of arguments - should take stage index",
                 Answer(result, RSM::GetSamplerState(stage, 0) == 1 ? 1 : 0))
GPU_STAGE_GETTER(F_GpuGetTexrepeatExt, 0, "gpu_get_texrepeat_ext() - wrong number of arguments - should take stage index",
                 Answer(result, RSM::GetSamplerState(stage, 2) == 0 ? 1 : 0))
GPU_STAGE_GETTER(F_GpuGetTexMipFilterExt, -1,
                 "gpu_get_texmipfilter_ext() - incorrect number of parameters, should take stage index",
                 AnswerUnsigned(result, RSM::GetSamplerState(stage, 4)))
GPU_STAGE_GETTER(F_GpuGetTexMinMipExt, -1,
                 "gpu_get_texminmip_ext() - incorrect number of parameters, should take stage index",
                 Answer(result, double(BitsFloat(RSM::GetSamplerState(stage, 5)))))
GPU_STAGE_GETTER(F_GpuGetTexMaxMipExt, -1, "gpu_get_texmaxmip_ext() - should take stage index",
                 Answer(result, double(BitsFloat(RSM::GetSamplerState(stage, 6)))))
GPU_STAGE_GETTER(F_GpuGetTexMipBiasExt, -1,
                 "gpu_get_texmipbias_ext() - incorrect number of parameters, should take stage index",
                 Answer(result, double(BitsFloat(RSM::GetSamplerState(stage, 7)))))
GPU_STAGE_GETTER(F_GpuGetTexMaxAnisoExt, -1, "gpu_get_texmaxaniso_ext() - should take stage index",
                 AnswerUnsigned(result, RSM::GetSamplerState(stage, 8)))
GPU_STAGE_GETTER(F_GpuGetTexMipEnableExt, -1, "gpu_get_texmipenable_ext() - should take stage index",
                 AnswerUnsigned(result, RSM::GetSamplerState(stage, 9)))
#undef GPU_STAGE_GETTER

BUILTIN(F_GpuGetBlendmode) {
    ArgView a(argc, args);
    if (!Getter(result, -1, a, 0, "gpu_get_blendmode() - shouldn't take any arguments")) return;
    const uint32_t src = RSM::GetRenderState(6), dest = RSM::GetRenderState(7);
    // A named mode uses the same factors for colour and alpha, so differing pairs keep the preset
    // -1. Slot 33 is not consulted: equal pairs set through gpu_set_blendmode_ext_sepalpha are
    // still recognised as a mode.
    if (RSM::GetRenderState(34) != src || RSM::GetRenderState(35) != dest) return;
    // A colour factor pair and the mode number that is answered for it.
    struct Mode {
        uint32_t src, dest;
        int32_t mode;
    };
    // Source 5 with destination 2 answers mode 1, for example, and 5 with 6 answers mode 0. A pair
    // that is not listed, such as 2 and 2, leaves -1. The pairs are all different, so the loop can
    // run on after a match without changing the answer.
    static constexpr Mode kModes[] = {{1, 4, 3}, {5, 2, 1}, {5, 4, 2}, {5, 6, 0}};
    for (const Mode& m : kModes)
        if (m.src == src && m.dest == dest) Answer(result, m.mode);
}

BUILTIN(F_GpuGetBlendmodeExt) {
    ArgView a(argc, args);
    if (!Getter(result, -1, a, 0, "gpu_get_blendmode_ext() - shouldn't take any arguments")) return;
    // The preset is released only after the count check has passed, so a wrong count still answers
    // -1 and not an empty value. The array getters below follow the same order.
    result.Free();
    Value_MakeRealArray(&result, {double(RSM::GetRenderState(6)), double(RSM::GetRenderState(7))});
}

BUILTIN(F_GpuGetBlendmodeExtSepalpha) {
    ArgView a(argc, args);
    if (!Getter(result, -1, a, 0, "gpu_get_blendmode_ext_sepalpha() - shouldn't take any arguments")) return;
    result.Free();
    // The elements come in the order F_GpuSetBlendmodeExtSepalpha takes them, so the array can be
    // handed straight back to that setter.
    Value_MakeRealArray(&result, {double(RSM::GetRenderState(6)), double(RSM::GetRenderState(7)),
                                  double(RSM::GetRenderState(34)), double(RSM::GetRenderState(35))});
}

BUILTIN(F_GpuGetColourwriteenable) {
    ArgView a(argc, args);
    if (!Getter(result, 0, a, 0, "gpu_get_colorwriteenable_r() - shouldn't take any arguments")) return;
    // Undoes the packing in F_GpuSetColourwriteenable: mask 7 gives [1, 1, 1, 0]. Bits above the
    // fourth are ignored.
    const uint32_t mask = RSM::GetRenderState(24);
    result.Free();
    Value_MakeRealArray(&result, {double(mask & 1), double((mask >> 1) & 1), double((mask >> 2) & 1),
                                  double((mask >> 3) & 1)});
}

BUILTIN(F_GpuGetFog) {
    result.Free();
    // The order matches gpu_set_fog, so the array can be passed back to it. The colour is the
    // stored word with its top byte included: 255 set by a script is read back as 4278190335.
    Value_MakeRealArray(&result, {RSM::GetRenderState(13) != 0 ? 1.0 : 0.0, double(RSM::GetRenderState(15)),
                                  double(BitsFloat(RSM::GetRenderState(17))),
                                  double(BitsFloat(RSM::GetRenderState(18)))});
}

// --- the whole state ---

BUILTIN(F_GpuPushState) { RSM::PushState(); }
BUILTIN(F_GpuPopState) { RSM::PopState(false); }

BUILTIN(F_GpuGetState) {
    result.SetReal(-1);
    // The lock is held from the creation of the map until it is filled, so other code that takes
    // it cannot see the map half written. The map is not destroyed here; its index is the answer,
    // and the script has to destroy it when done.
    DsMutexGuard lock;
    const int32_t map = DsMap_CreateFromPairs(0, nullptr, nullptr, nullptr);
    for (const RenderKey& k : kRenderKeys) {
        const uint32_t v = RSM::GetRenderState(k.slot);
        // Float slots are decoded before they go into the map, so a fogstart of 100 appears as 100
        // and not as its bit pattern.
        DsMap_AddReal(map, k.key, k.isFloat ? double(BitsFloat(v)) : double(v));
    }
    // The longest prefixes have 9 characters, so with a stage digit and the terminator 11 bytes
    // are used. A longer prefix in kSamplerKeys has to keep within this size.
    char key[32];
    for (const SamplerKey& k : kSamplerKeys)
        for (int32_t s = 0; s < kStages; ++s) {
            std::snprintf(key, sizeof key, "%s%d", k.prefix, s);
            const uint32_t v = RSM::GetSamplerState(s, k.state);
            DsMap_AddReal(map, key, k.isFloat ? double(BitsFloat(v)) : double(v));
        }
    result.SetReal(map);
}

BUILTIN(F_GpuSetState) {
    ArgView a(argc, args);
    result.SetReal(-1);
    if (!a.ExpectText(1, "gpu_set_state() - wrong number of arguments - should take ds_map")) return;
    // Taken before the lookup so that the map and the nodes walked below cannot be changed or
    // freed by other code that honours the lock.
    DsMutexGuard lock;
    CDS_Map* map = DsMap_Get(a.Int32(0));
    if (!map) {
        Script_RuntimeError("gpu_set_state() - ds_map index is invalid");
        return;
    }
    // The reverse of the conversion in F_GpuGetState: a float entry is narrowed to float and
    // stored as bits, any other entry goes through int32.
    auto encode = [](const RValue& v, bool isFloat) {
        return isFloat ? FloatBits(float(RValue_ToReal(v))) : uint32_t(RValue_ToInt32(v));
    };
    // The map may be partial: only the settings it names are written and the rest of the state
    // stays as it is. Unknown keys are skipped without an error, so a map can hold other entries
    // as well.
    for (DsMapNode* n = map->FindFirst(); n; n = map->Next(n)) {
        if (n->key.Kind() != VALUE_STRING) continue;
        const char* key = RValue_StringText(n->key);
        if (!key) continue;
        bool matched = false;
        // Render keys must match in full, so they are tried before the prefix test for the sampler
        // keys.
        for (const RenderKey& k : kRenderKeys)
            if (std::strcmp(key, k.key) == 0) {
                RSM::SetRenderState(k.slot, encode(n->value, k.isFloat));
                matched = true;
                break;
            }
        if (matched) continue;
        for (const SamplerKey& k : kSamplerKeys) {
            // What follows the prefix is read as the stage: "addressu3" sets state 2 of stage 3.
            // atoi gives 0 when no digits follow, so a bare "addressu" sets stage 0.
            const size_t length = std::strlen(k.prefix);
            if (std::strncmp(key, k.prefix, length) != 0) continue;
            // The manager ignores a stage outside 0-7 ("maxaniso12", "zfunc " and the like).
            RSM::SetSamplerState(std::atoi(key + length), k.state, encode(n->value, k.isFloat));
            // At most one prefix can match a key, so the search stops here.
            break;
        }
    }
}

BUILTIN(F_DrawFlush) {
    // Sends out the vertices collected so far, so that what was drawn before this call does not
    // wait for a later flush.
    VertexBuilder_Flush();
    result.SetReal(0);
}

BUILTIN(F_DrawTextureFlush) {
    // The vertices go first: drawing still waiting in the vertex builder may refer to textures, so
    // it has to be sent before those are flushed.
    VertexBuilder_Flush();
    GR_Texture_FlushAll(false);
    Debugger_QueueMessage(4, "Flushed all textures");
    result.SetReal(0);
}

// --- registration ---

void Matrix_RegisterFunctionsFor(bool secondFeatureSet) {
    // Registered for every data file. The last number in an entry is the argument count; it has to
    // agree with the count the function itself expects.
    static constexpr BuiltinFunctionEntry kAlways[] = {
        {"matrix_get", F_MatrixGet, 1},
        {"matrix_set", F_MatrixSet, 2},
        {"matrix_build_identity", F_MatrixBuildIdentity, 0},
        {"matrix_build", F_MatrixBuild, 9},
        {"matrix_build_lookat", F_MatrixBuildLookat, 9},
        {"matrix_build_projection_ortho", F_MatrixBuildProjectionOrtho, 4},
        {"matrix_build_projection_perspective", F_MatrixBuildProjectionPerspective, 4},
        {"matrix_build_projection_perspective_fov", F_MatrixBuildProjectionPerspectiveFov, 4},
        {"matrix_multiply", F_MatrixMultiply, 2},
        {"matrix_transform_vertex", F_MatrixTransformVertex, 4},
        {"draw_texture_flush", F_DrawTextureFlush, 0},
        {"draw_flush", F_DrawFlush, 0},
    };
    // An argument count of -1 marks the functions that accept either separate values or one array
    // and check the count themselves through ReadValues. Several functions appear under two names,
    // such as the color and colour spellings or texfilter and tex_filter, so a change to one of
    // them affects both names.
    static constexpr BuiltinFunctionEntry kSecondFeatureSet[] = {
        {"matrix_stack_push", F_MatrixStackPush, 0},
        {"matrix_stack_pop", F_MatrixStackPop, 0},
        {"matrix_stack_set", F_MatrixStackSet, 1},
        {"matrix_stack_clear", F_MatrixStackClear, 0},
        {"matrix_stack_top", F_MatrixStackTop, 0},
        {"matrix_stack_is_empty", F_MatrixStackIsEmpty, 0},
        {"gpu_set_blendenable", F_GpuSetBlendenable, 1},
        {"gpu_set_depth", F_GpuSetDepth, 1},
        {"gpu_set_ztestenable", F_GpuSetZtestenable, 1},
        {"gpu_set_zfunc", F_GpuSetZfunc, 1},
        {"gpu_set_zwriteenable", F_GpuSetZwriteenable, 1},
        {"gpu_set_fog", F_GpuSetFog, -1},
        {"gpu_set_cullmode", F_GpuSetCullmode, 1},
        {"gpu_set_blendmode", F_GpuSetBlendmode, 1},
        {"gpu_set_blendmode_ext", F_GpuSetBlendmodeExt, -1},
        {"gpu_set_blendmode_ext_sepalpha", F_GpuSetBlendmodeExtSepalpha, -1},
        {"gpu_set_colorwriteenable", F_GpuSetColourwriteenable, -1},
        {"gpu_set_colourwriteenable", F_GpuSetColourwriteenable, -1},
        {"gpu_set_alphatestenable", F_GpuSetAlphatestenable, 1},
        {"gpu_set_alphatestref", F_GpuSetAlphatestref, 1},
        {"gpu_set_texfilter", F_GpuSetTexfilter, 1},
        {"gpu_set_texfilter_ext", F_GpuSetTexfilterExt, 2},
        {"gpu_set_texrepeat", F_GpuSetTexrepeat, 1},
        {"gpu_set_texrepeat_ext", F_GpuSetTexrepeatExt, 2},
        {"gpu_set_tex_filter", F_GpuSetTexfilter, 1},
        {"gpu_set_tex_filter_ext", F_GpuSetTexfilterExt, 2},
        {"gpu_set_tex_repeat", F_GpuSetTexrepeat, 1},
        {"gpu_set_tex_repeat_ext", F_GpuSetTexrepeatExt, 2},
        {"gpu_set_tex_mip_filter", F_GpuSetTexMipFilter, 1},
        {"gpu_set_tex_mip_filter_ext", F_GpuSetTexMipFilterExt, 2},
        {"gpu_set_tex_mip_bias", F_GpuSetTexMipBias, 1},
        {"gpu_set_tex_mip_bias_ext", F_GpuSetTexMipBiasExt, 2},
        {"gpu_set_tex_min_mip", F_GpuSetTexMinMip, 1},
        {"gpu_set_tex_min_mip_ext", F_GpuSetTexMinMipExt, 2},
        {"gpu_set_tex_max_mip", F_GpuSetTexMaxMip, 1},
        {"gpu_set_tex_max_mip_ext", F_GpuSetTexMaxMipExt, 2},
        {"gpu_set_tex_max_aniso", F_GpuSetTexMaxAniso, 1},
        {"gpu_set_tex_max_aniso_ext", F_GpuSetTexMaxAnisoExt, 2},
        {"gpu_set_tex_mip_enable", F_GpuSetTexMipEnable, 1},
        {"gpu_set_tex_mip_enable_ext", F_GpuSetTexMipEnableExt, 2},
        {"gpu_get_blendenable", F_GpuGetBlendenable, 0},
        {"gpu_get_depth", F_GpuGetDepth, 0},
        {"gpu_get_ztestenable", F_GpuGetZtestenable, 0},
        {"gpu_get_zfunc", F_GpuGetZfunc, 0},
        {"gpu_get_zwriteenable", F_GpuGetZwriteenable, 0},
        {"gpu_get_fog", F_GpuGetFog, 0},
        {"gpu_get_cullmode", F_GpuGetCullmode, 0},
        {"gpu_get_blendmode", F_GpuGetBlendmode, 0},
        {"gpu_get_blendmode_ext", F_GpuGetBlendmodeExt, 0},
        {"gpu_get_blendmode_ext_sepalpha", F_GpuGetBlendmodeExtSepalpha, 0},
        {"gpu_get_blendmode_src", F_GpuGetBlendmodeSrc, 0},
        {"gpu_get_blendmode_dest", F_GpuGetBlendmodeDest, 0},
        {"gpu_get_blendmode_srcalpha", F_GpuGetBlendmodeSrcalpha, 0},
        {"gpu_get_blendmode_destalpha", F_GpuGetBlendmodeDestalpha, 0},
        {"gpu_get_colorwriteenable", F_GpuGetColourwriteenable, 0},
        {"gpu_get_colourwriteenable", F_GpuGetColourwriteenable, 0},
        {"gpu_get_alphatestenable", F_GpuGetAlphatestenable, 0},
        {"gpu_get_alphatestref", F_GpuGetAlphatestref, 0},
        {"gpu_get_texfilter", F_GpuGetTexfilter, 0},
        {"gpu_get_texrepeat", F_GpuGetTexrepeat, 0},
        {"gpu_get_tex_filter", F_GpuGetTexfilter, 0},
        {"gpu_get_tex_repeat", F_GpuGetTexrepeat, 0},
        {"gpu_get_tex_mip_filter", F_GpuGetTexMipFilter, 0},
        {"gpu_get_tex_mip_bias", F_GpuGetTexMipBias, 0},
        {"gpu_get_tex_min_mip", F_GpuGetTexMinMip, 0},
        {"gpu_get_tex_max_mip", F_GpuGetTexMaxMip, 0},
        {"gpu_get_tex_max_aniso", F_GpuGetTexMaxAniso, 0},
        {"gpu_get_tex_mip_enable", F_GpuGetTexMipEnable, 0},
        {"gpu_get_texfilter_ext", F_GpuGetTexfilterExt, 1},
        {"gpu_get_texrepeat_ext", F_GpuGetTexrepeatExt, 1},
        {"gpu_get_tex_filter_ext", F_GpuGetTexfilterExt, 1},
        {"gpu_get_tex_repeat_ext", F_GpuGetTexrepeatExt, 1},
        {"gpu_get_tex_mip_filter_ext", F_GpuGetTexMipFilterExt, 1},
        {"gpu_get_tex_mip_bias_ext", F_GpuGetTexMipBiasExt, 1},
        {"gpu_get_tex_min_mip_ext", F_GpuGetTexMinMipExt, 1},
        {"gpu_get_tex_max_mip_ext", F_GpuGetTexMaxMipExt, 1},
        {"gpu_get_tex_max_aniso_ext", F_GpuGetTexMaxAnisoExt, 1},
        {"gpu_get_tex_mip_enable_ext", F_GpuGetTexMipEnableExt, 1},
        {"gpu_push_state", F_GpuPushState, 0},
        {"gpu_pop_state", F_GpuPopState, 0},
        {"gpu_get_state", F_GpuGetState, 0},
        {"gpu_set_state", F_GpuSetState, 1},
        {"draw_light_define_ambient", F_DrawLightDefineAmbient, 1},
        {"draw_light_define_direction", F_DrawLightDefineDirection, 5},
        {"draw_light_define_point", F_DrawLightDefinePoint, 6},
        {"draw_light_enable", F_DrawLightEnable, 2},
        {"draw_set_lighting", F_DrawSetLighting, 1},
        {"draw_light_get_ambient", F_DrawLightGetAmbient, 0},
        {"draw_light_get", F_DrawLightGet, 1},
        {"draw_get_lighting", F_DrawGetLighting, 0},
    };
    // The base set is registered in both cases; a caller that passes false gets nothing else, and
    // its draw colour, alpha and matrix stack are not touched here.
    Builtins_Register(kAlways);
    if (!secondFeatureSet) return;
    // Starts drawing with white at full opacity. This belongs to the second feature set only, so
    // moving it above the return would also reset the colour for the base set.
    Draw_SetColour(0xFFFFFF);
    Draw_SetAlpha(1.0f);
    Builtins_Register(kSecondFeatureSet);
    // Gives the matrix stack its bottom entry, here because the matrix_stack functions that work
    // on it are registered only with this set.
    MatrixStack_InitBottom();
}

// The data file's header must be loaded before this runs. Major version 1 gets the base set alone;
// 2 and above get both.
void Matrix_RegisterFunctions() { Matrix_RegisterFunctionsFor(DataFile_Header().majorVersion > 1); }
