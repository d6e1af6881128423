/*
 * Mixes several decoded tracks into one 16-bit stream and keeps two AL buffers filled with it.
 * Callers post a command and the track data under the group's lock; AudioSyncGroup_RunPass takes
 * them over, then decodes and drives the AL source with the lock released. Passes run on the
 * group's own thread about 16 ms apart, or are stepped from the main thread when polling is on or
 * the thread could not start. The mutex is not recursive, so a helper that locks must be called
 * with the lock free. Shutdown ends the thread before it touches the source and the tracks.
 */
#include "runner/audio/stream/sync_group.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "runner/audio/al/al.h"
#include "runner/audio/al/audio_clock.h"
#include "runner/audio/al/audio_log.h"
#include "runner/audio/core/audio_core.h"
#include "runner/audio/stream/ogg_worker.h"
#include "runner/platform/timing.h"

namespace {

constexpr int32_t kHalfBytes = SOggChannel::kHalfBytes;
constexpr int64_t kGroupPassNanoseconds = 16000000;

int32_t GroupSourceState(uint32_t source) {
    int32_t state = 0;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    return state;
}

void UnqueueAll(AudioSyncGroup* g) {
    int32_t queued = 0;
    alGetSourcei(g->alSource, AL_BUFFERS_QUEUED, &queued);
    // Stopping marks every queued buffer processed, so each can come off.
    if (queued > 0) alSourceStop(g->alSource);
    for (int32_t i = 0; i < queued; ++i) {
        uint32_t buffer = 0;
        // The returned name can be dropped: the group keeps both buffer names in alBuffers and
        // queues them again from there.
        alSourceUnqueueBuffers(g->alSource, 1, &buffer);
    }
}

// Takes the lock itself for the active flag, so it must be called with the lock free.
void CloseTrack(AudioSyncGroup* g, SOggChannel* t) {
    t->decoder.Clear();
    t->format = {};
    t->state = kOggIdle;
    t->blocksMixed = 0;
    std::lock_guard<std::mutex> hold(g->lock);
    t->active = false;
}

void StopTracks(AudioSyncGroup* g) {
    for (int32_t i = 0; i < g->trackCapacity; ++i) {
        SOggChannel* t = g->tracks[static_cast<size_t>(i)].get();
        if (t->state != kOggIdle || t->decoder.IsOpen()) CloseTrack(g, t);
    }
}

void ResetPositions(AudioSyncGroup* g) {
    std::lock_guard<std::mutex> hold(g->lock);
    for (int32_t i = 0; i < g->trackCount; ++i) g->tracks[static_cast<size_t>(i)]->mixPosition = 0;
    g->position = 0;
}

int16_t* Half(AudioSyncGroup* g) { return g->mixHalves[g->currentHalf]; }

void ClearHalf(AudioSyncGroup* g) { std::memset(Half(g), 0, kHalfBytes); }

// Adds the next blocks of every active track to the current half. Nothing is cleared here: the
// caller hands over a silent half, or one that holds only what should stay in the mix.
void MixTracks(AudioSyncGroup* g, int32_t blocks, bool looping) {
    for (int32_t i = 0; i < g->trackCount; ++i) {
        SOggChannel* t = g->tracks[static_cast<size_t>(i)].get();
        {
            // Held only for the check, so that decoding does not keep callers of the public
            // functions waiting.
            std::lock_guard<std::mutex> hold(g->lock);
            if (!t->active) continue;
        }
        if (!t->decoder.IsOpen()) continue;
        for (int32_t n = 0; n < blocks; ++n) {
            ++t->blocksMixed;
            // mixPosition is the authority on where a track is: after ResetPositions, for example,
            // it is 0 and the decoder is sought back to the start. A position past mixLength is
            // not sought.
            if (t->decoder.PcmTell() != t->mixPosition && t->mixPosition <= t->mixLength) t->decoder.PcmSeek(t->mixPosition);
            if (t->DecodeForMix(g, looping) == 0) t->state = kOggDrained;
        }
        // Closing clears the active flag, so a drained track is skipped from the next block on and
        // no longer keeps the group going.
        if (t->state == kOggDrained) CloseTrack(g, t);
    }
    AudioSyncGroup_UpdatePosition(g);
}

// Opens every track and mixes its first block into the current half, which the start command has
// set to half 0. The first track that fails ends the loop; those opened before it stay open until
// StopTracks.
bool OpenTracks(AudioSyncGroup* g, bool looping) {
    for (int32_t i = 0; i < g->trackCount; ++i) {
        SOggChannel* t = g->tracks[static_cast<size_t>(i)].get();
        SoundAsset* sound = t->sound;
        t->mixGain = sound ? sound->gain.Current() : 1.0f;
        const bool opened = sound && (sound->streamed ? t->OpenFile(sound->path.c_str(), nullptr) : t->OpenMemory(nullptr));
        // The mix is queued as 16-bit mono or stereo, so other channel counts are refused.
        if (!opened || t->format.channels < 1 || t->format.channels > 2 || t->format.rate <= 0) {
            t->decoder.Clear();
            t->state = kOggIdle;
            g->Error("failed to open stream file!");
            return false;
        }
        t->state = looping ? kOggPlayingLooped : kOggPlaying;
        {
            std::lock_guard<std::mutex> hold(g->lock);
            t->active = true;
        }
        t->blocksMixed = 0;
        t->mixLength = t->decoder.PcmTotal();
        t->currentHalf = 0;
        // A track that yields nothing in its first block is closed at once.
        if (t->DecodeForMix(g, looping) == 0) CloseTrack(g, t);
    }
    if (g->trackCount > 0) {
        const SOggChannel* first = g->tracks[0].get();
        std::lock_guard<std::mutex> hold(g->lock);
        // The first track sets rate and layout for the whole mix. CloseTrack resets the format, so
        // if that track has already ended, the values chosen in AudioSyncGroup_AddTrack stay.
        if (first->format.rate > 0) {
            g->format = first->format.channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
            g->frequency = first->format.rate;
        }
    }
    AudioSyncGroup_UpdatePosition(g);
    return true;
}

// Submits a whole half every time; where the tracks gave less, the rest is the silence written
// before mixing.
void BufferHalf(AudioSyncGroup* g, uint32_t buffer) {
    alBufferData(buffer, g->format, Half(g), kHalfBytes, g->frequency);
}

int SyncGroupThread(Thread* thread) {
    auto* g = static_cast<AudioSyncGroup*>(thread->userData);
    for (;;) {
        const int64_t t0 = AudioClock_Now();
        if (!AudioSyncGroup_RunPass(g)) break;
        // The time the pass took comes off the 16 ms: a pass of 5 ms leaves 11 ms, handed on as
        // 11000 microseconds. A pass that overran does not wait.
        const int64_t wait = t0 + kGroupPassNanoseconds - AudioClock_Now();
        Timing_SleepWithMargin(wait > 0 ? wait / 1000 : 0, false, 0);
    }
    return 0;
}

// Leaves the source stopped with an empty queue and the tracks closed. It runs on the thread that
// calls Shutdown, not on the group's own.
void EndOfThread(AudioSyncGroup* g) {
    const int32_t s = GroupSourceState(g->alSource);
    if (s == AL_PLAYING || s == AL_PAUSED) alSourceStop(g->alSource);
    UnqueueAll(g);
    StopTracks(g);
}

}  // namespace

