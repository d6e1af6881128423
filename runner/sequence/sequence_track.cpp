/*
 * Turns a tree of tracks into plain numbers for one playback position. Tracks hang off each other
 * through parent, child and sibling pointers, and a track can borrow the keyframes of another one,
 * found by id through a shared map. Keyframes are flattened into a list of points per channel row,
 * built on first use and dropped when the change counter has moved and the store reports an edit.
 * Track_EvaluateIntoNode walks the value tracks under one track, samples them and writes the
 * results into a node's values. A sample that finds no keys leaves its target alone, so callers
 * set the fallback value beforehand.
 */
#include "runner/sequence/sequence_track.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "runner/platform/ascii.h"
#include "runner/platform/saturate.h"
#include "runner/script/error/console.h"
#include "runner/script/value/gc.h"
#include "runner/script/value/object_container.h"
#include "runner/sequence/sequence.h"
#include "runner/sequence/sequence_properties.h"

namespace sequence_track_cpp {

// Each new track takes this value and raises it by one, so ids follow construction order.
int32_t g_nextTrackId = 0;
// Holds plain pointers that do not keep a track alive. DetachWeakRefs therefore has to erase a
// track's entry, or a later lookup would return a dead object.
std::unordered_map<int32_t, CSequenceBaseTrack*> g_trackMap;

}  // namespace sequence_track_cpp
using namespace sequence_track_cpp;

CSequenceBaseTrack::CSequenceBaseTrack(int32_t type_) : id(g_nextTrackId++), type(type_) {
    objectKind = OBJECT_KIND_SEQUENCE_TRACK;
    SequenceProperties_Install(this);
    g_trackMap[id] = this;
    // Track_KeyKind gives 0 for types that hold no keyframes, such as a group track (11), and
    // those get no store here.
    if (const int32_t kind = Track_KeyKind(type)) {
        store = new CKeyFrameStore(kind);
        // The collector must be told of a reference stored into an object it already knows.
        GC_WriteBarrier(this, store);
    }
}

// When the base class returns false nothing further is queued, and the caller gets false as well.
bool CSequenceBaseTrack::Mark(uint32_t* bitmap, int32_t bitCount) {
    if (!QZObjectBase::Mark(bitmap, bitCount)) return false;
    for (CAnimCurve* curve : ownedCurves)
        if (curve) GC_QueueForMarking(curve, false);
    // Queueing the first child is enough for the whole list, since each child queues its own next.
    for (QZObjectBase* o : {static_cast<QZObjectBase*>(parent), static_cast<QZObjectBase*>(firstChild),
                            static_cast<QZObjectBase*>(next), static_cast<QZObjectBase*>(store),
                            static_cast<QZObjectBase*>(linkedTrack)})
        if (o) GC_QueueForMarking(o, false);
    return true;
}

// Removes what other tables hold about this track before it goes: its own curves, then its id. The
// base class runs last.
void CSequenceBaseTrack::DetachWeakRefs() {
    for (CAnimCurve* curve : ownedCurves)
        if (curve && AnimCurve_Contains(curve)) AnimCurve_Remove(curve);
    const auto at = g_trackMap.find(id);
    // The entry is erased only if it still points here, so another track stored under the same id
    // keeps its place.
    if (at != g_trackMap.end() && at->second == this) g_trackMap.erase(at);
    QZObjectBase::DetachWeakRefs();
}

// Resolves the link on first use and keeps the pointer. A failed lookup is not remembered, so a
// link to a track created later resolves on a later call. Once found, the pointer is used without
// looking at linkedTrackId again.
CSequenceBaseTrack* CSequenceBaseTrack::GetLinkedTrack() {
    if (!tagLink) return nullptr;
    if (!linkedTrack) {
        linkedTrack = TrackMap_Find(linkedTrackId);
        if (linkedTrack) GC_WriteBarrier(this, linkedTrack);
    }
    return linkedTrack;
}

// Gives the track's own store when it has no link, otherwise the store at the end of the link
// chain; the result can be null. A track linked to itself stops at once, and a longer loop is cut
// off after 64 steps.
CKeyFrameStore* CSequenceBaseTrack::GetSourceKeyframeStore() {
    CSequenceBaseTrack* at = this;
    // A chain of links that comes back on itself ends where it would repeat.
    for (int guard = 0; guard < 64; ++guard) {
        CSequenceBaseTrack* linked = at->GetLinkedTrack();
        if (!linked || linked == at) break;
        at = linked;
    }
    return at->store;
}

