#include "runner/audio/audio_fx_builtins.h"

#include <vector>

#include "runner/audio/audio_interface.h"
#include "runner/audio/audio_bus_struct.h"
#include "runner/platform/runner_options.h"
#include "runner/script/error/error.h"
#include "runner/script/value/conversions.h"
#include "runner/script/value/ref_array.h"

namespace audio_fx_builtins_file {

// The bus a bus argument holds; anything other than a bus struct counts as none.
AudioBusStruct* BusArgument(int32_t argc, RValue* args, int32_t n = 0) {
    if (argc <= n || args[n].Kind() != VALUE_OBJECT || !args[n].obj) return nullptr;
    return args[n].obj->objectKind == OBJECT_KIND_AUDIO_BUS ? static_cast<AudioBusStruct*>(args[n].obj) : nullptr;
}

}  // namespace audio_fx_builtins_file
using namespace audio_fx_builtins_file;

void F_AudioEmitterGetBus(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    const int32_t emitter = argc > 0 ? RValue_ToInt32(args[0]) : -1;
    result.InitObject(g_RunnerOptions.noAudio ? nullptr : Audio_FindBusStruct(int32_t(Audio_EmitterGetBusIndex(emitter))));
}

void F_AudioEmitterBus(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    result.SetUndefined();
    const int32_t emitter = argc > 0 ? RValue_ToInt32(args[0]) : -1;
    // Anything other than a bus struct counts as no bus: the emitter stays where it is.
    if (AudioBusStruct* bus = BusArgument(argc, args, 1); bus && !g_RunnerOptions.noAudio)
        Audio_EmitterSetBusIndex(emitter, uint32_t(bus->busId));
}

void F_AudioBusCreate(RValue& result, QZObjectBase*, QZObjectBase*, int32_t, RValue*) {
    result.InitObject(g_RunnerOptions.noAudio ? nullptr : Audio_BusCreate());
}

void F_AudioBusGetEmitters(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    std::vector<int32_t> emitters;
    if (!g_RunnerOptions.noAudio) Audio_BusGetEmitters(BusArgument(argc, args), &emitters);
    RefArray* array = RefArray_NewSized(static_cast<int32_t>(emitters.size()));
    for (size_t i = 0; i < emitters.size(); ++i) array->elements[i].InitRealFromInt(emitters[i]);
    RValue_InitArray(&result, array);
}

void F_AudioBusClearEmitters(RValue&, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    if (!g_RunnerOptions.noAudio) Audio_BusClearEmitters(BusArgument(argc, args));
}

void F_AudioEffectCreate(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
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
