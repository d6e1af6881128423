// Buses in the engine: the registry's ids, the order a block goes through a bus, which buses
// run their effects, and the core functions behind the bus entry points.
#include <gtest/gtest.h>

#include <vector>

#include "runner/audio/core/audio_bus.h"
#include "runner/audio/core/audio_emitter.h"
#include "runner/audio/fx/audio_effect.h"
#include "tests/audio/audio_test_support.h"

namespace audio_bus_test {

// Fixture for the engine side of the buses. Tests change state through the Core functions and then
// look at the registry, which is loaded afresh on each call to Registry().
class AudioBus : public audio_test::AudioTest {
protected:
    AudioBusRegistry* Registry() { return g_AudioBusRegistry.load(); }
    int32_t EmitterOn(uint32_t bus) {
        const int32_t e = Audio_EmitterCreateCore();
        // EXPECT and not ASSERT, since a fatal assertion cannot be used in a function that returns
        // a value.
        EXPECT_EQ(Audio_EmitterBusCore(e, bus), 0);
        return e;
    }
    uint32_t BusOf(int32_t emitter) {
        // Starts at an id these tests never hand out, so a lookup that writes nothing is not
        // mistaken for bus 0.
        uint32_t id = 99;
        Audio_EmitterGetBusCore(emitter, &id);
        return id;
    }
};

TEST_F(AudioBus, IdsCountEveryBusAndTheMainBusStays) {
    const uint32_t first = Audio_BusCreateCore();
    EXPECT_EQ(first, 1u);
    Audio_BusFreeCore(first);
    // Ids are not reused: bus 1 has been freed, yet the next one is 2, so an old id cannot come to
    // mean a new bus.
    EXPECT_EQ(Audio_BusCreateCore(), 2u);
    // Freeing bus 0 does nothing.
    Audio_BusFreeCore(0);
    EXPECT_NE(Registry()->FindBus(0), nullptr);
}

TEST_F(AudioBus, FreeingABusSendsItsEmittersToTheMainBus) {
    const uint32_t bus = Audio_BusCreateCore();
    const int32_t a = EmitterOn(bus), b = EmitterOn(bus), c = EmitterOn(0);
    EXPECT_EQ(Audio_BusEmitterCountCore(bus), 2);
    std::vector<int32_t> on;
    Audio_BusGetEmittersCore(bus, &on);
    EXPECT_EQ(on, (std::vector<int32_t>{a, b}));
    Audio_BusFreeCore(bus);
    EXPECT_EQ(BusOf(a), 0u);
    EXPECT_EQ(BusOf(b), 0u);
    EXPECT_EQ(Audio_BusEmitterCountCore(0), 3);
    // An id that has been freed counts as a bus with no emitters and is not an error.
    EXPECT_EQ(Audio_BusEmitterCountCore(bus), 0);
    Audio_BusGetEmittersCore(0, &on);
    // The list is replaced, not appended to, or a and b would be in it twice. Its order is that of
    // creation: c was on the main bus before a and b arrived, but comes last.
    EXPECT_EQ(on, (std::vector<int32_t>{a, b, c}));
}

TEST_F(AudioBus, ClearingEmittersSkipsTheMainBus) {
    const uint32_t bus = Audio_BusCreateCore();
    const int32_t a = EmitterOn(bus), m = EmitterOn(0);
    // Clearing sends emitters to bus 0, so for bus 0 itself there is nothing to do. The emitters
    // of other buses must stay put as well.
    Audio_BusClearEmittersCore(0);
    EXPECT_EQ(BusOf(m), 0u);
    EXPECT_EQ(BusOf(a), bus);
    Audio_BusClearEmittersCore(bus);
    EXPECT_EQ(BusOf(a), 0u);
    EXPECT_EQ(Audio_BusEmitterCountCore(bus), 0);
}

TEST_F(AudioBus, ParametersClampAndUnknownOnesAreLeftAlone) {
    const uint32_t bus = Audio_BusCreateCore();
    double out = 42.0;
    // Parameter 1 is the gain, limited from below at 0 with 2 still allowed. Parameter 0 is the
    // bypass, where 5 is stored as 1.
    Audio_BusSetParamCore(bus, 1, -1.0);
    EXPECT_EQ(Audio_BusGetParamCore(bus, 1, &out), 0);
    EXPECT_EQ(out, 0.0);
    Audio_BusSetParamCore(bus, 1, 2.0);
    Audio_BusGetParamCore(bus, 1, &out);
    EXPECT_EQ(out, 2.0);
    Audio_BusSetParamCore(bus, 0, 5.0);
    Audio_BusGetParamCore(bus, 0, &out);
    EXPECT_EQ(out, 1.0);
    out = 42.0;
    // An unknown parameter on a real bus returns 0 and leaves the output alone, so the caller's 42
    // survives. The result is 1 when the bus itself does not exist.
    EXPECT_EQ(Audio_BusGetParamCore(bus, 2, &out), 0);
    EXPECT_EQ(out, 42.0);
    EXPECT_EQ(Audio_BusGetParamCore(77, 1, &out), 1);
}

TEST_F(AudioBus, EffectSlotsTakeRegisteredEffectsOnly) {
    const int32_t id = Audio_EffectCreateCore(AUDIO_EFFECT_GAIN, {0, 0.5});
    EXPECT_EQ(Audio_EffectCreateCore(12, {}), -1);
    Audio_BusSetEffectCore(0, 3, id);
    // An id that is not in the table leaves slot 4 empty, and slot 9 is past the end, so both
    // calls change nothing.
    Audio_BusSetEffectCore(0, 4, id + 1000);
    Audio_BusSetEffectCore(0, 9, id);
    EXPECT_NE(Registry()->MainBus()->GetEffect(3), nullptr);
    EXPECT_EQ(Registry()->MainBus()->GetEffect(4), nullptr);
    // Removal returns the id of the effect taken out, or -1 for an empty slot, a slot out of range
    // or an unknown bus.
    EXPECT_EQ(Audio_BusRemoveEffectCore(0, 4), -1);
    EXPECT_EQ(Audio_BusRemoveEffectCore(0, 9), -1);
    EXPECT_EQ(Audio_BusRemoveEffectCore(55, 3), -1);
    // The table lets go; the slot keeps the effect running until it is emptied.
    Audio_EffectDestroyCore(id);
    EXPECT_EQ(Registry()->FindEffect(id), nullptr);
    EXPECT_EQ(Registry()->MainBus()->GetEffect(3)->GetId(), id);
    EXPECT_EQ(Audio_BusRemoveEffectCore(0, 3), id);
    EXPECT_EQ(Registry()->MainBus()->GetEffect(3), nullptr);
}

TEST_F(AudioBus, ABlockGoesThroughTheSlotsBeforeTheGain) {
    // A bitcrusher at gain 4 limits its held value to 1: before a 0.5 bus gain the block ends at
    // 0.5; after it, at 1.
    Audio_BusSetEffectCore(0, 0, Audio_EffectCreateCore(AUDIO_EFFECT_BITCRUSHER, {0, 4, 1, 16, 1}));
    Audio_BusSetParamCore(0, 1, 0.5);
    AudioBusRegistry* r = Registry();
    // Held from preparing to mixing, so that nothing else taking this lock can change the buffers
    // in between.
    std::lock_guard<std::mutex> hold(AudioBus_Lock());
    // Buffers are sized before they are filled, because a Set outside a buffer's size is dropped.
    r->PrepareBuffers(1, 1, 4);
    for (int32_t f = 0; f < 4; ++f) r->MainBus()->buffer.Set(0, f, 0.5f);
    float out[4] = {};
    r->MixBuses(out, 1, 4);
    for (float v : out) EXPECT_EQ(v, 0.5f);
}

TEST_F(AudioBus, OnlyBusesWithEmittersAndNoBypassRunTheirChain) {
    const uint32_t quiet = Audio_BusCreateCore();
    const uint32_t bypassed = Audio_BusCreateCore();
    const uint32_t busy = Audio_BusCreateCore();
    EmitterOn(bypassed);
    EmitterOn(busy);
    Audio_BusSetParamCore(bypassed, 0, 1);
    for (uint32_t bus : {quiet, bypassed, busy}) {
        Audio_BusSetEffectCore(bus, 0, Audio_EffectCreateCore(AUDIO_EFFECT_GAIN, {0, 0.5}));
        Audio_BusSetParamCore(bus, 1, 0.5);
    }
    AudioBusRegistry* r = Registry();
    std::lock_guard<std::mutex> hold(AudioBus_Lock());
    r->PrepareBuffers(1, 1, 1);
    // Inputs of 1, 10 and 100 keep the three shares apart in the sum. A bus that runs its chain is
    // scaled by 0.5 in the effect and 0.5 in the gain, so busy gives 25. The other two skip their
    // gain as well and pass whole: 1 + 10 + 25 = 36.
    r->FindBus(quiet)->buffer.Set(0, 0, 1.0f);
    r->FindBus(bypassed)->buffer.Set(0, 0, 10.0f);
    r->FindBus(busy)->buffer.Set(0, 0, 100.0f);
    float out = 0.0f;
    r->MixBuses(&out, 1, 1);
    EXPECT_EQ(out, 1.0f + 10.0f + 25.0f);
}

TEST_F(AudioBus, FormatChangesReachEveryRegisteredEffect) {
    const int32_t id = Audio_EffectCreateCore(AUDIO_EFFECT_DELAY, {0, 0, 0, 1});
    auto delay = Registry()->FindEffect(id);
    // Two interleaved stereo frames, with 1 on both channels of the first. A delay time of 0 still
    // means one frame late, so the ones move to the second frame.
    std::vector<float> block = {1, 1, 0, 0};
    delay->Process(block.data(), 2, 2);
    EXPECT_EQ(block, (std::vector<float>{0, 0, 1, 1}));
    Registry()->SetDeviceFormat(44100, 2);  // the line is cleared
    std::vector<float> next = {0, 0};
    delay->Process(next.data(), 2, 1);
    EXPECT_EQ(next, (std::vector<float>{0, 0}));
}

TEST_F(AudioBus, BuffersReadZeroOutsideThemselves) {
    AudioBuffer buffer;
    buffer.Prepare(2, 3);
    buffer.Set(1, 2, 5.0f);
    // With 2 channels the last valid one is 1, so this write is dropped without touching a
    // neighbouring sample.
    buffer.Set(2, 0, 9.0f);
    EXPECT_EQ(buffer.Get(1, 2), 5.0f);
    EXPECT_EQ(buffer.Get(2, 0), 0.0f);
    EXPECT_EQ(buffer.Get(0, 3), 0.0f);
    // A size of zero is raised to one channel and one frame, so a prepared buffer is never empty.
    buffer.Prepare(0, 0);
    EXPECT_EQ(buffer.Channels(), 1);
    EXPECT_EQ(buffer.Frames(), 1);
}

}  // namespace audio_bus_test
