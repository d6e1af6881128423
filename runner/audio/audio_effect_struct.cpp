/*
 * Keeps the script's view of an effect apart from the engine effects made from it: one struct owns
 * the parameter values and a list of engine effect ids, one for each CreateEffect call. SetParam
 * limits a value, stores it and sends it to the listed effects, so one struct placed in several
 * slots drives them together. ForgetEffect drops a single id when a slot lets go, and
 * ReleaseEffects drops the rest when the struct dies. The equaliser adds eight sub-structs and
 * records which sub-effects belong to which of its own effects.
 */
#include "runner/audio/audio_effect_struct.h"

#include <algorithm>
#include <cmath>

#include "runner/audio/core/audio_bus.h"
#include "runner/audio/core/audio_core.h"
#include "runner/audio/fx/biquad_effect.h"
#include "runner/script/value/gc.h"
#include "runner/script/registry/variable_registry.h"
#include "runner/script/value/conversions.h"

// The position in this list is also the index into subs, kEQSubKinds and kSubGetters, the engine's
// sub-effect slot and the case number in AudioEffectStruct_Create, so a change of order has to be
// made in them all.
const char* const kEQSubEffectNames[EQEffectStruct::kSubCount] = {"locut", "loshelf", "eq1", "eq2",
                                                                  "eq3", "eq4", "hishelf", "hicut"};

