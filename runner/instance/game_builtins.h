// The game and room control built-ins (end, restart, save, load and change the game, move between
// rooms, sleep and the scheduler resolution), their direct forms for compiled scripts, and the
// registrar of the whole game family: instance, motion, collision, path, planning and control
// built-ins in their fixed order (the order gives their function indices).
#pragma once

#include <cstdint>

class QZObjectBase;
struct RValue;

// Registers the family's 99 built-ins, in order, after what the table holds.
void Game_RegisterFunctions();

// Saved games are not built yet; these answer for them (null: the request is dropped).
struct GameSaveHooks {
    void (*saveFile)(const char* fileName) = nullptr;
    void (*queueLoadFile)(const char* fileName) = nullptr;
    void (*saveBuffer)(int32_t buffer) = nullptr;
    void (*queueLoadBuffer)(int32_t buffer) = nullptr;
};
extern GameSaveHooks g_GameSaveHooks;

// Compiled scripts' direct calls, with the plain conversions.
void game_end_direct(int32_t argc, RValue* args);
void game_restart_direct();
void room_goto_next_direct();

#define GAME_BUILTIN(name) \
    void name(RValue& result, QZObjectBase* self, QZObjectBase* other, int32_t argc, RValue* args)
GAME_BUILTIN(F_GameEnd);
GAME_BUILTIN(F_GameRestart);
GAME_BUILTIN(F_GameSave);
GAME_BUILTIN(F_GameLoad);
GAME_BUILTIN(F_GameSaveBuffer);
GAME_BUILTIN(F_GameLoadBuffer);
GAME_BUILTIN(F_GameChange);
GAME_BUILTIN(F_RoomGoto);
GAME_BUILTIN(F_RoomGotoNext);
GAME_BUILTIN(F_RoomGotoPrevious);
GAME_BUILTIN(F_RoomNext);
GAME_BUILTIN(F_RoomPrevious);
GAME_BUILTIN(F_RoomRestart);
GAME_BUILTIN(F_Sleep);
GAME_BUILTIN(F_SchedulerResolutionSet);
GAME_BUILTIN(F_SchedulerResolutionGet);
#undef GAME_BUILTIN
