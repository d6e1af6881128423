#include "runner/instance/frame_passes.h"

#include <cmath>
#include <vector>

#include "runner/ds/ds_core.h"
#include "runner/graphics/view_table.h"
#include "runner/input/input_state.h"
#include "runner/instance/bbox.h"
#include "runner/instance/event_dispatch.h"
#include "runner/instance/event_lists.h"
#include "runner/instance/gesture_events.h"
#include "runner/instance/host_services.h"
#include "runner/instance/instance.h"
#include "runner/instance/instance_services.h"
#include "runner/instance/instance_sprites.h"
#include "runner/instance/listed_walk.h"
#include "runner/instance/object_type.h"
#include "runner/instance/room_state.h"
#include "runner/sprite/pending_calls.h"
#include "runner/script/memory/mutex.h"

PassWindow g_PassWindow;
PassViews g_PassViews;
AsyncPassHooks g_AsyncPassHooks;

namespace {

// Every live instance of the objects listed for (type, subtype) that existed when the walk
// began (stamp <= limit), each through its own object's instance list (ForEachListed).
template <typename Body>
void WalkListed(int32_t type, int32_t subtype, int64_t limit, Body&& body) {
    int32_t count = 0;
    const int32_t* objects = Object_EventList(type, subtype, &count);
    for (int32_t i = 0; i < count; ++i)
        if (const CObjectType* objectType = Object_Find(objects[i])) ForEachListed(objectType->instances, limit, body);
}

void DispatchListed(int32_t type, int32_t subtype) {
    const int64_t limit = EventPass_Begin();
    int32_t count = 0;
    const int32_t* objects = Object_EventList(type, subtype, &count);
    for (int32_t i = 0; i < count; ++i) {
        // The handler is looked up once per listed object.
        if (const CObjectType* objectType = Object_Find(objects[i]))
            PerformEventOnList(objectType->instances, objects[i], Event_Found(objectType->GetEvent(type, subtype)),
                               type, subtype, limit);
    }
}

// Walks the running room's active list by position: instances made while it runs are appended
// (and skipped by their stamp), and nothing leaves the list before the flush after the pass.
template <typename Body>
void WalkActive(RoomState* room, int64_t limit, Body&& body) {
    for (size_t i = 0; i < room->active.size(); ++i) {
        CInstance* instance = room->active[i];
        if (!instance->IsGone() && instance->creationStamp <= limit) body(instance);
    }
}

// --- other events ---

bool HasShape(const CInstance* instance) {
    return InstanceSprite_Exists(instance->spriteIndex) || InstanceSprite_Exists(instance->maskIndex);
}

void RefreshDirtyBox(CInstance* instance) {
    if ((instance->instanceFlags & INSTANCE_BBOX_DIRTY) && g_InstanceServices.computeBoundingBox)
        g_InstanceServices.computeBoundingBox(instance);
}

struct Point {
    float x, y;
};

// A view's area: its corners, their integer bounding rectangle and a rotation marker (0: the
// rectangle is exact).
//
// The corners of a rotated view run one way round and those of a camera view the other, so the
// sign of an edge's side test means "inside" for one and "outside" for the other. Taken as they
// come, a shapeless instance in the middle of a rotated view would count as outside it, and a box
// wholly inside a camera view as beside it. Every test here uses In(), the side test turned so
// that the inside of the view is positive, whichever way the corners run.
struct ViewArea {
    Point c[4];
    float left, top, right, bottom;
    float angle;
    float orientation = 1;

