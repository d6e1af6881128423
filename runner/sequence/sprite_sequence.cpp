/*
 * Plays the sequences that sprites use as their animation: it moves a position along the sequence,
 * turns the position into an image index through the frames track, and queues the message
 * keyframes it passes. SpriteSequence_AnimateInstance keeps its state in an instance, while
 * SpriteSequence_StepElement works on a position and direction the caller holds. Both wrap the
 * position before queueing, and both fill the one queue that Sprite_BroadcastMessages hands on and
 * Sprite_ClearBroadcastQueue empties. SpriteSequence_Install must run before the sprite and
 * instance hooks lead here.
 */
#include "runner/sequence/sprite_sequence.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

#include "runner/instance/event_dispatch.h"
#include "runner/instance/instance.h"
#include "runner/instance/instance_services.h"
#include "runner/script/value/object_container.h"
#include "runner/sequence/sequence.h"
#include "runner/sequence/sequence_playback.h"
#include "runner/sprite/sprite.h"

namespace sprite_sequence_cpp {

// The message keyframes sprite animations passed this step, each with the layer element it was
// passed for.
std::vector<SequenceQueuedMessage> g_spriteMessages;

// Used both as the tolerance between two image indices and as the margin for rounding a key
// fraction up to the next key.
constexpr float kIndexEpsilon = 0.00001f;

CTrackKey* FirstKeyOf(const CKeyframe* keyframe) { return keyframe ? keyframe->FirstKey() : nullptr; }

// The keyframe covering the position by the frames search: spans up to the next keyframe for a
// stretched one (the last without end), else its length; -1 for none.
int32_t CoveringKey(const CKeyFrameStore* store, float position) {
    // A NaN end never equals the position, so the end rule of the search does not apply.
    return store ? store->FindKeyAtTime(position, NAN) : -1;
}

// On failure it returns null and leaves x and y unwritten. A loaded sequence joins the object
// container and stays there until ReleaseFrameSequence takes it out, so the two calls must pair
// up.
QZObjectBase* LoadFrameSequence(const uint8_t* image, uint32_t size, uint32_t at, float* x, float* y) {
    CSequence* s = Sequence_LoadRecord(image, size, at);
    if (!s) return nullptr;
    ObjectContainer_Add(s);
    *x = s->xorigin;
    *y = s->yorigin;
    return s;
}

void ReleaseFrameSequence(QZObjectBase* sequence) { ObjectContainer_Remove(sequence); }
// The hooks pass sequences as plain object pointers, and the casts here are unchecked: only a
// non-null CSequence may come in.
float SpeedOf(const QZObjectBase* s) { return static_cast<const CSequence*>(s)->playbackSpeed; }
int32_t SpeedTypeOf(const QZObjectBase* s) { return static_cast<const CSequence*>(s)->playbackSpeedType; }
void SetSpeedOf(QZObjectBase* s, float speed, int32_t type) {
    auto* sequence = static_cast<CSequence*>(s);
    sequence->playbackSpeed = speed;
    sequence->playbackSpeedType = type;
}

// One frame of the sequence's speed: per game frame, or per second over the frame rate.
float FrameStepOf(const CSequence* s, double fps) {
    // Type 0 is a speed per second: 15 at 60 frames per second gives 0.25 per game frame. A rate
    // of 0 gives no movement instead of a division by zero.
    if (s->playbackSpeedType != 0) return s->playbackSpeed;
    return fps != 0 ? float(double(s->playbackSpeed) / fps) : 0.0f;
}

// Moves the instance's sequence position; the frames track gives the image index. True when the
// animation-end event ran.
bool SetImageIndexFromSequence(CInstance* instance, const CSequence* s, float position, bool noEvents, double fps,
                               int32_t elementId) {
    // Kept before the position is overwritten, because the message search further down needs both
    // ends of the move.
    const float previous = instance->sequenceFrameTime;
    instance->sequenceFrameTimePrevious = previous;
    float direction = instance->sequenceDirection;
    bool finished = false, wrapped = false;
    s->WrapHeadPosition(&position, &direction, &finished, &wrapped);
    instance->sequenceFrameTime = position;
    instance->sequenceDirection = direction;
    // Without a frames track the image index keeps its value, though the position still moves.
    if (CSequenceBaseTrack* frames = Sequence_FramesTrack(s))
        instance->imageIndex = SpriteFramesTrack_FrameAtTime(frames, position);
    // noEvents holds back only the messages; a wrap still runs the animation-end event. A negative
    // element id queues nothing.
    if (!noEvents && s->playbackSpeed != 0 && elementId >= 0)
        Sequence_QueueBroadcastMessages(s, elementId, fps, s->playbackSpeed, direction, previous, position);
    if (!wrapped) return false;
    // Position, direction and image index are already stored, so the event's code sees the values
    // after the wrap.
    PerformEvent(instance, instance, instance->objectIndex, EVENT_OTHER, OTHER_ANIMATION_END);
    return true;
}

bool FirstFrameKeyTime(int32_t sprite, float* time) { return SpriteSequence_FirstFrameKeyTime(sprite, time); }

}  // namespace sprite_sequence_cpp
using namespace sprite_sequence_cpp;

