// Room change, game start and game end. Scripts leave a request in PendingRoom; after the frame
// the host acts on it: a room switch (the current room ends, carrying its persistent instances
// out, and the next one starts), a restart, or the end of the game.
#pragma once

#include <cstdint>
#include <string>

#include "runner/instance/object_type.h"
#include "runner/room/room.h"

class CInstance;

// Acts on PendingRoom after a frame; true when the game ends (-100, -400).
bool Run_HandleRoomChange();
// Enters the game from the start-up sequence: the game start (when not running yet), the frame
// timing, the banner and the profiler.
void Run_Start();
// Game start: the hooks, the room array, the first room (or the one already asked for).
void Run_GameStart();
// Ends the current game: the room ends with the game-end events, every room is freed.
void Run_GameEnd();
void Room_Switch(int32_t index);
// Ends the running room; its persistent instances are collected to travel on.
void Room_End(bool gameEnding);
// Starts a room: built from its asset (or brought back when persistent), the carried instances
// brought in, then creation events and codes, game start, creation code and room start in order.
void Room_Start(int32_t index, bool firstRoom);
// Takes an instance being freed out of the deferred lists, keeping their order.
void Run_RemovePending(CInstance* instance);

// The persistent instances travelling between Room_End and Room_Start.
int32_t Run_CarriedCount();
CInstance* Run_CarriedInstance(int32_t i);
// The layer name carried with instance i (null: it was on an automatic layer).
const std::string* Run_CarriedLayerName(int32_t i);
// Frees the carried instances (relaunch).
void Run_ReleaseCarried();

// Set once a room has started; the instance lists changed since the instance commands looked.
extern bool g_RoomStarted;
extern bool g_InstanceListsChanged;
