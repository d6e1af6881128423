#include "runner/host/system_host.h"

#include "runner/audio/audio_interface.h"
#include "runner/builtin/misc_registration.h"
#include "runner/datafile/data_file_services.h"
#include "runner/host/dialogs.h"
#include "runner/host/display_builtins.h"
#include "runner/host/display_host.h"
#include "runner/host/os_queries.h"
#include "runner/host/event_builtins.h"
#include "runner/host/extensions.h"
#include "runner/host/gif_capture.h"
#include "runner/host/game_options.h"
#include "runner/host/native_library.h"
#include "runner/host/profiler.h"
#include "runner/host/save_location.h"
#include "runner/host/sdl/sdl_dialogs.h"
#include "runner/host/system_builtins.h"
#include "runner/host/video_builtins.h"
#include "runner/host/window.h"
#include "runner/platform/runner_options.h"
#include "runner/script/error/error.h"

namespace system_host {

std::string ExistingPath(int32_t (*rule)(std::string&, const char*), bool (*exists)(const char*), const char* name) {
    if (!exists(name)) return {};
    std::string path;
    rule(path, name);
    return path;
}

}  // namespace system_host

void SystemHost_Install() {
    Misc_ProvideRoutine("event_inherited", F_EventInherited);
    Misc_ProvideRoutine("event_perform", F_EventPerform);
    Misc_ProvideRoutine("event_perform_async", F_EventPerformAsync);
    Misc_ProvideRoutine("event_user", F_EventUser);
    Misc_ProvideRoutine("event_perform_object", F_EventPerformObject);
    Misc_ProvideRoutine("external_define", F_ExternalDefine);
    Misc_ProvideRoutine("external_call", F_ExternalCall);
    Misc_ProvideRoutine("external_free", F_ExternalFree);
    Misc_ProvideRoutine("gif_add_surface", F_GifAddSurface);
    Misc_ProvideRoutine("gif_save", F_GifSave);
    Misc_ProvideRoutine("gif_save_buffer", F_GifSaveBuffer);
    Misc_ProvideRoutine("gif_open", F_GifOpen);
    Misc_ProvideRoutine("extension_exists", F_ExtensionExists);
    Misc_ProvideRoutine("extension_get_version", F_ExtensionGetVersion);
    Misc_ProvideRoutine("extension_get_options", F_ExtensionGetOptions);
    Misc_ProvideRoutine("extension_get_option_count", F_ExtensionGetOptionCount);
    Misc_ProvideRoutine("extension_get_option_names", F_ExtensionGetOptionNames);
    Misc_ProvideRoutine("extension_get_option_value", F_ExtensionGetOptionValue);

    g_NativeLibraryServices.savePath = [](const char* name) {
        return system_host::ExistingPath(LoadSave_SavePath, LoadSave_SaveFileExists, name);
    };
    g_NativeLibraryServices.bundlePath = [](const char* name) {
        return system_host::ExistingPath(LoadSave_BundlePath, LoadSave_BundleFileExists, name);
    };
    g_NativeLibraryServices.wallpaper = Runner_IsLiveWallpaper;
    // The recording built-ins ask the same switch.
    if (!g_AudioHostServices.liveWallpaper) g_AudioHostServices.liveWallpaper = Runner_IsLiveWallpaper;
    g_NativeLibraryServices.callsOff = [] { return g_RunnerOptions.extensionsOff; };
    Extension_Install();
    g_GameOptionsHooks.preGraphicsInit = [](const char* path, const char* argument) {
        DLL_LoadAndCall(path, "PreGraphicsInitialisation", argument);
    };
    g_DataFileServices.readExtensions = Extension_ReadChunk;
    SystemFunctions_Install();
    g_VideoPlayerServices.bundlePath = [](const char* name) -> const char* {
        static std::string path;
        path = system_host::ExistingPath(LoadSave_BundlePath, LoadSave_BundleFileExists, name);
        return path.c_str();
    };
    SdlDialogs_Install(g_DialogProvider);
    // The window's own answers; the graphics and input modules fill the rest of the display
    // services (surface size and placement, the GUI transform, the raw mouse of each device).
    if (!g_DisplayServices.windowWidth) g_DisplayServices.windowWidth = [] { return Window_State().clientWidth; };
    if (!g_DisplayServices.windowHeight) g_DisplayServices.windowHeight = [] { return Window_State().clientHeight; };
    if (!g_DisplayServices.hasFocus) g_DisplayServices.hasFocus = [] { return Window_State().focus; };
    DisplayHost_Install();
    g_ErrorHooks.showDialog = [](const char* text, bool allowIgnore) {
        return g_DialogProvider.error && ErrorDialog_Show(text, allowIgnore) == 1;
    };
}
