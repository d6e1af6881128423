// The room and game commands: scripts never switch rooms or end the game on the spot; they leave
// a request in PendingRoom, which the frame loop acts on after the frame.
#pragma once

#include <cstdint>

class QZObjectBase;
struct RValue;

// game_end: pending -100.
void Command_GameEnd();
// game_restart: pending -200.
void Command_GameRestart();
// room_goto: while the game is ending, a console line and nothing else; a room that does not
// exist ends the game (-400) after the script error "Unexisting room number: ".
void Command_RoomGoto(int32_t room);
// room_goto_next / room_goto_previous: past either end of the room order the game ends (-400)
// after a script error.
void Command_RoomGotoNext();
void Command_RoomGotoPrevious();

void F_GameEnd(RValue& result, QZObjectBase* self, QZObjectBase* other, int32_t argc, RValue* args);
void F_GameRestart(RValue& result, QZObjectBase* self, QZObjectBase* other, int32_t argc, RValue* args);
void F_RoomGoto(RValue& result, QZObjectBase* self, QZObjectBase* other, int32_t argc, RValue* args);
void F_RoomGotoNext(RValue& result, QZObjectBase* self, QZObjectBase* other, int32_t argc, RValue* args);
void F_RoomGotoPrevious(RValue& result, QZObjectBase* self, QZObjectBase* other, int32_t argc, RValue* args);

// The game family's registrar in its least form: the commands above.
void Game_RegisterFunctions();

// Connects instances and rooms to the script runtime: the instance seam, the names in error
// reports, the error path's game-end request, and the game family's registrar slot. Run once at
// start-up before InitZVSFunctions.
void Instance_Install();
