/*
 * Keeps one block of float samples that grows on demand and is reused for smaller sizes. Prepare
 * has to run first: until then both counts are 0, so Get returns 0 and Set drops its value.
 */
#include "runner/audio/fx/audio_buffer.h"

#include <algorithm>
#include <cstring>

void AudioBuffer::Prepare(int32_t channels, int32_t frames) {
    channels = std::max(channels, 1);
    frames = std::max(frames, 1);
    if (capacityChannels_ < channels || capacityFrames_ < frames) {
        // Each dimension keeps its own maximum: after 2 channels by 100 frames, a request for 1 by
        // 200 allocates 2 by 200.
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
