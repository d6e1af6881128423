/*
 * Keeps the listed animation curves in a slot array and turns each channel's points into samples
 * that a position is looked up in. AnimCurve_Add lists a curve, and AnimCurve_Remove, Free or
 * Sequence_ReleaseAll unlists it; each of them changes the object container along with the slots.
 * Evaluation asks IsCacheStale, lets BuildCache pick a builder for the channel's type, then
 * searches the samples and interpolates. Change stamps tie points, channels and curves together,
 * and an empty sample list forces a rebuild whatever the stamps say. The Catmull-Rom builder
 * shares one scratch list between all channels.
 */
#include "runner/sequence/anim_curve.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "runner/script/error/console.h"
#include "runner/script/value/gc.h"
#include "runner/script/value/object_container.h"
#include "runner/sequence/anim_curve_properties.h"
#include "runner/sequence/sequence.h"

namespace anim_curve_cpp {

struct CurveArray {
    // The number of non-null slots. AnimCurve_Add grows the array only when this equals the slot
    // count, so each filled or emptied slot must change it too.
    int32_t count = 0;
    std::vector<CAnimCurve*> slots;
};
CurveArray g_curves;

// The Catmull-Rom control list, kept between builds: it only grows.
std::vector<CurveSample> g_controls;

// Takes the direct way only if the slot at the curve's index really holds this curve; otherwise a
// wrong index would empty another curve's slot. The count drops only where a slot is emptied, so a
// curve that is not listed leaves it alone.
void ClearSlot(CAnimCurve* curve) {
    const int32_t i = curve->index;
    if (i >= 0 && size_t(i) < g_curves.slots.size() && g_curves.slots[size_t(i)] == curve) {
        g_curves.slots[size_t(i)] = nullptr;
        --g_curves.count;
    } else {
        // An index that does not lead to the curve: look for it in every slot.
        for (CAnimCurve*& slot : g_curves.slots)
            if (slot == curve) {
                slot = nullptr;
                --g_curves.count;
            }
    }
    curve->index = -1;
}

}  // namespace anim_curve_cpp
using namespace anim_curve_cpp;

// --- objects ---

CCurvePoint::CCurvePoint() {
    objectKind = OBJECT_KIND_CURVE_POINT;
    AnimCurveProperties_Install(this);
}

CAnimCurveChannel::CAnimCurveChannel() {
    // The script setters compare this kind before they cast an array entry to the class, so it
    // must be set on every instance.
    objectKind = OBJECT_KIND_ANIMCURVE_CHANNEL;
    AnimCurveProperties_Install(this);
}

// The points sit in a plain vector the base class knows nothing of, so they are queued here. When
// the base answers false, nothing is queued.
bool CAnimCurveChannel::Mark(uint32_t* bitmap, int32_t bitCount) {
    if (!QZObjectBase::Mark(bitmap, bitCount)) return false;
    for (CCurvePoint* point : points)
        if (point) GC_QueueForMarking(point, false);
    return true;
}

// The points are compared with the stamp the channel had on entry, and the newest one is gathered
// first. BuildCache raises changeStamp itself, so the last line takes the larger value and the
// stamp never goes back.
void CAnimCurveChannel::UpdateStampFromChildren() {
    int32_t newest = changeStamp;
    bool changed = false;
    for (CCurvePoint* point : points)
        if (point && point->IsModifiedSince(changeStamp)) {
            changed = true;
            newest = std::max(newest, point->changeStamp);
        }
    if (!changed) return;
    AnimCurveChannel_BuildCache(this);
    changeStamp = std::max(changeStamp, newest);
}

// Null and "" stay apart through hasName: both store an empty text, but after null Name() answers
// null.
void CAnimCurveChannel::SetName(const char* text) {
    hasName = text != nullptr;
    name = text ? text : "";
}

// Neither sorts nor drops the samples: the caller adds in increasing posx, and clears the samples
// when the channel already had some.
void CAnimCurveChannel::AddPoint(CCurvePoint* point) {
    points.push_back(point);
    GC_WriteBarrier(this, point);
}

CAnimCurve::CAnimCurve() {
    objectKind = OBJECT_KIND_ANIMCURVE;
    AnimCurveProperties_Install(this);
}

bool CAnimCurve::Mark(uint32_t* bitmap, int32_t bitCount) {
    if (!QZObjectBase::Mark(bitmap, bitCount)) return false;
    for (CAnimCurveChannel* channel : channels)
        if (channel) GC_QueueForMarking(channel, false);
    return true;
}

