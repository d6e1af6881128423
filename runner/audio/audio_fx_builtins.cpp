#include "runner/audio/audio_fx_builtins.h"

#include <vector>

#include "runner/audio/audio_bus_struct.h"
#include "runner/audio/audio_interface.h"
#include "runner/platform/runner_options.h"
#include "runner/script/error/error.h"
#include "runner/script/code/builtin_kit.h"
#include "runner/script/value/conversions.h"
#include "runner/script/value/ref_array.h"

namespace audio_fx_builtins_file {

// The bus a bus argument holds; anything other than a bus struct counts as none.
AudioBusStruct* BusArgument(const ArgView& a, int32_t n = 0) {
    if (a.Kind(n) != VALUE_OBJECT || !a[n].obj) return nullptr;
    return a[n].obj->objectKind == OBJECT_KIND_AUDIO_BUS ? static_cast<AudioBusStruct*>(a[n].obj) : nullptr;
}

// The emitter argument, read as the runtime converts a value (-1 when not passed).
int32_t EmitterArgument(const ArgView& a) { return a.Has(0) ? RValue_ToInt32(a[0]) : -1; }

}  // namespace audio_fx_builtins_file
using namespace audio_fx_builtins_file;

BUILTIN(F_AudioEmitterGetBus) {
    ArgView a(argc, args);
    const int32_t emitter = EmitterArgument(a);
    result.InitObject(g_RunnerOptions.noAudio ? nullptr : Audio_FindBusStruct(int32_t(Audio_EmitterGetBusIndex(emitter))));
}

BUILTIN(F_AudioEmitterBus) {
    ArgView a(argc, args);
    result.SetUndefined();
    const int32_t emitter = EmitterArgument(a);
    // Anything other than a bus struct counts as no bus: the emitter stays where it is.
    if (AudioBusStruct* bus = BusArgument(a, 1); bus && !g_RunnerOptions.noAudio)
        Audio_EmitterSetBusIndex(emitter, uint32_t(bus->busId));
}

BUILTIN(F_AudioBusCreate) { result.InitObject(g_RunnerOptions.noAudio ? nullptr : Audio_BusCreate()); }

BUILTIN(F_AudioBusGetEmitters) {
    ArgView a(argc, args);
    std::vector<int32_t> emitters;
    if (!g_RunnerOptions.noAudio) Audio_BusGetEmitters(BusArgument(a), &emitters);
    RefArray* array = RefArray_NewSized(static_cast<int32_t>(emitters.size()));
    for (size_t i = 0; i < emitters.size(); ++i) array->elements[i].InitRealFromInt(emitters[i]);
    RValue_InitArray(&result, array);
}

BUILTIN(F_AudioBusClearEmitters) {
    ArgView a(argc, args);
    if (!g_RunnerOptions.noAudio) Audio_BusClearEmitters(BusArgument(a));
}

BUILTIN(F_AudioEffectCreate) {
    ArgView a(argc, args);
    if (!a.ExpectText(1, INT32_MAX, "audio_effect_create requires at least 1 argument")) return;
    if (g_RunnerOptions.noAudio) {
        result.InitObject(nullptr);
        return;
    }
    const int32_t kind = RValue_ToInt32(a[0]);
    // A parameter argument that is not a struct counts as none.
    QZObjectBase* params = a.Kind(1) == VALUE_OBJECT ? a[1].obj : nullptr;
    result.InitObject(AudioEffectStruct_Create(kind, params));
}
