/*
 * Stands between the script runtime and the audio core: public calls check their arguments and the
 * no-audio option here, then go on to the matching core function. Results come back as ids, as
 * ds_map ids or as events that Post hands to the host hooks. Audio_Update drives the events: after
 * the tick it reports ended voices, consumed queue buffers, loaded groups and recorded samples, in
 * that order. Group files take two steps, read and queued by AudioGroup_Load, then attached by a
 * later AudioGroup_ProcessLoads. Shared state is the pending-load list, the host hook table and
 * the user counts of script buffers, which rise when a sound or queue takes a buffer and fall when
 * it lets go.
 */
#include "runner/audio/audio_interface.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>

#include "runner/audio/al/audio_log.h"
#include "runner/audio/al/mixer.h"
#include "runner/audio/audio_bus_struct.h"
#include "runner/audio/core/audio_core.h"
#include "runner/audio/core/audio_emitter.h"
#include "runner/audio/core/audio_group.h"
#include "runner/audio/core/decoder_player.h"
#include "runner/audio/stream/ogg_audio.h"
#include "runner/buffer/buffer_table.h"
#include "runner/buffer/byte_buffer.h"
#include "runner/builtin/misc_builtins.h"
#include "runner/ds/ds_map.h"
#include "runner/platform/runner_options.h"
#include "runner/script/error/error.h"
#include "runner/script/memory/memory.h"
#include "runner/script/value/object_base.h"
#include "runner/script/registry/variable_registry.h"
#include "runner/script/value/conversions.h"

// Hooks filled in by the host. They may be null, so each use below tests the pointer first and has
// its own fallback.
AudioHostServices g_AudioHostServices;

namespace audio_interface {

// One audio-group file read and waiting for the next update.
struct AudioGroupLoadRequest {
    // Singly linked; new requests go in at the head.
    AudioGroupLoadRequest* next = nullptr;
    // Kept for the error messages of AudioGroup_AttachFile, which runs after the read.
    std::string fileName;
    int32_t state = 0;  // 2: file read and waiting
    // The request's own new[] copy of the file. On a successful attach it is released to the core;
    // otherwise it is freed with the request.
    std::unique_ptr<uint8_t[]> bytes;
    size_t size = 0;
    int32_t group = 0;
};

// Head of the waiting requests. Since AudioGroup_Load pushes at the head, the newest request is
// processed first.
AudioGroupLoadRequest* g_pendingLoads = nullptr;

// Compared with a little-endian Word: the file bytes 41 55 44 4F ("A" "U" "D" "O") give
// 0x4F445541.
constexpr uint32_t kAudoTag = 0x4F445541u;  // "AUDO"

// Builds the value byte by byte, so neither the host's byte order nor the alignment of p matters.
// The caller guarantees four readable bytes.
uint32_t Word(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Takes over the map: the hook receives it, or it is destroyed here so that an event nobody
// listens to does not leak. Callers must not use the id afterwards.
void Post(int32_t map, int32_t subtype) {
    if (g_AudioHostServices.postMapEvent)
        g_AudioHostServices.postMapEvent(map, subtype);
    else
        DsMap_Destroy(map);
}

// Builds a map whose values are all numbers, hence the null text array. The two vectors stay
// parallel: entry i of reals belongs to entry i of keys.
int32_t RealMap(std::initializer_list<std::pair<const char*, double>> pairs) {
    std::vector<const char*> keys;
    std::vector<double> reals;
    for (const auto& [k, v] : pairs) {
        keys.push_back(k);
        reals.push_back(v);
    }
    return DsMap_CreateFromPairs(int32_t(keys.size()), keys.data(), reals.data(), nullptr);
}

// The counterpart of the ++userCount in Audio_CreateBufferSoundChecked and Audio_QueueSound. A
// buffer that is already gone has no count left to lower, so a failed lookup is simply skipped.
void ReleaseBufferUser(int32_t index) {
    ByteBuffer* buffer = Buffer_Get(index);
    if (!buffer) return;
    if (--buffer->userCount < 0) DebugConsole_Output("Decrementing buffer ref count to less than zero\n");
}

// The buffer checks shared by buffer sounds and queued sounds, in their order; false after the
// run-time error.
bool CheckBuffer(const char* name, ByteBuffer* buffer, int32_t index) {
    // Has to come first, because the later tests read through the pointer.
    if (!buffer) {
        Script_RuntimeError("%s: invalid buffer id: %d\n", name, index);
        return false;
    }
    if (buffer->kind == BUFFER_GROW) {
        Script_RuntimeError("%s: unsupported buffer type (buffer_grow)\n", name);
        return false;
    }
    // Tests the bytes written, not the allocated size: a buffer of 1000 bytes that nothing was
    // written to counts as empty.
    if (buffer->usedSize == 0) {
        Script_RuntimeError("%s: buffer with index %d is empty\n", name, index);
        return false;
    }
    return true;
}

// Walks an "AUDO" list (count, then offsets into `base`) and hands each entry to the group's
// sounds. An entry offset or length that leaves the bytes is refused with a message.
void AttachEntries(int32_t group, const uint8_t* base, size_t size, size_t listAt, uint32_t count) {
    // The position i in the list is the sound's index within the group, so skipped entries still
    // use up their number. The caller has already checked that count offsets fit behind listAt.
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t at = Word(base + listAt + 4u * i);
        // Offset 0 marks an entry without data; the core is still told, with a null pointer and
        // size 0.
        if (at == 0) {
            Audio_AttachSoundData(uint32_t(group), i, nullptr, 0);
            continue;
        }
        // The first test keeps size - at from wrapping below zero. With size 100, offset 96 passes
        // with exactly 4 bytes left, while 98 leaves 2 and is refused.
        if (at > size || size - at < 4) {
            Audio_Print("Audio data %u of group %d lies outside its file\n", i, group);
            continue;
        }
        // The size passed is everything from the entry to the end of the file, an upper bound
        // rather than the entry's own length.
        Audio_AttachSoundData(uint32_t(group), i, base + at, size - at);
    }
}

// A struct member that is present, or null; looking never adds one.
RValue* Member(QZObjectBase* object, const char* name) {
    // A negative id means the name is not known as a variable, so no lookup is made. A slot that
    // exists but is unset counts as absent too.
    const int32_t id = Variable_FindId(name);
    RValue* v = id < 0 ? nullptr : object->FindVariable(id);
    return v && v->Kind() != VALUE_UNSET ? v : nullptr;
}

// Turns a core status into the run-time error. The wrappers below call the core inside the
// argument list, so the core call has already happened when the status is looked at.
void CheckEmitter(int32_t emitter, int32_t status) {
    if (status != 0) Script_RuntimeError("Audio emitter with index %d does not exist!\n", emitter);
}

}  // namespace audio_interface

