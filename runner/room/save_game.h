// Saved games: the whole running game written into a buffer or a file at once, and read back at
// the start of the next frame from a queue. A load is staged: the whole saved game is read and
// checked before anything is replaced, so a truncated or hostile save changes nothing and says
// why on the debug console. Files are replaced by a rename, never overwritten in place.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class IBuffer;

constexpr int32_t kSaveGameVersion = 852;

// What saves use of modules that are not built here: game buffers by index, the cursor's frame
// counter and whether draw events run, and the window fitted to the views. A null hook: no such
// buffer; 0 and true; nothing. The collision hooks replace the collision index's own calls
// (tests).
// Game buffers, the collision index and the window's fit to the views are called directly (the
// buffer and instance modules sit below rooms).
struct SaveGameHooks {
    int32_t (*cursorFrame)() = nullptr;
    void (*setCursorFrame)(int32_t frame) = nullptr;
    bool (*drawEventsEnabled)() = nullptr;
    void (*setDrawEventsEnabled)(bool enabled) = nullptr;
};
extern SaveGameHooks g_SaveGameHooks;

// The saved game of the running game.
void SaveGame_Write(IBuffer* buffer);
// game_save: the saved game into the file of the save area (through a temporary file and a
// rename); false when it could not be written.
bool SaveGame_SaveFile(const char* name);
// game_save_buffer: false when the index names no buffer.
bool SaveGame_SaveBuffer(int32_t index);
void SaveGame_QueueLoadFile(const char* name);
bool SaveGame_QueueLoadBuffer(int32_t index);
// At the start of every frame: performs a queued load; whether one succeeded.
bool SaveGame_ProcessPending();
// Reads a saved game into the running game; false (and nothing changed) when the bytes are not a
// whole, well-formed saved game of this game. `why` says what was wrong.
bool SaveGame_Load(const uint8_t* bytes, size_t size, std::string* why);
// Forgets a queued load (game end, tests).
void SaveGame_ClearQueue();