    float Side(int32_t i, Point p) const {
        const Point a = c[i];
        const Point b = c[(i + 1) & 3];
        return (p.y - a.y) * (b.x - a.x) - (p.x - a.x) * (b.y - a.y);
    }
    float In(int32_t i, Point p) const { return orientation * Side(i, p); }
    void Orient() { orientation = Side(0, c[2]) < 0 ? -1.0f : 1.0f; }
    // True when for some edge no box corner lies inside it.
    bool BoxBesideAnEdge(const Point box[4]) const {
        for (int32_t i = 0; i < 4; ++i) {
            bool all = true;
            for (int32_t k = 0; k < 4 && all; ++k) all = In(i, box[k]) <= 0;
            if (all) return true;
        }
        return false;
    }
};

void BoundFromCorners(ViewArea& v) {
    float minX = v.c[0].x, maxX = v.c[0].x, minY = v.c[0].y, maxY = v.c[0].y;
    for (int32_t i = 1; i < 4; ++i) {
        minX = std::fmin(minX, v.c[i].x);
        maxX = std::fmax(maxX, v.c[i].x);
        minY = std::fmin(minY, v.c[i].y);
        maxY = std::fmax(maxY, v.c[i].y);
    }
    v.left = std::trunc(minX);
    v.top = std::trunc(minY);
    v.right = std::trunc(maxX);
    v.bottom = std::trunc(maxY);
}

ViewArea BuildViewArea(const PassViewState& s) {
    ViewArea v{};
    if (s.usesCamera) {
        if (!s.cameraExists) return v;  // all zero, angle 0
        const float* m = s.inverseViewProjection;
        const float clip[4][2] = {{-1, 1}, {1, 1}, {1, -1}, {-1, -1}};
        for (int32_t i = 0; i < 4; ++i) {
            const float cx = clip[i][0], cy = clip[i][1];
            v.c[i] = {cx * m[0] + cy * m[4] + m[12], cx * m[1] + cy * m[5] + m[13]};
        }
        BoundFromCorners(v);
        v.Orient();
        v.angle = -1;
        return v;
    }
    if (s.angle <= 0.0001f) {
        v.left = std::nearbyint(s.x);
        v.top = std::nearbyint(s.y);
        v.right = std::nearbyint(s.x + s.width);
        v.bottom = std::nearbyint(s.y + s.height);
        v.c[0] = {v.left, v.top};
        v.c[1] = {v.right, v.top};
        v.c[2] = {v.right, v.bottom};
        v.c[3] = {v.left, v.bottom};
        v.angle = 0;
        return v;
    }
    const float t = -s.angle * (3.1415927f / 180.0f);
    const float hw = s.width * 0.5f, hh = s.height * 0.5f;
    const float cx = s.x + hw, cy = s.y + hh;
    const float co = std::cos(t), si = std::sin(t);
    v.c[0] = {cx + (-hw * co + hh * si), cy + (hw * si + hh * co)};
    v.c[1] = {cx + (hw * co + hh * si), cy + (-hw * si + hh * co)};
    v.c[2] = {cx + (hw * co - hh * si), cy + (-hw * si - hh * co)};
    v.c[3] = {cx + (-hw * co - hh * si), cy + (hw * si - hh * co)};
    BoundFromCorners(v);
    v.Orient();
    v.angle = s.angle;
    return v;
}

bool OutsideView(CInstance* instance, const ViewArea& v) {
    if (HasShape(instance)) {
        RefreshDirtyBox(instance);
        const float l = instance->bboxLeft, t = instance->bboxTop, r = instance->bboxRight, b = instance->bboxBottom;
        if (r < v.left || l > v.right || b < v.top || t > v.bottom) return true;
        if (v.angle == 0) return false;
        const Point box[4] = {{l, t}, {r, t}, {r, b}, {l, b}};
        return v.BoxBesideAnEdge(box);
    }
    const float x = instance->x, y = instance->y;
    if (x < v.left || x > v.right || y < v.top || y > v.bottom) return true;
    if (v.angle == 0) return false;
    for (int32_t i = 0; i < 4; ++i)
        if (v.In(i, {x, y}) < 0) return true;
    return false;
}

bool CrossesViewBoundary(CInstance* instance, const ViewArea& v) {
    RefreshDirtyBox(instance);
    const float l = instance->bboxLeft, t = instance->bboxTop, r = instance->bboxRight, b = instance->bboxBottom;
    if (r < v.left || l > v.right || b < v.top || t > v.bottom) return false;
    if (v.angle == 0) return !(l > v.left && r < v.right && t > v.top && b < v.bottom);
    const Point box[4] = {{l, t}, {r, t}, {r, b}, {l, b}};
    if (v.BoxBesideAnEdge(box)) return false;
    // Some corner outside some edge: the box crosses the view's boundary.
    for (int32_t i = 0; i < 4; ++i)
        for (int32_t k = 0; k < 4; ++k)
            if (v.In(i, box[k]) < 0) return true;
    return false;
}

}  // namespace

