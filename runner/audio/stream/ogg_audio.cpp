/*
 * Connects voices, streams and sync groups to the code that decodes them. Voices are dealt out
 * over a fixed set of workers by index, and the calls here find the worker and channel and pass
 * the request on. Sync groups live in a table whose slot index is their id. Update does the
 * regular housekeeping: it frees finished voices, deletes destroyed streams once nothing holds
 * them, and drops failed groups. Worker channels and group tracks are read under their owner's
 * lock.
 */
#include "runner/audio/stream/ogg_audio.h"

#include "runner/audio/al/al.h"
#include "runner/audio/al/ended_queue.h"
#include "runner/audio/al/audio_log.h"
#include "runner/audio/core/audio_core_state.h"
#include "runner/audio/core/audio_group.h"

COggAudio g_OggAudio;

namespace {

int32_t StateOfSourceAt(int32_t sourceIndex) {
    int32_t state = 0;
    alGetSourcei(Audio_SourceName(sourceIndex), AL_SOURCE_STATE, &state);
    return state;
}

// Whether a worker channel that plays, or a sync group's track, holds a sound that `held` takes (as
// the one it plays or the one posted to it), each read under its owner's lock. A track holds its
// sound while its group lives, played or stopped: the group's thread takes it from the posted one
// at each pass, reads it as it mixes and opens it again at each start.
template <typename Held>
bool AnyChannelHolds(COggAudio& player, Held held) {
    for (auto& w : player.workers) {
        if (!w->initialised) continue;
        std::lock_guard<std::recursive_mutex> hold(w->lock);
        for (auto& channel : w->channels)
            if (channel->active && (held(channel->sound) || held(channel->pendingSound))) return true;
    }
    for (auto& g : player.syncGroups) {
        if (!g) continue;
        // This mutex is not recursive, so a caller must not already hold a group's lock, and the
        // predicate must not take one. Only one owner's lock is held at a time.
        std::lock_guard<std::mutex> hold(g->lock);
        for (auto& track : g->tracks)
            if (track && (held(track->sound) || held(track->pendingSound))) return true;
    }
    return false;
}

}  // namespace

void COggAudio::CreateWorkers(int32_t count, int32_t sourceCount) {
    workerCount = count;
    // Rounded down so that every worker gets the same number of channels: 130 sources over 4
    // workers give 128 slots, 32 each. The count must not be zero.
    voiceSlots = sourceCount - sourceCount % count;
    workers.clear();
    // The workers are only constructed here; WorkerForVoice initialises each one when a voice
    // first needs it.
    for (int32_t i = 0; i < count; ++i) workers.push_back(std::make_unique<OggStreamWorker>());
}

void COggAudio::Release() {
    for (auto& worker : workers) OggStreamWorker_Shutdown(worker.get());
    workers.clear();
    // With the count at zero, WorkerForVoice and FindChannel return null instead of indexing the
    // emptied vector.
    workerCount = 0;
    for (auto& group : syncGroups) {
        if (!group) continue;
        AudioSyncGroup_Shutdown(group.get());
        group.reset();
    }
    syncGroups.clear();
}

// Voices are interleaved over the workers: with 4 workers, voice 9 belongs to worker 1 (9 % 4),
// channel 2 (9 / 4). The worker is initialised on first use; if that fails the result is null,
// channel is left unwritten, and the next call tries again.
OggStreamWorker* COggAudio::WorkerForVoice(int32_t i, int32_t* channel) {
    if (workerCount <= 0 || i < 0) return nullptr;
    OggStreamWorker* worker = workers[static_cast<size_t>(i % workerCount)].get();
    if (!worker->initialised && !OggStreamWorker_Init(worker, i % workerCount, workerCount, voiceSlots / workerCount))
        return nullptr;
    if (channel) *channel = i / workerCount;
    return worker;
}

