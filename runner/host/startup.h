// The runner's spine: the process entry with its restart loop (one pass per game run), and the
// fixed sequence that takes the process from nothing to a running first room. Later steps read
// what earlier ones produced (the header decides the window size, the chunk readers need the
// built-in function table, preparation needs every chunk loaded), so the order is the contract.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

class JobManager;

// The process entry: moves the "@" files, runs passes of the restart loop until no relaunch is
// asked for or a quit signal (SIGINT, SIGTERM) came, and returns the exit code. A quit request
// during the start of a game ends the pass before its next step; the game never runs.
int Runner_Main(int argc, char** argv);
// The end of a process whose block was refused where nothing on the way caught it, from main's
// first line on (before the runner's own ends are in place): the game ends as memory running out
// ends it anywhere, "Out of memory: the game ends" and the end's line said, exit code 3.
int Runner_EndForWantOfMemory();
// The end of the game from within a call of the game's thread that must not be returned into (a
// library's, at the loss of its own display connection): the game's end runs where the game runs,
// its files are written, its line said, and the process ends (exit code 4). Never returns.
[[noreturn]] void Runner_EndAtLoss();

// The command line as one UTF-8 text: the arguments joined by blanks, each written so that the
// command-line parser splits the line back into the same tokens, byte for byte.
std::string Runner_BuildCommandLine(int argc, char** argv);
// One argument as the command line writes it: as it is, or between double quotes (with each
// double quote inside doubled) when it holds a blank, a control character, a double quote or
// nothing at all, or when `always` asks for quotes.
std::string Runner_QuoteArgument(const std::string& argument, bool always = false);

// Services that do not need the game file. False only when a script exception escaped.
bool Runner_InitSubsystems();
// Loads the game file and runs it up to the first room. g_Running tells whether it got there.
void Runner_StartGame();
// Chooses and reads the game file, reads "options.ini" and the debug-information file (each
// bounded in size; one that cannot be read is named with the reason and the game goes on without
// it). Returns the image (owned by start-up until release) and its size; when no game file can be
// chosen or read, the pass of Runner_Main that called it ends with exit code 1, after a message
// that says why (the call does not return).
const uint8_t* RunnerLoadGame(uint32_t* size);
// The second walk over the loaded image.
bool LoadGameData();
// The ordered preparation steps; false (after a message box) when one fails.
bool PrepareGame();
// The host's own preparation step.
void Game_Prepare();
// Input and profiler shutdown after the main loop.
void Runner_Shutdown();
// Releases every subsystem so that the next pass starts clean.
void Runner_ReleaseForRelaunch();
// When "-exit" named a game: the next pass runs it with a command line of only "-game".
void Runner_Relaunch();

// The runner's last line, "The game ended: " and what ended it (the quit signal and its sender,
// or the cause the pass recorded); nothing when nothing did.
void Runner_SayWhatEnded();

// A message for the user. The runner shows no message box of its own: the text goes to
// DebugConsole.
void OS_MessageBox(const char* text);

// The job manager of this pass (null outside a pass).
JobManager* Runner_JobManager();

// How a file read beside the game ("options.ini", the debug information) or named by an option
// came in.
enum class SideFileRead { kRead, kMissing, kRefused, kTooLarge };
// Reads a whole file of at most `limit` bytes into `bytes`, in one buffer. kMissing when there is
// nothing at `path`; kRefused when it is no regular file, cannot be read, or `stop` turned non-zero
// while it was read; kTooLarge when it holds more than `limit` bytes or more than the memory can
// take now. Unless read, `why` says why, of the file ("is a directory, not a file", "cannot be
// opened: No such file or directory", "is 17 bytes, more than the 16 it may have").
SideFileRead Runner_ReadSideFile(const std::string& path, size_t limit, std::vector<uint8_t>* bytes,
                                 std::string* why, const std::atomic<bool>* stop = nullptr);

// Restores the nested paths of files named with "@" between their parts ("a@b@c.txt" becomes
// "a/b/c.txt"), inside `directory` only. Plain, visible, writable files are considered; a name
// with an empty, ".", ".." or backslash part, a target that exists, or a part that is no real
// directory (a link could lead outside) is refused and the file stays. Returns the number moved.
int32_t Runner_MoveAtFiles(const std::string& directory);

// The folder where the default "data.win" is looked for; empty (the default): the program's own
// folder. Tests point it elsewhere.
void Startup_SetDefaultGameDirectory(const std::string& directory);
