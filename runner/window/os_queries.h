// What the operating system answers the system built-ins: display DPI, version, language and
// region, network state, the machine identifier, opening a URL, and the hooks other platforms
// fill and this one leaves empty.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>

// The answers the system gives, which the host puts into the services below; tests put their own.
// Null entries use the system's answer as well.
struct OsQueryServices {
    double (*dpiX)() = nullptr;
    double (*dpiY)() = nullptr;
    bool (*networkConnected)() = nullptr;
    // Starts the user's browser on the URL; true when it started, else why not in *refusal.
    // Tests put a recorder here: the default spawns "xdg-open" with the URL as its one argument,
    // never through a shell, for web and file addresses only.
    bool (*openUrl)(const char* url, std::string* refusal) = nullptr;
    // The environment variable the locale is read from (tests).
    const char* (*environment)(const char* name) = nullptr;
    // The file the machine identifier is read from (tests); null: "/etc/machine-id".
    const char* machineIdFile = nullptr;
};
extern OsQueryServices g_OsQueryServices;

// The display's DPI as the window's back end reads it (SDL), 96 when it cannot tell.
double OS_SystemDpiX();
double OS_SystemDpiY();
// Some interface other than loopback is up, running and has an address (getifaddrs).
bool OS_SystemNetworkConnected();
// Spawns "xdg-open" with the URL as its one argument (no shell); true when it started, without
// waiting for its end. Anything but an http, https or file address is refused (false), and so is
// a start the system refuses, why in *refusal ("no xdg-open on the PATH"). The opener is handed
// its input from /dev/null, the runner's output and errors (its lines and its browser's reach the
// console) and no other descriptor, in a session of its own.
bool OS_SystemOpenUrl(const char* url, std::string* refusal);
// A program the game started, leading a session of its own, that has said all it had to (the
// desktop's file chooser, once it has answered): the game does not wait for its end. It is reaped
// as a frame sees it end, and what it started (its process group) is killed with it; one not ended
// within `graceMilliseconds` is killed so, and so is one still running at the process's end.
void OS_LetGo(pid_t pid, int graceMilliseconds);
// Each frame: the openers that ended are reaped without waiting, a failure said; so are the
// programs let go (OS_LetGo), killed once their grace is over.
void OS_WatchOpeners();
// At the process's end, whichever way it ends (the frame loop's quit, "-headless", a quit during
// the start, an error nobody caught, game_change): the openers are looked at once more without
// waiting for them, the failures seen said, and those still running are said and left to run;
// the programs let go that still run are killed and reaped.
void OS_LeaveOpeners();

// 96 when nothing better is known.
double Display_GetDpiX();
double Display_GetDpiY();
int32_t OS_GetDevice();
// The kernel release's major * 65536 + minor; -1 when unknown.
double OS_GetVersion();
bool OS_IsNetworkConnected();
// ISO 639 language and ISO 3166 region of the user's locale ("en", "GB"); empty when unset.
// Each call overwrites the text the previous call returned.
const char* OS_GetLanguage();
const char* OS_GetRegion();
// An identifier of this machine for this game: a digest of the system's machine id, never the
// id itself (it is not the game's to show); "NOT SUPPORTED" when the id cannot be read.
std::string OS_GetMachineGuid();
// The URL with "\" as "/" and every doubled "/" folded, except the "//" after a scheme's ":".
std::string OpenURL_Normalise(const char* url);
// 0 when the browser was started, 1 on failure (logged with its reason).
int32_t OpenURL(const char* url);
int32_t OS_GetOrientation();
int32_t Shop_LeaveRating();

// Empty on this platform.
void OS_SetPowerSaveHook(bool enable);
void OS_PlatformStubs();
void Platform_SetAllowedOrientations(bool landscape, bool landscapeFlipped, bool portrait, bool portraitFlipped);
void Platform_OptionsLoadedHook(const void* optionsIni);
void PauseEvent_Hook();
void Analytics_Event(const char* name);
void Analytics_EventExt(const char* name, const char* const* keys, const double* values, int32_t pairs);
int32_t OS_GetTypeCode();
// Live-wallpaper mode ("-wallpaper"), which the HTTP, recording and native-library built-ins
// refuse to run under (its window is wallpaper_window.h's). Off in every ordinary run.
bool Runner_IsLiveWallpaper();
