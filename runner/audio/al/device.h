// Output and capture devices. A device owns what drives the mixer (a thread, or the platform's
// audio callback, or a test's render calls); its virtual slots are the only way the AL calls reach
// the platform. Which platform serves the devices is an `AudioBackend`, installed at start-up:
// SDL2 by default, a render backend in tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runner/audio/al/al.h"

struct ALCdevice_struct {
    virtual ~ALCdevice_struct() = default;
    // Puts Speaker2Chan into the order of the samples in the device's buffer.
    virtual void SetupChannels();
    // Output devices. A failure sets the AL error (AL_INVALID_VALUE).
    virtual void OpenPlayback(const char* /*name*/) {}
    virtual void StopClient() {}
    virtual void StartClient() {}
    virtual void StartPlayback() {}
    virtual void StopPlayback() {}
    // Capture devices.
    virtual void OpenCapture(int32_t /*frequency*/, int32_t /*bufferSamples*/) {}
    virtual void StopCapture() {}
    virtual void StartCapture() {}
    virtual void PauseCapture() {}
    virtual void CaptureSamples(void* /*destination*/, int32_t /*count*/) {}
    virtual int32_t AvailableSamples() { return 0; }

    int32_t format = AL_FORMAT_STEREO16;
    int32_t frequency = 48000;
    int32_t updateSize = 1600;  // frames per block of the dummy device
    int32_t numUpdates = 1;
    uint32_t mask = 1;
    int32_t NumChan = 2;
    int32_t Speaker2Chan[9] = {};
    float panning[512][9] = {};
};

class CaptureDevice;

struct AudioBackend {
    const char* name;
    // A new output device, not yet opened; null when this backend has none.
    ALCdevice_struct* (*createOutput)();
    // The names of the capture endpoints, in order.
    void (*listCapture)(std::vector<std::string>* names);
    // A new capture device for the endpoint at `index` of the last list, not yet opened.
    CaptureDevice* (*createCapture)(int32_t index, const char* name);
};

// The backend the next alcOpenDevice and capture calls use; null puts the default (SDL2) back.
void AL_SetBackend(const AudioBackend* backend);
const AudioBackend* AL_GetBackend();
// The back ends this layer names itself: SDL2 output and capture, the default
// (runner/audio/sdl), and the dummy output device every failed or missing output falls back on
// (runner/audio/null), which mixes in real time and throws the samples away.
const AudioBackend* SdlAudio_Backend();
ALCdevice_struct* NullDevice_Create();

// --- default-device change ---
// The platform's notice that the default output changed (any thread).
void Device_NotifyDefaultChanged();
// Main thread, once a frame: true once after each notice.
bool Device_CheckChanged();
// False once any device was replaced after a change: a new device then catches up on the time
// the old one missed.
bool Device_IsFirstOutput();
// Back to the start-up state (both flags set).
void Device_ResetFlags();

// Builds NumChan, Speaker2Chan and the panning table for the device's format, then calls
// SetupChannels.
void Device_SetSpeakerArrangement(ALCdevice_struct* device);
// Applies a "layout" value to the first `count` speakers and sorts them by angle.
void Device_ParseSpeakerAngles(const char* optionName, const char* value, float* angles, int32_t* channels,
                               int32_t count);
// The configuration lookups: this runner has no configuration source, so both answer the default.
const char* Config_GetString(const char* block, const char* key, const char* fallback);
bool Config_GetBool(const char* block, const char* key, bool fallback);
// Tests set a "layout" value here; empty by default.
void Config_SetLayoutForTests(const char* value);

// --- capture ---
// The capture endpoint list: zero-terminated names, ended by an empty name, in at most 1024 bytes.
const char* CaptureDevice_List();
// A started capture device on the named endpoint, or null.
ALCdevice_struct* CaptureDevice_Open(const char* name);
