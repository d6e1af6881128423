// The paths of one run: the game data file, the program, the game's own directory, the save area
// and the working-directory text. Each is computed once and cached; paths use "/" and every
// directory ends in "/".
#pragma once

#include <cstddef>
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
// XDG_DATA_HOME is unset, empty or not absolute: a relative one is said once on the console, with
// the folder used), as the system goes along the path: its repeated "/" and "." parts folded away
// and a ".." taken where the system takes it. Empty while the game name is unset or unusable, or
// when the folder cannot be used at all (SaveAreaFault); computed once a game name.
const std::string& File_GetSavePrePend();
// A game name is set and there is no save area for it (said once on the console when the name was
// set): every file operation in the save area is refused.
bool PlatformPaths_NoSaveArea();

// Why the save area cannot be used as it is, found once when the game name is set, from the
// folder's path and what stands on it, as this process may use them. Every fault but the last
// leaves no save area; the last keeps the area for reading and writes nothing into it.
enum class SaveAreaFault {
    kNone,
    kNoFolder,      // neither XDG_DATA_HOME nor HOME names a folder
    kTooLong,       // its path leaves no room for the longest name written in it under the system's path limit
    kNotAFolder,    // something on its path is no folder
    kClosed,        // a folder on its path may not be searched
    kCannotBeMade,  // it is missing, and the folder it would be made in takes no new folder
    kUnreachable,   // its status could not be asked, for another reason
    kNotWritable,   // it is there, but takes no file: read, never written
};
struct SaveAreaProblem {
    SaveAreaFault fault = SaveAreaFault::kNone;
    std::string variable;  // where the folder comes from: "XDG_DATA_HOME" or "HOME"
    std::string value;     // that variable's value as the environment holds it
    std::string area;      // the save area's folder, without its final "/"
    std::string at;        // the folder at fault: the one not a folder, closed, or to make the area in
    int error = 0;         // the system's reason, where it gave one
};
const SaveAreaProblem& PlatformPaths_SaveAreaProblem();
// Whether the path lies in a save area found to take no file: a write there is not tried and says
// nothing, the start having said it once.
bool PlatformPaths_WriteRefused(const std::string& path);
// The save-area prefix as last computed, without computing it: safe to read from a signal
// handler (no allocation). Empty text when not computed yet.
const char* PlatformPaths_CachedSavePrePend();
// Where files that live only as long as this run go (a key a local peer must read to log in):
// "$XDG_RUNTIME_DIR/<game name>/" when that variable names a folder, else the save area. Empty
// when neither is known.
std::string PlatformPaths_RuntimeDirectory();
// True when `name` is usable as one path component: not empty, not "." or "..", no "/" or NUL.
bool PlatformPaths_IsPlainComponent(const std::string& name);
// The most bytes of a path the system takes (PATH_MAX less its terminating zero).
constexpr size_t kPlatformPathMost = 4095;
// A path as a console line names it: whole, between the quotes (none when 0), where the system
// takes it; a longer one names no file and would be a line of kilobytes, so it is named by its
// length alone ("a path of 4100 bytes").
std::string PlatformPaths_OnLine(const std::string& path, char quote = '"');

// The working directory text start-up may set ("-dir" style launches); null while unset.
void Runner_SetWorkingDirectoryText(const std::string& text);
const std::string* Runner_GetWorkingDirectoryText();

// Forgets every cached path and the game name (relaunch, tests).
void PlatformPaths_Reset();
