#include "runner/host/video_host.h"

#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "runner/audio/al/al.h"
#include "runner/audio/audio_interface.h"
#include "runner/audio/core/audio_core.h"
#include "runner/audio/core/audio_core_state.h"
#include "runner/buffer/buffer_table.h"
#include "runner/buffer/byte_buffer.h"
#include "runner/ds/ds_map.h"
#include "runner/file/file_areas.h"
#include "runner/graphics/surface.h"
#include "runner/graphics/texture.h"
#include "runner/graphics/video_builtins.h"
#include "runner/net/async_requests.h"
#include "runner/platform/ascii.h"
#include "runner/script/error/console.h"
#include "runner/video/video_player.h"

namespace video_host_cpp {

constexpr int32_t kVideoEventSubtype = 70;

void PostEvent(const char* type) {
    const char* keys[1] = {"type"};
    const double reals[1] = {0};
    const char* texts[1] = {type};
    Async_PostMapEvent(DsMap_CreateFromPairs(1, keys, reals, texts), kVideoEventSubtype);
}

// The video's sound: one play queue (no queue events reach the game), fed by the player as the
// presentation clock reaches it, its gain the video's volume. The queued blocks are kept for a
// while after they are handed over (about ten seconds of sound; the player hands over at most a
// fraction of a second ahead of the clock).
struct Sound {
    int32_t queue = -1;
    int32_t rate = 0;
    double gain = -1;
    std::deque<std::vector<int16_t>> blocks;
} g_sound;

void StopSound() {
    if (g_sound.queue >= 0) Audio_FreePlayQueueCore(g_sound.queue);
    g_sound = Sound{};
}

void SetGain(double volume) {
    const double gain = volume < 0 ? 0 : volume > 1 ? 1 : volume;
    if (g_sound.queue < 0 || gain == g_sound.gain) return;
    g_sound.gain = gain;
    Audio_SoundGainCore(g_sound.queue, float(gain), 0);
}

// Whether the queue's voice is playing or paused (one that ran dry stays live but stopped).
bool Sounding(int32_t queue) {
    const AudioVoice* v = Audio_FindVoiceOfSound(queue);
    if (!v || !v->active || v->stopping > 0) return false;
    int32_t state = 0;
    alGetSourcei(AudioVoice_Source(v), AL_SOURCE_STATE, &state);
    return state == AL_PLAYING || state == AL_PAUSED;
}

void PlaySound(const int16_t* samples, size_t count, int32_t rate, double volume) {
    if (Audio_Disabled()) return;
    if (count == 0) {
        SetGain(volume);
        return;
    }
    // A queue that ran dry (the clock stood still) is stopped for good: a fresh one takes over.
    const bool fresh = g_sound.queue < 0 || g_sound.rate != rate || !Sounding(g_sound.queue);
    if (fresh) {
        StopSound();
        g_sound.queue = Audio_CreatePlayQueueCore(2, rate, 1, false);
        g_sound.rate = rate;
        if (g_sound.queue < 0) return;
    }
    SetGain(volume);
    std::vector<int16_t> block(samples, samples + count);
    Audio_QueueBufferSound(g_sound.queue, reinterpret_cast<const uint8_t*>(block.data()), 0, 0,
                           int32_t(block.size() * sizeof(int16_t)));
    g_sound.blocks.push_back(std::move(block));
    // Played once it holds sound (a queue starts only on request).
    if (fresh) {
        AudioPlayRequest request;
        Audio_InitPlayParams(&request);
        request.sound = g_sound.queue;
        Audio_PlaySound(request);
    }
    size_t kept = 0;
    for (const auto& b : g_sound.blocks) kept += b.size();
    while (kept > size_t(rate) * 2 * 10 && g_sound.blocks.size() > 1) {
        kept -= g_sound.blocks.front().size();
        g_sound.blocks.pop_front();
    }
}

void ControlSound(VideoAudioControl control) {
    if (g_sound.queue < 0) return;
    switch (control) {
        case kVideoAudioPause: Audio_PauseSoundCore(g_sound.queue); break;
        case kVideoAudioResume: Audio_ResumeSoundCore(g_sound.queue); break;
        case kVideoAudioFlush:
        case kVideoAudioStop: StopSound(); break;
    }
}

int32_t State() {
    const VideoPlayer* p = Video_Player();
    return p ? p->State() : 0;
}

// The scheme of an address ("http" of "http://..."), empty for a path: letters, digits, "+", "-"
// and "." before the first ":", two at least (a "C:" is a drive, not a scheme).
std::string Scheme(const std::string& text) {
    const size_t colon = text.find(':');
    if (colon == std::string::npos || colon < 2 || !Ascii_IsAlpha(text[0])) return {};
    for (size_t i = 0; i < colon; ++i) {
        const char c = text[i];
        if (!Ascii_IsAlnum(c) && c != '+' && c != '-' && c != '.') return {};
    }
    return text.substr(0, colon);
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The path of a "file:" address ("file:///a/b", "file:/a/b", "file://localhost/a/b", escapes
// such as "%20" decoded); empty when it names no path of this machine.
std::string FileAddressPath(const std::string& address) {
    std::string rest = address.substr(5);
    if (rest.rfind("//", 0) == 0) {
        const size_t slash = rest.find('/', 2);
        const std::string host = rest.substr(2, slash == std::string::npos ? std::string::npos : slash - 2);
        const bool local = host.empty() || (host.size() == 9 && Ascii_StartsWithNoCase(host, "localhost"));
        if (slash == std::string::npos || !local) return {};
        rest = rest.substr(slash);
    }
    if (rest.empty() || rest[0] != '/') return {};
    std::string path;
    for (size_t i = 0; i < rest.size(); ++i) {
        if (rest[i] != '%') {
            path += rest[i];
            continue;
        }
        const int high = i + 2 < rest.size() ? HexDigit(rest[i + 1]) : -1, low = high >= 0 ? HexDigit(rest[i + 2]) : -1;
        if (low < 0 || (high == 0 && low == 0)) return {};
        path += char(high * 16 + low);
        i += 2;
    }
    return path;
}

// What the decoder is given for video_open's text: a file as "file:" and its path (so that no
// part of a name is taken for a protocol of the decoder's), once it is a regular file that opens
// for reading (a FIFO, a folder or a device is said once and opens nothing: the decoder's own
// open would wait on a FIFO for ever); a web address (http, https) as it is, the decoder's to
// open. Empty, with a line, for any other scheme: a pipe, a socket or a device the decoder could
// reach would hold the game.
std::string DecoderInput(const char* text) {
    const std::string given = text;
    const std::string scheme = Scheme(given);
    std::string path = given;
    if (!scheme.empty()) {
        if (Ascii_StartsWithNoCase(given, "http://") || Ascii_StartsWithNoCase(given, "https://")) return given;
        if (!Ascii_StartsWithNoCase(scheme, "file") || scheme.size() != 4 || (path = FileAddressPath(given)).empty()) {
            DebugConsole.Output("video_open: %s is no file and no http or https address: it is not opened\n", given.c_str());
            return {};
        }
    }
    if (!FileArea_IsReadable(path)) return {};
    return "file:" + path;
}

}  // namespace video_host_cpp

using namespace video_host_cpp;

VideoPlayerHooks VideoHost_Hooks() {
    VideoPlayerHooks hooks;
    hooks.postEvent = PostEvent;
    hooks.audio = PlaySound;
    hooks.audioControl = ControlSound;
    return hooks;
}

void VideoHost_Install() {
    Video_SetHooks(VideoHost_Hooks());
    g_VideoPlayerServices.open = [](const char* path) {
        const std::string input = path ? DecoderInput(path) : std::string();
        if (input.empty()) return false;
        StopSound();
        return Video_Open(input.c_str());
    };
    g_VideoPlayerServices.state = State;
    g_VideoPlayerServices.requestClose = [] {
        if (VideoPlayer* p = Video_Player()) p->RequestClose();
    };
    g_VideoPlayerServices.pause = [] {
        if (VideoPlayer* p = Video_Player()) p->Pause();
    };
    g_VideoPlayerServices.resume = [] {
        if (VideoPlayer* p = Video_Player()) p->Resume();
    };
    g_VideoPlayerServices.seekTo = [](double ms) {
        if (VideoPlayer* p = Video_Player()) p->SeekTo(ms);
    };
    g_VideoPlayerServices.setVolume = [](double v) {
        if (VideoPlayer* p = Video_Player()) p->SetVolume(v);
    };
    g_VideoPlayerServices.setLoop = [](bool loop) {
        if (VideoPlayer* p = Video_Player()) p->SetLoop(loop);
    };
    g_VideoPlayerServices.duration = [] { return Video_Player() ? Video_Player()->DurationMs() : 0.0; };
    g_VideoPlayerServices.position = [] { return Video_Player() ? Video_Player()->PositionMs() : 0.0; };
    g_VideoPlayerServices.looping = [] { return Video_Player() && Video_Player()->Looping(); };
    g_VideoPlayerServices.volume = [] { return Video_Player() ? Video_Player()->Volume() : 1.0; };
    g_VideoPlayerServices.frameSize = [](int32_t* w, int32_t* h) {
        const VideoPlayer* p = Video_Player();
        *w = p ? p->Width() : 0;
        *h = p ? p->Height() : 0;
    };
    g_VideoPlayerServices.copyFrame = [](uint8_t* destination, int32_t bytes) {
        VideoPlayer* p = Video_Player();
        return p && p->CopyFrame(destination, bytes);
    };
    g_VideoPlayerServices.framesShown = [] {
        const VideoPlayer* p = Video_Player();
        return p ? p->FramesShown() : int64_t(-1);
    };
    g_VideoSurfaceServices.create = [](int32_t width, int32_t height) {
        return Surface_Create(width, height, -1, kTexFormatRGBA8);
    };
    g_VideoSurfaceServices.free = [](int32_t surface) { Surface_Free(surface, true); };
    g_VideoSurfaceServices.exists = Surface_Exists;
    g_VideoSurfaceServices.setFromBuffer = [](int32_t surface, int32_t buffer) {
        if (ByteBuffer* b = Buffer_Get(buffer)) b->SetSurface(surface, 0);
    };
}
