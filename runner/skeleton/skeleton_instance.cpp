// Skeleton instances: building, tracks, the conversions between time and frames, posing and
// the two events a skeleton sends to its instance.
#include "runner/skeleton/skeleton_instance.h"

#include <cmath>

#include "runner/ds/ds_core.h"
#include "runner/ds/ds_map.h"
#include "runner/instance/event_dispatch.h"
#include "runner/instance/game_state.h"
#include "runner/instance/host_services.h"
#include "runner/instance/instance.h"
#include "runner/script/error/console.h"
#include "runner/sprite/sprite.h"
#include "runner/sprite/sprite_draw_builtins.h"

namespace skeleton_instance_cpp {

constexpr int32_t kEventOther = 7;
// Sent by Update after the animation is applied and before the bounds are computed, whenever an
// instance is passed in.
constexpr int32_t kSubtypeAnimationUpdate = 58;
constexpr int32_t kSubtypeAnimationEvent = 59;

// Keyed events go to the instance being drawn (or whose box is computed), with event_data a map
// of the event that lives only while the event runs.
void OnAnimationStateEvent(skel::AnimationState*, skel::EventType type, skel::TrackEntry* entry, const skel::Event* event) {
    // Only keyed events pass; the other notices of the animation state are ignored.
    if (type != skel::EventType::kEvent || !event || !event->data) return;
    if (!g_DrawingInstance || !g_DrawingInstance->IsInstance()) return;
    auto* instance = static_cast<CInstance*>(g_DrawingInstance);
    const char* keys[5] = {"name", "track", "integer", "float", "string"};
    // The three arrays run in parallel: an entry with a text is a string value, one with a null
    // text is the number at the same index. The event key's own string wins over the default in
    // the event data.
    const double reals[5] = {0, double(entry ? entry->trackIndex : 0), double(event->intValue), double(event->floatValue), 0};
    const char* texts[5] = {event->data->name.c_str(), nullptr, nullptr, nullptr,
                            event->hasString ? event->stringValue.c_str() : event->data->stringValue.c_str()};
    const int32_t map = DsMap_CreateFromPairs(5, keys, reals, texts);
    const int32_t previous = g_GameVariables.eventDataMap;
    g_GameVariables.eventDataMap = map;
    PerformEventGuarded(instance, instance, kEventOther, kSubtypeAnimationEvent);
    {
        // The event's script may already have destroyed the map, so it is looked up again under
        // the lock before it is destroyed. The lock is taken only after the event has run.
        DsMutexGuard guard;
        if (g_DsMaps.Get(map)) DsMap_Destroy(map);
    }
    (void)previous;
    g_GameVariables.eventDataMap = -1;
}

float Wrap(double a, double b) { return float(Math_WrapFloat(a, b)); }

}  // namespace skeleton_instance_cpp

using namespace skeleton_instance_cpp;

double Skeleton_SpriteFPS(const CSprite* sprite) {
    // Type 1 takes the clock's rate and ignores the sprite's number, as does a null sprite. With a
    // clock of 60, a speed of 30 gives 30 frames per second for another type but 60 for type 1.
    if (sprite && sprite->playbackSpeedType != 1) return sprite->playbackSpeed;
    return host::ClockFPS();
}

double Skeleton_GameFPS() {
    // The game clock runs at the room speed for data of the first generation, so one clock serves
    // both rules.
    return host::ClockFPS();
}

CSkeletonInstance::CSkeletonInstance(SkeletonSpriteData* d) : spriteData(d) {
    // The runner poses every skeleton in screen space (y down).
    skel::SetYDown(true);
    // With null data the instance stays a shell without skeleton, state or bounds, which is why
    // the methods test these pointers before use.
    if (d && d->data) Build(d->data.get());
}

