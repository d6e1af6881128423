// Tracks of animations, their mixing and the events keyed in them.
//
// A track's entry may mix from the entry it replaced: over the mix duration every keyed value
// moves linearly from the old animation's value to the new one's (a value keyed by only one of
// them uses the setup value for the other). Track 0 poses from the setup values; higher tracks
// lay their keys over what the tracks below posed.
#include <algorithm>
#include <cmath>
#include <set>

#include "runner/skeleton/kit/skeleton_kit.h"

namespace skel {

namespace animation_state_cpp {

float Lerp(float a, float b, float t) { return a + (b - a) * t; }

// The key index at or before the time (-1 before the first key) and the fraction to the next.
int32_t Find(const std::vector<float>& times, float time, float* fraction) {
    *fraction = 0;
    // The times must ascend. With keys at 0, 1 and 3, time 2 gives index 1 and fraction (2 - 1) /
    // (3 - 1) = 0.5; at or past the last key the fraction stays 0.
    if (times.empty() || time < times[0]) return -1;
    // upper_bound finds the first key later than the time, so of several keys at the same time the
    // last one wins.
    int32_t i = int32_t(std::upper_bound(times.begin(), times.end(), time) - times.begin()) - 1;
    if (i + 1 < int32_t(times.size())) {
        const float span = times[size_t(i) + 1] - times[size_t(i)];
        *fraction = span > 0 ? (time - times[size_t(i)]) / span : 0;
    }
    return i;
}

// The timeline's values at the time, each along its key's curve; false without keys.
bool Sample(const Timeline& t, float time, float* out) {
    if (t.times.empty()) return false;
    float f = 0;
    int32_t i = Find(t.times, time, &f);
    if (i < 0) i = 0, f = 0;  // before the first key: the first key's value
    const int32_t width = t.width;
    const bool last = size_t(i + 1) >= t.times.size();
    for (int32_t k = 0; k < width; ++k) {
        // Values lie key after key, width numbers each, and curves use the same index: channel 1
        // of key 2 at width 3 is number 7.
        const float a = t.values[size_t(i * width + k)];
        const float b = last ? a : t.values[size_t((i + 1) * width + k)];
        const size_t curve = size_t(i * width + k);
        // A channel without a curve of its own moves linearly. On the last key b equals a, so the
        // curve has no effect.
        out[k] = Lerp(a, b, curve < t.curves.size() ? t.curves[curve].At(f) : f);
    }
    return true;
}

// 0 marks timelines whose keys are switched and not blended; the blending loops skip them, and
// ApplyAttachments, ApplyDrawOrder and FireEvents handle them instead.
int32_t Width(const Timeline& t) {
    switch (t.type) {
        case TimelineType::kAttachment:
        case TimelineType::kEvent:
        case TimelineType::kDrawOrder: return 0;
        default: return t.width;
    }
}

// A deform moves its own attachment only, while the slot shows it.
bool Applies(const Skeleton& s, const Timeline& t) {
    // For a deform the target is a slot, and its offsets fit the vertices of one attachment; on
    // another attachment they would move the wrong points.
    return t.type != TimelineType::kDeform || s.slots[size_t(t.target)]->attachment == t.attachment;
}

// The posed values a timeline keys, read (set false) or written (set true).
void Target(Skeleton& s, const Timeline& t, float* values, bool set, const float* in) {
    // The values travel as a flat array whose channel order must match Setup's, because callers
    // blend the two number by number. When reading, in may be null; when writing, values may be.
    const int32_t width = Width(t);
    auto channels = [&](std::initializer_list<float*> fields) {
        int32_t k = 0;
        for (float* f : fields) {
            // A timeline narrower than the field list touches just the first fields: a colour
            // timeline of width 3 leaves alpha as it is.
            if (k >= width) break;
            set ? void(*f = in[k]) : void(values[k] = *f);
            ++k;
        }
    };
    switch (t.type) {
        case TimelineType::kColour: {
            Slot& slot = *s.slots[size_t(t.target)];
            channels({&slot.colour.r, &slot.colour.g, &slot.colour.b, &slot.colour.a});
            return;
        }
        case TimelineType::kDeform: {
            std::vector<float>& deform = s.slots[size_t(t.target)]->deform;
            // Reading resizes the slot's deform too, so one that was never posed reads as zeros,
            // which is also what Setup gives.
            deform.resize(size_t(width), 0.0f);
            for (int32_t k = 0; k < width; ++k) set ? void(deform[size_t(k)] = in[k]) : void(values[k] = deform[size_t(k)]);
            return;
        }
        case TimelineType::kIk: {
            IkConstraint& c = s.ikConstraints[size_t(t.target)];
            // The sign and the two flags pass through floats so they can be blended like the rest.
            // These are copies, so a channel beyond the width is written back with its current
            // value.
            float bend = float(c.bendDirection), compress = c.compress ? 1.0f : 0.0f, stretch = c.stretch ? 1.0f : 0.0f;
            channels({&c.mix, &c.softness, &bend, &compress, &stretch});
            // Blended values snap back to a state: halfway from -1 to 1 the bend is 0, which
            // counts as 1, and a flag turns on from 0.5.
            if (set) c.bendDirection = bend < 0 ? -1 : 1, c.compress = compress >= 0.5f, c.stretch = stretch >= 0.5f;
            return;
        }
        case TimelineType::kTransform: {
            TransformConstraint& c = s.transformConstraints[size_t(t.target)];
            channels({&c.mixRotate, &c.mixX, &c.mixY, &c.mixScaleX, &c.mixScaleY, &c.mixShearY});
            return;
        }
        case TimelineType::kPathPosition: channels({&s.pathConstraints[size_t(t.target)].position}); return;
        case TimelineType::kPathSpacing: channels({&s.pathConstraints[size_t(t.target)].spacing}); return;
        case TimelineType::kPathMix: {
            PathConstraint& c = s.pathConstraints[size_t(t.target)];
            channels({&c.mixRotate, &c.mixX, &c.mixY});
            return;
        }
        default: break;
    }
    // The types left here target a bone. Those of width 0 would reach this point as well, so
    // callers filter them out before the call.
    Bone& b = *s.bones[size_t(t.target)];
    if (t.type == TimelineType::kRotate) channels({&b.rotation});
    if (t.type == TimelineType::kTranslate) channels({&b.x, &b.y});
    if (t.type == TimelineType::kScale) channels({&b.scaleX, &b.scaleY});
    if (t.type == TimelineType::kShear) channels({&b.shearX, &b.shearY});
}

// The setup value of what a timeline keys.
void Setup(const Skeleton& s, const Timeline& t, float* out) {
    const int32_t width = Width(t);
    // Stops at the width just as Target does, so the output buffer needs no more than Width(t)
    // numbers.
    auto put = [&](std::initializer_list<float> values) {
        int32_t k = 0;
        for (float v : values)
            if (k < width) out[k++] = v;
    };
    switch (t.type) {
        case TimelineType::kColour: {
            const Colour& c = s.slots[size_t(t.target)]->data->colour;
            put({c.r, c.g, c.b, c.a});
            return;
        }
        case TimelineType::kDeform: std::fill(out, out + width, 0.0f); return;
        case TimelineType::kIk: {
            const IkConstraintData& c = *s.ikConstraints[size_t(t.target)].data;
            put({c.mix, c.softness, float(c.bendDirection), c.compress ? 1.0f : 0.0f, c.stretch ? 1.0f : 0.0f});
            return;
        }
        case TimelineType::kTransform: {
            const TransformConstraintData& c = *s.transformConstraints[size_t(t.target)].data;
            put({c.mixRotate, c.mixX, c.mixY, c.mixScaleX, c.mixScaleY, c.mixShearY});
            return;
        }
        case TimelineType::kPathPosition: put({s.pathConstraints[size_t(t.target)].data->position}); return;
        case TimelineType::kPathSpacing: put({s.pathConstraints[size_t(t.target)].data->spacing}); return;
        case TimelineType::kPathMix: {
            const PathConstraintData& c = *s.pathConstraints[size_t(t.target)].data;
            put({c.mixRotate, c.mixX, c.mixY});
            return;
        }
        default: break;
    }
    const BoneData& d = *s.bones[size_t(t.target)]->data;
    if (t.type == TimelineType::kRotate) put({d.rotation});
    if (t.type == TimelineType::kTranslate) put({d.x, d.y});
    if (t.type == TimelineType::kScale) put({d.scaleX, d.scaleY});
    if (t.type == TimelineType::kShear) put({d.shearX, d.shearY});
}

// The absolute value a timeline keys at the time (a bone's rotation, translation and shear add to
// the setup value, its scale multiplies it; the rest are keyed as they are).
bool Keyed(const Skeleton& s, const Timeline& t, float time, float* out) {
    const int32_t width = Width(t);
    std::vector<float> v(static_cast<size_t>(width)), setup(static_cast<size_t>(width));
    if (!Sample(t, time, v.data())) return false;
    Setup(s, t, setup.data());
    for (int32_t k = 0; k < width; ++k) {
        // A setup scale of 2 keyed at 1.5 gives 3, while a setup rotation of 30 keyed at 15 gives
        // 45. The result is in the same terms as the posed fields, so it can be blended with them
        // directly.
        if (t.type == TimelineType::kScale) out[k] = setup[size_t(k)] * v[size_t(k)];
        else if (t.type == TimelineType::kRotate || t.type == TimelineType::kTranslate || t.type == TimelineType::kShear)
            out[k] = setup[size_t(k)] + v[size_t(k)];
        else out[k] = v[size_t(k)];
    }
    return true;
}

using Key = std::pair<int, int32_t>;  // (timeline type, target)

// Names the value a timeline drives, whatever its keys, so that two animations can be compared for
// what they both move.
Key KeyOf(const Timeline& t) { return {int(t.type), t.target}; }

// Attachments are never blended: the key at or before the time applies in full, whatever the
// entry's weight. Before the first key the slot keeps what it shows.
void ApplyAttachments(Skeleton& s, const Animation& a, float time) {
    for (const Timeline& t : a.timelines) {
        if (t.type != TimelineType::kAttachment || t.times.empty() || time < t.times[0]) continue;
        float f = 0;
        const int32_t i = Find(t.times, time, &f);
        Slot& slot = *s.slots[size_t(t.target)];
        const std::string& name = t.names[size_t(i)];
        // An empty name is a key that hides the slot's attachment.
        slot.attachment = name.empty() ? nullptr : s.GetAttachment(t.target, name);
    }
}

// The draw order of the key at or before the time (none before the first key).
void ApplyDrawOrder(Skeleton& s, const Animation& a, float time) {
    for (const Timeline& t : a.timelines) {
        if (t.type != TimelineType::kDrawOrder || t.times.empty() || time < t.times[0]) continue;
        float f = 0;
        const std::vector<int32_t>& order = t.orders[size_t(Find(t.times, time, &f))];
        s.drawOrder.clear();
        // A key with an empty order stands for the skeleton's own slot order; otherwise the key
        // lists slot indices in drawing order.
        if (order.empty())
            for (auto& slot : s.slots) s.drawOrder.push_back(slot.get());
        else
            for (int32_t slot : order) s.drawOrder.push_back(s.slots[size_t(slot)].get());
    }
}

// Poses the keyed values of an entry (and what it mixes from) at weight alpha over the pose.
void ApplyEntry(Skeleton& s, TrackEntry& e, float alpha, bool fromSetup) {
    const Animation& anim = *e.animation;
    const float time = e.AnimationTime();
    std::vector<float> now, setup, v, keyed;
    // Fits the shared buffers to one timeline and returns its width. It must run before they are
    // used for the next timeline, whose width may differ.
    auto size = [&](const Timeline& t) {
        const size_t n = size_t(Width(t));
        now.resize(n), setup.resize(n), v.resize(n), keyed.resize(n);
        return n;
    };
    if (e.mixingFrom) {
        TrackEntry& from = *e.mixingFrom;
        // The share of the new animation: 0.05 into a mix of 0.2 gives 0.25. A duration of zero or
        // less counts as finished and avoids the division.
        const float mix = e.mixDuration > 0 ? std::min(1.0f, e.mixTime / e.mixDuration) : 1.0f;
        std::set<Key> mine;
        for (const Timeline& t : anim.timelines)
            if (Width(t) > 0) mine.insert(KeyOf(t));
        // The pose still holds the last apply's blend. Without this reset, a value only the new
        // animation keys would be blended from its own earlier result and run ahead of the mix.
        if (fromSetup) {
            // Values only the new animation keys start from setup.
            for (const Timeline& t : anim.timelines) {
                if (Width(t) == 0 || !Applies(s, t)) continue;
                size(t);
                Setup(s, t, v.data());
                Target(s, t, nullptr, true, v.data());
            }
        }
        // The old entry is posed first at the full weight, because the loops below read that pose
        // as the starting point of the mix.
        ApplyEntry(s, from, alpha, fromSetup);
        // Values only the old animation keys return to setup.
        for (const Timeline& t : from.animation->timelines) {
            if (Width(t) == 0 || mine.count(KeyOf(t)) || !Applies(s, t)) continue;
            const size_t n = size(t);
            Target(s, t, now.data(), false, nullptr);
            Setup(s, t, setup.data());
            // At a mix of 0.25, an old value of 40 with a setup of 0 becomes 30, and it reaches 0
            // when the mix ends.
            for (size_t k = 0; k < n; ++k) v[k] = Lerp(now[k], setup[k], mix * alpha);
            Target(s, t, nullptr, true, v.data());
        }
        // Scaled only now, since the old entry and the return to setup needed the unscaled weight.
        // With the old pose at 10 and the new key at 30, a mix of 0.25 gives 15.
        alpha *= mix;
    }
    for (const Timeline& t : anim.timelines) {
        if (Width(t) == 0 || !Applies(s, t)) continue;
        const size_t n = size(t);
        if (!Keyed(s, t, time, keyed.data())) continue;
        Target(s, t, now.data(), false, nullptr);
        for (size_t k = 0; k < n; ++k) v[k] = Lerp(now[k], keyed[k], alpha);
        Target(s, t, nullptr, true, v.data());
    }
    // These run after the old entry's own, so where both animations key a slot's attachment or the
    // draw order, the new one decides from the start of the mix.
    ApplyAttachments(s, anim, time);
    ApplyDrawOrder(s, anim, time);
}

void Fire(AnimationState& state, TrackEntry& e, const Timeline& t, float after, float upTo, bool inclusiveStart) {
    // The range leaves out its start and takes in its end, so an event exactly on the time of one
    // apply is not sent again by the next. inclusiveStart lets an event at time 0 through on a
    // first apply or a new cycle.
    for (const Event& ev : t.events)
        if ((inclusiveStart ? ev.time >= after : ev.time > after) && ev.time <= upTo && state.listener)
            state.listener(&state, EventType::kEvent, &e, &ev);
}

// The events keyed between the entry's last apply and now.
void FireEvents(AnimationState& state, TrackEntry& e) {
    const Animation& a = *e.animation;
    const float d = a.duration;
    // A negative trackLast means the entry has not been applied yet, so the range starts at 0 with
    // its start included.
    const float last = e.trackLast, now = e.trackTime;
    if (now < last && last >= 0) return;  // played backward: nothing fires
    for (const Timeline& t : a.timelines) {
        if (t.type != TimelineType::kEvent) continue;
        if (e.loop && d > 0) {
            const float lastCycle = last < 0 ? 0 : std::floor(last / d), nowCycle = std::floor(now / d);
            const float from = last < 0 ? 0 : std::fmod(last, d), to = std::fmod(now, d);
            // The head passed the end: with a duration of 2, going from 1.5 to 2.5 sends the
            // events after 1.5 up to 2, then those from 0 to 0.5.
            if (nowCycle > lastCycle) {
                Fire(state, e, t, from, d, last < 0);
                Fire(state, e, t, 0, to, true);
            } else {
                Fire(state, e, t, from, to, last < 0);
            }
        } else {
            // Both ends stop at the duration, so once the end is passed the range is empty and an
            // event at the very end is sent once.
            Fire(state, e, t, last < 0 ? 0 : std::min(last, d), std::min(now, d), last < 0);
        }
    }
}

}  // namespace animation_state_cpp

float Curve::At(float f) const {
    if (kind == kLinear) return f;
    // Holds the earlier key's value until the next key is reached.
    if (kind == kStepped) return f >= 1 ? 1.0f : 0.0f;
    // The curve's parameter whose time is f (time grows along it), found by halving.
    auto bezier = [](float p1, float p2, float u) {
        const float w = 1 - u;
        return 3 * w * w * u * p1 + 3 * w * u * u * p2 + u * u * u;
    };
    // Each pass halves the range that holds the parameter, so the cost is fixed. With cx1 0.25,
    // cx2 0.75 and both cy at 1, f = 0.5 leads to parameter 0.5 and a value of 0.875.
    float lo = 0, hi = 1, u = f;
    for (int i = 0; i < 32; ++i) {
        u = (lo + hi) / 2;
        (bezier(cx1, cx2, u) < f ? lo : hi) = u;
    }
    return bezier(cy1, cy2, (lo + hi) / 2);
}

float TrackEntry::AnimationTime() const {
    const float d = animation ? animation->duration : 0;
    // Also keeps fmod from dividing by zero.
    if (d <= 0) return 0;
    // With a duration of 2, a track time of 2.5 gives 0.5 and exactly 2 gives 0. A negative time
    // counts as 0.
    if (loop) return std::fmod(std::max(trackTime, 0.0f), d);
    return std::min(trackTime, d);
}

void AnimationStateData::SetMix(const std::string& from, const std::string& to, float duration) {
    const Animation* a = data->FindAnimation(from);
    const Animation* b = data->FindAnimation(to);
    // A name the data does not know leaves the mixes unchanged, without a message.
    if (a && b) SetMix(a, b, duration);
}

// The pair is ordered: a mix from one animation to another says nothing about the way back, which
// uses the default unless set too. Setting a pair again replaces its duration.
void AnimationStateData::SetMix(const Animation* from, const Animation* to, float duration) { mixes[{from, to}] = duration; }

float AnimationStateData::GetMix(const Animation* from, const Animation* to) const {
    auto it = mixes.find({from, to});
    return it == mixes.end() ? defaultMix : it->second;
}

Animation* AnimationState::EmptyAnimation() {
    static Animation* empty = [] {
        auto* a = new Animation;
        a->name = "<empty>";
        return a;
    }();
    return empty;
}

// The track keeps ownership of the entry; null means an unused or cleared track as well as one out
// of range.
TrackEntry* AnimationState::GetCurrent(int32_t track) const {
    return track >= 0 && size_t(track) < tracks.size() ? tracks[size_t(track)].get() : nullptr;
}

TrackEntry* AnimationState::SetAnimation(int32_t track, Animation* animation, bool loop) {
    if (track < 0 || !animation) return nullptr;
    // Tracks skipped over stay null, which is why Update and Apply test each entry.
    if (size_t(track) >= tracks.size()) tracks.resize(size_t(track) + 1);
    auto entry = std::make_unique<TrackEntry>();
    entry->animation = animation;
    entry->trackIndex = track;
    entry->loop = loop;
    // Taken after the resize, which may move the vector's storage and would leave an earlier
    // reference dangling.
    std::unique_ptr<TrackEntry>& slot = tracks[size_t(track)];
    if (slot) {
        entry->mixDuration = data->GetMix(slot->animation, animation);
        if (entry->mixDuration > 0) {
            slot->mixingFrom.reset();  // an interrupted mix ends where it stands
            // The old entry stays alive inside the new one, so a pointer to it holds until the mix
            // ends. Without a mix it is destroyed when the slot is overwritten below.
            entry->mixingFrom = std::move(slot);
        }
    }
    slot = std::move(entry);
    return slot.get();
}

TrackEntry* AnimationState::SetEmptyAnimation(int32_t track, float mixDuration) {
    TrackEntry* e = SetAnimation(track, EmptyAnimation(), false);
    if (e) {
        e->mixDuration = mixDuration;
        if (mixDuration <= 0) e->mixingFrom.reset();
    }
    return e;
}

void AnimationState::ClearTrack(int32_t track) {
    // The slot is emptied but not removed, so the other tracks keep their numbers. The skeleton is
    // not touched and keeps its last pose.
    if (track >= 0 && size_t(track) < tracks.size()) tracks[size_t(track)].reset();
}

void AnimationState::ClearTracks() { tracks.clear(); }

void AnimationState::Update(float delta) {
    delta *= timeScale;
    for (auto& e : tracks) {
        if (!e) continue;
        e->trackTime += delta * e->timeScale;
        // Walks from the new entry to the one it mixes from. The old entry keeps playing at its
        // own speed, while the mix itself follows the state's time scale but not the entry's.
        for (TrackEntry* from = e->mixingFrom.get(), *to = e.get(); from; to = from, from = from->mixingFrom.get()) {
            from->trackTime += delta * from->timeScale;
            to->mixTime += delta;
        }
    }
}

void AnimationState::Apply(Skeleton& skeleton) {
    using namespace animation_state_cpp;
    for (size_t i = 0; i < tracks.size(); ++i) {
        TrackEntry* e = tracks[i].get();
        if (!e || !e->animation) continue;
        if (i == 0 && !e->mixingFrom) {
            // A lone entry on the first track: its keyed values replace the pose outright.
            ApplyEntry(skeleton, *e, 1.0f, true);
        } else {
            ApplyEntry(skeleton, *e, 1.0f, i == 0);
        }
        // Needs trackLast from the previous apply, so it must come before the update below. Only
        // the current entry sends events; the one being mixed out stays silent.
        FireEvents(*this, *e);
        e->trackLast = e->trackTime;
        // Dropped after posing, so the last blend has already run at a full mix and the old
        // animation's own values have returned to setup.
        if (e->mixingFrom && e->mixTime >= e->mixDuration) e->mixingFrom.reset();
    }
}

}  // namespace skel