// Detaching comes first because it still needs the index and the slots. The object ends with
// delete, so it must have come from new, and nothing may touch it afterwards.
void CAnimCurve::Free(bool releaseMapVariables) {
    DetachWeakRefs();
    FreeVariables(releaseMapVariables, nullptr);
    delete this;
}

void CAnimCurve::DetachWeakRefs() {
    // The search also catches a curve that is listed while its index says -1. Once ClearSlot has
    // run both tests fail, so a second call does just the base class's part.
    if (index >= 0 || AnimCurve_Contains(this)) {
        ClearSlot(this);
        ObjectContainer_Remove(this);
    }
    QZObjectBase::DetachWeakRefs();
}

void CAnimCurve::UpdateStampFromChildren() {
    // Every channel is compared with the stamp from before the loop. With own 5 and channels at 9
    // and 7, both count as newer and the curve ends at 9.
    const int32_t own = changeStamp;
    for (CAnimCurveChannel* channel : channels)
        if (channel && channel->IsModifiedSince(own)) changeStamp = std::max(changeStamp, channel->changeStamp);
}

void CAnimCurve::SetName(const char* text) {
    hasName = text != nullptr;
    name = text ? text : "";
}

void CAnimCurve::AddChannel(CAnimCurveChannel* channel) {
    channels.push_back(channel);
    GC_WriteBarrier(this, channel);
}

// --- the curve array ---

CAnimCurve* AnimCurve_Add() {
    auto* curve = new CAnimCurve();
    // The slots grow 1, 2, 4, 8 and so on, only when no hole is left. With slots {A, empty, C} the
    // count is 2 of 3, so nothing grows and the new curve gets index 1.
    if (g_curves.count == int32_t(g_curves.slots.size()))
        g_curves.slots.resize(g_curves.slots.empty() ? 1 : g_curves.slots.size() * 2, nullptr);
    for (size_t i = 0; i < g_curves.slots.size(); ++i) {
        if (g_curves.slots[i]) continue;
        curve->index = int32_t(i);
        g_curves.slots[i] = curve;
        ++g_curves.count;
        ObjectContainer_Add(curve);
        return curve;
    }
    delete curve;
    return nullptr;
}

void AnimCurve_Remove(CAnimCurve* curve) {
    // Contains compares addresses without reading through the pointer, so the curve's own fields
    // are touched only once it is known to be listed.
    if (!curve || !AnimCurve_Contains(curve)) return;
    ClearSlot(curve);
    ObjectContainer_Remove(curve);
}

CAnimCurve* AnimCurve_FromIndex(int32_t index) {
    if (index < 0 || size_t(index) >= g_curves.slots.size()) return nullptr;
    return g_curves.slots[size_t(index)];
}

bool AnimCurve_Exists(int32_t index) { return AnimCurve_FromIndex(index) != nullptr; }

bool AnimCurve_Contains(const CAnimCurve* curve) {
    return curve && std::find(g_curves.slots.begin(), g_curves.slots.end(), curve) != g_curves.slots.end();
}

const char* AnimCurve_GetName(int32_t index) {
    const CAnimCurve* curve = AnimCurve_FromIndex(index);
    return curve ? curve->Name() : nullptr;
}

int32_t AnimCurve_FindByName(const char* name) {
    if (!name) return -1;
    for (size_t i = 0; i < g_curves.slots.size(); ++i) {
        const CAnimCurve* curve = g_curves.slots[i];
        // An unnamed curve stores "" as its name, so without the hasName test a search for ""
        // would find it.
        if (curve && curve->hasName && curve->name == name) return int32_t(i);
    }
    return -1;
}

void AnimCurve_ListIds(std::vector<int32_t>* out) {
    const size_t bound = std::min(g_curves.slots.size(), size_t(std::max(g_curves.count, 0)));
    for (size_t i = 0; i < bound; ++i)
        if (g_curves.slots[i]) out->push_back(int32_t(i));
}

int32_t AnimCurve_SlotCount() { return int32_t(g_curves.slots.size()); }
int32_t AnimCurve_LiveCount() { return g_curves.count; }

void Sequence_ReleaseAll() {
    SequenceManager_ReleaseAll();
    // The curves are unlisted, not deleted. Their slots need no clearing one by one, since the
    // whole array is replaced after the loop; the next AnimCurve_Add then starts at slot 0, which
    // the chunk loader relies on to put entry i in slot i.
    for (CAnimCurve* curve : g_curves.slots)
        if (curve) {
            curve->index = -1;
            ObjectContainer_Remove(curve);
        }
    g_curves = CurveArray{};
}

// --- channels ---