CSkeletonInstance::~CSkeletonInstance() {
    ReleaseSkinObject();
    // The state was built on a pointer to the state data, so it goes first.
    state.reset();
    stateData.reset();
    bounds.reset();
    // Slots may show custom attachments: the skeleton goes before them.
    skeleton.reset();
    // The texture hangs on the atlas page as an untyped pointer, so it must be deleted here under
    // its real type while the atlas still exists.
    for (Custom& c : custom) delete static_cast<SkeletonPageTexture*>(c.atlas->pages[0]->rendererObject);
    custom.clear();
}

// The skeleton data is borrowed, not owned, and has to outlive the instance. The state data comes
// before the state, which takes its address. The state also keeps a pointer back to this object,
// one more reason why the class cannot be copied by value.
void CSkeletonInstance::Build(skel::SkeletonData* d) {
    data = d;
    skeleton = std::make_unique<skel::Skeleton>(d);
    stateData = std::make_unique<skel::AnimationStateData>(d);
    state = std::make_unique<skel::AnimationState>(stateData.get());
    state->rendererObject = this;
    state->listener = OnAnimationStateEvent;
    // A null name picks the first animation, here looping on track 0.
    if (!d->animations.empty()) SetAnimation(nullptr, true, nullptr);
    SetSkinByName(nullptr);
    bounds = std::make_unique<skel::SkeletonBounds>();
}

bool CSkeletonInstance::SetAnimation(const char* name, bool loop, CInstance* instance) {
    return SetAnimationOnTrack(name, 0, loop, instance);
}

// The result does not tell success. It is true only when track 0 starts the animation with a mix;
// an unknown name, another track and a start without a mix all give false.
bool CSkeletonInstance::SetAnimationOnTrack(const char* name, int32_t track, bool loop, CInstance* instance) {
    if (!data || !state || track < 0) return false;
    skel::Animation* anim = nullptr;
    if (name) anim = data->FindAnimation(name);
    else if (track == 0 && !data->animations.empty()) anim = data->animations[0].get();
    if (!anim) return false;
    skel::TrackEntry* current = state->GetCurrent(track);
    // With no mix time between the two animations, the old one is first replaced by an empty
    // animation, so the new one does not follow it directly. An image speed of 0 gives no changing
    // frame to drive time, so the state is then stepped by hand by a thousandth of a second.
    if (current && current->animation && stateData->GetMix(current->animation, anim) == 0) {
        state->SetEmptyAnimation(track, 0);
        if (instance && instance->imageSpeed == 0) state->Update(0.001f);
    }
    skel::TrackEntry* entry = state->SetAnimation(track, anim, loop);
    if (track != 0) return false;
    currentAnimation = anim;
    // Without a mix the animation starts over at frame 0, and dirty makes the next Update pose
    // even if position and frame are unchanged. With a mix both are left alone and the caller is
    // told by the true result.
    if (!entry || entry->mixDuration == 0) {
        lastFrame = 0;
        dirty = true;
        return false;
    }
    return true;
}

void CSkeletonInstance::ClearTrack(int32_t track) {
    if (state && track >= 0 && size_t(track) < state->tracks.size()) state->ClearTrack(track);
}

void CSkeletonInstance::SetMix(const char* from, const char* to, float seconds) {
    if (stateData && from && to) stateData->SetMix(from, to, seconds);
}

std::string CSkeletonInstance::GetTrackAnimationName(int32_t track) const {
    const skel::TrackEntry* e = state ? state->GetCurrent(track) : nullptr;
    return e && e->animation ? e->animation->name : "";
}

bool CSkeletonInstance::IsTrackFinished(int32_t track) const {
    const skel::TrackEntry* e = state ? state->GetCurrent(track) : nullptr;
    // A looping track never counts as finished. One that does not loop is finished from the moment
    // its time reaches the duration.
    return e && e->animation && !e->loop && e->trackTime >= e->animation->duration;
}

bool CSkeletonInstance::IsTrackLooping(int32_t track) const {
    const skel::TrackEntry* e = state ? state->GetCurrent(track) : nullptr;
    return e && e->loop;
}

