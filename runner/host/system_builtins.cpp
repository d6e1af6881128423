#include "runner/host/system_builtins.h"

#include <cstring>
#include <ctime>
#include <string>

#include "runner/buffer/digest_builtins.h"
#include "runner/datafile/data_file_header.h"
#include "runner/ds/ds_map.h"
#include "runner/platform/ascii.h"
#include "runner/window/display_builtins.h"
#include "runner/window/os_queries.h"
#include "runner/host/file_host.h"
#include "runner/host/platform_services.h"
#include "runner/host/store_standin.h"
#include "runner/file/save_location.h"
#include "runner/graphics/device.h"
#include "runner/graphics/render_state_manager.h"
#include "runner/graphics/video_builtins.h"
#include "runner/graphics/view_2d.h"
#include "runner/input/interaction_builtins.h"
#include "runner/instance/variables/builtin_variables_init.h"
#include "runner/net/async_builtins.h"
#include "runner/platform/timing.h"
#include "runner/script/error/console.h"
#include "runner/script/error/error.h"
#include "runner/script/value/conversions.h"
#include "runner/script/value/ref_string.h"
#include "runner/script/value/rvalue.h"

SystemServices g_SystemServices;

namespace system_builtins {

struct PauseState {
    bool requested = false;
    bool paused = false;
};
PauseState g_pause;

void SetText(RValue& result, const char* text) {
    result.Free();
    RValue_InitString(&result, text ? text : "");
}

// url_open's whole check: count, kind, then the text's protocol (http or https), or a saved or
// included file.
void OpenUrlArgument(RValue& result, const ArgView& a) {
    result.SetReal(0.0);
    if (!a.ExpectText(1, "Illegal argument count")) return;
    if (a.Kind(0) != VALUE_STRING) {
        Script_RuntimeError("Illegal argument type");
        return;
    }
    const std::string text = a.String(0);
    const size_t colon = text.find(':');
    std::string target;
    if (colon == std::string::npos || colon == 1) {
        std::string path;
        if (LoadSave_SaveFileExists(text.c_str())) LoadSave_SavePath(path, text.c_str());
        else if (LoadSave_BundleFileExists(text.c_str())) LoadSave_BundlePath(path, text.c_str());
        else {
            Script_RuntimeError(
                "Protocol missing from URL. Should start with http, https, mailto etc or reference a saved or included "
                "file.");
            return;
        }
        if (path.empty()) return;
        target = "file:/" + path;
    } else {
        // Only web addresses go to the desktop's opener: any other scheme could start whatever
        // program the desktop has registered for it (an included or saved file is opened above,
        // by the path the runner made itself).
        if (!Ascii_StartsWithNoCase(text, "http://") && !Ascii_StartsWithNoCase(text, "https://")) {
            Script_RuntimeError("Requested URI protocol is not supported.");
            return;
        }
        target = text;
    }
    result.SetReal(OpenURL(target.c_str()) == 0 ? 1.0 : 0.0);
}

// The rows in registration order.
const BuiltinFunctionEntry kVirtualKeys[] = {
    {"virtual_key_add", F_VirtualKeyAdd, 5},
    {"virtual_key_delete", F_VirtualKeyDelete, 1},
    {"virtual_key_show", F_VirtualKeyShow, 1},
    {"virtual_key_hide", F_VirtualKeyHide, 1},
};
const BuiltinFunctionEntry kUrlsToOs[] = {
    {"url_open", F_UrlOpen, 1},
    {"url_open_ext", F_UrlOpen, 2},
    {"url_open_full", F_UrlOpen, 3},
    {"url_get_domain", F_UrlGetDomain, 1},
    {"shop_leave_rating", F_ShopLeaveRating, 4},
    {"get_timer", F_GetTimer, 0},
    {"os_get_config", F_OsGetConfig, 0},
    {"os_get_info", F_OsGetInfo, 0},
    {"os_get_language", F_OsGetLanguage, 0},
    {"os_get_region", F_OsGetRegion, 0},
    {"os_request_permission", F_OsPermission, 1},
    {"os_check_permission", F_OsPermission, 1},
    {"code_is_compiled", F_CodeIsCompiled, 0},
};
const BuiltinFunctionEntry kDisplayAndDevice[] = {
    {"display_get_dpi_x", F_DisplayGetDpiX, 0},
    {"display_get_dpi_y", F_DisplayGetDpiY, 0},
    {"display_get_gui_width", F_DisplayGetGuiWidth, 0},
    {"display_get_gui_height", F_DisplayGetGuiHeight, 0},
    {"display_set_gui_size", F_DisplaySetGuiSize, 2},
    {"display_set_gui_maximise", F_DisplaySetGuiMaximise, 2},
    {"display_set_gui_maximize", F_DisplaySetGuiMaximise, 2},
    {"device_mouse_x_to_gui", F_DeviceMouseXToGui, 1},
    {"device_mouse_y_to_gui", F_DeviceMouseYToGui, 1},
    {"device_mouse_raw_x", F_DeviceMouseRawX, 1},
    {"device_mouse_raw_y", F_DeviceMouseRawY, 1},
    {"device_mouse_check_button", F_DeviceMouseCheckButton, 2},
    {"device_mouse_check_button_pressed", F_DeviceMouseCheckButtonPressed, 2},
    {"device_mouse_check_button_released", F_DeviceMouseCheckButtonReleased, 2},
    {"device_mouse_x", F_DeviceMouseX, 1},
    {"device_mouse_y", F_DeviceMouseY, 1},
    {"device_get_tilt_x", F_StubZero, 0},
    {"device_get_tilt_y", F_StubZero, 0},
    {"device_get_tilt_z", F_StubZero, 0},
    {"device_is_keypad_open", F_StubZero, 0},
    {"Qazo_IsKeypadOpen", F_StubZero, 0},
    {"os_is_paused", F_OsIsPaused, 0},
    {"window_has_focus", F_WindowHasFocus, 0},
};
const BuiltinFunctionEntry kRest[] = {
    {"os_is_network_connected", F_OsIsNetworkConnected, 0},
    {"os_powersave_enable", F_OsPowersaveEnable, 1},
    {"os_lock_orientation", F_OsLockOrientation, 1},
    {"os_set_orientation_lock", F_OsSetOrientationLock, 2},
    {"analytics_event", F_AnalyticsEvent, 1},
    {"analytics_event_ext", F_AnalyticsEventExt, -1},
    {"zvs_release_mode", F_ReleaseMode, 1},
    {"application_surface_enable", F_ApplicationSurfaceEnable, 1},
    {"application_surface_is_enabled", F_ApplicationSurfaceIsEnabled, 0},
    {"application_surface_draw_enable", F_ApplicationSurfaceDrawEnable, 1},
    {"application_get_position", F_ApplicationGetPosition, 0},
    {"extension_stubfunc_string", F_ExtensionStubString, 0},
    {"vrq_record_input_playback", F_RecordInputPlayback, 1},
    {"vrq_save_input_playback", F_SaveInputPlayback, 1},
    {"vrq_input_playback", F_InputPlayback, 1},
};
// One routine answering 0 serves these.
const BuiltinFunctionEntry kZeroStubs[] = {
    {"push_local_notification", F_StubZero, 4},
    {"push_get_first_local_notification", F_StubZero, 1},
    {"push_get_next_local_notification", F_StubZero, 1},
    {"push_cancel_local_notification", F_StubZero, 1},
    {"push_get_application_badge_number", F_StubZero, 0},
    {"push_set_application_badge_number", F_StubZero, 1},
    {"achievement_available", F_StubZero, 0},
    {"achievement_post_score", F_StubZero, 2},
    {"achievement_post", F_StubZero, 2},
    {"achievement_increment", F_StubZero, 2},
    {"achievement_event", F_StubZero, 1},
    {"achievement_login", F_StubZero, 0},
    {"achievement_logout", F_StubZero, 0},
    {"achievement_reset", F_StubZero, 0},
    {"achievement_show_achievements", F_StubZero, 0},
    {"achievement_show", F_StubZero, 2},
    {"achievement_show_leaderboards", F_StubZero, 0},
    {"achievement_load_friends", F_StubZero, 0},
    {"achievement_load_leaderboard", F_StubZero, 4},
    {"achievement_get_pic", F_StubZero, 1},
    {"achievement_get_info", F_StubZero, 1},
    {"achievement_load_progress", F_StubZero, 0},
    {"achievement_send_challenge", F_StubZero, 5},
    {"achievement_get_challenges", F_StubZero, 0},
    {"achievement_show_challenge_notifications", F_StubZero, 3},
    {"achievement_login_status", F_StubZero, 0},
    // The store's statistics (every one reads 0, a write keeps nothing) and its leaderboard
    // downloads (a request that is never answered): the store stand-in keeps neither.
    {"steam_get_stat_int", F_StubZero, 1},
    {"steam_set_stat_int", F_StubZero, 2},
    {"steam_download_scores_around_user", F_StubZero, 3},
    {"clickable_add", F_StubZero, 6},
    {"clickable_add_ext", F_StubZero, 8},
    {"clickable_change", F_StubZero, 4},
    {"clickable_change_ext", F_StubZero, 5},
    {"clickable_delete", F_StubZero, 1},
    {"clickable_exists", F_StubZero, 1},
    {"clickable_set_style", F_StubZero, 2},
    {"winphone_tile_title", F_StubZero, 1},
    {"winphone_tile_count", F_StubZero, 1},
    {"winphone_tile_back_title", F_StubZero, 1},
    {"winphone_tile_back_content", F_StubZero, 1},
    {"winphone_tile_back_content_wide", F_StubZero, 1},
    {"winphone_tile_front_image", F_StubZero, 1},
    {"winphone_tile_front_image_small", F_StubZero, 1},
    {"winphone_tile_front_image_wide", F_StubZero, 1},
    {"winphone_tile_back_image", F_StubZero, 1},
    {"winphone_tile_back_image_wide", F_StubZero, 1},
    {"winphone_tile_background_color", F_StubZero, 1},
    {"winphone_tile_background_colour", F_StubZero, 1},
    {"winphone_tile_icon_image", F_StubZero, 1},
    {"winphone_tile_small_icon_image", F_StubZero, 1},
    {"winphone_tile_wide_content", F_StubZero, 2},
    {"winphone_tile_cycle_images", F_StubZero, -1},
    {"winphone_tile_small_background_image", F_StubZero, 1},
    {"extension_stubfunc_real", F_StubZero, 0},
    {"vrq_rewarded_ad", F_StubZero, 6},
    {"vrq_file_sync", F_StubZero, -1},
};
// The console-platform names answer -1. Only the names this runner knows are listed; a game
// that calls another one fails to link its name, which says what is missing.
const BuiltinFunctionEntry kConsoleStubs[] = {
    {"xboxone_get_user_count", F_StubMinusOne, 0},
};

}  // namespace system_builtins