// Unlike WorkerForVoice this never starts a worker: one that is not initialised has no channel to
// find. Group -1 means an ordinary voice; otherwise the tracks of that group are searched for the
// slot index.
SOggChannel* COggAudio::FindChannel(int32_t i, int32_t group) {
    if (group == -1) {
        if (workerCount <= 0 || i < 0) return nullptr;
        OggStreamWorker* worker = workers[static_cast<size_t>(i % workerCount)].get();
        const size_t channel = static_cast<size_t>(i / workerCount);
        return worker->initialised && channel < worker->channels.size() ? worker->channels[channel].get() : nullptr;
    }
    AudioSyncGroup* g = SyncGroup(group);
    if (!g) return nullptr;
    for (auto& track : g->tracks)
        if (track->slotIndex == i) return track.get();
    return nullptr;
}

int32_t COggAudio::PlaySound(SoundAsset* sound, AudioVoice* voice, int32_t group) {
    // A stream is decoded from its file, so without a path there is nothing to play.
    if (sound->streamed && sound->path.empty()) {
        Audio_Print("COggAudio::PlaySound- could not find audio file for sound %s\n", sound->name.c_str());
        return -1;
    }
    // An ordinary voice yields its channel number within the worker; a group yields what
    // AudioSyncGroup_AddTrack returns. The voice is needed only in the first case.
    if (group == -1) {
        if (!voice) return -1;
        int32_t channel = voice->sourceIndex / (workerCount > 0 ? workerCount : 1);
        if (OggStreamWorker* worker = WorkerForVoice(voice->sourceIndex, &channel))
            OggStreamWorker_Play(worker, channel, sound, voice);
        return channel;
    }
    AudioSyncGroup* g = SyncGroup(group);
    if (!g) return 0;
    return AudioSyncGroup_AddTrack(g, sound);
}

void COggAudio::StopVoice(int32_t i) {
    int32_t channel = 0;
    if (OggStreamWorker* worker = WorkerForVoice(i, &channel)) OggStreamWorker_Stop(worker, channel);
}

void COggAudio::PauseVoice(int32_t i) {
    int32_t channel = 0;
    OggStreamWorker* worker = WorkerForVoice(i, &channel);
    if (!worker) return;
    const int32_t state = StateOfSourceAt(i);
    if (state == AL_PLAYING) alSourcePause(Audio_SourceName(i));
    // A source that is neither playing nor paused, such as one not yet started, cannot be paused
    // through AL, so only the worker's mark records the request.
    if (state != AL_PAUSED) OggStreamWorker_MarkPause(worker, channel, true);
}

void COggAudio::ResumeVoice(int32_t i, AudioVoice* voice) {
    int32_t channel = 0;
    OggStreamWorker* worker = WorkerForVoice(i, &channel);
    if (!worker) return;
    const int32_t state = StateOfSourceAt(i);
    // The mirror of PauseVoice: the AL source is resumed only if it was paused, while the mark is
    // lifted unless the source already plays. Without a voice the listener mask is 1.
    if (state == AL_PAUSED) alSourcePlayWithMask(Audio_SourceName(i), voice ? voice->listenerMask : 1);
    if (state != AL_PLAYING) OggStreamWorker_MarkPause(worker, channel, false);
}

void COggAudio::SetVoicePosition(int32_t i, float seconds) {
    int32_t channel = 0;
    if (OggStreamWorker* worker = WorkerForVoice(i, &channel)) OggStreamWorker_SetPosition(worker, channel, seconds);
}

void COggAudio::SetVoiceLoopStart(int32_t i, double seconds) {
    int32_t channel = 0;
    if (OggStreamWorker* worker = WorkerForVoice(i, &channel)) OggStreamWorker_SetLoopStart(worker, channel, seconds);
}

void COggAudio::SetVoiceLoopEnd(int32_t i, double seconds) {
    int32_t channel = 0;
    if (OggStreamWorker* worker = WorkerForVoice(i, &channel)) OggStreamWorker_SetLoopEnd(worker, channel, seconds);
}

void COggAudio::SetVoiceLoop(int32_t i, bool loop) {
    int32_t channel = 0;
    if (OggStreamWorker* worker = WorkerForVoice(i, &channel)) OggStreamWorker_SetLooping(worker, channel, loop);
}