void AudioSyncGroup::AppendError(const char* text) {
    std::lock_guard<std::mutex> hold(lock);
    errorPending = true;
    // The text is capped at 2047 characters in total: with 2040 held, 7 more fit. Once it is full,
    // further text is dropped but the error still counts as pending.
    const size_t room = errorText.size() < 2047 ? 2047 - errorText.size() : 0;
    errorText.append(text, std::min(room, std::strlen(text)));
}

bool AudioSyncGroup_Init(AudioSyncGroup* g, int32_t index, int32_t /*stride*/, int32_t capacity, bool ownSource) {
    g->index = index;
    g->trackCapacity = capacity;
    g->tracks.clear();
    for (int32_t i = 0; i < capacity; ++i) {
        auto track = std::make_unique<SOggChannel>();
        track->Init(-1);
        track->slotIndex = -1;
        g->tracks.push_back(std::move(track));
    }
    // What may run out of memory comes before the source and its buffers are made.
    g->commandSnapshot.assign(static_cast<size_t>(capacity), 0);
    if (ownSource) {
        // The 127 spare bytes let the start be rounded up to a multiple of 128 without the second
        // half running past the end. mixHalves point into this vector, so it must not be resized
        // while they are in use.
        g->mixBlock.assign(2 * kHalfBytes + 127, 0);
        const auto base = reinterpret_cast<uintptr_t>(g->mixBlock.data());
        auto* aligned = reinterpret_cast<uint8_t*>((base + 127) & ~static_cast<uintptr_t>(127));
        g->mixHalves[0] = reinterpret_cast<int16_t*>(aligned);
        g->mixHalves[1] = reinterpret_cast<int16_t*>(aligned + kHalfBytes);
        alGenSources(1, &g->alSource);
        // Silent until the start command has queued both buffers and raises the gain to 1.
        alSourcef(g->alSource, AL_GAIN, 0.0f);
        alSourcei(g->alSource, AL_DISTANCE_MODEL, 0);
        alSourcei(g->alSource, AL_SOURCE_FLAT_GAIN, 1);
        alGenBuffers(2, g->alBuffers);
        g->currentHalf = 0;
    }
    g->initialised = true;
    // Main-thread polling also steps the groups from the player's update, so tests run them
    // deterministically; otherwise each group has its thread.
    if (!Audio_MainThreadPolling()) {
        g->threadStarted = Thread_Start(&g->thread, SyncGroupThread, g, "Audio Sync", kThreadPriorityNormal);
        // A group with no thread of its own would never mix: the main thread steps it, as the
        // stream workers' fallback does.
        if (!g->threadStarted) {
            Audio_Print("Error: Audio sync thread was not created, swapping to main thread polling\n");
            Audio_SetMainThreadPolling(true);
        }
    }
    return true;
}

