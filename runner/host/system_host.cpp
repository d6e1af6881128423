/*
 * Fills the function slots through which the built-in, native-library, video, display and error
 * modules reach the runner. SystemHost_Install first hands five tables of routines to the misc
 * family by name, then sets the slots with plain functions or captureless lambdas. The lambdas
 * look up options, window state and the dialog provider when they are called, not at installation.
 */
#include "runner/host/system_host.h"

#include <span>
#include <string>

#include "runner/audio/audio_interface.h"
#include "runner/builtin/misc_registration.h"
#include "runner/datafile/data_file_services.h"
#include "runner/extension/extension_binding.h"
#include "runner/extension/extension_builtins.h"
#include "runner/extension/native_library.h"
#include "runner/extension/native_library_builtins.h"
#include "runner/file/save_location.h"
#include "runner/graphics/gif_capture.h"
#include "runner/graphics/video_builtins.h"
#include "runner/window/dialogs.h"
#include "runner/window/display_builtins.h"
#include "runner/host/dialog_host.h"
#include "runner/host/display_host.h"
#include "runner/window/os_queries.h"
#include "runner/instance/event_builtins.h"
#include "runner/host/game_options.h"
#include "runner/profiler/profiler.h"
#include "runner/host/system_builtins.h"
#include "runner/window/window.h"
#include "runner/net/async_builtins.h"
#include "runner/platform/runner_options.h"
#include "runner/script/error/error.h"

namespace system_host {

// Existence is checked first, so a missing file gives an empty string and the rule does not run
// for it. The rule's integer result is dropped; the path it writes is the answer.
std::string ExistingPath(int32_t (*rule)(std::string&, const char*), bool (*exists)(const char*), const char* name) {
    if (!exists(name)) return {};
    std::string path;
    rule(path, name);
    return path;
}

// The misc family takes these routines by name; its own table places them.
void ProvideToMisc(std::span<const BuiltinFunctionEntry> rows) {
    for (const BuiltinFunctionEntry& row : rows) Misc_ProvideRoutine(row.name, row.routine);
}

}  // namespace system_host

void SystemHost_Install() {
    system_host::ProvideToMisc(kEventBuiltins);
    system_host::ProvideToMisc(kAsyncEventBuiltins);
    system_host::ProvideToMisc(kNativeLibraryBuiltins);
    system_host::ProvideToMisc(kGifBuiltins);
    system_host::ProvideToMisc(kExtensionBuiltins);

    g_NativeLibraryServices.savePath = [](const char* name) {
        return system_host::ExistingPath(LoadSave_SavePath, LoadSave_SaveFileExists, name);
    };
    g_NativeLibraryServices.bundlePath = [](const char* name) {
        return system_host::ExistingPath(LoadSave_BundlePath, LoadSave_BundleFileExists, name);
    };
    g_NativeLibraryServices.wallpaper = Runner_IsLiveWallpaper;
    // The recording built-ins ask the same switch.
    if (!g_AudioHostServices.liveWallpaper) g_AudioHostServices.liveWallpaper = Runner_IsLiveWallpaper;
    // Read at each call, so a change of the option after installation still counts.
    g_NativeLibraryServices.callsOff = [] { return g_RunnerOptions.extensionsOff; };
    Extension_Install();
    g_GameOptionsHooks.preGraphicsInit = [](const char* path, const char* argument) {
        DLL_LoadAndCall(path, "PreGraphicsInitialisation", argument);
    };
    g_DataFileServices.readExtensions = Extension_ReadChunk;
    SystemFunctions_Install();
    g_VideoPlayerServices.bundlePath = [](const char* name) -> const char* {
        // Static so that the returned pointer outlives the call. The next call overwrites the
        // string, so a caller has to use or copy the path before asking again; a missing file
        // gives "" and not null.
        static std::string path;
        path = system_host::ExistingPath(LoadSave_BundlePath, LoadSave_BundleFileExists, name);
        return path.c_str();
    };
    DialogHost_Install();
    // The window's own answers; the graphics and input modules fill the rest of the display
    // services (surface size and placement, the GUI transform, the raw mouse of each device).
    if (!g_DisplayServices.windowWidth) g_DisplayServices.windowWidth = [] { return Window_State().clientWidth; };
    // A slot filled before this point keeps its function, as for the width above.
    if (!g_DisplayServices.windowHeight) g_DisplayServices.windowHeight = [] { return Window_State().clientHeight; };
    if (!g_DisplayServices.hasFocus) g_DisplayServices.hasFocus = [] { return Window_State().focus; };
    DisplayHost_Install();
    g_ErrorHooks.showDialog = [](const char* text, bool allowIgnore) {
        // True only for a dialog result of 1. Without an error provider the test stops before
        // ErrorDialog_Show and the answer is false.
        return g_DialogProvider.error && ErrorDialog_Show(text, allowIgnore) == 1;
    };
}