void COggAudio::Update(std::vector<AudioVoice*>& voices) {
    for (auto& w : workers) {
        OggStreamWorker* worker = w.get();
        if (!worker->initialised) continue;
        OggStreamWorker_Poll(worker);
        for (auto& channel : worker->channels) {
            const int32_t k = channel->slotIndex;
            // This leaves the worker's remaining channels as well, which relies on slot indices
            // rising from channel to channel.
            if (k < 0 || static_cast<size_t>(k) >= voices.size()) break;
            AudioVoice* voice = voices[static_cast<size_t>(k)];
            if (!voice->active || !voice->decoder) continue;
            bool active;
            {
                // Held just long enough to copy the flag, so the worker is not blocked while the
                // voice is freed.
                std::lock_guard<std::recursive_mutex> hold(worker->lock);
                active = channel->active;
            }
            if (!active) {
                // The voice still counts as active but its channel has stopped, so the sound has
                // ended: the end is queued under the source's name, then the voice is released.
                EndedQueue_DecoderEnded(Audio_SourceName(k));
                Audio_FreeVoice(voice);
            }
        }
    }
    std::vector<SoundAsset*>& streams = g_AudioCore.streams;
    for (size_t i = streams.size(); i-- > 0;) {
        SoundAsset* stream = streams[i];
        // Audio_DestroyStreamCore only sets this flag. The object is deleted here, once no active
        // channel or track has it as current or pending sound, because a decoding thread may still
        // be reading it.
        if (!stream || !stream->destroyed) continue;
        if (!AnyChannelHolds(*this, [stream](const SoundAsset* sound) { return sound == stream; })) {
            stream->Release();
            delete stream;
            // The entry is emptied, not erased: stream ids are table indices plus a base, and
            // erasing would shift the later ones.
            streams[i] = nullptr;
        }
    }
    for (auto& group : syncGroups) {
        if (!group) continue;
        if (AudioSyncGroup_ReportError(group.get())) {
            AudioSyncGroup_Shutdown(group.get());
            // The slot stays in the table as null, so other groups keep their index and
            // CreateSyncGroup can reuse this one.
            group.reset();
        } else if (Audio_MainThreadPolling() && !group->threadStarted) {
            // In polling mode a group without its own thread gets its mixing pass from this call,
            // and would make no progress without it.
            AudioSyncGroup_RunPass(group.get());
        }
    }
}

void COggAudio::FillSoundInfo(SoundAsset* sound) { SOggChannel::ReadInfo(sound); }

bool COggAudio::GroupInUse(uint32_t group) {
    // Streams are left out, since the question concerns sounds that belong to an audio group. The
    // null test is needed because a channel may have no pending sound.
    return AnyChannelHolds(*this, [group](const SoundAsset* sound) { return sound && !sound->streamed && sound->group == group; });
}

// Works out what is heard now, not how far the decoder has got. Each table entry describes one
// queued buffer as pairs of an offset in the buffer and the sound position found there; a buffer
// that crosses a loop point needs more than one pair. The result is in seconds, or 0 when the
// channel, the worker, the rate or the table is missing.
float COggAudio::VoicePosition(const AudioVoice* v, SoundAsset* sound) {
    const uint32_t source = Audio_SourceName(v->sourceIndex);
    if (sound->sampleRate <= 0) FillSoundInfo(sound);
    SOggChannel* channel = FindChannel(v->sourceIndex, -1);
    int32_t channelIndex = 0;
    OggStreamWorker* worker = WorkerForVoice(v->sourceIndex, &channelIndex);
    if (!channel || !worker || sound->sampleRate <= 0) return 0.0f;
    std::deque<std::vector<std::pair<int64_t, int64_t>>> table;
    int32_t offset = 0, queued = 0, processed = 0;
    {
        // The table and the source's counters are taken under one lock, so that they describe the
        // same queue.
        std::lock_guard<std::recursive_mutex> hold(worker->lock);
        table = channel->positionTable;
        alGetSourcei(source, AL_SAMPLE_OFFSET, &offset);
        alGetSourcei(source, AL_BUFFERS_QUEUED, &queued);
        alGetSourcei(source, AL_BUFFERS_PROCESSED, &processed);
    }
    if (table.empty()) return 0.0f;
    // Processed buffers sit at the front of the queue, so their count is the index of the one
    // playing; it is limited to the last entry.
    size_t k = static_cast<size_t>(std::max(processed, 0));
    if (k >= table.size()) k = table.size() - 1;
    std::pair<int64_t, int64_t> pair{0, 0};
    for (const auto& entry : table[k]) {
        // The last pair at or before the offset applies. With pairs (0, 44000) and (100, 0),
        // offset 150 picks the second and gives 0 + 150 - 100 = 50.
        if (entry.first > offset) break;
        pair = entry;
    }
    const int64_t position = pair.second + offset - pair.first;
    return static_cast<float>(position) / static_cast<float>(sound->sampleRate);
}

