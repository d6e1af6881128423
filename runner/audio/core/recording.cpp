// Recording from capture devices: 16-bit signed mono samples at 16000 Hz, one recorder per open
// device, handed to the game each frame.
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "runner/audio/al/al.h"
#include "runner/audio/al/audio_log.h"
#include "runner/audio/core/audio_core.h"

namespace {

// Exists from a successful start until the stop. Its position in g_recorders is the recorder index
// the game uses, which is separate from the device index.
struct Recorder {
    int32_t sampleRate = 16000;
    int32_t format = AL_FORMAT_MONO16;
    std::string deviceName;
    bool recording = false;
    ALCdevice_struct* device = nullptr;
};

std::vector<std::string> g_deviceNames;
std::string g_lastFirstName;
// Tells a list that was read and found empty from one that was not read yet, as g_lastFirstName is
// empty in both cases.
bool g_haveList = false;
std::vector<std::unique_ptr<Recorder>> g_recorders;

// Null for an index out of range and for a slot whose recorder was stopped.
Recorder* LookupRecorder(int32_t index) {
    if (index < 0 || static_cast<size_t>(index) >= g_recorders.size()) return nullptr;
    return g_recorders[static_cast<size_t>(index)].get();
}

}  // namespace

int32_t Audio_EnumerateRecorders() {
    const char* list = alcGetString(nullptr, ALC_CAPTURE_DEVICE_SPECIFIER);
    if (!list) list = "";
    if (g_haveList && g_lastFirstName == list) return static_cast<int32_t>(g_deviceNames.size());
    g_lastFirstName = list;
    g_haveList = true;
    g_deviceNames.clear();
    // The names follow each other, each closed by a null, and an empty name ends the list. With
    // "Mic" and "Line" the pointer moves on by 4 and then 5 bytes and stops at the final null.
    for (const char* name = list; *name; name += std::strlen(name) + 1) g_deviceNames.emplace_back(name);
    return static_cast<int32_t>(g_deviceNames.size());
}

int32_t Audio_GetRecorderInfoCore(int32_t deviceIndex, std::string* name) {
    const int32_t count = Audio_EnumerateRecorders();
    if (deviceIndex < 0 || deviceIndex >= count) {
        Audio_Print("audio_get_recorder_info: device %d not available\n", deviceIndex);
        return 1;
    }
    const std::string& entry = g_deviceNames[static_cast<size_t>(deviceIndex)];
    if (entry.empty()) {
        Audio_Print("audio_get_recorder_info: device %d no longer attached\n", deviceIndex);
        return 1;
    }
    *name = entry;
    return 0;
}

int32_t Audio_StartRecordingCore(int32_t deviceIndex) {
    const int32_t count = Audio_EnumerateRecorders();
    if (deviceIndex < 0 || deviceIndex >= count) {
        Audio_Print("audio_start_recording: device %d out of range\n", deviceIndex);
        return -1;
    }
    const std::string name = g_deviceNames[static_cast<size_t>(deviceIndex)];
    if (name.empty()) {
        Audio_Print("audio_start_recording: device %d not available\n", deviceIndex);
        return -1;
    }
    // One device can feed one recorder at a time; a second start on the same name is refused.
    for (const auto& r : g_recorders)
        if (r && r->deviceName == name && r->recording) {
            Audio_Print("audio_start_recording: device %d already recording\n", deviceIndex);
            return -1;
        }
    // The first emptied slot is reused, and running recorders keep their index.
    size_t slot = 0;
    while (slot < g_recorders.size() && g_recorders[slot]) ++slot;
    if (slot == g_recorders.size()) g_recorders.emplace_back();
    auto recorder = std::make_unique<Recorder>();
    // The last argument is the capture buffer's size in samples: 32000 at 16000 Hz hold two
    // seconds, so the game has to read more often than that to lose nothing.
    recorder->device = alcCaptureOpenDevice(name.c_str(), 16000, AL_FORMAT_MONO16, 32000);
    Audio_CheckALError("alcCaptureOpenDevice");
    if (!recorder->device) {
        Audio_Print("audio_start_recording : Unable to open recording device '%s'\n", name.c_str());
        // The recorder is dropped on return and its slot stays null, free for the next start.
        return -1;
    }
    recorder->deviceName = name;
    alcCaptureStart(recorder->device);
    Audio_CheckALError("alcCaptureStart");
    recorder->recording = true;
    g_recorders[slot] = std::move(recorder);
    return static_cast<int32_t>(slot);
}

int32_t Audio_StopRecordingCore(int32_t recorderIndex) {
    Recorder* r = LookupRecorder(recorderIndex);
    if (!r || !r->recording) {
        Audio_Print("audio_stop_recording : recorder %d is not currently recording\n", recorderIndex);
        return -1;
    }
    alcCaptureStop(r->device);
    alcCaptureCloseDevice(r->device);
    // The slot is emptied, not erased, so that the indices of the other recorders hold.
    g_recorders[static_cast<size_t>(recorderIndex)].reset();
    return 0;
}

// With one device listed and three slots in use the answer is 3. Some of the slots counted may be
// empty, for which Audio_RecorderAvailableBytes gives 0.
int32_t Audio_RecorderSlotCount() {
    // Every recorder slot is polled, also one whose device has since left the list.
    return static_cast<int32_t>(std::max(g_deviceNames.size(), g_recorders.size()));
}

int32_t Audio_RecorderAvailableBytes(int32_t recorderIndex) {
    Recorder* r = LookupRecorder(recorderIndex);
    if (!r || !r->recording) return 0;
    int32_t samples = 0;
    alcGetIntegerv(r->device, ALC_CAPTURE_SAMPLES, 1, &samples);
    // A mono 16-bit sample is 2 bytes, so 800 waiting samples are 1600 bytes.
    return samples * 2;
}

// Takes bytes but asks AL for samples, so an odd last byte is left unwritten. The request should
// not exceed what Audio_RecorderAvailableBytes reported, because AL refuses to deliver more
// samples than it has.
void Audio_ReadRecorderSamples(int32_t recorderIndex, void* destination, int32_t bytes) {
    Recorder* r = LookupRecorder(recorderIndex);
    if (!r || !r->recording) return;
    alcCaptureSamples(r->device, destination, bytes / 2);
}

void Audio_ReleaseRecorders() {
    // Each device is closed through the stop call, since a Recorder has no destructor that would
    // do it. An empty slot just prints a message and returns -1.
    for (size_t i = 0; i < g_recorders.size(); ++i) Audio_StopRecordingCore(static_cast<int32_t>(i));
    g_recorders.clear();
    g_deviceNames.clear();
    g_lastFirstName.clear();
    g_haveList = false;
}
