// The built-in variable table in its fixed order: a variable's id is its row, and compiled code
// and bytecode are linked against those ids, so the order below never changes.
#include <cstring>
#include <iterator>

#include "runner/instance/instance.h"
#include "runner/instance/variables/builtin_variables_init.h"
#include "runner/instance/variables/variable_values.h"
#include "runner/script/error/error.h"

namespace variables {

// Builds the table of built-in variables when the runner starts. Two ordered name lists are
// walked, each name is looked up among the rows that the variable families supply, and the match
// is appended with BuiltinVar_Add, so the place in the lists, not in a family, decides the id.
// Variable_BuiltIn_Init drives this: it empties a filled table, resets the run state, then
// registers the instance names, the global names and last the system rows. The instance pass has
// to come first, because the mark set between the two passes separates them.
bool RealReplacing(RValue* result, double value) {
    result->SetReal(value);
    return true;
}

namespace {

// These names take rows 0 to 90 of an empty table: x is 0, y is 1 and drawn_by_sequence is 90. A
// name that no family answers still holds its row.
constexpr const char* kInstanceNames[] = {
    "x", "y", "xprevious", "yprevious", "xstart", "ystart", "hspeed", "vspeed", "direction", "speed",
    "friction", "gravity", "gravity_direction", "in_collision_tree", "object_index", "id", "alarm", "solid",
    "visible", "managed", "persistent", "depth", "bbox_left", "bbox_right", "bbox_top", "bbox_bottom",
    "sprite_index", "image_index", "image_single", "image_number", "sprite_width", "sprite_height",
    "sprite_xoffset", "sprite_yoffset", "image_xscale", "image_yscale", "image_angle", "image_alpha",
    "image_blend", "image_speed", "mask_index", "path_index", "path_position", "path_positionprevious",
    "path_speed", "path_scale", "path_orientation", "path_endaction", "timeline_index", "timeline_position",
    "timeline_speed", "timeline_running", "timeline_loop", "async_load", "event_data", "iap_data",
    "phy_rotation", "phy_position_x", "phy_position_y", "phy_angular_velocity", "phy_linear_velocity_x",
    "phy_linear_velocity_y", "phy_speed_x", "phy_speed_y", "phy_angular_damping", "phy_linear_damping",
    "phy_bullet", "phy_fixed_rotation", "phy_active", "phy_mass", "phy_inertia", "phy_com_x", "phy_com_y",
    "phy_speed", "phy_dynamic", "phy_kinematic", "phy_sleeping", "phy_position_xprevious",
    "phy_position_yprevious", "phy_collision_points", "phy_collision_x", "phy_collision_y",
    "phy_col_normal_x", "phy_col_normal_y", "display_aa", "delta_time", "webgl_enabled", "layer",
    "in_sequence", "sequence_instance", "drawn_by_sequence",
};

// These follow the instance names, so argument_relative is row 91 and audio_bus_main is row 210.
// Both spellings of the colour names have rows of their own.
constexpr const char* kGlobalNames[] = {
    "argument_relative", "argument", "argument0", "argument1", "argument2", "argument3", "argument4",
    "argument5", "argument6", "argument7", "argument8", "argument9", "argument10", "argument11", "argument12",
    "argument13", "argument14", "argument15", "argument_count", "debug_mode", "pointer_invalid", "pointer_null",
    "undefined", "NaN", "infinity", "room", "room_first", "room_last", "transition_kind", "transition_steps",
    "score", "lives", "health", "game_id", "game_display_name", "game_project_name", "game_save_id",
    "working_directory", "temp_directory", "cache_directory", "program_directory", "instance_count",
    "instance_id", "room_width", "room_height", "room_caption", "room_speed", "room_persistent",
    "background_color", "background_showcolor", "background_colour", "background_showcolour",
    "background_visible", "background_foreground", "background_index", "background_x", "background_y",
    "background_width", "background_height", "background_htiled", "background_vtiled", "background_xscale",
    "background_yscale", "background_hspeed", "background_vspeed", "background_blend", "background_alpha",
    "view_enabled", "view_current", "view_visible", "view_xview", "view_yview", "view_wview", "view_hview",
    "view_xport", "view_yport", "view_wport", "view_hport", "view_angle", "view_hborder", "view_vborder",
    "view_hspeed", "view_vspeed", "view_object", "view_surface_id", "view_camera", "mouse_x", "mouse_y",
    "mouse_button", "mouse_lastbutton", "keyboard_key", "keyboard_lastkey", "keyboard_lastchar",
    "keyboard_string", "cursor_sprite", "show_score", "show_lives", "show_health", "caption_score",
    "caption_lives", "caption_health", "fps", "fps_real", "current_time", "current_year", "current_month",
    "current_day", "current_weekday", "current_hour", "current_minute", "current_second", "event_type",
    "event_number", "event_object", "event_action", "error_occurred", "error_last", "application_surface",
    "font_texture_page_size", "audio_bus_main",
};

// Stops the build when an entry is added or lost, including a forgotten comma, which joins two
// neighbouring strings and lowers the count by one. Two swapped names keep the count and pass
// unnoticed.
static_assert(sizeof(kInstanceNames) / sizeof(kInstanceNames[0]) == 91);
static_assert(sizeof(kGlobalNames) / sizeof(kGlobalNames[0]) == 120);

// The families answer by name; the order lists above decide the ids.
const VariableRow* FindRow(const char* name) {
    // The first match wins, so a name present in two families gets the row of the one listed
    // earlier here.
    for (VariableFamily (*family)() : {PositionFamily, SpriteFamily, PathFamily, PhysicsFamily, ArgumentFamily,
                                        RoomFamily, GameStateFamily, TimeFamily}) {
        // The row pointer returned below outlives this local, so a family has to point at a table
        // with static storage.
        const VariableFamily f = family();
        for (int32_t i = 0; i < f.count; ++i)
            if (std::strcmp(f.rows[i].name, name) == 0) return &f.rows[i];
    }
    // Null tells AddByName to register a placeholder.
    return nullptr;
}

void AddByName(const char* name) {
    const VariableRow* row = FindRow(name);
    if (!row) {
        // A name without a row would shift every later id: keep its place with a getter that
        // reads nothing.
        DebugConsole_Output("built-in variable %s has no getter\n", name);
        // The null setter and the false flag enter the name as one that cannot be written.
        BuiltinVar_Add(name, [](QZObjectBase*, int32_t, RValue*) { return false; }, nullptr, false);
        return;
    }
    // Whether a variable can be written follows from its row having a setter, so the flag and the
    // pointer cannot disagree.
    BuiltinVar_Add(row->name, row->getter, row->setter, row->setter != nullptr, row->floatField, row->setReal);
}

void RegisterNames(const char* const* names, int32_t count) {
    // AddByName adds one row on both of its paths, which keeps the n-th name n rows after the
    // start of its list.
    for (int32_t i = 0; i < count; ++i) AddByName(names[i]);
}

}  // namespace
}  // namespace variables

void Variable_BuiltIn_Init() {
    // Ids are positions, so a repeated start has to begin with an empty table for x to be row 0
    // again.
    if (BuiltinVar_Count() > 0) BuiltinVar_Clear();
    // Filled at runner start: the game-state values start here too (game preparation resets its
    // part through the start-up step the host fills with GameVariables_ResetForGame).
    GameVariables_ResetRunState();
    Variable_BuiltIn_RegisterInstance();
    Variable_BuiltIn_RegisterGlobals();
}

void Variable_BuiltIn_RegisterInstance() {
    variables::RegisterNames(variables::kInstanceNames, int32_t(std::size(variables::kInstanceNames)));
}

void Variable_BuiltIn_RegisterGlobals() {
    // The call takes no argument, so its timing matters: at this moment the table holds the 91
    // instance rows and no global one.
    BuiltinVar_MarkInstanceVariables();
    variables::RegisterNames(variables::kGlobalNames, int32_t(std::size(variables::kGlobalNames)));
    // The order of these three calls fixes ids too: the six system rows take 211 to 216, the six
    // rollback rows 217 to 222 and the two wallpaper rows 223 and 224.
    OS_RegisterVariables();
    Rollback_RegisterVariables();
    Wallpaper_RegisterVariables();
}