uint32_t COggAudio::DecodeWhole(SoundAsset* sound) { return DecompressOgg(sound); }

AudioSyncGroup* COggAudio::SyncGroup(int32_t index) {
    // Null stands both for an index outside the table and for an emptied slot, so callers need a
    // single test.
    if (index < 0 || static_cast<size_t>(index) >= syncGroups.size()) return nullptr;
    return syncGroups[static_cast<size_t>(index)].get();
}

int32_t COggAudio::CreateSyncGroup(bool loop) {
    auto group = std::make_unique<AudioSyncGroup>();
    group->looping = loop ? 1 : 0;
    // The first empty slot is taken before the table grows, so the index of a destroyed group can
    // come back for a new one.
    size_t index = 0;
    while (index < syncGroups.size() && syncGroups[index]) ++index;
    if (index == syncGroups.size()) syncGroups.emplace_back();
    // Made whole before the table holds it: memory that runs out midway (the game's end for want
    // of it) left a group of fewer tracks than it counted, which the game end's pass read past.
    const int32_t stride = workerCount > 0 ? workerCount : 4;
    AudioSyncGroup_Init(group.get(), static_cast<int32_t>(index), stride, voiceSlots / stride, true);
    syncGroups[index] = std::move(group);
    return static_cast<int32_t>(index);
}

int32_t COggAudio::SyncGroupSampleRate(int32_t index) {
    AudioSyncGroup* g = SyncGroup(index);
    if (!g) return -1;
    std::lock_guard<std::mutex> hold(g->lock);
    return g->frequency;
}

int32_t COggAudio::SyncGroupChannels(int32_t index) {
    AudioSyncGroup* g = SyncGroup(index);
    if (!g) return -1;
    std::lock_guard<std::mutex> hold(g->lock);
    // 0 stands for any other format, and Audio_PlayInSyncGroupCore then skips its channel check.
    return g->format == AL_FORMAT_MONO16 ? 1 : g->format == AL_FORMAT_STEREO16 ? 2 : 0;
}

// --- streams ---

int32_t Audio_CreateStreamCore(const char* path) {
    auto* stream = new SoundAsset();
    stream->streamed = true;
    stream->compressed = true;
    stream->alBuffer = 0;
    stream->channels = 1;
    stream->length = 0.0f;
    stream->name = path ? path : "";
    stream->path = stream->name;
    // Only the path is stored; the file is not opened here. The base keeps stream ids in a range
    // of their own, which Audio_DestroyStreamCore checks.
    return kAudioStreamBase + AudioTable_Insert(g_AudioCore.streams, stream);
}

int32_t Audio_DestroyStreamCore(int32_t id) {
    if (id < kAudioStreamBase || id >= static_cast<int32_t>(kAudioVoiceBase)) {
        Audio_Print("audio_destroy_stream : Invalid stream id: %d\n", id);
        return -1;
    }
    SoundAsset* stream = Audio_LookupStream(id - kAudioStreamBase);
    if (!stream) return -1;
    // The voices playing the stream are stopped first; the flag then leaves the deletion to
    // COggAudio::Update.
    for (AudioVoice* v : g_AudioCore.voices)
        if (v->soundId == static_cast<uint32_t>(id)) Audio_StopVoice(v, true);
    stream->destroyed = true;
    return 1;
}

// --- sync groups ---

int32_t Audio_SyncGroupCreateCore(bool loop) {
    const int32_t index = g_OggAudio.CreateSyncGroup(loop);
    Audio_CheckALError("QZAL_SyncGroupCreate");
    return index;
}

void Audio_DestroySyncGroupCore(int32_t index) {
    AudioSyncGroup* g = g_OggAudio.SyncGroup(index);
    if (!g) return;
    AudioSyncGroup_Shutdown(g);
    g_OggAudio.syncGroups[static_cast<size_t>(index)].reset();
}