int32_t AudioSyncGroup_AddTrack(AudioSyncGroup* g, SoundAsset* sound) {
    std::lock_guard<std::mutex> hold(g->lock);
    if (g->trackCount >= g->trackCapacity) {
        Audio_Print("Warning: Audio sync groups cannot contain more than %d tracks.\n", g->trackCapacity);
        return -1;
    }
    const int32_t index = g->trackCount++;
    // Provisional values from the first sound; OpenTracks replaces them with what the decoder
    // reports.
    if (g->frequency <= 0) {
        g->frequency = sound->sampleRate;
        g->format = sound->channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
    }
    SOggChannel* t = g->tracks[static_cast<size_t>(index)].get();
    t->active = true;
    t->command = kOggCommandStart;
    t->listenerMask = 1;
    t->seekSeconds = 0.0f;
    // The pass copies this into sound under the lock, so the decoding side does not see the
    // pointer change in the middle of a block.
    t->pendingSound = sound;
    return index;
}

// There is one command slot: a later call before the next pass replaces the earlier one. A group
// without tracks ignores the start.
void AudioSyncGroup_Start(AudioSyncGroup* g) {
    std::lock_guard<std::mutex> hold(g->lock);
    if (g->trackCount > 0) g->command = 2;
}

void AudioSyncGroup_Stop(AudioSyncGroup* g) {
    std::lock_guard<std::mutex> hold(g->lock);
    g->command = 1;
}

void AudioSyncGroup_Pause(AudioSyncGroup* g) {
    std::lock_guard<std::mutex> hold(g->lock);
    g->command = 3;
}

void AudioSyncGroup_Resume(AudioSyncGroup* g) {
    std::lock_guard<std::mutex> hold(g->lock);
    g->command = 4;
}

// Changes only when a pass has carried out the command, so right after Start it can still report
// the old state.
int32_t AudioSyncGroup_GetState(AudioSyncGroup* g) {
    std::lock_guard<std::mutex> hold(g->lock);
    return g->state;
}

// The longest track decides. mixLength is filled in as OpenTracks opens each decoder.
int64_t AudioSyncGroup_Length(AudioSyncGroup* g) {
    std::lock_guard<std::mutex> hold(g->lock);
    int64_t length = 0;
    for (int32_t i = 0; i < g->trackCount; ++i) length = std::max(length, g->tracks[static_cast<size_t>(i)]->mixLength);
    return length;
}