CurveSample& AnimCurveChannel_AddSample(CAnimCurveChannel* channel) {
    // The returned reference holds only until the next call, which may move the samples.
    std::vector<CurveSample>& s = channel->samples;
    if (s.size() == s.capacity()) s.reserve(s.empty() ? 1 : s.capacity() * 2);
    s.push_back(CurveSample{0, 0});
    return s.back();
}

void AnimCurveChannel_BuildBezier(CAnimCurveChannel* channel) {
    const std::vector<CCurvePoint*>& p = channel->points;
    if (p.size() < 2) {
        VerboseLog->Output("Cannot evaluate bezier animation curve, a minimum of 2 points is required\n");
        return;
    }
    // With 16 iterations a segment gets 32 samples, at t = 0, 1/32 up to 31/32. Its end point is
    // left to the next segment's t = 0, and the last point is added after the loop, so three
    // points give 2 * 32 + 1 = 65 samples.
    const int32_t n = 2 * channel->iterations;
    const float step = 1.0f / float(n);
    for (size_t s = 0; s + 1 < p.size(); ++s) {
        const CCurvePoint& a = *p[s];
        const CCurvePoint& b = *p[s + 1];
        const float c1x = a.posx + a.outDx, c1y = a.value + a.outDy;
        const float c2x = b.posx + b.inDx, c2y = b.value + b.inDy;
        for (int32_t j = 0; j < n; ++j) {
            const float t = float(j) * step;
            const float u = 1.0f - t;
            const float w0 = u * u * u, w1 = 3.0f * u * u * t, w2 = 3.0f * u * t * t, w3 = t * t * t;
            CurveSample& out = AnimCurveChannel_AddSample(channel);
            out.x = w0 * a.posx + w1 * c1x + w2 * c2x + w3 * b.posx;
            out.y = w0 * a.value + w1 * c1y + w2 * c2y + w3 * b.value;
        }
    }
    CurveSample& last = AnimCurveChannel_AddSample(channel);
    last.x = p.back()->posx, last.y = p.back()->value;
}

namespace anim_curve_cpp {

// The centripetal knot distance: the square root of the distance, a zero distance counted as
// 0.0001 so that repeated end pairs stay apart.
double KnotGap(const CurveSample& a, const CurveSample& b) {
    const float dx = b.x - a.x, dy = b.y - a.y;
    float d = dx * dx + dy * dy;
    // This replaces the squared distance: 0.0001 has the root 0.01, and the root of that is a gap
    // of 0.1. Without it the doubled end controls would give equal knots and a division by zero in
    // the blends.
    if (d == 0.0f) d = 0.0001f;
    return std::pow(std::sqrt(double(d)), 0.5);
}

CurveSample Blend(double wa, const CurveSample& a, double wb, const CurveSample& b) {
    return CurveSample{float(wa * a.x + wb * b.x), float(wa * a.y + wb * b.y)};
}

}  // namespace anim_curve_cpp

