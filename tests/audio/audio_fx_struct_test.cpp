// The effect structs: creation from defaults and parameter structs, the clamping of their
// members, the equaliser's bands, and how placements follow the struct.
#include <gtest/gtest.h>

#include <cmath>

#include "runner/audio/fx/eq_effect.h"
#include "runner/script/value/gc.h"
#include "runner/script/value/ref_string.h"
#include "tests/audio/audio_fx_struct_fixture.h"

namespace audio_fx_test {

using AudioFxStruct = AudioFxStructTest;

// Reads the members as a script would, so it covers both the stored defaults and the kind of value
// each member answers with.
TEST_F(AudioFxStruct, DefaultsComeFromTheCatalogue) {
    AudioEffectStruct* crusher = Effect(AUDIO_EFFECT_BITCRUSHER);
    ASSERT_NE(crusher, nullptr);
    EXPECT_STREQ(crusher->className, "BitcrusherEffect");
    EXPECT_STREQ(crusher->prototype->className, "BitcrusherEffectPrototype");
    EXPECT_EQ(crusher->objectKind, OBJECT_KIND_AUDIO_EFFECT);
    // Bypass reads back as a bool, whose number is held in the real field.
    const RValue bypass = Get(crusher, "bypass");
    EXPECT_EQ(bypass.Kind(), uint32_t(VALUE_BOOL));
    EXPECT_EQ(bypass.real, 0.0);
    EXPECT_EQ(Real(crusher, "gain"), 1.0);
    EXPECT_EQ(Real(crusher, "factor"), 20.0);
    EXPECT_EQ(Real(crusher, "resolution"), 8.0);
    // Parameters are stored as floats, so 0.8 comes back as the double nearest to 0.8f and would
    // not equal the literal 0.8.
    EXPECT_FLOAT_EQ(Real(crusher, "mix"), 0.8f);

    // The type is an int32 rather than a real, so it is read through i32.
    const RValue type = Get(Effect(AUDIO_EFFECT_REVERB1), "type");
    EXPECT_EQ(type.Kind(), uint32_t(VALUE_INT32));
    EXPECT_EQ(type.i32, 5);
}

TEST_F(AudioFxStruct, EveryKindHasItsClassAndMembers) {
    // Ordered by effect type number, since the loop below uses the kind as the index; a new type
    // needs its name at the same position.
    const char* names[] = {"BitcrusherEffect", "DelayEffect", "GainEffect", "HPF2Effect",
                           "LPF2Effect", "Reverb1Effect", "TremoloEffect", "PeakEQEffect",
                           "HiShelfEffect", "LoShelfEffect", "EQEffect", "CompressorEffect"};
    for (int32_t kind = 0; kind < AUDIO_EFFECT_TYPE_COUNT; ++kind) {
        AudioEffectStruct* s = Effect(kind);
        ASSERT_NE(s, nullptr) << kind;
        EXPECT_STREQ(s->className, names[kind]);
        const AudioEffectParamTable table = AudioEffect_ParamTable(kind);
        // Starts at 1 because slot 0 is bypass. Comparing each named read with parameters[i] shows
        // that member names and storage slots follow the same catalogue order.
        for (int32_t i = 1; i < table.count; ++i)
            EXPECT_EQ(Real(s, table.params[i].name), s->parameters[i]) << names[kind] << "." << table.params[i].name;
    }
    // An unknown kind is not an error: the script gets a value of kind object with a null pointer,
    // which the Effect helper passes on as nullptr.
    const RValue none = Call("audio_effect_create", {Num(12)});
    EXPECT_EQ(none.Kind(), uint32_t(VALUE_OBJECT));
    EXPECT_EQ(none.obj, nullptr);
}

TEST_F(AudioFxStruct, CreateNeedsAnArgument) {
    EXPECT_EQ(Error("audio_effect_create", {}), "audio_effect_create requires at least 1 argument");
}

// Writes through the struct obey the same limits as the engine's catalogue: whole-number members
// truncate, values out of range go to the nearer limit and NaN goes to the minimum.
TEST_F(AudioFxStruct, MemberWritesAreClamped) {
    struct Case {
        int32_t kind;
        const char* member;
        double written;
        double read;
    } cases[] = {
        {AUDIO_EFFECT_BITCRUSHER, "resolution", 8.7, 8},
        {AUDIO_EFFECT_BITCRUSHER, "factor", 0, 1},
        {AUDIO_EFFECT_BITCRUSHER, "mix", 1.5, 1},
        {AUDIO_EFFECT_DELAY, "time", -2, 0},
        {AUDIO_EFFECT_TREMOLO, "shape", 3.9, 3},
        {AUDIO_EFFECT_LPF2, "cutoff", 50000, 20000},
        {AUDIO_EFFECT_LPF2, "cutoff", 2, 10},
        {AUDIO_EFFECT_LPF2, "q", 0, 1},
        {AUDIO_EFFECT_PEAK_EQ, "gain", 0, float(0.000001)},
        {AUDIO_EFFECT_COMPRESSOR, "threshold", 2, 1},
        {AUDIO_EFFECT_COMPRESSOR, "attack", 1, float(0.1)},
        {AUDIO_EFFECT_COMPRESSOR, "ratio", NAN, 1},
    };
    for (const Case& c : cases) {
        AudioEffectStruct* s = Effect(c.kind);
        SetReal(s, c.member, c.written);
        // Limits written as float(...) in the table matter: reading back 0.1f as a double gives
        // slightly more than 0.1, so a plain 0.1 would fail this exact comparison.
        EXPECT_EQ(Real(s, c.member), c.read) << AudioEffectStruct_ClassName(c.kind) << "." << c.member;
    }
}

TEST_F(AudioFxStruct, MemberWritesConvertTheirValues) {
    AudioEffectStruct* reverb = Effect(AUDIO_EFFECT_REVERB1);
    RValue text;
    RValue_InitString(&text, "0.5");
    Set(reverb, "mix", text);
    // The member keeps the converted number, so the string can be freed before the member is read.
    text.Free();
    EXPECT_EQ(Real(reverb, "mix"), 0.5);

    RValue word;
    RValue_InitString(&word, "loud");
    // Text that is no number raises a script error; only its presence is checked, not its wording.
    EXPECT_NE(ErrorOf([&] { Set(reverb, "mix", word); }), "");
    word.Free();

    // Anything other than zero is stored as 1, so the 7 can be seen neither in the slot nor
    // through the member.
    SetReal(reverb, "bypass", 7);
    EXPECT_EQ(reverb->parameters[0], 1.0);
    EXPECT_EQ(Get(reverb, "bypass").real, 1.0);

    // Read-only: the write is refused and the kind stays.
    EXPECT_EQ(ErrorOf([&] { SetReal(reverb, "type", 2); }), "Unable to set property");
    EXPECT_EQ(Get(reverb, "type").i32, 5);
}

// The upper limit of a cutoff is the smaller of 20000 Hz and half the device rate. At 48000 Hz
// half is 24000, so 20000 applies; at 22050 Hz it is 11025.
TEST_F(AudioFxStruct, FilterFrequenciesFollowTheDeviceRate) {
    QZObjectBase* loud = Params({{"cutoff", 50000}});
    EXPECT_EQ(Real(Effect(AUDIO_EFFECT_LPF2, loud), "cutoff"), 20000);
    // The world is rebuilt by hand because the device rate has to be in place before the audio
    // core starts. The fixture's own TearDown still runs at the end, so the runtime and the main
    // bus struct must exist again by then.
    TearDown();
    RenderBackend_Install(AL_FORMAT_STEREO_FLOAT32, 22050);
    runtime_.emplace(&clock_);
    Audio_InitCore();
    Audio_MakeMainBusStruct();
    // Builds a new parameter struct, because the earlier one was rooted in the runtime that has
    // just been destroyed.
    EXPECT_EQ(Real(Effect(AUDIO_EFFECT_LPF2, Params({{"cutoff", 50000}})), "cutoff"), 11025);
}

TEST_F(AudioFxStruct, ParameterStructsGiveInitialValues) {
    // Covers four cases at once: time is taken as given, mix is clamped from 3 to 1, the unknown
    // member is ignored and the missing feedback keeps its default.
    AudioEffectStruct* delay = Effect(AUDIO_EFFECT_DELAY, Params({{"time", 1.25}, {"mix", 3}, {"other", 9}}));
    EXPECT_EQ(Real(delay, "time"), 1.25);
    EXPECT_EQ(Real(delay, "mix"), 1.0);
    EXPECT_FLOAT_EQ(Real(delay, "feedback"), 0.5f);
}

// Leaving out the parameter struct and passing an empty one differ: the first gives a preset curve
// with boosts and cuts, the second gives flat bands.
TEST_F(AudioFxStruct, EqualiserWithoutParametersHasAShape) {
    auto* eq = static_cast<EQEffectStruct*>(Effect(AUDIO_EFFECT_EQ));
    ASSERT_NE(eq, nullptr);
    struct Band {
        const char* name;
        int32_t kind;
        double freq;
        double gainDb;  // NAN: a cut filter (cutoff and q)
    } bands[] = {{"locut", AUDIO_EFFECT_HPF2, 10, NAN},     {"loshelf", AUDIO_EFFECT_LO_SHELF, 200, 12},
                 {"eq1", AUDIO_EFFECT_PEAK_EQ, 500, -24},   {"eq2", AUDIO_EFFECT_PEAK_EQ, 1000, 0},
                 {"eq3", AUDIO_EFFECT_PEAK_EQ, 2000, 0},    {"eq4", AUDIO_EFFECT_PEAK_EQ, 3000, 0},
                 {"hishelf", AUDIO_EFFECT_HI_SHELF, 5000, 18}, {"hicut", AUDIO_EFFECT_LPF2, 20000, NAN}};
    for (const Band& b : bands) {
        SCOPED_TRACE(b.name);
        auto* sub = static_cast<AudioEffectStruct*>(Object(eq, b.name));
        ASSERT_NE(sub, nullptr);
        EXPECT_EQ(sub->kind, b.kind);
        // Cut filters have no gain member, only cutoff and q, so NAN in the table selects which
        // members are read.
        if (std::isnan(b.gainDb)) {
            EXPECT_EQ(Real(sub, "cutoff"), b.freq);
            EXPECT_EQ(Real(sub, "q"), 1.0);
        } else {
            EXPECT_EQ(Real(sub, "freq"), b.freq);
            // Bands hold a linear gain, so decibels are converted: 12 dB is about 3.98, -24 dB
            // about 0.063 and 0 dB exactly 1.
            EXPECT_NEAR(Real(sub, "gain"), std::pow(10.0, b.gainDb / 20.0), 1e-6);
            EXPECT_EQ(Real(sub, "q"), 1.0);
        }
    }
    // With a parameter struct, every band starts flat; a band given as a struct takes its values.
    auto* flat = Effect(AUDIO_EFFECT_EQ, Params({}));
    for (const char* name : {"loshelf", "eq1", "hishelf"}) EXPECT_EQ(Real(Object(flat, name), "gain"), 1.0) << name;
    QZObjectBase* band = Params({{"freq", 800}, {"gain", 2}});
    QZObjectBase* given = Params({});
    given->AddNamedObject("eq2", band, 0);
    QZObjectBase* eq2 = Object(Effect(AUDIO_EFFECT_EQ, given), "eq2");
    EXPECT_EQ(Real(eq2, "freq"), 800);
    EXPECT_EQ(Real(eq2, "gain"), 2);
    // The band's struct gave no q, so it falls back to its default while freq and gain are taken
    // over.
    EXPECT_EQ(Real(eq2, "q"), 1.0);
    // A band is a struct of its own whose members can be set directly.
    SetReal(Object(eq, "eq3"), "freq", 2500);
    EXPECT_EQ(Real(Object(eq, "eq3"), "freq"), 2500);
}

// One struct can sit in several slots. Each placement makes an engine effect of its own, and the
// struct lists their ids in effectIds so that a later member write reaches all of them.
TEST_F(AudioFxStruct, PlacementsFollowTheStructAndLeaveWithTheirSlot) {
    AudioBusStruct* main = Audio_GetMainBusStruct();
    AudioEffectStruct* reverb = Effect(AUDIO_EFFECT_REVERB1);
    SetObject(main, "effects", reverb, 0);
    SetObject(main, "effects", reverb, 1);
    ASSERT_EQ(reverb->effectIds.size(), 2u);
    // These shared pointers keep both engine effects alive after the registry drops them, which
    // lets the test look at the first one once its slot is cleared.
    auto first = Registry()->FindEffect(reverb->effectIds[0]);
    auto second = Registry()->FindEffect(reverb->effectIds[1]);
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    EXPECT_EQ(Registry()->MainBus()->GetEffect(0), first);
    EXPECT_EQ(Registry()->MainBus()->GetEffect(1), second);

    SetReal(reverb, "bypass", 1);
    EXPECT_TRUE(first->Bypass());
    EXPECT_TRUE(second->Bypass());

    // Clearing the slot must do three things: take the id off the struct's list, remove the effect
    // from the registry and empty the slot on the engine's bus.
    SetObject(main, "effects", nullptr, 0);
    ASSERT_EQ(reverb->effectIds.size(), 1u);
    EXPECT_EQ(Registry()->FindEffect(first->GetId()), nullptr);
    EXPECT_EQ(Registry()->MainBus()->GetEffect(0), nullptr);
    SetReal(reverb, "bypass", 0);
    EXPECT_FALSE(second->Bypass());
    EXPECT_TRUE(first->Bypass());  // released: no longer told
}

TEST_F(AudioFxStruct, EqualiserPlacementsTakeTheirBandsAlongWhenTheyLeave) {
    AudioBusStruct* main = Audio_GetMainBusStruct();
    auto* eq = static_cast<EQEffectStruct*>(Effect(AUDIO_EFFECT_EQ));
    // Rooted because the slot is emptied and refilled several times below, and the bus does not
    // refer to the struct in between.
    Root(eq);
    const size_t before = Registry()->EffectCount();
    SetObject(main, "effects", eq, 0);
    // One effect for the equaliser and one for each of its eight bands. The count was taken after
    // the struct was made, so the engine effects appear only on placement.
    EXPECT_EQ(Registry()->EffectCount(), before + 9);
    auto engine = std::dynamic_pointer_cast<EQEffect>(Registry()->MainBus()->GetEffect(0));
    ASSERT_TRUE(engine);
    for (int32_t i = 0; i < EQEffectStruct::kSubCount; ++i) {
        auto sub = engine->SubEffect(i);
        ASSERT_TRUE(sub) << i;
        // The newest id in a band's list belongs to the latest placement, so back() must match the
        // band inside this engine equaliser.
        EXPECT_EQ(sub->GetId(), eq->subs[i]->effectIds.back());
    }
    // A band's member change reaches the band inside the placement.
    SetReal(eq->subs[4], "bypass", 1);
    EXPECT_TRUE(engine->SubEffect(4)->Bypass());

    // Repeats the cycle so that a band left behind by any removal adds up in the count compared
    // below.
    for (int i = 0; i < 3; ++i) {
        SetObject(main, "effects", nullptr, 0);
        SetObject(main, "effects", eq, 0);
    }
    SetObject(main, "effects", nullptr, 0);
    EXPECT_EQ(Registry()->EffectCount(), before);
    // The registry count alone would miss ids left in the band structs; those would grow with each
    // placement and point at effects that are gone.
    for (AudioEffectStruct* sub : eq->subs) EXPECT_TRUE(sub->effectIds.empty());
}

// Here no slot is cleared: the engine effects must go when the collector frees the structs that
// own them.
TEST_F(AudioFxStruct, CollectedStructsReleaseTheirEngineEffects) {
    const size_t before = Registry()->EffectCount();
    {
        AudioBusStruct* bus = Audio_BusCreate();
        AudioEffectStruct* eq = Effect(AUDIO_EFFECT_EQ);
        bus->SetEffectSlot(0, eq);
        bus->SetEffectSlot(1, Effect(AUDIO_EFFECT_DELAY));
        // Nine for the equaliser with its bands and one for the delay.
        EXPECT_EQ(Registry()->EffectCount(), before + 10);
    }
    // Comes before the collection so that values the fixture still holds for the test no longer
    // keep the bus and effects reachable.
    Release();
    GC_CollectFull();
    EXPECT_EQ(Registry()->EffectCount(), before);
}

TEST_F(AudioFxStruct, NoAudioGivesNoStructs) {
    // A global option, which the fixture's TearDown sets back to false for the tests that follow.
    g_RunnerOptions.noAudio = true;
    const RValue effect = Call("audio_effect_create", {Num(5)});
    EXPECT_EQ(effect.Kind(), uint32_t(VALUE_OBJECT));
    EXPECT_EQ(effect.obj, nullptr);
    const RValue bus = Call("audio_bus_create", {});
    EXPECT_EQ(bus.Kind(), uint32_t(VALUE_OBJECT));
    EXPECT_EQ(bus.obj, nullptr);
    const RValue emitters = Call("audio_bus_get_emitters", {Num(0)});
    // Without audio a list query still answers an array, just an empty one, so a script can read
    // its length. The check is fatal because the next line follows the arr pointer.
    ASSERT_EQ(emitters.Kind(), uint32_t(VALUE_ARRAY));
    EXPECT_EQ(emitters.arr->length, 0);
}

}  // namespace audio_fx_test
