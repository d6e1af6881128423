/*
 * Turns script calls for ending, restarting, saving, loading and changing the game, moving between
 * rooms and sleeping into calls on the runner. A built-in with arguments converts them first, then
 * hands over to a Command_ function, a host:: service or an entry of g_GameSaveHooks. The direct
 * forms end in the same commands as the built-ins but take no ArgView. Room arguments share one
 * check, and both ways of ending the game share one helper. The registrar at the end also lists
 * built-ins implemented elsewhere, because the whole family gets its indices from a single table.
 */
#include "runner/instance/game_builtins.h"

#include "runner/instance/builtin_support.h"
#include "runner/instance/collision_builtins.h"
#include "runner/instance/host_services.h"
#include "runner/instance/instance_builtins.h"
#include "runner/instance/instance_commands.h"
#include "runner/instance/motion_builtins.h"
#include "runner/instance/path_builtins.h"
#include "runner/instance/room_services.h"
#include "runner/instance/room_state.h"
#include "runner/script/error/console.h"
#include "runner/script/value/conversions.h"
#include "runner/script/error/error.h"
#include "runner/script/registry/function_registry.h"

using namespace instance_builtin;

// Starts with null hooks. The save and load built-ins test their hook at each call, so hooks may
// be filled at any time before the first request that matters.
GameSaveHooks g_GameSaveHooks;

namespace {

// A room argument: a room reference or index inside the room table that names a room.
int32_t RoomArg(const ArgView& a, int32_t n) {
    // Read once, so the bound check, the empty-slot check and the number in the message all agree.
    const int32_t count = rooms::Count();
    // The range test comes before IsDefined, which is therefore asked only about indices inside
    // the table. With a count of 10 and slot 4 empty, room_goto(4) reports argument 1 (n is
    // zero-based, hence n + 1), requested 4 and max 10.
    const int32_t room = a.RefBounded(n, REFTYPE_ROOM, count, nullptr);
    // Inside the table but an empty slot: the same refusal as outside it.
    if (room >= 0 && room < count && !rooms::IsDefined(room))
        Script_RuntimeError("%s argument %d invalid reference to (%s) - requested %d max is %d",
                            BuiltinEntry_GetName(g_CurrentBuiltin), n + 1, RefType_Name(REFTYPE_ROOM), room, count);
    return room;
}

// Shared end of game_end and its direct form. The exit code is stored before the running check, so
// a second game_end(3) made while the end code runs still changes the code but does not start the
// ending again. Without an argument the code set earlier stays as it is.
void GameEnd(bool hasCode, int32_t code) {
    if (hasCode) host::SetExitCode(code);
    if (Command_GameEndCodeRunning()) return;
    Command_GameEnd();
    // The code is read back from the host instead of being taken from the parameter, which is just
    // a placeholder 0 when hasCode is false. After an earlier SetExitCode(3), a plain game_end()
    // prints 3, provided the host fills both exit code hooks.
    StatusConsole.Output("###game_end###%d\n", host::ExitCode());
}

}  // namespace

// --- game ----------------------------------------------------------------------------------------

BUILTIN(F_GameEnd) {
    ArgView a(argc, args);
    // The table registers this built-in with -1 instead of a fixed argument count, so argc can be
    // 0 here. The flag keeps game_end() apart from game_end(0): the second overwrites an earlier
    // exit code, the first does not.
    const bool hasCode = argc > 0;
    GameEnd(hasCode, hasCode ? a.Int32(0) : 0);
}

// Has no ArgView, so it converts with RValue_ToInt32 and accepts a null args as no exit code.
void game_end_direct(int32_t argc, RValue* args) {
    const bool hasCode = argc > 0 && args;
    GameEnd(hasCode, hasCode ? RValue_ToInt32(args[0]) : 0);
}

BUILTIN(F_GameRestart) { Command_GameRestart(); }

void game_restart_direct() { Command_GameRestart(); }

BUILTIN(F_GameSave) {
    ArgView a(argc, args);
    // Converted before the hook is tested, so the argument is read the same way whether or not a
    // host handles saving.
    const char* name = a.String(0);
    if (g_GameSaveHooks.saveFile) g_GameSaveHooks.saveFile(name);
}

BUILTIN(F_GameLoad) {
    ArgView a(argc, args);
    const char* name = a.String(0);
    // Nothing is loaded in this function and no result is set; the script gets no sign here of
    // whether a hook took the request.
    if (g_GameSaveHooks.queueLoadFile) g_GameSaveHooks.queueLoadFile(name);
}

BUILTIN(F_GameSaveBuffer) {
    ArgView a(argc, args);
    const int32_t buffer = a.Int32(0);
    if (g_GameSaveHooks.saveBuffer) g_GameSaveHooks.saveBuffer(buffer);
}

BUILTIN(F_GameLoadBuffer) {
    ArgView a(argc, args);
    const int32_t buffer = a.Int32(0);
    // Passes on the buffer's index, not its contents.
    if (g_GameSaveHooks.queueLoadBuffer) g_GameSaveHooks.queueLoadBuffer(buffer);
}

