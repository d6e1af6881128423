// Touch gestures: fingers (button 1 of mouse devices 0..9) kept as touches with a short history,
// turned by recognisers into tap, double tap, drag, flick, pinch and rotate events of type 13.
// The recognisers queue events with their data; the host collects the instances each event goes
// to and performs it.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

enum GestureEvent : int32_t {
    kGestureTap = 0, kGestureDoubleTap, kGestureDragStart, kGestureDragging, kGestureDragEnd, kGestureFlick,
    kGesturePinchStart, kGesturePinchIn, kGesturePinchOut, kGesturePinchEnd,
    kGestureRotateStart, kGestureRotating, kGestureRotateEnd,
};
constexpr int32_t kGestureGlobalOffset = 64;

struct GestureSettings {
    int64_t dragTime = 160000;
    float dragDistance = 0.1f;
    float flickSpeed = 2.0f;
    int64_t doubleTapTime = 100000;
    float doubleTapDistance = 0.1f;
    float pinchDistance = 0.1f;
    float pinchAngleTowards = 45.0f;
    float pinchAngleAway = 45.0f;
    int64_t rotateTime = 160000;
    float rotateAngle = 5.0f;
    bool tapCount = true;
};
extern GestureSettings g_GestureSettings;

struct QueuedGesture {
    int32_t subtype;
    std::vector<std::pair<std::string, double>> data;
    std::vector<int32_t> targets;
};

struct GestureServices {
    // True when some object has a gesture event (asked once).
    bool (*interested)() = nullptr;
    int64_t (*now)() = nullptr;
    // Logical pixels per inch (null or 0: 96).
    void (*dpi)(float* x, float* y) = nullptr;
    // A window point in the room through a view (-1: the topmost visible view holding it).
    void (*windowToRoom)(int32_t view, float x, float y, float* rx, float* ry) = nullptr;
    // The view holding a window point, -1 for none.
    int32_t (*viewAt)(float x, float y) = nullptr;
    void (*windowToGui)(float x, float y, float* gx, float* gy) = nullptr;
    // The ids of the live instances under the window point whose objects have (13, subtype),
    // appended to ids (ids already there are not added twice).
    void (*collectTargets)(int32_t subtype, float x, float y, std::vector<int32_t>* ids) = nullptr;
    // Performs one queued event on its targets and its global variant everywhere.
    void (*dispatch)(const QueuedGesture& event) = nullptr;
};
extern GestureServices g_GestureServices;

// Once a frame from the mouse pass.
void Gesture_ProcessTouches();
// Deletes every gesture and queued event; touches stay.
void Gesture_ReleaseAll();
// Forgets touches, gestures, counters and the interest test (start-up and tests).
void Gesture_Reset();
// The events queued by the last processing, in order.
const std::vector<QueuedGesture>& Gesture_Queued();
// The gesture_* built-ins over the settings (gesture_builtins.cpp).
void Gesture_RegisterBuiltins();
