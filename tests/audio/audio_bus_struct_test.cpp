// The "AudioBus" struct: its members, the effects slots and their errors, collection, and a
// reverb placed on the main bus heard in a render.
#include <gtest/gtest.h>

#include <cmath>

#include "runner/audio/core/audio_emitter.h"
#include "runner/script/value/gc.h"
#include "tests/audio/audio_fx_struct_fixture.h"

namespace audio_fx_test {

using AudioBusStructs = AudioFxStructTest;

// Main bus slots are filled from the start with undefined values, so a script can read any of the
// eight without checking the array's length first.
TEST_F(AudioBusStructs, TheMainBusStartsWithEightEmptySlots) {
    AudioBusStruct* main = Audio_GetMainBusStruct();
    ASSERT_NE(main, nullptr);
    EXPECT_STREQ(main->className, "AudioBus");
    EXPECT_STREQ(main->prototype->className, "AudioBusPrototype");
    EXPECT_EQ(main->objectKind, OBJECT_KIND_AUDIO_BUS);
    const RValue effects = Get(main, "effects");
    ASSERT_EQ(effects.Kind(), uint32_t(VALUE_ARRAY));
    ASSERT_EQ(effects.arr->length, 8);
    for (int32_t i = 0; i < 8; ++i) EXPECT_EQ(effects.arr->elements[i].Kind(), uint32_t(VALUE_UNDEFINED)) << i;
    // A negative index reads as undefined instead of raising an error; reading past the end does
    // raise one, as EffectsSlotErrors shows with index 9.
    EXPECT_EQ(Get(main, "effects", -1).Kind(), uint32_t(VALUE_UNDEFINED));
    // Id 0 is the main bus, and the lookup hands back the very same struct, so scripts can compare
    // bus structs by identity.
    EXPECT_EQ(Audio_FindBusStruct(0), main);
}

TEST_F(AudioBusStructs, EffectsSlotErrors) {
    AudioBusStruct* main = Audio_GetMainBusStruct();
    RValue number = Num(3);
    RValue undefined;
    undefined.InitUndefined();
    // Each case is one write to effects. An empty message means the write must pass without an
    // error.
    struct Case {
        const RValue* value;
        int32_t index;
        const char* message;
    } cases[] = {
        {&undefined, 8, "Invalid index 8 for array of size 8."},
        {&number, 0, "Elements in AudioBus.effects must be either of type Struct.AudioEffect or undefined."},
        {&undefined, ARRAY_NO_INDEX, "Cannot overwrite Struct.AudioBus.effects - access elements by index."},
        {&undefined, 3, ""},   // an empty slot emptied: nothing happens
        {&undefined, -2, ""},  // a negative index: nothing happens
    };
    // Valid slots are 0 to 7. The first case fails on its index although undefined is an accepted
    // value, and the second fails on its value although slot 0 exists. The third has no index, so
    // it would replace the whole array.
    for (const Case& c : cases) {
        EXPECT_EQ(ErrorOf([&] { Set(main, "effects", *c.value, c.index); }), c.message) << c.index;
    }
    EXPECT_EQ(ErrorOf([&] { Get(main, "effects", 9); }), "Invalid index 9 for array of size 8.");
    // Neither the refused writes nor the ignored ones may reach the engine, so its slots are
    // checked directly and not through the struct.
    for (int32_t i = 0; i < 8; ++i) EXPECT_EQ(Registry()->MainBus()->GetEffect(i), nullptr);
}

TEST_F(AudioBusStructs, GainAndBypassGoToTheEngineBus) {
    AudioBusStruct* bus = Audio_BusCreate();
    // The struct is otherwise held by a plain local pointer, so it is rooted before the calls that
    // follow.
    Root(bus);
    SetReal(bus, "gain", 2);
    EXPECT_EQ(Real(bus, "gain"), 2.0);
    // Gain is limited from below at 0 but not at 1: the 2 above is kept, while -1 is stored as 0.
    SetReal(bus, "gain", -1);
    EXPECT_EQ(Real(bus, "gain"), 0.0);
    SetReal(bus, "bypass", 1);
    // Bypass is written as a real and comes back as a bool, whose value is still read from the
    // real field.
    const RValue bypass = Get(bus, "bypass");
    EXPECT_EQ(bypass.Kind(), uint32_t(VALUE_BOOL));
    EXPECT_EQ(bypass.real, 1.0);
    // Looking the engine bus up by busId proves that the flag went further than the struct.
    EXPECT_TRUE(Registry()->FindBus(static_cast<uint32_t>(bus->busId))->Bypass());
}

TEST_F(AudioBusStructs, ACollectedBusSendsItsEmittersToTheMainBus) {
    const int32_t a = Audio_EmitterCreateCore(), b = Audio_EmitterCreateCore();
    // The id is copied out of the struct because the struct must not be touched once it has been
    // collected.
    uint32_t busId = 0;
    {
        const RValue made = Call("audio_bus_create", {});
        auto* bus = static_cast<AudioBusStruct*>(made.obj);
        ASSERT_NE(bus, nullptr);
        busId = static_cast<uint32_t>(bus->busId);
        Audio_EmitterBusCore(a, busId);
        Audio_EmitterBusCore(b, busId);
        EXPECT_EQ(Audio_FindBusStruct(bus->busId), bus);
        RValue arg;
        arg.InitObject(bus);
        const RValue listed = Call("audio_bus_get_emitters", {arg});
        ASSERT_EQ(listed.Kind(), uint32_t(VALUE_ARRAY));
        ASSERT_EQ(listed.arr->length, 2);
        // Emitters are listed as reals holding their ids, here in the order they were created and
        // put on the bus.
        EXPECT_EQ(listed.arr->elements[0].real, a);
        EXPECT_EQ(listed.arr->elements[1].real, b);
    }
    // The bus has to be unreachable before the full collection, so the block that held its values
    // ends and Release runs first.
    Release();
    GC_CollectFull();
    EXPECT_EQ(Registry()->FindBus(busId), nullptr);
    EXPECT_EQ(Audio_FindBusStruct(static_cast<int32_t>(busId)), nullptr);
    for (int32_t e : {a, b}) {
        // 99 is no bus in this test, so a call that failed to write its result could not pass for
        // the main bus.
        uint32_t on = 99;
        Audio_EmitterGetBusCore(e, &on);
        EXPECT_EQ(on, 0u);
    }
    EXPECT_EQ(Audio_BusEmitterCountCore(0), 2);
    // The main bus struct is never collected.
    EXPECT_NE(Audio_GetMainBusStruct(), nullptr);
}

TEST_F(AudioBusStructs, ClearEmittersBuiltinMovesThemToTheMainBus) {
    AudioBusStruct* bus = Audio_BusCreate();
    Root(bus);
    const int32_t e = Audio_EmitterCreateCore();
    Audio_EmitterBusCore(e, static_cast<uint32_t>(bus->busId));
    RValue arg;
    arg.InitObject(bus);
    Call("audio_bus_clear_emitters", {arg});
    EXPECT_EQ(Audio_BusEmitterCountCore(0), 1);
    // Anything other than a bus struct is no bus.
    Call("audio_bus_clear_emitters", {Num(0)});
    // The number 0 is not taken as the main bus's id: that bus has one emitter at this point, yet
    // the result is an empty array.
    const RValue none = Call("audio_bus_get_emitters", {Num(0)});
    EXPECT_EQ(none.arr->length, 0);
}

// An impulse through the main bus: dry, and with a fully wet reverb in effects[0], whose first
// echo arrives 1116 frames late at 0.015 of the impulse.
TEST_F(AudioBusStructs, AReverbOnTheMainBusIsHeard) {
    std::vector<int16_t> click(2000, 0);
    click[0] = 32767;
    const int32_t sound = AddPcmSound(click, 1, 48000);

    auto renderClick = [&] {
        Play(sound);
        Frame();
        const std::vector<float> out = Render(4800);
        std::vector<float> left(4800);
        // The render is interleaved stereo, so the left sample of frame f is at f * 2.
        for (size_t f = 0; f < left.size(); ++f) left[f] = out[f * 2];
        return left;
    };
    const std::vector<float> dry = renderClick();
    // The click's start is searched for, not assumed; any start within the first 100 frames is
    // accepted. The bound also keeps dry[at] inside the vector if the render is silent.
    size_t at = 0;
    while (at < dry.size() && dry[at] == 0.0f) ++at;
    ASSERT_LT(at, size_t(100));
    // The dry click must be one lone sample, or the silence and the echo measured below could not
    // be put down to the reverb.
    for (size_t f = at + 1; f < dry.size(); ++f) ASSERT_EQ(dry[f], 0.0f) << f;

    const float level = dry[at];
    AudioEffectStruct* reverb = Effect(AUDIO_EFFECT_REVERB1, Params({{"mix", 0.5}}));
    SetObject(Audio_GetMainBusStruct(), "effects", reverb, 0);
    EXPECT_EQ(Object(Audio_GetMainBusStruct(), "effects", 0), reverb);
    const std::vector<float> wet = renderClick();
    size_t first = 0;
    while (first < wet.size() && wet[first] == 0.0f) ++first;
    ASSERT_LT(first + 1116, wet.size());
    // Mix 0.5 keeps half of the dry click. The first echo is scaled by the same half: 0.5 * 0.015
    // = 0.0075 of the dry level.
    EXPECT_FLOAT_EQ(wet[first], 0.5f * level);
    for (size_t f = first + 1; f < first + 1116; ++f) ASSERT_EQ(wet[f], 0.0f) << f;
    EXPECT_FLOAT_EQ(wet[first + 1116], 0.5f * 0.015f * level);
    // Absolute values keep echoes of opposite sign from cancelling. At a level of at most 1 the
    // first echo gives no more than 0.0075, so later echoes must add to it to pass 0.01.
    double tail = 0.0;
    for (size_t f = first + 1116; f < wet.size(); ++f) tail += std::fabs(wet[f]);
    EXPECT_GT(tail, 0.01);
}

}  // namespace audio_fx_test