// The launch parameters go to the new process as its arguments, never through a shell.
BUILTIN(F_GameChange) {
    ArgView a(argc, args);
    const char* directory = a.String(0);
    const char* parameters = a.String(1);
    // The order flips here: scripts give the directory first, the host takes the parameters first.
    // Both are const char*, so the compiler would not notice a swap.
    host::GameChange(parameters, directory);
}

// --- rooms ---------------------------------------------------------------------------------------

BUILTIN(F_RoomGoto) {
    // RoomArg runs before the command, so a bad room is reported before any room change is asked
    // for.
    Command_RoomGoto(RoomArg(ArgView(argc, args), 0));
}

BUILTIN(F_RoomGotoNext) { Command_RoomGotoNext(); }

void room_goto_next_direct() { Command_RoomGotoNext(); }

BUILTIN(F_RoomGotoPrevious) { Command_RoomGotoPrevious(); }

// A restart is a change to the room that is already running. The index comes from the runner and
// not from the script, so it skips RoomArg.
BUILTIN(F_RoomRestart) { Command_RoomGoto(RunningRoomIndex()); }

BUILTIN(F_RoomNext) {
    const int32_t room = RoomArg(ArgView(argc, args), 0);
    // Follows the room order, not the index. With the order 3, 0, 5, room_next(0) gives 5 and
    // room_next(5) gives -1. The last room is ruled out first, so NextInOrder is not asked for a
    // room beyond the end.
    result.SetReal(rooms::IsDefined(room) && room != rooms::LastInOrder() ? rooms::NextInOrder(room) : -1);
}

BUILTIN(F_RoomPrevious) {
    const int32_t room = RoomArg(ArgView(argc, args), 0);
    // Mirror of room_next: with the order 3, 0, 5, room_previous(0) gives 3 and room_previous(3)
    // gives -1.
    result.SetReal(rooms::IsDefined(room) && room != rooms::FirstInOrder() ? rooms::PreviousInOrder(room) : -1);
}

// --- timing --------------------------------------------------------------------------------------

BUILTIN(F_Sleep) {
    ArgView a(argc, args);
    const int32_t milliseconds = a.Int32(0);
    // Milliseconds become the microseconds the host takes. Widening before the multiplication
    // matters: 36 minutes is 2,160,000 ms, or 2,160,000,000 microseconds, which no longer fits in
    // an int32_t.
    host::Sleep(int64_t(milliseconds) * 1000);
}

BUILTIN(F_SchedulerResolutionSet) {
    ArgView a(argc, args);
    host::SetSchedulerResolution(a.Int32(0));
}

BUILTIN(F_SchedulerResolutionGet) {
    // Gives -1 when the host has no hook for it.
    result.SetReal(host::SchedulerResolution());
}

// --- registration --------------------------------------------------------------------------------

