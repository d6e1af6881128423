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
    if (times.empty() || time < times[0]) return -1;
    int32_t i = int32_t(std::upper_bound(times.begin(), times.end(), time) - times.begin()) - 1;
    if (i + 1 < int32_t(times.size())) {
        const float span = times[size_t(i) + 1] - times[size_t(i)];
        *fraction = span > 0 ? (time - times[size_t(i)]) / span : 0;
    }
    return i;
}

// Value v (of width w) of the timeline at the time; false before the first key.
bool Sample(const Timeline& t, float time, int32_t width, float* out) {
    if (t.times.empty()) return false;
    float f = 0;
    int32_t i = Find(t.times, time, &f);
    if (i < 0) i = 0, f = 0;  // before the first key: the first key's value
    for (int32_t k = 0; k < width; ++k) {
        const float a = t.values[size_t(i * width + k)];
        const float b = size_t(i + 1) < t.times.size() ? t.values[size_t((i + 1) * width + k)] : a;
        out[k] = Lerp(a, b, f);
    }
    return true;
}

int32_t Width(TimelineType type) {
    switch (type) {
        case TimelineType::kRotate: return 1;
        case TimelineType::kTranslate:
        case TimelineType::kScale:
        case TimelineType::kShear: return 2;
        case TimelineType::kColour: return 4;
        default: return 0;
    }
}

// What a timeline's value means for its target: the posed values it keys.
void Target(Skeleton& s, const Timeline& t, float* values, bool set, const float* in) {
    if (t.type == TimelineType::kColour) {
        Slot& slot = *s.slots[size_t(t.target)];
        float* c[4] = {&slot.colour.r, &slot.colour.g, &slot.colour.b, &slot.colour.a};
        for (int k = 0; k < 4; ++k) set ? void(*c[k] = in[k]) : void(values[k] = *c[k]);
        return;
    }
    Bone& b = *s.bones[size_t(t.target)];
    float* p[2] = {nullptr, nullptr};
    if (t.type == TimelineType::kRotate) p[0] = &b.rotation;
    if (t.type == TimelineType::kTranslate) p[0] = &b.x, p[1] = &b.y;
    if (t.type == TimelineType::kScale) p[0] = &b.scaleX, p[1] = &b.scaleY;
    if (t.type == TimelineType::kShear) p[0] = &b.shearX, p[1] = &b.shearY;
    for (int k = 0; k < Width(t.type); ++k) set ? void(*p[k] = in[k]) : void(values[k] = *p[k]);
}

// The setup value of what a timeline keys.
void Setup(const Skeleton& s, const Timeline& t, float* out) {
    if (t.type == TimelineType::kColour) {
        const Colour& c = s.slots[size_t(t.target)]->data->colour;
        out[0] = c.r, out[1] = c.g, out[2] = c.b, out[3] = c.a;
        return;
    }
    const BoneData& d = *s.bones[size_t(t.target)]->data;
    if (t.type == TimelineType::kRotate) out[0] = d.rotation;
    if (t.type == TimelineType::kTranslate) out[0] = d.x, out[1] = d.y;
    if (t.type == TimelineType::kScale) out[0] = d.scaleX, out[1] = d.scaleY;
    if (t.type == TimelineType::kShear) out[0] = d.shearX, out[1] = d.shearY;
}

// The absolute value a timeline keys at the time (rotation, translation and shear add to the setup
// value, scale multiplies it).
bool Keyed(const Skeleton& s, const Timeline& t, float time, float* out) {
    float v[4], setup[4];
    if (!Sample(t, time, Width(t.type), v)) return false;
    Setup(s, t, setup);
    for (int k = 0; k < Width(t.type); ++k) {
        if (t.type == TimelineType::kScale) out[k] = setup[k] * v[k];
        else if (t.type == TimelineType::kColour) out[k] = v[k];
        else out[k] = setup[k] + v[k];
    }
    return true;
}

using Key = std::pair<int, int32_t>;  // (timeline type, target)

Key KeyOf(const Timeline& t) { return {int(t.type), t.target}; }

void ApplyAttachments(Skeleton& s, const Animation& a, float time) {
    for (const Timeline& t : a.timelines) {
        if (t.type != TimelineType::kAttachment || t.times.empty() || time < t.times[0]) continue;
        float f = 0;
        const int32_t i = Find(t.times, time, &f);
        Slot& slot = *s.slots[size_t(t.target)];
        const std::string& name = t.names[size_t(i)];
        slot.attachment = name.empty() ? nullptr : s.GetAttachment(t.target, name);
    }
}

