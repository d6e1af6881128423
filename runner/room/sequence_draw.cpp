// Drawing a sequence element: the sequence's track tree walked beside its instance's evaluation
// nodes, each track drawn by its type in the world matrix its nodes build: sprites, the instances
// the sequence drives, nested sequences at their own time, clip masks through the stencil, text
// laid out in its box (clipped by the stencil when it overflows) and particle systems.
#include <algorithm>
#include <cfloat>
#include <cmath>

#include "runner/graphics/draw_primitives.h"
#include "runner/graphics/font/font.h"
#include "runner/graphics/font/text.h"
#include "runner/graphics/matrix.h"
#include "runner/graphics/matrix_store.h"
#include "runner/graphics/render_state_manager.h"
#include "runner/graphics/textured_quad.h"
#include "runner/graphics/vertex_builder.h"
#include "runner/instance/event_dispatch.h"
#include "runner/instance/instance.h"
#include "runner/instance/object_type.h"
#include "runner/room/layer.h"
#include "runner/room/layer_draw.h"
#include "runner/room/room_sequences.h"
#include "runner/sequence/sequence.h"
#include "runner/sequence/sequence_playback.h"
#include "runner/sequence/sprite_sequence.h"
#include "runner/sprite/sprite.h"

namespace sequence_draw_cpp {

// The result is 64 bits wide because it is tested against setMask; shifting a plain int would lose
// any kind from 32 up. The kind must lie between 0 and 63.
constexpr uint64_t Bit(int kind) { return uint64_t(1) << kind; }
// Render-state slots: depth write, alpha test (enable, reference, function), colour write, and
// the stencil's enable, pass operation, function and reference.
enum : int32_t {
    kZWrite = 4, kAlphaTest = 5, kAlphaRef = 10, kAlphaFunc = 11, kColourWrite = 24, kStencil = 25,
    kStencilPass = 28, kStencilFunc = 29, kStencilRef = 30,
};
enum : uint32_t { kOpKeep = 1, kOpZero = 2, kOpReplace = 3, kOpIncrement = 7, kOpDecrement = 8 };
enum : uint32_t { kCmpEqual = 3, kCmpLessEqual = 4, kCmpGreater = 5 };
// Marks a slot that TextBoxRecord::Apply must skip, so this value itself can never be written to a
// render state through a record.
constexpr uint32_t kUnchanged = 0xCAFEBABEu;

// What stays the same through the whole walk of one element, nested sequences included.
// Sequence_DrawInstance fills it and puts an empty layer in place of a null one, so layer can be
// read without a check. inst is not const because DrawParticles records its systems there.
struct DrawContext {
    const CLayer* layer;
    const CLayerSequenceElement* element;
    CSequenceInstance* inst;
};

// Goes up only while the tracks of a mask are drawn, and back down before the subject is. The
// value 0 therefore picks out the outermost DrawClipMask, the one that pushes and pops the render
// state.
int32_t g_clipDepth = 0;
// Nested sequences being drawn; a sequence holding itself is not followed past this.
int32_t g_nesting = 0;
constexpr int32_t kMaxNesting = 64;

// A box of text clipped by the stencil: the nine slots it sets (kUnchanged: left alone).
struct TextBoxRecord {
    uint32_t ref = kUnchanged, stencil = kUnchanged, func = kUnchanged, pass = kUnchanged, colour = kUnchanged,
             zwrite = kUnchanged, alphaTest = kUnchanged, alphaRef = kUnchanged, alphaFunc = kUnchanged;
    // Slots still at kUnchanged keep whatever the device has, so a record with a few fields set
    // changes only those, while one from Current() puts all nine back.
    void Apply() const {
        const std::pair<int32_t, uint32_t> slots[] = {{kStencilRef, ref}, {kStencil, stencil}, {kStencilFunc, func},
                                                      {kStencilPass, pass}, {kColourWrite, colour}, {kZWrite, zwrite},
                                                      {kAlphaTest, alphaTest}, {kAlphaRef, alphaRef},
                                                      {kAlphaFunc, alphaFunc}};
        for (const auto& [slot, value] : slots)
            if (value != kUnchanged) RenderStateManager::SetRenderState(slot, value);
    }
    static TextBoxRecord Current() {
        using RenderStateManager::GetRenderState;
        TextBoxRecord r;
        r.ref = GetRenderState(kStencilRef), r.stencil = GetRenderState(kStencil), r.func = GetRenderState(kStencilFunc);
        r.pass = GetRenderState(kStencilPass), r.colour = GetRenderState(kColourWrite), r.zwrite = GetRenderState(kZWrite);
        r.alphaTest = GetRenderState(kAlphaTest), r.alphaRef = GetRenderState(kAlphaRef);
        r.alphaFunc = GetRenderState(kAlphaFunc);
        return r;
    }
};
// DrawText adds an entry before it draws clipped text and takes one out afterwards. The size plus
// one is the stencil reference of the next box, so the first box uses 1.
std::vector<TextBoxRecord> g_textBoxes;
// The nine slots as they were before the first box. It is written only when g_textBoxes is empty
// and has a meaning only while a box is in the list.
TextBoxRecord g_savedBoxState;

// The world matrix replaced by first x (the current one) until the scope ends.
class WorldScope {
public:
    // The new matrix comes first in the product, so points go through it and then through the
    // world already set. Nested scopes therefore build up parent transforms, and they must end in
    // the reverse order, which block scope ensures.
    explicit WorldScope(const float* first) {
        Graphics_GetMatrix(kMatrixWorld, saved_);
        float m[16];
        Matrix_Multiply(m, first, saved_);
        Graphics_SetMatrix(kMatrixWorld, m);
    }
    WorldScope(const WorldScope&) = delete;
    WorldScope& operator=(const WorldScope&) = delete;
    ~WorldScope() { Graphics_SetMatrix(kMatrixWorld, saved_); }

private:
    float saved_[16];
};

// Keeps the object stack balanced on every way out, early returns included. The sequence, tracks,
// keyframes and keys pushed during the walk form the path by which DrawInstances finds its
// instances, so leaving out a push or changing the order makes that lookup miss.
class StackScope {
public:
    explicit StackScope(const void* object) { SequenceObjectStack_Push(object); }
    StackScope(const StackScope&) = delete;
    StackScope& operator=(const StackScope&) = delete;
    ~StackScope() { SequenceObjectStack_Pop(); }
};

// The element's blend channels times the node's multiply plus add, and the alpha the same way.
void NodeColour(const DrawContext& c, const TrackEvalValues& v, uint32_t* colour, float* alpha) {
    // Multiply and add are summed before they scale the blend: a channel of 200 with multiply 0.5
    // and add 0.25 gives 200 * 0.75 = 150. The clamp comes before the conversion, so a large sum
    // cannot spill into the next channel. Alpha uses the fourth multiply and add with the
    // element's alpha, held between 0 and 1.
    const uint32_t blend = uint32_t(c.element->blend);
    uint32_t out = 0;
    for (int i = 0; i < 3; ++i) {
        const float channel = float((blend >> (8 * i)) & 0xFF) * (v.colourMultiply[i] + v.colourAdd[i]);
        out |= uint32_t(std::clamp(channel, 0.0f, 255.0f)) << (8 * i);
    }
    *colour = out;
    *alpha = std::max(0.0f, std::min(1.0f, (v.colourMultiply[3] + v.colourAdd[3]) * c.element->alpha));
}

// The keyframe showing at h in the drawn sequence (its length the end time), or -1.
int32_t ActiveKey(CSequenceBaseTrack* track, float h, const CSequence* seq, const CKeyFrameStore** storeOut) {
    const CKeyFrameStore* store = track->GetSourceKeyframeStore();
    *storeOut = store;
    // The store may be null, but then the result is -1, so callers may use it as soon as they have
    // seen an index of 0 or more. A null keyframe also gives -1, which is why callers don't test
    // the entry again.
    if (!store) return -1;
    const int32_t at = store->FindKeyAtTime(h, seq->length);
    return at >= 0 && store->keys[size_t(at)] ? at : -1;
}

// How long keyframe i lasts. A stretched one runs to the next keyframe, or to the end of the
// sequence if it is the last: with keys at 10 and 25 in a sequence of length 60 the spans are 15
// and 35. The index must be one ActiveKey returned.
float SpanOf(const CKeyFrameStore* store, int32_t i, float length) {
    const CKeyframe* k = store->keys[size_t(i)];
    if (!k->stretch) return k->length;
    return size_t(i) + 1 < store->keys.size() ? store->keys[size_t(i) + 1]->time - k->time : length - k->time;
}

void DrawTracks(const DrawContext& c, TrackEvalNode* node, float head, float previous, float direction,
                CSequenceBaseTrack* first, const CSequence* seq);

// Moves the tracks so that the sequence's origin lands on the current world position: with an
// origin of (100, 50), a point at (100, 50) is drawn at (0, 0). Elements 12 and 13 hold the
// translation. Nested sequences pass skipOrigin and get no shift here.
void DrawWithOrigin(const DrawContext& c, TrackEvalNode* node, float head, float previous, float direction,
                    const CSequence* seq, bool skipOrigin) {
    if (!skipOrigin && (seq->xorigin != 0 || seq->yorigin != 0)) {
        GRMatrix shift = Matrix_Identity();
        shift[12] = -seq->xorigin;
        shift[13] = -seq->yorigin;
        WorldScope world(shift.data());
        DrawTracks(c, node, head, previous, direction, seq->firstTrack, seq);
        return;
    }
    DrawTracks(c, node, head, previous, direction, seq->firstTrack, seq);
}

// Draws the sprite of the showing keyframe in the node's world matrix, which DrawTracks has
// already set. Nothing is drawn between keyframes or when the asset names no sprite.
void DrawGraphic(const DrawContext& c, const TrackEvalNode* node, CSequenceBaseTrack* track, float h,
                 const CSequence* seq) {
    const CKeyFrameStore* store = nullptr;
    const int32_t at = ActiveKey(track, h, seq, &store);
    const CTrackKey* key = at >= 0 ? store->keys[size_t(at)]->FirstKey() : nullptr;
    const CSprite* sprite = key ? Sprite_FromIndex(key->asset) : nullptr;
    if (!sprite) return;
    const TrackEvalValues& v = node->values;
    const CKeyframe* keyframe = store->keys[size_t(at)];
    float frame = 0;
    if (sprite->frameCount >= 2) {
        const float span = SpanOf(store, at, seq->length);
        // Time since the keyframe began, held within its span, so the animation starts afresh at
        // each keyframe.
        const float t = std::clamp(h, keyframe->time, keyframe->time + span) - keyframe->time;
        // A sprite with a frame sequence of its own plays it at that sequence's speed.
        const CSequence* own = Sprite_FrameSequence(sprite);
        // Frames to advance per unit of head time. With type 0 the speed is divided by the
        // sequence's: a sprite at 15 in a sequence at 60 gives 0.25, so 10 units into the key p is
        // 2.5 and frame 2 shows. Another type uses the speed as it stands, and a speed of 0 counts
        // as 1.
        float rate = sprite->playbackSpeed == 0 ? 1.0f : sprite->playbackSpeed;
        if (own)
            rate = own->playbackSpeedType != 0 ? own->playbackSpeed * float(Sequence_FrameRate() / seq->playbackSpeed)
                                               : own->playbackSpeed / seq->playbackSpeed;
        else if (sprite->playbackSpeed != 0 && sprite->playbackSpeedType == 0 && seq->playbackSpeed != 0)
            rate /= seq->playbackSpeed;
        float p = rate * t;
        // The evaluated frame offset takes the place of the time since the keyframe, at the same
        // rate; a negative offset is ignored.
        if ((v.flags & 4) && v.imageFrameOffset >= 0) p = v.imageFrameOffset * rate;
        // An evaluated image index overrides the timing altogether. It is cut to a whole number
        // and held in range rather than wrapped: 7.9 on a sprite of 4 frames shows frame 3.
        if (v.flags & 8) {
            frame = std::clamp(std::trunc(v.imageIndex), 0.0f, float(sprite->frameCount - 1));
        } else if (own) {
            float direction = 1;
            bool finished = false, wrapped = false;
            // Brings p into the sprite sequence's own playing range before its frames track is
            // asked. The direction and the two flags are only there to receive results and are
            // dropped.
            own->WrapHeadPosition(&p, &direction, &finished, &wrapped);
            CSequenceBaseTrack* frames = Sequence_FramesTrack(own);
            frame = frames ? SpriteFramesTrack_KeyFrameAt(frames, p, own->length) : 0.0f;
        } else {
            // The remainder of a negative number is negative in C++, so the frame count is added
            // back: p = -1.5 on 4 frames becomes -1, then frame 3.
            const int64_t whole = int64_t(std::trunc(p)) % sprite->frameCount;
            frame = float(whole < 0 ? whole + sprite->frameCount : whole);
        }
    }
    uint32_t colour = 0;
    float alpha = 1;
    NodeColour(c, v, &colour, &alpha);
    float g = 1, f = 1;
    const float* m = v.matrix;
    const bool nine = sprite->nineSlice && sprite->nineSlice->enabled;
    if (nine) {
        // The lengths of the first two matrix rows are the node's x and y scale, whatever its
        // rotation. A scale within a thousandth of 1 is treated as none and takes the plain path
        // below.
        g = std::sqrt(m[0] * m[0] + m[1] * m[1]);
        f = std::sqrt(m[4] * m[4] + m[5] * m[5]);
        if (g < 0.999f || g > 1.001f || f < 0.999f || f > 1.001f) {
            // Undo the scale in the world so the slices keep their pixel size.
            float world[16];
            Graphics_GetMatrix(kMatrixWorld, world);
            const float saved[16] = {world[0], world[1], world[2],  world[3],  world[4],  world[5],  world[6],  world[7],
                                     world[8], world[9], world[10], world[11], world[12], world[13], world[14], world[15]};
            // The node's matrix is the first factor of the world, so its scale sits in these rows
            // and can be divided out there. The scale goes to DrawExt instead, and the origin is
            // multiplied by it to keep its place: an x origin of 16 at scale 2 is passed as 32.
            world[0] /= g, world[1] /= g, world[4] /= f, world[5] /= f;
            Graphics_SetMatrix(kMatrixWorld, world);
            sprite->DrawExt(frame, g * float(sprite->xorigin) + c.layer->x, f * float(sprite->yorigin) + c.layer->y, g, f,
                            0, colour, alpha);
            // The scaled world has to come back before returning, because DrawTracks goes on to
            // draw this track's children in it.
            Graphics_SetMatrix(kMatrixWorld, saved);
            return;
        }
        g = f = 1;
    }
    sprite->DrawExt(frame, float(sprite->xorigin) + c.layer->x, float(sprite->yorigin) + c.layer->y, g, f, 0, colour,
                    alpha);
}

// Draws the instances recorded for the showing keyframe. Unlike the other track types, which use
// the first key only, it goes through every channel, as each key may have its own instance.
void DrawInstances(const DrawContext& c, CSequenceBaseTrack* track, float h, const CSequence* seq) {
    const CKeyFrameStore* store = nullptr;
    const int32_t at = ActiveKey(track, h, seq, &store);
    if (at < 0) return;
    CKeyframe* keyframe = store->keys[size_t(at)];
    StackScope keyframeOnStack(keyframe);
    // Instances draw in room coordinates.
    float saved[16];
    Graphics_GetMatrix(kMatrixWorld, saved);
    const GRMatrix identity = Matrix_Identity();
    Graphics_SetMatrix(kMatrixWorld, identity.data());
    constexpr uint32_t kDrawable = INSTANCE_DESTROYED | INSTANCE_DEACTIVATED | INSTANCE_VISIBLE | INSTANCE_BEING_DESTROYED;
    for (const auto& [channel, key] : keyframe->channels) {
        if (!key) continue;
        StackScope keyOnStack(key);
        // The path at this point runs from the sequence through the tracks to this keyframe and
        // key, so both scopes above must be open before the lookup. A key with no recorded
        // instance is skipped.
        const TrackInstanceState* found = c.inst->trackInstances.Lookup(SequenceObjectStack_Path());
        if (!found) continue;
        CInstance* instance = CInstance::FindById(found->instanceId);
        if (!instance || !(instance->instanceFlags & INSTANCE_DRAWN_BY_SEQUENCE)) continue;
        // Masking the four flags and comparing with one tests them together: the instance must be
        // visible and neither destroyed, deactivated nor in the middle of being destroyed.
        if ((instance->instanceFlags & kDrawable) != INSTANCE_VISIBLE) continue;
        // An object with this event draws itself, and the default sprite drawing below is then
        // skipped. The previous g_InstanceBeingDrawn is put back rather than cleared, since this
        // code may itself run while another instance is being drawn.
        if (instance->objectType && instance->objectType->HasEvent(8, 0)) {
            CInstance* before = g_InstanceBeingDrawn;
            g_InstanceBeingDrawn = instance;
            PerformEventGuarded(instance, instance, 8, 0);
            g_InstanceBeingDrawn = before;
            continue;
        }
        const CSprite* sprite = Sprite_FromIndex(instance->spriteIndex);
        if (!sprite) continue;
        SpriteDrawInstance in;
        in.x = instance->x, in.y = instance->y;
        in.xscale = instance->imageXScale, in.yscale = instance->imageYScale;
        in.angle = instance->imageAngle;
        in.blend = instance->imageBlend;
        in.alpha = instance->imageAlpha;
        in.imageIndex = instance->imageIndex;
        if (instance->instanceFlags & INSTANCE_PLAIN_DRAW)
            sprite->DrawInstanceSimple(in);
        else
            sprite->DrawInstance(in);
    }
    // The track's own world returns here, since its child tracks are still to be drawn in it.
    Graphics_SetMatrix(kMatrixWorld, saved);
}

// Turns the outer head into the nested sequence's own time and draws its tracks from this node's
// children. The path gains the keyframe, the key and the nested sequence, so the same sequence
// used in two places keeps its instances apart.
void DrawNested(const DrawContext& c, TrackEvalNode* node, CSequenceBaseTrack* track, float h, float previous,
                const CSequence* seq) {
    const CKeyFrameStore* store = nullptr;
    const int32_t at = ActiveKey(track, h, seq, &store);
    if (at < 0) return;
    CKeyframe* keyframe = store->keys[size_t(at)];
    CTrackKey* key = keyframe->FirstKey();
    CSequence* nested = key ? Sequence_FromIndex(key->asset) : nullptr;
    if (!nested) return;
    StackScope a(keyframe), b(key), d(nested);
    const float u = keyframe->time, o = SpanOf(store, at, seq->length);
    // The head is cut to a whole frame for this test and the end is exclusive: for a keyframe at
    // 10 lasting 5, a head of 14.9 still draws and 15 does not.
    if (!(u <= std::trunc(h) && std::trunc(h) < u + o)) return;
    // The upper limit is the keyframe's last whole frame: with the same keyframe, 14.9 is held at
    // 14 and gives a local time of 4.
    float local = std::clamp(h, u, u + o - 1) - u, localPrevious = std::clamp(previous, u, u + o - 1) - u;
    float rate = 1;
    if (seq->playbackSpeed != 0) {
        // Converts outer time into nested time: a nested speed of 30 in a sequence at 60 gives
        // 0.5, so a local time of 4 becomes 2. If the outer speed is 0 the rate stays 1.
        rate = nested->playbackSpeed;
        if (seq->playbackSpeedType == 0) rate /= seq->playbackSpeed;
    }
    if (node->values.flags & 4) rate *= node->values.imageSpeed;
    local *= rate;
    localPrevious *= rate;
    // The direction comes from the movement of the outer head, and a head that has not moved
    // counts as forward. Only the current position is wrapped to the nested sequence's range; the
    // previous one is passed on as scaled.
    float direction = h < previous ? -1.0f : 1.0f;
    bool finished = false, wrapped = false;
    nested->WrapHeadPosition(&local, &direction, &finished, &wrapped);
    if (g_nesting >= kMaxNesting) return;
    ++g_nesting;
    DrawWithOrigin(c, node->firstChild, local, localPrevious, direction, nested, true);
    --g_nesting;
}

// Does for a mask or subject track what DrawTracks would do for an ordinary one: it puts the track
// on the path, applies its matrix and draws its children. DrawTracks skips both types, so this is
// the only way they are drawn.
void DrawTrackChildren(const DrawContext& c, TrackEvalNode* node, CSequenceBaseTrack* track, float head,
                       float previous, float direction, const CSequence* seq) {
    if (!node) return;
    StackScope onStack(track);
    WorldScope world(node->values.matrix);
    DrawTracks(c, node->firstChild, head, previous, direction, track->firstChild, seq);
}

// The mask writes the nesting level into the stencil, the subject draws where it is, and the
// mask drawn again takes the level back out.
void DrawClipMask(const DrawContext& c, TrackEvalNode* node, CSequenceBaseTrack* track, float head, float previous,
                  float direction, const CSequence* seq) {
    using namespace RenderStateManager;
    CSequenceBaseTrack *mask = nullptr, *subject = nullptr;
    TrackEvalNode *maskNode = nullptr, *subjectNode = nullptr;
    TrackEvalNode* n = node->firstChild;
    // The nodes are stepped exactly as in DrawTracks: value tracks and disabled tracks have none,
    // so n must not move for them. Only the first mask and the first subject count.
    for (CSequenceBaseTrack* t = track->firstChild; t; t = t->next) {
        if (t->IsValueTrack() || !t->Enabled()) continue;
        if (t->type == TRACK_CLIPMASK_MASK && !mask) mask = t, maskNode = n;
        if (t->type == TRACK_CLIPMASK_SUBJECT && !subject) subject = t, subjectNode = n;
        if (n) n = n->next;
    }
    // The outermost mask saves the state once; the restore for the subject reads from it and the
    // last line pops it.
    if (g_clipDepth == 0) PushState();
    // Only mask pixels with alpha above 0 mark the stencil, so the transparent parts of a mask
    // sprite cut nothing out.
    SetRenderState(kAlphaTest, 1);
    SetRenderState(kAlphaRef, 0);
    SetRenderState(kAlphaFunc, kCmpGreater);
    SetRenderState(kStencil, 1);
    SetRenderState(kStencilFunc, kCmpEqual);
    SetRenderState(kColourWrite, 0);
    SetRenderState(kZWrite, 0);
    // Marks go from g_clipDepth to one more. A pixel covered twice by the mask is raised only
    // once, because after the first time it no longer equals the reference: at depth 0 it goes
    // from 0 to 1 and stays there.
    SetRenderState(kStencilRef, uint32_t(g_clipDepth));
    SetRenderState(kStencilPass, kOpIncrement);
    ++g_clipDepth;
    if (mask) DrawTrackChildren(c, maskNode, mask, head, previous, direction, seq);
    --g_clipDepth;
    // The subject must be seen, so the outermost mask puts back the colour, depth and alpha
    // settings from before it. Inside another mask they stay as they are, as that drawing is
    // itself only a mark.
    if (g_clipDepth == 0)
        for (int32_t slot : {kColourWrite, kZWrite, kAlphaTest, kAlphaRef, kAlphaFunc})
            SetRenderState(slot, PeekPrevState(slot));
    // The subject passes only where the mask has raised the stencil, and leaves the marks as they
    // are for the pass that removes them.
    SetRenderState(kStencilRef, uint32_t(g_clipDepth + 1));
    SetRenderState(kStencilPass, kOpKeep);
    if (subject) DrawTrackChildren(c, subjectNode, subject, head, previous, direction, seq);
    // The reference is still the raised level, so each marked pixel is lowered once and then fails
    // the test, even where mask tracks overlap. The mask has to be drawn just as before, with the
    // same head and nodes, or marks would be left behind.
    SetRenderState(kStencilPass, kOpDecrement);
    SetRenderState(kColourWrite, 0);
    SetRenderState(kZWrite, 0);
    SetRenderState(kAlphaTest, 1);
    SetRenderState(kAlphaRef, 0);
    SetRenderState(kAlphaFunc, kCmpGreater);
    ++g_clipDepth;
    if (mask) DrawTrackChildren(c, maskNode, mask, head, previous, direction, seq);
    --g_clipDepth;
    if (g_clipDepth == 0) PopState(false);
}

FontEffects EffectsOf(const TrackTextEffect& t) {
    FontEffects e;
    e.enabled = t.effectsEnabled;
    e.thickness = t.thickness;
    e.coreColour = t.coreColour, e.coreAlpha = t.coreAlpha;
    e.glowEnable = t.glowEnabled;
    e.glowStart = t.glowStart, e.glowEnd = t.glowEnd;
    e.glowColour = t.glowColour, e.glowAlpha = t.glowAlpha;
    e.outlineEnable = t.outlineEnabled;
    e.outlineDistance = t.outlineDist;
    e.outlineColour = t.outlineColour, e.outlineAlpha = t.outlineAlpha;
    e.dropShadowEnable = t.dropShadowEnabled;
    e.dropShadowSoftness = t.shadowSoftness;
    e.dropShadowOffsetX = t.shadowOffsetX, e.dropShadowOffsetY = t.shadowOffsetY;
    e.dropShadowColour = t.shadowColour, e.dropShadowAlpha = t.shadowAlpha;
    return e;
}

// Draws an opaque rectangle over the text box in the current world. Alpha is set to 1 because the
// alpha test would otherwise drop the box when the text is faded out. The caller turns colour
// writing off first, and the drawing colour and alpha are handed back unchanged.
void StencilBox(float width, float height) {
    const uint32_t colour = Draw_GetColour();
    const float alpha = Draw_GetAlpha();
    Draw_SetColour(0xFFFFFF);
    Draw_SetAlpha(1);
    Draw_Rectangle(0, 0, width + 1, height + 1, false);
    Draw_SetColour(colour);
    Draw_SetAlpha(alpha);
}

// Lays out and draws the text of the showing keyframe at the node's position. Font, colour and
// alpha are global drawing state, so they are taken before the change and put back at the end; the
// early return comes before any of them is touched.
void DrawText(const DrawContext& c, const TrackEvalNode* node, CSequenceBaseTrack* track, float h, const CSequence* seq) {
    using namespace RenderStateManager;
    const CKeyFrameStore* store = nullptr;
    const int32_t at = ActiveKey(track, h, seq, &store);
    const CTrackKey* key = at >= 0 ? store->keys[size_t(at)]->FirstKey() : nullptr;
    if (!key || !key->hasText || key->text.empty()) return;
    const TrackEvalValues& v = node->values;
    const int32_t font = Text_GetFont();
    const uint32_t drawColour = Draw_GetColour();
    const float drawAlpha = Draw_GetAlpha();
    uint32_t colour = 0;
    float alpha = 1;
    NodeColour(c, v, &colour, &alpha);
    Text_SetFont(key->asset);
    Draw_SetColour(colour);
    Draw_SetAlpha(alpha);
    // Values the track never set must not be used: without a frame size the layout gets -1 for
    // both sides, and unset spacings count as 0.
    const bool sized = (v.setMask & Bit(PARAM_FRAME_SIZE)) != 0;
    const float width = sized ? v.frameSizeX : -1, height = sized ? v.frameSizeY : -1;
    const float chars = v.setMask & Bit(PARAM_CHARACTER_SPACING) ? v.characterSpacing : 0;
    const float lines = v.setMask & Bit(PARAM_LINE_SPACING) ? v.lineSpacing : 0;
    const float paragraphs = v.setMask & Bit(PARAM_PARAGRAPH_SPACING) ? v.paragraphSpacing : 0;
    Text_SelectFont();
    TextLineList list;
    float laidWidth = 0, laidHeight = 0;
    Text_LayoutText(key->text.c_str(), list, int32_t(width), int32_t(height), key->alignment, key->flag, chars, lines,
                    paragraphs, &laidWidth, &laidHeight);
    // The text may overrun the box by up to 2 units before clipping starts: in a box 100 wide, a
    // laid-out width of 102 is drawn plainly and 103 is clipped.
    const bool clip = key->flag && (laidWidth > width + 2 || laidHeight > height + 2);
    bool alphaWasOff = false;
    if (clip) {
        // Only the first box saves the state and turns the stencil on, so the saved values are
        // those from before any box.
        if (g_textBoxes.empty()) {
            g_savedBoxState = TextBoxRecord::Current();
            SetRenderState(kStencil, 1);
        }
        TextBoxRecord box;
        box.ref = uint32_t(g_textBoxes.size() + 1);
        box.func = kCmpGreater;
        box.pass = kOpReplace;
        // The box shape goes into the stencil alone, so nothing of the rectangle itself shows and
        // it leaves no depth.
        box.colour = 0;
        box.zwrite = 0;
        box.Apply();
        const bool nested = !g_textBoxes.empty();
        g_textBoxes.push_back(box);
        // The alpha test is turned on just for the box and set back before the text; if it was on
        // already, its settings are left alone.
        alphaWasOff = g_savedBoxState.alphaTest == 0;
        if (alphaWasOff) {
            SetRenderState(kAlphaTest, 1);
            SetRenderState(kAlphaRef, 0);
            SetRenderState(kAlphaFunc, kCmpGreater);
        }
        StencilBox(width, height);
        SetRenderState(kStencilPass, kOpIncrement);
        SetRenderState(kStencilFunc, nested ? kCmpEqual : kCmpLessEqual);
        SetRenderState(kColourWrite, nested ? 0 : g_savedBoxState.colour);
        SetRenderState(kZWrite, nested ? 0 : g_savedBoxState.zwrite);
        if (alphaWasOff)
            for (int32_t slot : {kAlphaTest, kAlphaRef, kAlphaFunc})
                SetRenderState(slot, slot == kAlphaTest ? g_savedBoxState.alphaTest
                                                       : slot == kAlphaRef ? g_savedBoxState.alphaRef
                                                                           : g_savedBoxState.alphaFunc);
    }
    const FontEffects effects = EffectsOf(v.textEffect);
    Text_DrawLine(0, 0, list, chars, &effects);
    if (clip) {
        SetRenderState(kAlphaTest, 1);
        SetRenderState(kAlphaRef, 0);
        SetRenderState(kAlphaFunc, kCmpGreater);
        SetRenderState(kStencilPass, kOpZero);
        SetRenderState(kStencilFunc, kCmpEqual);
        SetRenderState(kColourWrite, 0);
        SetRenderState(kZWrite, 0);
        StencilBox(width, height);
        g_textBoxes.erase(g_textBoxes.begin());
        if (g_textBoxes.empty())
            g_savedBoxState.Apply();
        else
            g_textBoxes.front().Apply();
    }
    Text_SetFont(font);
    Draw_SetColour(drawColour);
    Draw_SetAlpha(drawAlpha);
}

// Keeps one particle system per track in the sequence instance, so it lives on from frame to frame
// and is replaced only when the keyframe's asset changes. The services may be null, and each is
// tested before its call.
void DrawParticles(const DrawContext& c, const TrackEvalNode* node, CSequenceBaseTrack* track, float h,
                   const CSequence* seq) {
    const SequenceParticleServices& p = g_SequenceParticleServices;
    const CKeyFrameStore* store = nullptr;
    const int32_t at = ActiveKey(track, h, seq, &store);
    const CTrackKey* key = at >= 0 ? store->keys[size_t(at)]->FirstKey() : nullptr;
    const int32_t asset = key ? key->asset : -1;
    auto& systems = c.inst->particleSystems;
    auto& assets = c.inst->particleAssets;
    const auto recorded = assets.find(track->id);
    // A gap between keyframes counts as asset -1. Going from asset 3 into a gap destroys the
    // system and records -1; a later key with asset 5 finds no system and makes one.
    if (recorded != assets.end() && recorded->second != asset) {
        const auto system = systems.find(track->id);
        if (system != systems.end() && system->second != -1 && p.destroy) p.destroy(system->second);
        systems[track->id] = -1;
    }
    auto system = systems.find(track->id);
    if (system == systems.end() || system->second == -1) {
        if (asset == -1) {
            assets[track->id] = -1;
            return;
        }
        const int32_t made = p.createFromAsset ? p.createFromAsset(asset) : -1;
        // A failed creation is recorded as -1 too, so it is tried again at the next draw.
        systems[track->id] = made;
        assets[track->id] = asset;
        if (made == -1) return;
        system = systems.find(track->id);
    }
    uint32_t colour = 0;
    float alpha = 1;
    NodeColour(c, node->values, &colour, &alpha);
    if (p.draw) p.draw(system->second, colour, alpha);
    assets[track->id] = asset;
}

// Walks two lists side by side, the tracks and their evaluation nodes. Each track is drawn before
// its children and siblings go in list order, so later ones cover earlier ones.
void DrawTracks(const DrawContext& c, TrackEvalNode* node, float head, float previous, float direction,
                CSequenceBaseTrack* first, const CSequence* seq) {
    for (CSequenceBaseTrack* track = first; track; track = track->next) {
        if (track->IsValueTrack() || !track->Enabled()) continue;
        TrackEvalNode* current = node;
        // The node is taken before the visibility test because a hidden track still has one. With
        // a value track, a hidden track A and a track B, the two nodes belong to A and B; stepping
        // later would give B the matrix of A.
        if (node) node = node->next;
        if (!track->Visible()) continue;
        StackScope onStack(track);
        if (track->type == TRACK_CLIPMASK_MASK || track->type == TRACK_CLIPMASK_SUBJECT || !current) continue;
        WorldScope world(current->values.matrix);
        switch (track->type) {
            case TRACK_GRAPHIC: DrawGraphic(c, current, track, head, seq); break;
            case TRACK_SEQUENCE: DrawNested(c, current, track, head, previous, seq); break;
            case TRACK_CLIPMASK: DrawClipMask(c, current, track, head, previous, direction, seq); break;
            case TRACK_INSTANCE: DrawInstances(c, track, head, seq); break;
            case TRACK_TEXT: DrawText(c, current, track, head, seq); break;
            case TRACK_PARTICLE: DrawParticles(c, current, track, head, seq); break;
            default: break;
        }
        // A clip mask drew its own sub-tracks.
        if (track->type != TRACK_CLIPMASK)
            DrawTracks(c, current->firstChild, head, previous, direction, track->firstChild, seq);
    }
}

}  // namespace sequence_draw_cpp
using namespace sequence_draw_cpp;