// Adds at the front, so pushing A, B, C gives the walk order C, B, A. The sub-track must not be in
// a list already, because its old neighbours are not updated here.
void CSequenceBaseTrack::PushSubTrack(CSequenceBaseTrack* sub) {
    sub->parent = this;
    sub->previous = nullptr;
    sub->next = firstChild;
    if (firstChild) firstChild->previous = sub;
    firstChild = sub;
    if (!lastChild) lastChild = sub;
    GC_WriteBarrier(this, sub);
    GC_WriteBarrier(sub, this);
}

// Looks at direct children only, and the first match in list order wins.
CSequenceBaseTrack* CSequenceBaseTrack::SubTrackOfType(int32_t wanted) const {
    for (CSequenceBaseTrack* t = firstChild; t; t = t->next)
        if (t->type == wanted) return t;
    return nullptr;
}

// Puts the sub-track in the place of the first child of the wanted type, or at the front if there
// is none. The sub-track's own type is not compared with the wanted one.
void CSequenceBaseTrack::SetSubTrackOfType(CSequenceBaseTrack* sub, int32_t wanted) {
    CSequenceBaseTrack* old = SubTrackOfType(wanted);
    if (old == sub) return;
    // A track in some other list leaves it first, so that every list stays a proper list.
    if (CSequenceBaseTrack* from = sub->parent) {
        (sub->previous ? sub->previous->next : from->firstChild) = sub->next;
        (sub->next ? sub->next->previous : from->lastChild) = sub->previous;
        sub->parent = sub->previous = sub->next = nullptr;
    }
    if (!old) {
        PushSubTrack(sub);
        return;
    }
    // The neighbours are read only after the sub-track has left its former list. If it stood
    // directly before the old track, reading them earlier would make it point at itself.
    sub->previous = old->previous;
    sub->next = old->next;
    (old->previous ? old->previous->next : firstChild) = sub;
    (old->next ? old->next->previous : lastChild) = sub;
    sub->parent = this;
    old->previous = old->next = nullptr;
    GC_WriteBarrier(this, sub);
    GC_WriteBarrier(sub, this);
}

// --- parameter evaluation ---

void CSequenceBaseTrack::BuildCurveCache(int32_t row, float endTime) {
    (void)endTime;
    // The points come out in key order, and the search in EvaluateChannel needs them ascending in
    // x, so the store's keys have to be in time order.
    std::vector<CurveSample>& points = cache[size_t(row)];
    points.clear();
    CKeyFrameStore* source = GetSourceKeyframeStore();
    if (!source) return;
    const bool colour = type == TRACK_COLOUR;
    for (const CKeyframe* k : source->keys) {
        // A colour key keeps all four components in one word on its first key, so each row reads
        // the same key. Other types have one key per row, and a keyframe without that row adds no
        // points.
        const CTrackKey* key = colour ? k->FirstKey() : k->Channel(row);
        if (!key) continue;
        // An embedded curve goes before the index, and a negative index without one simply means a
        // plain value.
        const CAnimCurve* curve = key->curveEmbedded && key->embeddedCurve ? key->embeddedCurve : AnimCurve_FromIndex(key->curveIndex);
        if (key->curveIndex >= 0 && !curve && !key->curveEmbedded) DebugConsole.Output("Could not find anim curve.\n");
        if (curve && !curve->channels.empty()) {
            // A curve with too few channels serves the remaining rows with its last one: with a
            // single channel, rows 0 and 1 both use channel 0.
            const size_t ch = curve->channels.size() > size_t(row) ? size_t(row) : curve->channels.size() - 1;
            CAnimCurveChannel* channel = curve->channels[ch];
            if (AnimCurveChannel_IsCacheStale(channel)) {
                AnimCurveChannel_BuildCache(channel);
                channel->changeStamp = g_SequenceChangeCounter;
            }
            // Curve x runs over the key's length: with time 10 and length 20, a sample at x 0.5
            // lands at 20. Colour curves hold 0 to 255 and are scaled down to match the rows of
            // plain colour keys.
            const float yScale = colour ? 1.0f / 255.0f : 1.0f;
            for (const CurveSample& s : channel->samples) points.push_back({k->time + k->length * s.x, yScale * s.y});
            continue;
        }
        float v = key->value;
        if (colour) {
            // Rows 0 to 3: alpha, red, green, blue.
            static constexpr int kShift[4] = {24, 0, 8, 16};
            // Alpha sits in the top byte and red in the lowest. For 0xFF800000, row 3 (blue)
            // shifts by 16 and gives 128 / 255, about 0.5.
            v = float((key->colour >> kShift[row & 3]) & 0xFFu) / 255.0f;
        }
        points.push_back({k->time, v});
        // The second point holds the value to the key's end, so a linear track ramps only across
        // the gap between keys. A key at 0 with length 10 and value 5, followed by one at 20 with
        // value 7, gives (0,5), (10,5), (20,7).
        if (k->length > 1) points.push_back({k->time + k->length, v});
    }
}

