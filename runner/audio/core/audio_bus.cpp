/*
 * Turns the per-bus sample buffers into one output block and keeps the routing that decides which
 * emitter feeds which bus. For each block the buffers are prepared first, voices are mixed into
 * them, and MixOutput then folds every bus into the main bus and that into the result. The mixer
 * reads the bus list, emitter lists and effect slots under AudioBus_Lock, so the functions that
 * change them take that lock. It is a plain mutex, so none of them may be called with it already
 * held. The free functions at the end fetch the registry on every call and answer a neutral value
 * while it is null.
 */
#include "runner/audio/core/audio_bus.h"

#include <algorithm>
#include <cfloat>

#include "runner/audio/core/audio_core.h"
#include "runner/audio/core/audio_emitter.h"
#include "runner/audio/fx/eq_effect.h"

std::atomic<AudioBusRegistry*> g_AudioBusRegistry{nullptr};

std::shared_ptr<AudioEffect> AudioMixBus::GetEffect(int32_t slot) const {
    return slot >= 0 && slot < kEffectSlots ? effects_[slot] : nullptr;
}

// Takes no lock itself, so the caller must hold it. The reference the slot held before is dropped
// here, which destroys that effect if nothing else holds it.
void AudioMixBus::SetEffect(int32_t slot, std::shared_ptr<AudioEffect> effect) {
    if (slot < 0 || slot >= kEffectSlots) return;
    effects_[slot] = std::move(effect);
}

// Each effect works on the output of the one before, and empty slots are passed over: with effects
// in slots 2 and 5, slot 5 receives what slot 2 produced. The gain comes last, so it scales the
// finished effect output and not what the effects are fed.
void AudioMixBus::ProcessChain(float* samples, int32_t channels, int32_t frames) {
    for (auto& effect : effects_)
        if (effect) effect->Process(samples, channels, frames);
    gain_.Process(samples, channels, frames);
}

AudioBusRegistry::AudioBusRegistry() : main_(std::make_unique<AudioMixBus>(0)) {}

AudioBusRegistry::~AudioBusRegistry() = default;

uint32_t AudioBusRegistry::CreateBus() {
    std::lock_guard<std::mutex> hold(AudioBus_Lock());
    // Numbering starts at 1, which leaves 0 to mean both the main bus and the answer when no
    // registry exists.
    buses_.push_back(std::make_unique<AudioMixBus>(nextId_++));
    return buses_.back()->Id();
}

AudioMixBus* AudioBusRegistry::FindBus(uint32_t id) {
    if (id == main_->Id()) return main_.get();
    for (auto& bus : buses_)
        if (bus->Id() == id) return bus.get();
    return nullptr;
}

// Leaving the old list, joining the new one and changing the emitter's own pointer happen under
// one lock, so the mixer cannot see the emitter on two buses or on none. The search before the
// insertion keeps an emitter from being listed twice.
void AudioBusRegistry::MoveEmitter(AudioEmitter* emitter, AudioMixBus* bus) {
    if (!emitter || !bus || emitter->Bus() == bus) return;
    std::lock_guard<std::mutex> hold(AudioBus_Lock());
    if (AudioMixBus* old = emitter->Bus()) std::erase(old->emitters, emitter);
    if (std::find(bus->emitters.begin(), bus->emitters.end(), emitter) == bus->emitters.end())
        bus->emitters.push_back(emitter);
    emitter->SetBus(bus);
}

void AudioBusRegistry::DestroyBus(AudioMixBus* bus) {
    std::lock_guard<std::mutex> hold(AudioBus_Lock());
    // The bus is looked up by address before anything is read through the pointer, so one that is
    // not in the list, the main bus included, is ignored.
    auto it = std::find_if(buses_.begin(), buses_.end(), [bus](const auto& b) { return b.get() == bus; });
    if (it == buses_.end()) return;
    // The emitters are moved by hand because MoveEmitter would take the same mutex again and would
    // erase from the very list this loop walks.
    for (AudioEmitter* e : bus->emitters) {
        if (std::find(main_->emitters.begin(), main_->emitters.end(), e) == main_->emitters.end())
            main_->emitters.push_back(e);
        e->SetBus(main_.get());
    }
    buses_.erase(it);
}

void AudioBusRegistry::SetDeviceFormat(int32_t sampleRate, int32_t channels) {
    std::lock_guard<std::mutex> hold(AudioBus_Lock());
    const AudioDeviceFormat format{sampleRate, channels};
    for (auto& [id, effect] : effects_) effect->SetSampleRate(format);
}

