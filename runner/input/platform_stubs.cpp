/*
 * Answers two families of script functions with 0 and a console line, so that scripts naming them
 * still run. Two tables tie the names to one shared handler per family, and Win8_RegisterBuiltins
 * hands both tables over. No state is kept between calls.
 */
#include "runner/input/platform_stubs.h"

#include "runner/script/error/console.h"
#include "runner/script/code/builtin_kit.h"

// Reads none of its arguments, which is why one handler can stand behind rows with different
// numbers. The result is a real 0, so a script testing a feature such as
// win8_device_touchscreen_available takes it as absent. The line is written again on each call.
BUILTIN(F_Win8NotSupported) {
    result.SetReal(0);
    DebugConsole.Output("Windows8 functionality not supported\n");
}

BUILTIN(F_UwpNotSupported) {
    result.SetReal(0);
    DebugConsole.Output("Windows UWP functionality not supported\n");
}

namespace platform_stubs_cpp {

// The names are what scripts use, so changing one breaks the scripts that call it. The handler
// ignores the number closing a row; it matters to the registration alone.
constexpr BuiltinFunctionEntry kWin8Rows[] = {
    {"win8_livetile_tile_notification", F_Win8NotSupported, 4},
    {"win8_livetile_tile_clear", F_Win8NotSupported, 0},
    {"win8_livetile_badge_notification", F_Win8NotSupported, 1},
    {"win8_livetile_badge_clear", F_Win8NotSupported, 0},
    {"win8_livetile_queue_enable", F_Win8NotSupported, 1},
    {"win8_appbar_enable", F_Win8NotSupported, 1},
    {"win8_appbar_add_element", F_Win8NotSupported, 6},
    {"win8_appbar_remove_element", F_Win8NotSupported, 1},
    {"win8_share_image", F_Win8NotSupported, 3},
    {"win8_share_screenshot", F_Win8NotSupported, 2},
    {"win8_share_file", F_Win8NotSupported, 3},
    {"win8_share_url", F_Win8NotSupported, 3},
    {"win8_share_text", F_Win8NotSupported, 3},
    {"win8_settingscharm_add_entry", F_Win8NotSupported, 2},
    {"win8_settingscharm_add_html_entry", F_Win8NotSupported, 3},
    {"win8_settingscharm_add_xaml_entry", F_Win8NotSupported, 4},
    {"win8_settingscharm_set_xaml_property", F_Win8NotSupported, 4},
    {"win8_settingscharm_get_xaml_property", F_Win8NotSupported, 3},
    {"win8_settingscharm_remove_entry", F_Win8NotSupported, 1},
    {"win8_search_enable", F_Win8NotSupported, 1},
    {"win8_search_disable", F_Win8NotSupported, 0},
    {"win8_search_add_suggestions", F_Win8NotSupported, 1},
    {"win8_device_touchscreen_available", F_Win8NotSupported, 0},
    {"win8_secondarytile_pin", F_Win8NotSupported, 8},
    {"win8_secondarytile_delete", F_Win8NotSupported, 1},
    {"win8_secondarytile_badge_notification", F_Win8NotSupported, 2},
    {"win8_livetile_notification_begin", F_Win8NotSupported, 1},
    {"win8_livetile_notification_secondary_begin", F_Win8NotSupported, 2},
    {"win8_livetile_notification_expiry", F_Win8NotSupported, 1},
    {"win8_livetile_notification_tag", F_Win8NotSupported, 1},
    {"win8_livetile_notification_text_add", F_Win8NotSupported, 1},
    {"win8_livetile_notification_image_add", F_Win8NotSupported, 1},
    {"win8_livetile_notification_end", F_Win8NotSupported, 0},
};

// This is not a copy of the table above with another prefix: uwp_appbar_add_element has 7 where
// the win8 entry has 6, and uwp_secondarytile_tile_clear has no win8 counterpart. Check a row
// against its own family when editing.
constexpr BuiltinFunctionEntry kUwpRows[] = {
    {"uwp_livetile_tile_clear", F_UwpNotSupported, 0},
    {"uwp_livetile_badge_notification", F_UwpNotSupported, 1},
    {"uwp_livetile_badge_clear", F_UwpNotSupported, 0},
    {"uwp_livetile_queue_enable", F_UwpNotSupported, 1},
    {"uwp_secondarytile_pin", F_UwpNotSupported, 8},
    {"uwp_secondarytile_delete", F_UwpNotSupported, 1},
    {"uwp_secondarytile_badge_notification", F_UwpNotSupported, 2},
    {"uwp_secondarytile_tile_clear", F_UwpNotSupported, 1},
    {"uwp_secondarytile_badge_clear", F_UwpNotSupported, 1},
    {"uwp_livetile_notification_begin", F_UwpNotSupported, 1},
    {"uwp_livetile_notification_secondary_begin", F_UwpNotSupported, 2},
    {"uwp_livetile_notification_expiry", F_UwpNotSupported, 1},
    {"uwp_livetile_notification_tag", F_UwpNotSupported, 1},
    {"uwp_livetile_notification_text_add", F_UwpNotSupported, 1},
    {"uwp_livetile_notification_image_add", F_UwpNotSupported, 1},
    {"uwp_livetile_notification_end", F_UwpNotSupported, 0},
    {"uwp_livetile_notification_template_add", F_UwpNotSupported, 1},
    {"uwp_appbar_enable", F_UwpNotSupported, 1},
    {"uwp_appbar_add_element", F_UwpNotSupported, 7},
    {"uwp_appbar_remove_element", F_UwpNotSupported, 1},
    {"uwp_device_touchscreen_available", F_UwpNotSupported, 0},
};

}  // namespace platform_stubs_cpp

// Despite its name it registers the uwp rows too, after the win8 ones, so one call brings in both
// families.
void Win8_RegisterBuiltins() {
    Builtins_Register(platform_stubs_cpp::kWin8Rows);
    Builtins_Register(platform_stubs_cpp::kUwpRows);
}

// These four hooks are empty on purpose and keep no state, so calling them in any order or more
// than once changes nothing. Platform_RegisterBuiltins adds no names; the tables above go in
// through Win8_RegisterBuiltins.
void Platform_StartGameHook() {}
void Platform_InitHook() {}
void Platform_ReleaseHook() {}
void Platform_RegisterBuiltins() {}
