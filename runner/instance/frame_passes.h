// The frame's event passes: step, alarms, timelines, keyboard, mouse, motion, other (room, boundary
// and view events) and async. Each pass takes the event-pass counter's value v, stores v + 1 and
// skips every instance made after v, so an instance made during a pass is first seen by the next
// one. A pass walks only the objects listed for its event, ascending, and for each of them its
// own instance list, so every instance gets an event once, through its own object.
#pragma once

#include <cstdint>

class CInstance;
class Mutex;

// Reads the event-pass counter and advances it; the value read is the pass's stamp limit.
int64_t EventPass_Begin();

// The walk shared by the passes: (type, subtype) on every live instance of the listed objects
// that existed when the walk began, through PerformEventGuarded.
void Run_EventForListedObjects(int32_t type, int32_t subtype);

// --- step, alarm and timeline passes ---
void HandleStep(int32_t subtype);
// Alarm i of every instance is counted down before alarm i + 1 of any; an alarm fires when its
// count reaches exactly 0 (one set to 0 by code turns into -1 and never fires).
void HandleAlarm();
// Moments of every running timeline of the room's active instances, then the position moves on.
void Run_TimelineEvents();

// --- keyboard and mouse passes ---
// The passes read the input module's frame state: keys 0..255 and buttons 1..5 of mouse device
// 0, held, pressed and released this frame, and the wheel; the mouse's room position is device
// 0's, through the view table. An instance is under the mouse when its shape holds that point.

// What the mouse pass asks of the window above it (null: the window is visible).
struct PassWindow {
    bool (*visible)() = nullptr;
};
extern PassWindow g_PassWindow;

void Run_KeyEventForKey(int32_t code);
void Run_KeyPressEventForKey(int32_t code);
void Run_KeyReleaseEventForKey(int32_t code);
// Keys 8..255 (held, pressed, then released per code), then the no-key/any-key subtypes 0 and 1.
void Run_KeyboardEvents();
void Run_MouseEventAll(int32_t subtype);
// (6, subtype) on the live instances whose shape holds the mouse point.
void Run_MouseEventForButton(int32_t subtype);
// Inside/outside tracking of the instances of objects with a mouse enter or leave event, then
// enter on those that just came under the mouse and leave on those that just left.
void Run_MouseEnterLeaveEvents();
void Run_MouseEvents();

// --- motion ---
// Previous positions (and path positions) of the active instances, the animation step, and
// whether any instance runs a timeline or follows a path: the start of the update.
struct UpdateStartNotes {
    bool anyTimeline = false;
    bool anyPath = false;
};
UpdateStartNotes Run_UpdateStart();
// Friction and gravity, the path advance with its end-of-path event, then position += speed, for
// every live instance of the running room's active list.
void Run_Motion();

// --- other events ---
// The view rectangles come from rooms and cameras (not built yet).
struct PassViewState {
    bool usesCamera = false;
    bool cameraExists = false;
    float inverseViewProjection[16] = {};  // row-major, translation in row 3
    float x = 0, y = 0, width = 0, height = 0, angle = 0;
};
struct PassViews {
    // Fills view k's state; true when the view is tested (views enabled, view k visible). Null:
    // no view is tested.
    bool (*view)(int32_t view, PassViewState* state) = nullptr;
};
extern PassViews g_PassViews;
// Outside room, intersect boundary, outside view and boundary view events.
void HandleOther();

// --- async ---
// What the async pass reaches above it: the host's request machinery (its threads and the request
// list) and the running room's sequences; null hooks do nothing. Calls queued for the main thread
// are run from the sprite module's queue.
struct AsyncPassHooks {
    void (*reapThreads)() = nullptr;
    // Walks the request list, delivering ready records through Run_AsyncEventOfType.
    void (*deliverRequests)() = nullptr;
    // The running room's sequences get each async event first.
    void (*sequenceRoomEvent)(int32_t type, int32_t subtype) = nullptr;
};
extern AsyncPassHooks g_AsyncPassHooks;
// The two locks of the async records, made on first use (thread-safe). Both are recursive: event
// code run while the pass holds them takes them again.
Mutex& Async_HttpMutex();
Mutex& Async_DsMutex();
// Holds "HttpMutex" and then "DsMutex" while queued results are delivered; both are released
// however the pass is left.
void Run_AsyncEvents();
// Sends async event (7, subtype) to every interested instance; subtypes outside 60..80, 65 and
// 76..79 are not delivered. Returns subtype - 60.
int32_t Run_AsyncEventOfType(int32_t subtype);
