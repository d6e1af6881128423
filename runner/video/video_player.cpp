// The video player's session, states, clock and frame conversion.
#include "runner/video/video_player.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <system_error>

#include "runner/platform/std_thread.h"
#include "runner/script/error/console.h"
#include "runner/script/memory/mutex.h"

namespace video_player_cpp {

// The mutex is made on first use and never deleted, so it is still valid while g_player is
// destroyed at exit and its session thread may be inside ShowFrame.
Mutex& VideoMutex() {
    static Mutex* mutex = new Mutex("VIDEOMutex");
    return *mutex;
}

// The steady clock does not jump when the wall time is set, which the session needs because its
// position is a difference of two readings.
int64_t MonotonicMicroseconds() {
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Conversion results can leave the byte range: a luma of 255 with neutral chroma gives 278, which
// becomes 255.
uint8_t Clamp(int32_t v) { return uint8_t(v < 0 ? 0 : v > 255 ? 255 : v); }

std::unique_ptr<VideoPlayer> g_player;
// Copied into a player when Video_Open makes one; a player that already exists keeps the hooks it
// was made with.
VideoPlayerHooks g_hooks;

}  // namespace video_player_cpp

using namespace video_player_cpp;

VideoPlayer::VideoPlayer(const VideoPlayerHooks& hooks) : hooks_(hooks) {}

// The session thread works on this object's members, so it must be joined before they go. A
// std::thread destroyed while still joinable would also terminate the program.
VideoPlayer::~VideoPlayer() {
    stopThread_ = true;
    if (thread_.joinable()) thread_.join();
}

int64_t VideoPlayer::Now() const { return hooks_.now ? hooks_.now() : MonotonicMicroseconds(); }

// Puts every session field back to its start before the thread is launched, as a player is reused
// after its shutdown. On failure the decoder is dropped and state_ stays as it was.
bool VideoPlayer::Open(const char* path) {
    decoder_ = hooks_.decoder ? hooks_.decoder() : VideoDecoder_CreateFFmpeg();
    if (!decoder_ || !path || !decoder_->Open(path)) {
        decoder_.reset();
        return false;
    }
    // A frame of more pixels than the largest screen shows (7680 x 4320) is no video to play: each
    // is converted and copied whole, and a file of some hundred KB can claim 16384 x 16384 frames
    // (a gigabyte each, four copies of it held).
    constexpr int64_t kMostPixels = int64_t(1) << 25;
    const VideoStreamInfo& opened = decoder_->Info();
    // The product is taken in 64 bits, as two large 32-bit sizes would overflow. 7680 x 4320 is
    // 33177600 and passes the limit of 33554432.
    if (opened.hasVideo && int64_t(opened.width) * opened.height > kMostPixels) {
        DebugConsole.Output("video_open: %s has frames of %d x %d pixels, more than the %lld a video's may have: it is not "
                            "played\n",
                            path, opened.width, opened.height, static_cast<long long>(kMostPixels));
        decoder_.reset();
        return false;
    }
    info_ = opened;
    // A file without a picture leaves the size as it was, 1280 x 720 on a new player.
    if (info_.hasVideo) width_ = info_.width, height_ = info_.height;
    // -1 stands for no volume applied yet: Volume answers 1.0 meanwhile, and the next Update
    // applies the requested one if the file has sound.
    appliedVolume_ = -1.0;
    requestedVolume_ = 1.0;
    nextTime_ = -1;
    atEnd_ = false;
    framesShown_ = 0;
    heldPosition_ = 0;
    running_ = false;
    sessionOpen_ = true;
    audioStore_.clear();
    audioStoreTime_ = -1;
    audioFloor_ = 0;
    audioPaused_ = false;
    reportedVolume_ = -1.0;
    {
        std::lock_guard<std::mutex> lock(commandLock_);
        commands_.clear();
        pendingEvents_.clear();
        pendingAudio_.clear();
    }
    state_ = kVideoStarting;
    // Queued without a position, so the first Pump starts the clock from the held 0 and does not
    // seek.
    Post(Command::kStart);
    if (hooks_.threaded && !thread_.joinable() && !pumpedByUpdate_) {
        // The last shutdown left this true; it must be cleared before the thread starts, or
        // SessionLoop would return at once.
        stopThread_ = false;
        try {
            thread_ = Thread_StartStd("Video Session", [this] { SessionLoop(); });
        } catch (const std::system_error& e) {
            // No thread for the session: the frame's Update runs it, a step a frame.
            DebugConsole.Output("video_open: the video's thread cannot be started (%s): it plays on the game's own\n", e.what());
            // Open does not clear this, so once a thread has failed to start, later files on this
            // player are pumped by Update too.
            pumpedByUpdate_ = true;
        }
    }
    return true;
}

// The sleep only keeps the loop from spinning. The clock decides what is due, so a turn that comes
// late catches up inside Pump.
void VideoPlayer::SessionLoop() {
    while (!stopThread_) {
        Pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

// Nothing happens until the next Pump, which runs the queued commands in the order they were
// posted.
void VideoPlayer::Post(Command c, bool hasPosition, int64_t position) {
    std::lock_guard<std::mutex> lock(commandLock_);
    commands_.push_back({c, hasPosition, position});
}

void VideoPlayer::Event(int32_t type) {
    switch (type) {
        case kVideoEventStarted:
            state_ = kVideoPlaying;
            {
                std::lock_guard<std::mutex> lock(commandLock_);
                // Queued for Deliver because the hook belongs on the main thread. A resume, a seek
                // and a loop's restart also end in this event, so each posts another
                // "video_start".
                pendingEvents_.push_back("video_start");
            }
            break;
        case kVideoEventPaused: state_ = kVideoPaused; break;
        case kVideoEventStopped: state_ = kVideoStopped; break;
        case kVideoEventClosed: state_ = kVideoClosed; break;
        case kVideoEventEnded:
            // A loop on a file that cannot seek still ends: StartAt raises the error event
            // instead, and that sets the state to finished.
            if (loop_) StartAt(true, 0, false);
            else state_ = kVideoFinished;
            break;
        case kVideoEventError: state_ = kVideoFinished; break;
        default: break;
    }
}

// Starts, resumes, seeks and loops: without a position the clock goes on from heldPosition_, with
// one the decoder is moved first.
void VideoPlayer::StartAt(bool hasPosition, int64_t position, bool flush) {
    if (!decoder_) return;
    if (hasPosition) {
        // Back to the start (or the sought place): the file is read again from there.
        if (position == 0 && !info_.canSeek) {
            Event(kVideoEventError);
            return;
        }
        decoder_->Seek(position);
        // Forgets the frame read ahead from the old place; otherwise it would be shown, or waited
        // for, after the seek.
        nextTime_ = -1;
        atEnd_ = false;
        heldPosition_ = position / 10;
        // The stored samples carry times of the old place, so they cannot be joined to what is
        // decoded next.
        audioStore_.clear();
        audioStoreTime_ = -1;
        audioFloor_ = position;
        if (flush) PostAudioControl(kVideoAudioFlush);
    }
    if (audioPaused_) {
        audioPaused_ = false;
        PostAudioControl(kVideoAudioResume);
    }
    // Chosen so that now - base equals the held position: held at 3000000 with the clock at
    // 10000000, the base is 7000000, and half a second later the position is 3500000. It is set
    // before running_, because PositionMs reads it on another thread once running_ is true.
    base_ = Now() - heldPosition_.load();
    running_ = true;
    Event(kVideoEventStarted);
}

void VideoPlayer::Pump() {
    std::deque<Pending> work;
    {
        std::lock_guard<std::mutex> lock(commandLock_);
        // The commands are taken out under the lock and run without it: Event and PostAudioControl
        // lock commandLock_ themselves, and std::mutex cannot be locked twice by one thread.
        work.swap(commands_);
    }
    for (const Pending& p : work) {
        // Commands queued behind a close are dropped.
        if (!sessionOpen_) break;
        switch (p.command) {
            case Command::kStart: StartAt(p.hasPosition, p.position, true); break;
            case Command::kPause:
                // A second pause must not move the position, since the base is stale once the
                // clock has stopped.
                if (running_) heldPosition_ = Now() - base_.load();
                running_ = false;
                // However many pauses come in a row, the sound is told once; StartAt clears the
                // flag with the matching resume.
                if (!audioPaused_) PostAudioControl(kVideoAudioPause);
                audioPaused_ = true;
                Event(kVideoEventPaused);
                break;
            case Command::kClose:
                running_ = false;
                sessionOpen_ = false;
                // Closed before the end: the sound stops with the picture. At the end what was
                // handed over plays out.
                if (!atEnd_) PostAudioControl(kVideoAudioStop);
                audioStore_.clear();
                Event(kVideoEventClosed);
                break;
        }
    }
    if (!running_ || !decoder_) return;
    const int64_t position = (Now() - base_.load()) * 10;  // 100-ns units
    // Every frame that is due is converted; the last one shows.
    bool shown = false;
    std::vector<uint8_t> latest;
    // With frames at 0, 40 and 80 ms and the position at 90 ms, all three are read in one turn,
    // but only the one at 80 ms goes to ShowFrame.
    while (!atEnd_) {
        if (nextTime_ < 0) {
            if (!decoder_->NextFrame(&nextFrame_, &nextTime_)) {
                atEnd_ = true;
                nextTime_ = -1;
                break;
            }
        }
        // A frame that is not due stays in nextFrame_ with its time, and a later turn takes it up
        // without decoding again.
        if (nextTime_ > position) break;
        latest.swap(nextFrame_);
        shown = true;
        nextTime_ = -1;
    }
    if (shown) ShowFrame(latest);
    // Must come before the end event: a loop's restart clears the audio store, and the last of the
    // sound would go with it.
    FeedAudio(position, atEnd_ && position >= info_.duration);
    // Running out of frames is not enough. The clock must also reach the duration, so the last
    // frame stays up for its time.
    if (atEnd_ && position >= info_.duration) {
        // Cleared before the event, because a loop's StartAt sets it to true again from inside it.
        running_ = false;
        heldPosition_ = info_.duration / 10;
        Event(kVideoEventEnded);
    }
}

void VideoPlayer::PostAudioControl(VideoAudioControl control) {
    std::lock_guard<std::mutex> lock(commandLock_);
    pendingAudio_.push_back({control, {}});
}

void VideoPlayer::FeedAudio(int64_t position, bool all) {
    audioBuffer_.clear();
    int64_t start = -1;
    decoder_->TakeAudio(&audioBuffer_, &start, all ? INT64_MAX : position + kVideoAudioLead);
    if (!audioBuffer_.empty()) {
        // Only an empty store takes a new start time; samples added to a filled one are taken to
        // follow on directly. Where the decoder gives no time, the position stands in.
        if (audioStore_.empty()) audioStoreTime_ = start >= 0 ? start : position;
        audioStore_.insert(audioStore_.end(), audioBuffer_.begin(), audioBuffer_.end());
    }
    const int64_t rate = info_.audioRate > 0 ? info_.audioRate : 44100;
    // One audio frame is two samples, left and right, hence the halving here and the doubling in
    // the erases below.
    int64_t frames = int64_t(audioStore_.size() / 2);
    if (frames == 0) return;
    // Sound from before a seek's target (the decoder starts at the packet before it) is dropped.
    if (audioStoreTime_ < audioFloor_) {
        // A target at 50000000 with sound from 49000000 at 44100 Hz drops 4410 frames, a tenth of
        // a second.
        const int64_t drop = std::min(frames, (audioFloor_ - audioStoreTime_) * rate / 10000000);
        audioStore_.erase(audioStore_.begin(), audioStore_.begin() + drop * 2);
        audioStoreTime_ += drop * 10000000 / rate;
        frames -= drop;
    }
    // What is due up to the lead ahead of the position (all of it at the end).
    int64_t due = all ? frames : ((position + kVideoAudioLead) - audioStoreTime_) * rate / 10000000;
    // Sound that starts beyond the lead gives a negative count, which becomes 0 and waits. At
    // position 0, with the store starting at 0 and 44100 Hz, 11025 frames are due.
    due = std::clamp<int64_t>(due, 0, frames);
    if (due == 0) return;
    AudioStep step{VideoAudioControl(0), std::vector<int16_t>(audioStore_.begin(), audioStore_.begin() + due * 2)};
    audioStore_.erase(audioStore_.begin(), audioStore_.begin() + due * 2);
    audioStoreTime_ += due * 10000000 / rate;
    std::lock_guard<std::mutex> lock(commandLock_);
    pendingAudio_.push_back(std::move(step));
}

// Each four bytes hold two lumas sharing one pair of chroma values, and give two RGBA pixels. The
// factors are scaled by 256, with 128 added to round before the shift: luma 16 with chroma 128
// gives 0, luma 235 gives 255.
void VideoPlayer::ConvertYUY2(const uint8_t* source, size_t length, int32_t pitch, int32_t width, int32_t height,
                              uint8_t* rgba) {
    for (int32_t row = 0; row < height; ++row) {
        const size_t rowAt = size_t(row) * size_t(pitch);
        uint8_t* out = rgba + size_t(row) * size_t(width) * 4;
        for (int32_t pair = 0; pair < width / 2; ++pair) {
            const size_t at = rowAt + size_t(pair) * 4;
            // A source shorter than its rows ends the conversion instead of being read past its
            // end; the remaining output keeps what it held.
            if (at + 4 > length) return;
            const int32_t y0 = source[at], u = source[at + 1], y1 = source[at + 2], v = source[at + 3];
            const int32_t d = u - 128, e = v - 128;
            for (int32_t y : {y0, y1}) {
                const int32_t c = y - 16;
                *out++ = Clamp((298 * c + 409 * e + 128) >> 8);
                *out++ = Clamp((298 * c - 100 * d - 208 * e + 128) >> 8);
                *out++ = Clamp((298 * c + 516 * d + 128) >> 8);
                *out++ = 255;
            }
        }
    }
}

void VideoPlayer::ShowFrame(const std::vector<uint8_t>& yuy2) {
    // Held for the whole conversion, so CopyFrame on another thread cannot take a half-written
    // picture.
    VideoMutex().Lock();
    const size_t bytes = size_t(width_) * size_t(height_) * 4;
    if (frame_.size() != bytes) frame_.assign(bytes, 0);
    ConvertYUY2(yuy2.data(), yuy2.size(), info_.rowPitch, width_, height_, frame_.data());
    VideoMutex().Unlock();
    ++framesShown_;
}

// Copies the smaller of the two sizes, a negative one counting as 0. False means there is no
// picture: none shown yet, or the player was shut down.
bool VideoPlayer::CopyFrame(uint8_t* destination, int32_t bytes) {
    VideoMutex().Lock();
    const bool any = !frame_.empty();
    if (any) std::memcpy(destination, frame_.data(), std::min(size_t(bytes < 0 ? 0 : bytes), frame_.size()));
    VideoMutex().Unlock();
    return any;
}

void VideoPlayer::Update() {
    if (pumpedByUpdate_) Pump();
    const double requested = requestedVolume_.load();
    if (requested != appliedVolume_ && decoder_ && info_.hasAudio) appliedVolume_ = requested;
    Deliver();
    if (state_ == kVideoFinished && sessionOpen_) {
        // Leaving the finished state first makes sure the close is posted only once.
        state_ = kVideoClosing;
        Post(Command::kClose);
        // With no thread the close is carried out here, so the shutdown below follows in the same
        // step; with one, a later Update finds the closed state.
        if (!hooks_.threaded || pumpedByUpdate_) Pump();
    }
    if (state_ == kVideoClosed) {
        state_ = kVideoShutDown;
        stopThread_ = true;
        // The session must be over before the decoder goes, since Pump uses it.
        if (thread_.joinable()) thread_.join();
        // The close's own word to the sound (a stop) goes before the end.
        Deliver();
        decoder_.reset();
        VideoMutex().Lock();
        frame_.clear();
        frame_.shrink_to_fit();
        VideoMutex().Unlock();
        // Sent last, when the state is already shut down, so Video_Open accepts a new file from
        // here on.
        if (hooks_.postEvent) hooks_.postEvent("video_end");
    }
}

void VideoPlayer::Deliver() {
    std::vector<const char*> events;
    std::vector<AudioStep> sound;
    {
        // The lists are swapped out so that the hooks run unlocked; one that calls Pause or SeekTo
        // takes this same lock in Post.
        std::lock_guard<std::mutex> lock(commandLock_);
        events.swap(pendingEvents_);
        sound.swap(pendingAudio_);
    }
    for (const char* e : events)
        if (hooks_.postEvent) hooks_.postEvent(e);
    for (const AudioStep& step : sound) {
        if (step.control != 0) {
            if (hooks_.audioControl) hooks_.audioControl(step.control);
        } else if (hooks_.audio) {
            reportedVolume_ = Volume();
            hooks_.audio(step.samples.data(), step.samples.size(), info_.audioRate, reportedVolume_);
        }
    }
    // A new volume reaches the sound at once, also between deliveries.
    if (hooks_.audio && info_.hasAudio && reportedVolume_ >= 0 && Volume() != reportedVolume_) {
        reportedVolume_ = Volume();
        hooks_.audio(nullptr, 0, info_.audioRate, reportedVolume_);
    }
}

void VideoPlayer::RequestClose() {
    // One reading serves both tests, as the session may change the state between two. The close
    // itself is left to the next Update.
    const int32_t s = state_;
    if (s == kVideoPlaying || s == kVideoPaused) state_ = kVideoFinished;
}

void VideoPlayer::Pause() {
    if (sessionOpen_) Post(Command::kPause);
}

void VideoPlayer::Resume() {
    if (sessionOpen_) Post(Command::kStart);
}

void VideoPlayer::SeekTo(double milliseconds) {
    if (!sessionOpen_) return;
    if (!info_.canSeek) {
        DebugConsole.Output("Error seeking video (No capability)\n");
        return;
    }
    // Milliseconds to 100-nanosecond units: 1500 becomes 15000000. As a start command it also sets
    // a paused video playing.
    Post(Command::kStart, true, int64_t(milliseconds * 10000.0));
}

void VideoPlayer::SetVolume(double volume) {
    if (volume == appliedVolume_) return;
    requestedVolume_ = volume;
    if (decoder_ && info_.hasAudio) appliedVolume_ = volume;
}

double VideoPlayer::Volume() const {
    if (!info_.hasAudio) return 1.0;
    return appliedVolume_ < 0 ? 1.0 : appliedVolume_;
}

double VideoPlayer::PositionMs() const {
    if (!sessionOpen_) return 0;
    const int64_t us = running_ ? Now() - base_.load() : heldPosition_.load();
    return double(us) / 1000.0;
}

VideoPlayer* Video_Player() { return g_player.get(); }

void Video_SetHooks(const VideoPlayerHooks& hooks) { g_hooks = hooks; }

bool Video_Open(const char* path) {
    if (!g_player) g_player = std::make_unique<VideoPlayer>(g_hooks);
    const int32_t s = g_player->State();
    if (s != kVideoCreated && s != kVideoShutDown) {
        DebugConsole.Output("Please close video player before attempting to play a new one\n");
        return false;
    }
    if (!g_player->Open(path)) {
        DebugConsole.Output("Video player being freed\n");
        // A failed open drops the player, so Video_Player gives null afterwards and the next open
        // makes a new one from the current hooks.
        g_player.reset();
        return false;
    }
    return true;
}

void Video_Update() {
    if (g_player) g_player->Update();
}

void Video_Release() { g_player.reset(); }