// Draws one sequence element: places it in the world, then walks its tracks from the instance's
// current head. Nothing is drawn before the evaluation nodes exist or when the sequence is gone.
// The element must not be null.
void Sequence_DrawInstance(const CLayer* layer, const CLayerSequenceElement* element, CSequenceInstance* instance) {
    if (!instance || !instance->nodes) return;
    const CSequence* seq = Sequence_FromIndex(instance->sequence);
    if (!seq) return;
    static const CLayer kNoLayer;
    const DrawContext c{layer ? layer : &kNoLayer, element, instance};
    const bool placed = element->x != 0 || element->y != 0 || element->angle != 0 || element->xscale != 1 ||
                        element->yscale != 1;
    float saved[16];
    if (placed) {
        Graphics_GetMatrix(kMatrixWorld, saved);
        GRMatrix s = Matrix_Identity(), r{}, sr{}, w{};
        s[0] = element->xscale;
        s[5] = element->yscale;
        Matrix_BuildRotationZ(r.data(), element->angle);
        // Scale comes first, then rotation, then the position written into the translation, then
        // the world already set. The origin shift in DrawWithOrigin acts before all of these: with
        // an origin of 10, a scale of 2 and x = 100, the local point 10 lands on 100 and 15 on
        // 110.
        Matrix_Multiply(sr.data(), s.data(), r.data());
        sr[12] = element->x;
        sr[13] = element->y;
        Matrix_Multiply(w.data(), sr.data(), saved);
        Graphics_SetMatrix(kMatrixWorld, w.data());
    }
    {
        // The sequence is the root of the object path and has to be on the stack before any track
        // is pushed.
        StackScope onStack(seq);
        DrawWithOrigin(c, instance->nodes, instance->headPosition, instance->lastHeadPosition, instance->headDirection,
                       seq, false);
    }
    if (placed) Graphics_SetMatrix(kMatrixWorld, saved);
}
