/*
 * Script entry points that check their arguments and hand the work to the bus and effect code.
 * With the noAudio option set, none of them reaches that code: creation yields an object value
 * holding null, the emitter query an empty array, and clearing does nothing. The table at the end
 * pairs each script name with its function and an argument count.
 */
#include "runner/audio/fx/audio_fx_builtins.h"

#include <vector>

#include "runner/audio/fx/audio_bus_struct.h"
#include "runner/platform/runner_options.h"
#include "runner/script/error/error.h"
#include "runner/script/value/conversions.h"
#include "runner/script/value/ref_array.h"

namespace audio_fx_builtins_file {

// The bus a bus argument holds; anything other than a bus struct counts as none.
AudioBusStruct* BusArgument(int32_t argc, RValue* args) {
    // The kind is tested before obj is read, and null is ruled out before the next line looks at
    // objectKind.
    if (argc < 1 || args[0].Kind() != VALUE_OBJECT || !args[0].obj) return nullptr;
    // static_cast checks nothing at run time, so the objectKind test is what makes the downcast
    // valid.
    return args[0].obj->objectKind == OBJECT_KIND_AUDIO_BUS ? static_cast<AudioBusStruct*>(args[0].obj) : nullptr;
}

}  // namespace audio_fx_builtins_file
using namespace audio_fx_builtins_file;

void F_AudioBusCreate(RValue& result, QZObjectBase*, QZObjectBase*, int32_t, RValue*) {
    result.InitObject(g_RunnerOptions.noAudio ? nullptr : Audio_BusCreate());
}

void F_AudioBusGetEmitters(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    std::vector<int32_t> emitters;
    // Without audio the vector stays empty, so the script still gets an array it can loop over.
    if (!g_RunnerOptions.noAudio) Audio_BusGetEmitters(BusArgument(argc, args), &emitters);
    RefArray* array = RefArray_NewSized(static_cast<int32_t>(emitters.size()));
    for (size_t i = 0; i < emitters.size(); ++i) array->elements[i].InitRealFromInt(emitters[i]);
    RValue_InitArray(&result, array);
}

void F_AudioBusClearEmitters(RValue&, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    if (!g_RunnerOptions.noAudio) Audio_BusClearEmitters(BusArgument(argc, args));
}

void F_AudioEffectCreate(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    // This function's table row has -1 where the others have a fixed count, so argc is tested here
    // before args[0] is read.
    if (argc < 1) {
        Script_RuntimeError("audio_effect_create requires at least 1 argument");
        return;
    }
    if (g_RunnerOptions.noAudio) {
        result.InitObject(nullptr);
        return;
    }
    const int32_t kind = RValue_ToInt32(args[0]);
    // A parameter argument that is not a struct counts as none.
    QZObjectBase* params = argc > 1 && args[1].Kind() == VALUE_OBJECT ? args[1].obj : nullptr;
    result.InitObject(AudioEffectStruct_Create(kind, params));
}

const BuiltinFunctionEntry kAudioFxBuiltins[] = {
    {"audio_bus_create", F_AudioBusCreate, 0},
    {"audio_bus_get_emitters", F_AudioBusGetEmitters, 1},
    {"audio_bus_clear_emitters", F_AudioBusClearEmitters, 1},
    {"audio_effect_create", F_AudioEffectCreate, -1},
};
const int32_t kAudioFxBuiltinCount = static_cast<int32_t>(sizeof(kAudioFxBuiltins) / sizeof(kAudioFxBuiltins[0]));