void PauseEvent_Request() { system_builtins::g_pause.requested = true; }

void PauseEvent_Update() {
    PauseEvent_Hook();
    system_builtins::PauseState& p = system_builtins::g_pause;
    if (p.requested) {
        DebugConsole.Output("Pause event has been registered for this frame\n");
        p.paused = true;
        p.requested = false;
    } else if (p.paused) {
        DebugConsole.Output("Pause event has been unregistered\n");
        p.paused = false;
    }
}

bool PauseEvent_IsPaused() { return system_builtins::g_pause.paused; }
void PauseEvent_Reset() { system_builtins::g_pause = {}; }

void SystemFunctions_Register() {
    using namespace system_builtins;
    OS_PlatformStubs();
    Builtins_Register(kVirtualKeys);
    Builtins_Register(kCloudBuiltins);
    Builtins_Register(kUrlsToOs);
    Builtins_Register(kDisplayAndDevice);
    Builtins_Register(kDigestBuiltins);
    Builtins_Register(kRest);
    Builtins_Register(kVideoBuiltins);
    Builtins_Register(kZeroStubs);
    Builtins_Register(kConsoleStubs);
    // The store platform's calls: our stand-in, from a file in the save area.
    Builtins_Register(StoreStandIn_Rows());
    Builtins_Register(SaveFailure_Rows());
}

