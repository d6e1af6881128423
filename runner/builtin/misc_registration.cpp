/*
 * Builds the misc family's part of the built-in function table from constant row groups, some of
 * whose rows carry no routine of their own. Routines handed in by name collect in one shared map,
 * and registration looks each empty row up there before passing its group on. The lookup happens
 * once, during registration, so providers, the game header and the store platform switch must all
 * be in place before Misc_RegisterFunctions runs. Which groups are passed on, and in what order,
 * decides the index of each later entry.
 */
#include "runner/builtin/misc_registration.h"

#include <cstdint>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "runner/builtin/date_builtins.h"
#include "runner/builtin/misc_builtins.h"
#include "runner/builtin/variable_builtins.h"
#include "runner/datafile/data_file_header.h"
#include "runner/script/code/builtin_kit.h"
#include "runner/script/value/rvalue.h"

namespace misc_registration {

// Maps a built-in's script name to the routine handed in for it. The map is created on the first
// call, so a provider may run during static initialisation without depending on the order in which
// source files are initialised.
std::unordered_map<std::string, BuiltinRoutine>& Provided() {
    static std::unordered_map<std::string, BuiltinRoutine> routines;
    return routines;
}

BUILTIN(F_MiscNotProvided) { result.SetUndefined(); }

// Tested against the header's optionFlags; this bit alone is enough to leave the native-library
// rows out.
constexpr uint64_t kStorePlatformOption = 0x1000;

// All five rows are empty here, so each answers undefined unless a routine was handed in under
// exactly this spelling.
constexpr BuiltinFunctionEntry kEvents[] = {
    {"event_inherited", nullptr, 0}, {"event_perform", nullptr, 2}, {"event_perform_async", nullptr, 2},
    {"event_user", nullptr, 1},      {"event_perform_object", nullptr, 3},
};

constexpr BuiltinFunctionEntry kNativeLibraries[] = {
    {"external_define", nullptr, -1}, {"external_call", nullptr, -1}, {"external_free", nullptr, 1},
};

// Mixed group: the two window rows and the call stack row wait for a provider, the others are
// bound here.
constexpr BuiltinFunctionEntry kDebug[] = {
    {"window_handle", nullptr, 0},
    {"window_device", nullptr, 0},
    {"show_debug_message", F_ShowDebugMessage, -1},
    {"show_debug_message_ext", F_ShowDebugMessageExt, 2},
    {"show_debug_overlay", F_ShowDebugOverlay, -1},
    {"is_debug_overlay_open", F_IsDebugOverlayOpen, 0},
    {"show_debug_log", F_ShowDebugLog, 1},
    {"debug_event", F_DebugEvent, -1},
    {"debug_get_callstack", nullptr, 0},
};

constexpr BuiltinFunctionEntry kGif[] = {
    {"gif_add_surface", nullptr, 3}, {"gif_save", nullptr, 2}, {"gif_save_buffer", nullptr, 1}, {"gif_open", nullptr, -1},
};

// Each row has its routine, so the map is not consulted for this group and a routine handed in
// under one of these names has no effect.
constexpr BuiltinFunctionEntry kAlarmsAndVariables[] = {
    {"alarm_set", F_AlarmSet, 2},
    {"alarm_get", F_AlarmGet, 1},
    {"variable_global_exists", F_VariableGlobalExists, 1},
    {"variable_global_get", F_VariableGlobalGet, 1},
    {"variable_global_set", F_VariableGlobalSet, 2},
    {"variable_instance_exists", F_VariableInstanceExists, 2},
    {"variable_instance_get", F_VariableInstanceGet, 2},
    {"variable_instance_set", F_VariableInstanceSet, 3},
    {"variable_instance_get_names", F_VariableInstanceGetNames, 1},
    {"variable_instance_names_count", F_VariableInstanceNamesCount, 1},
    {"variable_struct_exists", F_VariableStructExists, 2},
    {"variable_struct_get", F_VariableStructGet, 2},
    {"variable_struct_set", F_VariableStructSet, 3},
    {"variable_struct_set_pre", F_VariableStructSetPre, 3},
    {"variable_struct_set_post", F_VariableStructSetPost, 3},
    {"variable_struct_get_names", F_VariableStructGetNames, 1},
    {"variable_struct_names_count", F_VariableStructNamesCount, 1},
    {"variable_struct_remove", F_VariableStructRemove, 2},
    {"variable_clone", F_VariableClone, -1},
    {"variable_get_hash", F_VariableGetHash, 1},
    {"struct_exists", F_StructExists, 2},
    {"struct_get", F_StructGet, 2},
    {"struct_get_from_hash", F_StructGetFromHash, 2},
    {"struct_set", F_StructSet, 3},
    {"struct_set_from_hash", F_StructSetFromHash, 3},
    {"struct_get_names", F_StructGetNames, 1},
    {"struct_names_count", F_StructNamesCount, 1},
    {"struct_remove", F_StructRemove, 2},
    {"struct_foreach", F_StructForeach, 2},
    {"static_get", F_StaticGet, 1},
    {"static_set", F_StaticSet, 2},
};

constexpr BuiltinFunctionEntry kCollector[] = {
    {"gc_collect", F_GcCollect, 0},
    {"gc_enable", F_GcEnable, 1},
    {"gc_is_enabled", F_GcIsEnabled, 0},
    {"gc_get_stats", F_GcGetStats, 0},
    {"gc_target_frame_time", F_GcTargetFrameTime, 1},
    {"gc_get_target_frame_time", F_GcGetTargetFrameTime, 1},
};

// The clipboard and extension rows depend on providers; the date and game speed rows are bound
// here. Reordering rows in any group moves function indices.
constexpr BuiltinFunctionEntry kClipboardDatesSpeedExtensions[] = {
    {"clipboard_has_text", nullptr, 0},
    {"clipboard_set_text", nullptr, 1},
    {"clipboard_get_text", nullptr, 0},
    {"date_current_datetime", F_DateCurrentDatetime, 0},
    {"date_create_datetime", F_DateCreateDatetime, 6},
    {"date_valid_datetime", F_DateValidDatetime, 6},
    {"date_inc_year", F_DateIncYear, 2},
    {"date_inc_month", F_DateIncMonth, 2},
    {"date_inc_week", F_DateIncWeek, 2},
    {"date_inc_day", F_DateIncDay, 2},
    {"date_inc_hour", F_DateIncHour, 2},
    {"date_inc_minute", F_DateIncMinute, 2},
    {"date_inc_second", F_DateIncSecond, 2},
    {"date_get_year", F_DateGetYear, 1},
    {"date_get_month", F_DateGetMonth, 1},
    {"date_get_week", F_DateGetWeek, 1},
    {"date_get_day", F_DateGetDay, 1},
    {"date_get_hour", F_DateGetHour, 1},
    {"date_get_minute", F_DateGetMinute, 1},
    {"date_get_second", F_DateGetSecond, 1},
    {"date_get_weekday", F_DateGetWeekday, 1},
    {"date_get_day_of_year", F_DateGetDayOfYear, 1},
    {"date_get_hour_of_year", F_DateGetHourOfYear, 1},
    {"date_get_minute_of_year", F_DateGetMinuteOfYear, 1},
    {"date_get_second_of_year", F_DateGetSecondOfYear, 1},
    {"date_year_span", F_DateYearSpan, 2},
    {"date_month_span", F_DateMonthSpan, 2},
    {"date_week_span", F_DateWeekSpan, 2},
    {"date_day_span", F_DateDaySpan, 2},
    {"date_hour_span", F_DateHourSpan, 2},
    {"date_minute_span", F_DateMinuteSpan, 2},
    {"date_second_span", F_DateSecondSpan, 2},
    {"date_compare_datetime", F_DateCompareDatetime, 2},
    {"date_compare_date", F_DateCompareDate, 2},
    {"date_compare_time", F_DateCompareTime, 2},
    {"date_date_of", F_DateDateOf, 1},
    {"date_time_of", F_DateTimeOf, 1},
    {"date_datetime_string", F_DateDatetimeString, 1},
    {"date_date_string", F_DateDateString, 1},
    {"date_time_string", F_DateTimeString, 1},
    {"date_days_in_month", F_DateDaysInMonth, 1},
    {"date_days_in_year", F_DateDaysInYear, 1},
    {"date_leap_year", F_DateLeapYear, 1},
    {"date_is_today", F_DateIsToday, 1},
    {"date_set_timezone", F_DateSetTimezone, 1},
    {"date_get_timezone", F_DateGetTimezone, 0},
    {"game_set_speed", F_GameSetSpeed, 2},
    {"game_get_speed", F_GameGetSpeed, 2},
    {"extension_exists", nullptr, 1},
    {"extension_get_version", nullptr, 1},
    {"extension_get_options", nullptr, 1},
    {"extension_get_option_count", nullptr, 1},
    {"extension_get_option_names", nullptr, 1},
    {"extension_get_option_value", nullptr, 2},
};

// A row without a routine (one a higher layer hands in) takes the one handed in under its name.
void AddAll(std::span<const BuiltinFunctionEntry> rows) {
    // The tables are constexpr, so empty rows are filled in a copy. The constants stay unresolved,
    // and a later registration after a clear looks the names up afresh.
    std::vector<BuiltinFunctionEntry> resolved(rows.begin(), rows.end());
    for (BuiltinFunctionEntry& row : resolved) {
        // A routine bound in the table wins over one handed in under the same name.
        if (row.routine) continue;
        const auto found = Provided().find(row.name);
        // The second test covers a name handed in with a null routine: it is found in the map but
        // gets the undefined answer, so no row leaves here with a null pointer.
        row.routine = found != Provided().end() && found->second ? found->second : F_MiscNotProvided;
    }
    Builtins_Register(resolved);
}

}  // namespace misc_registration