// Every refusal prints its reason and returns -1. The tests run from the sound itself to its fit
// with the group, whose rate and channel count matter only once they are positive: a 48000 Hz
// sound is refused by a group running at 44100 Hz.
int32_t Audio_PlayInSyncGroupCore(int32_t index, int32_t soundId) {
    SoundAsset* sound = Audio_LookupSound(soundId);
    if (!sound) {
        Audio_Print("Error: no sound exists for soundid %d\n", soundId);
        return -1;
    }
    const std::string* nameEntry = Audio_SoundName(soundId);
    const char* name = nameEntry ? nameEntry->c_str() : sound->name.c_str();
    if (!sound->UsesDecoder()) {
        Audio_Print("Error: cannot play uncompressed sounds in a sync group\n");
        return -1;
    }
    if (!Audio_GroupIsLoadedCore(static_cast<int32_t>(sound->group))) {
        Audio_Print("%s: Audio Group %d is not loaded\n", name, static_cast<int>(sound->group));
        return -1;
    }
    const int32_t rate = g_OggAudio.SyncGroupSampleRate(index);
    if (rate > 0 && rate != sound->SampleRate()) {
        Audio_Print("Error: Cannot mix assets of differing sample rates in a sync group.\nNote: Sync group %d uses "
                    "assets with a sample rate of %dHz, but asset %s has a sample rate of %dHz\n",
                    index, rate, name, sound->SampleRate());
        return -1;
    }
    const int32_t channels = g_OggAudio.SyncGroupChannels(index);
    if (channels > 0 && channels != sound->Channels()) {
        Audio_Print("Error: Cannot mix assets of differing channel formats in a sync group.\nNote: Sync group %d uses "
                    "assets with %d channel(s), but asset %s has %d channel(s)\n",
                    index, channels, name, sound->Channels());
        return -1;
    }
    // The group's first track fixes its rate and format, so the sound's must be known now.
    sound->SampleRate();
    return g_OggAudio.PlaySound(sound, nullptr, index);
}

void Audio_StartSyncGroupCore(int32_t index) {
    if (AudioSyncGroup* g = g_OggAudio.SyncGroup(index)) AudioSyncGroup_Start(g);
}

void Audio_StopSyncGroupCore(int32_t index) {
    if (AudioSyncGroup* g = g_OggAudio.SyncGroup(index)) AudioSyncGroup_Stop(g);
}

void Audio_PauseSyncGroupCore(int32_t index) {
    if (AudioSyncGroup* g = g_OggAudio.SyncGroup(index)) AudioSyncGroup_Pause(g);
}

void Audio_ResumeSyncGroupCore(int32_t index) {
    if (AudioSyncGroup* g = g_OggAudio.SyncGroup(index)) AudioSyncGroup_Resume(g);
}

bool Audio_SyncGroupIsPlayingCore(int32_t index) {
    AudioSyncGroup* g = g_OggAudio.SyncGroup(index);
    const int32_t state = g ? AudioSyncGroup_GetState(g) : 0;
    // A paused group (state 2) counts as playing too; Audio_SyncGroupIsPausedCore tells the two
    // apart.
    return state == 1 || state == 2;
}

bool Audio_SyncGroupIsPausedCore(int32_t index) {
    AudioSyncGroup* g = g_OggAudio.SyncGroup(index);
    return g && AudioSyncGroup_GetState(g) == 2;
}

