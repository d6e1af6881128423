// The evaluation of a playing instance's track tree into its nodes, and the playback of the tracks
// that act outside the sequence: instances placed, sounds started and stopped on their emitters,
// particle systems moved and stepped. Nested sequences evaluate under their sequence track's node
// at their own local head.
#include <algorithm>
#include <cfloat>
#include <cmath>

#include "runner/audio/audio_interface.h"
#include "runner/audio/core/audio_core.h"
#include "runner/graphics/matrix.h"
#include "runner/instance/instance.h"
#include "runner/instance/instance_commands.h"
#include "runner/script/value/gc.h"
#include "runner/sequence/sequence.h"
#include "runner/sequence/sequence_playback.h"
#include "runner/sequence/sprite_sequence.h"
#include "runner/sprite/sprite.h"

// Playback walks the linked track list depth first and keeps a parallel tree of value nodes on the
// instance, multiplying one world matrix on the way down and restoring it on the way back. The
// creation walkers and the evaluation push the same objects (track, keyframe, key, nested
// sequence) on the shared object stack, and the resulting path is the key under which instance and
// emitter records are stored. A key without a record is passed over during evaluation, so records
// have to be created before a head can show an instance or start a sound. Node values persist
// between frames and are recomputed when the head moved or the parent was recomputed.
SequenceParticleServices g_SequenceParticleServices;

