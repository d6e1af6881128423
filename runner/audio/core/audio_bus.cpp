#include "runner/audio/core/audio_bus.h"

#include <algorithm>
#include <cfloat>
#include <cstring>

#include "runner/audio/core/audio_emitter.h"

std::atomic<AudioBusRegistry*> g_AudioBusRegistry{nullptr};

std::mutex& AudioBus_Lock() {
    static std::mutex lock;
    return lock;
}

void AudioBuffer::Prepare(int32_t channels, int32_t frames) {
    channels = std::max(channels, 1);
    frames = std::max(frames, 1);
    if (capacityChannels_ < channels || capacityFrames_ < frames) {
        const int32_t keepChannels = std::max(capacityChannels_, channels);
        const int32_t keepFrames = std::max(capacityFrames_, frames);
        data_.reset(new float[static_cast<size_t>(keepChannels) * keepFrames]());
        capacityChannels_ = keepChannels;
        capacityFrames_ = keepFrames;
    }
    channels_ = channels;
    frames_ = frames;
    std::memset(data_.get(), 0, sizeof(float) * static_cast<size_t>(channels) * frames);
}

float AudioBuffer::Get(int32_t channel, int32_t frame) const {
    if (channel < 0 || frame < 0 || channel >= channels_ || frame >= frames_) return 0.0f;
    return data_[static_cast<size_t>(channel) + static_cast<size_t>(frame) * channels_];
}

void AudioBuffer::Set(int32_t channel, int32_t frame, float value) {
    if (channel < 0 || frame < 0 || channel >= channels_ || frame >= frames_) return;
    data_[static_cast<size_t>(channel) + static_cast<size_t>(frame) * channels_] = value;
}

void AudioMixBus::SetGain(float gain) {
    gain_.store(!(gain >= 0.0f) ? 0.0f : std::min(gain, FLT_MAX), std::memory_order_relaxed);
}

AudioBusRegistry::AudioBusRegistry() : main_(std::make_unique<AudioMixBus>(0)) {}

AudioBusRegistry::~AudioBusRegistry() = default;

uint32_t AudioBusRegistry::CreateBus() {
    std::lock_guard<std::mutex> hold(AudioBus_Lock());
    buses_.push_back(std::make_unique<AudioMixBus>(nextId_++));
    return buses_.back()->Id();
}

AudioMixBus* AudioBusRegistry::FindBus(uint32_t id) {
    if (id == main_->Id()) return main_.get();
    for (auto& bus : buses_)
        if (bus->Id() == id) return bus.get();
    return nullptr;
}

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
    auto it = std::find_if(buses_.begin(), buses_.end(), [bus](const auto& b) { return b.get() == bus; });
    if (it == buses_.end()) return;
    for (AudioEmitter* e : bus->emitters) {
        if (std::find(main_->emitters.begin(), main_->emitters.end(), e) == main_->emitters.end())
            main_->emitters.push_back(e);
        e->SetBus(main_.get());
    }
    buses_.erase(it);
}

void AudioBusRegistry::SetDeviceFormat(int32_t, int32_t) { std::lock_guard<std::mutex> hold(AudioBus_Lock()); }

void AudioBusRegistry::PrepareBuffers(int32_t sourceChannels, int32_t outputChannels, int32_t frames) {
    scratch_.Prepare(sourceChannels, frames);
    main_->buffer.Prepare(outputChannels, frames);
    for (auto& bus : buses_) bus->buffer.Prepare(outputChannels, frames);
}

void AudioBusRegistry::MixBuses(float* output, int32_t channels, int32_t frames) {
    const size_t samples = static_cast<size_t>(channels) * frames;
    float* main = main_->buffer.Data();
    for (auto& bus : buses_) {
        float* in = bus->buffer.Data();
        const float gain = !bus->Bypass() && !bus->emitters.empty() ? bus->Gain() : 1.0f;
        for (size_t i = 0; i < samples; ++i) main[i] += in[i] * gain;
    }
    const float mainGain = main_->Bypass() ? 1.0f : main_->Gain();
    for (size_t i = 0; i < samples; ++i) output[i] += main[i] * mainGain;
}
