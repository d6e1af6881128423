#include "runner/input/platform_stubs.h"

#include "runner/script/error/console.h"
#include "runner/script/registry/function_registry.h"
#include "runner/script/value/rvalue.h"

namespace platform_stubs_cpp {

struct Stub {
    const char* name;
    int32_t arguments;
};

constexpr Stub kWin8[] = {{"win8_livetile_tile_notification", 4}, {"win8_livetile_tile_clear", 0},
    {"win8_livetile_badge_notification", 1}, {"win8_livetile_badge_clear", 0}, {"win8_livetile_queue_enable", 1},
    {"win8_appbar_enable", 1}, {"win8_appbar_add_element", 6}, {"win8_appbar_remove_element", 1},
    {"win8_share_image", 3}, {"win8_share_screenshot", 2}, {"win8_share_file", 3}, {"win8_share_url", 3},
    {"win8_share_text", 3}, {"win8_settingscharm_add_entry", 2}, {"win8_settingscharm_add_html_entry", 3},
    {"win8_settingscharm_add_xaml_entry", 4}, {"win8_settingscharm_set_xaml_property", 4},
    {"win8_settingscharm_get_xaml_property", 3}, {"win8_settingscharm_remove_entry", 1}, {"win8_search_enable", 1},
    {"win8_search_disable", 0}, {"win8_search_add_suggestions", 1}, {"win8_device_touchscreen_available", 0},
    {"win8_secondarytile_pin", 8}, {"win8_secondarytile_delete", 1}, {"win8_secondarytile_badge_notification", 2},
    {"win8_livetile_notification_begin", 1}, {"win8_livetile_notification_secondary_begin", 2},
    {"win8_livetile_notification_expiry", 1}, {"win8_livetile_notification_tag", 1},
    {"win8_livetile_notification_text_add", 1}, {"win8_livetile_notification_image_add", 1},
    {"win8_livetile_notification_end", 0}};

constexpr Stub kUwp[] = {{"uwp_livetile_tile_clear", 0}, {"uwp_livetile_badge_notification", 1},
    {"uwp_livetile_badge_clear", 0}, {"uwp_livetile_queue_enable", 1}, {"uwp_secondarytile_pin", 8},
    {"uwp_secondarytile_delete", 1}, {"uwp_secondarytile_badge_notification", 2}, {"uwp_secondarytile_tile_clear", 1},
    {"uwp_secondarytile_badge_clear", 1}, {"uwp_livetile_notification_begin", 1},
    {"uwp_livetile_notification_secondary_begin", 2}, {"uwp_livetile_notification_expiry", 1},
    {"uwp_livetile_notification_tag", 1}, {"uwp_livetile_notification_text_add", 1},
    {"uwp_livetile_notification_image_add", 1}, {"uwp_livetile_notification_end", 0},
    {"uwp_livetile_notification_template_add", 1}, {"uwp_appbar_enable", 1}, {"uwp_appbar_add_element", 7},
    {"uwp_appbar_remove_element", 1}, {"uwp_device_touchscreen_available", 0}};

}  // namespace platform_stubs_cpp

using namespace platform_stubs_cpp;

void F_Win8NotSupported(RValue& result, QZObjectBase*, QZObjectBase*, int32_t, RValue*) {
    result.SetReal(0);
    DebugConsole.Output("Windows8 functionality not supported\n");
}

void F_UwpNotSupported(RValue& result, QZObjectBase*, QZObjectBase*, int32_t, RValue*) {
    result.SetReal(0);
    DebugConsole.Output("Windows UWP functionality not supported\n");
}

void Win8_RegisterBuiltins() {
    for (const Stub& s : kWin8) Function_Add(s.name, F_Win8NotSupported, s.arguments, true);
    for (const Stub& s : kUwp) Function_Add(s.name, F_UwpNotSupported, s.arguments, true);
}

void Platform_StartGameHook() {}
void Platform_InitHook() {}
void Platform_ReleaseHook() {}
void Platform_RegisterBuiltins() {}