void AudioSyncGroup_UpdatePosition(AudioSyncGroup* g) {
    // Fetched before the lock is taken, because AudioSyncGroup_Length locks the same mutex.
    const int64_t length = AudioSyncGroup_Length(g);
    std::lock_guard<std::mutex> hold(g->lock);
    int64_t furthest = 0;
    for (int32_t i = 0; i < g->trackCount; ++i)
        furthest = std::max(furthest, g->tracks[static_cast<size_t>(i)]->mixPosition);
    // With tracks at 1000 and 3000 and a length of 2500, the position is 2500.
    g->position = std::min(length, furthest);
}

bool AudioSyncGroup_ReportError(AudioSyncGroup* g) {
    std::lock_guard<std::mutex> hold(g->lock);
    if (g->errorPending) {
        Audio_Print("Error (thread index %d): ", g->index);
        // Passed as an argument, so a percent sign in the text is not read as a format.
        Audio_Print("%s", g->errorText.c_str());
        g->errorText.clear();
        g->errorPending = false;
    }
    // Tells whether the group has failed for good, not whether an error was just printed.
    return g->failed;
}

void AudioSyncGroup_MixTrack(AudioSyncGroup* g, const int16_t* samples, int32_t bytes, float g0, float g1) {
    const int32_t n = std::min(bytes, kHalfBytes) / 2;
    int16_t* mix = Half(g);
    for (int32_t i = 0; i < n; ++i) {
        // The gain moves in a line from g0 towards g1 and stops one step short: for n = 4 from 0
        // to 1 it is 0, 0.25, 0.5, 0.75. With no samples the loop does not run, so nothing is
        // divided by zero.
        const float gain = (static_cast<float>(i) / static_cast<float>(n)) * (g1 - g0) + g0;
        const float v = std::trunc(gain * static_cast<float>(samples[i]) + static_cast<float>(mix[i]));
        // Loud sums are held at the limit instead of wrapping: 30000 plus 10000 gives 32767.
        mix[i] = static_cast<int16_t>(std::clamp(v, -32767.0f, 32767.0f));
    }
}