CSequence* Sprite_FrameSequence(const CSprite* sprite) {
    return sprite ? static_cast<CSequence*>(sprite->frameSequence) : nullptr;
}

CSequence* Sprite_FrameSequence(int32_t sprite) { return Sprite_FrameSequence(Sprite_FromIndex(sprite)); }

// Only the front track is looked at: a frames track further down the list counts as none.
CSequenceBaseTrack* Sequence_FramesTrack(const CSequence* sequence) {
    CSequenceBaseTrack* first = sequence ? sequence->firstTrack : nullptr;
    return first && first->type == TRACK_SPRITE_FRAMES ? first : nullptr;
}

// Gives a fractional index by blending towards the next key's frame. With frame 2 at time 0 and
// frame 3 at time 4, position 1 gives 2.25. Returns -1 when no keyframe covers the position or it
// has no key.
float SpriteFramesTrack_FrameAtTime(CSequenceBaseTrack* track, float x) {
    const CKeyFrameStore* store = track ? track->store : nullptr;
    const int32_t at = CoveringKey(store, x);
    if (at < 0) return -1.0f;
    const CKeyframe* k = store->keys[size_t(at)];
    const CTrackKey* key = FirstKeyOf(k);
    if (!key) return -1.0f;
    const float d = float(key->asset);
    if (size_t(at) + 1 < store->keys.size()) {
        const CKeyframe* next = store->keys[size_t(at) + 1];
        const CTrackKey* nextKey = FirstKeyOf(next);
        const float e = nextKey ? float(nextKey->asset) : d;
        return d + (x - k->time) / (next->time - k->time) * (e - d);
    }
    // The last keyframe has no neighbour to blend to, so the index rises by 1 over its length:
    // frame 5 at time 10 with length 2 gives 5.5 at position 11. A length of 0 counts as 1 to keep
    // the division valid.
    return d + (x - k->time) / (k->length != 0 ? k->length : 1.0f);
}

// Unlike SpriteFramesTrack_FrameAtTime, this follows track links to the source store, passes the
// real end to the search, and returns the key's whole frame without blending.
float SpriteFramesTrack_KeyFrameAt(CSequenceBaseTrack* track, float position, float length) {
    const CKeyFrameStore* store = track ? track->GetSourceKeyframeStore() : nullptr;
    const int32_t at = store ? store->FindKeyAtTime(position, length) : -1;
    const CTrackKey* key = at >= 0 ? FirstKeyOf(store->keys[size_t(at)]) : nullptr;
    return key ? float(key->asset) : -1.0f;
}

float SpriteSequence_Wrap(const CSequence* s, float p) { return Sequence_WrapLocalHead(p, s->loopmode, s->length, nullptr); }

void Sequence_QueueBroadcastMessages(const CSequence* s, int32_t elementId, double fps, float speedScale,
                                     float direction, float previous, float position) {
    if (!s || !s->messageEvents || s->messageEvents->GetKeyCount() == 0) return;
    float step = s->playbackSpeed;
    if (s->playbackSpeedType == 0) step = float(double(s->playbackSpeed) / fps);
    // A scale of 0 is left out, so it does not bring the step to 0.
    if (speedScale != 0) step *= speedScale;
    // The search takes the step as a positive size, so the sign moves into the direction: step
    // -0.5 with direction 1 becomes 0.5 with direction -1.
    if (step < 0) {
        step = -step;
        direction = -direction;
    }
    KeyRange range;
    const CKeyFrameStore* store = s->messageEvents;
    if (!store->FindKeysInRange(s->loopmode, 1.0f / step, s->length, previous, position, direction, &range, true, false))
        return;
    // The search gives up to two runs of key indices; a first index of -1 marks an unused one.
    for (int run = 0; run < 2; ++run) {
        if (range.first[run] == -1) continue;
        // Runs may go downwards, and the order of passing is kept: 3 to 1 queues 3, 2, 1. The loop
        // tests after queueing, so the last key is included and a run of one key is queued once.
        const int32_t a = range.first[run], b = range.last[run], d = a <= b ? 1 : -1;
        for (int32_t k = a;; k += d) {
            g_spriteMessages.push_back({store->keys[size_t(k)], elementId});
            if (k == b) break;
        }
    }
}

void Sprite_BroadcastMessages(void (*onMessage)(void* context), void* context) {
    Sequence_DeliverMessages(g_spriteMessages, "sprite event", onMessage, context);
}

void Sprite_ClearBroadcastQueue() { g_spriteMessages.clear(); }
int32_t Sprite_QueuedMessageCount() { return int32_t(g_spriteMessages.size()); }

