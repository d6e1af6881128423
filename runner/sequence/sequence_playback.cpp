/*
 * Advances sequence instances by one step and delivers the events their heads pass.
 * Sequence_BeginPass empties two file-level queues; SequenceInstance_Update then moves a head,
 * evaluates the tracks and queues message and moment keyframes; Sequence_DeliverEvents finally
 * runs scripts from those queues. Keeping delivery apart means that no queued script runs in the
 * middle of an element's update. The remaining functions run sequence event methods, pause or
 * resume an instance, and release its driven instances, voices, emitters and particle systems.
 */
#include "runner/sequence/sequence_playback.h"

#include <algorithm>
#include <cmath>

#include "runner/audio/audio_interface.h"
#include "runner/audio/core/audio_core.h"
#include "runner/ds/ds_map.h"
#include "runner/graphics/matrix.h"
#include "runner/instance/event_dispatch.h"
#include "runner/instance/frame_passes.h"
#include "runner/instance/game_state.h"
#include "runner/instance/instance.h"
#include "runner/instance/instance_commands.h"
#include "runner/script/value/calls.h"
#include "runner/script/value/script_ref.h"
#include "runner/script/value/gc.h"
#include "runner/script/value/object_container.h"
#include "runner/sequence/sequence.h"
#include "runner/sprite/sprite.h"

namespace sequence_playback_cpp {

// A moment runs with the instance as self, so the entry holds the pointer; a message needs just
// the element id.
struct MomentEntry {
    CKeyframe* keyframe;
    CSequenceInstance* instance;
};
// Filled by SequenceInstance_Update and emptied by Sequence_BeginPass; delivery itself leaves the
// entries in place.
std::vector<SequenceQueuedMessage> g_messages;
std::vector<MomentEntry> g_moments;

// Type 0 is a speed per second: 30 at 60 fps gives a step of 0.5. Otherwise the speed already is
// the step.
float StepOf(const CSequence* s, double fps) {
    if (s->playbackSpeedType == 0) return float(double(s->playbackSpeed) / fps);
    return s->playbackSpeed;
}

// Appends the keyframes between the last and current head, in the order the head met them. It
// relies on lastHeadPosition, headPosition and wrapped being set for this step.
template <typename Append>
void QueuePassed(const CSequenceInstance* i, const CSequence* s, const CKeyFrameStore* store, double fps, Append append) {
    if (!store || store->GetKeyCount() == 0) return;
    float step = StepOf(s, fps);
    // A scale of 0 is left out, as it would turn 1.0f / step below into a division by zero.
    if (i->speedScale != 0) step *= i->speedScale;
    float direction = i->headDirection;
    // The search takes a positive rate, so a negative step moves its sign to the direction: -0.5
    // with direction 1 becomes 0.5 with direction -1.
    if (step < 0) {
        step = -step;
        direction = -direction;
    }
    KeyRange range;
    if (!store->FindKeysInRange(s->loopmode, 1.0f / step, s->length, i->lastHeadPosition, i->headPosition, direction,
                                &range, true, i->wrapped))
        return;
    // The range has up to two segments, and -1 marks an unused one.
    for (int seg = 0; seg < 2; ++seg) {
        if (range.first[seg] == -1) continue;
        const int32_t a = range.first[seg], b = range.last[seg], d = a <= b ? 1 : -1;
        // Both ends are included and either order works: 5 to 3 appends 5, 4, 3. Testing after the
        // append lets a segment of one key through.
        for (int32_t k = a;; k += d) {
            append(store->keys[size_t(k)]);
            if (k == b) break;
        }
    }
}

// Runs a method held in a member with the instance as self; the method stays unbound.
void RunMethodMember(QZObjectBase* holder, const char* member, CSequenceInstance* self) {
    RValue* cell = holder->GetKnownNamedVariable(member);
    if (!cell || cell->Kind() != VALUE_OBJECT || !cell->obj || !cell->obj->IsMethod()) return;
    // The copy keeps the callee fixed even if the script assigns the member anew during the call.
    const RValue callee = *cell;
    RValue result;
    result.InitUnset();
    Method_CallIfMethodOnSelf(self, &result, callee, 0, nullptr);
    result.Free();
}

// The flag and the owner pointer change together. Ids that no longer resolve to an instance are
// skipped.
void AttachTrackInstances(CSequenceInstance* inst, bool attach) {
    for (int32_t slot = 0; slot < inst->trackInstances.BucketCount(); ++slot) {
        if (!inst->trackInstances.Occupied(slot)) continue;
        CInstance* driven = CInstance::FindById(inst->trackInstances.ValueAt(slot).instanceId);
        if (!driven) continue;
        if (attach) {
            driven->instanceFlags |= INSTANCE_IN_SEQUENCE;
            driven->sequenceOwner = inst;
        } else {
            driven->instanceFlags &= ~uint32_t(INSTANCE_IN_SEQUENCE);
            driven->sequenceOwner = nullptr;
        }
    }
}

// Setting voice to -1 makes later pause, resume and free calls skip it; the emitter stays.
void StopVoices(CSequenceInstance* inst) {
    for (int32_t slot = 0; slot < inst->audioVoices.BucketCount(); ++slot) {
        if (!inst->audioVoices.Occupied(slot)) continue;
        TrackAudioState& state = inst->audioVoices.ValueAt(slot);
        if (state.voice >= 0) {
            Audio_StopSoundCore(state.voice);
            state.voice = -1;
        }
    }
}

}  // namespace sequence_playback_cpp
using namespace sequence_playback_cpp;

