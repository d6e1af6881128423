/*
 * Builds keyframes and their keys, keeps a store's keyframes in ascending time, and halves that
 * list to find the keyframes a moving head met or the one covering a time. The searches rest on
 * the order AddKeyframe keeps, so a later change of time that breaks it misleads them.
 * FindKeysInRange cuts a move by loop mode into at most two straight segments and hands each to
 * FindKeysBetween. Marking runs down from store to keyframe to key, while change stamps are taken
 * up from the children.
 */
#include "runner/sequence/keyframe_store.h"

#include <algorithm>
#include <cfloat>

#include "runner/script/value/gc.h"
#include "runner/sequence/anim_curve.h"
#include "runner/sequence/keyframe_properties.h"
#include "runner/sequence/sequence.h"
#include "runner/sequence/sequence_properties.h"

CTrackKey::CTrackKey(int32_t kind_) : kind(kind_) {
    objectKind = OBJECT_KIND_TRACK_KEY;
    // The initializer list has already set kind here, which matters because the installed
    // properties differ by kind.
    KeyframeProperties_Install(this);
    // A moment key's "event" member holds the bound method, -1 until one is bound.
    if (kind == KEY_MOMENT) AddNamedReal("event", -1, 0);
}

bool CTrackKey::Mark(uint32_t* bitmap, int32_t bitCount) {
    if (!QZObjectBase::Mark(bitmap, bitCount)) return false;
    if (embeddedCurve) GC_QueueForMarking(embeddedCurve, false);
    // Listed curves and nested sequences are held by index, so they are looked up again at each
    // marking.
    if (CAnimCurve* listed = AnimCurve_FromIndex(curveIndex); listed && (kind == KEY_REAL || kind == KEY_COLOUR))
        GC_QueueForMarking(listed, false);
    // In other kinds of key, asset names something else, so it is read as a sequence index only
    // here.
    if (kind == KEY_SEQUENCE)
        if (CSequence* nested = Sequence_FromIndex(asset)) GC_QueueForMarking(nested, false);
    return true;
}

CKeyframe::CKeyframe() {
    objectKind = OBJECT_KIND_KEYFRAME;
    KeyframeProperties_Install(this);
}

bool CKeyframe::Mark(uint32_t* bitmap, int32_t bitCount) {
    if (!QZObjectBase::Mark(bitmap, bitCount)) return false;
    for (const auto& [channel, key] : channels)
        if (key) GC_QueueForMarking(key, false);
    return true;
}

void CKeyframe::UpdateStampFromChildren() {
    // Read once before the loop, so that raising changeStamp for one key does not change the test
    // for the next.
    const int32_t own = changeStamp;
    for (const auto& [channel, key] : channels)
        if (key && key->IsModifiedSince(own)) changeStamp = std::max(changeStamp, key->changeStamp);
}

void CKeyframe::SetChannel(int32_t channel, CTrackKey* key) { channels.Insert(channel, key); }

CTrackKey* CKeyframe::Channel(int32_t channel) const { return channels.Find(channel); }

CKeyFrameStore::CKeyFrameStore(int32_t keyKind_) : keyKind(keyKind_) {
    objectKind = OBJECT_KIND_KEYFRAME_STORE;
    SequenceProperties_InstallStore(this);
}

bool CKeyFrameStore::Mark(uint32_t* bitmap, int32_t bitCount) {
    if (!QZObjectBase::Mark(bitmap, bitCount)) return false;
    for (CKeyframe* k : keys)
        if (k) GC_QueueForMarking(k, false);
    return true;
}

void CKeyFrameStore::UpdateStampFromChildren() {
    const int32_t own = changeStamp;
    for (CKeyframe* k : keys)
        if (k && k->IsModifiedSince(own)) changeStamp = std::max(changeStamp, k->changeStamp);
}

