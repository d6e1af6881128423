// Capture devices and their ring buffer. Recording always delivers signed 16-bit mono samples at
// 16000 Hz: every packet the platform delivers is converted and resampled into the ring, whatever
// the endpoint's own rate and format. The platform part (SDL2, or a test's fake source) opens the
// endpoint and calls DeliverPacket from its own thread; nothing polls.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "runner/audio/al/device.h"

// A byte ring that only ever holds whole 16-bit samples. One reader and one writer.
class CaptureRing {
public:
    explicit CaptureRing(int32_t size = 0) { Create(size); }
    // Size in bytes, rounded down to whole samples.
    void Create(int32_t size);
    int32_t Available();
    int32_t Free();
    // Bytes read or written, always even; a full ring drops what does not fit.
    int32_t Read(void* destination, int32_t bytes);
    int32_t Write(const void* source, int32_t bytes);
    int32_t Size() const { return size_; }

private:
    int32_t AvailableLocked() const { return (size_ + write_ - read_) % size_; }
    std::mutex lock_;
    std::vector<uint8_t> data_;
    int32_t size_ = 0;
    int32_t read_ = 0;
    int32_t write_ = 0;
};

class CaptureDevice : public ALCdevice_struct {
public:
    static constexpr int32_t kRate = 16000;

    ~CaptureDevice() override;
    void OpenCapture(int32_t frequency, int32_t bufferSamples) override;
    void StopCapture() override;
    void StartCapture() override { capturing_.store(true); }
    void PauseCapture() override { capturing_.store(false); }
    void CaptureSamples(void* destination, int32_t count) override;
    int32_t AvailableSamples() override;
    bool IsOpen() const { return open_; }

    // The platform's thread: one packet of `frames` frames in the endpoint's format. Silent packets,
    // and every packet while capturing is off, write silence.
    void DeliverPacket(const void* data, int32_t frames, bool silent);

protected:
    // Opens the endpoint and starts its deliveries; sets the capture rate, channels and bits of
    // what it will deliver. False when it cannot.
    virtual bool OpenEndpoint(int32_t frequency, int32_t bufferSamples) = 0;
    // Stops the deliveries (waits for the platform's thread) and lets the endpoint go.
    virtual void CloseEndpoint() = 0;

    int32_t captureFrequency_ = kRate;
    int32_t captureChannels_ = 0;
    int32_t captureBits_ = 0;

private:
    std::atomic<bool> capturing_{false};
    bool open_ = false;
    CaptureRing ring_;
    // The resampler's position carried from one packet into the next, in 1/16384 input frames.
    uint64_t carry_ = 0;
    std::vector<float> mono_;
    std::vector<int16_t> samples_;
};