void Sequence_BeginPass() {
    g_messages.clear();
    g_moments.clear();
}

void SequenceInstance_Update(SequenceElementView* e, bool evaluateOnly, double fps) {
    if (!e) return;
    CSequenceInstance* inst = SequenceInstance_FromIndex(e->instanceIndex);
    if (!inst) return;
    // A set change mask forces an evaluation even when paused or finished. Without one, a paused
    // instance still passes once if it has not started, so that its track instances get made.
    if (e->changeMask == 0) {
        if (evaluateOnly) return;
        if ((inst->paused && inst->started) || inst->finished) return;
    }
    inst->wrapped = false;
    CSequence* seq = Sequence_FromIndex(inst->sequence);
    if (!inst->started) {
        if (seq) {
            // Each push is paired with a pop on the same path; a return added in between would
            // leave the stack unbalanced.
            SequenceObjectStack_Push(seq);
            SequenceInstance_CreateInstances(inst, seq->firstTrack, -1, -1, e->layerId);
            SequenceInstance_CreateAudioEmitters(inst, seq->firstTrack);
            SequenceObjectStack_Pop();
        }
        inst->started = true;
    }
    if (!seq) return;
    SequenceObjectStack_Push(seq);
    // Taken before the move, as the keyframe search covers the stretch from here to the new head.
    inst->lastHeadPosition = inst->headPosition;
    const bool moving = !evaluateOnly && !inst->paused && !inst->finished;
    // With scale 2, direction -1 and a step of 0.5 the head moves by -1.
    if (moving) inst->headPosition = (inst->speedScale * inst->headDirection) * StepOf(seq, fps) + inst->headPosition;
    bool finished = false, wrapped = false;
    // Wrapping may change both position and direction, so evaluation and queueing come after it.
    seq->WrapHeadPosition(&inst->headPosition, &inst->headDirection, &finished, &wrapped);
    inst->wrapped = wrapped;

    GRMatrix world = Matrix_Identity();
    const bool identity = seq->xorigin == 0 && seq->yorigin == 0 && e->x == 0 && e->y == 0 && e->angle == 0 &&
                          e->xscale == 1 && e->yscale == 1 && e->layerX == 0 && e->layerY == 0;
    if (!identity) {
        // Order matters: origin to zero, scale, rotate, then place. With origin 10, scale 2, no
        // angle and x 100, local 15 becomes 5, then 10, then 110.
        GRMatrix t = Matrix_Identity(), s = Matrix_Identity(), r{}, p = Matrix_Identity(), a{}, b{};
        t[12] = -seq->xorigin;
        t[13] = -seq->yorigin;
        s[0] = e->xscale;
        s[5] = e->yscale;
        Matrix_BuildRotationZ(r.data(), e->angle);
        p[12] = e->layerX + e->x;
        p[13] = e->layerY + e->y;
        Matrix_Multiply(a.data(), t.data(), s.data());
        Matrix_Multiply(b.data(), a.data(), r.data());
        Matrix_Multiply(world.data(), b.data(), p.data());
    }
    std::copy(world.begin(), world.end(), inst->world);
    Sequence_EvaluateTracks(e, seq, inst, world.data(), inst->headPosition, inst->lastHeadPosition,
                            inst->headDirection, fps);
    // An instance that did not advance passes nothing, so a mere re-evaluation cannot queue the
    // same events again.
    if (moving) {
        QueuePassed(inst, seq, seq->messageEvents, fps, [&](CKeyframe* k) { g_messages.push_back({k, e->id}); });
        QueuePassed(inst, seq, seq->momentEvents, fps, [&](CKeyframe* k) { g_moments.push_back({k, inst}); });
    }
    if (finished) {
        AttachTrackInstances(inst, false);
        StopVoices(inst);
    }
    // Stored after queueing; the step that reaches the end still delivers its keyframes.
    inst->finished = finished;
    e->changeMask = 0;
    SequenceObjectStack_Pop();
}

