/*
 * Points the game built-ins' save and load hooks at the saved-game functions, replacing earlier
 * ones, while the cursor frame hooks are filled only where still empty.
 */
#include "runner/host/save_game_host.h"

#include "runner/instance/game_builtins.h"
#include "runner/room/room_draw.h"
#include "runner/room/save_game.h"

void SaveGame_Install() {
    // The cursor's frame is the room frame's unless another module keeps it.
    if (!g_SaveGameHooks.cursorFrame) g_SaveGameHooks.cursorFrame = [] { return g_RoomDraw.cursorFrame; };
    // Tested apart from the getter, so a module that filled just one hook keeps it and gets the
    // room frame for the other.
    if (!g_SaveGameHooks.setCursorFrame) g_SaveGameHooks.setCursorFrame = [](int32_t frame) { g_RoomDraw.cursorFrame = frame; };
    g_GameSaveHooks.saveFile = [](const char* name) { SaveGame_SaveFile(name); };
    g_GameSaveHooks.queueLoadFile = SaveGame_QueueLoadFile;
    g_GameSaveHooks.saveBuffer = [](int32_t index) { SaveGame_SaveBuffer(index); };
    g_GameSaveHooks.queueLoadBuffer = [](int32_t index) { SaveGame_QueueLoadBuffer(index); };
}
