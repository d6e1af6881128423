// SDL2 audio: the output device (SDL's audio callback drives the mixer, one block per call, filling
// exactly what SDL asks for) and capture devices (SDL converts the microphone to 16000 Hz float mono
// and hands packets to its callback, so nothing polls). A lost output device counts as a change of
// the default device: the next audio tick reopens the default one. With no device to open, the
// console has the one line of the fall-back to the dummy output: SDL's reason goes to the verbose
// log and ALSA's own lines nowhere.
#include <SDL.h>

#include <cstdarg>  // alsa/error.h names va_list without including it

#include <alsa/error.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <new>
#include <string>
#include <vector>

#include "runner/audio/al/al_types.h"
#include "runner/audio/al/audio_log.h"
#include "runner/audio/al/capture_device.h"
#include "runner/audio/al/device.h"
#include "runner/audio/al/mixer.h"
#include "runner/platform/thread.h"
#include "runner/script/error/console.h"

namespace {

// ALSA writes every step of a failed open to standard error, eight lines for a machine with no
// sound card, unless a handler takes them; SDL's error names the reason in one. SDL loads the same
// library, so the handler set here is the one its driver reports through.
void DropAlsaError(const char*, int, const char*, int, const char*, ...) {}

// SDL's audio subsystem is counted: each open device holds it once.
bool AcquireSdlAudio() {
    // Once, before SDL first starts its driver, which opens ALSA's configuration at once (its
    // device threads read the handler afterwards).
    static const bool quiet = snd_lib_error_set_handler(DropAlsaError) == 0;
    (void)quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO | SDL_INIT_EVENTS) != 0) {
        Audio_Print("SDL audio could not start: %s\n", SDL_GetError());
        return false;
    }
    return true;
}

void ReleaseSdlAudio() { SDL_QuitSubSystem(SDL_INIT_AUDIO | SDL_INIT_EVENTS); }

std::atomic<SDL_AudioDeviceID> g_outputDevice{0};

// A callback runs on SDL's own audio thread, which the runner did not start: a block refused to it
// (the mixer's, the capture's) ends the game for want of memory as one on the runner's threads
// does, where escaping into SDL it ended the process (std::terminate, SIGABRT). False then.
template <class Work>
bool OnSdlAudioThread(Work work) {
    try {
        work();
        return true;
    } catch (const std::bad_alloc&) {
        Thread_RanOutOfMemoryHere();
        return false;
    }
}

// Runs on whichever thread pushes the event; it only touches the device flags.
int WatchDeviceEvents(void*, SDL_Event* event) {
    if (event->type == SDL_AUDIODEVICEREMOVED && !event->adevice.iscapture &&
        event->adevice.which == g_outputDevice.load())
        Device_NotifyDefaultChanged();
    return 0;
}

class ALCdevice_sdl final : public ALCdevice_struct {
public:
    ~ALCdevice_sdl() override { Close(); }

    void OpenPlayback(const char*) override {
        if (!AcquireSdlAudio()) {
            AL_SetError(AL_INVALID_VALUE);
            return;
        }
        acquired_ = true;
        SDL_AudioSpec want{};
        want.freq = 48000;
        want.format = AUDIO_F32SYS;
        want.channels = 2;
        want.samples = 1024;
        want.callback = Callback;
        want.userdata = this;
        SDL_AudioSpec have{};
        // The rate and the channel count may follow the hardware; the samples stay floats (SDL
        // converts), so the frame size is always what the mixer writes.
        device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                                      SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
        int32_t shape = device_ ? Format_ForOutput(4, have.channels) : 0;
        if (device_ && !shape) {
            // A channel count no format has (3, 5...): SDL mixes our stereo down or up.
            SDL_CloseAudioDevice(device_);
            device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
            shape = device_ ? Format_ForOutput(4, have.channels) : 0;
        }
        if (!device_ || !shape || have.format != AUDIO_F32SYS || have.freq <= 0) {
            // The fall-back to the dummy output tells the console; the reason is for the log.
            if (!device_) VerboseLog->Output("SDL audio output could not open: %s\n", SDL_GetError());
            Close();
            AL_SetError(AL_INVALID_VALUE);
            return;
        }
        format = shape;
        frequency = have.freq;
        numUpdates = 1;
        NumChan = have.channels;
        catchUp_ = !Device_IsFirstOutput();
        g_outputDevice.store(device_);
        SDL_AddEventWatch(WatchDeviceEvents, nullptr);
        watching_ = true;
    }