// Works in two moves: first it brings the position in line with an image index changed from
// outside, then it advances by one step. The result is true if either move ran the animation-end
// event, and false without a sequence.
bool SpriteSequence_AnimateInstance(CInstance* instance, double fps, int32_t elementId) {
    const CSprite* sprite = Sprite_FromIndex(instance->spriteIndex);
    const CSequence* s = Sprite_FrameSequence(sprite);
    if (!s) return false;
    bool ran = false;
    if (CSequenceBaseTrack* frames = Sequence_FramesTrack(s)) {
        const int32_t keys = frames->store ? frames->store->GetKeyCount() : 0;
        const float shown = SpriteFramesTrack_FrameAtTime(frames, instance->sequenceFrameTime);
        // A script moved the image index: the position follows it into the keyframe it names.
        if (std::fabs(instance->imageIndex - shown) > kIndexEpsilon && keys > 0 && sprite->frameCount > 0) {
            // The index is taken as a share of the frame count, then spread over the keys. Index 5
            // with 4 frames and 8 keys gives 1.25, wrapped to 0.25, so key 2 at its start. Taking
            // off the floor also brings negative indices into range: -1 gives 0.75, key 6.
            float r = instance->imageIndex / float(sprite->frameCount);
            r -= std::floor(r);
            const float q = r * float(keys);
            int32_t k = int32_t(q);
            float fraction = q - float(k);
            // Float error can leave a whole key just short, such as 2.999995; this takes it as the
            // start of key 3.
            if (1.0f - fraction <= kIndexEpsilon) {
                ++k;
                fraction = 0;
            }
            // Rounding up can reach the key count itself, which would read past the store.
            k = std::min(k, keys - 1);
            const CKeyframe* keyframe = frames->store->keys[size_t(k)];
            // A jump is not playback, so the messages between the old and new position are not
            // queued.
            ran |= SetImageIndexFromSequence(instance, s, keyframe->time + fraction * keyframe->length, true, fps,
                                             elementId);
        }
    }
    // The direction a ping-pong sequence turned the instance to carries the advance.
    const float advance =
        instance->imageSpeed * instance->sequenceFrameSpeed * FrameStepOf(s, fps) * instance->sequenceDirection;
    // Starts from the position and direction as the first move left them.
    ran |= SetImageIndexFromSequence(instance, s, instance->sequenceFrameTime + advance, false, fps, elementId);
    return ran;
}

// The time is written only when the result is true.
bool SpriteSequence_FirstFrameKeyTime(int32_t sprite, float* time) {
    CSequenceBaseTrack* frames = Sequence_FramesTrack(Sprite_FrameSequence(sprite));
    if (!frames || !frames->store || frames->store->GetKeyCount() == 0) return false;
    *time = frames->store->keys.front()->time;
    return true;
}

bool SpriteSequence_PositionOfIndex(int32_t sprite, float index, float* wrapped, float* position) {
    CSequenceBaseTrack* frames = Sequence_FramesTrack(Sprite_FrameSequence(sprite));
    const int32_t keys = frames && frames->store ? frames->store->GetKeyCount() : 0;
    if (keys < 1) return false;
    // Here the index counts keys directly, not a share of the frame count. With 4 keys, 1.5 is
    // halfway through key 1: at time 2 and length 2, position 3.
    const float w = float(Math_WrapFloat(index, keys));
    // If narrowing to float rounds the wrapped value up to the key count, the last keyframe is
    // used with a fraction of 1, its end.
    const int32_t k = std::min(int32_t(w), keys - 1);
    const CKeyframe* keyframe = frames->store->keys[size_t(k)];
    *wrapped = w;
    *position = keyframe->time + (w - float(k)) * keyframe->length;
    return true;
}

bool SpriteSequence_StepElement(int32_t sprite, int32_t elementId, double fps, float imageSpeed, float* head,
                                float* direction, float* imageIndex) {
    const CSprite* owner = Sprite_FromIndex(sprite);
    const CSequence* s = Sprite_FrameSequence(owner);
    if (!s) return false;
    // Speed and speed type come from the sprite here, not from its sequence. Speed 30 at 60 frames
    // per second, image speed 2 and direction -1 moves the head by -1.
    const double per = owner->playbackSpeedType == 1 ? 1.0 : fps;
    const float previous = *head;
    if (per != 0) *head += float(double(owner->playbackSpeed) / per) * *direction * imageSpeed;
    bool finished = false, wrapped = false;
    s->WrapHeadPosition(head, direction, &finished, &wrapped);
    // Runs after the wrap, so it gets the head inside the sequence and the direction as the wrap
    // left it.
    Sequence_QueueBroadcastMessages(s, elementId, fps, imageSpeed, *direction, previous, *head);
    if (CSequenceBaseTrack* frames = Sequence_FramesTrack(s))
        *imageIndex = SpriteFramesTrack_KeyFrameAt(frames, *head, s->length);
    return true;
}

void SpriteSequence_Install() {
    g_SpriteSequenceHooks.load = LoadFrameSequence;
    g_SpriteSequenceHooks.release = ReleaseFrameSequence;
    g_SpriteSequenceHooks.speed = SpeedOf;
    g_SpriteSequenceHooks.speedType = SpeedTypeOf;
    g_SpriteSequenceHooks.setSpeed = SetSpeedOf;
    g_InstanceServices.spriteFirstFrameKeyTime = FirstFrameKeyTime;
}