int32_t AudioBusRegistry::CreateEffect(int32_t type, const std::vector<double>& params) {
    std::shared_ptr<AudioEffect> effect = AudioEffect_Create(type, params, Audio_GetDeviceFormat());
    if (!effect) return -1;
    // The id is read before the move, which leaves the local pointer empty.
    const int32_t id = effect->GetId();
    effects_[id] = std::move(effect);
    return id;
}

std::shared_ptr<AudioEffect> AudioBusRegistry::FindEffect(int32_t id) const {
    auto it = effects_.find(id);
    return it == effects_.end() ? nullptr : it->second;
}

void AudioBusRegistry::DestroyEffect(int32_t id) {
    std::shared_ptr<AudioEffect> last;
    if (auto it = effects_.find(id); it != effects_.end()) {
        last = std::move(it->second);
        effects_.erase(it);
    }
    // An equaliser may be reading it as a sub-effect: the last reference goes under the lock.
    std::lock_guard<std::mutex> hold(AudioBus_Lock());
    // The explicit reset matters: the lock was declared after this pointer and so is released
    // before it, and without the reset the effect's destructor would run outside the lock.
    last.reset();
}

void AudioBusRegistry::PrepareBuffers(int32_t sourceChannels, int32_t outputChannels, int32_t frames) {
    // The scratch buffer has the channel count of the source, while the bus buffers have that of
    // the output.
    scratch_.Prepare(sourceChannels, frames);
    main_->buffer.Prepare(outputChannels, frames);
    for (auto& bus : buses_) bus->buffer.Prepare(outputChannels, frames);
}

// For one sample with 0.2 in the main bus and 0.1 and 0.3 in two others, the main bus becomes 0.6;
// a main gain of 0.5 makes it 0.3, which is added to what output already holds. The main chain
// therefore shapes the sound of every bus. Bypass skips the whole chain, gain included, so a
// bypassed bus is summed at full level even if its gain is 0.
void AudioBusRegistry::MixBuses(float* output, int32_t channels, int32_t frames) {
    const size_t samples = static_cast<size_t>(channels) * frames;
    float* main = main_->buffer.Data();
    for (auto& bus : buses_) {
        float* in = bus->buffer.Data();
        // A bus nothing plays on keeps its effects still; it is summed all the same.
        if (!bus->Bypass() && !bus->emitters.empty()) bus->ProcessChain(in, channels, frames);
        for (size_t i = 0; i < samples; ++i) main[i] += in[i];
    }
    if (!main_->Bypass()) main_->ProcessChain(main, channels, frames);
    for (size_t i = 0; i < samples; ++i) output[i] += main[i];
}

const float* AudioBusRegistry::MixOutput(int32_t outputChannels, int32_t frames) {
    output_.Prepare(outputChannels, frames);
    MixBuses(output_.Data(), outputChannels, frames);
    // The pointer leads into a member buffer that the next call prepares and fills again, so the
    // caller must use the samples before then.
    return output_.Data();
}

// --- core functions ---

namespace audio_bus_file {
AudioBusRegistry* Registry() { return g_AudioBusRegistry.load(); }

// Active emitters on the bus, in emitter-table order.
template <typename Visit>
void ForEachEmitterOn(AudioMixBus* bus, Visit visit) {
    // The emitter table is walked rather than the bus's own list, so the visitor may move the
    // emitter to another bus without disturbing the loop.
    int32_t last = 0, count = 0;
    Audio_GetEmitterCounts(&last, &count);
    for (int32_t i = 0; i < count; ++i) {
        AudioEmitter* e = Audio_LookupEmitter(i);
        if (e && e->active && e->Bus() == bus) visit(i, e);
    }
}
}  // namespace audio_bus_file
using namespace audio_bus_file;

uint32_t Audio_BusCreateCore() {
    AudioBusRegistry* registry = Registry();
    return registry ? registry->CreateBus() : 0;
}

void Audio_BusFreeCore(uint32_t busId) {
    AudioBusRegistry* registry = Registry();
    if (!registry || busId == 0) return;
    if (AudioMixBus* bus = registry->FindBus(busId)) registry->DestroyBus(bus);
}

void Audio_BusClearEmittersCore(uint32_t busId) {
    AudioBusRegistry* registry = Registry();
    if (!registry || busId == registry->MainBus()->Id()) return;
    AudioMixBus* bus = registry->FindBus(busId);
    if (!bus) return;
    // The lock must not be held here, since each move takes it.
    ForEachEmitterOn(bus, [registry](int32_t, AudioEmitter* e) { registry->MoveEmitterToMain(e); });
}