using namespace audio_interface;

// Read from the option on each call, not cached; the functions here use it as their early exit and
// answer -1, false or a default.
bool Audio_Disabled() { return g_RunnerOptions.noAudio; }

// --- life cycle ---

void Audio_Init() {
    if (Audio_Disabled()) return;
    // Set before the core starts, so the core never runs its start-up without a decoder player.
    Audio_SetDecoderPlayer(&g_OggAudio);
    Audio_InitCore();
    // Needs the running core; Audio_Quit undoes these steps in reverse, struct first and core
    // second.
    Audio_MakeMainBusStruct();
}

void Audio_PrepareAssets() {
    if (Audio_Disabled()) return;
    Audio_PrepareAssetsCore();
}

void Audio_PostSystemStatus() {
    // There is no early exit here, because the disabled state is itself something to report. Where
    // texts has an entry the value is that text, and the 0 in reals only fills the place.
    const char* keys[] = {"event_type", "status"};
    const double reals[] = {0, 0};
    const char* texts[] = {"audio_system_status", Audio_Disabled() ? "unavailable" : "available"};
    Post(DsMap_CreateFromPairs(2, keys, reals, texts), 75);
}

void Audio_Update() {
    if (Audio_Disabled()) return;
    // The tick comes before the lists are taken, so whatever it adds to them is reported in this
    // same update.
    Audio_Tick();
    std::vector<EndedRecord> ended;
    Audio_TakeEndedVoices(&ended);
    for (const EndedRecord& r : ended)
        Post(RealMap({{"sound_id", r.voiceId}, {"asset_id", r.soundId}, {"was_stopped", r.stopped ? 1 : 0}}), 80);
    // Lowers the user counts of consumed buffers as well as posting, so it must run regularly even
    // when no script listens.
    Audio_PostQueueEvents();
    AudioGroup_ProcessLoads();
    // Each recorder slot with waiting samples gets a fresh buffer and one event per update; slots
    // with nothing to read post nothing.
    for (int32_t i = 0; i < Audio_RecorderSlotCount(); ++i) {
        const int32_t bytes = Audio_RecorderAvailableBytes(i);
        if (bytes <= 0) continue;
        const int32_t index = Buffer_Create(bytes, BUFFER_FAST, 0);
        ByteBuffer* buffer = Buffer_Get(index);
        if (!buffer) continue;
        Audio_ReadRecorderSamples(i, buffer->data, bytes);
        // The samples were written straight into data, past the buffer's own write path, so the
        // used size is set by hand and kept within the allocated size.
        buffer->usedSize = bytes < buffer->size ? bytes : buffer->size;
        const int32_t map = RealMap({{"buffer_id", index}, {"channel_index", i}, {"data_len", bytes}});
        // With the hook, both the map and the buffer pass to the host, which needs the buffer
        // index to deal with it after the event.
        if (g_AudioHostServices.postMapEventWithBuffer) {
            g_AudioHostServices.postMapEventWithBuffer(map, index, 73);
        } else {
            // Without the hook nobody else knows of either, so both are freed here; otherwise each
            // update with samples would leak a pair.
            DsMap_Destroy(map);
            Buffer_Free(index);
        }
    }
}