// Seconds into the group's mix as heard, or -1 without a group, a rate or a known format.
float Audio_SyncGroupGetTrackPosCore(int32_t index) {
    AudioSyncGroup* g = g_OggAudio.SyncGroup(index);
    if (!g) return -1.0f;
    int32_t frequency, format;
    int64_t position;
    {
        // The three fields are copied together so that they match, and the lock is released before
        // AudioSyncGroup_Length is called.
        std::lock_guard<std::mutex> hold(g->lock);
        frequency = g->frequency;
        format = g->format;
        position = g->position;
    }
    const int32_t k = FormatChannels(format);
    if (frequency <= 0 || k == 0) return -1.0f;
    int32_t offset = 0, queued = 0, processed = 0;
    alGetSourcei(g->alSource, AL_SAMPLE_OFFSET, &offset);
    alGetSourcei(g->alSource, AL_BUFFERS_QUEUED, &queued);
    alGetSourcei(g->alSource, AL_BUFFERS_PROCESSED, &processed);
    const int32_t waiting = queued - processed;
    // The mix position lies ahead of the sound by the buffers still waiting, each 8192 samples
    // over all channels. In stereo that is 4096 frames: position 20480, offset 1000 and 3 waiting
    // give 20480 + 1000 - 12288 = 9192.
    int64_t e = position + offset - (waiting < 1 ? 0 : static_cast<int64_t>(waiting) * (8192 / k));
    // After a loop the mix position is small again while buffers from the end still play: 4096 -
    // 12288 = -8192, and adding the length puts it back near the end.
    if (g->looping && e < 0) e += AudioSyncGroup_Length(g);
    return static_cast<float>(e) / static_cast<float>(frequency);
}

// Any index is accepted; the readers below look it up through SyncGroup each time.
void Audio_SyncGroupDebugCore(int32_t index) { g_OggAudio.debugSyncGroup = index; }

int32_t Audio_SyncDebugTrackCount() {
    AudioSyncGroup* g = g_OggAudio.SyncGroup(g_OggAudio.debugSyncGroup);
    return g ? g->trackCount : 0;
}

// Returns 0 with a full report, or 1 when the chosen group does not exist; the report then holds
// just the table size, which includes emptied slots, and the index.
int32_t Audio_GetSyncDebugInfo(SyncDebugReport* report) {
    *report = SyncDebugReport{};
    report->groupCount = static_cast<int32_t>(g_OggAudio.syncGroups.size());
    report->group = g_OggAudio.debugSyncGroup;
    AudioSyncGroup* g = g_OggAudio.SyncGroup(report->group);
    if (!g) return 1;
    int32_t state = AL_INITIAL, queued = 0, offset = 0;
    alGetSourcei(g->alSource, AL_SOURCE_STATE, &state);
    alGetSourcei(g->alSource, AL_BUFFERS_QUEUED, &queued);
    alGetSourcei(g->alSource, AL_SAMPLE_OFFSET, &offset);
    report->state = state == AL_PLAYING ? 1 : state == AL_PAUSED ? 2 : state == AL_STOPPED ? 3 : 0;
    // Held to the end, because the rest reads the track list and the sounds in it.
    std::lock_guard<std::mutex> hold(g->lock);
    report->position = g->position;
    report->buffersQueued = queued;
    report->failures = g->restartCount;
    const SoundAsset* first = g->trackCount > 0 && g->tracks[0] ? g->tracks[0]->sound : nullptr;
    // The offset in frames is turned into 16-bit bytes and divided by a 16384-byte buffer: stereo
    // at offset 2048 gives 2 * 2048 * 2 / 16384 = 0.5.
    if (queued > 0)
        report->playFraction = static_cast<float>(first ? first->channels : 1) * static_cast<float>(offset) * 2.0f / 16384.0f;
    for (int32_t i = 0; i < g->trackCount; ++i) {
        SOggChannel* t = g->tracks[static_cast<size_t>(i)].get();
        SyncDebugTrack track;
        track.index = i;
        if (SoundAsset* sound = t ? t->sound : nullptr) {
            // No rate means the sound's header has not been read yet, so it is read now, unless it
            // is a stream without a path.
            if (sound->sampleRate <= 0) {
                if (sound->streamed && sound->path.empty())
                    Audio_Print("Warning: No path found for asset '%s'\n", sound->name.c_str());
                else
                    g_OggAudio.FillSoundInfo(sound);
            }
            track.name = sound->name;
            track.channels = sound->channels;
            track.sampleRate = sound->sampleRate;
            track.gainIsZero = sound->gain.Current() == 0.0f;
        } else {
            // An empty track still gets a row, so that rows and track indices stay aligned.
            track.name = "NULL";
        }
        if (t && report->state != 0 && t->decoder.IsOpen()) track.bytes = t->decoder.PcmTotal();
        track.syncLength = t ? t->mixLength : 0;
        report->tracks.push_back(track);
    }
    return 0;
}
