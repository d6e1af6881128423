// The ten-place high-score table: placeholders at start-up, "hiscore.dat" of the save area
// read when the built-in families register, and written back at shutdown when it changed. A read
// that runs out of memory throws std::bad_alloc (the game's end for want of memory).
#pragma once

#include <cstdint>
#include <string>

constexpr int32_t kHighscorePlaces = 10;

void Score_Init();
void Score_ClearHighscores();
void Score_LoadHighscores();
void Score_SaveHighscores();
void Score_AddHighscore(const char* name, int32_t value);
// Places count from 1; a place outside 1 to 10 gives "" and 0.
const char* Score_GetHighscoreName(int32_t place);
int32_t Score_GetHighscoreValue(int32_t place);
// The table's font name, "Times New Roman" from the start.
const char* Score_FontName();
// The 0-based position of the entry most recently added (-1 before any).
int32_t Score_LastAddedPosition();
bool Score_Changed();

// The table as "hiscore.dat" holds it, and the reading of such bytes into the table (what a
// malformed tail leaves is the entries read so far).
std::string Score_Encode();
void Score_Decode(const uint8_t* bytes, size_t size);
