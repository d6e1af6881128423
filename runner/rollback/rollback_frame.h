// The frame body of a rollback game: the callback that replaces the runner's frame while a game
// exists, the frame advance (one simulated update pass), the player objects, the start event,
// the game reset, and the state summary printed for the sync test.
#pragma once

#include <cstdint>

class SessionListener;
class CLayer;

void Rollback_FrameCallback(void* context);
bool Rollback_AdvanceFrame();
void Rollback_CreatePlayerObjects();
void Rollback_CreatePlayerObject(CLayer* layer, int32_t player);
void Rollback_SetPlayerStatus(int32_t player, const char* status);
void Rollback_LogStateSummary(const uint8_t* state, int32_t size);
SessionListener* Rollback_GetSessionListener();
void Rollback_RequestReset();
// Shows nothing on this system (no overlay for session messages).
void Rollback_ShowMessage(const char* text);
// The reset the frame callback runs when asked (and tests).
void Rollback_GameReset();
// Before a relaunch: the game (if any) reset, the module back to its start values and the
// runner-wide managed-object and read-only seed switches off, so nothing of this game's session,
// frame callback or event struct reaches the next one.
void Rollback_ReleaseForRelaunch();
