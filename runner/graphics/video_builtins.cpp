/*
 * Gives scripts control of a video player and copies its frames into a surface they can draw. The
 * player and the surfaces are reached through two tables of function pointers, and an entry that
 * is not filled makes its call do nothing or return a default. F_VideoDraw does the main work: it
 * follows the player's state, sizes a surface and a staging buffer to the frame, copies the frame
 * into the buffer and uploads it. g_draw holds these between calls, together with the number of
 * the frame last copied.
 */
#include "runner/graphics/video_builtins.h"

#include <string>

#include "runner/buffer/buffer_table.h"
#include "runner/buffer/byte_buffer.h"
#include "runner/script/value/ref_array.h"
#include "runner/script/value/rvalue.h"

VideoPlayerServices g_VideoPlayerServices;
VideoSurfaceServices g_VideoSurfaceServices;

namespace video_builtins {

constexpr int32_t kBufferFixed = 0;

// Minus one marks a surface, buffer, size or frame that is not there yet.
struct DrawState {
    int32_t surface = -1;
    int32_t buffer = -1;
    double width = -1;
    double height = -1;
    int64_t copied = -1;  // the frame the surface holds (the player's count of frames shown)
};
DrawState g_draw;

// Without a player the state is 0, which reads as status 0 and as not open.
int32_t PlayerState() { return g_VideoPlayerServices.state ? g_VideoPlayerServices.state() : 0; }

// When no service can answer, a handle of zero or more is taken to exist.
bool SurfaceExists() {
    return g_draw.surface >= 0 && (!g_VideoSurfaceServices.exists || g_VideoSurfaceServices.exists(g_draw.surface));
}

void Release() {
    if (g_draw.surface >= 0 && g_VideoSurfaceServices.free) g_VideoSurfaceServices.free(g_draw.surface);
    if (g_draw.buffer >= 0) Buffer_Free(g_draw.buffer);
    g_draw = DrawState{};
}

// A new surface and staging buffer of width by height, replacing the old ones.
void Remake(int32_t width, int32_t height) {
    // Only the handles are replaced here, so the old surface and buffer must be freed first or
    // they would be lost.
    if (g_draw.surface >= 0 && g_VideoSurfaceServices.free) g_VideoSurfaceServices.free(g_draw.surface);
    if (g_draw.buffer >= 0) Buffer_Free(g_draw.buffer);
    g_draw.surface = g_VideoSurfaceServices.create ? g_VideoSurfaceServices.create(width, height) : -1;
    // Four bytes for each pixel: 1920 x 1080 takes 8,294,400 bytes.
    g_draw.buffer = Buffer_Create(width * height * 4, kBufferFixed, 1);
    g_draw.width = width;
    g_draw.height = height;
    // The new surface is empty, so the current frame must be copied even if it was copied before.
    g_draw.copied = -1;
}

// The array scripts receive from video_draw: a status, a surface and a constant -1.
void Triple(RValue& result, double a, double b) {
    result.Free();
    RValue_InitArray(&result, RefArray_New());
    const double values[3] = {a, b, -1};
    for (int32_t i = 0; i < 3; ++i) {
        RValue v;
        v.InitReal(values[i]);
        RefArray_SetElement(&result, &v, nullptr, i);
    }
}

}  // namespace video_builtins

int32_t Video_GetStatus() {
    switch (video_builtins::PlayerState()) {
        case VIDEO_PREPARING: return 1;
        case VIDEO_PLAYING: return 2;
        case VIDEO_PAUSED: return 3;
        default: return 0;
    }
}

// Returns 0 for open and -1 for closed or no player. A video still being prepared counts as open.
int32_t Video_GetOpenStatus() {
    const int32_t state = video_builtins::PlayerState();
    return state != 0 && state != VIDEO_CLOSED ? 0 : -1;
}

// Forgets the handles without freeing them, unlike Release.
void Video_ResetDrawState() { video_builtins::g_draw = {}; }
int32_t Video_Surface() { return video_builtins::g_draw.surface; }
int32_t Video_Buffer() { return video_builtins::g_draw.buffer; }

BUILTIN(F_VideoOpen) {
    const ArgView a(argc, args);
    result.SetReal(0.0);
    if (!a.Has(0) || !g_VideoPlayerServices.open) return;
    const std::string name = a.String(0);
    // The bundled path is used when there is one and it is not empty; otherwise the name goes to
    // the player as given.
    const char* bundled = g_VideoPlayerServices.bundlePath ? g_VideoPlayerServices.bundlePath(name.c_str()) : nullptr;
    // A new video counts its frames from none again.
    video_builtins::g_draw.copied = -1;
    g_VideoPlayerServices.open(bundled && *bundled ? bundled : name.c_str());
}

BUILTIN(F_VideoClose) {
    result.SetReal(0.0);
    const int32_t state = video_builtins::PlayerState();
    // Only asks the player to close. The surface and buffer stay until a later video_draw finds
    // the video no longer open and releases them.
    if ((state == VIDEO_PLAYING || state == VIDEO_PAUSED) && g_VideoPlayerServices.requestClose)
        g_VideoPlayerServices.requestClose();
}