int64_t EventPass_Begin() { return g_EventPassCounter++; }

void Run_EventForListedObjects(int32_t type, int32_t subtype) { DispatchListed(type, subtype); }

// --- step, alarm and timeline passes ---

void HandleStep(int32_t subtype) { DispatchListed(EVENT_STEP, subtype); }

void HandleAlarm() {
    // One counter value for the whole pass: an instance made by an alarm event waits for the next
    // frame's pass, so an alarm its create event sets to 1 fires in the next alarm pass.
    const int64_t limit = EventPass_Begin();
    for (int32_t i = 0; i < kAlarmCount; ++i) {
        WalkListed(EVENT_ALARM, i, limit, [i](CInstance* instance) {
            int32_t& alarm = instance->alarm[i];
            if (alarm < 0) return;
            --alarm;
            if (alarm == 0) PerformEventGuarded(instance, instance, EVENT_ALARM, i);
        });
    }
}

void Run_TimelineEvents() {
    RoomState* room = RunningRoom();
    const int64_t limit = EventPass_Begin();
    if (!room) return;
    const TimelineServices& t = g_TimelineServices;
    if (!t.exists || !t.momentCount || !t.momentTime || !t.firstMomentAtOrAfter || !t.lastMomentAtOrBefore) return;
    WalkActive(room, limit, [&t](CInstance* instance) {
        if (!(instance->instanceFlags & INSTANCE_TIMELINE_RUNNING) || !instance->pathRecord) return;
        const int32_t timeline = instance->pathRecord->timelineIndex;
        if (timeline < 0 || !t.exists(timeline)) return;
        const int32_t count = t.momentCount(timeline);
        if (count <= 0) return;
        const float p = instance->pathRecord->timelinePosition;
        const float s = instance->pathRecord->timelineSpeed;
        const float q = instance->pathRecord->timelinePositionPrevious;
        if (s >= 0) {
            const int32_t end = t.firstMomentAtOrAfter(timeline, p + s);
            for (int32_t m = t.firstMomentAtOrAfter(timeline, s == 0 ? q : p); m < end; ++m)
                PerformMoment(instance, instance, timeline, m);
        } else {
            // Moments in (p + s, p], latest first: the mirror of [p, p + s) going forwards.
            const int32_t end = t.lastMomentAtOrBefore(timeline, p + s);
            for (int32_t m = t.lastMomentAtOrBefore(timeline, p); m > end; --m)
                PerformMoment(instance, instance, timeline, m);
        }
        // Moments may have moved the position; "still p" compares with what they left.
        const InstancePathRecord* record = instance->pathRecord;
        if (record->timelinePosition == p) instance->SetTimelinePosition(p + s);
        instance->SetTimelinePositionPrevious(p);
        if (instance->instanceFlags & INSTANCE_TIMELINE_LOOPS) {
            const int32_t last = t.momentCount(timeline) - 1;
            if (last < 0) return;
            const float lastTime = t.momentTime(timeline, last);
            if (s >= 0 && record->timelinePosition > lastTime)
                instance->SetTimelinePosition(0);
            else if (s < 0 && record->timelinePosition < 0)
                instance->SetTimelinePosition(lastTime);
        }
    });
}

// --- keyboard and mouse passes ---

void Run_KeyEventForKey(int32_t code) { DispatchListed(EVENT_KEYBOARD, code); }
void Run_KeyPressEventForKey(int32_t code) { DispatchListed(EVENT_KEYPRESS, code); }
void Run_KeyReleaseEventForKey(int32_t code) { DispatchListed(EVENT_KEYRELEASE, code); }

