// A float sample buffer, interleaved: sample (channel c, frame f) at c + f x channels. The bus
// inputs and the effects' own lines are such buffers.
#pragma once

#include <cstdint>
#include <memory>

class AudioBuffer {
public:
    virtual ~AudioBuffer() = default;
    // Each count is raised to at least 1; storage grows when needed; the samples in use are cleared.
    virtual void Prepare(int32_t channels, int32_t frames);
    float* Data() { return data_.get(); }
    // 0 outside the buffer; Set does nothing there.
    float Get(int32_t channel, int32_t frame) const;
    void Set(int32_t channel, int32_t frame, float value);
    int32_t Channels() const { return channels_; }
    int32_t Frames() const { return frames_; }
    int32_t CapacityChannels() const { return capacityChannels_; }

private:
    std::unique_ptr<float[]> data_;
    int32_t capacityChannels_ = 0;
    int32_t capacityFrames_ = 0;
    int32_t channels_ = 0;
    int32_t frames_ = 0;
};
