// The gesture events (13, subtype) of the input module's gestures: which objects want them, the
// instances under a gesture's point, and the events themselves with their event_data map.
// Filled into the gestures' services at start-up; the mouse pass processes the frame's touches.
#pragma once

#include <cstdint>
#include <vector>

struct QueuedGesture;

// True when some object has a gesture event, on the instance under it or its global variant.
bool GestureEvents_Wanted();
// The ids of the live instances under (x, y) whose objects have (13, subtype), appended to ids
// (ids already there are not added twice).
void GestureEvents_CollectTargets(int32_t subtype, float x, float y, std::vector<int32_t>* ids);
// The event on its targets that still exist, then its global variant on every instance of the
// objects that have it; event_data is the gesture's map while they run.
void GestureEvents_Dispatch(const QueuedGesture& event);
// Once a frame from the mouse pass (games of the first file version have no gestures): the last
// frame's event maps go, then the touches are processed.
void GestureEvents_ProcessTouches();
