// The script side of a bus: a collected struct of class "AudioBus" bound to one engine bus by id,
// with "bypass", "gain" and the eight "effects" slots. The main bus's struct lives for the whole
// run; the others are made by audio_bus_create and free their engine bus when collected, which
// sends the bus's emitters back to the main bus.
#pragma once

#include <cstdint>
#include <vector>

#include "runner/audio/audio_effect_struct.h"
#include "runner/script/value/object_base.h"

class AudioBusStruct final : public QZObjectBase {
public:
    static constexpr int32_t kSlotCount = 8;
    explicit AudioBusStruct(int32_t busId);
    // Leaves the bus-struct map.
    ~AudioBusStruct() override;
    bool Mark(uint32_t* bitmap, int32_t bitCount) override;
    // Both free the engine bus with the struct.
    void Free(bool keepSmallMap) override;
    void FreeDeferred(bool keepSmallMap, GCReleaseList* list) override;
    // The collector calls it on the main thread once the struct is dead: the engine bus and the
    // struct's map entry, main-thread state, go here rather than on the collector's thread.
    void DetachWeakRefs() override;

    // Puts the struct (or none) in the slot; a placed struct makes a new engine effect for it.
    void SetEffectSlot(int32_t slot, AudioEffectStruct* effect);

    int32_t busId;
    AudioEffectStruct* slots[kSlotCount] = {};
    bool released = false;  // the engine bus is freed and the map entry gone
};

// Audio start-up: the struct of bus 0, kept in the object container so it is never collected.
AudioBusStruct* Audio_MakeMainBusStruct();
// The getter of audio_bus_main; null before start-up.
AudioBusStruct* Audio_GetMainBusStruct();
// The main bus struct when it has the id, else the struct made for the id, else null.
AudioBusStruct* Audio_FindBusStruct(int32_t busId);
// A new bus and its struct.
AudioBusStruct* Audio_BusCreate();
// Frees the engine bus (never the main bus) and forgets the struct's id.
void Audio_BusFree(AudioBusStruct* bus);
// 0 for bypass, 1 for gain; 1.0 when the bus is gone.
double Audio_BusGetParam(AudioBusStruct* bus, int32_t param);
void Audio_BusSetParam(AudioBusStruct* bus, int32_t param, double value);
void Audio_BusGetEmitters(AudioBusStruct* bus, std::vector<int32_t>* out);
void Audio_BusClearEmitters(AudioBusStruct* bus);
// Audio shutdown: the main bus struct leaves the container (the collector frees it).
void Audio_ReleaseMainBusStruct();
