/*
 * Joins script structs to engine buses by id: property reads and writes arrive at the callbacks in
 * kBusProperties, which go through the Audio_Bus wrappers to the engine's Core calls. Structs made
 * by Audio_BusCreate are found again through a map from id to struct, while the main bus struct
 * sits in its own pointer outside that map. A slot holds a script effect struct, and the engine
 * gets a separate effect made from it, so a slot change has to update both sides. DetachWeakRefs
 * frees the engine bus before the struct's memory goes.
 */
#include "runner/audio/audio_bus_struct.h"

#include <unordered_map>

#include "runner/audio/core/audio_bus.h"
#include "runner/script/error/error.h"
#include "runner/script/value/gc.h"
#include "runner/script/value/object_container.h"
#include "runner/script/value/conversions.h"
#include "runner/script/value/ref_array.h"

namespace audio_bus_struct_file {

// Plain pointers that do not keep a struct alive, so an entry has to go before its struct is
// deleted; Audio_BusFree and the destructor see to that. The main bus struct is not entered here.
std::unordered_map<int32_t, AudioBusStruct*> g_busStructs;
AudioBusStruct* g_mainBusStruct = nullptr;
QZObjectBase* g_busPrototype = nullptr;

constexpr const char* kIndexError = "Invalid index %d for array of size %d.";

AudioBusStruct* Bus(QZObjectBase* self) { return static_cast<AudioBusStruct*>(self); }

RValue& GetBypass(QZObjectBase* self, QZObjectBase*, RValue& result, int32_t, RValue**) {
    result.InitBool(Audio_BusGetParam(Bus(self), 0) != 0.0);
    return result;
}
RValue& SetBypass(QZObjectBase* self, QZObjectBase*, RValue& result, int32_t argc, RValue** args) {
    if (argc >= 1) Audio_BusSetParam(Bus(self), 0, RValue_ToBool(*args[0]) ? 1.0 : 0.0);
    return result;
}
RValue& GetGain(QZObjectBase* self, QZObjectBase*, RValue& result, int32_t, RValue**) {
    result.InitReal(Audio_BusGetParam(Bus(self), 1));
    return result;
}
RValue& SetGain(QZObjectBase* self, QZObjectBase*, RValue& result, int32_t argc, RValue** args) {
    if (argc < 1) return result;
    const RValue& v = *args[0];
    Audio_BusSetParam(Bus(self), 1, v.Kind() == VALUE_REAL ? v.real : RValue_ToReal(v));
    return result;
}

// A getter receives the index first, while a setter receives the value first and the index second,
// hence the position argument. A missing argument gives ARRAY_NO_INDEX, which both callers take to
// mean the whole array.
int32_t IndexArgument(int32_t argc, RValue** args, int32_t at) {
    if (argc <= at) return ARRAY_NO_INDEX;
    const RValue& v = *args[at];
    return v.Kind() == VALUE_INT64 ? static_cast<int32_t>(v.i64) : RValue_ToInt32(v);
}

void SlotValue(RValue& out, AudioEffectStruct* effect) {
    if (effect) out.InitObject(effect);
    else out.InitUndefined();
}

RValue& GetEffects(QZObjectBase* self, QZObjectBase*, RValue& result, int32_t argc, RValue** args) {
    AudioBusStruct* bus = Bus(self);
    const int32_t index = IndexArgument(argc, args, 0);
    if (index == ARRAY_NO_INDEX) {
        // A read without an index builds a new array, so the script holds a snapshot that does not
        // follow later slot changes.
        RefArray* array = RefArray_NewSized(AudioBusStruct::kSlotCount);
        for (int32_t i = 0; i < AudioBusStruct::kSlotCount; ++i) {
            SlotValue(array->elements[i], bus->slots[i]);
            if (bus->slots[i]) GC_WriteBarrier(array->holder, bus->slots[i]);
        }
        RValue_InitArray(&result, array);
        return result;
    }
    // The literal is kSlotCount - 1 and has to follow it: index 7 reads the last slot, index 8
    // reports "Invalid index 8 for array of size 8."
    if (index > 7) {
        Script_RuntimeError(kIndexError, index, AudioBusStruct::kSlotCount);
        return result;
    }
    // A negative index raises no error and leaves the result as the caller passed it.
    if (index >= 0) SlotValue(result, bus->slots[index]);
    return result;
}

RValue& SetEffects(QZObjectBase* self, QZObjectBase*, RValue& result, int32_t argc, RValue** args) {
    AudioBusStruct* bus = Bus(self);
    const int32_t index = IndexArgument(argc, args, 1);
    if (index == ARRAY_NO_INDEX) {
        Script_RuntimeError("Cannot overwrite Struct.AudioBus.effects - access elements by index.");
        return result;
    }
    if (index > 7) {
        Script_RuntimeError(kIndexError, index, AudioBusStruct::kSlotCount);
        return result;
    }
    const RValue& value = *args[0];
    if (value.Kind() == VALUE_OBJECT && value.obj && value.obj->objectKind == OBJECT_KIND_AUDIO_EFFECT) {
        bus->SetEffectSlot(index, static_cast<AudioEffectStruct*>(value.obj));
    } else if (value.Kind() == VALUE_UNDEFINED) {
        if (index < 0) return result;
        // The engine lets go first and hands back the id of the effect it held, or -1 for none.
        // The struct still in the slot must drop that id before the pointer is cleared, or nothing
        // here would know whose effect it was.
        const int32_t removed = Audio_BusRemoveEffectCore(static_cast<uint32_t>(bus->busId), index);
        if (removed != -1 && bus->slots[index]) bus->slots[index]->ForgetEffect(removed);
        bus->slots[index] = nullptr;
    } else {
        Script_RuntimeError("Elements in AudioBus.effects must be either of type Struct.AudioEffect or undefined.");
    }
    return result;
}

const NativeClassProperty kBusProperties[] = {
    {"bypass", GetBypass, SetBypass},
    {"gain", GetGain, SetGain},
    {"effects", GetEffects, SetEffects},
};

}  // namespace audio_bus_struct_file
using namespace audio_bus_struct_file;

