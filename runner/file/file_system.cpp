/*
 * Creates, checks and deletes directories, splits path names, and keeps the runner's temporary and
 * cache directories. Those two are paths ending in "/" in one static record, empty until made, and
 * each is added to the file access lists once it exists. Directory_CreateTemp has to run before
 * Directory_GetTemp gives a path, while Directory_GetCache makes its directory on first request.
 * Directory_DeleteTemp removes the temporary tree and leaves the cache, and FileSystem_Reset
 * forgets both paths without touching the disk.
 */
#include "runner/file/file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "runner/file/platform_paths.h"
#include "runner/file/save_location.h"
#include "runner/script/error/console.h"
#include "runner/script/value/ref_string.h"

namespace file_system_cpp {

struct RunnerDirectories {
    std::string temp;   // empty until created
    std::string cache;  // empty until created
};

RunnerDirectories& Directories() {
    static RunnerDirectories directories;
    return directories;
}

// The runner's own directories are open to the game for reading and writing.
void Allow(const std::string& directory) {
    FileAccessList_Add(g_FileAccessReadList, directory.c_str(), true);
    FileAccessList_Add(g_FileAccessWriteList, directory.c_str(), true);
}

// The system's folder for temporary files, with a trailing "/".
std::string TempBase() {
    const char* tmpdir = std::getenv("TMPDIR");
    // A relative TMPDIR would change meaning with the working directory, so it is passed over like
    // an unset one. "/var/tmp" comes out as "/var/tmp/".
    std::string base = tmpdir != nullptr && tmpdir[0] == '/' ? tmpdir : "/tmp";
    if (base.back() != '/') base += '/';
    return base;
}

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

size_t LastSeparator(const std::string& path) { return path.find_last_of("/\\"); }

// Empties the directory open on `fd` (which it closes) without following any link.
bool DeleteContents(int fd) {
    DIR* dir = fdopendir(fd);
    if (dir == nullptr) {
        // fdopendir takes the descriptor over only when it succeeds; after that closedir closes
        // it.
        close(fd);
        return false;
    }
    bool ok = true;
    while (ok) {
        // readdir returns null both at the end and on an error, and only errno tells them apart,
        // so it is cleared before each call.
        errno = 0;
        dirent* entry = readdir(dir);
        if (entry == nullptr) {
            ok = errno == 0;
            break;
        }
        const char* name = entry->d_name;
        if (std::string_view(name) == "." || std::string_view(name) == "..") continue;
        struct stat info;
        // The entry itself is examined: a link to a directory counts as a link and is unlinked,
        // its target left alone.
        if (fstatat(dirfd(dir), name, &info, AT_SYMLINK_NOFOLLOW) != 0) {
            ok = false;
        } else if (S_ISDIR(info.st_mode)) {
            int child = openat(dirfd(dir), name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            // The contents go first because only an empty directory can be removed. Each level
            // keeps its descriptor open during the recursion, so a deep tree needs as many. The
            // first failure ends the loop, and what was deleted by then stays deleted.
            ok = child >= 0 && DeleteContents(child) && unlinkat(dirfd(dir), name, AT_REMOVEDIR) == 0;
        } else {
            ok = unlinkat(dirfd(dir), name, 0) == 0;
        }
    }
    closedir(dir);
    return ok;
}

}  // namespace file_system_cpp

std::string Directory_MakeNumbered(const std::string& base, const std::string& name, int64_t seconds) {
    for (int64_t n = seconds;; ++n) {
        std::string path = base + name + "." + std::to_string(n) + "/";
        // mkdir both tests and takes the name, so two processes cannot get the same directory.
        // With base "/tmp/", name "game" and seconds 100 it tries "/tmp/game.100/", then
        // "/tmp/game.101/".
        if (mkdir(path.c_str(), 0700) == 0) return path;
        // Only a taken name is worth another number; other errors would repeat without end.
        if (errno != EEXIST) {
            DebugConsole.Output("Unable to create temporary directory %s (%u)\n", path.c_str(),
                                static_cast<unsigned>(errno));
            return {};
        }
    }
}

void Directory_CreateTemp() {
    file_system_cpp::RunnerDirectories& directories = file_system_cpp::Directories();
    if (!directories.temp.empty()) return;
    const std::string& gameName = PlatformPaths_GameName();
    // The name becomes one component of the path, so one that is not plain is replaced by a fixed
    // name.
    const std::string name = PlatformPaths_IsPlainComponent(gameName) ? gameName : "Zorvane";
    const int64_t seconds = static_cast<int64_t>(std::time(nullptr));
    directories.temp = Directory_MakeNumbered(file_system_cpp::TempBase(), name, seconds);
    if (!directories.temp.empty()) file_system_cpp::Allow(directories.temp);
}

const char* Directory_GetTemp() {
    const std::string& temp = file_system_cpp::Directories().temp;
    // The pointer reaches into the static record and holds until the directory is deleted or the
    // record reset.
    return temp.empty() ? nullptr : temp.c_str();
}

void Directory_DeleteTemp() {
    file_system_cpp::RunnerDirectories& directories = file_system_cpp::Directories();
    if (directories.temp.empty()) return;
    Directory_DeleteTree(directories.temp);
    directories.temp.clear();
}

const char* Directory_GetCache() {
    file_system_cpp::RunnerDirectories& directories = file_system_cpp::Directories();
    if (!directories.cache.empty()) return directories.cache.c_str();
    const std::string& gameName = PlatformPaths_GameName();
    // There is no substitute name here: a game whose name is not a plain component gets no cache.
    if (!PlatformPaths_IsPlainComponent(gameName)) return nullptr;
    std::string path = file_system_cpp::TempBase() + gameName + "/";
    // The path has no number, so a directory left by an earlier run is taken up again. EEXIST
    // alone is not enough, since a plain file may hold the name.
    if (mkdir(path.c_str(), 0700) != 0 && !(errno == EEXIST && Directory_Exists(path))) {
        DebugConsole.Output("Unable to create cache directory %s (%u)\n", path.c_str(), static_cast<unsigned>(errno));
        return nullptr;
    }
    // Stored only on success, so a failed attempt is made again at the next call.
    directories.cache = std::move(path);
    file_system_cpp::Allow(directories.cache);
    return directories.cache.c_str();
}

void FileSystem_Reset() { file_system_cpp::Directories() = file_system_cpp::RunnerDirectories{}; }

bool Directory_Exists(const std::string& path) {
    struct stat info;
    // stat follows links, so a link to a directory counts as one.
    return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool File_IsRegularFile(const std::string& path) {
    struct stat info;
    return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool Directory_Create(const std::string& path) {
    if (path.empty()) return false;
    if (Directory_Exists(path)) return true;
    // A save area found at the start to take no folder was said then: nothing is tried in it.
    if (PlatformPaths_WriteRefused(path)) {
        // Callers read errno for the reason, and no system call has set it on this path.
        errno = EACCES;
        return false;
    }
    std::string trimmed = path;
    while (trimmed.size() > 1 && file_system_cpp::IsSeparator(trimmed.back())) trimmed.pop_back();
    const size_t separator = file_system_cpp::LastSeparator(trimmed);
    // Parents are made first: "a/b/c" recurses to "a/b", then "a". A separator at 0 means the
    // parent is the root, whose substring would be empty and refused.
    if (separator != std::string::npos && separator > 0) {
        if (!Directory_Create(trimmed.substr(0, separator))) return false;
    }
    if (mkdir(trimmed.c_str(), 0777) != 0) {
        const int error = errno;
        // Another process may have made the directory since the first check, which counts as
        // success.
        if (Directory_Exists(trimmed)) return true;
        DebugConsole.Output("Error creating directory %s\n", PlatformPaths_OnLine(path, 0).c_str());
        errno = error;  // the caller's reason: the checks since would leave another one
        return false;
    }
    return true;
}

// A single level: false when the directory is already there or its parent is missing.
bool Directory_CreateOne(const std::string& path) { return !path.empty() && mkdir(path.c_str(), 0777) == 0; }

void Directory_Destroy(const std::string& path) { Directory_DeleteTree(path); }

bool Directory_DeleteTree(const std::string& path) {
    // A trailing "/" would make the system follow a link named as the last component.
    std::string trimmed = path;
    while (!trimmed.empty() && trimmed.back() == '/') trimmed.pop_back();
    if (trimmed.empty()) return false;  // never the root
    // A link as the last component makes the open fail, so neither the link nor its target is
    // touched.
    int fd = open(trimmed.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    if (!file_system_cpp::DeleteContents(fd)) return false;
    return rmdir(trimmed.c_str()) == 0;
}

// Returns 0, or nonzero with errno set. An existing file at the target is replaced, and a move to
// another file system fails.
int File_Rename(const std::string& from, const std::string& to) { return std::rename(from.c_str(), to.c_str()); }

std::string FilePath_GetDirectory(const std::string& path, bool withSeparator) {
    const size_t separator = file_system_cpp::LastSeparator(path);
    if (separator == std::string::npos) return {};
    // "a/b.txt" gives "a/" with the separator and "a" without.
    return path.substr(0, withSeparator ? separator + 1 : separator);
}

std::string FilePath_GetDrive(const std::string&) { return {}; }

std::string FilePath_GetName(const std::string& path) {
    const size_t separator = file_system_cpp::LastSeparator(path);
    return separator == std::string::npos ? path : path.substr(separator + 1);
}

std::string FilePath_GetExtension(const std::string& path) {
    const size_t separator = file_system_cpp::LastSeparator(path);
    const size_t dot = path.find_last_of('.');
    // A full stop in a directory name is not the file's extension.
    if (dot == std::string::npos || (separator != std::string::npos && dot < separator)) return {};
    // The full stop is included and the last one counts: "a.tar.gz" gives ".gz", and "x.d/name"
    // gives nothing.
    return path.substr(dot);
}

std::string Runner_GetWorkingDirectory() {
    std::string buffer(256, '\0');
    for (;;) {
        if (getcwd(buffer.data(), buffer.size()) != nullptr) {
            buffer.resize(std::char_traits<char>::length(buffer.c_str()));
            return buffer;
        }
        // ERANGE means the buffer is too small, so it doubles from 256 to 512 and on; other errors
        // give an empty path.
        if (errno != ERANGE) return {};
        buffer.resize(buffer.size() * 2);
    }
}

void Value_SetDirectory(RValue* result, const std::string& path) {
    // A path already ending in either separator is kept as it is, so "a\" does not become "a\/".
    if (!path.empty() && file_system_cpp::IsSeparator(path.back())) {
        RValue_SetString(result, path.c_str(), path.size());
        return;
    }
    const std::string withSeparator = path + "/";
    RValue_SetString(result, withSeparator.c_str(), withSeparator.size());
}