void Sequence_DeliverMessages(const std::vector<SequenceQueuedMessage>& queue, const char* kind,
                              void (*onMessage)(void* context), void* context) {
    // Indexed rather than iterated, because scripts may append to the queue and move its storage;
    // the entry is copied for the same reason.
    for (size_t i = 0; i < queue.size(); ++i) {
        const SequenceQueuedMessage entry = queue[i];
        const CTrackKey* key = entry.keyframe ? entry.keyframe->FirstKey() : nullptr;
        if (!key) continue;
        for (size_t m = 0; m < key->messages.size(); ++m) {
            const char* keys[3] = {"event_type", "element_id", "message"};
            const double reals[3] = {0, double(entry.elementId), 0};
            // The copy keeps the pointer in texts valid until the map is built.
            const std::string text = key->messages[m].second;
            const char* texts[3] = {kind, nullptr, text.c_str()};
            const int32_t map = DsMap_CreateFromPairs(3, keys, reals, texts);
            g_GameVariables.eventDataMap = map;
            if (onMessage) onMessage(context);
            PerformEventAll(EVENT_OTHER, 76);
            // A handler may have destroyed the map already, so it is looked up before being
            // destroyed.
            if (g_GameVariables.eventDataMap >= 0 && DsMap_Get(g_GameVariables.eventDataMap))
                DsMap_Destroy(g_GameVariables.eventDataMap);
            g_GameVariables.eventDataMap = -1;
        }
    }
}

// All messages go out before the first moment runs.
void Sequence_DeliverEvents(void (*onMessage)(void* context), void* context) {
    Sequence_DeliverMessages(g_messages, "sequence event", onMessage, context);
    for (size_t i = 0; i < g_moments.size(); ++i) {
        const MomentEntry entry = g_moments[i];
        CTrackKey* key = entry.keyframe ? entry.keyframe->FirstKey() : nullptr;
        if (!key || !entry.instance) continue;
        RunMethodMember(key, "event", entry.instance);
    }
}

// Other type and subtype pairs run nothing. Paused and finished are not tested here, unlike in
// Sequence_RunMember, so a paused instance still gets its destroy event.
void Sequence_RunEventScript(CSequenceInstance* instance, int32_t type, int32_t subtype) {
    if (!instance) return;
    const char* member = nullptr;
    if (type == 0) member = "event_create";
    if (type == 1) member = "event_destroy";
    if (type == 12) member = "event_clean_up";
    if (type == 3 && subtype == 0) member = "event_step";
    if (type == 3 && subtype == 1) member = "event_step_begin";
    if (type == 3 && subtype == 2) member = "event_step_end";
    if (!member) return;
    if (CSequence* s = Sequence_FromIndex(instance->sequence)) RunMethodMember(s, member, instance);
}

