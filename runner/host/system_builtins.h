// The system family: system queries, URLs, the pause state, input-recording switches, the
// display, device, application-surface and virtual-key rows, the video rows and the platform
// stubs, registered in their fixed order by SystemFunctions_Register.
#pragma once

#include <cstdint>

#include "runner/script/registry/function_registry.h"

// What the system rows reach elsewhere; null entries answer as on a machine without it.
struct SystemServices {
    // The runtime's extra value checks on (false) or off (true).
    void (*setReleaseMode)(bool release) = nullptr;
    // Input recording and playback of the input module.
    void (*recordStart)(int32_t flag) = nullptr;
    void (*recordSave)(const char* file) = nullptr;
    bool (*playbackLoad)(const char* file) = nullptr;
    void (*playbackStart)() = nullptr;
};
extern SystemServices g_SystemServices;

// The pause notice of the system: requested by the host, turned into one paused frame.
void PauseEvent_Request();
// Run once a frame in the input phase.
void PauseEvent_Update();
bool PauseEvent_IsPaused();
void PauseEvent_Reset();

// The family's registrar (the runner's own slot of the registration pass).
void SystemFunctions_Register();
// Fills the registration slot.
void SystemFunctions_Install();

#define SYSTEM_ROUTINE(name) \
    void name(RValue& result, QZObjectBase* self, QZObjectBase* other, int32_t argc, RValue* args)
SYSTEM_ROUTINE(F_CodeIsCompiled);
SYSTEM_ROUTINE(F_ReleaseMode);
SYSTEM_ROUTINE(F_GetTimer);
SYSTEM_ROUTINE(F_OsGetConfig);
SYSTEM_ROUTINE(F_OsGetInfo);
SYSTEM_ROUTINE(F_OsGetLanguage);
SYSTEM_ROUTINE(F_OsGetRegion);
SYSTEM_ROUTINE(F_OsPermission);
SYSTEM_ROUTINE(F_OsIsNetworkConnected);
SYSTEM_ROUTINE(F_OsPowersaveEnable);
SYSTEM_ROUTINE(F_OsLockOrientation);
SYSTEM_ROUTINE(F_OsSetOrientationLock);
SYSTEM_ROUTINE(F_OsIsPaused);
SYSTEM_ROUTINE(F_UrlOpen);
SYSTEM_ROUTINE(F_UrlGetDomain);
SYSTEM_ROUTINE(F_ShopLeaveRating);
SYSTEM_ROUTINE(F_AnalyticsEvent);
SYSTEM_ROUTINE(F_AnalyticsEventExt);
SYSTEM_ROUTINE(F_ExtensionStubString);
SYSTEM_ROUTINE(F_RecordInputPlayback);
SYSTEM_ROUTINE(F_SaveInputPlayback);
SYSTEM_ROUTINE(F_InputPlayback);
SYSTEM_ROUTINE(F_StubZero);
SYSTEM_ROUTINE(F_StubMinusOne);
#undef SYSTEM_ROUTINE