void Run_KeyboardEvents() {
    bool anyPressed = g_IOState.anyPressed != 0, anyReleased = g_IOState.anyReleased != 0;
    bool anyHeld = g_IOState.anyHeld != 0 || anyPressed;
    for (int32_t code = 8; code <= 255; ++code) {
        const bool pressed = IO_KeyPressed(code);
        if (pressed || IO_KeyDown(code)) {
            Run_KeyEventForKey(code);
            anyHeld = true;
        }
        if (pressed) {
            Run_KeyPressEventForKey(code);
            anyPressed = true;
        }
        if (IO_KeyReleased(code)) {
            Run_KeyReleaseEventForKey(code);
            anyReleased = true;
        }
    }
    Run_KeyEventForKey(anyHeld ? 1 : 0);
    Run_KeyPressEventForKey(anyPressed ? 1 : 0);
    Run_KeyReleaseEventForKey(anyReleased ? 1 : 0);
}

void Run_MouseEventAll(int32_t subtype) { DispatchListed(EVENT_MOUSE, subtype); }

namespace {

// The room position of mouse device 0.
void MousePoint(float* x, float* y) {
    *x = float(Graphics_DeviceMouseX(0));
    *y = float(Graphics_DeviceMouseY(0));
}

bool UnderMouse(CInstance* instance, float x, float y) { return Collision_InstancePoint(instance, x, y, true); }

}  // namespace

void Run_MouseEventForButton(int32_t subtype) {
    const int64_t limit = EventPass_Begin();
    float x, y;
    MousePoint(&x, &y);
    WalkListed(EVENT_MOUSE, subtype, limit, [subtype, x, y](CInstance* instance) {
        if (UnderMouse(instance, x, y)) PerformEventGuarded(instance, instance, EVENT_MOUSE, subtype);
    });
}

void Run_MouseEnterLeaveEvents() {
    float x, y;
    MousePoint(&x, &y);
    // The stamp doubles as the visited mark, so an instance of an object with both events is
    // updated once.
    const int64_t a = EventPass_Begin();
    auto update = [a, x, y](CInstance* instance) {
        instance->creationStamp = a;
        const int16_t now = UnderMouse(instance, x, y) ? 1 : 2;
        instance->mouseOverState = int16_t((((instance->mouseOverState & 3) ^ now) << 2) | now);
    };
    WalkListed(EVENT_MOUSE, 10, a - 1, update);
    WalkListed(EVENT_MOUSE, 11, a - 1, update);
    const int64_t b = EventPass_Begin();
    WalkListed(EVENT_MOUSE, 10, b, [](CInstance* instance) {
        if ((instance->mouseOverState & 5) == 5) PerformEventGuarded(instance, instance, EVENT_MOUSE, 10);
    });
    const int64_t c = EventPass_Begin();
    WalkListed(EVENT_MOUSE, 11, c, [](CInstance* instance) {
        if ((instance->mouseOverState & 10) == 10) PerformEventGuarded(instance, instance, EVENT_MOUSE, 11);
    });
}

void Run_MouseEvents() {
    if (g_PassWindow.visible && !g_PassWindow.visible()) return;
    GestureEvents_ProcessTouches();
    auto held = [](int32_t b) { return IO_ButtonDown(b, 0); };
    auto pressed = [](int32_t b) { return IO_ButtonPressed(b, 0); };
    auto released = [](int32_t b) { return IO_ButtonReleased(b, 0); };
    auto heldEvents = [&] {
        bool none = true;
        for (int32_t b = 1; b <= 3; ++b) {
            if (!held(b) && !pressed(b)) continue;
            Run_MouseEventForButton(b - 1);
            Run_MouseEventAll(49 + b);
            none = false;
        }
        if (none) Run_MouseEventForButton(3);
    };
    const bool pressedFirst = host::Version2();
    if (!pressedFirst) heldEvents();
    for (int32_t b = 1; b <= 3; ++b) {
        if (!pressed(b)) continue;
        Run_MouseEventForButton(b + 3);
        Run_MouseEventAll(12);
        Run_MouseEventAll(52 + b);
    }
    if (pressedFirst) heldEvents();
    for (int32_t b = 1; b <= 3; ++b) {
        if (!released(b)) continue;
        Run_MouseEventForButton(b + 6);
        Run_MouseEventAll(13);
        Run_MouseEventAll(55 + b);
    }
    Run_MouseEnterLeaveEvents();
    if (IO_WheelUp(0)) Run_MouseEventAll(60);
    if (IO_WheelDown(0)) Run_MouseEventAll(61);
}