void SystemFunctions_Install() {
    g_Registrar_Runner = SystemFunctions_Register;
    VariableServices& v = g_VariableServices;
    v.osVersion = [] { return int32_t(OS_GetVersion()); };
    v.calendar = [](std::tm* out) {
        const std::time_t now = std::time(nullptr);
        return localtime_r(&now, out) != nullptr;
    };
    v.displayAA = [] {
        const GraphicsDevice* device = Graphics_Device();
        return device ? device->MultisampleCaps() : 0;
    };
    v.markRenderStateDirty = RenderStateManager::MarkDirty;
    // browser_width and browser_height: the drawing surface the device was made or resized with.
    v.browserWidth = Graphics_GetBackBufferWidth;
    v.browserHeight = Graphics_GetBackBufferHeight;
    g_SystemServices.setReleaseMode = Runner_SetReleaseMode;
}

BUILTIN(F_CodeIsCompiled) {
    result.SetReal(1.0);
}

BUILTIN(F_ReleaseMode) {
    result.SetUndefined();
    // The checks stay on exactly when the argument is below 0.5: release mode is the opposite.
    const ArgView a(argc, args);
    if (a.Has(0) && g_SystemServices.setReleaseMode) g_SystemServices.setReleaseMode(!(a.Real(0) < 0.5));
}