namespace audio_effect_struct_file {

struct KindNames {
    const char* className;
    const char* prototypeName;
};
// Indexed by effect kind, so the rows must stay in the order of the AUDIO_EFFECT_ values.
constexpr KindNames kKindNames[AUDIO_EFFECT_TYPE_COUNT] = {
    {"BitcrusherEffect", "BitcrusherEffectPrototype"}, {"DelayEffect", "DelayEffectPrototype"},
    {"GainEffect", "GainEffectPrototype"},             {"HPF2Effect", "HPF2EffectPrototype"},
    {"LPF2Effect", "LPF2EffectPrototype"},             {"Reverb1Effect", "Reverb1EffectPrototype"},
    {"TremoloEffect", "TremoloEffectPrototype"},       {"PeakEQEffect", "PeakEQEffectPrototype"},
    {"HiShelfEffect", "HiShelfEffectPrototype"},       {"LoShelfEffect", "LoShelfEffectPrototype"},
    {"EQEffect", "EQEffectPrototype"},                 {"CompressorEffect", "CompressorEffectPrototype"},
};
constexpr int32_t kEQSubKinds[EQEffectStruct::kSubCount] = {
    AUDIO_EFFECT_HPF2,    AUDIO_EFFECT_LO_SHELF, AUDIO_EFFECT_PEAK_EQ,  AUDIO_EFFECT_PEAK_EQ,
    AUDIO_EFFECT_PEAK_EQ, AUDIO_EFFECT_PEAK_EQ,  AUDIO_EFFECT_HI_SHELF, AUDIO_EFFECT_LPF2,
};
// Must cover the longest parameter table: a parameter past this count would be stored but get no
// script property. The getter and setter tables below need an entry for each index up to it.
constexpr int32_t kMaxParams = 7;

// The kinds whose parameter 1 is a frequency, which SetParam limits by the sample rate instead of
// by the parameter table.
bool IsFilterKind(int32_t kind) {
    return kind == AUDIO_EFFECT_HPF2 || kind == AUDIO_EFFECT_LPF2 || kind == AUDIO_EFFECT_PEAK_EQ ||
           kind == AUDIO_EFFECT_HI_SHELF || kind == AUDIO_EFFECT_LO_SHELF;
}

AudioEffectStruct* Self(QZObjectBase* self) { return static_cast<AudioEffectStruct*>(self); }

double ValueAsReal(const RValue& value) { return value.Kind() == VALUE_REAL ? value.real : RValue_ToReal(value); }

RValue& GetType(QZObjectBase* self, QZObjectBase*, RValue& result, int32_t, RValue**) {
    result.InitInt32(Self(self)->kind);
    return result;
}
RValue& GetBypass(QZObjectBase* self, QZObjectBase*, RValue& result, int32_t, RValue**) {
    result.InitBool(Self(self)->parameters[0] != 0.0);
    return result;
}
RValue& SetBypass(QZObjectBase* self, QZObjectBase*, RValue& result, int32_t argc, RValue** args) {
    if (argc >= 1) Self(self)->SetParam(0, RValue_ToBool(*args[0]) ? 1.0 : 0.0);
    return result;
}
template <int32_t K>
RValue& GetParam(QZObjectBase* self, QZObjectBase*, RValue& result, int32_t, RValue**) {
    const std::vector<double>& p = Self(self)->parameters;
    result.InitReal(K < static_cast<int32_t>(p.size()) ? p[K] : 0.0);
    return result;
}
// Values pass through float, so a script that writes 0.1 reads back about 0.1000000015.
template <int32_t K>
RValue& SetParam(QZObjectBase* self, QZObjectBase*, RValue& result, int32_t argc, RValue** args) {
    if (argc >= 1) Self(self)->SetParam(K, static_cast<float>(ValueAsReal(*args[0])));
    return result;
}
template <int32_t S>
RValue& GetSub(QZObjectBase* self, QZObjectBase*, RValue& result, int32_t, RValue**) {
    result.InitObject(static_cast<EQEffectStruct*>(self)->subs[S]);
    return result;
}

// Entry 0 is the bypass pair, which trades in booleans, so parameter 0 of every kind has to be its
// bypass.
constexpr ScriptFunction kParamGetters[kMaxParams] = {GetBypass,    GetParam<1>, GetParam<2>, GetParam<3>,
                                                      GetParam<4>, GetParam<5>, GetParam<6>};
constexpr ScriptFunction kParamSetters[kMaxParams] = {SetBypass,    SetParam<1>, SetParam<2>, SetParam<3>,
                                                      SetParam<4>, SetParam<5>, SetParam<6>};
constexpr ScriptFunction kSubGetters[EQEffectStruct::kSubCount] = {GetSub<0>, GetSub<1>, GetSub<2>, GetSub<3>,
                                                                   GetSub<4>, GetSub<5>, GetSub<6>, GetSub<7>};

// Each kind's property table: "type", "bypass", then its parameters (the equaliser: its sub-effects).
struct PropertyTables {
    std::vector<NativeClassProperty> byKind[AUDIO_EFFECT_TYPE_COUNT];
    PropertyTables() {
        for (int32_t kind = 0; kind < AUDIO_EFFECT_TYPE_COUNT; ++kind) {
            std::vector<NativeClassProperty>& t = byKind[kind];
            t.push_back({"type", GetType, nullptr});
            const AudioEffectParamTable params = AudioEffect_ParamTable(kind);
            for (int32_t i = 0; i < params.count && i < kMaxParams; ++i)
                t.push_back({params.params[i].name, kParamGetters[i], kParamSetters[i]});
            if (kind == AUDIO_EFFECT_EQ)
                for (int32_t s = 0; s < EQEffectStruct::kSubCount; ++s) t.push_back({kEQSubEffectNames[s], kSubGetters[s], nullptr});
        }
    }
};
// Built on first use and never changed afterwards, so the table pointers handed to InitNativeClass
// stay valid while structs exist.
const PropertyTables& Tables() {
    static const PropertyTables tables;
    return tables;
}
QZObjectBase* g_prototypes[AUDIO_EFFECT_TYPE_COUNT] = {};

// The member of a parameter struct, or null when it has none.
const RValue* Member(QZObjectBase* params, const char* name) {
    if (!params || !params->HasVariable(name)) return nullptr;
    return params->FindVariable(Variable_FindId(name));
}

}  // namespace audio_effect_struct_file
using namespace audio_effect_struct_file;

const char* AudioEffectStruct_ClassName(int32_t kind) {
    return kind >= 0 && kind < AUDIO_EFFECT_TYPE_COUNT ? kKindNames[kind].className : nullptr;
}

// The kind indexes the tables unchecked, so it must be in range; AudioEffectStruct_Create tests it
// first. Parameters start at 0.0, which may lie outside their ranges, until the creator sets them.
AudioEffectStruct::AudioEffectStruct(int32_t effectKind) : QZObjectBase(0, VALUE_UNSET), kind(effectKind) {
    objectKind = OBJECT_KIND_AUDIO_EFFECT;
    GC_RegisterObject(this);
    const std::vector<NativeClassProperty>& table = Tables().byKind[kind];
    InitNativeClass(&g_prototypes[kind], kKindNames[kind].className, kKindNames[kind].prototypeName, table.data(),
                    static_cast<int32_t>(table.size()));
    parameters.assign(static_cast<size_t>(GetParamTable().count), 0.0);
}

