// Frame timing, the clock and calendar, the game's identity and directories, and a few handles
// and capabilities of the graphics and audio layers. All read-only except the font texture page
// size; all ignore self.
#include <ctime>
#include <string>

#include "runner/audio/fx/audio_bus_struct.h"
#include "runner/datafile/data_file.h"
#include "runner/instance/host_services.h"
#include "runner/instance/variables/builtin_variables_init.h"
#include "runner/instance/variables/variable_values.h"
#include "runner/platform/timing.h"
#include "runner/script/value/ref_string.h"

namespace variables {
namespace {

// Asks the host's calendar first and falls back to the system clock in local time when there is no
// hook or it answers false. Each call takes a new sample, so two calendar variables read one after
// the other can fall on either side of a change of second.
std::tm Calendar() {
    std::tm out{};
    if (g_VariableServices.calendar && g_VariableServices.calendar(&out)) return out;
    const std::time_t now = std::time(nullptr);
    localtime_r(&now, &out);
    return out;
}

// Answers true so that a getter can end with it, as with Real and Ref.
bool StringResult(RValue* result, const std::string& text) {
    RValue_SetString(result, text.c_str(), text.size());
    return true;
}
bool GetFpsReal(QZObjectBase*, int32_t, RValue* result) {
    // The last frame's time stands for its work until the loop measures the work alone.
    const int64_t micros = host::FrameDelta();
    // A delta of 20000 microseconds gives 50. A zero or negative delta answers 0 instead of
    // dividing by it. The rate passes through a float, so the script sees single precision: 3000
    // microseconds read as about 333.333344.
    return Real(result, micros > 0 ? double(float(1000000.0 / double(micros))) : 0.0);
}

bool GetDisplayName(QZObjectBase*, int32_t, RValue* result) {
    const GameHeader& header = DataFile_Header();
    // Both tests matter: before the data file is loaded, or when it carries no display name, the
    // fixed title stands in.
    return StringResult(result, header.loaded && !header.displayName.empty() ? header.displayName
                                                                             : std::string("Made with Zorvane"));
}

bool GetFontPageSize(QZObjectBase*, int32_t, RValue* result) {
    // Answered as an int64, where the READ_REAL rows answer a real.
    result->SetInt64(g_GameVariables.fontTexturePageSize);
    return true;
}
bool SetFontPageSize(QZObjectBase*, int32_t, const RValue* value) {
    // Arg_GetInt32 reads from an argument array that is not const, so a copy of the one value
    // serves as that array, at index 0.
    RValue copy = *value;
    g_GameVariables.fontTexturePageSize = Arg_GetInt32(&copy, 0);
    return true;
}

// The main bus's struct once audio has started.
bool GetAudioBus(QZObjectBase*, int32_t, RValue* result) {
    AudioBusStruct* bus = Audio_GetMainBusStruct();
    // The read still succeeds without a bus: the script gets undefined, not a failed access.
    if (!bus) return Undefined(result);
    result->InitObject(bus);
    return true;
}

// Fills two fields of a row, the getter and a null setter, which makes the variable read-only. The
// expression sits inside a lambda without captures, so it runs at each read and can name only
// globals and functions.
#define READ_REAL(expression) [](QZObjectBase*, int32_t, RValue* result) { return Real(result, (expression)); }, nullptr
// The same for calendar fields; the expression reads them from the local named t.
#define READ_CALENDAR(expression)                      \
    [](QZObjectBase*, int32_t, RValue* result) {       \
        const std::tm t = Calendar();                  \
        return Real(result, (expression));             \
    },                                                 \
        nullptr

// The rows leave floatField at -1 and setReal null, as no value here lies in an instance. The C
// calendar counts years from 1900 and months from 0, hence the additions: a tm_year of 124 reads
// as 2024. Weekdays stay as they are, with Sunday as 0.
const VariableRow kTimeRows[] = {
    {"display_aa", READ_REAL(g_VariableServices.displayAA ? g_VariableServices.displayAA() : 0)},
    {"delta_time", READ_REAL(double(host::FrameDelta()))},
    {"webgl_enabled", READ_REAL(1)},
    {"fps", READ_REAL(host::FramesPerSecond())},
    {"fps_real", GetFpsReal, nullptr},
    // Whole milliseconds: the division comes before the value becomes a real.
    {"current_time", READ_REAL(double(Timing_Time() / 1000))},
    {"current_year", READ_CALENDAR(t.tm_year + 1900)},
    {"current_month", READ_CALENDAR(t.tm_mon + 1)},
    {"current_day", READ_CALENDAR(t.tm_mday)},
    {"current_weekday", READ_CALENDAR(t.tm_wday)},
    {"current_hour", READ_CALENDAR(t.tm_hour)},
    {"current_minute", READ_CALENDAR(t.tm_min)},
    {"current_second", READ_CALENDAR(t.tm_sec)},
    {"game_id", READ_REAL(DataFile_Header().gameId)},
    {"game_display_name", GetDisplayName, nullptr},
    {"game_project_name",
     [](QZObjectBase*, int32_t, RValue* r) { return StringResult(r, DataFile_Header().gameName); }, nullptr},
    {"game_save_id", [](QZObjectBase*, int32_t, RValue* r) { return host::Directory(HostDirectory::Save, r); },
     nullptr},
    {"working_directory",
     [](QZObjectBase*, int32_t, RValue* r) { return host::Directory(HostDirectory::Working, r); }, nullptr},
    {"temp_directory", [](QZObjectBase*, int32_t, RValue* r) { return host::Directory(HostDirectory::Temp, r); },
     nullptr},
    {"cache_directory",
     [](QZObjectBase*, int32_t, RValue* r) { return host::Directory(HostDirectory::Cache, r); }, nullptr},
    {"program_directory",
     [](QZObjectBase*, int32_t, RValue* r) { return host::Directory(HostDirectory::Program, r); }, nullptr},
    {"application_surface",
     [](QZObjectBase*, int32_t, RValue* r) {
         // Without the hook the script still gets a surface reference, with index -1.
         return Ref(r, REFTYPE_SURFACE,
                    g_VariableServices.applicationSurface ? g_VariableServices.applicationSurface() : -1);
     },
     nullptr},
    {"font_texture_page_size", GetFontPageSize, SetFontPageSize},
    {"audio_bus_main", GetAudioBus, nullptr},
};

}  // namespace

// The count comes from the array's type, so a new row needs no other change here.
VariableFamily TimeFamily() { return FamilyOf(kTimeRows); }

}  // namespace variables