// --- motion ---

namespace {

// body(instance) for each entry of the running room's active list by position, asking for the
// lines prefetch names of the instance kPrefetchAhead places on. body returns true after running
// code that may have grown the list: the list is read again then, and instances appended
// meanwhile are walked too, as by a walk that re-reads its length. While the instance that far on
// exists, one test serves both the loop and the ask; the last few go without.
template <typename Prefetch, typename Body>
inline void WalkActiveAhead(const std::vector<CInstance*>& active, Prefetch&& prefetch, Body&& body) {
    constexpr size_t kAhead = CInstance::kPrefetchAhead;
    CInstance* const* items = active.data();
    size_t count = active.size();
    size_t i = 0;
    for (; i + kAhead < count; ++i) {
        prefetch(items[i + kAhead]);
        if (body(items[i])) {
            items = active.data();
            count = active.size();
        }
    }
    for (; i < count; ++i) {
        if (body(items[i])) {
            items = active.data();
            count = active.size();
        }
    }
}

}  // namespace

UpdateStartNotes Run_UpdateStart() {
    UpdateStartNotes notes;
    RoomState* room = RunningRoom();
    if (!room) return notes;
    const bool version2 = host::Version2();
    const double fps = host::ClockFPS();
    // The list is read again only after code that may have grown it (an animation-end event).
    WalkActiveAhead(
        room->active, [](const CInstance* ahead) { ahead->PrefetchStartLines(); },
        [&notes, version2, fps](CInstance* instance) {
            if (instance->IsGone()) return false;
            instance->xprevious = instance->x;
            instance->yprevious = instance->y;
            if (InstancePathRecord* record = instance->pathRecord) {
                record->pathPositionPrevious = record->pathPosition;
                if (record->pathIndex >= 0) notes.anyPath = true;
            }
            const bool ranCode = instance->AdvanceAnimation(version2, fps);
            if (instance->instanceFlags & INSTANCE_TIMELINE_RUNNING) notes.anyTimeline = true;
            return ranCode;
        });
    return notes;
}

void Run_Motion() {
    const int64_t limit = EventPass_Begin();
    RoomState* room = RunningRoom();
    if (!room) return;
    // As above: read again after an end-of-path event, the only step here that may grow it.
    WalkActiveAhead(
        room->active, [](const CInstance* ahead) { ahead->PrefetchFrameLines(); },
        [limit](CInstance* instance) {
            if (instance->IsGone()) return false;
            // Most instances have no friction, gravity or path: two tests skip those steps.
            if (instance->HasFrictionOrGravity()) instance->ApplyFrictionAndGravity();
            if (instance->pathRecord && instance->AdvancePath() && instance->creationStamp <= limit) [[unlikely]] {
                PerformEventGuarded(instance, instance, EVENT_OTHER, OTHER_END_OF_PATH);
                instance->SetPosition(instance->x + instance->hspeed, instance->y + instance->vspeed);
                return true;
            }
            instance->SetPosition(instance->x + instance->hspeed, instance->y + instance->vspeed);
            return false;
        });
}

// --- other events ---

