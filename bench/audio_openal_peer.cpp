// The benchmark's peer: the same 256 voices on OpenAL Soft's loopback device (its own translation
// unit, so that its headers never meet the runner's AL-style layer).
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <cstring>

#include "audio_bench_voices.h"

namespace {

// Setup fills this state, Render uses the device and the render function, and Teardown clears the
// handles so that the next benchmark can set up again. There is one set, so only one peer can be
// open at a time.
ALCdevice* g_device = nullptr;
ALCcontext* g_context = nullptr;
LPALCLOOPBACKOPENDEVICESOFT g_open = nullptr;
LPALCRENDERSAMPLESSOFT g_render = nullptr;
std::vector<ALuint> g_sources;
ALuint g_buffer = 0;
const char* g_resamplerName = "?";

}  // namespace

bool OpenAlPeer_Setup(const std::vector<BenchVoice>& voices, const std::vector<int16_t>& signal, bool linear) {
    // Both functions belong to an extension, so they are looked up at run time; a null pointer
    // means that the library lacks it.
    g_open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    g_render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (!g_open || !g_render) return false;
    g_device = g_open(nullptr);
    if (!g_device) return false;
    // Key and value pairs, ended by a zero. Channels, sample type and rate match the runner's
    // output, and HRTF is off so that its extra filtering stays out of the timing.
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                                 ALC_FREQUENCY, kBenchRate, ALC_MONO_SOURCES, kBenchVoices,
                                 ALC_HRTF_SOFT, ALC_FALSE, 0};
    g_context = alcCreateContext(g_device, attributes);
    if (!g_context || !alcMakeContextCurrent(g_context)) return false;
    alGenBuffers(1, &g_buffer);
    alBufferData(g_buffer, AL_FORMAT_MONO16, signal.data(), static_cast<ALsizei>(signal.size() * 2), kBenchRate);
    g_sources.assign(voices.size(), 0);
    alGenSources(static_cast<ALsizei>(g_sources.size()), g_sources.data());
    // The resampler: the library's default, or its linear one (the runner's own resampling).
    const auto getName = reinterpret_cast<LPALGETSTRINGISOFT>(alGetProcAddress("alGetStringiSOFT"));
    ALint resampler = alGetInteger(AL_DEFAULT_RESAMPLER_SOFT);
    const ALint count = alGetInteger(AL_NUM_RESAMPLERS_SOFT);
    // Leaving out the first letter matches the name with a capital or a small L. Without a match
    // the default index stays.
    for (ALint i = 0; linear && getName && i < count; ++i)
        if (std::strstr(getName(AL_RESAMPLER_NAME_SOFT, i), "inear")) resampler = i;
    g_resamplerName = getName ? getName(AL_RESAMPLER_NAME_SOFT, resampler) : "?";
    for (size_t i = 0; i < voices.size(); ++i) {
        const BenchVoice& v = voices[i];
        const ALuint s = g_sources[i];
        alSourcei(s, AL_BUFFER, static_cast<ALint>(g_buffer));
        alSourcei(s, AL_LOOPING, AL_TRUE);
        alSourcef(s, AL_GAIN, v.gain);
        alSourcef(s, AL_PITCH, v.pitch);
        alSource3f(s, AL_POSITION, v.x, v.y, v.z);
        alSourcei(s, AL_SAMPLE_OFFSET, v.offset);
        alSourcei(s, AL_SOURCE_RESAMPLER_SOFT, resampler);
        alSourcePlay(s);
    }
    // The error flag keeps the first error until it is read, so this one check covers the al calls
    // above.
    return alGetError() == AL_NO_ERROR;
}

// The length is in stereo frames: 1024 of them write 2048 floats to out.
void OpenAlPeer_Render(float* out, int32_t frames) { g_render(g_device, out, frames); }

// Copes with a half-built setup, since handles are tested before they are released. Sources go
// before the buffer, because a buffer still attached to a source cannot be deleted, and the
// context goes before its device.
void OpenAlPeer_Teardown() {
    if (!g_sources.empty()) {
        alSourceStopv(static_cast<ALsizei>(g_sources.size()), g_sources.data());
        alDeleteSources(static_cast<ALsizei>(g_sources.size()), g_sources.data());
        g_sources.clear();
    }
    if (g_buffer) alDeleteBuffers(1, &g_buffer);
    g_buffer = 0;
    alcMakeContextCurrent(nullptr);
    if (g_context) alcDestroyContext(g_context);
    if (g_device) alcCloseDevice(g_device);
    g_context = nullptr;
    g_device = nullptr;
}

const char* OpenAlPeer_ResamplerName() { return g_resamplerName; }
