// The video built-ins: one video at a time through a player behind VideoPlayerServices, and
// video_draw, which keeps a surface and a staging buffer the size of the video and moves the
// latest frame into them. This platform has no decoder of its own: with no player filled in,
// every built-in answers as with no video open.
#pragma once

#include <cstdint>

#include "runner/script/code/builtin_kit.h"

enum VideoPlayerState : int32_t {
    VIDEO_PREPARING = 1,
    VIDEO_PLAYING = 2,
    VIDEO_PAUSED = 5,
    VIDEO_CLOSE_REQUESTED = 6,
    VIDEO_CLOSED = 9,
};

struct VideoPlayerServices {
    // Makes the single player; false while one is playing or the source cannot be opened.
    bool (*open)(const char* path) = nullptr;
    // The player's state; 0 when there is no player.
    int32_t (*state)() = nullptr;
    // Asks a playing or paused player to close (it closes in its per-frame step).
    void (*requestClose)() = nullptr;
    void (*pause)() = nullptr;
    void (*resume)() = nullptr;
    void (*seekTo)(double milliseconds) = nullptr;
    void (*setVolume)(double volume) = nullptr;
    void (*setLoop)(bool loop) = nullptr;
    double (*duration)() = nullptr;
    double (*position)() = nullptr;
    bool (*looping)() = nullptr;
    double (*volume)() = nullptr;
    // The decoded frame size (0, 0 before the first frame).
    void (*frameSize)(int32_t* width, int32_t* height) = nullptr;
    // Copies the latest frame (width * height * 4 bytes, RGBA); false when there is none.
    bool (*copyFrame)(uint8_t* destination, int32_t bytes) = nullptr;
    // How many frames the video has shown since it was opened: a draw copies a frame once.
    int64_t (*framesShown)() = nullptr;
    // The bundle path of a name, empty when the bundle has no such file.
    const char* (*bundlePath)(const char* name) = nullptr;
};
extern VideoPlayerServices g_VideoPlayerServices;

// The surfaces video_draw makes (the graphics module's surface table).
struct VideoSurfaceServices {
    int32_t (*create)(int32_t width, int32_t height) = nullptr;  // RGBA8, no depth buffer; id or -1
    void (*free)(int32_t surface) = nullptr;                      // forced
    bool (*exists)(int32_t surface) = nullptr;
    // Writes the buffer's bytes into the surface from offset 0.
    void (*setFromBuffer)(int32_t surface, int32_t buffer) = nullptr;
};
extern VideoSurfaceServices g_VideoSurfaceServices;

// 1 preparing, 2 playing, 3 paused, else 0.
int32_t Video_GetStatus();
// 0 while a player exists in any state but closed, else -1.
int32_t Video_GetOpenStatus();
// Forgets the surface and buffer records (relaunch, tests); frees nothing.
void Video_ResetDrawState();
// The current video surface and staging buffer (-1 when none).
int32_t Video_Surface();
int32_t Video_Buffer();

BUILTIN(F_VideoOpen);
BUILTIN(F_VideoClose);
BUILTIN(F_VideoDraw);
BUILTIN(F_VideoSetVolume);
BUILTIN(F_VideoPause);
BUILTIN(F_VideoResume);
BUILTIN(F_VideoEnableLoop);
BUILTIN(F_VideoSeekTo);
BUILTIN(F_VideoGetDuration);
BUILTIN(F_VideoGetPosition);
BUILTIN(F_VideoGetStatus);
BUILTIN(F_VideoGetFormat);
BUILTIN(F_VideoIsLooping);
BUILTIN(F_VideoGetVolume);

// The rows, in the order the system family registers them.
extern const BuiltinFunctionEntry kVideoBuiltins[14];