// A null name is ignored, since a std::string key cannot be built from it. The key copies the
// name, so the caller's text need not outlive the call. Handing in the same name again replaces
// the earlier routine. A name that matches no empty row just stays in the map unused.
void Misc_ProvideRoutine(const char* name, BuiltinRoutine routine) {
    if (name) misc_registration::Provided()[name] = routine;
}

// Empties the map only; nothing is taken back out of the function table.
void Misc_ClearProvidedRoutines() { misc_registration::Provided().clear(); }

void Misc_RegisterFunctions() {
    const GameHeader& header = DataFile_Header();
    // Major version 1 gives false, 2 gives true.
    const bool secondFeatureSet = header.majorVersion > 1;
    // Either source suffices: the host's launch switch or the option bit in the game's header.
    const bool storePlatform = g_MiscServices.storePlatform || (header.optionFlags & misc_registration::kStorePlatformOption) != 0;
    misc_registration::AddAll(misc_registration::kEvents);
    // A skipped group leaves no names and no gap, unlike a row without a provider. With it,
    // window_handle is the family's ninth entry (5 event rows + 3); without it, the sixth.
    if (!storePlatform) misc_registration::AddAll(misc_registration::kNativeLibraries);
    misc_registration::AddAll(misc_registration::kDebug);
    // Four more rows for the second feature set, which shift everything after them: alarm_set
    // follows 5 + 3 + 9 + 4 = 21 family entries with both optional groups in, and 17 without the
    // GIF rows.
    if (secondFeatureSet) misc_registration::AddAll(misc_registration::kGif);
    misc_registration::AddAll(misc_registration::kAlarmsAndVariables);
    if (secondFeatureSet) misc_registration::AddAll(misc_registration::kCollector);
    misc_registration::AddAll(misc_registration::kClipboardDatesSpeedExtensions);
}