void Audio_PollOggStreams() {
    // Streams are advanced from here only when the core says that the main thread does the
    // polling.
    if (Audio_Disabled() || !Audio_MainThreadPolling()) return;
    g_OggAudio.Update(Audio_Voices());
}

void Audio_Quit() {
    // Comes before the disabled test: the list belongs to this code, not to the core, and can be
    // emptied either way.
    AudioGroup_DropRequests();
    if (Audio_Disabled()) return;
    // The struct goes while the core it refers to is still up.
    Audio_ReleaseMainBusStruct();
    Audio_QuitCore();
}

void Audio_StopAll(bool immediately) {
    if (Audio_Disabled()) return;
    Audio_StopAllVoices(immediately);
}

// --- group files ---

bool AudioGroup_Load(int32_t group) {
    // Accepts groups 1 to count - 1. True means that the file was read and queued, not that the
    // group is ready; that is announced by the event from AudioGroup_ProcessLoads.
    if (Audio_Disabled() || group == 0 || group < 0 || group >= Audio_GroupCountCore()) return false;
    // Looks at the core's state, which a request still in the list has not changed. Two calls
    // before the next update therefore queue two requests, and AudioGroup_ProcessLoads drops the
    // second one it reaches.
    if (Audio_GroupIsLoadedCore(group) || Audio_GroupIsLoadingCore(group)) return false;
    char name[128];
    std::snprintf(name, sizeof(name), "audiogroup%d.dat", group);
    size_t size = 0;
    uint8_t* bytes = g_AudioHostServices.readBundleFile ? g_AudioHostServices.readBundleFile(name, &size) : nullptr;
    if (!bytes) {
        Audio_Print("Failed to load %s\n", name);
        return false;
    }
    auto* request = new AudioGroupLoadRequest();
    request->fileName = name;
    request->group = group;
    // Copied because the hook's block is returned with Mem_Free, while the block handed to the
    // core ends in delete[] in AudioGroup_ProcessLoads. An empty file still gets one byte, so the
    // pointer is not null, and then fails the format check.
    request->bytes.reset(new uint8_t[size ? size : 1]);
    if (size) std::memcpy(request->bytes.get(), bytes, size);
    Mem_Free(bytes);
    request->size = size;
    // Marks the request as ready for AudioGroup_ProcessLoads, which leaves requests in other
    // states in the list.
    request->state = 2;
    request->next = g_pendingLoads;
    g_pendingLoads = request;
    return true;
}

bool AudioGroup_AttachFile(int32_t group, const uint8_t* bytes, size_t size, const char* fileName) {
    // Layout read here: tag at byte 8, chunk length at 12, entry count at 16, offsets from 20 on.
    // A file too short for a field reads it as 0, which ends in the format error instead of a read
    // past the end.
    const uint32_t tag = size >= 12 ? Word(bytes + 8) : 0;
    const uint32_t length = size >= 16 ? Word(bytes + 12) : 0;
    if (tag != kAudoTag || length == 0) {
        Audio_Print("Format error loading %s, id=%08x, size=%08x\n", fileName, tag, length);
        return false;
    }
    const uint32_t count = size >= 20 ? Word(bytes + 16) : 0;
    // The size test comes first so that size - 20 cannot wrap. The product is taken in 64 bits: a
    // count of 0x40000001 would give 4 in 32 bits and pass. A 28-byte file has room for 2 entries.
    if (size < 20 || uint64_t(count) * 4 > size - 20) {
        Audio_Print("Format error loading %s: %u entries do not fit the file\n", fileName, count);
        return false;
    }
    // The base is the start of the file, so the offsets count from there and not from the list.
    // The sounds get pointers into bytes, which must outlive them.
    AttachEntries(group, bytes, size, 20, count);
    return true;
}