// Uses the sprite's rate, unlike GetTrackFrame and SetTrackFrame, which use the game clock. An
// animation of 2 seconds on a sprite at 30 frames per second gives 60.
float CSkeletonInstance::GetTrackDurationFrames(const CSprite* sprite, int32_t track) const {
    const skel::TrackEntry* e = state ? state->GetCurrent(track) : nullptr;
    if (!e || !e->animation) return 0;
    return float(double(e->animation->duration) * Skeleton_SpriteFPS(sprite));
}

float CSkeletonInstance::GetTrackFrame(int32_t track) const {
    const skel::TrackEntry* e = state ? state->GetCurrent(track) : nullptr;
    // The clock rate is cut to a whole number, so 59.94 counts as 59. At 60, a track time of 2.5
    // seconds in an animation of 2 seconds is frame 150, wrapped by 120 to frame 30.
    const double fps = double(int32_t(Skeleton_GameFPS()));
    if (!e || !e->animation || fps <= 0) return 0;
    return Wrap(fps * e->trackTime, fps * e->animation->duration);
}

void CSkeletonInstance::SetTrackFrame(int32_t track, float frame) {
    skel::TrackEntry* e = state ? state->GetCurrent(track) : nullptr;
    const double fps = double(int32_t(Skeleton_GameFPS()));
    if (!e || !e->animation || fps <= 0) return;
    // The reverse of GetTrackFrame: at 60 frames per second and a duration of 2 seconds, frame 150
    // wraps to 30 and sets the time to 0.5 seconds.
    e->trackTime = float(Math_WrapFloat(frame, fps * e->animation->duration) / fps);
    e->trackLast = e->trackTime;  // a jump fires no events
    dirty = true;
}

float CSkeletonInstance::GetAnimationDuration(const char* name) const {
    const skel::Animation* a = data && name ? data->FindAnimation(name) : nullptr;
    if (!a) {
        DebugConsole.Output("WARNING: Could not find animation \"%s\"\n", name ? name : "");
        return 0;
    }
    return a->duration;
}

int32_t CSkeletonInstance::GetAnimationFrames(const char* name) const {
    const skel::Animation* a = data && name ? data->FindAnimation(name) : nullptr;
    if (!a) {
        DebugConsole.Output("WARNING: Could not find animation \"%s\"\n", name ? name : "");
        return 0;
    }
    // Adding 0.5 before the cut rounds to the nearest frame: 60.6 becomes 61.
    return int32_t(double(int32_t(Skeleton_GameFPS())) * a->duration + 0.5);
}

bool CSkeletonInstance::GetEventFrames(const char* animation, const char* event, std::vector<float>* frames) const {
    // Cleared first, so the list is empty whenever the result is false.
    frames->clear();
    const char* an = animation ? animation : "";
    const skel::Animation* a = data ? data->FindAnimation(an) : nullptr;
    if (!a) {
        DebugConsole.Output("WARNING: Could not find animation \"%s\"\n", an);
        return false;
    }
    if (a->timelines.empty()) {
        DebugConsole.Output("WARNING: Animation \"%s\" has no timelines\n", an);
        return false;
    }
    const skel::Timeline* events = nullptr;
    // Only the first event timeline is searched. Every key with the wanted name adds its own
    // frame, so an event keyed twice gives two entries.
    for (const auto& t : a->timelines)
        if (t.type == skel::TimelineType::kEvent) {
            events = &t;
            break;
        }
    if (!events) {
        DebugConsole.Output("WARNING: Could not find any events in animation \"%s\"\n", an);
        return false;
    }
    const double fps = Skeleton_GameFPS();
    for (const auto& e : events->events)
        if (e.data && event && e.data->name == event) frames->push_back(float(fps * e.time));
    if (frames->empty()) {
        DebugConsole.Output("WARNING: Could not find event with name \"%s\" in animation \"%s\"\n", event ? event : "", an);
        return false;
    }
    return true;
}

// Does not test the state for null: Update calls it only after finding a skeleton, and Build makes
// the two together.
void CSkeletonInstance::Advance(float seconds) { state->Update(seconds); }