void HandleOther() {
    RoomState* room = RunningRoom();
    if (!room) return;
    const float w = float(room->width), h = float(room->height);

    int64_t limit = EventPass_Begin();
    WalkListed(EVENT_OTHER, OTHER_OUTSIDE_ROOM, limit, [w, h](CInstance* instance) {
        bool outside;
        if (HasShape(instance)) {
            RefreshDirtyBox(instance);
            outside = instance->bboxRight < 0 || instance->bboxLeft > w || instance->bboxBottom < 0 ||
                      instance->bboxTop > h;
        } else {
            outside = instance->x < 0 || instance->x > w || instance->y < 0 || instance->y > h;
        }
        if (outside && !(instance->instanceFlags & INSTANCE_WAS_OUTSIDE))
            PerformEventGuarded(instance, instance, EVENT_OTHER, OTHER_OUTSIDE_ROOM);
        // The event may have destroyed or moved it; the flag records this pass's finding.
        if (outside)
            instance->instanceFlags |= INSTANCE_WAS_OUTSIDE;
        else
            instance->instanceFlags &= ~INSTANCE_WAS_OUTSIDE;
    });

    limit = EventPass_Begin();
    WalkListed(EVENT_OTHER, OTHER_BOUNDARY, limit, [w, h](CInstance* instance) {
        bool crosses;
        if (HasShape(instance)) {
            RefreshDirtyBox(instance);
            crosses = instance->bboxLeft < 0 || instance->bboxRight > w || instance->bboxTop < 0 ||
                      instance->bboxBottom > h;
        } else {
            crosses = instance->x < 0 || instance->x > w || instance->y < 0 || instance->y > h;
        }
        if (crosses) PerformEventGuarded(instance, instance, EVENT_OTHER, OTHER_BOUNDARY);
    });

    if (!g_PassViews.view) return;
    ViewArea views[8];
    bool shown[8] = {};
    for (int32_t k = 0; k < 8; ++k) {
        PassViewState state;
        shown[k] = g_PassViews.view(k, &state);
        if (shown[k]) views[k] = BuildViewArea(state);
    }
    limit = EventPass_Begin();
    for (int32_t k = 0; k < 8; ++k) {
        if (!shown[k]) continue;
        const ViewArea& v = views[k];
        WalkListed(EVENT_OTHER, OTHER_OUTSIDE_VIEW0 + k, limit, [&v, k](CInstance* instance) {
            if (OutsideView(instance, v)) PerformEventGuarded(instance, instance, EVENT_OTHER, OTHER_OUTSIDE_VIEW0 + k);
        });
    }
    limit = EventPass_Begin();
    for (int32_t k = 0; k < 8; ++k) {
        if (!shown[k]) continue;
        const ViewArea& v = views[k];
        WalkListed(EVENT_OTHER, OTHER_BOUNDARY_VIEW0 + k, limit, [&v, k](CInstance* instance) {
            if (HasShape(instance) && CrossesViewBoundary(instance, v))
                PerformEventGuarded(instance, instance, EVENT_OTHER, OTHER_BOUNDARY_VIEW0 + k);
        });
    }
}

// --- async ---

Mutex& Async_HttpMutex() {
    // A function-local static is made once even when two threads ask first at the same time.
    static auto* mutex = new Mutex("HttpMutex");
    return *mutex;
}

// The data structures' own lock: async events fill ds_maps while request threads may hold it.
Mutex& Async_DsMutex() { return Ds_Mutex(); }

void Run_AsyncEvents() {
    const AsyncPassHooks& hooks = g_AsyncPassHooks;
    if (hooks.reapThreads) hooks.reapThreads();
    // Released in reverse order also when an async event's exception leaves the pass: a request
    // thread waiting on either lock would otherwise wait for ever.
    MutexLock http(Async_HttpMutex());
    MutexLock ds(Async_DsMutex());
    PendingCall_Drain();
    if (hooks.deliverRequests) hooks.deliverRequests();
}

int32_t Run_AsyncEventOfType(int32_t subtype) {
    if (subtype < 60 || subtype > 80 || subtype == 65 || (subtype >= 76 && subtype <= 79)) return subtype - 60;
    if (g_AsyncPassHooks.sequenceRoomEvent) g_AsyncPassHooks.sequenceRoomEvent(EVENT_OTHER, subtype);
    const int64_t limit = EventPass_Begin();
    WalkListed(EVENT_OTHER, subtype, limit, [subtype](CInstance* instance) {
        PerformEventUnchecked(instance, instance, instance->objectIndex, EVENT_OTHER, subtype);
    });
    return subtype - 60;
}
