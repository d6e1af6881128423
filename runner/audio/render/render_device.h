// The render device: no thread and no platform. It mixes exactly the frames asked for, when asked,
// so tests compare rendered samples against the arithmetic, driving the audio clock by hand. Its
// backend also offers fake capture endpoints that a test feeds packets into.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runner/audio/al/capture_device.h"
#include "runner/audio/al/device.h"

class ALCdevice_render final : public ALCdevice_struct {
public:
    // Mixes `frames` frames into `output` (the device's format) and advances the sources; a
    // device that replaces one lost to a default-device change first catches up on the missed time.
    void Render(void* output, int32_t frames);
    void OpenPlayback(const char* name) override;

    bool catchUp = false;
};

struct FakeCaptureEndpoint {
    std::string name;
    int32_t channels = 1;
    int32_t bits = 32;
    int32_t frequency = 16000;
    bool failsToOpen = false;
};

class FakeCaptureDevice final : public CaptureDevice {
public:
    explicit FakeCaptureDevice(const FakeCaptureEndpoint& endpoint) : endpoint_(endpoint) {}
    ~FakeCaptureDevice() override;
    // A packet from the "microphone", as the platform's capture thread would deliver it.
    void Feed(const void* data, int32_t frames, bool silent = false) { DeliverPacket(data, frames, silent); }

protected:
    bool OpenEndpoint(int32_t frequency, int32_t bufferSamples) override;
    void CloseEndpoint() override;

private:
    FakeCaptureEndpoint endpoint_;
};

// Installs the render backend: every output device opened from now on is a render device with
// this format and rate.
void RenderBackend_Install(int32_t format = AL_FORMAT_STEREO_FLOAT32, int32_t frequency = 48000);
// The render device the AL context uses now, or null.
ALCdevice_render* RenderBackend_Device();
// The capture endpoints the backend lists, in order.
void RenderBackend_SetCaptureEndpoints(const std::vector<FakeCaptureEndpoint>& endpoints);
// The open fake capture devices, newest last.
std::vector<FakeCaptureDevice*>& RenderBackend_CaptureDevices();
// Output devices fail to open (the fallback to the dummy device is then taken).
void RenderBackend_FailOutput(bool fail);