// Poses the keyed values of an entry (and what it mixes from) at weight alpha over the pose.
void ApplyEntry(Skeleton& s, TrackEntry& e, float alpha, bool fromSetup) {
    const Animation& anim = *e.animation;
    const float time = e.AnimationTime();
    if (e.mixingFrom) {
        TrackEntry& from = *e.mixingFrom;
        const float mix = e.mixDuration > 0 ? std::min(1.0f, e.mixTime / e.mixDuration) : 1.0f;
        std::set<Key> mine;
        for (const Timeline& t : anim.timelines)
            if (Width(t.type) > 0) mine.insert(KeyOf(t));
        if (fromSetup) {
            // Values only the new animation keys start from setup.
            for (const Timeline& t : anim.timelines) {
                if (Width(t.type) == 0) continue;
                float v[4];
                Setup(s, t, v);
                Target(s, t, nullptr, true, v);
            }
        }
        ApplyEntry(s, from, alpha, fromSetup);
        // Values only the old animation keys return to setup.
        for (const Timeline& t : from.animation->timelines) {
            if (Width(t.type) == 0 || mine.count(KeyOf(t))) continue;
            float now[4], setup[4], v[4];
            Target(s, t, now, false, nullptr);
            Setup(s, t, setup);
            for (int k = 0; k < Width(t.type); ++k) v[k] = Lerp(now[k], setup[k], mix * alpha);
            Target(s, t, nullptr, true, v);
        }
        alpha *= mix;
    }
    for (const Timeline& t : anim.timelines) {
        if (Width(t.type) == 0) continue;
        float keyed[4], now[4], v[4];
        if (!Keyed(s, t, time, keyed)) continue;
        Target(s, t, now, false, nullptr);
        for (int k = 0; k < Width(t.type); ++k) v[k] = Lerp(now[k], keyed[k], alpha);
        Target(s, t, nullptr, true, v);
    }
    ApplyAttachments(s, anim, time);
}

void Fire(AnimationState& state, TrackEntry& e, const Timeline& t, float after, float upTo, bool inclusiveStart) {
    for (const Event& ev : t.events)
        if ((inclusiveStart ? ev.time >= after : ev.time > after) && ev.time <= upTo && state.listener)
            state.listener(&state, EventType::kEvent, &e, &ev);
}

// The events keyed between the entry's last apply and now.
void FireEvents(AnimationState& state, TrackEntry& e) {
    const Animation& a = *e.animation;
    const float d = a.duration;
    const float last = e.trackLast, now = e.trackTime;
    if (now < last && last >= 0) return;  // played backward: nothing fires
    for (const Timeline& t : a.timelines) {
        if (t.type != TimelineType::kEvent) continue;
        if (e.loop && d > 0) {
            const float lastCycle = last < 0 ? 0 : std::floor(last / d), nowCycle = std::floor(now / d);
            const float from = last < 0 ? 0 : std::fmod(last, d), to = std::fmod(now, d);
            if (nowCycle > lastCycle) {
                Fire(state, e, t, from, d, last < 0);
                Fire(state, e, t, 0, to, true);
            } else {
                Fire(state, e, t, from, to, last < 0);
            }
        } else {
            Fire(state, e, t, last < 0 ? 0 : std::min(last, d), std::min(now, d), last < 0);
        }
    }
}

}  // namespace animation_state_cpp

float TrackEntry::AnimationTime() const {
    const float d = animation ? animation->duration : 0;
    if (d <= 0) return 0;
    if (loop) return std::fmod(std::max(trackTime, 0.0f), d);
    return std::min(trackTime, d);
}

void AnimationStateData::SetMix(const std::string& from, const std::string& to, float duration) {
    const Animation* a = data->FindAnimation(from);
    const Animation* b = data->FindAnimation(to);
    if (a && b) SetMix(a, b, duration);
}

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

TrackEntry* AnimationState::GetCurrent(int32_t track) const {
    return track >= 0 && size_t(track) < tracks.size() ? tracks[size_t(track)].get() : nullptr;
}

TrackEntry* AnimationState::SetAnimation(int32_t track, Animation* animation, bool loop) {
    if (track < 0 || !animation) return nullptr;
    if (size_t(track) >= tracks.size()) tracks.resize(size_t(track) + 1);
    auto entry = std::make_unique<TrackEntry>();
    entry->animation = animation;
    entry->trackIndex = track;
    entry->loop = loop;
    std::unique_ptr<TrackEntry>& slot = tracks[size_t(track)];
    if (slot) {
        entry->mixDuration = data->GetMix(slot->animation, animation);
        if (entry->mixDuration > 0) {
            slot->mixingFrom.reset();  // an interrupted mix ends where it stands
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
    if (track >= 0 && size_t(track) < tracks.size()) tracks[size_t(track)].reset();
}

void AnimationState::ClearTracks() { tracks.clear(); }

void AnimationState::Update(float delta) {
    delta *= timeScale;
    for (auto& e : tracks) {
        if (!e) continue;
        e->trackTime += delta * e->timeScale;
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
        FireEvents(*this, *e);
        e->trackLast = e->trackTime;
        if (e->mixingFrom && e->mixTime >= e->mixDuration) e->mixingFrom.reset();
    }
}

}  // namespace skel