bool CKeyFrameStore::AddKeyframe(float time, float length, bool stretch, bool disabled,
                                 std::vector<std::pair<int32_t, CTrackKey*>> channels) {
    // Times are compared exactly, and a duplicate is refused before anything is allocated, so
    // false leaves the store as it was.
    for (const CKeyframe* k : keys)
        if (k->time == time) return false;
    // Ends as the index of the first later keyframe, or the end of the list: with keyframes at 0,
    // 10 and 20, a time of 15 gives 2.
    size_t at = 0;
    while (at < keys.size() && !(keys[at]->time > time)) ++at;
    auto* keyframe = new CKeyframe();
    keyframe->time = time;
    keyframe->length = length;
    keyframe->stretch = stretch;
    keyframe->disabled = disabled;
    for (const auto& [channel, key] : channels) {
        keyframe->channels.Insert(channel, key);
        if (key) GC_WriteBarrier(keyframe, key);
    }
    keys.insert(keys.begin() + std::ptrdiff_t(at), keyframe);
    GC_WriteBarrier(this, keyframe);
    keyframe->MarkModified();
    MarkModified();
    return true;
}

bool CKeyFrameStore::FindKeysBetween(float from, float to, int32_t* firstOut, int32_t* lastOut, float direction,
                                     bool includeEnds, float endTime) const {
    const int32_t n = GetKeyCount();
    if (n == 0) return false;
    const float lo = std::min(from, to), hi = std::max(from, to);
    const bool reversed = from > to;
    bool lowInclusive, highInclusive;
    // The flags settle single-point touches. Forward, a keyframe starting exactly at hi is left to
    // the next move, which begins there; backward, one ending exactly at lo is left likewise.
    // includeEnds lifts this at endTime and at 0, where no further move may follow.
    if (direction > 0) {
        lowInclusive = true;
        highInclusive = includeEnds && hi == endTime;
    } else {
        highInclusive = true;
        lowInclusive = includeEnds && lo == 0;
    }
    if (keys[0]->time > hi || (keys[0]->time == hi && !highInclusive)) return false;
    const CKeyframe* lastKey = keys[size_t(n - 1)];
    // A stretched last keyframe has no fixed end, so only an unstretched one can rule out a move
    // that lies beyond it.
    if (!lastKey->stretch) {
        const float end = lastKey->time + lastKey->length;
        if (lo > end || (lo == end && !lowInclusive)) return false;
    }
    // Halves down to the last keyframe starting at or before lo, or index 0 when none does.
    int32_t a = 0, b = n, m = n / 2;
    while (m != a) {
        if (keys[size_t(m)]->time <= lo)
            a = m;
        else
            b = m;
        m = (a + b) / 2;
    }
    int32_t first = m;
    const float end = keys[size_t(first)]->time + keys[size_t(first)]->length;
    // That keyframe may be over before the move begins. With keyframes at 0, 10 and 20 of length
    // 1, a move from 5 to 12 finds index 0, whose end is 1, and steps on to 1.
    if (lo > end || (lo == end && !lowInclusive)) ++first;
    // The same halving finds the last keyframe starting before hi. Index 0 is never probed, but
    // the early return above has already shown that it qualifies.
    a = 0, b = n, m = n / 2;
    while (m != a) {
        const float t = keys[size_t(m)]->time;
        if (highInclusive ? t <= hi : t < hi)
            a = m;
        else
            b = m;
        m = (a + b) / 2;
    }
    const int32_t last = m;
    // The move fell into a gap: from 3 to 7 in the same example, first is 1 and last is 0.
    if (last < first) return false;
    *firstOut = reversed ? last : first;
    *lastOut = reversed ? first : last;
    return true;
}