void AudioGroup_ProcessLoads() {
    if (Audio_Disabled()) return;
    // Points at the link that leads to the current request, so unlinking the head and unlinking a
    // middle entry are the same assignment.
    AudioGroupLoadRequest** link = &g_pendingLoads;
    while (AudioGroupLoadRequest* request = *link) {
        if (request->state != 2) {
            link = &request->next;
            continue;
        }
        *link = request->next;
        // A second request for a group that has started loading meanwhile must not point the
        // sounds at a block that is then thrown away.
        if (Audio_GroupCanStartLoad(request->group) &&
            AudioGroup_AttachFile(request->group, request->bytes.get(), request->size, request->fileName.c_str()))
            Audio_GroupStartLoadCore(request->group, request->bytes.release());
        // After a successful attach the bytes have been released to the core and only the request
        // goes. If the group could not start or the file was refused, the bytes are freed with it.
        delete request;
    }
    // Takes finished groups one at a time until -1, and posts one event for each. Only after that
    // are the blocks the core no longer needs deleted.
    for (int32_t group = Audio_TakeLoadedGroup(); group != -1; group = Audio_TakeLoadedGroup()) {
        const char* keys[] = {"type", "group_id"};
        const double reals[] = {0, double(group)};
        const char* texts[] = {"audiogroup_load", nullptr};
        Post(DsMap_CreateFromPairs(2, keys, reals, texts), 72);
    }
    while (uint8_t* block = Audio_TakeGroupDataToFree()) delete[] block;
}

void AudioGroup_DropRequests() {
    // Unlinks before deleting, so the head never points at a freed request. The file bytes go with
    // their requests.
    while (AudioGroupLoadRequest* request = g_pendingLoads) {
        g_pendingLoads = request->next;
        delete request;
    }
}

int32_t AudioGroup_PendingRequests() {
    // Counts requests, not groups: a group asked for twice before an update counts twice.
    int32_t n = 0;
    for (const AudioGroupLoadRequest* r = g_pendingLoads; r; r = r->next) ++n;
    return n;
}

// --- playing ---

void Audio_InitPlayParams(AudioPlayRequest* request) { *request = AudioPlayRequest{}; }

int32_t Audio_PlaySound(const AudioPlayRequest& request) {
    if (Audio_Disabled()) return -1;
    // Copies the request into the core's parameters, narrowing the real values to float. Nothing
    // is checked here; the answer is whatever Audio_StartVoice returns.
    AudioVoiceParams params;
    params.kind = request.kind;
    // The emitter only matters for kind 2; for other kinds -1 is passed, so a leftover emitter
    // number has no effect.
    params.SetSound(request.sound, request.kind == 2 ? request.emitter : -1, float(request.priority), request.loop);
    params.gain = float(request.gain);
    params.offset = float(request.offset);
    params.pitch = float(request.pitch);
    params.listenerMask = request.listenerMask;
    params.x = request.x;
    params.y = request.y;
    params.z = request.z;
    params.falloffReference = request.falloffReference;
    params.falloffMaximum = request.falloffMaximum;
    params.falloffFactor = request.falloffFactor;
    return Audio_StartVoice(params);
}

// Only fills in the request from the struct; starting the voice is left to the caller. Members
// that are absent keep the defaults, and a null struct leaves all of them.
void Audio_PlaySoundExt(AudioPlayRequest* request, QZObjectBase* params) {
    Audio_InitPlayParams(request);
    if (!params) return;
    auto member = [params](const char* name) { return Member(params, name); };
    if (RValue* v = member("sound")) request->sound = RValue_ToInt32(*v);
    if (RValue* v = member("priority")) request->priority = RValue_ToReal(*v);
    if (RValue* v = member("loop")) request->loop = RValue_ToBool(*v);
    if (RValue* v = member("gain")) request->gain = RValue_ToReal(*v);
    if (RValue* v = member("offset")) request->offset = RValue_ToReal(*v);
    if (RValue* v = member("pitch")) request->pitch = RValue_ToReal(*v);
    // Converted through a signed integer, so -1 from a script becomes a mask with all 32 bits set.
    if (RValue* v = member("listener_mask")) request->listenerMask = uint32_t(RValue_ToInt32(*v));
    // "position" wins over "emitter": its mere presence skips the emitter branch, even when it
    // holds no struct.
    if (RValue* v = member("position")) {
        // A "position" that holds no struct places nothing (the request stays as it was).
        if (v->Kind() == VALUE_OBJECT && v->obj) {
            request->kind = 1;
            QZObjectBase* p = v->obj;
            auto set = [p](const char* name, float* out) {
                // A coordinate or falloff member that is missing leaves the request's default in
                // place, so a struct with just x and y is enough.
                if (RValue* m = Member(p, name)) *out = float(RValue_ToReal(*m));
            };
            set("x", &request->x);
            set("y", &request->y);
            set("z", &request->z);
            set("falloff_ref", &request->falloffReference);
            set("falloff_max", &request->falloffMaximum);
            set("falloff_fac", &request->falloffFactor);
        }
    } else if (RValue* e = member("emitter")) {
        // Kind 2 is what makes Audio_PlaySound pass the emitter on.
        request->kind = 2;
        request->emitter = RValue_ToInt32(*e);
    }
}

