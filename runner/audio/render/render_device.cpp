/*
 * Provides an audio backend that tests control through file-level settings. Install sets the
 * output format and rate and makes the backend current; devices opened later copy those settings
 * and mix only when Render is called. Capture devices copy their endpoint description when
 * created, and are listed from a successful open until they are closed or destroyed.
 */
#include "runner/audio/render/render_device.h"

#include <algorithm>

#include "runner/audio/al/al_types.h"
#include "runner/audio/al/mixer.h"

namespace {

int32_t g_format = AL_FORMAT_STEREO_FLOAT32;
int32_t g_frequency = 48000;
bool g_failOutput = false;
std::vector<FakeCaptureEndpoint> g_endpoints;
std::vector<FakeCaptureDevice*> g_captureDevices;

ALCdevice_struct* CreateOutput() { return new ALCdevice_render(); }

void ListCapture(std::vector<std::string>* names) {
    for (const FakeCaptureEndpoint& e : g_endpoints) names->push_back(e.name);
}

CaptureDevice* CreateCapture(int32_t index, const char*) {
    // An index outside the current endpoint list gives null.
    if (index < 0 || static_cast<size_t>(index) >= g_endpoints.size()) return nullptr;
    return new FakeCaptureDevice(g_endpoints[static_cast<size_t>(index)]);
}

const AudioBackend kRenderBackend = {"render", CreateOutput, ListCapture, CreateCapture};

}  // namespace

void ALCdevice_render::OpenPlayback(const char*) {
    if (g_failOutput) {
        // Failure is reported through the AL error, as this method returns nothing; format and
        // frequency keep their earlier values.
        AL_SetError(AL_INVALID_VALUE);
        return;
    }
    format = g_format;
    frequency = g_frequency;
    catchUp = !Device_IsFirstOutput();
}

void ALCdevice_render::Render(void* output, int32_t frames) { Device_RenderBlock(this, output, frames, &catchUp); }

// Erasing a pointer that is no longer listed does nothing, so closing first and destroying
// afterwards is fine.
FakeCaptureDevice::~FakeCaptureDevice() { std::erase(g_captureDevices, this); }

bool FakeCaptureDevice::OpenEndpoint(int32_t, int32_t) {
    if (endpoint_.failsToOpen) return false;
    // The device reports the endpoint's own rate, channels and bits, whatever rate the caller
    // asked for.
    captureFrequency_ = endpoint_.frequency;
    captureChannels_ = endpoint_.channels;
    captureBits_ = endpoint_.bits;
    g_captureDevices.push_back(this);
    return true;
}

void FakeCaptureDevice::CloseEndpoint() { std::erase(g_captureDevices, this); }

void RenderBackend_Install(int32_t format, int32_t frequency) {
    g_format = format;
    g_frequency = frequency;
    // Installing clears the failure switch, so a test must call RenderBackend_FailOutput after
    // this. The capture endpoints are kept.
    g_failOutput = false;
    AL_SetBackend(&kRenderBackend);
}

ALCdevice_render* RenderBackend_Device() {
    // Null also when the context's device is of another class, such as the dummy one.
    return dynamic_cast<ALCdevice_render*>(Context_GetDevice(AL_GetContext()));
}

void RenderBackend_SetCaptureEndpoints(const std::vector<FakeCaptureEndpoint>& endpoints) { g_endpoints = endpoints; }

std::vector<FakeCaptureDevice*>& RenderBackend_CaptureDevices() { return g_captureDevices; }

void RenderBackend_FailOutput(bool fail) { g_failOutput = fail; }