BUILTIN(F_GetTimer) {
    result.SetReal(double(Timing_Time()));
}

BUILTIN(F_OsGetConfig) {
    system_builtins::SetText(result, DataFile_Header().configName.c_str());
}

BUILTIN(F_OsGetInfo) {
    const char* keys[] = {"video_adapter_description",          "video_adapter_vendorid",
                          "video_adapter_deviceid",             "video_adapter_subsysid",
                          "video_adapter_revision",             "video_adapter_dedicatedvideomemory",
                          "video_adapter_dedicatedsystemmemory", "video_adapter_sharedsystemmemory",
                          "udid",                               "is64bit"};
    const std::string udid = OS_GetMachineGuid();
    const bool withUdid = udid != "NOT YET SUPPORTED" && udid != "NOT SUPPORTED";
    const std::string cut = udid.substr(0, 2047);
    const DisplayAdapterInfo adapter = Display_AdapterInfo();
    const double reals[] = {0,
                            adapter.vendorId,
                            adapter.deviceId,
                            adapter.subsysId,
                            adapter.revision,
                            adapter.dedicatedVideoMemory,
                            adapter.dedicatedSystemMemory,
                            adapter.sharedSystemMemory,
                            0,
                            1};
    const char* texts[] = {adapter.description.c_str(), nullptr, nullptr, nullptr, nullptr, nullptr,
                           nullptr, nullptr, cut.c_str(), nullptr};
    const int32_t map = DsMap_CreateFromPairs(8, keys, reals, texts);
    if (withUdid) DsMap_AddString(map, "udid", cut.c_str());
    DsMap_AddReal(map, "is64bit", 1.0);
    // The device handles of another platform's graphics interface: this one has none to give.
    if (CDS_Map* made = DsMap_Get(map)) {
        for (const char* key : {"video_d3d11_device", "video_d3d11_context", "video_d3d11_swapchain"}) {
            RValue k, v;
            RValue_InitString(&k, key);
            v.InitPointer(nullptr);
            made->Add(k, v);
            k.Free();
        }
    }
    result.SetReal(map);
}

