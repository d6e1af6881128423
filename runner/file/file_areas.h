// Where the file built-ins find a script's file names: the save area (everything written, and
// read first) and the game's bundle (read when the save area lacks the file). The resolvers and
// the directory services belong to the host, which fills FileAreaServices at start-up; this
// layer only applies the order in which the two areas are asked.
//
// A resolved path is a full path, or empty when the name leads outside both areas (the resolver
// has said why on the debug console); an empty path opens nothing and writes nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

struct FileAreaServices {
    // Save and bundle rules: `out` the full path, empty when refused.
    int32_t (*savePath)(std::string& out, const char* name) = nullptr;
    int32_t (*bundlePath)(std::string& out, const char* name) = nullptr;
    bool (*directoryExists)(const std::string& path) = nullptr;
    bool (*directoryCreate)(const std::string& path) = nullptr;  // with its missing parents
    void (*directoryDestroy)(const std::string& path) = nullptr;  // with everything in it
    // The comma-separated file into a new grid: its index, or -1.
    int32_t (*csvLoad)(const char* name) = nullptr;
    int32_t (*parameterCount)() = nullptr;
    const char* (*parameter)(int32_t index) = nullptr;  // null out of range
    // Whether key 0..255 is held now (the input module's key state).
    bool (*keyDown)(int32_t key) = nullptr;
    // A file could not be written (errno in error): the host tells the player when the file was
    // progress in the save area. Called on the thread that wrote.
    void (*writeFailed)(const std::string& path, int error) = nullptr;
};
extern FileAreaServices g_FileAreas;

// Opens a resolved path to read, as every file the game reads is opened: without waiting (a FIFO
// never holds the game up) and only when it is a regular file. -1 when it is not there, and when
// it is something else or may not be opened: then one line on the debug console names the path
// and the reason (once a path), and the caller answers as for any file that cannot be opened.
//
// Each kind of file the game reads has a size bound it can plainly need (File_SizeBound): a file
// past it is refused as well, with one line naming it and its size, so that the caller takes it
// as a damaged file of its kind (a save is kept aside and the backup loaded, a settings file gives
// the defaults) instead of reading gigabytes or failing to allocate them. errno is EFBIG then.
// `whole`: the caller reads the file whole into memory, which bounds a file of any other name too.
int File_OpenToRead(const std::string& path, bool whole = false);

// The most bytes a file of the path's name can hold to be read (its kind in *kind when given):
// a save ("*.sav") 16 MiB, a settings file ("*.ini") 1 MiB, the store stand-in's "store.txt"
// 4 MiB, the high-score table "hiscore.dat" 1 MiB, the controller mappings
// "gamecontrollerdb.txt" 8 MiB; any other file 1 GiB when read whole, else no bound (0).
uint64_t File_SizeBound(const std::string& path, bool whole, const char** kind = nullptr);
// The bound of a settings file (an INI file, whatever its name, is read and written as one):
// 1 MiB, of its bytes and of the text the runner writes back for it.
uint64_t File_SettingsBound();
// The files the game keeps its settings in (their names in the save area, "save_settings.ini"),
// as the game names them (save_settings_files): a failed write of one loses the settings, not
// the progress, and is told so. None before the game names them: a failed write of any file is
// then told as the progress's. The main thread's.
void File_SetSettingsFiles(std::vector<std::string> names);
// Whether the path names one of those files (the path ends in one of the names, a whole name).
bool File_IsSettingsFile(const std::string& path);

// Whether the path names a regular file, from its status alone: nothing is opened, so a file is
// there even with no file descriptor left (file_delete, file_rename; a directory, a FIFO or a
// device is not).
bool FileArea_IsFile(const std::string& path);
// The same for a regular file this process may open for reading (file_exists), asked of the
// system as an open would be decided (the effective user and its capabilities), still opening
// nothing. One that may not be read is said as its open would say it.
bool FileArea_IsReadableFile(const std::string& path);
// Whether anything at all stands under the path (a file of any kind, a folder, a link): a name
// that is taken.
bool FileArea_IsTaken(const std::string& path);

// The path of `name` in the save area (empty when refused or unresolvable).
std::string FileArea_SavePath(const char* name);
std::string FileArea_BundlePath(const char* name);
// Whether the path is a file that opens for reading (File_OpenToRead: a directory, a FIFO or a
// device does not).
bool FileArea_IsReadable(const std::string& path);
// For reading: the save-area path when the file is there, else the bundle path when it is
// there, else empty.
std::string FileArea_FindForRead(const char* name);
// As FileArea_FindForRead, but a name found nowhere resolves into the save area.
std::string FileArea_FindOrSavePath(const char* name);