void Sequence_RunMember(CSequenceInstance* instance, const char* member) {
    if (!instance || instance->paused || instance->finished) return;
    if (CSequence* s = Sequence_FromIndex(instance->sequence)) RunMethodMember(s, member, instance);
}

// A second call does nothing. Driven instances are released from the sequence while it is paused.
void SequenceInstance_Pause(CSequenceInstance* instance) {
    if (!instance || instance->paused) return;
    instance->paused = true;
    for (int32_t slot = 0; slot < instance->audioVoices.BucketCount(); ++slot) {
        if (!instance->audioVoices.Occupied(slot)) continue;
        const int32_t voice = instance->audioVoices.ValueAt(slot).voice;
        if (voice >= 0 && !Audio_IsPausedCore(voice)) Audio_PauseSoundCore(voice);
    }
    AttachTrackInstances(instance, false);
}

// Pausing leaves headPosition alone, so playback goes on from where it stopped.
void SequenceInstance_Resume(CSequenceInstance* instance) {
    if (!instance || !instance->paused) return;
    instance->paused = false;
    for (int32_t slot = 0; slot < instance->audioVoices.BucketCount(); ++slot) {
        if (!instance->audioVoices.Occupied(slot)) continue;
        const int32_t voice = instance->audioVoices.ValueAt(slot).voice;
        if (voice >= 0 && Audio_IsPausedCore(voice)) Audio_ResumeSoundCore(voice);
    }
}

// Voices and emitters are released before Clear, which drops the ids needed to reach them.
void CSequenceInstance::DetachWeakRefs() {
    for (int32_t slot = 0; slot < audioVoices.BucketCount(); ++slot) {
        if (!audioVoices.Occupied(slot)) continue;
        const TrackAudioState& state = audioVoices.ValueAt(slot);
        if (state.voice >= 0) Audio_StopSoundCore(state.voice);
        if (Audio_EmitterExists(state.emitter)) Audio_EmitterFree(state.emitter);
    }
    audioVoices.Clear();
    QZObjectBase::DetachWeakRefs();
}

void SequenceInstance_Free(CSequenceInstance* instance) {
    if (!instance) return;
    // In bucket order; a destroy event may change the map, so each slot is read afresh.
    auto& instances = instance->trackInstances;
    for (int32_t slot = 0; slot < instances.BucketCount(); ++slot) {
        if (!instances.Occupied(slot)) continue;
        const TrackInstanceState state = instances.ValueAt(slot);
        // Cleared before the destroy below, so code run by that event no longer finds the id in
        // this slot.
        instances.ValueAt(slot).instanceId = -1;
        if (state.instanceId < 0) continue;
        CInstance* driven = CInstance::FindById(state.instanceId);
        if (!driven) continue;
        driven->instanceFlags &= ~uint32_t(INSTANCE_IN_SEQUENCE | 0x800000u);
        driven->sequenceOwner = nullptr;
        // Instances the sequence created are destroyed; those it merely took over live on.
        if (state.created) Command_InstanceDestroy(driven);
    }
    for (int32_t slot = 0; slot < instance->audioVoices.BucketCount(); ++slot) {
        if (!instance->audioVoices.Occupied(slot)) continue;
        TrackAudioState& state = instance->audioVoices.ValueAt(slot);
        if (!Audio_EmitterExists(state.emitter)) continue;
        if (state.voice >= 0) Audio_StopSoundCore(state.voice);
        Audio_EmitterFree(state.emitter);
        // Resetting both ids keeps a later DetachWeakRefs from stopping the voice again.
        state.voice = state.emitter = -1;
    }
    // -1 means no system was made, and the service pointer is null until the particle module fills
    // it.
    for (const auto& [track, system] : instance->particleSystems)
        if (system != -1 && g_SequenceParticleServices.destroy) g_SequenceParticleServices.destroy(system);
    instance->particleSystems.clear();
    instance->particleAssets.clear();
    SequenceInstance_Unlist(instance);
}