// Moves time by the difference between the given frame and the last one, applies the animations,
// then rebuilds the bounds. Returns whether it posed. With an instance, the update event and the
// bounds come on every call, even when nothing changed; without one, an unchanged pose returns
// early.
bool CSkeletonInstance::Update(float f, float x, float y, float sx, float sy, float angle, CInstance* instance,
                               const CSprite* sprite) {
    if (!skeleton) return false;
    const bool frameChanged = std::fabs(double(lastFrame) - double(f)) > 0.00001;
    bool posed = false;
    if (dirty || frameChanged || x != skeleton->x || y != skeleton->y || sx != skeleton->scaleX ||
        sy != skeleton->scaleY || angle != lastAngle) {
        if (!sprite && instance) sprite = Sprite_FromIndex(instance->spriteIndex);
        const double fps = Skeleton_SpriteFPS(sprite);
        double length = 0;
        const skel::TrackEntry* t0 = state->GetCurrent(0);
        // The length of track 0 in frames: 2 seconds at 30 frames per second give 60. It stays 0
        // without an animation.
        if (t0 && t0->animation && fps > 0) length = t0->animation->duration / (1.0 / fps);
        double wf = Math_WrapFloat(f, length), wl = Math_WrapFloat(lastFrame, length);
        // A length of 0 offers no frames to measure a step by, so a dirty skeleton is advanced by
        // a flat second.
        if (dirty && length == 0) {
            Advance(1.0f);
        } else if (frameChanged && wl != wf) {
            int32_t direction = 0;
            // A step under half the length has a clear direction; a larger one is recorded as 0.
            // Whether the loop was crossed is judged by the direction of the step before. With
            // length 60, playing forward from 58 to 61, the new frame wraps to 1 and is raised to
            // 61, so the step is 3 frames and not -57.
            if (length * 0.5 > std::fabs(wf - wl)) direction = wf > wl ? 1 : -1;
            if (lastDirection > 0 && wl > wf) wf += length;
            else if (lastDirection < 0 && wf > wl) wl += length;
            float delta = fps > 0 ? float((wf - wl) * (1.0 / fps)) : 0.0f;
            // Backward steps are not passed to the state's own update; the track times are moved
            // by hand and the state then advances by 0.
            if (delta < 0) {
                // Played backward: every track's time (and what it mixes from) moves back.
                for (auto& e : state->tracks) {
                    if (!e) continue;
                    e->trackTime += delta;
                    for (skel::TrackEntry *from = e->mixingFrom.get(), *to = e.get(); from;
                         to = from, from = from->mixingFrom.get()) {
                        // Times in the chain of animations being mixed out stop at 0, while the
                        // mix time still grows, so a blend completes even when played backward.
                        from->trackTime = std::max(0.0f, from->trackTime + delta * from->timeScale);
                        to->mixTime += std::fabs(delta);
                    }
                    const float d = e->animation ? e->animation->duration : 0;
                    // A looping track re-enters from its end: -0.5 with a duration of 2 becomes
                    // 1.5. Others stop at 0. Setting the last time equal to the new one keeps the
                    // skipped span from firing events.
                    if (e->trackTime < 0) e->trackTime = e->loop && d > 0 ? d - std::fmod(-e->trackTime, d) : 0;
                    e->trackLast = e->trackTime;
                }
                delta = 0;
            }
            Advance(delta);
            lastDirection = direction;
            lastFrame = f;
        }
        state->Apply(*skeleton);
        skeleton->x = x, skeleton->y = y, skeleton->scaleX = sx, skeleton->scaleY = sy;
        lastAngle = angle;
        dirty = false;
        posed = true;
    } else if (!instance) {
        return false;
    }
    // Runs before UpdateBounds, so bone changes made by the event's script enter the world
    // transforms and polygons computed next.
    if (instance) PerformEventGuarded(instance, instance, kEventOther, kSubtypeAnimationUpdate);
    UpdateBounds();
    return posed;
}