// --- buffer sounds, play queues, streams ---

void Audio_PostQueueEvents() {
    if (Audio_Disabled() || Audio_QueueEventCount() == 0) return;
    std::vector<QueueEvent> events;
    // The events move to a local list before any is posted.
    Audio_TakeQueueEvents(&events);
    for (const QueueEvent& e : events) {
        // One event stands for one queued piece of a buffer and balances the one count added by
        // Audio_QueueSound. The count drops before the event goes out, so its receiver finds this
        // use already ended.
        ReleaseBufferUser(e.bufferIndex);
        Post(RealMap({{"queue_id", e.queueId}, {"buffer_id", e.bufferIndex}, {"queue_shutdown", e.shutdown ? 1 : 0}}),
             74);
    }
}

int32_t Audio_CreateBufferSoundChecked(int32_t index, int32_t format, int32_t rate, int32_t offset, int32_t length,
                                       int32_t channels) {
    if (Audio_Disabled()) return -1;
    constexpr const char* kName = "audio_create_buffer_sound";
    ByteBuffer* buffer = Buffer_Get(index);
    if (!CheckBuffer(kName, buffer, index)) return -1;
    // The two accepted codes, 1 and 4, are passed to the core as 1 and 2.
    if (format != 1 && format != 4) {
        Script_RuntimeError("%s: unsupported format (use buffer_u8 or buffer_s16)\n", kName);
        return -1;
    }
    if (rate < 8000 || rate > 48000) {
        Script_RuntimeError("%s: unsupported sample rate (use a value between 8kHz and 48kHz)\n", kName);
        return -1;
    }
    if (offset < 0) {
        Script_RuntimeError("%s: offset cannot be a negative value\n", kName);
        return -1;
    }
    // In 64 bits: offset + length must not wrap past the check.
    if (int64_t(offset) + length > buffer->usedSize) {
        Script_RuntimeError("%s: not enough data in buffer to create sound with offset %d length %d", kName, offset,
                            length);
        return -1;
    }
    // The cast turns negative values into huge ones, so a single comparison accepts exactly 0, 1
    // and 2.
    if (uint32_t(channels) >= 3) {
        Script_RuntimeError("%s: channels should be audio_mono, audio_stereo, or audio_3d", kName);
        return -1;
    }
    // Still needed after the range test, which a negative length passes easily: offset 10 with
    // length -5 gives 5.
    if (length <= 0) {
        Script_RuntimeError("%s: length must be greater than zero", kName);
        return -1;
    }
    const int32_t sound =
        Audio_CreateBufferSound(buffer->data, uint32_t(index), format == 1 ? 1 : 2, rate, offset, length, channels);
    // Counted only once the sound exists; Audio_FreeBufferSound takes the count back. Counting a
    // failed attempt would leave the buffer marked as in use for good.
    if (sound != -1) ++buffer->userCount;
    return sound;
}

bool Audio_FreeBufferSound(int32_t sound) {
    if (Audio_Disabled()) return false;
    // The core answers with the index of the buffer behind the sound, or -1 when there was nothing
    // to free, in which case no count may be lowered.
    const int32_t index = Audio_FreeBufferSoundCore(sound);
    if (index == -1) return false;
    ReleaseBufferUser(index);
    return true;
}

int32_t Audio_CreatePlayQueue(int32_t format, int32_t rate, int32_t channels, int32_t flag) {
    if (Audio_Disabled()) return -1;
    if (uint32_t(channels) >= 3) {
        Script_RuntimeError("audio_create_play_queue: channels should be audio_mono, audio_stereo, or audio_3d");
        return -1;
    }
    if (rate < 8000 || rate > 48000) {
        Script_RuntimeError(
            "audio_create_play_queue: unsupported sample rate (use a value between 8kHz and 48kHz)\n");
        return -1;
    }
    if (format != 1 && format != 4) {
        Script_RuntimeError("audio_create_play_queue: unsupported format (use buffer_u8 or buffer_s16)");
        return -1;
    }
    // The format code is mapped as for buffer sounds, and any nonzero flag counts as true.
    return Audio_CreatePlayQueueCore(format == 1 ? 1 : 2, rate, channels, flag != 0);
}

