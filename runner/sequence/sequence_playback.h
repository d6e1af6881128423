// Playing sequence instances: the per-step update of one instance (its head, loop mode, the
// evaluation of its tracks into nodes, the instance and audio tracks, the message and moment
// keyframes it passed), the delivery of those events, the event scripts of sequences and the
// drawing of an evaluated instance. The room's layer code owns the elements; it hands each one
// over as a view and gets the change mask back cleared.
#pragma once

#include <cstdint>

class CSequence;
class CSequenceInstance;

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
// Draws the evaluated graphic tracks of the instance.
void SequenceInstance_Draw(CSequenceInstance* instance);
void SequenceInstance_Pause(CSequenceInstance* instance);
void SequenceInstance_Resume(CSequenceInstance* instance);

// The step counters of the event passes (tests): what the last pass delivered.
struct SequenceEventCounts {
    int32_t messages = 0;
    int32_t moments = 0;
};
SequenceEventCounts Sequence_LastPassCounts();