// Returns false for a negative row or a row without points, and then leaves the output untouched.
bool CSequenceBaseTrack::EvaluateChannel(int32_t row, float position, float endTime, float* out) {
    if (row < 0) return false;
    if (size_t(row) >= cache.size()) {
        cache.resize(size_t(row) + 1);
        cacheBuilt.resize(size_t(row) + 1, false);
    }
    CKeyFrameStore* source = GetSourceKeyframeStore();
    bool stale = false;
    // The store is asked at most once per value of the global counter, which keeps repeated
    // sampling cheap. An edit to a row already built is noticed only after that counter has moved.
    if (source && checkedCounter != g_SequenceChangeCounter) {
        checkedCounter = g_SequenceChangeCounter;
        if (source->IsModifiedSince(cacheStamp)) {
            stale = true;
            cacheStamp = std::max(cacheStamp, source->changeStamp);
        }
    }
    // Every row is dropped, not just the requested one, because the check will not run again for
    // the others at this counter value.
    if (stale) std::fill(cacheBuilt.begin(), cacheBuilt.end(), false);
    if (!cacheBuilt[size_t(row)]) {
        BuildCurveCache(row, endTime);
        cacheBuilt[size_t(row)] = true;
    }
    const std::vector<CurveSample>& p = cache[size_t(row)];
    if (p.empty()) return false;
    // Outside the points the first or last value holds; nothing is extrapolated.
    if (position <= p.front().x) {
        *out = p.front().y;
        return true;
    }
    if (position >= p.back().x) {
        *out = p.back().y;
        return true;
    }
    // Keeps p[a].x <= position, with b past it. When two points share an x the later one wins:
    // with x at 0, 10, 10, 20 and position 10 the search ends at index 2, the start of the new
    // key.
    size_t a = 0, b = p.size();
    while (b - a > 1) {
        const size_t m = (a + b) / 2;
        if (p[m].x <= position)
            a = m;
        else
            b = m;
    }
    // Mode 1 blends linearly, so (10,5) and (20,7) give 6 at position 15. Any other mode holds the
    // value of the point on the left.
    if (interpolation == 1 && a + 1 < p.size() && p[a + 1].x > p[a].x) {
        const float t = (position - p[a].x) / (p[a + 1].x - p[a].x);
        *out = p[a].y + (p[a + 1].y - p[a].y) * t;
    } else {
        *out = p[a].y;
    }
    return true;
}

// Looks at this track's own enabled state, while the keys may come from a linked track.
bool CSequenceBaseTrack::Evaluate(int32_t channel, float position, float endTime, float* out) {
    if (!Enabled()) return false;
    CKeyFrameStore* source = GetSourceKeyframeStore();
    if (!source || source->keys.empty()) return false;
    return EvaluateChannel(channel, position, endTime, out);
}

bool CSequenceBaseTrack::EvaluateColour(float position, float endTime, uint32_t* out) {
    if (!Enabled()) return false;
    CKeyFrameStore* source = GetSourceKeyframeStore();
    if (!source || source->keys.empty()) return false;
    // A row without points keeps its 1, so missing components come out at full strength.
    float c[4] = {1, 1, 1, 1};  // alpha, red, green, blue
    for (int32_t i = 0; i < 4; ++i) EvaluateChannel(i, position, endTime, &c[i]);
    // Negative values are raised to 0 before the cast to unsigned, and the fraction is cut off:
    // 0.5 gives 127.
    auto byte = [](float v) { return std::min(uint32_t(std::max(0.0f, v * 255.0f)), 255u); };
    *out = byte(c[1]) | byte(c[2]) << 8 | byte(c[3]) << 16 | byte(c[0]) << 24;
    return true;
}