BUILTIN(F_VideoDraw) {
    using namespace video_builtins;
    // While paused the surface keeps its last frame, so it is returned without asking for a new
    // one.
    if (Video_GetStatus() == 3) {
        if (SurfaceExists()) Triple(result, Video_GetOpenStatus(), g_draw.surface);
        else Triple(result, -1, -1);
        return;
    }
    if (Video_GetOpenStatus() != 0) {
        Release();
        Triple(result, -1, -1);
        return;
    }
    // A one-pixel surface stands in until the frame size is known, so there is a surface and a
    // buffer to work with from the first call.
    if (!SurfaceExists()) Remake(1, 1);
    int32_t width = 0, height = 0;
    if (g_VideoPlayerServices.frameSize) g_VideoPlayerServices.frameSize(&width, &height);
    // A size of zero is no size yet and keeps what is there. A change in either dimension replaces
    // both surface and buffer.
    if (width != 0 && height != 0 && (width != g_draw.width || height != g_draw.height)) Remake(width, height);
    // A frame the surface already holds is not copied again: a game draws every frame, a video
    // shows a new frame at its own rate, and a large frame's copy and upload held each frame
    // (8192 x 8192: 256 MiB twice a frame).
    const int64_t shown = g_VideoPlayerServices.framesShown ? g_VideoPlayerServices.framesShown() : -1;
    // The count must be above zero: without a frame counter shown is -1, which equals the initial
    // value of copied and would skip the very first copy.
    if (shown > 0 && shown == g_draw.copied) {
        Triple(result, 0, g_draw.surface);
        return;
    }
    ByteBuffer* staging = Buffer_Get(g_draw.buffer);
    // The size is multiplied as doubles and converted once; it matches the size Remake gave the
    // buffer.
    const int32_t bytes = int32_t(g_draw.width * g_draw.height * 4);
    const bool copied = staging && staging->data && g_VideoPlayerServices.copyFrame &&
                        g_VideoPlayerServices.copyFrame(staging->data, bytes);
    // The copied count is left alone here, so the next call tries the same frame again.
    if (!copied) {
        Triple(result, -1, -1);
        return;
    }
    if (g_VideoSurfaceServices.setFromBuffer) g_VideoSurfaceServices.setFromBuffer(g_draw.surface, g_draw.buffer);
    // The count was read before the copy. If the player moves on meanwhile, the next call sees a
    // different number and copies again.
    g_draw.copied = shown;
    Triple(result, 0, g_draw.surface);
}

BUILTIN(F_VideoSetVolume) {
    const ArgView a(argc, args);
    result.SetReal(0.0);
    if (a.Has(0) && g_VideoPlayerServices.setVolume) g_VideoPlayerServices.setVolume(a.Real(0));
}

BUILTIN(F_VideoPause) {
    result.SetReal(0.0);
    if (g_VideoPlayerServices.pause) g_VideoPlayerServices.pause();
}

BUILTIN(F_VideoResume) {
    result.SetReal(0.0);
    if (g_VideoPlayerServices.resume) g_VideoPlayerServices.resume();
}

BUILTIN(F_VideoEnableLoop) {
    const ArgView a(argc, args);
    result.SetReal(0.0);
    // Script truth values are numbers; anything above 0.5 turns looping on.
    if (a.Has(0) && g_VideoPlayerServices.setLoop) g_VideoPlayerServices.setLoop(a.Real(0) > 0.5);
}

BUILTIN(F_VideoSeekTo) {
    const ArgView a(argc, args);
    result.SetReal(0.0);
    if (a.Has(0) && g_VideoPlayerServices.seekTo) g_VideoPlayerServices.seekTo(a.Real(0));
}

BUILTIN(F_VideoGetDuration) {
    // The player is asked only while a video is open; otherwise the answer is 0. The position
    // below follows the same rule.
    result.SetReal(g_VideoPlayerServices.duration && Video_GetOpenStatus() == 0 ? g_VideoPlayerServices.duration() : 0.0);
}

BUILTIN(F_VideoGetPosition) {
    result.SetReal(g_VideoPlayerServices.position && Video_GetOpenStatus() == 0 ? g_VideoPlayerServices.position() : 0.0);
}

BUILTIN(F_VideoGetStatus) {
    result.SetReal(Video_GetStatus());
}

BUILTIN(F_VideoGetFormat) {
    result.SetReal(0.0);
}

BUILTIN(F_VideoIsLooping) {
    result.SetBool(g_VideoPlayerServices.looping && g_VideoPlayerServices.looping());
}

BUILTIN(F_VideoGetVolume) {
    result.SetReal(g_VideoPlayerServices.volume ? g_VideoPlayerServices.volume() : 0.0);
}

// The bound is written out: an extra row fails to compile until it is raised, while a missing row
// would leave an empty entry at the end.
const BuiltinFunctionEntry kVideoBuiltins[14] = {
    {"video_open", F_VideoOpen, 1},
    {"video_close", F_VideoClose, 0},
    {"video_draw", F_VideoDraw, 0},
    {"video_set_volume", F_VideoSetVolume, 1},
    {"video_pause", F_VideoPause, 0},
    {"video_resume", F_VideoResume, 0},
    {"video_enable_loop", F_VideoEnableLoop, 1},
    {"video_seek_to", F_VideoSeekTo, 1},
    {"video_get_duration", F_VideoGetDuration, 0},
    {"video_get_position", F_VideoGetPosition, 0},
    {"video_get_status", F_VideoGetStatus, 0},
    {"video_get_format", F_VideoGetFormat, 0},
    {"video_is_looping", F_VideoIsLooping, 0},
    {"video_get_volume", F_VideoGetVolume, 0},
};
