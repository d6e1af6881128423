// Playing sequence instances: the per-step update of one instance (its head, loop mode, the
// evaluation of its tracks into nodes, the instance and audio tracks, the message and moment
// keyframes it passed), the delivery of those events, the event scripts of sequences and the
// drawing of an evaluated instance. The room's layer code owns the elements; it hands each one
// over as a view and gets the change mask back cleared.
#pragma once

#include <cstdint>
#include <vector>

class CSequence;
class CSequenceBaseTrack;
class CSequenceInstance;

// What particle tracks use of the particle systems (the particle module fills it).
struct SequenceParticleServices {
    // A system made from the asset, drawn and stepped only by its track; -1 when it cannot be made.
    int32_t (*createFromAsset)(int32_t asset) = nullptr;
    void (*destroy)(int32_t system) = nullptr;
    void (*setMatrix)(int32_t system, const float* matrix) = nullptr;
    // One step of the system.
    void (*update)(int32_t system) = nullptr;
    // The sequence looped: every emitter's delay restarts, the burst emitters due fire at once.
    void (*burstAtWrap)(int32_t system) = nullptr;
    void (*draw)(int32_t system, uint32_t colour, float alpha) = nullptr;
};
extern SequenceParticleServices g_SequenceParticleServices;

// What the update reads of a sequence layer element.
struct SequenceElementView {
    int32_t id = -1;
    int32_t layerId = -1;
    float layerX = 0, layerY = 0;  // the layer's offsets
    int32_t instanceIndex = -1;
    float x = 0, y = 0, xscale = 1, yscale = 1, angle = 0;
    uint32_t blend = 0xFFFFFF;  // the element's colour (blue highest) and alpha
    float alpha = 1;
    uint64_t changeMask = 0;  // cleared by the update
};

// The evaluation of the instance's tracks at the head into its nodes (world: the element's
// placement, restored on return), with the playback of audio, instance and particle tracks.
void Sequence_EvaluateTracks(const SequenceElementView* element, const CSequence* seq, CSequenceInstance* inst,
                             float* world, float head, float previous, float direction, double fps);
// The instances of instance-track keys, nested sequences included (made once, at the first
// update). replace: the object whose keys take the replacement (-1 none, -3 every object);
// replacement: an object index, or from 10000 up the id of an instance to use.
void SequenceInstance_CreateInstances(CSequenceInstance* inst, CSequenceBaseTrack* first, int32_t replace,
                                      int32_t replacement, int32_t layerId);
// One audio emitter for each audio key occurrence that has none yet.
void SequenceInstance_CreateAudioEmitters(CSequenceInstance* inst, CSequenceBaseTrack* first);
// A local head wrapped by a loop mode; in ping-pong an odd repetition mirrors it and turns
// *direction (when given) to -1.
float Sequence_WrapLocalHead(float head, int32_t mode, float length, float* direction);

class CKeyframe;

// A message keyframe a head passed, with the layer element it was passed for.
struct SequenceQueuedMessage {
    CKeyframe* keyframe;
    int32_t elementId;
};
// Delivers each text of each queued keyframe (entries appended meanwhile too): a ds_map of
// "event_type" (the kind given), "element_id" and "message" in event_data, onMessage first, then
// every instance's broadcast event; the map goes afterwards and event_data is -1 again.
void Sequence_DeliverMessages(const std::vector<SequenceQueuedMessage>& queue, const char* kind,
                              void (*onMessage)(void* context), void* context);

// Empties the message and moment queues (the start of a room's sequence pass).
void Sequence_BeginPass();
// Advances (unless evaluateOnly) and evaluates the element's instance, queueing what it passed.
void SequenceInstance_Update(SequenceElementView* element, bool evaluateOnly, double fps);
// Delivers the queued messages (each through onMessage first, then every instance's broadcast
// event with event_data the message's map), then runs the queued moments.
void Sequence_DeliverEvents(void (*onMessage)(void* context), void* context);
// The member "event_create" (0), "event_destroy" (1), "event_step*" (3, subtype 0 to 2) or
// "event_clean_up" (12) of the instance's sequence, run with the instance as self.
void Sequence_RunEventScript(CSequenceInstance* instance, int32_t type, int32_t subtype);
// A member of the instance's sequence run with the instance as self, unless paused or finished
// ("event_step", "event_async_system", "event_broadcast_message", ...).
void Sequence_RunMember(CSequenceInstance* instance, const char* member);
void SequenceInstance_Pause(CSequenceInstance* instance);
void SequenceInstance_Resume(CSequenceInstance* instance);