void AnimCurveChannel_BuildCatmullRom(CAnimCurveChannel* channel) {
    const std::vector<CCurvePoint*>& p = channel->points;
    const size_t n = p.size();
    if (n < 2) {
        VerboseLog->Output("Cannot evaluate catmull-rom animation curve, a minimum of 2 points is required\n");
        return;
    }
    // Knot gaps mix x and y distances, so large values would swamp the positions. Values from 10
    // to 30 give the divisor 20: a value of 20 becomes 0.5 here and 0.5 * 20 + 10 = 20 again in
    // the sample.
    float vmin = p[0]->value, vmax = p[0]->value;
    for (const CCurvePoint* point : p) vmin = std::min(vmin, point->value), vmax = std::max(vmax, point->value);
    // Values are brought to the positions' scale only when they span more than 1.
    const float divisor = vmax - vmin > 1.0f ? vmax - vmin : 1.0f;
    const float inv = 1.0f / divisor;
    if (g_controls.size() < n + 2) g_controls.resize(n + 2);
    CurveSample* c = g_controls.data();
    // Point k lands in c[k + 1], and the first and last points are doubled so that the end
    // segments also have four controls.
    for (size_t k = 1; k <= n; ++k) c[k] = CurveSample{p[k - 1]->posx, (p[k - 1]->value - vmin) * inv};
    c[0] = c[1];
    c[n + 1] = c[n];
    const int32_t m = channel->iterations;
    for (size_t s = 0; s + 1 < n; ++s) {
        const CurveSample &p0 = c[s], &p1 = c[s + 1], &p2 = c[s + 2], &p3 = c[s + 3];
        const double t0 = 0, t1 = t0 + KnotGap(p0, p1), t2 = t1 + KnotGap(p1, p2), t3 = t2 + KnotGap(p2, p3);
        float previousX = p1.x;
        for (int32_t j = 0; j < m; ++j) {
            // At j = 0, t is t1 and all the blends collapse to p1, so each segment starts exactly
            // on its point.
            const double t = t1 + j * (t2 - t1) / m;
            const CurveSample a1 = Blend((t1 - t) / (t1 - t0), p0, (t - t0) / (t1 - t0), p1);
            const CurveSample a2 = Blend((t2 - t) / (t2 - t1), p1, (t - t1) / (t2 - t1), p2);
            const CurveSample a3 = Blend((t3 - t) / (t3 - t2), p2, (t - t2) / (t3 - t2), p3);
            const CurveSample b1 = Blend((t2 - t) / (t2 - t0), a1, (t - t0) / (t2 - t0), a2);
            const CurveSample b2 = Blend((t3 - t) / (t3 - t1), a2, (t - t1) / (t3 - t1), a3);
            const CurveSample cc = Blend((t2 - t) / (t2 - t1), b1, (t - t1) / (t2 - t1), b2);
            // The samples' x never goes back and never passes the segment's end.
            float x = cc.x;
            // Evaluate's binary search needs x in rising order, which the spline itself does not
            // promise.
            if (!(x > previousX)) x = previousX;
            if (!(p2.x > x)) x = p2.x;
            previousX = x;
            CurveSample& out = AnimCurveChannel_AddSample(channel);
            out.x = x;
            out.y = cc.y * divisor + vmin;
        }
    }
    CurveSample& last = AnimCurveChannel_AddSample(channel);
    last.x = p.back()->posx, last.y = p.back()->value;
}

bool AnimCurveChannel_IsCacheStale(CAnimCurveChannel* channel) {
    if (channel->samples.empty()) return true;
    // The points are looked at once per value of the global counter; further evaluations before it
    // moves cost one comparison. The empty test stands before this, so dropped samples are noticed
    // even then.
    if (channel->checkedStamp == g_SequenceChangeCounter) return false;
    channel->checkedStamp = g_SequenceChangeCounter;
    for (CCurvePoint* point : channel->points)
        if (point && point->IsModifiedSince(channel->changeStamp)) return true;
    return false;
}

void AnimCurveChannel_BuildCache(CAnimCurveChannel* channel) {
    channel->samples.clear();
    channel->samples.shrink_to_fit();
    switch (channel->type) {
        case ANIMCURVE_CATMULL_ROM: AnimCurveChannel_BuildCatmullRom(channel); break;
        case ANIMCURVE_BEZIER: AnimCurveChannel_BuildBezier(channel); break;
        // Any type other than the two above gets one sample per point, and Evaluate's
        // interpolation draws the straight lines.
        default:
            for (const CCurvePoint* point : channel->points) {
                CurveSample& s = AnimCurveChannel_AddSample(channel);
                s.x = point->posx, s.y = point->value;
            }
    }
    // Raises the stamp to the newest point's, so the changes just built in are not taken for new
    // ones.
    for (const CCurvePoint* point : channel->points)
        if (point) channel->changeStamp = std::max(channel->changeStamp, point->changeStamp);
}

float AnimCurveChannel_Evaluate(CAnimCurveChannel* channel, float x) {
    if (AnimCurveChannel_IsCacheStale(channel)) {
        AnimCurveChannel_BuildCache(channel);
        channel->MarkModified();
    }
    const std::vector<CurveSample>& s = channel->samples;
    // The interpolation needs two samples: none answers 0, one its own value.
    if (s.empty()) return 0.0f;
    if (s.size() == 1) return s[0].y;
    x = std::min(std::max(x, 0.0f), 1.0f);
    // Keeps lo below hi, so mid + 1 is always a valid sample. With samples at 0, 0.5 and 1 and x =
    // 0.7, mid starts at 1, lo becomes 1 and the loop ends; the answer lies 0.4 of the way from
    // sample 1 to sample 2.
    size_t lo = 0, hi = s.size() - 1, mid = hi / 2;
    while (mid != lo) {
        if (s[mid].x <= x)
            lo = mid;
        else
            hi = mid;
        mid = (lo + hi) / 2;
    }
    const CurveSample& a = s[mid];
    const CurveSample& b = s[mid + 1];
    // Two samples at the same x would divide by zero; the earlier one's value is the answer.
    if (a.x == b.x) return a.y;
    return a.y + (x - a.x) / (b.x - a.x) * (b.y - a.y);
}