// Computes the area under a row between two times, for instance the frames advanced at a varying
// speed. An empty or reversed range gives 0, and a negative total is raised to 0.
bool CSequenceBaseTrack::IntegrateChannel(int32_t row, float from, float to, float* out) {
    float probe = 0;
    // The sampled value is not used. The call rejects a disabled or keyless track and makes sure
    // the row's points are built before they are read below.
    if (!Evaluate(row, from, 0, &probe)) return false;
    if (to <= from) {
        *out = 0;
        return true;
    }
    const std::vector<CurveSample>& p = cache[size_t(row)];
    double area = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        const float x0 = p[i].x;
        // The last point has no successor, so its value is extended to the end of the range.
        const float x1 = i + 1 < p.size() ? p[i + 1].x : std::max(to, x0);
        const float a = std::max(from, x0), b = std::min(to, x1);
        if (b <= a) continue;
        float ya = p[i].y, yb = p[i].y;
        if (interpolation == 1 && i + 1 < p.size() && x1 > x0) {
            ya = p[i].y + (p[i + 1].y - p[i].y) * (a - x0) / (x1 - x0);
            yb = p[i].y + (p[i + 1].y - p[i].y) * (b - x0) / (x1 - x0);
        }
        // Averages both ends of the piece. For linear points (0,1) and (10,3), the range 0 to 5
        // has end values 1 and 2 and adds 5 * 3 * 0.5 = 7.5; a stepped track adds 5.
        area += double(b - a) * (ya + yb) * 0.5;
    }
    // Before the first point the row holds the first value.
    if (!p.empty() && from < p.front().x) area += double(std::min(to, p.front().x) - from) * p.front().y;
    *out = float(std::max(0.0, area));
    return true;
}

// --- node evaluation ---

TrackEvalNode::TrackEvalNode() {
    objectKind = OBJECT_KIND_TRACK_EVAL_NODE;
    SequenceProperties_Install(this);
}

// Keeps the node's track, relatives and the sequence held in its values alive, stopping early when
// the base class returns false.
bool TrackEvalNode::Mark(uint32_t* bitmap, int32_t bitCount) {
    if (!QZObjectBase::Mark(bitmap, bitCount)) return false;
    for (QZObjectBase* o : {static_cast<QZObjectBase*>(track), static_cast<QZObjectBase*>(next),
                            static_cast<QZObjectBase*>(parent), static_cast<QZObjectBase*>(firstChild),
                            static_cast<QZObjectBase*>(values.sequence)})
        if (o) GC_QueueForMarking(o, false);
    return true;
}

namespace sequence_track_cpp {

// Reads from the lowest byte up, so 0xFF0000FF becomes red 1, green 0, blue 0, alpha 1.
void UnpackColour(uint32_t word, float* rgba) {
    for (int i = 0; i < 4; ++i) rgba[i] = float((word >> (8 * i)) & 0xFFu) / 255.0f;
}

// Channel n of P into the target, through the link when P has one.
bool EvaluateInto(CSequenceBaseTrack* p, int32_t n, float h, float e, float* target) {
    // The walk ends at the last linked track and samples that one, so its enabled state,
    // interpolation and cached points count, not those of p.
    CSequenceBaseTrack* source = p;
    for (int guard = 0; guard < 64; ++guard) {
        CSequenceBaseTrack* linked = source->GetLinkedTrack();
        if (!linked || linked == source) break;
        source = linked;
    }
    return source->Evaluate(n, h, e, target);
}

bool EvaluateColourInto(CSequenceBaseTrack* p, float h, float e, uint32_t* word) {
    CSequenceBaseTrack* source = p;
    for (int guard = 0; guard < 64; ++guard) {
        CSequenceBaseTrack* linked = source->GetLinkedTrack();
        if (!linked || linked == source) break;
        source = linked;
    }
    // A track of another type supplies the packed word as a number: 255 becomes 0x000000FF, which
    // is full red with alpha 0.
    if (source->type == TRACK_COLOUR) return source->EvaluateColour(h, e, word);
    float v = 0;
    if (!source->Evaluate(0, h, e, &v)) return false;
    // Any number the file holds: NaN gives 0, and numbers past the range stop at its ends.
    *word = uint32_t(Saturate_Int64(v));
    return true;
}

}  // namespace sequence_track_cpp

