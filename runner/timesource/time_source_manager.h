// The time-source manager: the three built-in roots, the map from a handle's index to its
// source, the checked operations the built-ins call, and the frame's tick and pass. A bad index
// or a kind of source an operation does not allow is refused with one line on the debug console.
#pragma once

#include <cstdint>
#include <vector>

#include "runner/timesource/time_source.h"

constexpr int32_t kTimeSourceGlobal = 0;
constexpr int32_t kTimeSourceGame = 1;
constexpr int32_t kTimeSourceCallLater = 2;

// Builds the roots and the map when they are missing (start-up); a second call changes nothing.
void TimeSource_Init();
// Deletes every script-made source and rebuilds the roots (tests, and a runner relaunch).
void TimeSource_Shutdown();
CTimeSource* TimeSource_Root(int32_t index);

// The runner tick: real time for the global root and the call_later root.
void TimeSource_TickRoots(int64_t microseconds);
// The frame's time-source pass: hands the time down and fires the due sources.
void TimeSource_RunPass(int64_t deltaTime);

CTimeSource* TimeSource_Find(int32_t index);
int32_t TimeSource_Create(int32_t parent, double period, int32_t units, const RValue& callback,
                          const RValue* arguments, int64_t repetitions, int32_t expiryType);
int32_t TimeSource_CallLater(double period, int32_t units, const RValue& callback, bool repeat);
void TimeSource_Cancel(int32_t index);
void TimeSource_Destroy(int32_t index);
void TimeSource_DestroyTree(int32_t index);
void TimeSource_UnregisterTree(int32_t index);
void TimeSource_Start(int32_t index);
void TimeSource_Pause(int32_t index);
void TimeSource_Resume(int32_t index);
void TimeSource_Stop(int32_t index);
void TimeSource_Reset(int32_t index);
void TimeSource_Reconfigure(int32_t index, double period, int32_t units, const RValue& callback,
                            const RValue* arguments, int64_t repetitions, int32_t expiryType);
// The queries: -1 for an index not in the map (after the message) or a kind that does not qualify.
double TimeSource_GetPeriod(int32_t index);
int64_t TimeSource_GetRepsCompleted(int32_t index);
int64_t TimeSource_GetRepsRemaining(int32_t index);
int32_t TimeSource_GetUnits(int32_t index);
double TimeSource_GetTimeRemaining(int32_t index);
int32_t TimeSource_GetState(int32_t index);
int32_t TimeSource_GetParent(int32_t index);
// False (after the message) when the index is not in the map.
bool TimeSource_GetChildren(int32_t index, std::vector<int32_t>* children);
bool TimeSource_Exists(int32_t index);
// Script-made sources still alive.
int32_t TimeSource_Count();
double Time_BpmToSeconds(double x);
double Time_SecondsToBpm(double x);