int32_t Audio_QueueSound(int32_t queue, int32_t index, int32_t offset, int32_t length) {
    if (Audio_Disabled()) return -1;
    constexpr const char* kName = "audio_queue_sound";
    ByteBuffer* buffer = Buffer_Get(index);
    if (!CheckBuffer(kName, buffer, index)) return -1;
    if (offset < 0) {
        Script_RuntimeError("%s: offset cannot be a negative value\n", kName);
        return -1;
    }
    // Added in 64 bits: offset 2147483647 with length 1 would otherwise wrap to a negative sum and
    // pass.
    if (int64_t(offset) + length > buffer->usedSize) {
        Script_RuntimeError("%s: not enough data in buffer to queue sound with offset %d and length %d", kName, offset,
                            length);
        return -1;
    }
    if (length <= 0) {
        Script_RuntimeError("%s: length must be greater than zero", kName);
        return -1;
    }
    const int32_t result = Audio_QueueBufferSound(queue, buffer->data, uint32_t(index), offset, length);
    // One count for each successful call, so a buffer queued three times has three users until its
    // three events have been handled by Audio_PostQueueEvents.
    if (result != -1) ++buffer->userCount;
    return result;
}

bool Audio_FreePlayQueue(int32_t queue) {
    if (Audio_Disabled()) return false;
    const bool result = Audio_FreePlayQueueCore(queue);
    // Events are drained at once instead of at the next update, so the buffers the freed queue
    // gave up lose their users before this call returns.
    Audio_PostQueueEvents();
    return result;
}

int32_t Audio_CreateStream(const char* fileName) {
    if (Audio_Disabled()) return -1;
    std::string path;
    // The save area is asked first, so a file there hides one of the same name in the bundle,
    // which is only tried when the first lookup fails.
    const bool found = (g_AudioHostServices.savePath && g_AudioHostServices.savePath(fileName, &path)) ||
                       (g_AudioHostServices.bundlePath && g_AudioHostServices.bundlePath(fileName, &path));
    if (!found) {
        Script_RuntimeError("audio_create_stream: could not find file '%s'\n", fileName);
        return -1;
    }
    return Audio_CreateStreamCore(path.c_str());
}

int32_t Audio_DestroyStream(int32_t sound) { return Audio_Disabled() ? -1 : Audio_DestroyStreamCore(sound); }

// --- emitters and listener ---

int32_t Audio_EmitterCreate() { return Audio_Disabled() ? -1 : Audio_EmitterCreateCore(); }
bool Audio_EmitterExists(int32_t e) { return !Audio_Disabled() && Audio_EmitterExistsCore(e); }
void Audio_EmitterFree(int32_t e) {
    if (!Audio_Disabled()) CheckEmitter(e, Audio_EmitterFreeCore(e));
}
void Audio_EmitterPosition(int32_t e, double x, double y, double z) {
    if (!Audio_Disabled()) CheckEmitter(e, Audio_EmitterPositionCore(e, x, y, z));
}
void Audio_EmitterVelocity(int32_t e, double x, double y, double z) {
    if (!Audio_Disabled()) CheckEmitter(e, Audio_EmitterVelocityCore(e, x, y, z));
}
// The outputs are zeroed before the core is asked, so the caller has defined values when audio is
// disabled.
void Audio_EmitterGetPosition(int32_t e, float* x, float* y, float* z) {
    *x = *y = *z = 0.0f;
    if (!Audio_Disabled()) CheckEmitter(e, Audio_EmitterGetPositionCore(e, x, y, z));
}
void Audio_EmitterGetVelocity(int32_t e, float* x, float* y, float* z) {
    *x = *y = *z = 0.0f;
    if (!Audio_Disabled()) CheckEmitter(e, Audio_EmitterGetVelocityCore(e, x, y, z));
}
void Audio_EmitterFalloff(int32_t e, double reference, double maximum, double factor) {
    if (!Audio_Disabled()) CheckEmitter(e, Audio_EmitterFalloffCore(e, reference, maximum, factor));
}
void Audio_EmitterGain(int32_t e, double gain) {
    if (!Audio_Disabled()) CheckEmitter(e, Audio_EmitterGainCore(e, gain));
}
float Audio_EmitterGetGain(int32_t e) {
    // Gain falls back to 0 when audio is disabled, whereas Audio_EmitterGetPitch falls back to 1.
    float gain = 0.0f;
    if (!Audio_Disabled()) CheckEmitter(e, Audio_EmitterGetGainCore(e, &gain));
    return gain;
}
void Audio_EmitterPitch(int32_t e, double pitch) {
    if (!Audio_Disabled()) CheckEmitter(e, Audio_EmitterPitchCore(e, pitch));
}
float Audio_EmitterGetPitch(int32_t e) {
    float pitch = 1.0f;
    if (!Audio_Disabled()) CheckEmitter(e, Audio_EmitterGetPitchCore(e, &pitch));
    return pitch;
}
void Audio_EmitterSetListenerMask(int32_t e, uint32_t mask) {
    if (!Audio_Disabled()) CheckEmitter(e, Audio_EmitterSetListenerMaskCore(e, mask));
}
int32_t Audio_EmitterGetListenerMask(int32_t e) {
    // The default answer is a mask with just the lowest bit set.
    uint32_t mask = 1;
    if (!Audio_Disabled()) CheckEmitter(e, Audio_EmitterGetListenerMaskCore(e, &mask));
    return int32_t(mask);
}
uint32_t Audio_EmitterGetBusIndex(int32_t e) {
    // Index 0 is also the answer when audio is disabled.
    uint32_t bus = 0;
    if (!Audio_Disabled()) CheckEmitter(e, Audio_EmitterGetBusCore(e, &bus));
    return bus;
}
void Audio_EmitterSetBusIndex(int32_t e, uint32_t bus) {
    if (!Audio_Disabled()) CheckEmitter(e, Audio_EmitterBusCore(e, bus));
}

