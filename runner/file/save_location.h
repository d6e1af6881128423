// Where the game's file names lead. Every name is resolved into one of two areas before the disk
// is touched: the bundle (the game's own folder) for reading, and the save area (a per-user
// folder) for writing and for reading back what was written. A name that leads elsewhere is
// refused (the result is empty) unless access is unrestricted or an allow list names the path.
//
// Relative names are made absolute by path arithmetic against the save area (save rule) or the
// current directory (bundle rule) and normalised lexically, so ".." cannot climb out unnoticed;
// the process's current directory is never changed. Paths use "/"; a "\" in a game's name is
// taken as a separator.
//
// The rules run on the main thread; the lists and the flag are main-thread state.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <list>

class JobManager;

// An allow list: paths the game or an extension has opened up. A prefix entry matches every
// path that begins with it; a whole entry only the identical path. Bytes compare exactly.
struct FileAccessEntry {
    std::string path;
    bool prefix = false;
};
struct FileAccessList {
    std::list<FileAccessEntry> entries;  // most recently added first (stable addresses)
};
// The read list (consulted by the bundle rule) and the write list (the save rule).
extern FileAccessList g_FileAccessReadList;
extern FileAccessList g_FileAccessWriteList;

// Adds an entry at the head of the list; returns the stored copy of the path.
const std::string& FileAccessList_Add(FileAccessList& list, const char* path, bool prefix);
// True when a prefix entry is the beginning of the path.
bool FileAccessList_HasPrefix(const FileAccessList& list, const std::string& path);
// True when a prefix entry is the beginning of the path or a whole entry is the path.
bool FileAccessList_Allows(const FileAccessList& list, const std::string& path);
void FileAccessList_Clear(FileAccessList& list);

// Unrestricted file access: names outside both areas are used as they are. Set by the game's
// header or options (never in live-wallpaper mode: callers check).
void LoadSave_SetUnrestricted(bool unrestricted);
bool LoadSave_Unrestricted();

// The directory relative names are taken against by the bundle rule, ending in "/". Empty (the
// default): the process's current directory. Tests name one.
void LoadSave_SetCurrentDirectory(const std::string& directory);
std::string LoadSave_CurrentDirectory();

// Save rule: a null or empty name gives an empty result and -1. Otherwise 0, with `out` the
// path in the save area, or the name itself when it is allowed as it is, or empty when refused
// ("Error! not allowing file operation with filename '%s'." on DebugConsole).
int32_t LoadSave_SavePath(std::string& out, const char* name);
// Bundle rule: a null or empty name gives an empty result and -1. Otherwise 0, with `out` the
// path in the game's folder, the name itself when allowed as it is, or empty when refused.
int32_t LoadSave_BundlePath(std::string& out, const char* name);

// Whether the resolved file opens for reading (a directory does not).
bool LoadSave_SaveFileExists(const char* name);
bool LoadSave_BundleFileExists(const char* name);
// Whether anything stands under the name in the save area or the bundle, from its status alone:
// a file there that did not open or read has had its own line said, with the reason (its size
// past its kind's bound, what it is, why it may not be opened or read).
bool LoadSave_FileIsThere(const char* name);

// The whole file at the resolved path: a block of size + 1 bytes with a NUL after the data,
// freed with MemoryManager::Free; null (size untouched) when it cannot be read, with the thread's
// file_read_outcome::RanOutOfMemory() telling whether memory ran out (its line said) rather than
// the file being missing or unreadable.
uint8_t* LoadSave_ReadSaveFile(const char* name, size_t* size);
uint8_t* LoadSave_ReadBundleFile(const char* name, size_t* size);
uint8_t* LoadSave_ReadWholeFile(const char* path, size_t* size);

// Reads a bundle file on a job worker and hands (block, size, user data) to `done` on that
// worker; `done` owns the block (null when the file could not be read). The name is resolved
// here, before queuing. False for a null name or routine, or when no job manager is set or the
// job was not queued.
using LoadSaveReadDone = void (*)(uint8_t* block, size_t size, void* user);
bool LoadSave_ReadBundleFileAsync(const char* name, LoadSaveReadDone done, void* user);
// The job manager asynchronous reads queue on (null: none).
void LoadSave_SetJobManager(JobManager* jobs);

// Writes a new file at the save-area path of the name, making its folders; false when refused
// or the file cannot be written.
bool LoadSave_WriteFile(const char* name, const void* bytes, size_t length);

// Opens the path as it is (no redirection) to read, in a mode to read ("rb"), as File_OpenToRead
// does: null for what is no regular file (said once) or when it does not open.
FILE* LoadSave_OpenFile(const char* path, const char* mode);
bool File_CanOpenForRead(const char* path);
// Deletes the file at the save-area path of the name; true when a file was deleted.
bool File_Delete(const char* name);

// Makes INI files read from the save area when the file is there, else from the bundle, and
// write into the save area.
void LoadSave_InstallIniFileAccess();
// The job manager set by LoadSave_SetJobManager (null: none).
JobManager* LoadSave_JobManager();

// Forgets the lists, the flag, the directory override and the job manager (relaunch, tests).
void LoadSave_Reset();