namespace sequence_evaluate_cpp {

// The shift has to be done in 64 bits, because the text kinds tested further down reach bit 33.
constexpr uint64_t Bit(int kind) { return uint64_t(1) << kind; }

// The key data of a keyframe's first channel, or null.
CTrackKey* FirstKeyOf(const CKeyFrameStore* store, int32_t index) {
    // The range test also catches a negative index, so the result of a failed FindKeyAtTime can be
    // passed in directly.
    if (!store || index < 0 || index >= store->GetKeyCount() || !store->keys[size_t(index)]) return nullptr;
    return store->keys[size_t(index)]->FirstKey();
}

// How far a keyframe reaches: a stretched one to the next keyframe (the last to the end).
float SpanOf(const CKeyFrameStore* store, int32_t i, float length) {
    // The caller passes a valid index whose keyframe is not null. In a sequence of length 60 with
    // stretched keyframes at 10 and 25, the first spans 15 and the last spans 35.
    const CKeyframe* k = store->keys[size_t(i)];
    if (!k->stretch) return k->length;
    return size_t(i) + 1 < store->keys.size() ? store->keys[size_t(i) + 1]->time - k->time : length - k->time;
}

// The loop mode applied to a local head (the head's own wrap); *direction, when given, turns on an
// odd repetition.
float WrapLocal(float p, int32_t mode, float length, float* direction) {
    // A wrap direction of 0 means no turn to report, so the caller's value stays as it was; it has
    // to be initialised before the call.
    const SequenceWrap w = Sequence_Wrap(p, mode, length);
    if (direction && w.direction != 0) *direction = w.direction;
    return w.position;
}

// Builds the node's local matrix by moving the origin to zero, then scaling, rotating and placing,
// with translation held in elements 12 and 13. With origin (8,8), scale 2, no rotation and
// position (100,50), the point (8,8) lands on (100,50) and (0,0) on (84,34). Another order would
// scale or turn the sprite about the wrong point.
void ComposeMatrix(TrackEvalValues& v) {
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

// The parent's value copied where only the parent holds one, combined where both do.
void TakeFromParent(TrackEvalValues& v, const TrackEvalValues& parent) {
    // The merged mask is written back, so a grandchild sees what came from further up. A kind set
    // on the child alone also takes the combining branch below, and keeps its value only because
    // an unset parent field is expected to be neutral: 1 for products, 0 for sums.
    const uint64_t p = parent.setMask, c = v.setMask, only = p & ~c, both = p | c;
    v.setMask = both;
    auto scalar = [&](int kind, float& mine, float theirs, bool add) {
        if (!(both & Bit(kind))) return;
        if (only & Bit(kind))
            mine = theirs;
        else
            mine = add ? mine + theirs : mine * theirs;
    };
    // Multiplied kinds scale down the tree and added kinds offset it: gains of 0.5 and 0.5 give
    // 0.25, while image indices 2 and 3 give 5.
    for (int i = 0; i < 4; ++i) {
        scalar(PARAM_COLOUR_MULTIPLY, v.colourMultiply[i], parent.colourMultiply[i], false);
        scalar(PARAM_COLOUR_ADD, v.colourAdd[i], parent.colourAdd[i], true);
    }
    scalar(PARAM_GAIN, v.gain, parent.gain, false);
    scalar(PARAM_PITCH, v.pitch, parent.pitch, false);
    scalar(PARAM_FALLOFF, v.falloff, parent.falloff, false);
    scalar(PARAM_IMAGE_SPEED, v.imageSpeed, parent.imageSpeed, false);
    scalar(PARAM_IMAGE_INDEX, v.imageIndex, parent.imageIndex, true);
}

// --- graphic, sequence and text tracks ---

// The sprite's own frame sequence S passes its message keyframes as the graphic key plays it: the
// head's place in the key, scaled to S's speed (or the image speed's frames), wrapped by S's loop
// mode. The previous place is found the same way from the previous head.
void QueueSpriteSequenceMessages(const TrackEvalNode* node, const CSequenceInstance* inst, double fps, float head,
                                 float previous, float direction, const CSequence* own, const CSprite* sprite,
                                 const CKeyFrameStore* store, const CSequence* seq) {
    const TrackEvalValues& v = node->values;
    if (v.flags & 8) return;  // an image index drives the frame
    const int32_t at = store->FindKeyAtTime(head, seq->length);
    // A sprite with a single frame has no frame change to report, and a sequence speed of 0 would
    // divide by zero in the rate below.
    if (at < 0 || sprite->frameCount < 2 || seq->playbackSpeed == 0) return;
    const CKeyframe* k = store->keys[size_t(at)];
    const float span = store->GetKeyLength(at, seq->length);
    // The rate is how many of the sprite's sequence frames pass per frame of the playing sequence.
    // With speed type 0, speeds 15 and 60 give 0.25, so 8 frames into the key is frame 2. With the
    // other type the sprite's speed counts per game frame: 0.5 at 60 fps against a speed of 30
    // gives 1.
    const float rate = own->playbackSpeedType == 0
                           ? own->playbackSpeed / seq->playbackSpeed
                           : float(double(own->playbackSpeed) * fps / double(seq->playbackSpeed));
    // Clamping to the key's span puts a previous head from before the key at the key's start, so
    // no time outside the key turns into sprite frames.
    auto local = [&](float h) { return (std::min(std::max(h, k->time), k->time + span) - k->time) * rate; };
    float p = local(head), before = local(previous);
    // With an animated image speed the frame offset already holds the accumulated frames, so it
    // replaces the head's place. The earlier position is found by stepping back: a head move of 2
    // at rate 0.5 and image speed 3 puts it 3 frames behind.
    if ((v.flags & 4) && v.imageFrameOffset >= 0) {
        p = v.imageFrameOffset * rate;
        before = p - (head - previous) * rate * v.imageSpeed;
    }
    p = WrapLocal(p, own->loopmode, own->length, nullptr);
    before = WrapLocal(before, own->loopmode, own->length, nullptr);
    if (Sequence_FramesTrack(own))
        Sequence_QueueBroadcastMessages(own, inst->index, fps, own->playbackSpeed, direction, before, p);
}

// Resolves the sprite under the head and must run before ComposeMatrix, since the sprite's origin
// goes into the node's matrix.
void EvaluateGraphicTrack(TrackEvalNode* node, bool reevaluated, CSequenceBaseTrack* track, float head,
                          float previous, float direction, const CSequence* seq, const CSequenceInstance* inst,
                          double fps) {
    TrackEvalValues& v = node->values;
    // Cleared first, so that each early return below leaves the node without a sprite instead of
    // with the last one.
    v.spriteIndex = -1;
    const CKeyFrameStore* store = track->GetSourceKeyframeStore();
    if (!store) return;
    const CTrackKey* key = FirstKeyOf(store, store->FindKeyAtTime(head, seq->length));
    if (!key || !Sprite_Exists(key->asset)) return;
    v.spriteIndex = key->asset;
    const CSprite* sprite = Sprite_FromIndex(key->asset);
    // On an unchanged head the node still holds the sum from the last evaluation; adding the
    // sprite's origin again would shift the graphic further each frame.
    if (reevaluated) {
        v.originX += float(sprite->xorigin);
        v.originY += float(sprite->yorigin);
    }
    if (const CSequence* own = Sprite_FrameSequence(sprite))
        QueueSpriteSequenceMessages(node, inst, fps, head, previous, direction, own, sprite, store, seq);
}

// Derives the effect switches from the values already evaluated into the node. A kind counts only
// when its bit is in the set mask, so a leftover value without a keyed parameter does not switch
// an effect on.
void EvaluateTextTrack(TrackEvalNode* node, CSequenceBaseTrack* track, float head, float length) {
    TrackEvalValues& v = node->values;
    const CKeyFrameStore* store = track->GetSourceKeyframeStore();
    if (!store || store->GetKeyCount() == 0) return;
    const int32_t at = store->FindKeyAtTime(head, length);
    if (at < 0 || !store->keys[size_t(at)]) return;
    TrackTextEffect& fx = v.textEffect;
    fx.effectsEnabled = false;
    const uint64_t set = v.setMask;
    // The mask covers the ten kinds from bit 24 to bit 33; with none of them set the text is drawn
    // with effects off.
    if (!(set & (((uint64_t(1) << 10) - 1) << 24))) return;
    auto has = [&](int kind) { return (set & Bit(kind)) != 0; };
    if (has(PARAM_TEXT_THICKNESS) && fx.thickness != 0) fx.effectsEnabled = true;
    // White at full alpha is the neutral core colour and needs no effect; the top byte of the
    // colour is ignored in this test.
    if (has(PARAM_TEXT_CORE_COLOUR) && ((fx.coreColour & 0xFFFFFFu) != 0xFFFFFFu || fx.coreAlpha != 1.0f))
        fx.effectsEnabled = true;
    fx.glowEnabled = (has(PARAM_TEXT_GLOW_START) && fx.glowStart != 0) || (has(PARAM_TEXT_GLOW_END) && fx.glowEnd != 0);
    fx.outlineEnabled = has(PARAM_TEXT_OUTLINE_DIST) && fx.outlineDist != 0;
    fx.dropShadowEnabled = (has(PARAM_TEXT_SHADOW_SOFTNESS) && fx.shadowSoftness != 0) ||
                           (has(PARAM_TEXT_SHADOW_OFFSET) && (fx.shadowOffsetX != 0 || fx.shadowOffsetY != 0));
    // Glow, outline and shadow each imply the general switch, which thickness and core colour can
    // also turn on by themselves.
    if (fx.glowEnabled || fx.outlineEnabled || fx.dropShadowEnabled) fx.effectsEnabled = true;
}

// What stays the same through the whole walk. The sequence, heads and direction change on entering
// a nested sequence and are passed as arguments instead. The element may be null, and nesting is a
// pointer so that the const context can still count the depth.
struct EvalContext {
    const SequenceElementView* element;
    CSequenceInstance* inst;
    double fps;
    int* nesting;  // nested sequences entered on the way down
};

// Nesting past this depth (a sequence holding itself) is not followed.
constexpr int kMaxNesting = 64;

// Declared ahead because sequence tracks and track lists recurse into each other.
void EvaluateList(const EvalContext& c, const CSequence* seq, TrackEvalNode** slot, TrackEvalNode* parentNode,
                  float* world, CSequenceBaseTrack* parentTrack, CSequenceBaseTrack* first, float head, float previous,
                  float direction, bool forced);

// The keyframes of a sequence track that the head passed since the previous head; the nested
// sequence of each that covers the whole-number head adds its origin (origin phase) or evaluates
// under the node (evaluation phase).
void EvaluateSequenceTrack(const EvalContext& c, const CSequence* seq, TrackEvalNode* node, float* world,
                           CSequenceBaseTrack* track, float head, float previous, float direction, bool reevaluated,
                           bool originPhase) {
    // Called twice per track by EvaluateList: the origin phase runs before the matrix is composed
    // and only on re-evaluation, the evaluation phase runs every time, after the world matrix is
    // ready. The sequence fields are reset in the second phase only.
    TrackEvalValues& v = node->values;
    if (!originPhase) {
        v.sequence = nullptr;
        v.sequenceId = -1;
    }
    const CKeyFrameStore* store = track->GetSourceKeyframeStore();
    if (!store) return;
    float speed = seq->playbackSpeed, d = direction;
    // A negative speed is turned into a positive one with the direction reversed, so the range
    // search gets a speed that is not negative. The reversed direction is used for that search
    // alone.
    if (speed < 0) {
        speed = -speed;
        d = -d;
    }
    KeyRange range;
    if (!store->FindKeysInRange(seq->loopmode, speed, seq->length, previous, head, d, &range, false, false)) return;
    const float whole = std::trunc(head);
    // The search can return two runs of keyframes, and -1 as the first index marks a run that is
    // not used. A run may also go downwards, hence the step sign and the inclusive end test at the
    // bottom of the loop.
    for (int run = 0; run < 2; ++run) {
        if (range.first[run] == -1) continue;
        const int32_t a = range.first[run], b = range.last[run], step = a <= b ? 1 : -1;
        for (int32_t k = a;; k += step) {
            CKeyframe* keyframe = store->keys[size_t(k)];
            CTrackKey* key = keyframe ? keyframe->FirstKey() : nullptr;
            CSequence* nested = key ? Sequence_FromIndex(key->asset) : nullptr;
            if (nested) {
                // The same three objects in the same order are pushed by the creation walkers. A
                // different order here would give other paths, and the nested instances and
                // emitters would no longer be found.
                SequenceObjectStack_Push(keyframe);
                SequenceObjectStack_Push(key);
                SequenceObjectStack_Push(nested);
                const float span = SpanOf(store, k, seq->length), time = keyframe->time;
                // Being passed by the head is not enough to be shown. A key at 10 with a span of 5
                // is taken for heads from 10 up to just below 15: 14.9 truncates to 14 and is
                // inside, 9.9 truncates to 9 and is not.
                if (time <= whole && whole < time + span) {
                    if (originPhase) {
                        v.originX += nested->xorigin;
                        v.originY += nested->yorigin;
                    } else {
                        v.sequence = nested;
                        v.sequenceId = nested->index;
                        // The node now refers to the nested sequence, so the garbage collector has
                        // to be told of the new reference.
                        GC_WriteBarrier(node, nested);
                        float rate = 1;
                        if (seq->playbackSpeed != 0)
                            rate = seq->playbackSpeedType == 0 ? nested->playbackSpeed / seq->playbackSpeed
                                                               : nested->playbackSpeed;
                        // The nested head is the clamped time in the key times the rate. With
                        // nested speed 30 in a sequence of speed 60 the rate is 0.5, so head 20 in
                        // a key starting at 10 gives local head 5.
                        float q = (std::min(std::max(head, time), time + span) - time) * rate;
                        const float q0 = (std::min(std::max(previous, time), time + span) - time) * rate;
                        // The local direction follows the real movement of the heads, and the wrap
                        // can then turn it when the nested loop mode reflects the head.
                        float localDirection = previous > head ? -1.0f : 1.0f;
                        q = WrapLocal(q, nested->loopmode, nested->length, &localDirection);
                        if (*c.nesting < kMaxNesting) {
                            ++*c.nesting;
                            // The nested tracks hang their nodes under this track's node, so they
                            // inherit its values and start from its world matrix. Passing
                            // reevaluated forces them to recompute when this node changed, even if
                            // their own head stands still.
                            EvaluateList(c, nested, &node->firstChild, node, world, track, nested->firstTrack, q, q0,
                                         localDirection, reevaluated);
                            --*c.nesting;
                        }
                    }
                }
                SequenceObjectStack_Pop();
                SequenceObjectStack_Pop();
                SequenceObjectStack_Pop();
            }
            if (k == b) break;
        }
    }
}

// --- audio, instance and particle tracks ---

// Runs visit(keyframe index, key, path) for every key of every keyframe of the store, the stack
// holding the keyframe and the key meanwhile.
template <typename Visit>
void VisitKeys(const CKeyFrameStore* store, Visit visit) {
    // Goes over all keyframes and not just the one under the head, so that visitors can also
    // silence or hide what belongs to the others. The path includes the tracks and sequences the
    // caller already has on the stack.
    for (int32_t k = 0; k < store->GetKeyCount(); ++k) {
        CKeyframe* keyframe = store->keys[size_t(k)];
        if (!keyframe) continue;
        SequenceObjectStack_Push(keyframe);
        for (const auto& [channel, key] : keyframe->channels) {
            if (!key) continue;
            SequenceObjectStack_Push(key);
            visit(k, key, SequenceObjectStack_Path());
            SequenceObjectStack_Pop();
        }
        SequenceObjectStack_Pop();
    }
}

// Keeps the voice of the active key running and stops the rest. Records come from
// CreateEmittersIn; a key without one is skipped.
void AudioTrackUpdate(CSequenceInstance* inst, const CSequence* seq, TrackEvalNode* node, const float* world,
                      CSequenceBaseTrack* track, float head, float previous, float direction) {
    TrackEvalValues& v = node->values;
    v.emitterIndex = v.voice = -1;
    const CKeyFrameStore* store = track->GetSourceKeyframeStore();
    if (!store) return;
    const float x = world[12], y = world[13];
    const double gain = double(inst->volume * v.gain * seq->volume), pitch = v.pitch;
    int32_t active = store->FindKeyAtTime(head, seq->length);
    // With no active key every recorded voice falls into the stop branch below. A paused instance
    // therefore stops its sounds, and on resuming a new voice starts at the place the head has
    // reached.
    if (inst->finished || inst->paused || !track->Visible()) active = -1;
    VisitKeys(store, [&](int32_t k, CTrackKey* key, const std::vector<const void*>& path) {
        TrackAudioState* found = inst->audioVoices.Lookup(path);
        if (!found) return;
        TrackAudioState& a = *found;
        if (k != active) {
            if (a.voice != -1) {
                Audio_StopSoundCore(a.voice);
                a.voice = -1;
            }
            return;
        }
        // A voice plays on only while the head goes on in the direction it started in.
        if (a.voice != -1 && (float(a.direction) * direction <= 0 || (head - previous) * float(a.direction) <= 0)) {
            Audio_StopSoundCore(a.voice);
            a.voice = -1;
        }
        if (a.voice == -1) {
            a.direction = int32_t(direction);
            AudioPlayRequest request;
            Audio_InitPlayParams(&request);
            request.kind = 2;
            request.emitter = a.emitter;
            request.sound = key->asset;
            request.priority = 1.0;
            request.loop = key->playbackMode == 0;
            a.voice = Audio_PlaySound(request);
            const CKeyframe* keyframe = store->keys[size_t(k)];
            // Forwards, the start is the time since the key began; backwards, it is the distance
            // from the key's last frame, never below 0. A key at 10 with length 20 met at head 25
            // going backwards gives 29 - 25 = 4.
            float position = a.direction > 0 ? head - keyframe->time
                                             : std::max(0.0f, keyframe->time + keyframe->length - 1 - head);
            const float rate = inst->speedScale * seq->playbackSpeed;
            // Converts sequence frames to the sound's time: 30 frames at speed 60 and speed scale
            // 1 become 0.5. A rate of zero or less leaves the position undivided.
            if (rate > 0) position /= rate;
            if (a.voice != -1) Audio_SetTrackPositionCore(a.voice, position);
        }
        // Gain, pitch and position are set on the emitter at each update, so a voice that is
        // already playing follows the animated track.
        if (a.voice != -1 && Audio_EmitterExists(a.emitter)) {
            Audio_EmitterGain(a.emitter, gain);
            Audio_EmitterPitch(a.emitter, pitch);
            Audio_EmitterPosition(a.emitter, x, y, 0);
        }
        v.emitterIndex = a.emitter;
        v.voice = a.voice;
        v.soundIndex = key->asset;
    });
}

// The image index of a driven instance whose sprite has a frame sequence P: the image speed's
// frames since the key began, scaled to P's speed and wrapped by its loop mode, name the frame of
// P's frames track (-1 where no keyframe covers them).
void ImageIndexFromOwnSequence(CInstance* driven, const TrackEvalValues& v, const CSequence* seq, double fps) {
    // Used when the image speed is keyed but the image index is not. An offset of 12 frames with
    // sprite speed 10 and sequence speed 60 gives local time 2, and the key found there supplies
    // the image index.
    const CSequence* own = Sprite_FrameSequence(driven->spriteIndex);
    if (!own || seq->playbackSpeed == 0) return;
    const float f = own->playbackSpeedType == 0 ? own->playbackSpeed / seq->playbackSpeed
                                                : float(double(own->playbackSpeed) * (fps / double(seq->playbackSpeed)));
    float t = v.imageFrameOffset;
    // A negative offset gives no time to look up, so the instance keeps its current image index.
    if (t < 0) return;
    t = WrapLocal(t * f, own->loopmode, own->length, nullptr);
    CSequenceBaseTrack* frames = Sequence_FramesTrack(own);
    if (!frames || !frames->store) return;
    const int32_t at = frames->store->FindKeyAtTime(t, own->length);
    const CTrackKey* key = at >= 0 ? frames->store->keys[size_t(at)]->FirstKey() : nullptr;
    driven->imageIndex = key ? float(key->asset) : -1.0f;
}

// Takes the world matrix apart into position, angle and scale and writes them to the instance of
// the active key, while hiding the instances of the other keys.
void InstanceTrackUpdate(CSequenceInstance* inst, const CSequence* seq, TrackEvalNode* node, const float* m,
                         CSequenceBaseTrack* track, float head, const SequenceElementView* element, double fps) {
    TrackEvalValues& v = node->values;
    v.instanceId = -4;
    const CKeyFrameStore* store = track->GetSourceKeyframeStore();
    if (!store) return;
    // The factor turns radians into degrees, and the minus sign turns the matrix angle into the
    // room's counter-clockwise one, as y points down.
    float angle = std::atan2(m[1], m[0]) * -57.29578f;
    float sx = std::sqrt(m[0] * m[0] + m[1] * m[1]);
    float sy = std::sqrt(m[4] * m[4] + m[5] * m[5]);
    const float tx = m[12], ty = m[13];
    // A negative determinant means one axis is mirrored. Flipping x with a half turn equals
    // flipping y, so both branches describe the same matrix; the track's own rotation decides
    // which form is used. With no rotation and x scale -1 the angle comes out as a half turn, so x
    // takes the flip and the angle returns to a whole turn.
    if (m[5] * m[0] - m[4] * m[1] < 0) {
        if (std::fabs(angle - v.rotation) > 0.0001f) {
            sx = -sx;
            angle -= 180;
        } else {
            sy = -sy;
        }
    }
    const int32_t active = store->FindKeyAtTime(head, seq->length);
    // Without an element the defaults are neutral: no changed bits, white blend and full alpha.
    const uint64_t changed = element ? element->changeMask : 0;
    const uint32_t blend = element ? element->blend & 0xFFFFFFu : 0xFFFFFFu;
    const float elementAlpha = element ? element->alpha : 1.0f;
    VisitKeys(store, [&](int32_t k, CTrackKey*, const std::vector<const void*>& path) {
        const TrackInstanceState* record = inst->trackInstances.Lookup(path);
        // A record may exist before its instance does, as with an override that is still to be
        // created, and an instance may have been destroyed since. Both cases are skipped.
        if (!record || record->instanceId < 0) return;
        CInstance* driven = CInstance::FindById(record->instanceId);
        if (!driven) return;
        driven->instanceFlags |= INSTANCE_IN_SEQUENCE | INSTANCE_SEQUENCE_B;
        driven->sequenceOwner = inst;
        GC_WriteBarrier(driven, inst);
        if (k != active) {
            driven->instanceFlags &= ~uint32_t(INSTANCE_VISIBLE);
            return;
        }
        v.instanceId = driven->id;
        driven->instanceFlags |= INSTANCE_VISIBLE;
        // Properties are written only when the track sets them or the element changed them.
        // Otherwise the instance keeps its own values, so its events can still move, turn or scale
        // it. A layer offset also forces the position.
        if (((v.setMask | changed) & Bit(PARAM_POSITION)) || (element && (element->layerX != 0 || element->layerY != 0)))
            driven->SetPosition(tx, ty);
        if ((v.setMask | changed) & Bit(PARAM_ROTATION)) driven->SetImageAngle(angle);
        if ((v.setMask | changed) & Bit(PARAM_SCALE)) {
            driven->SetImageXScale(sx);
            driven->SetImageYScale(sy);
        }
        if ((v.setMask & Bit(PARAM_COLOUR_MULTIPLY)) || blend != 0xFFFFFFu || elementAlpha != 1.0f) {
            float r = v.colourMultiply[0], g = v.colourMultiply[1], b = v.colourMultiply[2];
            // Red is the low byte of the blend and blue the third, so a blend of 0x0000FF keeps
            // the red and removes green and blue.
            if (blend != 0xFFFFFFu) {
                r *= float(blend & 0xFF) / 255.0f;
                g *= float((blend >> 8) & 0xFF) / 255.0f;
                b *= float((blend >> 16) & 0xFF) / 255.0f;
            }
            // The fraction is cut off and not rounded: 0.5 becomes 127.
            driven->imageBlend = (uint32_t(int32_t(b * 255)) & 0xFF) << 16 | (uint32_t(int32_t(g * 255)) & 0xFF) << 8 |
                                 (uint32_t(int32_t(r * 255)) & 0xFF);
            driven->UpdatePlainDrawFlag();
            driven->imageAlpha = elementAlpha * v.colourMultiply[3];
            driven->UpdatePlainDrawFlag();
        }
        if (v.setMask & Bit(PARAM_IMAGE_SPEED)) {
            driven->imageSpeed = v.imageSpeed;
            if (!(v.setMask & Bit(PARAM_IMAGE_INDEX))) ImageIndexFromOwnSequence(driven, v, seq, fps);
        }
        // Written last, so a keyed image index wins over whatever the image speed would give.
        if (v.setMask & Bit(PARAM_IMAGE_INDEX)) driven->imageIndex = v.imageIndex;
    });
}

// Drives the one particle system registered for this track's id; unlike instances and emitters it
// is looked up by track and not by path. With no key under the head the system is neither moved
// nor stepped.
void ParticleTrackUpdate(CSequenceInstance* inst, const CSequence* seq, const float* world, CSequenceBaseTrack* track,
                         float head) {
    const CKeyFrameStore* store = track->GetSourceKeyframeStore();
    if (!store || store->GetKeyCount() == 0) return;
    if (!FirstKeyOf(store, store->FindKeyAtTime(head, seq->length))) return;
    const auto at = inst->particleSystems.find(track->id);
    if (at == inst->particleSystems.end() || at->second == -1) return;
    const SequenceParticleServices& p = g_SequenceParticleServices;
    // The matrix goes in first, so the burst and the step run with this frame's placement. Each
    // service is optional and is called only when it has been installed.
    if (p.setMatrix) p.setMatrix(at->second, world);
    if (inst->wrapped && p.burstAtWrap) p.burstAtWrap(at->second);
    if (p.update) p.update(at->second);
}

// Evaluates one list of sibling tracks and, through it, everything below. For each track the order
// is fixed: values, origins, matrix, inheritance, world matrix, playback, children; each step
// reads what the one before has written.
void EvaluateList(const EvalContext& c, const CSequence* seq, TrackEvalNode** slot, TrackEvalNode* parentNode,
                  float* world, CSequenceBaseTrack* parentTrack, CSequenceBaseTrack* first, float head, float previous,
                  float direction, bool forced) {
    for (CSequenceBaseTrack* track = first; track; track = track->next) {
        // A skipped track takes no node and does not advance the slot. The next evaluated track
        // then gets that place, which is why the node's track is set anew on each pass.
        if (track->IsValueTrack() || !track->Enabled()) continue;
        SequenceObjectStack_Push(track);
        TrackEvalNode* node = *slot;
        if (!node) {
            node = new TrackEvalNode();
            node->parent = parentNode;
            // A root node is owned by the instance and a deeper one by its parent node, so the
            // barrier names that owner.
            GC_WriteBarrier(parentNode ? static_cast<QZObjectBase*>(parentNode) : c.inst, node);
            *slot = node;
        }
        node->track = track;
        GC_WriteBarrier(node, track);
        TrackEvalValues& v = node->values;
        // An unordered comparison counts as a change.
        const bool reevaluated = forced || !(head == v.lastPosition);
        if (reevaluated) {
            const TrackEvalNode* up = node->parent;
            // The mask holds the kinds the parent has not set plus those it marks as carried; a
            // root track gets all bits.
            const uint32_t inherit = up ? uint32_t(~up->values.setMask) | uint32_t(up->values.carriedMask) : ~0u;
            Track_EvaluateIntoNode(track, head, seq->length, &v, inherit);
            v.lastPosition = head;
        }
        // The sprite's origin and, for sequence tracks, the nested sequence's origin are added to
        // the node here, because ComposeMatrix reads them next.
        if (track->type == TRACK_GRAPHIC)
            EvaluateGraphicTrack(node, reevaluated, track, head, previous, direction, seq, c.inst, c.fps);
        if (track->type == TRACK_SEQUENCE && reevaluated)
            EvaluateSequenceTrack(c, seq, node, world, track, head, previous, direction, reevaluated, true);
        if (reevaluated) {
            ComposeMatrix(v);
            if (const TrackEvalNode* up = node->parent) {
                // The parent's matrix has its origin subtracted, and this shift adds it back so
                // that children are placed relative to the parent's origin point. With a parent
                // origin of (16,16), a child at (0,0) lands on that point and not 16 pixels up and
                // left. Bit 0 of the parent track's traits turns the shift off.
                if (!(parentTrack && (parentTrack->traits & 1))) {
                    GRMatrix shift = Matrix_Identity(), out{};
                    shift[12] = up->values.originX;
                    shift[13] = up->values.originY;
                    Matrix_Multiply(out.data(), v.matrix, shift.data());
                    std::copy(out.begin(), out.end(), v.matrix);
                }
                TakeFromParent(v, up->values);
            }
        }
        // The multiplication writes into world, so the copy serves as its input, and it is put
        // back after the children so that the next sibling starts from the parent's matrix again.
        float saved[16];
        std::copy(world, world + 16, saved);
        Matrix_Multiply(world, v.matrix, saved);
        switch (track->type) {
            case TRACK_AUDIO: AudioTrackUpdate(c.inst, seq, node, world, track, head, previous, direction); break;
            case TRACK_SEQUENCE:
                // Runs even when the values are unchanged, because the tracks inside still need
                // their playback update.
                EvaluateSequenceTrack(c, seq, node, world, track, head, previous, direction, reevaluated, false);
                break;
            case TRACK_INSTANCE: InstanceTrackUpdate(c.inst, seq, node, world, track, head, c.element, c.fps); break;
            case TRACK_TEXT: EvaluateTextTrack(node, track, head, seq->length); break;
            case TRACK_PARTICLE: ParticleTrackUpdate(c.inst, seq, world, track, head); break;
            default: break;
        }
        // Children inherit from this node, so they are forced to recompute whenever it was
        // recomputed.
        if (track->firstChild)
            EvaluateList(c, seq, &node->firstChild, node, world, track, track->firstChild, head, previous, direction,
                         reevaluated);
        std::copy(saved, saved + 16, world);
        SequenceObjectStack_Pop();
        slot = &node->next;
    }
}

// Runs visit(key) for each key of the keyframes of the track's store, the keyframe and key on
// the stack; nested sequences of a sequence track's keys are walked by nested(sequence).
template <typename Visit>
void VisitStoreKeys(CSequenceBaseTrack* track, Visit visit) {
    // The visitor gets just the key; one that needs the path reads it from the object stack while
    // the keyframe and key are still on it.
    const CKeyFrameStore* store = track->GetSourceKeyframeStore();
    if (!store) return;
    for (CKeyframe* keyframe : store->keys) {
        if (!keyframe) continue;
        SequenceObjectStack_Push(keyframe);
        for (const auto& [channel, key] : keyframe->channels) {
            if (!key) continue;
            SequenceObjectStack_Push(key);
            visit(key);
            SequenceObjectStack_Pop();
        }
        SequenceObjectStack_Pop();
    }
}

// Gives each key of the instance tracks a record, or replaces those that match. A replace value of
// -3 matches every key; -1 matches none, since keys with asset -1 are skipped first, and so leaves
// plain creation.
void CreateInstancesIn(CSequenceInstance* inst, CSequenceBaseTrack* first, int32_t replace, int32_t replacement,
                       int32_t layerId, int depth) {
    // The depth grows with child tracks as well as with nested sequences, so a sequence that
    // contains itself ends here.
    if (depth > kMaxNesting) return;
    auto create = [&](int32_t object) -> CInstance* {
        CInstance* made = layerId == -1 ? Command_InstanceCreateDepth(object, 0, 0, 0, inst, nullptr)
                                        : Command_InstanceCreateLayer(object, 0, 0, layerId, inst, nullptr);
        if (made) GC_WriteBarrier(inst, made);
        return made;
    };
    for (CSequenceBaseTrack* track = first; track; track = track->next) {
        SequenceObjectStack_Push(track);
        if (track->type == TRACK_INSTANCE)
            VisitStoreKeys(track, [&](CTrackKey* key) {
                if (key->asset == -1) return;
                const std::vector<const void*>& path = SequenceObjectStack_Path();
                TrackInstanceState* at = inst->trackInstances.Lookup(path);
                if (replace == -3 || replace == key->asset) {
                    if (at) {
                        // Copied because the record is needed after the destroy event, when the
                        // pointer into the map may no longer hold. Only an instance this sequence
                        // created is destroyed; one that was handed in stays alive.
                        const TrackInstanceState old = *at;
                        // The destroy event may change the map: the record goes by its path.
                        if (old.created)
                            if (CInstance* shown = CInstance::FindById(old.instanceId)) Command_InstanceDestroy(shown);
                        inst->trackInstances.Remove(path);
                    }
                    TrackInstanceState state;
                    state.key = key;
                    // Values from 10000 up are taken as the id of an existing instance, which the
                    // sequence borrows and does not own. Smaller ones are an object index, kept as
                    // an override whose instance is created by a later call that does not replace
                    // this key.
                    if (replacement >= 10000) {
                        state.instanceId = replacement;
                        state.created = false;
                    } else {
                        state.overrideObject = replacement;
                        state.created = true;
                    }
                    inst->trackInstances.Insert(path, state);
                    GC_WriteBarrier(inst, key);
                } else if (at) {
                    if (at->overrideObject != -1 && at->instanceId == -1)
                        if (CInstance* made = create(at->overrideObject)) {
                            // The create event may have changed the map: look again.
                            if (TrackInstanceState* again = inst->trackInstances.Lookup(path)) again->instanceId = made->id;
                        }
                } else if (CInstance* made = create(key->asset)) {
                    TrackInstanceState state;
                    state.key = key;
                    state.instanceId = made->id;
                    state.created = true;
                    inst->trackInstances.Insert(SequenceObjectStack_Path(), state);
                    GC_WriteBarrier(inst, key);
                }
            });
        if (track->type == TRACK_SEQUENCE)
            VisitStoreKeys(track, [&](CTrackKey* key) {
                CSequence* nested = Sequence_FromIndex(key->asset);
                if (!nested) return;
                // Pushing the nested sequence between the key and its tracks gives the same path
                // that EvaluateSequenceTrack builds.
                SequenceObjectStack_Push(nested);
                CreateInstancesIn(inst, nested->firstTrack, replace, replacement, layerId, depth + 1);
                SequenceObjectStack_Pop();
            });
        CreateInstancesIn(inst, track->firstChild, replace, replacement, layerId, depth + 1);
        SequenceObjectStack_Pop();
    }
}

// Gives each key of the audio tracks its own emitter, so overlapping keys can be controlled apart.
void CreateEmittersIn(CSequenceInstance* inst, CSequenceBaseTrack* first, int depth) {
    if (depth > kMaxNesting) return;
    for (CSequenceBaseTrack* track = first; track; track = track->next) {
        SequenceObjectStack_Push(track);
        if (track->type == TRACK_AUDIO)
            VisitStoreKeys(track, [&](CTrackKey* key) {
                if (key->asset == -1) return;
                const std::vector<const void*>& path = SequenceObjectStack_Path();
                // A key that already has an emitter is left alone, so the call can be repeated
                // without leaking emitters or losing a running voice.
                if (inst->audioVoices.Contains(path)) return;
                const int32_t emitter = Audio_EmitterCreate();
                // The new record has no voice yet and a forward direction. If no emitter could be
                // made nothing is stored: the key stays silent and a later call tries again.
                if (emitter >= 0 && Audio_EmitterExists(emitter)) inst->audioVoices.Insert(path, TrackAudioState{-1, 1, emitter});
            });
        if (track->type == TRACK_SEQUENCE)
            VisitStoreKeys(track, [&](CTrackKey* key) {
                CSequence* nested = Sequence_FromIndex(key->asset);
                if (!nested) return;
                SequenceObjectStack_Push(nested);
                CreateEmittersIn(inst, nested->firstTrack, depth + 1);
                SequenceObjectStack_Pop();
            });
        CreateEmittersIn(inst, track->firstChild, depth + 1);
        SequenceObjectStack_Pop();
    }
}

}  // namespace sequence_evaluate_cpp
using namespace sequence_evaluate_cpp;

// Starts the walk at the instance's root node. The world matrix is 16 floats used as working space
// and holds its original contents again on return. Nothing is forced at the root, so an unmoved
// head reuses the stored values.
void Sequence_EvaluateTracks(const SequenceElementView* element, const CSequence* seq, CSequenceInstance* inst,
                             float* world, float head, float previous, float direction, double fps) {
    int nesting = 0;
    const EvalContext c{element, inst, fps, &nesting};
    EvaluateList(c, seq, &inst->nodes, nullptr, world, nullptr, seq->firstTrack, head, previous, direction, false);
}

// Paths begin with whatever the object stack holds at the call, so it must hold the same objects
// here as when the tracks are evaluated. A null instance is ignored.
void SequenceInstance_CreateInstances(CSequenceInstance* inst, CSequenceBaseTrack* first, int32_t replace,
                                      int32_t replacement, int32_t layerId) {
    if (inst) CreateInstancesIn(inst, first, replace, replacement, layerId, 0);
}

// The same stack condition applies as for the instances, since AudioTrackUpdate finds the emitters
// by path.
void SequenceInstance_CreateAudioEmitters(CSequenceInstance* inst, CSequenceBaseTrack* first) {
    if (inst) CreateEmittersIn(inst, first, 0);
}

// Makes the evaluation's own wrap available outside, so that other code gets the same local heads.
// The direction may be null.
float Sequence_WrapLocalHead(float head, int32_t mode, float length, float* direction) {
    return WrapLocal(head, mode, length, direction);
}