void Audio_ListenerSetPosition(int32_t listener, double x, double y, double z) {
    // Only listener 0 can be changed; other numbers are ignored without an error. The same holds
    // for velocity and orientation.
    if (!Audio_Disabled() && listener == 0) Audio_ListenerSetPositionCore(listener, x, y, z);
}
void Audio_ListenerSetVelocity(int32_t listener, double x, double y, double z) {
    if (!Audio_Disabled() && listener == 0) Audio_ListenerSetVelocityCore(listener, x, y, z);
}
void Audio_ListenerSetOrientation(int32_t listener, double ax, double ay, double az, double ux, double uy,
                                  double uz) {
    if (!Audio_Disabled() && listener == 0) Audio_ListenerSetOrientationCore(listener, ax, ay, az, ux, uy, uz);
}

int32_t Audio_ListenerGetData(int32_t listener) {
    if (Audio_Disabled()) return -1;
    // Four triples in a fixed order: position, velocity, look-at direction and up vector. The map
    // below depends on that order, and the caller receives the new map's id.
    float v[12];
    if (Audio_ListenerGetDataCore(listener, v) != 0) return -1;
    return RealMap({{"x", v[0]}, {"y", v[1]}, {"z", v[2]}, {"vx", v[3]}, {"vy", v[4]}, {"vz", v[5]},
                    {"lookat_x", v[6]}, {"lookat_y", v[7]}, {"lookat_z", v[8]}, {"up_x", v[9]}, {"up_y", v[10]},
                    {"up_z", v[11]}});
}

int32_t Audio_GetListenerInfo(int32_t index) {
    if (Audio_Disabled()) return -1;
    ListenerInfo info{};
    if (Audio_GetListenerInfoCore(index, &info) != 0) return -1;
    const char* keys[] = {"name", "mask", "index"};
    const double reals[] = {0, double(info.mask), double(info.index)};
    // A null text would turn the entry into the number 0, so a missing name becomes an empty text.
    // The other two entries are null on purpose and take their values from reals.
    const char* texts[] = {info.name ? info.name : "", nullptr, nullptr};
    return DsMap_CreateFromPairs(3, keys, reals, texts);
}

int32_t Audio_GetRecorderInfo(int32_t recorder) {
    if (Audio_Disabled()) return -1;
    std::string name;
    if (Audio_GetRecorderInfoCore(recorder, &name) != 0) return -1;
    const char* keys[] = {"name", "index", "data_format", "sample_rate", "channels"};
    // Apart from the index, the numbers are fixed and not asked from the device. Format 4, rate
    // 16000 and channels 0 are values that Audio_CreateBufferSoundChecked accepts, so a script can
    // pass them on as they are.
    const double reals[] = {0, double(recorder), 4, 16000, 0};
    const char* texts[] = {name.c_str(), nullptr, nullptr, nullptr, nullptr};
    return DsMap_CreateFromPairs(5, keys, reals, texts);
}

// --- overlay, statistics, asset listing ---

void Audio_GetDebugInfo(std::vector<AudioSourceDebugInfo>* records) {
    records->clear();
    // Cleared again on failure, so the caller sees a complete list or an empty one, not a part.
    if (Audio_GetSourceDebugInfo(records) != 0) records->clear();
}

void Audio_KeepMixOutput(bool keep) { Mixer_KeepLastBlock(keep); }

