/*
 * Runs a set of Ogg channels in passes about 16 ms apart, on a thread of its own or from Poll when
 * the main thread does the polling. Play, Stop, SetPosition and MarkPause touch no stream: they
 * leave command bits and values in the channel under the worker's lock. The next pass of Service
 * takes these, then opens, seeks, stops or refills each channel. Errors go the other way, gathered
 * by AppendError and printed by Poll.
 */
#include "runner/audio/stream/ogg_worker.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "runner/audio/al/al.h"
#include "runner/audio/al/audio_clock.h"
#include "runner/audio/al/audio_log.h"
#include "runner/audio/core/audio_core.h"
#include "runner/platform/timing.h"

namespace {

constexpr int64_t kPassNanoseconds = 16000000;

int WorkerThread(Thread* thread) {
    auto* worker = static_cast<OggStreamWorker*>(thread->userData);
    for (;;) {
        const int64_t t0 = AudioClock_Now();
        if (OggStreamWorker_Service(worker)) break;
        // A pass of 5 ms leaves 11000000 ns, slept as 11000 microseconds; one longer than the
        // period sleeps 0.
        const int64_t wait = t0 + kPassNanoseconds - AudioClock_Now();
        // With a stopped test clock the wait is the whole period, on the real clock.
        Timing_SleepWithMargin(wait > 0 ? wait / 1000 : 0, false, 0);
    }
    return 0;
}

SOggChannel* Channel(OggStreamWorker* worker, int32_t channel) {
    if (!worker->initialised || channel < 0 || static_cast<size_t>(channel) >= worker->channels.size()) return nullptr;
    return worker->channels[static_cast<size_t>(channel)].get();
}

void StopAndRelease(OggStreamWorker* worker, SOggChannel* c) {
    c->Stop(worker);
    std::lock_guard<std::recursive_mutex> hold(worker->lock);
    c->active = false;
}

// A seek while playing: the source is emptied and refilled from the new position.
void Seek(OggStreamWorker* worker, SOggChannel* c) {
    const uint32_t source = static_cast<uint32_t>(c->alSource);
    int32_t wasState = 0;
    // Read before the stop below, which would hide that the source was paused.
    alGetSourcei(source, AL_SOURCE_STATE, &wasState);
    // Stopping marks the queued buffers as processed, and only processed ones can be unqueued.
    alSourceStop(source);
    {
        std::lock_guard<std::recursive_mutex> hold(worker->lock);
        int32_t queued = 0;
        alGetSourcei(source, AL_BUFFERS_QUEUED, &queued);
        for (int32_t i = 0; i < queued; ++i) {
            uint32_t buffer = 0;
            alSourceUnqueueBuffers(source, 1, &buffer);
        }
        c->buffersCompleted = 0;
        // One entry stands for each queued buffer, so the table is emptied with the queue.
        c->positionTable.clear();
    }
    c->decoder.TimeSeek(c->seekMilliseconds);
    c->streamPosition = c->decoder.PcmTell();
    c->currentHalf = 0;
    const bool looping = c->state == kOggPlayingLooped;
    const int32_t first = c->Fill(worker, 0, looping);
    if (first <= 0) {
        StopAndRelease(worker, c);
        return;
    }
    const int32_t second = c->Fill(worker, 1, looping);
    // Near the stream's end the second half may get nothing; then only the first buffer is queued.
    alSourceQueueBuffers(source, second > 0 ? 2 : 1, c->alBuffers);
    alSourcePlayWithMask(source, static_cast<uint32_t>(c->listenerMask));
    alSourcef(source, AL_SAMPLE_OFFSET, 0.0f);
    // Playing and then pausing leaves a paused voice paused, at the new position.
    if (wasState == AL_PAUSED) alSourcePause(source);
}

}  // namespace

void OggStreamWorker::AppendError(const char* text) {
    std::lock_guard<std::recursive_mutex> hold(lock);
    errorPending = true;
    // The text is capped at 2047 bytes: with 2040 held, 7 more go in and the rest is dropped. The
    // comparison keeps the unsigned subtraction from wrapping.
    const size_t room = errorText.size() < 2047 ? 2047 - errorText.size() : 0;
    errorText.append(text, std::min(room, std::strlen(text)));
}

