// The settings the game brings along: "options.ini" beside the game file (read before any chunk)
// and the data file's game options chunk "OPTN" (read during the second walk).
//
// The sleep margin, vertex-buffer method, synchronisation method, debug mode and tracing live in
// g_RunnerOptions beside the command line's switches; error dialogs, fatal errors and the array
// copy-on-write flag live with the script runtime; unrestricted file access lives with the save
// location rules. The rest is held here.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class IniFile;

struct GameOptionsSettings {
    bool fullscreen = false;           // never set under "-inawindow"
    bool interpolate = false;          // texture filtering of every stage
    bool showCursor = true;
    bool altEnterFullscreen = true;    // Alt+Enter switches fullscreen
    bool freezeOnLostFocus = false;    // freeze while the window is not active
    uint32_t windowColour = 0xFFFFFF;  // 0xBBGGRR
    bool errorsFatal = false;
    bool collisionFarEdges = false;    // collision boxes include their far edges
    uint32_t drawColour = 0;           // "@@DrawColour"
    int32_t versionMajor = 0, versionMinor = 0, versionBuild = 0, versionRevision = 0;
    // Every option bit the chunk gives, including those nothing here acts on.
    uint64_t optionBits = 0;
    // The chunk's other constants, as (name, value text).
    std::vector<std::pair<std::string, std::string>> constants;
};

const GameOptionsSettings& GameOptions_Settings();
// The same, to change (tests set what a data file would have brought).
GameOptionsSettings& GameOptions_EditSettings();

// The start of the second walk over the data file: the game options return to their defaults
// (error dialogs on again, fatal errors off, unrestricted file access off, no constants); the
// array copy-on-write flag is left as it is.
void GameOptions_SetDefaults();

// The "OPTN" chunk reader. A body shorter than its layout, or a constant list or string
// reference outside the image, is refused (false, after a DebugConsole line naming "OPTN"). A
// chunk of an unknown layout version is ignored: true, nothing changes.
bool GameOptions_Load(const uint8_t* body, uint32_t length);

// The most "options.ini" may hold: a larger file is not read (its sections would cost tens of
// times its size in memory), and the game goes on as without one.
constexpr size_t kOptionsIniMaxBytes = size_t(1) << 20;

// The most sections of "options.ini" whose pre-graphics library is taken (loaded, or refused with
// a line); the rest are counted in one line.
constexpr size_t kMostPreGraphicsLibraries = 16;

// Applies "options.ini": the pre-graphics libraries of its sections (the first
// kMostPreGraphicsLibraries that name one), the "Windows" section, then the "DEFAULT" section.
// Null (no file) changes nothing.
void Options_ReadWindowsIni(const IniFile* file);
// Reads "options.ini" at `path` and applies it. A file that is not there changes nothing; one that
// cannot be read, is past kOptionsIniMaxBytes or is more than the memory can take changes nothing
// either, after a line "Ignoring <path>: it <why>" (none once `stop` has turned non-zero).
void Options_ReadIniFile(const std::string& path, const std::atomic<bool>* stop = nullptr);

// The native-library call the options make (the host's system wiring fills it; tests record it);
// null does nothing.
struct GameOptionsHooks {
    // A pre-graphics library: `libraryPath` is an absolute path inside the game's own folder; the
    // library's "PreGraphicsInitialisation" is to be called with `argument`.
    void (*preGraphicsInit)(const char* libraryPath, const char* argument) = nullptr;
};
extern GameOptionsHooks g_GameOptionsHooks;

// The absolute path of a pre-graphics library named in "options.ini", inside the game's folder;
// empty (after a DebugConsole line) for an empty or absolute name or one with a ".." part.
std::string Options_BundleLibraryPath(const std::string& name);
