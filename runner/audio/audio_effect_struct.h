// The script side of an effect: a collected struct that holds an effect kind and its parameter
// values. Each placement in a bus slot makes one engine effect from it; every later parameter
// change goes to all the engine effects it has made.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "runner/audio/fx/audio_effect.h"
#include "runner/script/value/object_base.h"

class AudioEffectStruct : public QZObjectBase {
public:
    explicit AudioEffectStruct(int32_t kind);
    // Releases every engine effect it made (when DetachWeakRefs has not).
    ~AudioEffectStruct() override;
    void Free(bool keepSmallMap) override;
    void FreeDeferred(bool keepSmallMap, GCReleaseList* list) override;
    // The collector calls it on the main thread once the struct is dead, also when the struct
    // itself is then freed on the collector's thread: the engine effects, which only the main
    // thread may touch, are released here.
    void DetachWeakRefs() override;
    virtual void ReleaseEffects();

    // A new engine effect from the kind and the current values; answers its id.
    virtual int32_t CreateEffect();
    // Clamped to the kind's range (the filter frequencies to the device's), stored, and passed
    // to every engine effect made from the struct.
    virtual void SetParam(int32_t index, double value);
    AudioEffectParamTable GetParamTable() const { return AudioEffect_ParamTable(kind); }
    // Releases the engine effect when the struct made it (a bus slot let go of it).
    virtual void ForgetEffect(int32_t id);

    int32_t kind;
    std::vector<double> parameters;
    std::vector<int32_t> effectIds;
};

// The equaliser struct: eight sub-effect structs ("locut", "loshelf", "eq1" .. "eq4", "hishelf",
// "hicut") whose engine effects run inside each of its placements.
class EQEffectStruct final : public AudioEffectStruct {
public:
    static constexpr int32_t kSubCount = 8;
    EQEffectStruct();
    ~EQEffectStruct() override;
    bool Mark(uint32_t* bitmap, int32_t bitCount) override;
    void ReleaseEffects() override;
    int32_t CreateEffect() override;
    void ForgetEffect(int32_t id) override;

    AudioEffectStruct* subs[kSubCount] = {};

private:
    // For each engine equaliser this struct made, the sub-effects made for it: they leave with
    // it, so a placement leaves nothing registered behind.
    std::map<int32_t, std::vector<int32_t>> subEffectIds_;
};

// A new struct of the kind whose parameters come from the members of `params` (a struct, or
// null for the defaults); null for a kind outside 0 .. 11.
AudioEffectStruct* AudioEffectStruct_Create(int32_t kind, QZObjectBase* params);
// The sub-effect member names of the equaliser, in slot order.
extern const char* const kEQSubEffectNames[EQEffectStruct::kSubCount];
// The class name of a kind's struct ("ReverbEffect" ...), null outside 0 .. 11.
const char* AudioEffectStruct_ClassName(int32_t kind);
