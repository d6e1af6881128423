// Sequences and the instances that play them. A sequence is an animation asset: a length in
// frames, a playback speed, a loop mode, an origin, a volume, a tree of tracks and two keyframe
// stores of its own (broadcast messages and moments). An instance plays one sequence on a layer
// element: the head, its direction and speed scale, the pause and end state and the evaluation
// nodes of its last evaluation. The manager keeps both in index-addressed slot arrays; being
// listed keeps an object in the collector's object container.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "runner/sequence/keyframe_store.h"
#include "runner/sequence/object_path_map.h"
#include "runner/sequence/sequence_track.h"

enum SequenceLoopMode : int32_t { SEQUENCE_PLAY_ONCE = 0, SEQUENCE_LOOP = 1, SEQUENCE_PINGPONG = 2 };

// A head or a nested sequence's local head put within the length by a loop mode: clamped (play
// once), wrapped (loop) or turned (ping-pong). Every length a data file can hold is safe: a length
// that is not a positive finite number wraps nothing (a ping-pong head is only made positive), and
// the count of lengths passed is a real, never an integer it could overflow.
struct SequenceWrap {
    float position = 0;
    bool wrapped = false;      // loop or ping-pong: the head was outside [0, length)
    bool clampedLow = false;   // play once: held at 0
    bool clampedHigh = false;  // play once: held at the length
    float direction = 0;       // ping-pong: +1 or -1 after a wrap; 0 otherwise
};
SequenceWrap Sequence_Wrap(float position, int32_t mode, float length);

class CSequence final : public CSequenceBaseClass {
public:
    CSequence();

    bool Mark(uint32_t* bitmap, int32_t bitCount) override;

    const char* Name() const { return hasName ? name.c_str() : nullptr; }
    // Puts the track at the front of the top-level list.
    void PushTrack(CSequenceBaseTrack* track);
    // Applies the loop mode to a head that moved: clamps (play once), wraps (loop) or turns
    // (ping-pong) it against the length.
    void WrapHeadPosition(float* head, float* direction, bool* finished, bool* wrapped) const;

    int32_t index = 0;
    std::string name;
    bool hasName = false;
    int32_t loopmode = SEQUENCE_PLAY_ONCE;
    float playbackSpeed = 30;
    int32_t playbackSpeedType = 0;  // 0 frames per second, else frames per game frame
    float length = 0;
    float xorigin = 0, yorigin = 0;
    float volume = 1;
    bool fromGameData = false;
    CKeyFrameStore* messageEvents;
    CKeyFrameStore* momentEvents;
    CSequenceBaseTrack* firstTrack = nullptr;
    CSequenceBaseTrack* lastTrack = nullptr;
    // Event index (0 create .. 6 async system) to the script function it binds.
    std::map<int32_t, int32_t> eventBindings;
};

// The playback of one audio key occurrence: its own emitter, the voice playing (-1: none) and the
// direction the head moved in when the voice started.
struct TrackAudioState {
    int32_t voice = -1;
    int32_t direction = 1;
    int32_t emitter = -1;
};

// The instance made by an instance track occurrence.
struct TrackInstanceState {
    CTrackKey* key = nullptr;
    int32_t overrideObject = -1;  // made in place of the key's object at the first update
    int32_t instanceId = -1;      // the instance showing the key
    bool created = false;         // the sequence made it (and destroys it on an override)
};

class CSequenceInstance final : public CSequenceBaseClass {
public:
    CSequenceInstance();

    bool Mark(uint32_t* bitmap, int32_t bitCount) override;
    // Stops the voices its audio tracks play.
    void DetachWeakRefs() override;

    int32_t index = -1;
    TrackEvalNode* nodes = nullptr;
    int32_t sequence = -1;
    float headPosition = 0;
    float lastHeadPosition = 0;
    float headDirection = 1;
    float speedScale = 1;
    float volume = 1;
    bool paused = false;
    bool finished = false;
    bool started = false;
    bool wrapped = false;
    int32_t elementId = -1;
    // The element's placement at the last update, which drawing starts from.
    float world[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // Keyed by the evaluation path (the objects from the sequence down to the key).
    ObjectPathMap<TrackAudioState> audioVoices;
    bool audioPrepared = false;
    ObjectPathMap<TrackInstanceState> trackInstances;
    // Particle tracks, by track id: the system the drawing made and the asset it was made from.
    std::map<int32_t, int32_t> particleSystems;
    std::map<int32_t, int32_t> particleAssets;
    // The object and instance an instance track's first key is replaced by (-1: none).
    int32_t overrideObject = -1;
    int32_t overrideInstance = -1;
};

// --- the manager ---
CSequence* Sequence_New();
// Lists a sequence made elsewhere (the loader) in the lowest free slot; its index, or -1.
int32_t Sequence_Register(CSequence* sequence);
// Unlists a sequence; the collector frees it once nothing refers to it.
void Sequence_Free(CSequence* sequence);
CSequence* Sequence_FromIndex(int32_t index);
bool Sequence_Exists(int32_t index);
CSequence* Sequence_FindByName(const char* name);
// Null for an empty slot or a sequence without a name.
const char* Sequence_GetName(int32_t index);
int32_t Sequence_SlotCount();
int32_t Sequence_Count();
// Whether the object is a listed sequence.
bool Sequence_IsKnownObject(const QZObjectBase* object);
CSequenceInstance* SequenceInstance_New();
CSequenceInstance* SequenceInstance_FromIndex(int32_t index);
// Releases what the instance started (its voices, the instances it made), unlists it.
void SequenceInstance_Free(CSequenceInstance* instance);
// Takes the instance out of its slot and the object container (nothing else).
void SequenceInstance_Unlist(CSequenceInstance* instance);
// The end of a run: every sequence and instance leaves its array and the object container.
void SequenceManager_ReleaseAll();

// --- the object stack: the path from the sequence being updated down to what is evaluated ---
void SequenceObjectStack_Push(const void* object);
void SequenceObjectStack_Pop();
const std::vector<const void*>& SequenceObjectStack_Path();

// --- loading ---
// The "SEQN" reader: every record checked against the game data first, so a hostile chunk is
// refused (with a message) and lists nothing.
bool Sequence_Load(const uint8_t* body, uint32_t length);
bool Sequence_LoadFrom(const uint8_t* image, uint32_t imageSize, const uint8_t* body, uint32_t length);
// One sequence record at an offset of the image, listed nowhere (a sprite's frame sequence); null,
// after saying why on the debug console, when the record leaves the image.
CSequence* Sequence_LoadRecord(const uint8_t* image, uint32_t imageSize, uint32_t at);
// Binds the event members and moment methods by their function names; always true.
bool Sequence_Prepare();
