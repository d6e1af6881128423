// Directory and path services: the runner's temporary and cache directories, directory
// creation and removal, renames and the path-splitting helpers behind the file built-ins.
// Paths are UTF-8 and use "/"; the splitters also accept "\" from game scripts.
#pragma once

#include <cstdint>
#include <string>

struct RValue;

// Makes "<temp>/<game name or Zorvane>.<seconds>/" (<temp> is $TMPDIR when absolute, else /tmp),
// counting the number up while the name is taken. Messages on DebugConsole when it fails. The
// temporary and the cache directory join both file-access allow lists when made.
void Directory_CreateTemp();
// The temporary directory once created (with its trailing "/"), else null.
const char* Directory_GetTemp();
// Deletes the temporary directory's tree when it was created, and forgets it.
void Directory_DeleteTemp();
// "<temp>/<game name>/", created on first use; null without a usable game name or on failure.
const char* Directory_GetCache();
// Forgets both directories without touching the disk (relaunch, tests).
void FileSystem_Reset();

// The work of Directory_CreateTemp: the first "<base><name>.<n>/" that can be made, n counted up
// from `seconds`; empty on a failure other than the name being taken.
std::string Directory_MakeNumbered(const std::string& base, const std::string& name, int64_t seconds);

bool Directory_Exists(const std::string& path);
// An existing file that is neither a directory nor a device, a pipe or a socket.
bool File_IsRegularFile(const std::string& path);
// Creates the directory and its missing parents; true when it exists afterwards, else false with
// errno the reason the first missing one could not be made.
bool Directory_Create(const std::string& path);
// Creates one directory; false when it exists already or cannot be made.
bool Directory_CreateOne(const std::string& path);
// Removes the directory with everything in it.
void Directory_Destroy(const std::string& path);
// Deletes the tree below `path` and then `path` itself. Symbolic links are removed, never
// followed; a link given as `path` is refused. False at the first failure.
bool Directory_DeleteTree(const std::string& path);
// rename(3): 0 on success, -1 on failure.
int File_Rename(const std::string& from, const std::string& to);

// Up to the last "/" or "\" (with it when withSeparator); empty when there is none.
std::string FilePath_GetDirectory(const std::string& path, bool withSeparator);
// No drives here: always empty.
std::string FilePath_GetDrive(const std::string& path);
// After the last "/" or "\"; the whole path when there is none.
std::string FilePath_GetName(const std::string& path);
// From the last "." of the name part to the end; empty when the name has none.
std::string FilePath_GetExtension(const std::string& path);

// The process's current directory (no trailing "/"); empty when it cannot be read.
std::string Runner_GetWorkingDirectory();
// Stores `path` as a string value, with "/" added when it ends in neither "/" nor "\".
void Value_SetDirectory(RValue* result, const std::string& path);