BUILTIN(F_OsGetLanguage) {
    system_builtins::SetText(result, OS_GetLanguage());
}

BUILTIN(F_OsGetRegion) {
    system_builtins::SetText(result, OS_GetRegion());
}

BUILTIN(F_OsPermission) {
    result.SetReal(0.0);
}

BUILTIN(F_OsIsNetworkConnected) {
    const ArgView a(argc, args);
    const int32_t mode = a.Has(0) ? a.Int32(0) : 1;
    result.SetBool(false);
    if (mode < 0 || mode > 3) {
        Script_RuntimeError("os_is_network_connected called with unsupported attempt_connection parameter (%d)\n", mode);
        return;
    }
    result.SetBool(OS_IsNetworkConnected());
}

BUILTIN(F_OsPowersaveEnable) {
    result.SetUndefined();
    const ArgView a(argc, args);
    OS_SetPowerSaveHook(a.Has(0) && a.Bool(0));
}

BUILTIN(F_OsLockOrientation) {
    result.SetReal(0.0);
}

BUILTIN(F_OsSetOrientationLock) {
    result.SetReal(0.0);
}

BUILTIN(F_OsIsPaused) {
    result.SetReal(PauseEvent_IsPaused() ? 1.0 : 0.0);
}

BUILTIN(F_UrlOpen) {
    // url_open_ext and url_open_full open their first argument alone.
    system_builtins::OpenUrlArgument(result, ArgView(argc == 0 ? 0 : 1, args));
}

BUILTIN(F_UrlGetDomain) {
    system_builtins::SetText(result, "localhost");
}

BUILTIN(F_ShopLeaveRating) {
    result.SetUndefined();
    Shop_LeaveRating();
}

BUILTIN(F_AnalyticsEvent) {
    result.SetUndefined();
    const ArgView a(argc, args);
    Analytics_Event(a.Has(0) ? a.String(0) : "");
}

BUILTIN(F_AnalyticsEventExt) {
    result.SetUndefined();
    const ArgView a(argc, args);
    const char* name = a.Has(0) ? a.String(0) : "";
    std::vector<const char*> keys;
    std::vector<double> values;
    for (int32_t i = 1; i + 1 < argc; i += 2) {
        if (a.Kind(i) != VALUE_STRING || a.Kind(i + 1) != VALUE_REAL) {
            Script_RuntimeError("malformed analytics parameter must be string, number pair");
            return;
        }
        keys.push_back(a.String(i));
        values.push_back(a[i + 1].real);
    }
    if (keys.empty()) Analytics_Event(name);
    else Analytics_EventExt(name, keys.data(), values.data(), int32_t(keys.size()));
}

BUILTIN(F_ExtensionStubString) {
    system_builtins::SetText(result, "");
}

BUILTIN(F_RecordInputPlayback) {
    result.SetUndefined();
    const ArgView a(argc, args);
    if (g_SystemServices.recordStart) g_SystemServices.recordStart(a.Has(0) ? a.Int32(0) : 0);
}

BUILTIN(F_SaveInputPlayback) {
    result.SetUndefined();
    const ArgView a(argc, args);
    if (g_SystemServices.recordSave && a.Has(0)) g_SystemServices.recordSave(a.String(0));
}

BUILTIN(F_InputPlayback) {
    result.SetUndefined();
    const ArgView a(argc, args);
    if (!a.Has(0) || !g_SystemServices.playbackLoad) return;
    if (g_SystemServices.playbackLoad(a.String(0)) && g_SystemServices.playbackStart)
        g_SystemServices.playbackStart();
}

BUILTIN(F_StubZero) {
    result.SetReal(0.0);
}

BUILTIN(F_StubMinusOne) {
    result.SetReal(-1.0);
}