// Finds an empty list if DetachWeakRefs has already run. The call is qualified because a
// destructor does not reach a derived override; EQEffectStruct releases its own part in its own
// destructor.
AudioEffectStruct::~AudioEffectStruct() { AudioEffectStruct::ReleaseEffects(); }

void AudioEffectStruct::ReleaseEffects() {
    for (int32_t id : effectIds) Audio_EffectDestroyCore(id);
    effectIds.clear();
}

void AudioEffectStruct::DetachWeakRefs() {
    QZObjectBase::DetachWeakRefs();
    ReleaseEffects();
}

void AudioEffectStruct::Free(bool keepSmallMap) {
    DetachWeakRefs();
    FreeVariables(keepSmallMap, nullptr);
    delete this;
}

void AudioEffectStruct::FreeDeferred(bool keepSmallMap, GCReleaseList* list) {
    FreeVariables(keepSmallMap, list);
    delete this;
}

// The engine effect starts from the current parameters, and listing its id is what lets later
// SetParam calls reach it.
int32_t AudioEffectStruct::CreateEffect() {
    const int32_t id = Audio_EffectCreateCore(kind, parameters);
    effectIds.push_back(id);
    return id;
}

// An index outside the kind's table is ignored. The stored value is the limited one, so the script
// reads back what the engine was given.
void AudioEffectStruct::SetParam(int32_t index, double value) {
    const AudioEffectParamTable table = GetParamTable();
    if (index < 0 || index >= table.count) return;
    float v = static_cast<float>(value);
    if (IsFilterKind(kind) && index == 1) {
        v = Biquad_LimitFrequency(v, Audio_GetSampleRate());
    } else {
        const AudioEffectParamInfo& info = table.params[index];
        if (v > info.maximum) v = info.maximum;
        // Written as a negated test so that NaN, which fails every comparison, ends up at the
        // minimum instead of passing through.
        if (!(v > info.minimum)) v = info.minimum;
        // Rounds down after the limits: 3.7 becomes 3.
        if (info.isInteger) v = std::floor(v);
    }
    parameters[index] = v;
    for (int32_t id : effectIds) Audio_EffectSetParamCore(id, index, v);
}

// An id that this struct does not own is ignored. EQEffectStruct::ForgetEffect relies on that when
// it offers an id to each of its sub-structs.
void AudioEffectStruct::ForgetEffect(int32_t id) {
    auto it = std::find(effectIds.begin(), effectIds.end(), id);
    if (it == effectIds.end()) return;
    effectIds.erase(it);
    Audio_EffectDestroyCore(id);
}

EQEffectStruct::EQEffectStruct() : AudioEffectStruct(AUDIO_EFFECT_EQ) {}

EQEffectStruct::~EQEffectStruct() { EQEffectStruct::ReleaseEffects(); }

void EQEffectStruct::ReleaseEffects() {
    // The sub-structs may already be gone in the same sweep: release their effects by id only.
    for (auto& [id, subIds] : subEffectIds_)
        for (int32_t subId : subIds) Audio_EffectDestroyCore(subId);
    subEffectIds_.clear();
    // The equaliser's own effects go last, after the sub-effects linked to them.
    AudioEffectStruct::ReleaseEffects();
}

bool EQEffectStruct::Mark(uint32_t* bitmap, int32_t bitCount) {
    if (!QZObjectBase::Mark(bitmap, bitCount)) return false;
    for (AudioEffectStruct* sub : subs)
        if (sub) GC_QueueForMarking(sub, false);
    return true;
}

// Makes nine engine effects when all eight sub-structs are set: the equaliser and one for each
// band. An equaliser placed in two slots therefore has eighteen, and a change to one band reaches
// both of that band's effects.
int32_t EQEffectStruct::CreateEffect() {
    const int32_t id = AudioEffectStruct::CreateEffect();
    std::vector<int32_t>& made = subEffectIds_[id];
    for (int32_t i = 0; i < kSubCount; ++i) {
        if (!subs[i]) continue;
        // Created through the sub-struct so that the id enters its own list; otherwise setting a
        // property on the band would not reach this effect.
        const int32_t subId = subs[i]->CreateEffect();
        made.push_back(subId);
        Audio_EffectSetSubEffectCore(id, i, subId);
    }
    return id;
}