// Fills the node's values from the children of t at time h. The mask c limits which kinds may be
// carried, meaning that an apply-once value from an earlier call stays as it is. With c at 0
// nothing is carried and each enabled value track is sampled again.
void Track_EvaluateIntoNode(CSequenceBaseTrack* t, float h, float e, TrackEvalValues* v, uint32_t c) {
    // Bit 16 is the origin's kind. It is reset to 0 on every call, so it can never be carried
    // over.
    uint32_t r = c & uint32_t(v->carriedMask) & ~0x10000u;
    v->originX = v->originY = 0;
    v->setMask = 0;
    v->carriedMask = r;
    v->flags = 0;
    TrackTextEffect& fx = v->textEffect;
    for (CSequenceBaseTrack* p = t->firstChild; p; p = p->next) {
        if (!p->IsValueTrack() || !p->Enabled()) continue;
        const int32_t k = p->subType;
        // The range check keeps the 64-bit shift below defined.
        if (k < 0 || k > 63) continue;
        // The carried set is 32 bits wide: the shadow's two kinds (32, 33) are never carried.
        const uint64_t b = uint64_t(1) << k;
        // An apply-once gain track (kind 5) is sampled on the first call and leaves 0x20 in
        // carriedMask. If c has that bit on the next call, the track is skipped and v->gain keeps
        // its value, but setMask does not show it.
        if (p->applyOnce) {
            if (r & b) continue;
            if (!(v->setMask & b)) r |= uint32_t(b);
        } else {
            // An ordinary track takes its kind out of the carried set, since it is sampled anew
            // each time.
            r &= ~uint32_t(b);
        }
        // Within one call an apply-once track does not replace a value already set, while an
        // ordinary track later in the list overwrites it.
        if (p->applyOnce && (v->setMask & b)) continue;
        const bool real = p->type == TRACK_REAL;
        const bool realOrColour = real || p->type == TRACK_COLOUR;
        bool applied = true;
        switch (k) {
            // The comma expression throws away the sampling result. The bit in setMask thus says
            // that a track of a fitting type was handled, even if it had no keys and the old value
            // stayed.
            case PARAM_GAIN: applied = real && (EvaluateInto(p, 0, h, e, &v->gain), true); break;
            case PARAM_PITCH: applied = real && (EvaluateInto(p, 0, h, e, &v->pitch), true); break;
            case PARAM_FALLOFF: applied = real && (EvaluateInto(p, 0, h, e, &v->falloff), true); break;
            case PARAM_ROTATION: applied = realOrColour && (EvaluateInto(p, 0, h, e, &v->rotation), true); break;
            case PARAM_COLOUR_ADD:
            case PARAM_COLOUR_MULTIPLY: {
                if (!realOrColour) {
                    applied = false;
                    break;
                }
                // The word starts fresh, so a track without keys gives all zeros for add and all
                // ones for multiply instead of the node's previous colour.
                uint32_t word = k == PARAM_COLOUR_ADD ? 0u : 0xFFFFFFFFu;
                EvaluateColourInto(p, h, e, &word);
                UnpackColour(word, k == PARAM_COLOUR_ADD ? v->colourAdd : v->colourMultiply);
                break;
            }
            case PARAM_POSITION:
                if ((applied = realOrColour)) {
                    // The two rows are sampled separately, so keys that have only row 0 change x
                    // and leave y as it was.
                    EvaluateInto(p, 0, h, e, &v->x);
                    EvaluateInto(p, 1, h, e, &v->y);
                }
                break;
            case PARAM_SCALE:
                if ((applied = realOrColour)) {
                    EvaluateInto(p, 0, h, e, &v->scaleX);
                    EvaluateInto(p, 1, h, e, &v->scaleY);
                }
                break;
            case PARAM_ORIGIN:
                if ((applied = realOrColour)) {
                    EvaluateInto(p, 0, h, e, &v->originX);
                    EvaluateInto(p, 1, h, e, &v->originY);
                }
                break;
            case PARAM_IMAGE_SPEED:
                if ((applied = real)) {
                    EvaluateInto(p, 0, h, e, &v->imageSpeed);
                    v->flags |= 4;
                    // Stays at -1 when no offset can be worked out. This cannot be mistaken for a
                    // result, because IntegrateChannel never returns less than 0.
                    v->imageFrameOffset = -1;
                    // Under a graphic or instance track: the frames the speed advanced since the
                    // start of the current key.
                    const CKeyFrameStore* store =
                        t->type == TRACK_GRAPHIC || t->type == TRACK_INSTANCE ? t->GetSourceKeyframeStore() : nullptr;
                    if (store) {
                        // The offset counts from the start of the parent track's key at h. With
                        // that key at time 10, h at 16 and a constant speed of 0.5, it is 3
                        // frames.
                        const int32_t at = store->FindKeyAtTime(h, e);
                        float frames = 0;
                        if (at >= 0 && store->keys[size_t(at)] &&
                            p->IntegrateChannel(0, store->keys[size_t(at)]->time, h, &frames))
                            v->imageFrameOffset = frames;
                    }
                }
                break;
            case PARAM_IMAGE_INDEX:
                if ((applied = real)) {
                    EvaluateInto(p, 0, h, e, &v->imageIndex);
                    v->flags |= 8;
                }
                break;
            case PARAM_FRAME_SIZE:
                if ((applied = real)) {
                    EvaluateInto(p, 0, h, e, &v->frameSizeX);
                    EvaluateInto(p, 1, h, e, &v->frameSizeY);
                }
                break;
            case PARAM_CHARACTER_SPACING: applied = real && (EvaluateInto(p, 0, h, e, &v->characterSpacing), true); break;
            case PARAM_LINE_SPACING: applied = real && (EvaluateInto(p, 0, h, e, &v->lineSpacing), true); break;
            case PARAM_PARAGRAPH_SPACING: applied = real && (EvaluateInto(p, 0, h, e, &v->paragraphSpacing), true); break;
            case PARAM_TEXT_THICKNESS: applied = real && (EvaluateInto(p, 0, h, e, &fx.thickness), true); break;
            case PARAM_TEXT_GLOW_START: applied = real && (EvaluateInto(p, 0, h, e, &fx.glowStart), true); break;
            case PARAM_TEXT_GLOW_END: applied = real && (EvaluateInto(p, 0, h, e, &fx.glowEnd), true); break;
            case PARAM_TEXT_OUTLINE_DIST: applied = real && (EvaluateInto(p, 0, h, e, &fx.outlineDist), true); break;
            case PARAM_TEXT_SHADOW_SOFTNESS:
                applied = real && (EvaluateInto(p, 0, h, e, &fx.shadowSoftness), true);
                break;
            case PARAM_TEXT_SHADOW_OFFSET:
                if ((applied = real)) {
                    EvaluateInto(p, 0, h, e, &fx.shadowOffsetX);
                    EvaluateInto(p, 1, h, e, &fx.shadowOffsetY);
                }
                break;
            case PARAM_TEXT_CORE_COLOUR:
            case PARAM_TEXT_GLOW_COLOUR:
            case PARAM_TEXT_OUTLINE_COLOUR:
            case PARAM_TEXT_SHADOW_COLOUR: {
                // Unlike the blend colours, these accept colour tracks only; a real track leaves
                // the bit in setMask clear.
                if (!(applied = p->type == TRACK_COLOUR)) break;
                uint32_t* word = k == PARAM_TEXT_CORE_COLOUR   ? &fx.coreColour
                                 : k == PARAM_TEXT_GLOW_COLOUR ? &fx.glowColour
                                 : k == PARAM_TEXT_OUTLINE_COLOUR ? &fx.outlineColour
                                                                  : &fx.shadowColour;
                float* alpha = k == PARAM_TEXT_CORE_COLOUR   ? &fx.coreAlpha
                               : k == PARAM_TEXT_GLOW_COLOUR ? &fx.glowAlpha
                               : k == PARAM_TEXT_OUTLINE_COLOUR ? &fx.outlineAlpha
                                                                : &fx.shadowAlpha;
                // Without keys the word keeps its earlier content, and the alpha is then derived
                // again from that word's top byte.
                EvaluateColourInto(p, h, e, word);
                *alpha = float(*word >> 24) / 255.0f;
                break;
            }
            default: applied = false; break;
        }
        if (applied) v->setMask |= b;
    }
    // Kinds marked during the walk survive only if the caller allowed them in c.
    v->carriedMask = c & r & ~0x10000u;
}

