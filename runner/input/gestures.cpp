/*
 * Turns the raw position and button state of the pointer devices into tap, double tap, drag,
 * flick, pinch and rotate events. Once a frame, Gesture_ProcessTouches samples the fingers, steps
 * the small state machine of each running gesture, dispatches the events they queued, drops
 * finished gestures, and then starts new ones. Single-finger gestures read the device position
 * directly, while pinch and rotate work from the sample history of two touches. One gesture hands
 * over to another by creating it and ending itself. Everything shared lives in file-level lists
 * and counters that Gesture_Reset clears.
 */
#include "runner/input/gestures.h"

#include <cmath>
#include <memory>

#include "runner/input/input_state.h"
#include "runner/platform/timing.h"

GestureSettings g_GestureSettings;
GestureServices g_GestureServices;

namespace gestures_cpp {

// One slot of the ring stays empty to tell full from empty, so at most 63 samples are held. That
// also bounds how far back CheckRotate can look, so a longer rotateTime needs a larger ring or
// fewer samples a second.
constexpr int32_t kHistory = 64;
constexpr float kPi = 3.14159265358979f;
// Degrees in a radian: multiply to get degrees, divide to get radians.
constexpr float kDegrees = 57.2957763671875f;

enum Kind { kUnknown = 0, kTap = 1, kDoubleTap = 2, kDrag = 3, kPinch = 4, kRotate = 5 };

// One reading of a finger, in raw pixels for event data and in inches for angles and distances, so
// that screens with unequal horizontal and vertical density do not skew directions.
struct Sample {
    int64_t time = 0;
    int32_t rx = 0, ry = 0;
    float x = 0, y = 0;  // inches
};

// A finger from press to release. Gestures refer to it by id and not by pointer, because the
// record is dropped the frame after release; a later press on the same device gets a new id, so an
// old gesture cannot pick it up by mistake.
struct Touch {
    int32_t device = 0, id = 0;
    Sample start;
    Sample ring[kHistory];
    // write is the next slot to fill and oldest the first valid one; equal values mean an empty
    // ring.
    int32_t write = 0, oldest = 0;
    bool released = false;
    // Adding kHistory keeps the difference positive after write has wrapped: write 3 and oldest 10
    // give (3 - 10 + 64) % 64 = 57.
    int32_t Count() const { return (write - oldest + kHistory) % kHistory; }
    // The i-th sample back from the latest, or null.
    const Sample* Back(int32_t i) const { return i < Count() ? &ring[(write - 1 - i + 2 * kHistory) % kHistory] : nullptr; }
};

// A gesture in progress. State 0 means made but not yet processed, 1 and 2 are steps whose meaning
// depends on the kind, and -1 means finished, to be erased at the end of the frame's walk. The
// default -2 is replaced by MakeGesture.
struct Gesture {
    int32_t id = 0, kind = kUnknown, state = -2;
    int64_t startTime = 0, lastUpdate = 0;
    std::vector<int32_t> targets;
    // Single finger.
    int32_t device = 0;
    int32_t view = -1;  // the view its finger was first seen over (-1: not yet, or none)
    // In raw pixels: c is the current position, p the one a frame earlier, s where the gesture
    // started, and m the last step, c minus p.
    int32_t cx = 0, cy = 0, px = 0, py = 0, sx = 0, sy = 0, mx = 0, my = 0;
    int32_t tapCount = 0;
    // Two fingers.
    int32_t touch1 = -1, touch2 = -1;
    // Set once when a pinch or rotation starts and not moved afterwards, so its later events
    // report the same centre.
    float midX = 0, midY = 0;
    float startDistance = 0, previousDistance = 0;
    // Both in radians; total is the signed sum of the turns since the start.
    float previousAngle = 0, total = 0;
    int32_t Fingers() const { return kind == kPinch || kind == kRotate ? 2 : 1; }
};

std::vector<std::unique_ptr<Touch>> g_touches;
// Held by pointer because processing a gesture can append another and make the vector reallocate,
// while the caller still uses a reference to the current one.
std::vector<std::unique_ptr<Gesture>> g_gestures;
std::vector<QueuedGesture> g_gestureQueue;
int32_t g_touchCounter = 0, g_gestureCounter = 0;
// -1 means not asked yet, 0 that nothing wants gesture events, 1 that something does. The answer
// is kept until Gesture_Reset.
int32_t g_interest = -1;

// Falls back to 96 for each axis that has no positive density, so the callers can divide by the
// result.
void Dpi(float* x, float* y) {
    *x = *y = 0;
    if (g_GestureServices.dpi) g_GestureServices.dpi(x, y);
    if (*x <= 0) *x = 96;
    if (*y <= 0) *y = 96;
}

// Length of a pixel vector in inches, scaling each axis by its own density. ProcessDrag also
// passes pixels per second and gets inches per second.
float Inches(float dx, float dy) {
    float ix, iy;
    Dpi(&ix, &iy);
    return std::sqrt((dx / ix) * (dx / ix) + (dy / iy) * (dy / iy));
}

// The result is compared with settings in microseconds, so a replacement clock must count in the
// same unit.
int64_t GestureNow() { return g_GestureServices.now ? g_GestureServices.now() : Timing_Time(); }
bool FingerDown(int32_t device) { return IO_ButtonDown(1, device); }
int32_t RawX(int32_t device) { return g_IOState.deviceX[device]; }
int32_t RawY(int32_t device) { return g_IOState.deviceY[device]; }

// Rounds down whether or not a conversion service is set, so -0.5 becomes -1 and not 0.
void ToRoom(int32_t view, float x, float y, float* rx, float* ry) {
    if (g_GestureServices.windowToRoom) g_GestureServices.windowToRoom(view, x, y, rx, ry);
    else *rx = x, *ry = y;
    *rx = std::floor(*rx);
    *ry = std::floor(*ry);
}
void ToGui(float x, float y, float* gx, float* gy) {
    if (g_GestureServices.windowToGui) g_GestureServices.windowToGui(x, y, gx, gy);
    else *gx = x, *gy = y;
}

Touch* FindTouch(int32_t id) {
    for (auto& t : g_touches)
        if (t->id == id) return t.get();
    return nullptr;
}

// Appends the device's position to the ring. Once it is full, oldest is pushed ahead of write and
// the oldest sample is lost.
void AddSample(Touch& t, int64_t now) {
    float ix, iy;
    Dpi(&ix, &iy);
    const int32_t rx = RawX(t.device), ry = RawY(t.device);
    t.ring[t.write] = Sample{now, rx, ry, float(rx) / ix, float(ry) / iy};
    t.write = (t.write + 1) % kHistory;
    if (t.write == t.oldest) t.oldest = (t.oldest + 1) % kHistory;
}

// With append false it starts a new target list, with true it adds to the one already there. This
// lets a gesture gather the targets of several event subtypes before its first event.
void CollectInto(Gesture& g, int32_t subtype, float x, float y, bool append) {
    if (!append) g.targets.clear();
    if (g_GestureServices.collectTargets) g_GestureServices.collectTargets(subtype, x, y, &g.targets);
}

void QueueGesture(int32_t subtype, std::vector<std::pair<std::string, double>> data, std::vector<int32_t> targets) {
    g_gestureQueue.push_back(QueuedGesture{subtype, std::move(data), std::move(targets)});
}

// The returned pointer stays good when the list grows, but only until the gesture is erased. A
// gesture made while the list is being walked is processed in the same frame.
Gesture* MakeGesture(int32_t kind, int64_t now) {
    auto g = std::make_unique<Gesture>();
    g->id = g_gestureCounter++;
    g->kind = kind;
    g->state = 0;
    g->startTime = g->lastUpdate = now;
    g_gestures.push_back(std::move(g));
    return g_gestures.back().get();
}

Gesture* MakeSingle(int32_t kind, int64_t now, const Gesture& from, int32_t x, int32_t y, int32_t startX, int32_t startY) {
    Gesture* g = MakeGesture(kind, now);
    g->device = from.device;
    g->cx = g->px = x;
    g->cy = g->py = y;
    g->sx = startX;
    g->sy = startY;
    return g;
}

// Builds the event fields for a position (x, y) and the earlier one (px, py) it is compared with,
// in raw, room and GUI coordinates. The room conversions share the gesture's own view, so a
// difference measures movement and not a change of view.
std::vector<std::pair<std::string, double>> SingleData(const Gesture& g, int32_t x, int32_t y, int32_t px, int32_t py) {
    float rx, ry, rpx, rpy, gx, gy, gpx, gpy, gsx, gsy, rsx, rsy;
    ToRoom(g.view, float(x), float(y), &rx, &ry);
    ToRoom(g.view, float(px), float(py), &rpx, &rpy);
    ToGui(float(x), float(y), &gx, &gy);
    ToGui(float(px), float(py), &gpx, &gpy);
    ToGui(float(g.sx), float(g.sy), &gsx, &gsy);
    ToRoom(g.view, float(g.sx), float(g.sy), &rsx, &rsy);
    return {{"gesture", g.id}, {"touch", g.device}, {"posX", rx}, {"posY", ry}, {"rawposX", x}, {"rawposY", y},
            {"guiposX", gx}, {"guiposY", gy}, {"diffX", rx - rpx}, {"diffY", ry - rpy}, {"rawdiffX", x - px},
            {"rawdiffY", y - py}, {"guidiffX", gx - gpx}, {"guidiffY", gy - gpy}, {"rawstartposX", g.sx},
            {"rawstartposY", g.sy}, {"guistartposX", gsx}, {"guistartposY", gsy}, {"viewstartposX", rsx},
            {"viewstartposY", rsy}};
}

void QueueTap(Gesture& g, int32_t count, int32_t x, int32_t y) {
    auto data = SingleData(g, x, y, g.px, g.py);
    if (count > 0) data.push_back({"tapcount", count});
    CollectInto(g, kGestureTap, float(x), float(y), false);
    QueueGesture(kGestureTap, std::move(data), g.targets);
}

// Leaves everything as it was when the finger is up. The release handlers depend on this: they
// still find the last position and the last step made while the finger was down.
void UpdatePosition(Gesture& g) {
    if (!FingerDown(g.device)) return;
    g.px = g.cx;
    g.py = g.cy;
    g.cx = RawX(g.device);
    g.cy = RawY(g.device);
    g.mx = g.cx - g.px;
    g.my = g.cy - g.py;
    // The gesture stays with the view its finger was first seen over.
    if (g.view < 0 && g_GestureServices.viewAt) g.view = g_GestureServices.viewAt(float(g.cx), float(g.cy));
}

// Looks at the last frame's step only, not the distance from the start. At 96 dpi a dragDistance
// of 0.1 needs more than 9.6 pixels in one frame; a slower slide becomes a drag through dragTime
// instead.
bool Moved(const Gesture& g) { return Inches(float(g.mx), float(g.my)) > g_GestureSettings.dragDistance; }

// Decides what a fresh press is: a release makes it a tap, while holding past dragTime or a large
// step makes it a drag. Release is tested first, so a finger lifted at the last moment still taps.
void ProcessUnknown(Gesture& g, int64_t now) {
    const GestureSettings& s = g_GestureSettings;
    if (!FingerDown(g.device)) {
        Gesture* tap = MakeSingle(kTap, now, g, g.cx, g.cy, g.sx, g.sy);
        // MakeSingle sets the previous position equal to the current one; this restores the real
        // one so that the tap event reports the last step.
        tap->px = g.px, tap->py = g.py;
        g.state = -1;
    } else if (now - g.startTime > s.dragTime || Moved(g)) {
        // The drag begins where the finger went down, not where it was when the drag was
        // recognised.
        MakeSingle(kDrag, now, g, g.sx, g.sy, g.sx, g.sy);
        g.state = -1;
    }
}

// Follows a finished tap in one of two ways. Without tapCount the tap is held back until it is
// known not to be the first half of a double tap. With tapCount it is reported at once, and later
// taps nearby raise the count.
void ProcessTap(Gesture& g, int64_t now) {
    const GestureSettings& s = g_GestureSettings;
    const bool down = FingerDown(g.device);
    const bool near = Inches(float(g.cx - g.sx), float(g.cy - g.sy)) < s.doubleTapDistance;
    if (!s.tapCount) {
        if (now - g.startTime > s.doubleTapTime) {
            QueueTap(g, 1, g.cx, g.cy);
            g.state = -1;
        } else if (down) {
            // A near second press is handed to the double tap, which also takes over the duty of
            // reporting this tap if the press turns into a drag.
            if (near) MakeSingle(kDoubleTap, now, g, g.cx, g.cy, g.cx, g.cy);
            else QueueTap(g, 1, g.cx, g.cy);
            g.state = -1;
        }
        return;
    }
    // In counting mode, state 0 reports the first tap, 1 waits for the next press and 2 waits for
    // its release.
    if (g.state == 0) {
        g.tapCount = 1;
        QueueTap(g, g.tapCount, g.cx, g.cy);
        g.startTime = now;
        g.state = 1;
    } else if (g.state == 1) {
        if (now - g.startTime > s.doubleTapTime) {
            g.state = -1;
        } else if (down) {
            if (!near) {
                // Too far away to continue the series. Once this gesture is erased the finger is
                // unclaimed, so it gets a new unknown gesture in the same frame.
                g.state = -1;
                return;
            }
            g.state = 2;
            g.startTime = now;
            // The second press also runs a double tap beside the count. Its release queues a tap
            // with count 2 and a double tap event; a third tap queues only count 3.
            if (g.tapCount == 1) MakeSingle(kDoubleTap, now, g, g.cx, g.cy, g.cx, g.cy);
        }
    } else if (g.state == 2) {
        if (down) {
            if (now - g.startTime > s.dragTime || Moved(g)) {
                MakeSingle(kDrag, now, g, g.sx, g.sy, g.sx, g.sy);
                g.state = -1;
            }
        } else {
            ++g.tapCount;
            QueueTap(g, g.tapCount, g.cx, g.cy);
            g.startTime = now;
            g.state = 1;
        }
    }
}

// Waits for the second press to end. A quick release is a double tap; holding or moving the finger
// cancels it.
void ProcessDoubleTap(Gesture& g, int64_t now) {
    const GestureSettings& s = g_GestureSettings;
    if (FingerDown(g.device)) {
        if (now - g.startTime <= s.dragTime && !Moved(g)) return;
        // Without counting, the first tap has not been reported yet, so it is queued here and the
        // press goes on as a drag. With counting, ProcessTap has already reported the tap and
        // makes the drag itself, so doing it here would give two.
        if (!s.tapCount) {
            MakeSingle(kDrag, now, g, g.sx, g.sy, g.sx, g.sy);
            QueueTap(g, 1, g.sx, g.sy);
        }
        g.state = -1;
        return;
    }
    auto data = SingleData(g, g.cx, g.cy, g.px, g.py);
    CollectInto(g, kGestureDoubleTap, float(g.cx), float(g.cy), false);
    QueueGesture(kGestureDoubleTap, std::move(data), g.targets);
    g.state = -1;
}

void ProcessDrag(Gesture& g, int64_t now) {
    const GestureSettings& s = g_GestureSettings;
    if (g.state == 0) {
        auto data = SingleData(g, g.sx, g.sy, g.sx, g.sy);
        CollectInto(g, kGestureDragStart, float(g.sx), float(g.sy), false);
        // Targets for the later drag events are gathered at the start point too and kept for the
        // whole drag, so they still receive events after the finger has left them.
        for (int32_t sub : {kGestureDragging, kGestureDragEnd, kGestureFlick}) CollectInto(g, sub, float(g.sx), float(g.sy), true);
        QueueGesture(kGestureDragStart, std::move(data), g.targets);
        g.state = 1;
        return;
    }
    if (FingerDown(g.device)) {
        if (g.cx != g.px || g.cy != g.py) QueueGesture(kGestureDragging, SingleData(g, g.cx, g.cy, g.px, g.py), g.targets);
        return;
    }
    // The finger is up, so c minus p is the last step made while it was down, and lastUpdate still
    // holds the previous frame's time. A 16 pixel step over 16000 microseconds gives 1000 pixels a
    // second, about 10.4 inches a second at 96 dpi. If no time has passed the speed is 0 and there
    // is no flick.
    const double dt = double(now - g.lastUpdate) / 1000000.0;
    const float vx = dt > 0 ? float(int64_t(double(g.cx - g.px) / dt)) : 0.0f;
    const float vy = dt > 0 ? float(int64_t(double(g.cy - g.py) / dt)) : 0.0f;
    const bool flick = Inches(vx, vy) > s.flickSpeed;
    auto data = SingleData(g, g.cx, g.cy, g.px, g.py);
    data.push_back({"isflick", flick ? 1 : 0});
    QueueGesture(kGestureDragEnd, std::move(data), g.targets);
    if (flick) {
        // A flick goes to the drag's targets and also to those under the release point; the copy
        // leaves the drag's own list alone.
        std::vector<int32_t> targets = g.targets;
        if (g_GestureServices.collectTargets) g_GestureServices.collectTargets(kGestureFlick, float(g.cx), float(g.cy), &targets);
        QueueGesture(kGestureFlick, SingleData(g, g.cx, g.cy, g.px, g.py), std::move(targets));
    }
    g.state = -1;
}

// The two touches' latest raw positions; false when either is missing or released.
bool TouchPair(const Gesture& g, const Touch** t1, const Touch** t2) {
    *t1 = FindTouch(g.touch1);
    *t2 = FindTouch(g.touch2);
    return *t1 && *t2 && !(*t1)->released && !(*t2)->released && (*t1)->Back(0) && (*t2)->Back(0);
}

// Adds one finger's fields, with n as the suffix of each key. A touch that is gone reports raw
// position 0, 0; one just released still has its last sample, which is what an end event shows.
void TouchData(std::vector<std::pair<std::string, double>>& data, const Touch* t, const char* n) {
    const Sample* s = t ? t->Back(0) : nullptr;
    const float x = s ? float(s->rx) : 0, y = s ? float(s->ry) : 0;
    float rx, ry, gx, gy;
    ToRoom(-1, x, y, &rx, &ry);
    ToGui(x, y, &gx, &gy);
    const std::string k(n);
    data.insert(data.end(), {{"posX" + k, rx}, {"posY" + k, ry}, {"rawposX" + k, x}, {"rawposY" + k, y},
                             {"guiposX" + k, gx}, {"guiposY" + k, gy}});
}

// Fields of a two-finger event. The centre word builds the key names, so "pivot" gives pivotX,
// rawpivotX and guipivotX; a is the change since the last event and b the change since the start,
// named as scales or angles by kind.
std::vector<std::pair<std::string, double>> TwoData(const Gesture& g, const char* centre, double a, double b) {
    const Touch* t1 = FindTouch(g.touch1);
    const Touch* t2 = FindTouch(g.touch2);
    std::vector<std::pair<std::string, double>> data = {
        {"gesture", g.id}, {"touch1", t1 ? t1->device : -1}, {"touch2", t2 ? t2->device : -1}};
    TouchData(data, t1, "1");
    TouchData(data, t2, "2");
    float rx, ry, gx, gy;
    ToRoom(-1, g.midX, g.midY, &rx, &ry);
    ToGui(g.midX, g.midY, &gx, &gy);
    const std::string c(centre);
    const bool pinch = g.kind == kPinch;
    data.insert(data.end(), {{c + "X", rx}, {c + "Y", ry}, {"raw" + c + "X", g.midX}, {"raw" + c + "Y", g.midY},
                             {"gui" + c + "X", gx}, {"gui" + c + "Y", gy},
                             {pinch ? "relativescale" : "relativeangle", a}, {pinch ? "absolutescale" : "absoluteangle", b}});
    return data;
}

// The direction of t2 - t1 as an angle from the y axis, 0..2pi; false when they coincide.
bool AngleOf(float vx, float vy, float* angle) {
    const float length = std::sqrt(vx * vx + vy * vy);
    if (!(length > 0.0f)) return false;
    // Rounding can push the quotient just past 1, where acos would return NaN, hence the clamp.
    float a = std::acos(std::fmax(-1.0f, std::fmin(1.0f, vy / length)));
    // acos covers only half the circle, so a negative x is mirrored to the other half: (1, 0)
    // gives pi/2 and (-1, 0) gives 3pi/2.
    if (vx < 0) a = 2 * kPi - a;
    *angle = a;
    return true;
}

// Compares the latest two samples; a touch with a single sample counts as not moved.
bool TouchMoved(const Touch* t) {
    const Sample* a = t->Back(0);
    const Sample* b = t->Back(1);
    return a && b && (a->rx != b->rx || a->ry != b->ry);
}

void ProcessPinch(Gesture& g) {
    const Touch *t1, *t2;
    const bool live = TouchPair(g, &t1, &t2);
    if (g.state == 0) {
        if (!live) {
            // No start event has gone out, so it ends without an end event.
            g.state = -1;
            return;
        }
        const Sample *p1 = t1->Back(0), *p2 = t2->Back(0);
        g.midX = float(p1->rx + p2->rx) / 2;
        g.midY = float(p1->ry + p2->ry) / 2;
        CollectInto(g, kGesturePinchIn, g.midX, g.midY, false);
        for (int32_t sub : {kGesturePinchOut, kGesturePinchStart, kGesturePinchEnd}) CollectInto(g, sub, g.midX, g.midY, true);
        g.startDistance = g.previousDistance = Inches(float(p2->rx - p1->rx), float(p2->ry - p1->ry));
        QueueGesture(kGesturePinchStart, TwoData(g, "midpoint", 1, 1), g.targets);
        g.state = 1;
        return;
    }
    if (!live) {
        QueueGesture(kGesturePinchEnd, TwoData(g, "midpoint", 1, 1), g.targets);
        g.state = -1;
        return;
    }
    if (!TouchMoved(t1) && !TouchMoved(t2)) return;
    const Sample *p1 = t1->Back(0), *p2 = t2->Back(0);
    const float d = Inches(float(p2->rx - p1->rx), float(p2->ry - p1->ry));
    // Touches that started on one spot have no length to compare with: no event, never a NaN.
    if (!(g.previousDistance > 0.0f)) return;
    // If the fingers started 2 inches apart, were last at 2.5 and are now at 3, relative is 1.2
    // and absolute 1.5. Fingers moving in step keep the ratio at 1 and queue nothing.
    const float relative = d / g.previousDistance;
    g.previousDistance = d;
    const float absolute = g.startDistance > 0.0f ? d / g.startDistance : 1.0f;
    if (relative > 1.0f) QueueGesture(kGesturePinchOut, TwoData(g, "midpoint", relative, absolute), g.targets);
    else if (relative < 1.0f) QueueGesture(kGesturePinchIn, TwoData(g, "midpoint", relative, absolute), g.targets);
}

void ProcessRotate(Gesture& g) {
    const Touch *t1, *t2;
    const bool live = TouchPair(g, &t1, &t2);
    if (g.state == 0) {
        if (!live) {
            g.state = -1;
            return;
        }
        const Sample *p1 = t1->Back(0), *p2 = t2->Back(0);
        g.midX = float(p1->rx + p2->rx) / 2;
        g.midY = float(p1->ry + p2->ry) / 2;
        CollectInto(g, kGestureRotating, g.midX, g.midY, false);
        for (int32_t sub : {kGestureRotateStart, kGestureRotateEnd}) CollectInto(g, sub, g.midX, g.midY, true);
        // If the fingers coincide, AngleOf leaves previousAngle at its initial 0.
        AngleOf(p2->x - p1->x, p2->y - p1->y, &g.previousAngle);
        QueueGesture(kGestureRotateStart, TwoData(g, "pivot", 0, 0), g.targets);
        g.state = 1;
        return;
    }
    if (!live) {
        // The end event has no turn of its own, so its relative angle is 0 and the absolute one is
        // the total in degrees.
        QueueGesture(kGestureRotateEnd, TwoData(g, "pivot", 0, g.total * kDegrees), g.targets);
        g.state = -1;
        return;
    }
    const Sample *p1 = t1->Back(0), *p2 = t2->Back(0);
    float angle = 0;
    if (!AngleOf(p2->x - p1->x, p2->y - p1->y, &angle) || angle == g.previousAngle) return;
    float diff = angle - g.previousAngle;
    if (diff > kPi) diff -= 2 * kPi;
    g.total += diff;
    g.previousAngle = angle;
    QueueGesture(kGestureRotating, TwoData(g, "pivot", diff * kDegrees, g.total * kDegrees), g.targets);
}

void ProcessGesture(Gesture& g, int64_t now) {
    if (g.kind == kPinch) return ProcessPinch(g);
    if (g.kind == kRotate) return ProcessRotate(g);
    // Must come before the handlers below, which judge the gesture by the positions and last step
    // it stores. Pinch and rotate return earlier because they read the touches instead.
    UpdatePosition(g);
    switch (g.kind) {
        case kUnknown: return ProcessUnknown(g, now);
        case kTap: return ProcessTap(g, now);
        case kDoubleTap: return ProcessDoubleTap(g, now);
        case kDrag: return ProcessDrag(g, now);
    }
}

// Tells whether a gesture already claims a finger. A two-finger gesture claims both of its
// devices, for as long as their touch records exist.
bool HasDevice(const Gesture& g, int32_t device) {
    if (g.Fingers() == 1) return g.device == device;
    const Touch* t1 = FindTouch(g.touch1);
    const Touch* t2 = FindTouch(g.touch2);
    return (t1 && t1->device == device) || (t2 && t2->device == device);
}

// False for single-finger gestures, so a drag on either finger does not stop a pinch or rotation
// from starting and carries on beside it.
bool HasTouch(const Gesture& g, int32_t id) { return g.Fingers() == 2 && (g.touch1 == id || g.touch2 == id); }

// Whether the pair is free for a new two-finger gesture of the kind.
bool PairFree(int32_t kind, int32_t a, int32_t b) {
    for (const auto& g : g_gestures) {
        if (g->state == -1) continue;
        const bool ha = HasTouch(*g, a), hb = HasTouch(*g, b);
        if (g->kind == kind && ha && hb) return false;
        // A two-finger gesture sharing exactly one finger blocks the pair, so a third finger
        // cannot start a second pinch with one already in use. A pinch and a rotation on the same
        // two fingers are allowed together.
        if (g->Fingers() > 1 && ha != hb) return false;
    }
    return true;
}

void Displacement(const Touch& t, float* dx, float* dy) {
    const Sample* last = t.Back(0);
    *dx = last ? last->x - t.start.x : 0;
    *dy = last ? last->y - t.start.y : 0;
}

// Starts a pinch for each free pair whose fingers have moved along the line between them. Movement
// is measured from where each finger went down, and one of the two must have gone further than
// pinchDistance.
void CheckPinch(int64_t now) {
    const GestureSettings& s = g_GestureSettings;
    const float cosT = std::cos(s.pinchAngleTowards / kDegrees), cosA = std::cos(s.pinchAngleAway / kDegrees);
    // When both fingers move, their directions must be more than 135 degrees apart; two fingers
    // sliding the same way are no pinch.
    const float cosO = std::cos(45.0f / kDegrees);
    for (size_t i = 0; i < g_touches.size(); ++i) {
        for (size_t j = i + 1; j < g_touches.size(); ++j) {
            const Touch &t1 = *g_touches[i], &t2 = *g_touches[j];
            if (t1.released || t2.released || !PairFree(kPinch, t1.id, t2.id)) continue;
            float d1x, d1y, d2x, d2y;
            Displacement(t1, &d1x, &d1y);
            Displacement(t2, &d2x, &d2y);
            const float l1 = std::sqrt(d1x * d1x + d1y * d1y), l2 = std::sqrt(d2x * d2x + d2y * d2y);
            if (l1 <= s.pinchDistance && l2 <= s.pinchDistance) continue;
            const Sample *a = t1.Back(0), *b = t2.Back(0);
            float nx = b->x - a->x, ny = b->y - a->y;
            const float nl = std::sqrt(nx * nx + ny * ny);
            nx = nl > 0 ? nx / nl : 0;
            ny = nl > 0 ? ny / nl : 0;
            // Cosine of the angle between a finger's movement and the line to the other finger: 1
            // is straight towards it, -1 straight away. The line runs from the first finger to the
            // second, so the second finger's value is negated to mean the same.
            const float a1 = l1 > 0 ? (d1x / l1) * nx + (d1y / l1) * ny : 0;
            const float a2 = l2 > 0 ? -((d2x / l2) * nx + (d2y / l2) * ny) : 0;
            // Accepts movement within the towards angle or the away angle. With both at 45 degrees
            // the limit is 0.707, so moving 30 degrees off the line (0.866) qualifies and 60
            // degrees off (0.5) does not.
            auto qualifies = [&](float v) { return v > cosT || v < -cosA; };
            bool start = false;
            // A finger that moved less than a thousandth of an inch counts as still, as its
            // direction would be noise; the other finger then decides.
            if (l1 < 0.001f) start = l2 < 0.001f ? qualifies(a1) : qualifies(a2);
            else if (l2 < 0.001f) start = qualifies(a1);
            else if ((d1x / l1) * (d2x / l2) + (d1y / l1) * (d2y / l2) < -cosO) start = qualifies(a1) || qualifies(a2);
            if (!start) continue;
            Gesture* g = MakeGesture(kPinch, now);
            g->touch1 = t1.id;
            g->touch2 = t2.id;
        }
    }
}

// Starts a rotation when the line between two fingers has turned more than rotateAngle within the
// last rotateTime. It walks both histories from the newest sample back, so total has the opposite
// sign to the real turn; only its size is used.
void CheckRotate(int64_t now) {
    const GestureSettings& s = g_GestureSettings;
    for (size_t i = 0; i < g_touches.size(); ++i) {
        for (size_t j = i + 1; j < g_touches.size(); ++j) {
            const Touch &t1 = *g_touches[i], &t2 = *g_touches[j];
            if (t1.released || t2.released || !PairFree(kRotate, t1.id, t2.id)) continue;
            const int64_t windowStart = now - s.rotateTime;
            int32_t i1 = 0, i2 = 0;
            float total = 0, previous = 0;
            bool first = true;
            int64_t earliest = now;
            for (const Sample *s1 = t1.Back(0), *s2 = t2.Back(0); s1 && s2; s1 = t1.Back(i1), s2 = t2.Back(i2)) {
                earliest = std::min(s1->time, s2->time);
                if (s1->time < windowStart && s2->time < windowStart) break;
                float angle;
                if (AngleOf(s2->x - s1->x, s2->y - s1->y, &angle)) {
                    if (!first) {
                        float diff = angle - previous;
                        if (diff > kPi) diff -= 2 * kPi;
                        // A turn that would flip the sign of the sum ends the walk, so wobbling
                        // back and forth does not add up to a rotation.
                        if ((total > 0 && total + diff < 0) || (total < 0 && total + diff > 0)) break;
                        total += diff;
                    }
                    first = false;
                    previous = angle;
                }
                // Steps back whichever history is at the later time, or both when equal, to keep
                // the compared samples as close in time as possible.
                if (s1->time == s2->time) ++i1, ++i2;
                else if (s1->time > s2->time) ++i1;
                else ++i2;
            }
            // The walk must have reached the start of the window, so fingers that have not both
            // been down for rotateTime cannot start a rotation, however far they turn.
            if (earliest <= windowStart && std::fabs(total) > s.rotateAngle / kDegrees) {
                Gesture* g = MakeGesture(kRotate, now);
                g->touch1 = t1.id;
                g->touch2 = t2.id;
            }
        }
    }
}

// Brings the touch list in line with the devices: drops old releases, samples or releases the
// rest, then adds new presses. A released touch gets no new sample, so its last position while
// down remains readable.
void UpdateTouches(int64_t now) {
    // A touch is seen released for exactly one frame, then dropped.
    std::erase_if(g_touches, [](const std::unique_ptr<Touch>& t) { return t->released; });
    for (auto& t : g_touches) {
        if (FingerDown(t->device)) AddSample(*t, now);
        else t->released = true;
    }
    for (int32_t d = 0; d < kInputDevices; ++d) {
        if (!FingerDown(d)) continue;
        bool has = false;
        for (auto& t : g_touches) has = has || t->device == d;
        if (has) continue;
        auto t = std::make_unique<Touch>();
        t->device = d;
        t->id = g_touchCounter++;
        AddSample(*t, now);
        t->start = *t->Back(0);
        g_touches.push_back(std::move(t));
    }
}

}  // namespace gestures_cpp