AudioBusStruct::AudioBusStruct(int32_t id) : QZObjectBase(0, VALUE_UNSET), busId(id) {
    objectKind = OBJECT_KIND_AUDIO_BUS;
    GC_RegisterObject(this);
    // The prototype pointer is shared by the bus structs. The final 3 is the length of
    // kBusProperties and has to change with that table.
    InitNativeClass(&g_busPrototype, "AudioBus", "AudioBusPrototype", kBusProperties, 3);
}

AudioBusStruct::~AudioBusStruct() {
    if (!released) {
        // Comparing with this leaves the entry alone when the id already belongs to another
        // struct.
        if (auto it = g_busStructs.find(busId); it != g_busStructs.end() && it->second == this) g_busStructs.erase(it);
    }
    if (g_mainBusStruct == this) g_mainBusStruct = nullptr;
}

void AudioBusStruct::DetachWeakRefs() {
    QZObjectBase::DetachWeakRefs();
    // Free calls this method too, so the flag keeps a second call from freeing the engine bus
    // again.
    if (released) return;
    Audio_BusFree(this);
    released = true;
}

bool AudioBusStruct::Mark(uint32_t* bitmap, int32_t bitCount) {
    if (!QZObjectBase::Mark(bitmap, bitCount)) return false;
    // The slots are what keeps an effect struct alive when the script holds no other reference to
    // it.
    for (AudioEffectStruct* effect : slots)
        if (effect) GC_QueueForMarking(effect, false);
    return true;
}

void AudioBusStruct::Free(bool keepSmallMap) {
    DetachWeakRefs();
    FreeVariables(keepSmallMap, nullptr);
    delete this;
}

// Does not detach, unlike Free: the engine bus must already have been released through
// DetachWeakRefs.
void AudioBusStruct::FreeDeferred(bool keepSmallMap, GCReleaseList* list) {
    FreeVariables(keepSmallMap, list);
    delete this;
}

// An out-of-range slot is ignored. Placing the same struct again still destroys the old engine
// effect and makes a new one from the struct's current parameters.
void AudioBusStruct::SetEffectSlot(int32_t slot, AudioEffectStruct* effect) {
    if (slot < 0 || slot >= kSlotCount) return;
    const int32_t removed = Audio_BusRemoveEffectCore(static_cast<uint32_t>(busId), slot);
    if (removed != -1 && slots[slot]) slots[slot]->ForgetEffect(removed);
    slots[slot] = effect;
    if (!effect) return;
    // The collector has to learn of the new reference, since this bus may already have been marked
    // in the running cycle.
    GC_WriteBarrier(this, effect);
    const int32_t id = effect->CreateEffect();
    Audio_BusSetEffectCore(static_cast<uint32_t>(busId), slot, id);
}

AudioBusStruct* Audio_MakeMainBusStruct() {
    if (g_mainBusStruct) return g_mainBusStruct;
    g_mainBusStruct = new AudioBusStruct(0);
    ObjectContainer_Add(g_mainBusStruct);
    return g_mainBusStruct;
}

AudioBusStruct* Audio_GetMainBusStruct() { return g_mainBusStruct; }

void Audio_ReleaseMainBusStruct() {
    if (!g_mainBusStruct) return;
    AudioBusStruct* main = g_mainBusStruct;
    // Cleared before the container lets go, so Audio_GetMainBusStruct answers null from here on,
    // though the struct itself lives until it is collected.
    g_mainBusStruct = nullptr;
    ObjectContainer_Remove(main);
}

AudioBusStruct* Audio_FindBusStruct(int32_t busId) {
    // The main bus struct is not in the map and needs its own test.
    if (g_mainBusStruct && g_mainBusStruct->busId == busId) return g_mainBusStruct;
    auto it = g_busStructs.find(busId);
    return it == g_busStructs.end() ? nullptr : it->second;
}

AudioBusStruct* Audio_BusCreate() {
    const auto id = static_cast<int32_t>(Audio_BusCreateCore());
    auto* bus = new AudioBusStruct(id);
    g_busStructs[id] = bus;
    return bus;
}

void Audio_BusFree(AudioBusStruct* bus) {
    if (!bus) return;
    Audio_BusFreeCore(static_cast<uint32_t>(bus->busId));
    if (auto it = g_busStructs.find(bus->busId); it != g_busStructs.end() && it->second == bus) g_busStructs.erase(it);
}

// The fallback covers both a null bus and a failed engine call. With it a lost bus reads as gain
// 1.0 and, because GetBypass tests for non-zero, as bypassed.
double Audio_BusGetParam(AudioBusStruct* bus, int32_t param) {
    double value = 1.0;
    if (bus && Audio_BusGetParamCore(static_cast<uint32_t>(bus->busId), param, &value) != 0) value = 1.0;
    return value;
}

void Audio_BusSetParam(AudioBusStruct* bus, int32_t param, double value) {
    if (bus) Audio_BusSetParamCore(static_cast<uint32_t>(bus->busId), param, value);
}

void Audio_BusGetEmitters(AudioBusStruct* bus, std::vector<int32_t>* out) {
    out->clear();
    if (bus) Audio_BusGetEmittersCore(static_cast<uint32_t>(bus->busId), out);
}

void Audio_BusClearEmitters(AudioBusStruct* bus) {
    if (bus) Audio_BusClearEmittersCore(static_cast<uint32_t>(bus->busId));
}