// --- names and the track map ---

int32_t Track_KeyKind(int32_t type) {
    // A type with keyframes is its own key kind; 0 tells the constructor to create no store.
    switch (type) {
        case TRACK_GRAPHIC: case TRACK_AUDIO: case TRACK_REAL: case TRACK_COLOUR: case TRACK_BOOL: case TRACK_STRING:
        case TRACK_SEQUENCE: case TRACK_SPRITE_FRAMES: case TRACK_INSTANCE: case TRACK_TEXT: case TRACK_PARTICLE:
            return type;
        default: return 0;
    }
}

int32_t Track_TypeFromModelName(const char* modelName) {
    // The length check keeps the step over the first two characters inside the string.
    if (!modelName || std::strlen(modelName) < 2) return 0;
    static const struct {
        const char* name;
        int32_t type;
    } kModels[] = {
        {"GraphicTrack", 1}, {"AudioTrack", 2}, {"RealTrack", 3}, {"ColourTrack", 4}, {"BoolTrack", 5},
        {"StringTrack", 6}, {"SequenceTrack", 7}, {"ClipMaskTrack", 8}, {"ClipMask_Mask", 9},
        {"ClipMask_Subject", 10}, {"GroupTrack", 11}, {"SpriteFramesTrack", 13}, {"InstanceTrack", 14},
        {"TextTrack", 17}, {"ParticleTrack", 18},
    };
    // Those two characters are not compared, and the rest must match exactly, including case.
    for (const auto& m : kModels)
        if (std::strcmp(modelName + 2, m.name) == 0) return m.type;
    return 0;
}

