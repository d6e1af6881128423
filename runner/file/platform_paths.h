// The paths of one run: the game data file, the program, the game's own directory, the save area
// and the working-directory text. Each is computed once and cached; paths use "/" and every
// directory ends in "/".
#pragma once

#include <string>

// Absolute path of the game data file; empty when none is known yet. Start-up and the command
// line set it; the game's directory and the bundle rule of the file areas are read from it.
extern std::string g_GameFilePath;

// The running executable (from /proc/self/exe); empty when it cannot be read.
const std::string& Runner_GetProgramPath();
// The directory of g_GameFilePath up to and including its last "/"; a lone "/" when the path has
// no separator (the caller passes a bare name only when no directory is known).
const std::string& Runner_GetGameDirectory();

// The game name the save area is named after. Start-up calls this once the data file's header is
// read. The name is outside input: it must be one plain path component, otherwise the save-area
// prefix stays empty and DebugConsole says why.
void PlatformPaths_SetGameName(const std::string& name);
const std::string& PlatformPaths_GameName();
// The save area: "$XDG_DATA_HOME/<game name>/" ("$HOME/.local/share/<game name>/" when
// XDG_DATA_HOME is unset or not absolute). Empty while the game name is unset or unusable, or
// when neither variable gives a folder.
const std::string& File_GetSavePrePend();
// A game name is set and there is no save area for it (said once on the console when the name was
// set): every file operation in the save area is refused.
bool PlatformPaths_NoSaveArea();
// The save-area prefix as last computed, without computing it: safe to read from a signal
// handler (no allocation). Empty text when not computed yet.
const char* PlatformPaths_CachedSavePrePend();
// Where files that live only as long as this run go (a key a local peer must read to log in):
// "$XDG_RUNTIME_DIR/<game name>/" when that variable names a folder, else the save area. Empty
// when neither is known.
std::string PlatformPaths_RuntimeDirectory();
// True when `name` is usable as one path component: not empty, not "." or "..", no "/" or NUL.
bool PlatformPaths_IsPlainComponent(const std::string& name);

// The working directory text start-up may set ("-dir" style launches); null while unset.
void Runner_SetWorkingDirectoryText(const std::string& text);
const std::string* Runner_GetWorkingDirectoryText();

// Forgets every cached path and the game name (relaunch, tests).
void PlatformPaths_Reset();