bool OggStreamWorker_Init(OggStreamWorker* worker, int32_t firstSlot, int32_t stride, int32_t count) {
    // Every slot must be a source of the pool.
    if (count <= 0 || Audio_SourceName(firstSlot + stride * (count - 1)) == 0) return false;
    worker->channels.clear();
    for (int32_t i = 0; i < count; ++i) {
        auto channel = std::make_unique<SOggChannel>();
        // With firstSlot 1, stride 4 and count 3 the channels take slots 1, 5 and 9.
        const int32_t slot = firstSlot + i * stride;
        channel->Init(static_cast<int32_t>(Audio_SourceName(slot)));
        channel->slotIndex = slot;
        worker->channels.push_back(std::move(channel));
    }
    worker->stopRequested = false;
    worker->errorPending = false;
    worker->firstSlot = firstSlot;
    // Service writes the snapshot by channel index, so it needs its full size before the thread
    // starts.
    worker->snapshot.assign(static_cast<size_t>(count), 0);
    worker->initialised = true;
    if (!Audio_MainThreadPolling()) {
        worker->threadStarted = Thread_Start(&worker->thread, WorkerThread, worker, "Ogg Stream", kThreadPriorityNormal);
        // A missing thread does not fail Init: Poll makes the passes from then on.
        if (!worker->threadStarted) {
            Audio_Print("Error: Ogg thread was not created, swapping to main thread polling\n");
            Audio_SetMainThreadPolling(true);
        }
    }
    return true;
}

void OggStreamWorker_Play(OggStreamWorker* worker, int32_t channel, SoundAsset* sound, AudioVoice* voice) {
    SOggChannel* c = Channel(worker, channel);
    if (!c) return;
    std::lock_guard<std::recursive_mutex> hold(worker->lock);
    // Assigned, not added: whatever command was still waiting, a stop too, is replaced by this
    // start.
    c->command = kOggCommandStart;
    // Without a voice the sound gives the position and loop points, the mask is 1 and the loop bit
    // stays off. The sound must not be null either way, as its name is read below.
    c->listenerMask = voice ? voice->listenerMask : 1;
    c->seekSeconds = voice ? voice->StartOffset() : sound->trackPosition;
    if (c->seekSeconds > 0.0f) c->command |= kOggCommandSeek;
    if (voice && voice->loop) c->command |= kOggCommandLoop;
    c->pendingSound = sound;
    c->pendingVoice = voice;
    c->pendingLoopStart = voice ? voice->loopStart : sound->loopStart;
    c->pendingLoopEnd = voice ? voice->loopEnd : sound->loopEnd;
    c->active = true;
    c->buffersCompleted = 0;
    alBufferSetName(c->alBuffers[0], sound->name.c_str());
    alBufferSetName(c->alBuffers[1], sound->name.c_str());
}

void OggStreamWorker_SetPosition(OggStreamWorker* worker, int32_t channel, float seconds) {
    SOggChannel* c = Channel(worker, channel);
    if (!c) return;
    std::lock_guard<std::recursive_mutex> hold(worker->lock);
    // Added to the waiting command, so a seek posted after an unserved start becomes that start's
    // offset.
    c->command |= kOggCommandSeek;
    c->seekSeconds = seconds;
}

void OggStreamWorker_SetLoopStart(OggStreamWorker* worker, int32_t channel, double seconds) {
    SOggChannel* c = Channel(worker, channel);
    if (!c) return;
    std::lock_guard<std::recursive_mutex> hold(worker->lock);
    c->pendingLoopStart = seconds;
    c->SetLoopStart(seconds);
}

void OggStreamWorker_SetLoopEnd(OggStreamWorker* worker, int32_t channel, double seconds) {
    SOggChannel* c = Channel(worker, channel);
    if (!c) return;
    std::lock_guard<std::recursive_mutex> hold(worker->lock);
    c->pendingLoopEnd = seconds;
    c->SetLoopEnd(seconds);
}

void OggStreamWorker_SetLooping(OggStreamWorker* worker, int32_t channel, bool flag) {
    SOggChannel* c = Channel(worker, channel);
    if (!c) return;
    std::lock_guard<std::recursive_mutex> hold(worker->lock);
    c->SetLooping(flag);
}

void OggStreamWorker_Stop(OggStreamWorker* worker, int32_t channel) {
    SOggChannel* c = Channel(worker, channel);
    if (!c) return;
    std::lock_guard<std::recursive_mutex> hold(worker->lock);
    // Replaces a start not yet served, which then never plays.
    c->command = kOggCommandStop;
}

void OggStreamWorker_MarkPause(OggStreamWorker* worker, int32_t channel, bool paused) {
    SOggChannel* c = Channel(worker, channel);
    if (!c) return;
    std::lock_guard<std::recursive_mutex> hold(worker->lock);
    // The pause bit only matters to a start still waiting; once Service has taken the command, the
    // start bit is gone and this returns.
    if (!(c->command & kOggCommandStart)) return;
    if (paused)
        c->command |= kOggCommandPause;
    else
        c->command &= static_cast<uint8_t>(~kOggCommandPause);
}

