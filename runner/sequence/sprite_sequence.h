// Sprites whose frames are a sequence of their own: the sequence read with the sprite, the frame
// its frames track (the sequence's first track, of the sprite-frames kind) shows at a position,
// the animation of instances and layer sprites through it, and the broadcast messages its message
// keyframes send when a head passes them, queued as the frame's update goes and delivered after
// the step events.
#pragma once

#include <cstdint>

class CInstance;
class CSequence;
class CSequenceBaseTrack;
class CSprite;

// The sprite's frame sequence, or null (no sprite, or one without).
CSequence* Sprite_FrameSequence(const CSprite* sprite);
CSequence* Sprite_FrameSequence(int32_t sprite);
// The sequence's first track when it is a sprite-frames track, else null.
CSequenceBaseTrack* Sequence_FramesTrack(const CSequence* sequence);
// The frame the frames track shows at the position, moving linearly towards the next keyframe's
// frame across the gap to it; -1 when no keyframe covers the position.
float SpriteFramesTrack_FrameAtTime(CSequenceBaseTrack* track, float position);
// The frame of the keyframe covering the position (the keyframe's own image index, the end of the
// sequence held by a last keyframe that ends there); -1 when none covers it.
float SpriteFramesTrack_KeyFrameAt(CSequenceBaseTrack* track, float position, float length);

// The local position p of a sprite's sequence applied to its loop mode (no direction is turned).
float SpriteSequence_Wrap(const CSequence* sequence, float p);

// Queues the message keyframes the head passed from previous to position (both in the sequence's
// time) for the sprite message delivery; speedScale scales the step (0 leaves it), a negative step
// turns the direction of the search.
void Sequence_QueueBroadcastMessages(const CSequence* sequence, int32_t elementId, double fps, float speedScale,
                                     float direction, float previous, float position);
// Delivers the queued sprite messages ("event_type" "sprite event"), each through onMessage
// (the room's sequences' broadcast scripts) first, then every instance's broadcast event.
void Sprite_BroadcastMessages(void (*onMessage)(void* context), void* context);
void Sprite_ClearBroadcastQueue();
int32_t Sprite_QueuedMessageCount();

// The image step of an instance whose sprite has a frame sequence: the image index, when a script
// moved it, is turned into the sequence position it stands for, then the position advances by the
// image speed, the instance's frame speed and the sequence's speed. The frames track gives the
// image index; messages passed are queued for elementId (a layer element, -1 for none); a head
// that wrapped or stopped at an end runs the animation-end event. True when it ran code.
bool SpriteSequence_AnimateInstance(CInstance* instance, double fps, int32_t elementId);
// The start of the first keyframe of the frames track of the sprite's sequence; false when the
// sprite has none or it has no keyframes.
bool SpriteSequence_FirstFrameKeyTime(int32_t sprite, float* time);
// An image index set on a layer sprite element of a frame-sequence sprite: wrapped by the keyframe
// count, and the position inside the keyframe it names in *position; false for other sprites.
bool SpriteSequence_PositionOfIndex(int32_t sprite, float index, float* wrapped, float* position);
// The per-step animation of a layer sprite element of a frame-sequence sprite: its head moves by
// the sprite's speed, wraps by the loop mode (ping-pong turns *direction), the messages passed are
// queued for the element and *imageIndex takes the frame shown (-1 for none) when the sequence
// has a frames track. False for a sprite without a frame sequence (nothing changes).
bool SpriteSequence_StepElement(int32_t sprite, int32_t elementId, double fps, float imageSpeed, float* head,
                                float* direction, float* imageIndex);

// Fills the sprite table's hooks (frame sequences read, let go and their speed) and the instances'
// first-frame seam.
void SpriteSequence_Install();
