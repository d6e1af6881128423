#include "runner/file/save_location.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <mutex>
#include <new>
#include <set>
#include <system_error>
#include <vector>

#include "runner/builtin/ini_file.h"
#include "runner/file/file_areas.h"
#include "runner/file/platform_paths.h"
#include "runner/platform/file_read_outcome.h"
#include "runner/script/error/console.h"
#include "runner/script/jobs/job_manager.h"
#include "runner/script/memory/memory.h"

FileAccessList g_FileAccessReadList;
FileAccessList g_FileAccessWriteList;

namespace {

namespace fs = std::filesystem;

bool g_Unrestricted = false;
std::string g_CurrentDirectoryOverride;
JobManager* g_Jobs = nullptr;

std::string WithSlashes(const char* name) {
    std::string text = name;
    for (char& c : text)
        if (c == '\\') c = '/';
    return text;
}

bool IsAbsolute(const std::string& path) { return !path.empty() && path.front() == '/'; }

// The absolute, lexically normal form of `name` taken against `base` (a directory ending in "/").
// Empty when a relative name has no base.
std::string FullPath(const std::string& base, const std::string& name) {
    std::string joined;
    if (IsAbsolute(name)) {
        joined = name;
    } else {
        if (base.empty()) return {};
        joined = base + name;
    }
    return fs::path(joined).lexically_normal().string();
}

std::string AsDirectory(std::string directory) {
    if (!directory.empty() && directory.back() != '/') directory += '/';
    return directory;
}

// Whether `path` lies in `directory` (ending in "/"), or is that directory itself.
bool InDirectory(const std::string& path, const std::string& directory) {
    if (directory.empty()) return false;
    if (path.compare(0, directory.size(), directory) == 0) return true;
    return path.size() + 1 == directory.size() && directory.compare(0, path.size(), path) == 0;
}

// Whether `path` still lies in `directory` once symbolic links are followed: a link inside an
// area must not lead out of it.
bool RealInDirectory(const std::string& path, const std::string& directory) {
    std::error_code error;
    const std::string real = fs::weakly_canonical(path, error).string();
    if (error) return false;
    std::string root = fs::weakly_canonical(directory, error).string();
    if (error) return false;
    return InDirectory(real, AsDirectory(root));
}

// What follows `directory` in a path InDirectory accepted.
std::string After(const std::string& path, const std::string& directory) {
    return path.size() >= directory.size() ? path.substr(directory.size()) : std::string();
}

// The links of the game's folder that lead out of it, each said once (a few: the folder's own).
std::mutex g_linksSaidLock;
std::set<std::string> g_linksSaid;
constexpr size_t kMostLinksSaid = 64;

// A path of the game's folder refused for leading out of it: the first symbolic link on its way
// down that does so is said, once. A game's folder is the package it came in, which may hold a
// link anywhere (an archive's extractor makes them): what lies behind one is not the game's to
// read, and a folder of its texts made a link had every text missing with nothing said.
void SayLinkOut(const std::string& path, const std::string& directory) {
    fs::path at = fs::path(directory);
    const fs::path rest = fs::path(After(path, directory));
    for (const fs::path& part : rest) {
        at /= part;
        std::error_code error;
        if (!fs::is_symlink(fs::symlink_status(at, error)) || RealInDirectory(at.string(), directory)) continue;
        const std::string link = at.lexically_normal().string();
        {
            std::lock_guard<std::mutex> lock(g_linksSaidLock);
            if (g_linksSaid.size() >= kMostLinksSaid || !g_linksSaid.insert(link).second) return;
        }
        const std::string target = fs::read_symlink(at, error).string();
        DebugConsole.Output("'%s' is a symbolic link to '%s', outside the game's folder: nothing is read through it\n",
                            link.c_str(), target.c_str());
        return;
    }
}

// A path longer than the system takes names no file, and would be a line of kilobytes: refused by
// its length, with the name asked (by its length too when it is as long itself).
void SayTooLong(const char* name, size_t length, const char* where) {
    const size_t named = std::strlen(name);
    if (named > kPlatformPathMost)
        DebugConsole.Output("Error! not allowing file operation with a filename of %zu bytes, more than the %zu the system takes.\n", named,
                            kPlatformPathMost);
    else
        DebugConsole.Output("Error! not allowing file operation with filename '%s': its path%s is %zu bytes, more than the %zu the system "
                            "takes.\n",
                            name, where, length, kPlatformPathMost);
}

// The game's folder; while no game file is known, the current directory stands in.
std::string GameDirectory() {
    if (g_GameFilePath.empty()) return LoadSave_CurrentDirectory();
    return Runner_GetGameDirectory();
}

struct AsyncRead {
    std::string path;
    LoadSaveReadDone done;
    void* user;
};

void ReadJob(void* argument) {
    auto* job = static_cast<AsyncRead*>(argument);
    size_t size = 0;
    uint8_t* block = LoadSave_ReadWholeFile(job->path.c_str(), &size);
    job->done(block, size, job->user);
    delete job;
}

// The path the last INI file was read from: a refusal after its parse names it.
std::string g_iniPath;

// Whatever its name, an INI file is read and written as a settings file: bounded in its bytes and
// in the text the runner writes back for it, so that what is written is read again.
bool IniRead(const char* name, std::string* text) {
    g_iniPath.clear();
    if (LoadSave_SaveFileExists(name))
        LoadSave_SavePath(g_iniPath, name);
    else
        LoadSave_BundlePath(g_iniPath, name);
    if (g_iniPath.empty()) return false;
    std::vector<uint8_t> bytes;
    if (!File_ReadSettingsWhole(g_iniPath, bytes)) return false;
    text->assign(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return true;
}

void IniRefused(const char* name, size_t most, bool outOfMemory) {
    File_SaySettingsRefused(g_iniPath.empty() ? std::string(name) : g_iniPath, most, outOfMemory);
}

// The save-area path of `name` with its folders made, to be written (empty when refused).
std::string SavePathToWrite(const char* name) {
    std::string path;
    LoadSave_SavePath(path, name);
    if (path.empty()) return path;
    std::error_code error;
    fs::path parent = fs::path(path).parent_path();
    if (!parent.empty()) fs::create_directories(parent, error);
    return path;
}

bool IniWrite(const char* name, const char* bytes, size_t length) {
    const std::string path = SavePathToWrite(name);
    return !path.empty() && File_WriteSettings(path, bytes, length);
}

}  // namespace

namespace save_location_lists {

// The form entries and asked paths are compared in: "\\" taken as "/", made absolute, ".."
// and "." folded and symbolic links of the existing part followed, so an entry cannot be
// passed by a differently spelt path. Case stays as given: the file system tells it apart.
std::string Canonical(const std::string& path) {
    if (path.empty()) return path;
    std::string slashed = path;
    for (char& c : slashed)
        if (c == '\\') c = '/';
    std::error_code error;
    fs::path canonical = fs::weakly_canonical(fs::absolute(fs::path(slashed), error), error);
    if (error) canonical = fs::path(slashed).lexically_normal();
    std::string out = canonical.string();
    while (out.size() > 1 && out.back() == '/') out.pop_back();
    return out;
}

// A prefix entry admits the directory itself and what lies under it, never a sibling whose
// name merely begins the same way ("/data" does not admit "/database").
bool UnderPrefix(const std::string& prefix, const std::string& path) {
    if (prefix.empty() || path.compare(0, prefix.size(), prefix) != 0) return false;
    return path.size() == prefix.size() || prefix.back() == '/' || path[prefix.size()] == '/';
}

}  // namespace save_location_lists

const std::string& FileAccessList_Add(FileAccessList& list, const char* path, bool prefix) {
    list.entries.push_front(FileAccessEntry{save_location_lists::Canonical(path ? path : ""), prefix});
    return list.entries.front().path;
}

bool FileAccessList_HasPrefix(const FileAccessList& list, const std::string& path) {
    const std::string asked = save_location_lists::Canonical(path);
    for (const FileAccessEntry& entry : list.entries)
        if (entry.prefix && save_location_lists::UnderPrefix(entry.path, asked)) return true;
    return false;
}

bool FileAccessList_Allows(const FileAccessList& list, const std::string& path) {
    const std::string asked = save_location_lists::Canonical(path);
    for (const FileAccessEntry& entry : list.entries)
        if (entry.prefix ? save_location_lists::UnderPrefix(entry.path, asked) : (!asked.empty() && asked == entry.path))
            return true;
    return false;
}

void FileAccessList_Clear(FileAccessList& list) { list.entries.clear(); }

void LoadSave_SetUnrestricted(bool unrestricted) { g_Unrestricted = unrestricted; }
bool LoadSave_Unrestricted() { return g_Unrestricted; }

void LoadSave_SetCurrentDirectory(const std::string& directory) { g_CurrentDirectoryOverride = AsDirectory(directory); }

std::string LoadSave_CurrentDirectory() {
    if (!g_CurrentDirectoryOverride.empty()) return g_CurrentDirectoryOverride;
    std::error_code error;
    fs::path current = fs::current_path(error);
    if (error) return {};
    return AsDirectory(current.string());
}

int32_t LoadSave_SavePath(std::string& out, const char* name) {
    out.clear();
    if (!name || !*name) return -1;
    const std::string& prefix = File_GetSavePrePend();
    const std::string working = LoadSave_CurrentDirectory();
    // Relative names land in the save area (in the current directory while there is none).
    const std::string full = FullPath(prefix.empty() ? working : prefix, WithSlashes(name));
    const bool listed = !full.empty() && FileAccessList_Allows(g_FileAccessWriteList, full);

    if (!g_Unrestricted && !full.empty() && !prefix.empty()) {
        const std::string* text = Runner_GetWorkingDirectoryText();
        const std::string textDirectory = text ? AsDirectory(*text) : std::string();
        bool redirected = true;
        // The save area is tested first: a current directory that holds the save area must not
        // nest the save area inside itself.
        if (InDirectory(full, prefix)) {
            out = full;
        } else if (InDirectory(full, working)) {
            out = prefix + After(full, working);
        } else if (InDirectory(full, textDirectory)) {
            out = prefix + After(full, textDirectory);
        } else {
            redirected = false;
        }
        if (redirected && out.size() > kPlatformPathMost) {
            SayTooLong(name, out.size(), " in the save area");
            out.clear();
            return 0;
        }
        if (redirected && !RealInDirectory(out, prefix)) {
            DebugConsole.Output("Error! not allowing file operation with filename '%s'.\n", out.c_str());
            out.clear();
            return 0;
        }
        if (redirected) {
            if (listed) DebugConsole.Output("Warning! Save location - redirected to: '%s'\n", out.c_str());
            return 0;
        }
    }
    if (!full.empty() && (g_Unrestricted || listed)) {
        out = full;
    } else if (!PlatformPaths_NoSaveArea()) {  // without a save area every name is refused, said once
        const std::string refused = full.empty() ? name : full;
        if (refused.size() > kPlatformPathMost)
            SayTooLong(name, refused.size(), "");
        else
            DebugConsole.Output("Error! not allowing file operation with filename '%s'.\n", refused.c_str());
    }
    return 0;
}

int32_t LoadSave_BundlePath(std::string& out, const char* name) {
    out.clear();
    if (!name || !*name) return -1;
    const std::string working = LoadSave_CurrentDirectory();
    const std::string game = GameDirectory();
    const std::string full = FullPath(working.empty() ? game : working, WithSlashes(name));
    if (full.empty()) return 0;

    const std::string* text = Runner_GetWorkingDirectoryText();
    const std::string textDirectory = text ? AsDirectory(*text) : std::string();
    if (InDirectory(full, working)) {
        out = InDirectory(full, game) ? full : game + After(full, working);
    } else if (InDirectory(full, textDirectory)) {
        out = game + After(full, textDirectory);
    } else if (g_Unrestricted || FileAccessList_Allows(g_FileAccessReadList, full)) {
        out = full;
        return 0;
    }
    if (!out.empty() && !g_Unrestricted && !RealInDirectory(out, game)) {
        SayLinkOut(out, game);
        out.clear();
    }
    return 0;
}

FILE* LoadSave_OpenFile(const char* path, const char* mode) {
    if (!path || !*path || !mode) return nullptr;
    const int fd = File_OpenToRead(path);
    if (fd < 0) return nullptr;
    FILE* file = fdopen(fd, mode);
    if (!file) ::close(fd);
    return file;
}

bool File_CanOpenForRead(const char* path) {
    FILE* file = LoadSave_OpenFile(path, "rb");
    if (!file) return false;
    std::fclose(file);
    return true;
}

bool LoadSave_SaveFileExists(const char* name) {
    std::string path;
    LoadSave_SavePath(path, name);
    return File_CanOpenForRead(path.c_str());
}

bool LoadSave_BundleFileExists(const char* name) {
    std::string path;
    LoadSave_BundlePath(path, name);
    return File_CanOpenForRead(path.c_str());
}

bool LoadSave_FileIsThere(const char* name) {
    std::string save, bundle;
    LoadSave_SavePath(save, name);
    LoadSave_BundlePath(bundle, name);
    struct stat info;
    return (!save.empty() && ::stat(save.c_str(), &info) == 0) || (!bundle.empty() && ::stat(bundle.c_str(), &info) == 0);
}

uint8_t* LoadSave_ReadWholeFile(const char* path, size_t* size) {
    bool& outOfMemory = file_read_outcome::t_outOfMemory;
    outOfMemory = false;
    if (!path || !*path) return nullptr;
    const int fd = File_OpenToRead(path, true);
    if (fd < 0) return nullptr;
    // Read to its end but never past its kind's bound, whatever it has grown to since the open.
    std::vector<uint8_t> bytes;
    bool read = false;
    try {
        read = File_ReadOpenWhole(fd, path, bytes);
    } catch (const std::bad_alloc&) {
        // Its bytes do not fit in what memory is left: refused as a file that cannot be read, and
        // whoever asked goes on without it, or, for a file of the game's own, ends for want of
        // memory (file_read_outcome.h).
        File_SayOutOfMemory(path);
        outOfMemory = true;
    }
    ::close(fd);
    if (!read) return nullptr;
    // Without the out-of-memory handler, which would end the game: a file whose copy does not fit
    // in what memory is left is refused as one that cannot be read.
    auto* block = static_cast<uint8_t*>(MemoryManager::AllocInternal(bytes.size() + 1, __FILE__, __LINE__, false));
    if (!block) {
        File_SayOutOfMemory(path);
        outOfMemory = true;
        return nullptr;
    }
    if (!bytes.empty()) std::memcpy(block, bytes.data(), bytes.size());
    block[bytes.size()] = 0;
    *size = bytes.size();
    return block;
}

uint8_t* LoadSave_ReadSaveFile(const char* name, size_t* size) {
    std::string path;
    LoadSave_SavePath(path, name);
    return LoadSave_ReadWholeFile(path.c_str(), size);
}

uint8_t* LoadSave_ReadBundleFile(const char* name, size_t* size) {
    std::string path;
    LoadSave_BundlePath(path, name);
    return LoadSave_ReadWholeFile(path.c_str(), size);
}

bool LoadSave_ReadBundleFileAsync(const char* name, LoadSaveReadDone done, void* user) {
    if (!name || !done || !g_Jobs) return false;
    auto* job = new AsyncRead{std::string(), done, user};
    LoadSave_BundlePath(job->path, name);
    if (g_Jobs->QueueTask(ReadJob, 0, job, -1, nullptr, 0, false) < 0) {
        delete job;
        return false;
    }
    return true;
}

void LoadSave_SetJobManager(JobManager* jobs) { g_Jobs = jobs; }

bool LoadSave_WriteFile(const char* name, const void* bytes, size_t length) {
    const std::string path = SavePathToWrite(name);
    // Replaced in one step: a crash mid-write leaves the old file whole.
    return !path.empty() && File_WriteAtomic(path, bytes, length);
}

bool File_Delete(const char* name) {
    std::string path;
    LoadSave_SavePath(path, name);
    // unlink refuses directories, as deleting a file should.
    return !path.empty() && ::unlink(path.c_str()) == 0;
}

void LoadSave_InstallIniFileAccess() {
    g_IniFileAccess.read = IniRead;
    g_IniFileAccess.write = IniWrite;
    g_IniFileAccess.most = size_t(File_SettingsBound());
    g_IniFileAccess.refused = IniRefused;
}

JobManager* LoadSave_JobManager() { return g_Jobs; }

void LoadSave_Reset() {
    FileAccessList_Clear(g_FileAccessReadList);
    FileAccessList_Clear(g_FileAccessWriteList);
    g_Unrestricted = false;
    g_CurrentDirectoryOverride.clear();
    g_Jobs = nullptr;
    std::lock_guard<std::mutex> lock(g_linksSaidLock);
    g_linksSaid.clear();
}