    void StartPlayback() override {
        if (device_) SDL_PauseAudioDevice(device_, 0);
    }

    void StopPlayback() override { Close(); }

private:
    static void SDLCALL Callback(void* userdata, Uint8* stream, int length) {
        auto* self = static_cast<ALCdevice_sdl*>(userdata);
        const int32_t frameBytes = FormatBytesPerSample(self->format) * FormatChannels(self->format);
        const int32_t frames = frameBytes > 0 ? length / frameBytes : 0;
        // Silence, not what the device last played, where the block was not mixed.
        if (!OnSdlAudioThread([&] { Device_RenderBlock(self, stream, frames, &self->catchUp_); }))
            std::memset(stream, 0, size_t(length));
    }

    // Closing waits for SDL's audio thread, so no callback runs after it.
    void Close() {
        if (watching_) {
            SDL_DelEventWatch(WatchDeviceEvents, nullptr);
            watching_ = false;
        }
        if (device_) {
            g_outputDevice.store(0);
            SDL_CloseAudioDevice(device_);
            device_ = 0;
        }
        if (acquired_) {
            ReleaseSdlAudio();
            acquired_ = false;
        }
    }

    SDL_AudioDeviceID device_ = 0;
    bool acquired_ = false;
    bool watching_ = false;
    bool catchUp_ = false;
};

class SdlCaptureDevice final : public CaptureDevice {
public:
    explicit SdlCaptureDevice(std::string name) : name_(std::move(name)) {}
    ~SdlCaptureDevice() override { CloseEndpoint(); }

protected:
    bool OpenEndpoint(int32_t frequency, int32_t) override {
        if (!AcquireSdlAudio()) return false;
        acquired_ = true;
        SDL_AudioSpec want{};
        want.freq = frequency;
        want.format = AUDIO_F32SYS;
        want.channels = 1;
        want.samples = 512;
        want.callback = Callback;
        want.userdata = this;
        SDL_AudioSpec have{};
        device_ = SDL_OpenAudioDevice(name_.c_str(), 1, &want, &have, 0);
        if (!device_) {
            CloseEndpoint();
            return false;
        }
        captureFrequency_ = have.freq;
        captureChannels_ = have.channels;
        captureBits_ = 32;
        SDL_PauseAudioDevice(device_, 0);
        return true;
    }

    void CloseEndpoint() override {
        if (device_) {
            SDL_CloseAudioDevice(device_);
            device_ = 0;
        }
        if (acquired_) {
            ReleaseSdlAudio();
            acquired_ = false;
        }
    }

private:
    static void SDLCALL Callback(void* userdata, Uint8* stream, int length) {
        auto* self = static_cast<SdlCaptureDevice*>(userdata);
        OnSdlAudioThread([&] { self->DeliverPacket(stream, length / static_cast<int>(sizeof(float) * self->captureChannels_), false); });
    }

    std::string name_;
    SDL_AudioDeviceID device_ = 0;
    bool acquired_ = false;
};

ALCdevice_struct* CreateSdlOutput() { return new ALCdevice_sdl(); }

void ListSdlCapture(std::vector<std::string>* names) {
    if (!AcquireSdlAudio()) return;
    const int count = SDL_GetNumAudioDevices(1);
    for (int i = 0; i < count; ++i)
        if (const char* name = SDL_GetAudioDeviceName(i, 1)) names->emplace_back(name);
    ReleaseSdlAudio();
}

CaptureDevice* CreateSdlCapture(int32_t, const char* name) { return new SdlCaptureDevice(name ? name : ""); }

const AudioBackend kSdlBackend = {"sdl", CreateSdlOutput, ListSdlCapture, CreateSdlCapture};

}  // namespace

const AudioBackend* SdlAudio_Backend() { return &kSdlBackend; }
