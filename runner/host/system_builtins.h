// The system family: system queries, URLs, the pause state, input-recording switches, the
// display, device, application-surface and virtual-key rows and the platform stubs, with the
// rows other modules keep (cloud saves: runner/net/async_builtins.h; digests and base64:
// runner/buffer/digest_builtins.h; video: runner/graphics/video_builtins.h), registered in their
// fixed order by SystemFunctions_Register.
#pragma once

#include <cstdint>

#include "runner/script/code/builtin_kit.h"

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

BUILTIN(F_CodeIsCompiled);
BUILTIN(F_ReleaseMode);
BUILTIN(F_GetTimer);
BUILTIN(F_OsGetConfig);
BUILTIN(F_OsGetInfo);
BUILTIN(F_OsGetLanguage);
BUILTIN(F_OsGetRegion);
BUILTIN(F_OsPermission);
BUILTIN(F_OsIsNetworkConnected);
BUILTIN(F_OsPowersaveEnable);
BUILTIN(F_OsLockOrientation);
BUILTIN(F_OsSetOrientationLock);
BUILTIN(F_OsIsPaused);
BUILTIN(F_UrlOpen);
BUILTIN(F_UrlGetDomain);
BUILTIN(F_ShopLeaveRating);
BUILTIN(F_AnalyticsEvent);
BUILTIN(F_AnalyticsEventExt);
BUILTIN(F_ExtensionStubString);
BUILTIN(F_RecordInputPlayback);
BUILTIN(F_SaveInputPlayback);
BUILTIN(F_InputPlayback);
BUILTIN(F_StubZero);
BUILTIN(F_StubMinusOne);