bool AudioSyncGroup_RunPass(AudioSyncGroup* g) {
    bool stop, failed;
    int32_t command;
    {
        std::lock_guard<std::mutex> hold(g->lock);
        stop = g->stopRequested;
        failed = g->failed;
        command = g->command;
        // Cleared in the same locked section that read it, so each command is carried out once and
        // one posted later waits for the next pass.
        g->command = 0;
        for (int32_t i = 0; i < g->trackCapacity; ++i) {
            SOggChannel* t = g->tracks[static_cast<size_t>(i)].get();
            g->commandSnapshot[static_cast<size_t>(i)] = t->command;
            t->sound = t->pendingSound;
            t->seekMilliseconds = static_cast<int32_t>(t->seekSeconds * 1000.0f);
            t->command = 0;
        }
    }
    const uint32_t source = g->alSource;
    const int32_t s = GroupSourceState(source);
    g->lastSourceState = s;
    // A false result ends the thread loop. After a failed open this happens one pass later, since
    // the failing pass itself returns true.
    if (stop || failed) return false;
    const bool looping = g->looping != 0;
    switch (command) {
        case 2:
            // A start is ignored while the source plays or is paused; a paused group goes on
            // through the resume command.
            if (s != AL_INITIAL && s != AL_STOPPED) break;
            // The halves lie next to each other, so one call clears both.
            std::memset(g->mixHalves[0], 0, 2 * kHalfBytes);
            ResetPositions(g);
            g->currentHalf = 0;
            if (!OpenTracks(g, looping)) {
                std::lock_guard<std::mutex> hold(g->lock);
                g->failed = true;
                return true;
            }
            BufferHalf(g, g->alBuffers[0]);
            g->currentHalf = 1;
            MixTracks(g, 1, looping);
            BufferHalf(g, g->alBuffers[1]);
            alSourceQueueBuffers(source, 2, g->alBuffers);
            alSourcef(source, AL_GAIN, 1.0f);
            alSourcePlayWithMask(source, 1);
            // Buffer 0 is played out first, so the first refill goes into half 0.
            g->currentHalf = 0;
            {
                std::lock_guard<std::mutex> hold(g->lock);
                g->state = 1;
            }
            break;
        case 1: {
            alSourceStop(source);
            // The buffers must come off the queue here, because the next start fills and queues
            // both again.
            UnqueueAll(g);
            StopTracks(g);
            ResetPositions(g);
            // Taken only now, because StopTracks and ResetPositions lock the same mutex
            // themselves.
            std::lock_guard<std::mutex> hold(g->lock);
            g->state = 0;
            break;
        }
        case 3:
            if (s == AL_PLAYING) {
                alSourcePause(source);
                std::lock_guard<std::mutex> hold(g->lock);
                g->state = 2;
            }
            break;
        case 4:
            if (s == AL_PAUSED) {
                alSourcePlayWithMask(source, 1);
                std::lock_guard<std::mutex> hold(g->lock);
                g->state = 1;
            }
            break;
    }
    int32_t state;
    {
        std::lock_guard<std::mutex> hold(g->lock);
        state = g->state;
    }
    // A paused group must leave here: the code below would find its source not playing and start
    // it again.
    if (state != 1) {
        g->playingMark = false;
        return true;
    }
    bool anyActive = false;
    for (int32_t i = 0; i < g->trackCount; ++i) anyActive |= g->tracks[static_cast<size_t>(i)]->IsActive();
    int32_t processed = 0;
    alGetSourcei(source, AL_BUFFERS_PROCESSED, &processed);
    if (anyActive) {
        for (int32_t i = 0; i < processed; ++i) {
            uint32_t buffer = 0;
            alSourceUnqueueBuffers(source, 1, &buffer);
            // The half still holds an older block, and mixing only adds to it.
            ClearHalf(g);
            MixTracks(g, 1, looping);
            BufferHalf(g, buffer);
            alSourceQueueBuffers(source, 1, &buffer);
            g->currentHalf ^= 1;
        }
        // AL stops a source whose queue ran dry, and new buffers alone do not start it again.
        if (GroupSourceState(source) != AL_PLAYING) {
            // The first restart since a pass last found the group not playing only sets the mark;
            // later ones are counted.
            if (g->playingMark) {
                std::lock_guard<std::mutex> hold(g->lock);
                ++g->restartCount;
            }
            g->playingMark = true;
            alSourcePlayWithMask(source, 1);
        }
    } else {
        // With every track ended, played buffers come off without a refill. The group counts as
        // playing until the last one has been heard, and only then becomes stopped.
        for (int32_t i = 0; i < processed; ++i) {
            uint32_t buffer = 0;
            alSourceUnqueueBuffers(source, 1, &buffer);
        }
        int32_t queued = 0;
        alGetSourcei(source, AL_BUFFERS_QUEUED, &queued);
        if (queued == 0) {
            std::lock_guard<std::mutex> hold(g->lock);
            g->state = 0;
        }
    }
    return true;
}

void AudioSyncGroup_Shutdown(AudioSyncGroup* g) {
    if (!g->initialised) return;
    {
        std::lock_guard<std::mutex> hold(g->lock);
        g->stopRequested = true;
    }
    if (g->threadStarted) {
        // Waited for with the lock free, since the thread needs it to read stopRequested.
        Thread_Wait(&g->thread);
        g->threadStarted = false;
    }
    EndOfThread(g);
    {
        std::lock_guard<std::mutex> hold(g->lock);
        if (g->errorPending) {
            Audio_Print("%s", g->errorText.c_str());
            g->errorText.clear();
            g->errorPending = false;
        }
    }
    AudioSyncGroup_Free(g);
}

void AudioSyncGroup_Free(AudioSyncGroup* g) {
    // The mix block exists only when the group made its own source, so it also tells whether there
    // are AL objects to delete. Clearing it keeps a second call from deleting them twice.
    if (!g->mixBlock.empty()) {
        alDeleteBuffers(2, g->alBuffers);
        alDeleteSources(1, &g->alSource);
        g->mixBlock.clear();
    }
    g->tracks.clear();
    g->commandSnapshot.clear();
    g->initialised = false;
}