bool Audio_GetMixOutput(std::vector<uint8_t>* samples, int32_t* frames, int32_t* channels, int32_t* bytesPerSample) {
    KeptBlock block;
    // On false the outputs keep their old values. On success the samples are moved out of the
    // local block, which saves copying them.
    if (!Mixer_LastBlock(&block)) return false;
    *samples = std::move(block.samples);
    *frames = block.frames;
    *channels = block.channels;
    *bytesPerSample = block.bytesPerSample;
    return true;
}

void Audio_CountEmitters(int32_t* lastIndex, int32_t* count) {
    *lastIndex = 0;
    *count = 0;
    // The outputs are already 0 here, so they are defined whatever the call reports.
    Audio_GetEmitterCounts(lastIndex, count);
}

void Audio_GetAssetIds(std::vector<int32_t>* ids) {
    // The list is always as long as the sound count, and the copy stops at the shorter of the two.
    // With a count of 3 and 2 ids listed, the third entry stays 0.
    ids->assign(size_t(Audio_CountSounds()), 0);
    std::vector<int32_t> listed;
    Audio_ListSoundIds(&listed);
    for (size_t i = 0; i < listed.size() && i < ids->size(); ++i) (*ids)[i] = listed[i];
}

// --- debug views ---

void Audio_Debug(bool enable) {
    if (Audio_Disabled()) return;
    // Assigns the whole mask, so this replaces the views that were open before instead of adding
    // to them.
    g_DebugOverlay.openMask = enable ? 0x40000010u : 0u;
}

void Audio_SyncGroupDebug(int32_t group) {
    if (Audio_Disabled()) return;
    // Group -1 closes the view. The core is told in either case, so it learns that no group is
    // being watched.
    g_DebugOverlay.openMask = group == -1 ? 0u : 0x40000020u;
    Audio_SyncGroupDebugCore(group);
}

void Audio_DrawSyncDebug() {
    const AudioHostServices& h = g_AudioHostServices;
    // Text output is the minimum for this view; the rectangle hook is optional and is tested
    // separately in the bar loop.
    if (Audio_Disabled() || !h.debugText) return;
    const float line = h.debugLineHeight ? h.debugLineHeight() : 14.0f;
    constexpr uint32_t kOutline = 0xFF000000, kWhite = 0xFFFFFFFF;
    char text[512];
    SyncDebugReport report;
    // A nonzero status means there is no group to detail, so just the number of sync groups is
    // drawn.
    if (Audio_GetSyncDebugInfo(&report) != 0) {
        std::snprintf(text, sizeof text, "Audio Sync Count %d", report.groupCount);
        h.debugText(10, 100, kOutline, kWhite, text);
        return;
    }
    std::snprintf(text, sizeof text, "Audio Sync Count %d Debug %d, %d channels, %d fails", report.groupCount,
                  report.group, int32_t(report.tracks.size()), report.failures);
    h.debugText(10, 100, kOutline, kWhite, text);
    // With the fallback line height of 14 the bars start at 128, and the track list below them at
    // 156.
    const float barsY = 100 + 2 * line;
    for (int32_t i = 0; h.debugRect && i < report.buffersQueued; ++i) {
        // Boxes are 100 wide with a gap of 5, so box 2 starts at 220. The thin mark sits in the
        // first box: a play fraction of 0.5 puts it at 60.
        h.debugRect(10 + 105.0f * float(i), barsY, 100, line, kWhite);
        if (i == 0) h.debugRect(10 + 100 * report.playFraction, barsY, 1, line, 0xFF0000FF);
    }
    std::snprintf(text, sizeof text, "%d buffers queued", report.buffersQueued);
    h.debugText(10, barsY, kOutline, kWhite, text);
    float y = 100 + 4 * line;
    for (const SyncDebugTrack& t : report.tracks) {
        // The group's state decides first; a track with zero gain shows its own colour only when
        // the state is none of 0, 2 and 3.
        uint32_t colour = 0xFF0000FF;  // playing
        if (report.state == 0) colour = 0xFF00FFFF;
        else if (report.state == 2) colour = 0xFFFF0000;
        else if (report.state == 3) colour = 0xFFFF00FF;
        else if (t.gainIsZero) colour = 0xFF00FF00;
        // snprintf cuts the line off at the size of text, so a long track name shortens the output
        // instead of overrunning it.
        std::snprintf(text, sizeof text, "Channel %d : %s : %lld bytes %d channels %d hz synclen %lld (%lld)", t.index,
                      t.name.c_str(), static_cast<long long>(t.bytes), t.channels, t.sampleRate,
                      static_cast<long long>(t.syncLength), static_cast<long long>(report.position));
        h.debugText(10, y, kOutline, colour, text);
        y += line;
    }
}