void Game_RegisterFunctions() {
    // Compiled code refers to these by position: append only at the end of a family, never between.
    static constexpr BuiltinFunctionEntry kRows[] = {
        {"move_random", F_MoveRandom, 2},
        {"place_free", F_PlaceFree, 2},
        {"place_empty", F_PlaceEmpty, 2},
        {"place_meeting", F_PlaceMeeting, 3},
        {"place_snapped", F_PlaceSnapped, 2},
        {"move_snap", F_MoveSnap, 2},
        {"move_towards_point", F_MoveTowardsPoint, 3},
        {"move_contact_solid", F_MoveContactSolid, 2},
        {"move_contact_all", F_MoveContactAll, 2},
        {"move_outside_solid", F_MoveOutsideSolid, 2},
        {"move_outside_all", F_MoveOutsideAll, 2},
        {"move_and_collide", F_MoveAndCollide, 5},
        {"move_bounce_solid", F_MoveBounceSolid, 1},
        {"move_bounce_all", F_MoveBounceAll, 1},
        {"move_wrap", F_MoveWrap, 3},
        {"motion_set", F_MotionSet, 2},
        {"motion_add", F_MotionAdd, 2},
        {"distance_to_point", F_DistanceToPoint, 2},
        {"distance_to_object", F_DistanceToObject, 1},
        {"path_start", F_PathStart, 4},
        {"path_end", F_PathEnd, 0},
        {"mp_linear_step", F_MpLinearStep, 4},
        {"mp_linear_path", F_MpLinearPath, 5},
        {"mp_linear_step_object", F_MpLinearStepObject, 4},
        {"mp_linear_path_object", F_MpLinearPathObject, 5},
        {"mp_potential_settings", F_MpPotentialSettings, 4},
        {"mp_potential_step", F_MpPotentialStep, 4},
        {"mp_potential_path", F_MpPotentialPath, 6},
        {"mp_potential_step_object", F_MpPotentialStepObject, 4},
        {"mp_potential_path_object", F_MpPotentialPathObject, 6},
        {"mp_grid_create", F_MpGridCreate, 6},
        {"mp_grid_destroy", F_MpGridDestroy, 1},
        {"mp_grid_clear_all", F_MpGridClearAll, 1},
        {"mp_grid_clear_cell", F_MpGridClearCell, 3},
        {"mp_grid_clear_rectangle", F_MpGridClearRectangle, 5},
        {"mp_grid_add_cell", F_MpGridAddCell, 3},
        {"mp_grid_get_cell", F_MpGridGetCell, 3},
        {"mp_grid_add_rectangle", F_MpGridAddRectangle, 5},
        {"mp_grid_add_instances", F_MpGridAddInstances, 3},
        {"mp_grid_path", F_MpGridPath, 7},
        {"mp_grid_draw", F_MpGridDraw, 1},
        {"mp_grid_to_ds_grid", F_MpGridToDsGrid, 1},
        {"collision_point", F_CollisionPoint, 5},
        {"collision_point_list", F_CollisionPointList, 7},
        {"collision_rectangle", F_CollisionRectangle, 7},
        {"collision_rectangle_list", F_CollisionRectangleList, 9},
        {"collision_circle", F_CollisionCircle, 6},
        {"collision_circle_list", F_CollisionCircleList, 8},
        {"collision_ellipse", F_CollisionEllipse, 7},
        {"collision_ellipse_list", F_CollisionEllipseList, 9},
        {"collision_line", F_CollisionLine, 7},
        {"collision_line_list", F_CollisionLineList, 9},
        {"instance_find", F_InstanceFind, 2},
        {"instance_exists", F_InstanceExists, 1},
        {"instance_number", F_InstanceNumber, 1},
        {"instance_position", F_InstancePosition, 3},
        {"instance_position_list", F_InstancePositionList, 4},
        {"instance_nearest", F_InstanceNearest, 3},
        {"instance_furthest", F_InstanceFurthest, 3},
        {"instance_place", F_InstancePlace, 3},
        {"instance_place_list", F_InstancePlaceList, 5},
        {"instance_create_depth", F_InstanceCreateDepth, 4},
        {"instance_create_layer", F_InstanceCreateLayer, 4},
        {"instance_copy", F_InstanceCopy, 1},
        {"instance_change", F_InstanceChange, 2},
        {"instance_destroy", F_InstanceDestroy, -1},
        {"position_empty", F_PositionEmpty, 2},
        {"position_meeting", F_PositionMeeting, 3},
        {"position_destroy", F_PositionDestroy, 2},
        {"position_change", F_PositionChange, 4},
        {"instance_id_get", F_InstanceIdGet, 1},
        {"instance_deactivate_all", F_InstanceDeactivateAll, 1},
        {"instance_deactivate_object", F_InstanceDeactivateObject, 1},
        {"instance_deactivate_region", F_InstanceDeactivateRegion, 6},
        {"instance_activate_all", F_InstanceActivateAll, 0},
        {"instance_activate_object", F_InstanceActivateObject, 1},
        {"instance_activate_region", F_InstanceActivateRegion, 5},
        {"room_goto", F_RoomGoto, 1},
        {"room_goto_previous", F_RoomGotoPrevious, 0},
        {"room_goto_next", F_RoomGotoNext, 0},
        {"room_previous", F_RoomPrevious, 1},
        {"room_next", F_RoomNext, 1},
        {"room_restart", F_RoomRestart, 0},
        {"game_end", F_GameEnd, -1},
        {"game_restart", F_GameRestart, 0},
        {"game_load", F_GameLoad, 1},
        {"game_save", F_GameSave, 1},
        {"game_save_buffer", F_GameSaveBuffer, 1},
        {"game_load_buffer", F_GameLoadBuffer, 1},
        {"game_change", F_GameChange, 2},
        {"sleep", F_Sleep, 1},
        {"scheduler_resolution_set", F_SchedulerResolutionSet, 1},
        {"scheduler_resolution_get", F_SchedulerResolutionGet, 0},
        {"point_in_rectangle", F_PointInRectangle, 6},
        {"point_in_triangle", F_PointInTriangle, 8},
        {"point_in_circle", F_PointInCircle, 5},
        {"rectangle_in_rectangle", F_RectangleInRectangle, 8},
        {"rectangle_in_triangle", F_RectangleInTriangle, 10},
        {"rectangle_in_circle", F_RectangleInCircle, 7},
    };
    // A new built-in needs both its row and a new number here, so a row lost or doubled by
    // accident stops the build. The check sees only the count: two swapped rows still compile and
    // would exchange their function indices.
    static_assert(sizeof(kRows) / sizeof(kRows[0]) == 99, "the game family has 99 built-ins");
    // Indices continue from what the table already holds: after 200 earlier entries, move_random
    // gets 200 and place_free 201. The moment of this call among the other registrars therefore
    // matters as much as the row order.
    Builtins_Register(kRows);
}