// The whole file at a resolved path; false (bytes cleared) when it cannot be read. Bytes that do
// not fit in what memory is left throw std::bad_alloc, for the caller to say what it goes on
// without (the descriptor closed).
bool File_ReadWhole(const std::string& path, std::vector<uint8_t>& bytes);
// File_ReadWhole for a caller with nothing of its own to say: bytes that do not fit in what memory
// is left refuse the file in one line, as one that cannot be read (errno ENOMEM).
bool File_ReadWholeOrRefuse(const std::string& path, std::vector<uint8_t>& bytes);
// The whole of the file open at fd (File_OpenToRead with `whole`, the path it was opened by), read
// from where it stands to its end, but never more than its kind's bound (File_SizeBound): a file
// that grew past it since it was opened is refused as it would have been at its open (its line,
// errno EFBIG), and nothing past the bound is read. False (bytes cleared) when it cannot be read;
// the descriptor stays open. Bytes that do not fit in what memory is left throw std::bad_alloc.
bool File_ReadOpenWhole(int fd, const std::string& path, std::vector<uint8_t>& bytes);
// File_ReadWholeOrRefuse for a file read as one kind whatever its name: never more than `bound`
// bytes, said as a `kind` when past it.
bool File_ReadWholeAs(const std::string& path, uint64_t bound, const char* kind, std::vector<uint8_t>& bytes);
// File_ReadWhole for a file read as settings (INI text) whatever its name: bounded by
// File_SettingsBound, said as a settings file when past it. Bytes that do not fit in what memory
// is left throw std::bad_alloc: settings read as empty would be written back as the defaults.
bool File_ReadSettingsWhole(const std::string& path, std::vector<uint8_t>& bytes);
// One line for a file whose read met an allocation failure (once a path): it is taken as a file
// that cannot be read.
void File_SayOutOfMemory(const std::string& path);
// One line for a settings file that was read as empty: it would be written back past
// File_SettingsBound (once a path), or its read met an allocation failure.
void File_SaySettingsRefused(const std::string& path, uint64_t most, bool outOfMemory);
// File_WriteAtomic for settings text: one past File_SettingsBound is not written (the file stays as
// it was, one line said once a path and size), since it would be refused at its next read.
bool File_WriteSettings(const std::string& path, const void* bytes, size_t length);
// Replaces the file at a resolved path in one step: the bytes go to a temporary file beside it,
// reach the disk, and are renamed over the old file, so a crash at any moment leaves the old
// file or the new one, never a torn one. Missing directories are made first. False (and the old
// file untouched, the failure and its reason written to the debug console) when any step fails
// or the path is empty. Temporaries a killed write of the same file left behind are removed first.
bool File_WriteAtomic(const std::string& path, const void* bytes, size_t length);
// The same for a file only this user may read or write (a login key); its failures are said on
// the console only.
bool File_WritePrivate(const std::string& path, const void* bytes, size_t length);
// For an end from the signal path (async-signal-safe): every temporary of a write under way is
// removed, the file it was to replace left as it was, and a write that begins its temporary from
// now on fails. The process then ends with nothing of a torn write left behind.
void File_DropTemporariesInSignal();

// A file written in pieces (a download as it arrives) that replaces the file at path whole when
// committed, as File_WriteAtomic does: until then, and after a failure or an abort, the old file
// stays as it was. Not reported anywhere: the owner says what went wrong (Error() is errno's).
class AtomicFile {
public:
    explicit AtomicFile(std::string path, unsigned permissions = 0666);
    ~AtomicFile();  // aborts what was not committed
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;
    bool Open();  // makes the temporary beside the path (done by the first Write)
    bool Write(const void* bytes, size_t length);
    bool Commit();  // to the disk, then renamed over the path
    void Abort();   // the temporary goes
    int Error() const { return error_; }

private:
    bool Fail(int error);
    std::string path_, temporary_;
    unsigned permissions_;
    int fd_ = -1;
    int error_ = 0;
};
// Many files replaced together (the entries of an archive), each as File_WriteAtomic replaces
// one: a crash leaves each file old or new. Each is written to its temporary as it is added, and
// Commit brings them all to the disk with one sync before it renames them, then syncs each folder
// once: two syncs for the set rather than two a file, and a folder's stale temporaries swept once.
// What was added and not committed goes with the set. Failures are said as File_WriteAtomic says
// them.
class AtomicFileSet {
public:
    AtomicFileSet() = default;
    ~AtomicFileSet();
    AtomicFileSet(const AtomicFileSet&) = delete;
    AtomicFileSet& operator=(const AtomicFileSet&) = delete;
    bool Add(const std::string& path, const void* bytes, size_t length);
    // False when a rename failed (the others are made).
    bool Commit();

private:
    struct Pending {
        std::string path, temporary;
    };
    std::vector<Pending> pending_;
    std::set<std::string> swept_;
};
// Makes the directory part of a path (before its last "/" or "\") with its missing parents; a
// path without a separator does nothing. 0 when the directory is there, else the errno of the step
// that failed.
int File_CreatePathDirectories(const std::string& path);
