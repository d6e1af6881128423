/*
 * Keeps the mixer running at real-time pace without any hardware. StartPlayback launches a thread
 * whose loop compares the audio clock with the frames already rendered, and mixes whole blocks
 * into a scratch buffer that nobody reads. StopPlayback raises a flag and waits for that thread.
 */
#include "runner/audio/null/null_device.h"

#include <atomic>
#include <vector>

#include "runner/audio/al/audio_clock.h"
#include "runner/audio/al/mixer.h"
#include "runner/platform/thread.h"
#include "runner/platform/timing.h"

namespace {

class ALCdevice_null final : public ALCdevice_struct {
public:
    // The thread uses this object's members, so it has to be finished before they are destroyed.
    ~ALCdevice_null() override { StopPlayback(); }

    void StartPlayback() override {
        if (started_) return;
        stop_.store(false);
        started_ = Thread_Start(&thread_, Run, this, "Audio Null", kThreadPriorityTimeCritical);
    }

    void StopPlayback() override {
        if (!started_) return;
        stop_.store(true);
        Thread_Wait(&thread_);
        started_ = false;
        // Cleared only after the wait; earlier, the loop could miss the request and keep running.
        stop_.store(false);
    }

private:
    static int Run(Thread* thread) {
        static_cast<ALCdevice_null*>(thread->userData)->Loop();
        return 0;
    }

    void Loop() {
        const int32_t frameBytes = FormatBytesPerSample(format) * FormatChannels(format);
        std::vector<uint8_t> block(static_cast<size_t>(frameBytes) * updateSize);
        int64_t start = AudioClock_Now();
        const int64_t blockNanoseconds =
            static_cast<int64_t>(static_cast<double>(updateSize) / frequency * 1000000.0) * 1000;
        bool catchUp = !Device_IsFirstOutput();
        while (!stop_.load()) {
            // At 48000 Hz with blocks of 1024, 50 ms makes 2400 frames due: two blocks are mixed
            // and the other 352 stay owed, because start moves on by only two blocks.
            int64_t due = static_cast<int64_t>(static_cast<double>(AudioClock_Now() - start) / 1e9 * frequency);
            bool mixed = false;
            // The flag is tested here too, so a long backlog does not hold up StopPlayback.
            while (due >= updateSize && !stop_.load()) {
                Device_RenderBlock(this, block.data(), updateSize, &catchUp);
                due -= updateSize;
                start += blockNanoseconds;
                mixed = true;
            }
            if (!mixed) Timing_SleepWithMargin(1000, false, 0);
        }
    }

    Thread thread_;
    bool started_ = false;
    std::atomic<bool> stop_{false};
};

const AudioBackend kNullBackend = {"null", nullptr, nullptr, nullptr};

}  // namespace

ALCdevice_struct* NullDevice_Create() { return new ALCdevice_null(); }

const AudioBackend* NullAudio_Backend() { return &kNullBackend; }
