// Opening and closing devices, the default-device flags, and the ALC queries.
#include "runner/audio/al/device.h"

#include <atomic>

#include "runner/audio/al/al_types.h"
#include "runner/audio/al/audio_log.h"

namespace {

std::atomic<const AudioBackend*> g_backend{nullptr};
std::atomic<int32_t> g_deviceValid{1};
std::atomic<bool> g_firstOutput{true};

// Every read of the error word in the open sequence: a step that failed leaves its code there.
bool Clean() { return alGetError() == AL_NO_ERROR; }

}  // namespace

void AL_SetBackend(const AudioBackend* backend) { g_backend.store(backend, std::memory_order_release); }

const AudioBackend* AL_GetBackend() {
    const AudioBackend* backend = g_backend.load(std::memory_order_acquire);
    return backend ? backend : SdlAudio_Backend();
}

void ALCdevice_struct::SetupChannels() {
    static constexpr int32_t kMono[] = {2};
    static constexpr int32_t kStereo[] = {0, 1};
    static constexpr int32_t kQuad[] = {0, 1, 4, 5};
    static constexpr int32_t k51[] = {0, 1, 2, 3, 4, 5};
    static constexpr int32_t k61[] = {0, 1, 2, 3, 6, 7, 8};
    static constexpr int32_t k71[] = {0, 1, 2, 3, 4, 5, 7, 8};
    const int32_t* order = nullptr;
    int32_t count = 0;
    switch (FormatChannels(format)) {
        case 1: order = kMono, count = 1; break;
        case 2: order = kStereo, count = 2; break;
        case 4: order = kQuad, count = 4; break;
        case 6: order = k51, count = 6; break;
        case 7: order = k61, count = 7; break;
        case 8: order = k71, count = 8; break;
        default: return;
    }
    for (int32_t i = 0; i < count; ++i) Speaker2Chan[i] = order[i];
}

void Device_NotifyDefaultChanged() {
    g_deviceValid.exchange(0);
    g_firstOutput.store(false);
}

bool Device_CheckChanged() { return g_deviceValid.exchange(1) == 0; }

bool Device_IsFirstOutput() { return g_firstOutput.load(); }

void Device_ResetFlags() {
    g_deviceValid.store(1);
    g_firstOutput.store(true);
}

ALCdevice_struct* alcOpenDevice() {
    const AudioBackend* backend = AL_GetBackend();
    if (ALCdevice_struct* device = backend->createOutput ? backend->createOutput() : nullptr) {
        device->OpenPlayback("null");
        bool ok = Clean();
        if (ok) {
            Device_SetSpeakerArrangement(device);
            ok = Clean();
            device->StartClient();
            ok = Clean() && ok;
            device->StartPlayback();
            ok = Clean() && ok;
        }
        if (ok) return device;
        device->StopPlayback();
        device->StopClient();
        delete device;
        Audio_Print("Could not initialize audio output device.  Falling back to use dummy output.\n");
    }
    ALCdevice_struct* device = NullDevice_Create();
    device->OpenPlayback("null");
    Device_SetSpeakerArrangement(device);
    device->StartClient();
    device->StartPlayback();
    return device;
}

bool alcCloseDevice(ALCdevice_struct* device) {
    if (!device) return true;
    device->StopPlayback();
    device->StopClient();
    delete device;
    return true;
}

const char* alcGetString(ALCdevice_struct* device, int32_t parameter) {
    switch (parameter) {
        case ALC_DEVICE_SPECIFIER: return device ? "QZOpenAL Device" : nullptr;
        case ALC_CAPTURE_DEVICE_SPECIFIER:
            if (!device) return CaptureDevice_List();
            Audio_Print("QZOpenAl alcGetString currently does not support getting the name of a device\n");
            return nullptr;
    }
    Audio_Print("QZOpenAl alcGetIntegerv currently does not support parameter %d\n", parameter);
    return nullptr;
}

void alcGetIntegerv(ALCdevice_struct* device, int32_t parameter, int32_t size, int32_t* values) {
    if (parameter != ALC_CAPTURE_SAMPLES) {
        Audio_Print("QZOpenAl alcGetIntegerv currently does not support parameter %d\n", parameter);
        return;
    }
    if (device && values && size > 0) values[0] = device->AvailableSamples();
}

ALCdevice_struct* alcCaptureOpenDevice(const char* name, int32_t, int32_t, int32_t) {
    return name ? CaptureDevice_Open(name) : nullptr;
}

void alcCaptureStart(ALCdevice_struct* device) {
    if (device) device->StartCapture();
}

void alcCaptureStop(ALCdevice_struct* device) {
    if (device) device->PauseCapture();
}

void alcCaptureSamples(ALCdevice_struct* device, void* destination, int32_t samples) {
    if (device && destination && samples > 0) device->CaptureSamples(destination, samples);
}

bool alcCaptureCloseDevice(ALCdevice_struct* device) {
    if (!device) return true;
    device->PauseCapture();
    device->StopCapture();
    // Closing lets the device go: nothing else holds it.
    delete device;
    return true;
}