int32_t Audio_BusEmitterCountCore(uint32_t busId) {
    AudioBusRegistry* registry = Registry();
    AudioMixBus* bus = registry ? registry->FindBus(busId) : nullptr;
    // This is the size of the routing list, without the active test that ForEachEmitterOn applies.
    return bus ? static_cast<int32_t>(bus->emitters.size()) : 0;
}

void Audio_BusGetEmittersCore(uint32_t busId, std::vector<int32_t>* out) {
    out->clear();
    AudioBusRegistry* registry = Registry();
    AudioMixBus* bus = registry ? registry->FindBus(busId) : nullptr;
    if (!bus) return;
    ForEachEmitterOn(bus, [out](int32_t index, AudioEmitter*) { out->push_back(index); });
}

int32_t Audio_BusGetParamCore(uint32_t busId, int32_t param, double* out) {
    AudioBusRegistry* registry = Registry();
    AudioMixBus* bus = registry ? registry->FindBus(busId) : nullptr;
    if (!bus) return 1;
    // A parameter other than 0 or 1 still answers 0 but leaves *out untouched, so the caller
    // should give it a value beforehand.
    if (param == 0) *out = bus->Bypass() ? 1.0 : 0.0;
    else if (param == 1) *out = bus->Gain();
    return 0;
}

void Audio_BusSetParamCore(uint32_t busId, int32_t param, double value) {
    AudioBusRegistry* registry = Registry();
    AudioMixBus* bus = registry ? registry->FindBus(busId) : nullptr;
    if (!bus) return;
    if (param == 0) bus->SetBypass(value != 0.0);
    else if (param == 1) bus->SetGain(static_cast<float>(value));
}

int32_t Audio_BusRemoveEffectCore(uint32_t busId, int32_t slot) {
    AudioBusRegistry* registry = Registry();
    AudioMixBus* bus = registry ? registry->FindBus(busId) : nullptr;
    if (!bus) return -1;
    // Declared outside the locked block so that the effect outlives the removal: its id can still
    // be read, and if this was the last reference the destructor runs after the lock is released.
    std::shared_ptr<AudioEffect> held;
    {
        std::lock_guard<std::mutex> hold(AudioBus_Lock());
        held = bus->GetEffect(slot);
        if (held) bus->SetEffect(slot, nullptr);
    }
    return held ? held->GetId() : -1;
}

void Audio_BusSetEffectCore(uint32_t busId, int32_t slot, int32_t effectId) {
    AudioBusRegistry* registry = Registry();
    AudioMixBus* bus = registry ? registry->FindBus(busId) : nullptr;
    if (!bus) return;
    std::shared_ptr<AudioEffect> effect = registry->FindEffect(effectId);
    // An id that names no effect leaves the slot as it was; emptying a slot is the work of
    // Audio_BusRemoveEffectCore.
    if (!effect) return;
    std::lock_guard<std::mutex> hold(AudioBus_Lock());
    bus->SetEffect(slot, std::move(effect));
}

int32_t Audio_EffectCreateCore(int32_t type, const std::vector<double>& params) {
    AudioBusRegistry* registry = Registry();
    return registry ? registry->CreateEffect(type, params) : -1;
}

void Audio_EffectDestroyCore(int32_t effectId) {
    if (AudioBusRegistry* registry = Registry()) registry->DestroyEffect(effectId);
}

void Audio_EffectSetParamCore(int32_t effectId, int32_t index, double value) {
    AudioBusRegistry* registry = Registry();
    if (!registry) return;
    if (std::shared_ptr<AudioEffect> effect = registry->FindEffect(effectId))
        effect->SetParam(index, static_cast<float>(value));
}

void Audio_EffectSetSubEffectCore(int32_t equaliserId, int32_t slot, int32_t effectId) {
    AudioBusRegistry* registry = Registry();
    if (!registry) return;
    // The temporary reference ends with this statement, and the raw pointer stays valid because
    // the effect table still holds the equaliser. An unknown id or an effect of another type gives
    // null.
    auto* equaliser = dynamic_cast<EQEffect*>(registry->FindEffect(equaliserId).get());
    if (!equaliser) return;
    std::shared_ptr<AudioEffect> effect = registry->FindEffect(effectId);
    std::lock_guard<std::mutex> hold(AudioBus_Lock());
    equaliser->SetSubEffect(slot, effect);
}