void EQEffectStruct::ForgetEffect(int32_t id) {
    // Stops before the sub-effects are touched when the id is not one of this struct's.
    if (std::find(effectIds.begin(), effectIds.end(), id) == effectIds.end()) return;
    // This struct is alive, and it keeps its sub-structs alive: they can be asked directly.
    if (auto it = subEffectIds_.find(id); it != subEffectIds_.end()) {
        // The record does not say which band made an id, so each sub-struct is asked and the owner
        // alone acts.
        for (int32_t subId : it->second)
            for (AudioEffectStruct* sub : subs)
                if (sub) sub->ForgetEffect(subId);
        subEffectIds_.erase(it);
    }
    AudioEffectStruct::ForgetEffect(id);
}

// Returns null for an unknown kind. Values from the parameter struct and table defaults alike go
// through SetParam and so are limited. The equaliser calls this again for its bands, whose kinds
// never include the equaliser itself, so the recursion is one level deep.
AudioEffectStruct* AudioEffectStruct_Create(int32_t kind, QZObjectBase* params) {
    if (kind < 0 || kind >= AUDIO_EFFECT_TYPE_COUNT) return nullptr;
    if (kind != AUDIO_EFFECT_EQ) {
        auto* s = new AudioEffectStruct(kind);
        const AudioEffectParamTable table = s->GetParamTable();
        for (int32_t i = 0; i < table.count; ++i) {
            const RValue* member = Member(params, table.params[i].name);
            s->SetParam(i, member ? ValueAsReal(*member) : table.params[i].defaultValue);
        }
        return s;
    }
    auto* eq = new EQEffectStruct();
    const RValue* bypass = Member(params, "bypass");
    eq->SetParam(0, bypass ? ValueAsReal(*bypass) : 0.0);
    // Without a parameter struct the bands start with an audible shape; with one they start flat.
    const double boostLow = params ? 0.0 : 12.0, cutMid = params ? 0.0 : -24.0, boostHigh = params ? 0.0 : 18.0;
    // Turns decibels into the linear factor that parameter 3 takes: 0 dB gives 1.0, 12 dB about
    // 3.98, -24 dB about 0.063 and 18 dB about 7.94.
    auto dbToLin = [](double db) { return std::pow(10.0, db / 20.0); };
    for (int32_t i = 0; i < EQEffectStruct::kSubCount; ++i) {
        const RValue* member = Member(params, kEQSubEffectNames[i]);
        // An object given for a band is read as a parameter struct for a new sub-struct and is not
        // itself put into the equaliser. A member of another type counts as not given.
        QZObjectBase* given = member && member->Kind() == VALUE_OBJECT ? member->obj : nullptr;
        AudioEffectStruct* sub = AudioEffectStruct_Create(kEQSubKinds[i], given);
        eq->subs[i] = sub;
        GC_WriteBarrier(eq, sub);
        // A given band keeps what it was created with: members it lacks have the kind's table
        // defaults, not the band settings below.
        if (given) continue;
        switch (i) {
            case 0: sub->SetParam(1, 10.0); sub->SetParam(2, 1.0); break;
            case 1: sub->SetParam(1, 200.0); sub->SetParam(3, dbToLin(boostLow)); break;
            case 2: sub->SetParam(1, 500.0); sub->SetParam(3, dbToLin(cutMid)); break;
            case 3: sub->SetParam(1, 1000.0); sub->SetParam(3, 1.0); break;
            case 4: sub->SetParam(1, 2000.0); sub->SetParam(3, 1.0); break;
            case 5: sub->SetParam(1, 3000.0); sub->SetParam(3, 1.0); break;
            case 6: sub->SetParam(1, 5000.0); sub->SetParam(3, dbToLin(boostHigh)); break;
            case 7:
                // Asks for the highest cutoff in the table; SetParam then limits it for the
                // current sample rate.
                sub->SetParam(1, AudioEffect_ParamTable(AUDIO_EFFECT_LPF2).params[1].maximum);
                sub->SetParam(2, 1.0);
                break;
        }
    }
    return eq;
}