// Several spellings lead to one kind, such as "rotation" and "image_angle" to 8. The numbers must
// agree with the PARAM_ constants that Track_EvaluateIntoNode switches on. Null or unknown names
// give 0.
int32_t ParameterTrack_KindFromName(const char* name) {
    if (!name) return 0;
    static const struct {
        const char* name;
        int32_t kind;
    } kKinds[] = {
        {"position", 14}, {"scale", 15}, {"gain", 5}, {"pitch", 6}, {"falloff", 7}, {"rotation", 8},
        {"image_angle", 8}, {"blend_add", 9}, {"blend_multiply", 10}, {"image_blend", 10}, {"mask", 12},
        {"subject", 13}, {"origin", 16}, {"image_speed", 17}, {"image_index", 18}, {"frameSize", 20},
        {"frame_size", 20}, {"characterSpacing", 21}, {"character_spacing", 21}, {"lineSpacing", 22},
        {"line_spacing", 22}, {"paragraphSpacing", 23}, {"paragraph_spacing", 23}, {"texteffect_thickness", 24},
        {"texteffect_coreColour", 25}, {"texteffect_glowStart", 26}, {"texteffect_glowEnd", 27},
        {"texteffect_glowColour", 28}, {"texteffect_outlineDist", 29}, {"texteffect_outlineColour", 30},
        {"textEffect_shadowSoftness", 31}, {"textEffect_shadowOffset", 32}, {"textEffect_shadowColour", 33},
    };
    // Case is ignored, so the mixed "texteffect" and "textEffect" spellings in the table make no
    // difference.
    for (const auto& k : kKinds)
        if (Ascii_EqualNoCase(name, k.name)) return k.kind;
    return 0;
}

// Returns null for an id that was never registered or whose track has been detached. The pointer
// alone does not keep the track alive.
CSequenceBaseTrack* TrackMap_Find(int32_t id) {
    const auto at = g_trackMap.find(id);
    return at == g_trackMap.end() ? nullptr : at->second;
}

// Only reads the counter: repeated calls give the same id until another track is constructed.
int32_t Track_NextId() { return g_nextTrackId; }