void OggStreamWorker_Poll(OggStreamWorker* worker) {
    {
        std::lock_guard<std::recursive_mutex> hold(worker->lock);
        if (worker->errorPending) {
            Audio_Print("Error (thread index %d): ", worker->firstSlot);
            Audio_Print("%s", worker->errorText.c_str());
            worker->errorText.clear();
            worker->errorPending = false;
        }
    }
    if (!worker->initialised || worker->threadStarted || !Audio_MainThreadPolling()) return;
    const int64_t now = AudioClock_Now();
    // In whole numbers this means at least one full period: a gap of exactly 16000000 ns runs a
    // pass.
    if (now - worker->lastPollTime > kPassNanoseconds - 1) {
        worker->lastPollTime = now;
        // The lock is held through the whole pass; Service locks it again, which the recursive
        // mutex allows.
        std::lock_guard<std::recursive_mutex> hold(worker->lock);
        OggStreamWorker_Service(worker);
    }
}

bool OggStreamWorker_Service(OggStreamWorker* worker) {
    const size_t count = worker->channels.size();
    bool stop;
    {
        // Takes each channel's command once and zeroes it under the same lock, so one posted later
        // in this pass waits for the next. The work below goes by the snapshot.
        std::lock_guard<std::recursive_mutex> hold(worker->lock);
        stop = worker->stopRequested;
        for (size_t i = 0; i < count; ++i) {
            SOggChannel* c = worker->channels[i].get();
            worker->snapshot[i] = c->command;
            // 1.5 seconds becomes 1500. The limit is the largest float below 2^31, so a long
            // offset still fits int32_t.
            c->seekMilliseconds = static_cast<int32_t>(std::min(c->seekSeconds * 1000.0f, 2147483520.0f));
            c->sound = c->pendingSound;
            c->voice = c->pendingVoice;
            c->command = 0;
        }
    }
    if (stop) {
        std::lock_guard<std::recursive_mutex> hold(worker->lock);
        for (auto& c : worker->channels)
            if (c->state != kOggIdle) {
                c->Stop(worker);
                c->active = false;
            }
        return true;
    }
    for (size_t i = 0; i < count; ++i) {
        SOggChannel* c = worker->channels[i].get();
        const uint8_t d = worker->snapshot[i];
        if (c->state == kOggOpening) continue;
        if (c->state == kOggOpen) {
            c->Start(worker);
            continue;
        }
        // A start on a busy channel stops the old stream first but leaves active set, as Play set
        // it for the new one; a plain stop clears it.
        if ((d & kOggCommandStart) || d == kOggCommandStop) {
            if (c->state != kOggIdle) c->Stop(worker);
            if (d == kOggCommandStop) {
                std::lock_guard<std::recursive_mutex> hold(worker->lock);
                c->active = false;
            }
        }
        if (d == 0 && c->state == kOggIdle) continue;
        if (d & kOggCommandStart) {
            // Play sets the seek bit only for an offset above 0, so one of 0 or less plays from
            // the beginning.
            c->startOffset = (d & kOggCommandSeek) ? c->seekMilliseconds : 0;
            c->state = kOggOpening;
            c->looping = (d & kOggCommandLoop) ? 1 : 0;
            const bool opened = c->sound && c->sound->streamed ? c->OpenFile(c->sound->path.c_str(), worker)
                                                               : c->OpenMemory(worker);
            if (opened) {
                c->Start(worker);
                // A voice paused before its stream started starts paused.
                if ((d & kOggCommandPause) && c->state != kOggIdle) alSourcePause(static_cast<uint32_t>(c->alSource));
            } else {
                c->state = kOggIdle;
                std::lock_guard<std::recursive_mutex> hold(worker->lock);
                c->active = false;
            }
        } else if ((d & kOggCommandSeek) && c->state != kOggIdle) {
            Seek(worker, c);
        }
        // The state is tested again, because a refill that got nothing in Seek has stopped the
        // channel.
        if (c->state != kOggIdle) c->Service(worker, c->state == kOggPlayingLooped);
    }
    return false;
}

void OggStreamWorker_Shutdown(OggStreamWorker* worker) {
    if (!worker->initialised) return;
    {
        std::lock_guard<std::recursive_mutex> hold(worker->lock);
        worker->stopRequested = true;
    }
    // The last pass stops the channels either way: on the thread, which is waited for, or right
    // here. Only then are they destroyed, since the thread uses them outside the lock.
    if (worker->threadStarted) {
        Thread_Wait(&worker->thread);
        worker->threadStarted = false;
    } else {
        OggStreamWorker_Service(worker);
    }
    worker->channels.clear();
    worker->snapshot.clear();
    worker->initialised = false;
}
