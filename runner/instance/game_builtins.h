// The game and room control built-ins (end, restart, save, load and change the game, move between
// rooms, sleep and the scheduler resolution), their direct forms for compiled scripts, and the
// registrar of the whole game family: instance, motion, collision, path, planning and control
// built-ins in their fixed order (the order gives their function indices).
#pragma once

#include <cstdint>

#include "runner/script/code/builtin_kit.h"

class QZObjectBase;
struct RValue;

// Registers the family's 99 built-ins, in order, after what the table holds.
void Game_RegisterFunctions();

// Saved games are the host's (save_game fills these at start-up; null: the request is dropped).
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

BUILTIN(F_GameEnd);
BUILTIN(F_GameRestart);
BUILTIN(F_GameSave);
BUILTIN(F_GameLoad);
BUILTIN(F_GameSaveBuffer);
BUILTIN(F_GameLoadBuffer);
BUILTIN(F_GameChange);
BUILTIN(F_RoomGoto);
BUILTIN(F_RoomGotoNext);
BUILTIN(F_RoomGotoPrevious);
BUILTIN(F_RoomNext);
BUILTIN(F_RoomPrevious);
BUILTIN(F_RoomRestart);
BUILTIN(F_Sleep);
BUILTIN(F_SchedulerResolutionSet);
BUILTIN(F_SchedulerResolutionGet);