bool CKeyFrameStore::FindKeysInRange(int32_t mode, float stepInverse, float endTime, float from, float to,
                                     float direction, KeyRange* r, bool includeEnds, bool wrapped) const {
    *r = KeyRange{};
    auto segment = [&](int s, float a, float b, float d, bool ends, float e) {
        return FindKeysBetween(a, b, &r->first[s], &r->last[s], d, ends, e);
    };
    bool found = false;
    switch (mode) {
        case 0: return segment(0, from, to, direction, includeEnds, endTime);
        case 1:
            if (direction > 0) {
                if (!wrapped && from <= to) return segment(0, from, to, direction, includeEnds, endTime);
                // A head already standing at the end would only meet again what the move that
                // brought it there took in.
                if (!(includeEnds && from == endTime)) found |= segment(0, from, endTime, direction, includeEnds, endTime);
                // With endTime 100, a looping move from 95 to 3 becomes 95 to 100 and then 0 to 3.
                found |= segment(1, 0, to, direction, includeEnds, endTime);
            } else {
                if (!wrapped && to <= from) return segment(0, from, to, direction, includeEnds, endTime);
                if (!(includeEnds && from == 0)) found |= segment(0, from, 0, direction, includeEnds, endTime);
                found |= segment(1, endTime, to, direction, includeEnds, endTime);
            }
            return found;
        case 2: {
            const float step = stepInverse > 0 ? 1.0f / stepInverse : 0.0f;
            // A forward move shorter than about one step must have turned at an end on the way.
            // With stepInverse 2 the step is 0.5, so 0.1 to 0.4 is read as 0.1 down to 0, then up
            // to 0.4. The factor 0.99 leaves room for rounding.
            const float least = 0.99f * step;
            if (direction > 0) {
                // With includeEnds false the end time is not consulted, so -1 serves as a filler.
                if (!wrapped && from <= to && least <= to - from) return segment(0, from, to, direction, false, -1.0f);
                if (!(includeEnds && from <= 0)) found |= segment(0, from, 0, -direction, false, -1.0f);
                found |= segment(1, 0, to, direction, includeEnds, endTime);
            } else {
                if (!wrapped && to <= from && least <= from - to) return segment(0, from, to, direction, false, -1.0f);
                if (!(includeEnds && endTime <= from)) found |= segment(0, from, endTime, -direction, false, -1.0f);
                found |= segment(1, endTime, to, direction, includeEnds, endTime);
            }
            return found;
        }
        default: return false;
    }
}

namespace keyframe_store_cpp {

// A stretched keyframe reaches to the next one's start; the last has no limit here, whatever the
// sequence's length.
float Span(const std::vector<CKeyframe*>& keys, size_t i) {
    if (!keys[i]->stretch) return keys[i]->length;
    return i + 1 < keys.size() ? keys[i + 1]->time - keys[i]->time : FLT_MAX;
}

}  // namespace keyframe_store_cpp

int32_t CKeyFrameStore::FindKeyAtTime(float time, float endTime) const {
    using keyframe_store_cpp::Span;
    const int32_t n = GetKeyCount();
    if (n == 0) return -1;
    auto covers = [&](int32_t i) {
        const float t = keys[size_t(i)]->time;
        return t <= time && time < t + Span(keys, size_t(i));
    };
    int32_t a = 0, b = n, m = n / 2;
    while (m != a) {
        if (covers(m)) return m;
        if (keys[size_t(m)]->time <= time)
            a = m;
        else
            b = m;
        m = (a + b) / 2;
    }
    // The loop stops without probing its final index, so that one is tested here.
    if (covers(m)) return m;
    // Spans exclude their end, so a head resting at the sequence's end would find nothing. A last
    // keyframe at 90 of length 10 is still returned for time 100 when endTime is 100.
    if (m == n - 1 && time == endTime && keys[size_t(m)]->time + Span(keys, size_t(m)) == endTime) return m;
    return -1;
}

float CKeyFrameStore::GetKeyLength(int32_t index, float endTime) const {
    if (index < 0 || index >= GetKeyCount()) return 0;
    const CKeyframe* k = keys[size_t(index)];
    if (!k->stretch) return k->length;
    // One less than the distance, unlike Span: stretched keyframes at 10 and 25 give 14 for the
    // first.
    if (size_t(index) + 1 < keys.size()) return keys[size_t(index) + 1]->time - k->time - 1;
    return endTime - k->time - 1;
}
