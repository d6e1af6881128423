#include "runner/host/video_host.h"

#include <deque>
#include <vector>

#include "runner/audio/audio_interface.h"
#include "runner/audio/core/audio_core.h"
#include "runner/buffer/buffer_table.h"
#include "runner/buffer/byte_buffer.h"
#include "runner/ds/ds_map.h"
#include "runner/graphics/surface.h"
#include "runner/graphics/texture.h"
#include "runner/graphics/video_builtins.h"
#include "runner/net/async_requests.h"
#include "runner/video/video_player.h"

namespace video_host_cpp {

constexpr int32_t kVideoEventSubtype = 70;

void PostEvent(const char* type) {
    const char* keys[1] = {"type"};
    const double reals[1] = {0};
    const char* texts[1] = {type};
    Async_PostMapEvent(DsMap_CreateFromPairs(1, keys, reals, texts), kVideoEventSubtype);
}

// The video's sound: one play queue (no queue events reach the game), fed as it decodes. The
// queued blocks are kept for a while after they are handed over (about ten seconds of sound).
struct Sound {
    int32_t queue = -1;
    int32_t rate = 0;
    std::deque<std::vector<int16_t>> blocks;
} g_sound;

void StopSound() {
    if (g_sound.queue >= 0) Audio_FreePlayQueueCore(g_sound.queue);
    g_sound = Sound{};
}

void PlaySound(const int16_t* samples, size_t count, int32_t rate, double volume) {
    if (Audio_Disabled()) return;
    if (g_sound.queue < 0 || g_sound.rate != rate) {
        StopSound();
        g_sound.queue = Audio_CreatePlayQueueCore(2, rate, 1, false);
        g_sound.rate = rate;
        if (g_sound.queue < 0) return;
        AudioPlayRequest request;
        Audio_InitPlayParams(&request);
        request.sound = g_sound.queue;
        Audio_PlaySound(request);
    }
    std::vector<int16_t> block(samples, samples + count);
    if (volume != 1.0)
        for (int16_t& s : block) s = int16_t(double(s) * (volume < 0 ? 0 : volume > 1 ? 1 : volume));
    Audio_QueueBufferSound(g_sound.queue, reinterpret_cast<const uint8_t*>(block.data()), 0, 0,
                           int32_t(block.size() * sizeof(int16_t)));
    g_sound.blocks.push_back(std::move(block));
    size_t kept = 0;
    for (const auto& b : g_sound.blocks) kept += b.size();
    while (kept > size_t(rate) * 2 * 10 && g_sound.blocks.size() > 1) {
        kept -= g_sound.blocks.front().size();
        g_sound.blocks.pop_front();
    }
}

int32_t State() {
    const VideoPlayer* p = Video_Player();
    return p ? p->State() : 0;
}

}  // namespace video_host_cpp

using namespace video_host_cpp;

void VideoHost_Install() {
    VideoPlayerHooks hooks;
    hooks.postEvent = PostEvent;
    hooks.audio = PlaySound;
    Video_SetHooks(hooks);
    g_VideoPlayerServices.open = [](const char* path) {
        StopSound();
        return Video_Open(path);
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
    g_VideoSurfaceServices.create = [](int32_t width, int32_t height) {
        return Surface_Create(width, height, -1, kTexFormatRGBA8);
    };
    g_VideoSurfaceServices.free = [](int32_t surface) { Surface_Free(surface, true); };
    g_VideoSurfaceServices.exists = Surface_Exists;
    g_VideoSurfaceServices.setFromBuffer = [](int32_t surface, int32_t buffer) {
        if (ByteBuffer* b = Buffer_Get(buffer)) b->SetSurface(surface, 0);
    };
}