void CSkeletonInstance::UpdateBounds() {
    if (!skeleton || !bounds) return;
    // World transforms come first because the polygons are built from them. The skeleton itself is
    // never rotated by the instance's angle; only the polygons are turned, about the skeleton's
    // position. At 90 degrees an offset of (10, 0) becomes (0, -10), which is up on the screen.
    skeleton->UpdateWorldTransform();
    bounds->Update(*skeleton, true);
    const double t = -double(lastAngle) * double(3.14159265f) / 180.0;
    const double c = std::cos(t), s = std::sin(t);
    const double px = skeleton->x, py = skeleton->y;
    for (auto& poly : bounds->polygons)
        for (size_t k = 0; k + 1 < poly.vertices.size(); k += 2) {
            const double dx = poly.vertices[k] - px, dy = poly.vertices[k + 1] - py;
            poly.vertices[k] = float(c * dx - s * dy + px);
            poly.vertices[k + 1] = float(s * dx + c * dy + py);
        }
    // Computed again because turning the vertices made the earlier box out of date.
    bounds->ComputeAabb();
}

void CSkeletonInstance::CopyState(const CSkeletonInstance& source) {
    if (!source.data) return;
    spriteData = source.spriteData;
    sprite = source.sprite;
    // Build comes first since it sets the first animation and a skin, which the steps below then
    // replace by the source's.
    Build(source.data);
    if (source.state)
        for (size_t t = 0; t < source.state->tracks.size(); ++t) {
            // Tracks are restarted by animation name, and empty ones are skipped. Their times are
            // not carried over; the Update near the end moves the copy on to the source's frame.
            const std::string name = source.GetTrackAnimationName(int32_t(t));
            if (!name.empty()) SetAnimationOnTrack(name.c_str(), int32_t(t), true, nullptr);
        }
    if (source.skinObject) {
        SetSkinObject(source.skinObject);
    } else {
        std::string name;
        if (source.skeleton && source.skeleton->skin) name = source.skeleton->skin->name;
        else if (source.skeleton && data->defaultSkin) name = data->defaultSkin->name;
        if (!(skeleton->skin && skeleton->skin->name == name)) {
            skeleton->SetSkinByName(name);
            skeleton->SetSlotsToSetupPose();
        }
    }
    // Custom attachments are made anew, not shared, because each instance deletes its own
    // textures. This must come before the slots are filled, as a slot may show one of them by
    // name.
    for (const Custom& c : source.custom) {
        const skel::RegionAttachment& a = *c.attachment;
        const skel::AtlasRegion* r = a.region;
        CreateAttachment(a.name.c_str(), r && r->page ? r->page->name.c_str() : "", c.texturePage, int32_t(a.width),
                         int32_t(a.height), r ? r->u : 0, r ? r->v : 0, r ? r->u2 : 1, r ? r->v2 : 1, a.x, a.y, a.scaleX,
                         a.scaleY, a.rotation, a.colour, false);
    }
    if (source.skeleton)
        for (auto& slot : source.skeleton->slots)
            if (slot->attachment) SetAttachment(slot->data->name.c_str(), slot->attachment->name.c_str(), false);
    // Copied after the tracks were set, so the restarts above did not blend by these mixes.
    if (source.stateData) stateData->mixes = source.stateData->mixes;
    drawCollision = source.drawCollision;
    if (source.skeleton) {
        // Unless the source's x is 0, the negated value differs from it, so Update sees a move and
        // poses.
        skeleton->x = -source.skeleton->x;
        const skel::Bone* root = source.skeleton->bones.empty() ? nullptr : source.skeleton->bones[0].get();
        Update(source.lastFrame, source.skeleton->x, source.skeleton->y, root ? root->scaleX : 1, root ? root->scaleY : 1,
               source.lastAngle, nullptr, nullptr);
    }
    // Clears the direction left by catching up, so the copy's first real step is not taken as a
    // crossing of the loop.
    lastDirection = 0;
    dirty = false;
}
