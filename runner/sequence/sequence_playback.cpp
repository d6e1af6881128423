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

struct MessageEntry {
    CKeyframe* keyframe;
    int32_t elementId;
};
struct MomentEntry {
    CKeyframe* keyframe;
    CSequenceInstance* instance;
};
std::vector<MessageEntry> g_messages;
std::vector<MomentEntry> g_moments;
SequenceEventCounts g_lastCounts;

float StepOf(const CSequence* s, double fps) {
    if (s->playbackSpeedType == 0) return float(double(s->playbackSpeed) / fps);
    return s->playbackSpeed;
}

template <typename Append>
void QueuePassed(const CSequenceInstance* i, const CSequence* s, const CKeyFrameStore* store, double fps, Append append) {
    if (!store || store->GetKeyCount() == 0) return;
    float step = StepOf(s, fps);
    if (i->speedScale != 0) step *= i->speedScale;
    float direction = i->headDirection;
    if (step < 0) {
        step = -step;
        direction = -direction;
    }
    KeyRange range;
    if (!store->FindKeysInRange(s->loopmode, 1.0f / step, s->length, i->lastHeadPosition, i->headPosition, direction,
                                &range, true, i->wrapped))
        return;
    for (int seg = 0; seg < 2; ++seg) {
        if (range.first[seg] == -1) continue;
        const int32_t a = range.first[seg], b = range.last[seg], d = a <= b ? 1 : -1;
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
    const RValue callee = *cell;
    RValue result;
    result.InitUnset();
    Method_CallIfMethodOnSelf(self, &result, callee, 0, nullptr);
    result.Free();
}

// --- the node tree ---

void BuildLocalMatrix(TrackEvalValues& v) {
    GRMatrix t = Matrix_Identity(), s = Matrix_Identity(), r{}, p = Matrix_Identity(), a{}, b{};
    t[12] = -v.originX;
    t[13] = -v.originY;
    s[0] = v.scaleX;
    s[5] = v.scaleY;
    Matrix_BuildRotationZ(r.data(), v.rotation);
    p[12] = v.x;
    p[13] = v.y;
    Matrix_Multiply(a.data(), t.data(), s.data());
    Matrix_Multiply(b.data(), a.data(), r.data());
    Matrix_Multiply(v.matrix, b.data(), p.data());
}

// What only the parent set is copied; colours, gain, pitch, falloff and image speed multiply,
// colour add and image index add.
void CombineWithParent(TrackEvalValues& v, const TrackEvalValues& parent) {
    for (int c = 0; c < 4; ++c) {
        v.colourMultiply[c] *= parent.colourMultiply[c];
        v.colourAdd[c] += parent.colourAdd[c];
    }
    v.gain *= parent.gain;
    v.pitch *= parent.pitch;
    v.falloff *= parent.falloff;
    v.imageSpeed *= parent.imageSpeed;
    v.imageIndex += parent.imageIndex;
    v.setMask |= parent.setMask;
}

void AudioTrack_Update(CSequenceInstance* inst, const CSequence* seq, TrackEvalNode* node, const float* world,
                       CSequenceBaseTrack* track, float head, float previous, float direction) {
    TrackEvalValues& v = node->values;
    v.emitterIndex = v.soundIndex = -1;
    const CKeyFrameStore* store = track->GetSourceKeyframeStore();
    if (!store) return;
    int32_t current = store->FindKeyAtTime(head, seq->length);
    if (inst->finished || inst->paused || !track->Visible()) current = -1;
    for (int32_t k = 0; k < store->GetKeyCount(); ++k) {
        CKeyframe* keyframe = store->keys[size_t(k)];
        for (const auto& [channel, key] : keyframe->channels) {
            if (!key) continue;
            SequenceObjectStack_Push(keyframe);
            SequenceObjectStack_Push(key);
            const std::vector<const void*> path = SequenceObjectStack_Path();
            SequenceObjectStack_Pop();
            SequenceObjectStack_Pop();
            auto at = inst->audioVoices.find(path);
            if (k != current) {
                if (at != inst->audioVoices.end() && at->second >= 0) {
                    Audio_StopSoundCore(at->second);
                    at->second = -1;
                }
                continue;
            }
            if (key->asset < 0) continue;
            int32_t& voice = inst->audioVoices[path];
            if (at == inst->audioVoices.end()) voice = -1;
            // Playing against the direction it started in: start again.
            if (voice >= 0 && (head - previous) * direction <= 0) {
                Audio_StopSoundCore(voice);
                voice = -1;
            }
            if (voice < 0) {
                AudioPlayRequest request;
                Audio_InitPlayParams(&request);
                request.kind = 2;
                request.sound = key->asset;
                request.priority = 1.0;
                request.loop = key->playbackMode == 0;
                request.gain = double(inst->volume * v.gain * seq->volume);
                request.pitch = v.pitch;
                request.x = world[12];
                request.y = world[13];
                voice = Audio_PlaySound(request);
            }
            v.soundIndex = key->asset;
            v.voice = voice;
        }
    }
}

void InstanceTrack_Update(CSequenceInstance* inst, const CSequence* seq, TrackEvalNode* node, const float* world,
                          CSequenceBaseTrack* track, float head, const SequenceElementView* element) {
    TrackEvalValues& v = node->values;
    v.instanceId = -4;
    const CKeyFrameStore* store = track->GetSourceKeyframeStore();
    if (!store) return;
    const float angle = -std::atan2(world[1], world[0]) / kDegToRad;
    const float sx = std::sqrt(world[0] * world[0] + world[1] * world[1]);
    const float sy = std::sqrt(world[4] * world[4] + world[5] * world[5]);
    const int32_t current = store->FindKeyAtTime(head, seq->length);
    for (int32_t k = 0; k < store->GetKeyCount(); ++k) {
        CKeyframe* keyframe = store->keys[size_t(k)];
        for (const auto& [channel, key] : keyframe->channels) {
            if (!key) continue;
            SequenceObjectStack_Push(keyframe);
            SequenceObjectStack_Push(key);
            const auto at = inst->trackInstances.find(SequenceObjectStack_Path());
            SequenceObjectStack_Pop();
            SequenceObjectStack_Pop();
            if (at == inst->trackInstances.end()) continue;
            CInstance* driven = CInstance::FindById(at->second.instanceId);
            if (!driven) continue;
            driven->instanceFlags |= INSTANCE_IN_SEQUENCE;
            driven->sequenceOwner = inst;
            if (k != current) {
                driven->instanceFlags &= ~uint32_t(INSTANCE_VISIBLE);
                continue;
            }
            v.instanceId = driven->id;
            driven->instanceFlags |= INSTANCE_VISIBLE;
            const uint64_t mask = v.setMask | (element ? element->changeMask : 0);
            if ((mask & (1ull << PARAM_POSITION)) || (element && (element->layerX != 0 || element->layerY != 0)))
                driven->SetPosition(world[12], world[13]);
            if (mask & (1ull << PARAM_ROTATION)) driven->SetImageAngle(angle);
            if (mask & (1ull << PARAM_SCALE)) {
                driven->imageXScale = sx;
                driven->imageYScale = sy;
            }
            if (mask & (1ull << PARAM_COLOUR_MULTIPLY)) {
                auto byte = [](float f) { return uint32_t(std::fmin(std::fmax(f, 0.0f), 1.0f) * 255.0f); };
                driven->imageBlend = byte(v.colourMultiply[0]) | byte(v.colourMultiply[1]) << 8 | byte(v.colourMultiply[2]) << 16;
                driven->imageAlpha = v.colourMultiply[3];
            }
            if (mask & (1ull << PARAM_IMAGE_SPEED)) driven->imageSpeed = v.imageSpeed;
            if (mask & (1ull << PARAM_IMAGE_INDEX)) driven->imageIndex = v.imageIndex;
        }
    }
}

void EvaluateTracks(const SequenceElementView* element, const CSequence* seq, CSequenceInstance* inst,
                    TrackEvalNode** slot, TrackEvalNode* parentNode, const float* world, CSequenceBaseTrack* parentTrack,
                    CSequenceBaseTrack* first, float head, float previous, float direction, bool forced) {
    for (CSequenceBaseTrack* track = first; track; track = track->next) {
        if (track->IsValueTrack() || !track->Enabled()) continue;
        SequenceObjectStack_Push(track);
        TrackEvalNode* node = *slot;
        if (!node) {
            node = new TrackEvalNode();
            node->parent = parentNode;
            *slot = node;
            GC_WriteBarrier(parentNode ? static_cast<QZObjectBase*>(parentNode) : inst, node);
        }
        node->track = track;
        GC_WriteBarrier(node, track);
        TrackEvalValues& v = node->values;
        const bool evaluate = forced || head != v.lastPosition;
        if (evaluate) {
            const uint32_t inherit =
                parentNode ? uint32_t(~parentNode->values.setMask) | uint32_t(parentNode->values.carriedMask) : ~0u;
            Track_EvaluateIntoNode(track, head, seq->length, &v, inherit);
            v.lastPosition = head;
            BuildLocalMatrix(v);
            if (parentNode) CombineWithParent(v, parentNode->values);
            if (track->type == TRACK_GRAPHIC) {
                const CKeyFrameStore* store = track->GetSourceKeyframeStore();
                const int32_t at = store ? store->FindKeyAtTime(head, seq->length) : -1;
                const CTrackKey* key = at >= 0 ? store->keys[size_t(at)]->FirstKey() : nullptr;
                v.spriteIndex = key ? key->asset : -1;
            }
        }
        (void)parentTrack;
        GRMatrix placed{};
        Matrix_Multiply(placed.data(), v.matrix, world);
        if (track->type == TRACK_AUDIO) AudioTrack_Update(inst, seq, node, placed.data(), track, head, previous, direction);
        if (track->type == TRACK_INSTANCE) InstanceTrack_Update(inst, seq, node, placed.data(), track, head, element);
        EvaluateTracks(element, seq, inst, &node->firstChild, node, placed.data(), track, track->firstChild, head,
                       previous, direction, evaluate);
        SequenceObjectStack_Pop();
        slot = &node->next;
    }
}

// Instances for every instance-track key, made once per instance at (0, 0) on the layer.
void CreateTrackInstances(CSequenceInstance* inst, CSequenceBaseTrack* first, int32_t layerId, int32_t depth) {
    if (depth > 32) return;
    for (CSequenceBaseTrack* track = first; track; track = track->next) {
        SequenceObjectStack_Push(track);
        if (track->type == TRACK_INSTANCE && track->store) {
            for (CKeyframe* keyframe : track->store->keys)
                for (const auto& [channel, key] : keyframe->channels) {
                    if (!key || key->asset < 0) continue;
                    SequenceObjectStack_Push(keyframe);
                    SequenceObjectStack_Push(key);
                    const std::vector<const void*> path = SequenceObjectStack_Path();
                    SequenceObjectStack_Pop();
                    SequenceObjectStack_Pop();
                    if (inst->trackInstances.count(path)) continue;
                    CInstance* made = layerId == -1 ? Command_InstanceCreateDepth(key->asset, 0, 0, 0, inst, nullptr)
                                                    : Command_InstanceCreateLayer(key->asset, 0, 0, layerId, inst, nullptr);
                    if (!made) continue;
                    inst->trackInstances[path] = TrackInstanceState{key->asset, made->id, true};
                    GC_WriteBarrier(inst, made);
                }
        }
        if (track->type == TRACK_SEQUENCE && track->store)
            for (CKeyframe* keyframe : track->store->keys)
                if (CTrackKey* key = keyframe->FirstKey())
                    if (CSequence* nested = Sequence_FromIndex(key->asset)) {
                        SequenceObjectStack_Push(nested);
                        CreateTrackInstances(inst, nested->firstTrack, layerId, depth + 1);
                        SequenceObjectStack_Pop();
                    }
        CreateTrackInstances(inst, track->firstChild, layerId, depth + 1);
        SequenceObjectStack_Pop();
    }
}

void AttachTrackInstances(CSequenceInstance* inst, bool attach) {
    for (const auto& [path, state] : inst->trackInstances) {
        CInstance* driven = CInstance::FindById(state.instanceId);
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

void StopVoices(CSequenceInstance* inst) {
    for (auto& [path, voice] : inst->audioVoices)
        if (voice >= 0) {
            Audio_StopSoundCore(voice);
            voice = -1;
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
    if (e->changeMask == 0) {
        if (evaluateOnly) return;
        if ((inst->paused && inst->started) || inst->finished) return;
    }
    inst->wrapped = false;
    CSequence* seq = Sequence_FromIndex(inst->sequence);
    if (!inst->started) {
        if (seq) {
            SequenceObjectStack_Push(seq);
            CreateTrackInstances(inst, seq->firstTrack, e->layerId, 0);
            SequenceObjectStack_Pop();
        }
        inst->started = true;
    }
    if (!seq) return;
    SequenceObjectStack_Push(seq);
    inst->lastHeadPosition = inst->headPosition;
    const bool moving = !evaluateOnly && !inst->paused && !inst->finished;
    if (moving) inst->headPosition = (inst->speedScale * inst->headDirection) * StepOf(seq, fps) + inst->headPosition;
    bool finished = false, wrapped = false;
    seq->WrapHeadPosition(&inst->headPosition, &inst->headDirection, &finished, &wrapped);
    inst->wrapped = wrapped;

    GRMatrix world = Matrix_Identity();
    const bool identity = seq->xorigin == 0 && seq->yorigin == 0 && e->x == 0 && e->y == 0 && e->angle == 0 &&
                          e->xscale == 1 && e->yscale == 1 && e->layerX == 0 && e->layerY == 0;
    if (!identity) {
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
    EvaluateTracks(e, seq, inst, &inst->nodes, nullptr, world.data(), nullptr, seq->firstTrack, inst->headPosition,
                   inst->lastHeadPosition, inst->headDirection, e->changeMask != 0);
    if (moving) {
        QueuePassed(inst, seq, seq->messageEvents, fps, [&](CKeyframe* k) { g_messages.push_back({k, e->id}); });
        QueuePassed(inst, seq, seq->momentEvents, fps, [&](CKeyframe* k) { g_moments.push_back({k, inst}); });
    }
    if (finished) {
        AttachTrackInstances(inst, false);
        StopVoices(inst);
    }
    inst->finished = finished;
    e->changeMask = 0;
    SequenceObjectStack_Pop();
}

void Sequence_DeliverEvents(void (*onMessage)(void* context), void* context) {
    g_lastCounts = SequenceEventCounts{};
    for (size_t i = 0; i < g_messages.size(); ++i) {
        const MessageEntry entry = g_messages[i];
        const CTrackKey* key = entry.keyframe ? entry.keyframe->FirstKey() : nullptr;
        if (!key) continue;
        for (size_t m = 0; m < key->messages.size(); ++m) {
            const char* keys[3] = {"event_type", "element_id", "message"};
            const double reals[3] = {0, double(entry.elementId), 0};
            const std::string text = key->messages[m].second;
            const char* texts[3] = {"sequence event", nullptr, text.c_str()};
            const int32_t map = DsMap_CreateFromPairs(3, keys, reals, texts);
            g_GameVariables.eventDataMap = map;
            ++g_lastCounts.messages;
            if (onMessage) onMessage(context);
            PerformEventAll(EVENT_OTHER, 76);
            if (g_GameVariables.eventDataMap >= 0 && DsMap_Get(g_GameVariables.eventDataMap))
                DsMap_Destroy(g_GameVariables.eventDataMap);
            g_GameVariables.eventDataMap = -1;
        }
    }
    for (size_t i = 0; i < g_moments.size(); ++i) {
        const MomentEntry entry = g_moments[i];
        CTrackKey* key = entry.keyframe ? entry.keyframe->FirstKey() : nullptr;
        if (!key || !entry.instance) continue;
        ++g_lastCounts.moments;
        RunMethodMember(key, "event", entry.instance);
    }
}

SequenceEventCounts Sequence_LastPassCounts() { return g_lastCounts; }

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

void SequenceInstance_Pause(CSequenceInstance* instance) {
    if (!instance || instance->paused) return;
    instance->paused = true;
    for (const auto& [path, voice] : instance->audioVoices)
        if (voice >= 0 && !Audio_IsPausedCore(voice)) Audio_PauseSoundCore(voice);
    AttachTrackInstances(instance, false);
}

void SequenceInstance_Resume(CSequenceInstance* instance) {
    if (!instance || !instance->paused) return;
    instance->paused = false;
    for (const auto& [path, voice] : instance->audioVoices)
        if (voice >= 0 && Audio_IsPausedCore(voice)) Audio_ResumeSoundCore(voice);
}

void CSequenceInstance::DetachWeakRefs() {
    StopVoices(this);
    audioVoices.clear();
    QZObjectBase::DetachWeakRefs();
}

void SequenceInstance_Free(CSequenceInstance* instance) {
    if (!instance) return;
    for (auto& [path, state] : instance->trackInstances) {
        if (state.instanceId < 0) continue;
        CInstance* driven = CInstance::FindById(state.instanceId);
        if (!driven) continue;
        driven->instanceFlags &= ~uint32_t(INSTANCE_IN_SEQUENCE | 0x800000u);
        driven->sequenceOwner = nullptr;
        if (state.created) Command_InstanceDestroy(driven);
        state.instanceId = -1;
    }
    StopVoices(instance);
    SequenceInstance_Unlist(instance);
}

// --- drawing ---

namespace sequence_playback_cpp {

void DrawNodes(const CSequenceInstance* inst, const CSequence* seq, const TrackEvalNode* node, const float* world) {
    for (; node; node = node->next) {
        const CSequenceBaseTrack* track = node->track;
        if (!track || !track->Visible()) continue;
        const TrackEvalValues& v = node->values;
        GRMatrix placed{};
        Matrix_Multiply(placed.data(), v.matrix, world);
        if (track->type == TRACK_GRAPHIC && v.spriteIndex >= 0) {
            if (const CSprite* sprite = Sprite_FromIndex(v.spriteIndex)) {
                const CKeyFrameStore* store = const_cast<CSequenceBaseTrack*>(track)->GetSourceKeyframeStore();
                const int32_t at = store ? store->FindKeyAtTime(inst->headPosition, seq->length) : -1;
                float frame = at >= 0 ? inst->headPosition - store->keys[size_t(at)]->time : 0;
                if (v.setMask & (1ull << PARAM_IMAGE_SPEED)) frame = v.imageFrameOffset;
                if (v.setMask & (1ull << PARAM_IMAGE_INDEX)) frame = v.imageIndex;
                const float angle = -std::atan2(placed[1], placed[0]) / kDegToRad;
                const float sx = std::sqrt(placed[0] * placed[0] + placed[1] * placed[1]);
                const float sy = std::sqrt(placed[4] * placed[4] + placed[5] * placed[5]);
                auto byte = [](float f) { return uint32_t(std::fmin(std::fmax(f, 0.0f), 1.0f) * 255.0f); };
                const uint32_t colour = byte(v.colourMultiply[0]) | byte(v.colourMultiply[1]) << 8 |
                                        byte(v.colourMultiply[2]) << 16;
                sprite->DrawExt(std::floor(frame), placed[12], placed[13], sx, sy, angle, colour, v.colourMultiply[3]);
            }
        }
        DrawNodes(inst, seq, node->firstChild, placed.data());
    }
}

}  // namespace sequence_playback_cpp

void SequenceInstance_Draw(CSequenceInstance* instance) {
    if (!instance) return;
    const CSequence* seq = Sequence_FromIndex(instance->sequence);
    if (!seq) return;
    DrawNodes(instance, seq, instance->nodes, instance->world);
}