using namespace gestures_cpp;

const std::vector<QueuedGesture>& Gesture_Queued() { return g_gestureQueue; }

// Touches and counters are kept, so a finger still down gets a new gesture on a later processed
// frame while its history and start point carry on.
void Gesture_ReleaseAll() {
    g_gestures.clear();
    g_gestureQueue.clear();
}

void Gesture_Reset() {
    Gesture_ReleaseAll();
    g_touches.clear();
    g_touchCounter = g_gestureCounter = 0;
    // Makes the next frame ask again whether anything wants gesture events.
    g_interest = -1;
}

// Call once a frame, after the input state is updated. With no interest it returns before touching
// the queue or the touch list.
void Gesture_ProcessTouches() {
    if (g_interest < 0) g_interest = g_GestureServices.interested && g_GestureServices.interested() ? 1 : 0;
    if (g_interest == 0) return;
    g_gestureQueue.clear();
    const int64_t now = GestureNow();
    UpdateTouches(now);
    // Gestures made during the walk are appended and processed in the same walk.
    for (size_t i = 0; i < g_gestures.size(); ++i) {
        Gesture& g = *g_gestures[i];
        ProcessGesture(g, now);
        // Set after processing, because ProcessDrag needs the previous frame's time to work out
        // the release speed.
        g.lastUpdate = now;
    }
    if (g_GestureServices.dispatch)
        for (const QueuedGesture& e : g_gestureQueue) g_GestureServices.dispatch(e);
    // Must precede the search for unclaimed fingers: a finger that is down and whose gesture ended
    // this frame can then start a new one at once.
    std::erase_if(g_gestures, [](const std::unique_ptr<Gesture>& g) { return g->state == -1; });
    for (int32_t d = 0; d < kInputDevices; ++d) {
        if (!FingerDown(d)) continue;
        bool claimed = false;
        for (auto& g : g_gestures) claimed = claimed || HasDevice(*g, d);
        if (claimed) continue;
        Gesture* g = MakeGesture(kUnknown, now);
        g->device = d;
        g->cx = g->px = g->sx = RawX(d);
        g->cy = g->py = g->sy = RawY(d);
    }
    // Run last, so a new pinch or rotation is first processed in the next frame, from that frame's
    // samples.
    CheckPinch(now);
    CheckRotate(now);
}
