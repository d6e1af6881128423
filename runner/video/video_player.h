// The one video player: a session that plays a file's frames against a presentation clock (its
// own thread in the runner, pumped by hand in tests), converts each frame from YUY2 to RGBA
// under "VIDEOMutex", and reports its events; the main thread's per-frame step closes and shuts
// it down and posts the end. States and their numbers are those of the video built-ins.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "runner/video/video_decoder.h"

enum VideoState : int32_t {
    kVideoCreated = 0,
    kVideoStarting = 1,
    kVideoPlaying = 2,
    kVideoStopped = 4,
    kVideoPaused = 5,
    kVideoFinished = 6,
    kVideoClosing = 7,
    kVideoClosed = 8,
    kVideoShutDown = 9,
};

// The session's events, numbered as the platform's media events were.
enum VideoEvent : int32_t {
    kVideoEventError = 1,
    kVideoEventStarted = 103,
    kVideoEventPaused = 104,
    kVideoEventStopped = 105,
    kVideoEventClosed = 106,
    kVideoEventEnded = 211,
};

// What the sound of the video must do besides playing what it is given.
enum VideoAudioControl : int32_t {
    kVideoAudioPause = 1,   // the video paused: the sound holds
    kVideoAudioResume = 2,  // and goes on
    kVideoAudioFlush = 3,   // the video sought elsewhere: what was queued is dropped
    kVideoAudioStop = 4,    // closed before its end: silence now
};

struct VideoPlayerHooks {
    // Posts the asynchronous video event with "type" ("video_start", "video_end"); called on the
    // main thread by Update (events of the session wait there for the next step).
    void (*postEvent)(const char* type) = nullptr;
    // The presentation clock, microseconds (null: the monotonic clock).
    int64_t (*now)() = nullptr;
    // The session runs on its own thread; false: Pump is called by hand.
    bool threaded = true;
    // Makes the decoder (null: FFmpeg's).
    std::unique_ptr<VideoDecoder> (*decoder)() = nullptr;
    // Receives the decoded audio (interleaved 16-bit stereo at the rate) with the volume to play
    // it at, on the main thread in Update; null: the sound is dropped. The sound is handed over
    // by the presentation clock: what is due up to kVideoAudioLead ahead of the position.
    void (*audio)(const int16_t* samples, size_t count, int32_t rate, double volume) = nullptr;
    // The sound's pauses, resumes, flushes and stops, in order with the audio handed over.
    void (*audioControl)(VideoAudioControl control) = nullptr;
};

// How far ahead of the video's position its sound is handed over (100-nanosecond units).
constexpr int64_t kVideoAudioLead = 2500000;

class VideoPlayer {
public:
    explicit VideoPlayer(const VideoPlayerHooks& hooks);
    ~VideoPlayer();
    VideoPlayer(const VideoPlayer&) = delete;
    VideoPlayer& operator=(const VideoPlayer&) = delete;

    // Opens the file and starts the session (state 1); false when it cannot be opened.
    bool Open(const char* path);
    // The main thread's step: volume, close, shutdown and the end event.
    void Update();
    // One turn of the session: its commands, then the frames that are due.
    void Pump();

    int32_t State() const { return state_.load(); }
    void RequestClose();  // playing or paused: finished, close wanted
    void Pause();
    void Resume();
    void SeekTo(double milliseconds);
    void SetLoop(bool loop) { loop_ = loop; }
    bool Looping() const { return loop_; }
    void SetVolume(double volume);
    double Volume() const;
    double DurationMs() const { return double(info_.duration) / 10000.0; }
    double PositionMs() const;
    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }
    int32_t RowPitch() const { return info_.rowPitch; }
    bool CopyFrame(uint8_t* destination, int32_t bytes);
    // Frames converted so far (tests).
    int64_t FramesShown() const { return framesShown_.load(); }

    // The frame conversion: rows of YUY2 at the pitch into packed RGBA rows.
    static void ConvertYUY2(const uint8_t* source, size_t length, int32_t pitch, int32_t width, int32_t height,
                            uint8_t* rgba);

private:
    enum class Command { kStart, kPause, kClose };
    struct Pending {
        Command command;
        bool hasPosition;
        int64_t position;  // 100-nanosecond units
    };
    void Post(Command c, bool hasPosition = false, int64_t position = 0);
    void Event(int32_t type);
    // With flush, the sound queued so far is dropped (a seek); a loop's restart keeps it.
    void StartAt(bool hasPosition, int64_t position, bool flush);
    void ShowFrame(const std::vector<uint8_t>& yuy2);
    // Decoded sound into the session's store; what is due by the position goes to the main thread.
    void FeedAudio(int64_t position, bool all);
    void PostAudioControl(VideoAudioControl control);
    // Main thread: the session's events posted, its sound and sound controls handed on in order.
    void Deliver();
    int64_t Now() const;
    void SessionLoop();

    VideoPlayerHooks hooks_;
    std::unique_ptr<VideoDecoder> decoder_;
    VideoStreamInfo info_;
    std::atomic<int32_t> state_{kVideoCreated};
    std::atomic<bool> loop_{false};
    double appliedVolume_ = -1.0;
    std::atomic<double> requestedVolume_{1.0};
    int32_t width_ = 1280, height_ = 720;

    std::mutex commandLock_;
    std::deque<Pending> commands_;
    // The session's clock: playing, position = now - base; paused, the position held.
    std::atomic<bool> running_{false};
    std::atomic<int64_t> base_{0};
    std::atomic<int64_t> heldPosition_{0};
    std::vector<uint8_t> nextFrame_;
    int64_t nextTime_ = -1;  // -1: none read yet
    bool atEnd_ = false;
    bool sessionOpen_ = false;
    std::atomic<int64_t> framesShown_{0};

    std::vector<uint8_t> frame_;  // RGBA, under "VIDEOMutex"
    std::vector<int16_t> audioBuffer_;
    // The session's decoded sound not yet handed over, and the time of its first sample.
    std::vector<int16_t> audioStore_;
    int64_t audioStoreTime_ = -1;
    int64_t audioFloor_ = 0;  // sound before this (a seek's target) is not played
    bool audioPaused_ = false;
    double reportedVolume_ = -1.0;  // the volume the sound was last handed with (main thread)
    // What the session hands the main thread: events to post, and sound to play with its
    // controls in order (commandLock_).
    struct AudioStep {
        VideoAudioControl control;  // 0: samples
        std::vector<int16_t> samples;
    };
    std::vector<const char*> pendingEvents_;
    std::vector<AudioStep> pendingAudio_;
    std::thread thread_;
    std::atomic<bool> stopThread_{false};
    bool pumpedByUpdate_ = false;  // its thread could not be started: Update runs the session
};

// The player of the video built-ins: made by the first open, kept for reuse.
VideoPlayer* Video_Player();
void Video_SetHooks(const VideoPlayerHooks& hooks);
bool Video_Open(const char* path);
void Video_Update();
// Drops the player (shutdown, tests).
void Video_Release();
