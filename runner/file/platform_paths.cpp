#include "runner/file/platform_paths.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <system_error>

#include "runner/script/error/console.h"

std::string g_GameFilePath;

namespace {

struct PathCache {
    std::optional<std::string> programPath;
    std::optional<std::string> gameDirectory;
    std::string savePrePend;
    std::string gameName;
    bool areaComputed = false;  // for this game name
    SaveAreaProblem problem;
    std::optional<std::string> workingDirectoryText;
};

PathCache& Cache() {
    static PathCache cache;
    return cache;
}

std::string ReadProgramPath() {
    std::string buffer(1024, '\0');
    for (;;) {
        ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (n < 0) return {};
        if (static_cast<size_t>(n) < buffer.size()) {
            buffer.resize(static_cast<size_t>(n));
            return buffer;
        }
        buffer.resize(buffer.size() * 2);  // the link may have been cut: read again with room
    }
}

// The folder the save areas of every game sit in, and where it comes from.
struct DataHomeFolder {
    std::string folder;  // without a trailing "/"; empty when no variable names one
    std::string variable, value;
};

// An absolute path with its repeated "/" and its "." parts folded away, which name the same file
// whatever the folders are, and no trailing "/" ("/" itself is empty). ".." is kept: folded
// lexically it may lead elsewhere than the system goes when a link stands before it.
std::string FoldedFolder(const std::string& path) {
    std::string folded;
    size_t at = 0;
    while (at < path.size()) {
        size_t end = path.find('/', at);
        if (end == std::string::npos) end = path.size();
        const std::string part = path.substr(at, end - at);
        if (!part.empty() && part != ".") folded += "/" + part;
        at = end + 1;
    }
    return folded;
}

DataHomeFolder DataHome() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is invalid and would depend on the current directory.
    if (xdg != nullptr && xdg[0] == '/') return {FoldedFolder(xdg), "XDG_DATA_HOME", xdg};
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] != '/') return {};
    return {FoldedFolder(home) + "/.local/share", "HOME", home};
}

bool Climbs(const std::string& folded) { return (folded + "/").find("/../") != std::string::npos; }

bool MaySearch(const std::string& folder) { return ::faccessat(AT_FDCWD, folder.c_str(), X_OK, AT_EACCESS) == 0; }

// What stops the folder `area` (absolute, folded, no trailing "/") from being a save area, asked
// of each folder on its path as this process's opens would be decided: nothing when it is there
// and takes files, or when it is missing and the folder it would be made in takes one.
SaveAreaProblem FaultOf(const std::string& area) {
    SaveAreaProblem problem;
    problem.area = area;
    auto fault = [&](SaveAreaFault kind, const std::string& at, int error) {
        problem.fault = kind;
        problem.at = at;
        problem.error = error;
        return problem;
    };
    if (Climbs(area)) return fault(SaveAreaFault::kClimbs, "", 0);
    // Room for a file's name of the longest a folder takes, within the longest path the system takes.
    if (area.size() + 1 + NAME_MAX > PATH_MAX - 1) return fault(SaveAreaFault::kTooLong, "", ENAMETOOLONG);
    std::string parent = "/";
    for (size_t at = 1; at <= area.size(); ++at) {
        if (at != area.size() && area[at] != '/') continue;
        const std::string folder = area.substr(0, at);
        struct stat info;
        if (::stat(folder.c_str(), &info) != 0) {
            const int error = errno;
            if (error == ENOENT) {
                // Made at the first write, in the folder above it.
                if (::faccessat(AT_FDCWD, parent.c_str(), W_OK, AT_EACCESS) != 0) return fault(SaveAreaFault::kCannotBeMade, parent, errno);
                return problem;
            }
            if (error == EACCES) return fault(SaveAreaFault::kClosed, parent, error);
            if (error == ENAMETOOLONG) return fault(SaveAreaFault::kTooLong, "", error);
            return fault(SaveAreaFault::kUnreachable, folder, error);
        }
        if (!S_ISDIR(info.st_mode)) return fault(SaveAreaFault::kNotAFolder, folder, ENOTDIR);
        if (!MaySearch(folder)) return fault(SaveAreaFault::kClosed, folder, errno);
        parent = folder;
    }
    if (::faccessat(AT_FDCWD, area.c_str(), W_OK, AT_EACCESS) != 0) return fault(SaveAreaFault::kNotWritable, area, errno);
    return problem;
}

// The one console line of a save area that cannot be used.
void SayFault(const SaveAreaProblem& p) {
    constexpr const char* kNoArea = ": no save area, so nothing is saved and no save or settings are read\n";
    const char* why = std::strerror(p.error);
    switch (p.fault) {
    case SaveAreaFault::kNone: return;
    case SaveAreaFault::kNoFolder:
        DebugConsole.Output("Neither XDG_DATA_HOME nor HOME names a folder%s", kNoArea);
        return;
    case SaveAreaFault::kClimbs:
        DebugConsole.Output("%s is \"%s\", a path that goes back up with \"..\"%s", p.variable.c_str(), p.value.c_str(), kNoArea);
        return;
    case SaveAreaFault::kTooLong:
        // The path itself would be a line of kilobytes.
        DebugConsole.Output("%s names a folder of %zu bytes, too long a path to hold the game's files%s", p.variable.c_str(), p.value.size(),
                            kNoArea);
        return;
    case SaveAreaFault::kNotAFolder:
        DebugConsole.Output("\"%s\" is not a folder, and the save area \"%s/\" lies under it%s", p.at.c_str(), p.area.c_str(), kNoArea);
        return;
    case SaveAreaFault::kClosed:
        DebugConsole.Output("The folder \"%s\" may not be searched (%s), and the save area \"%s/\" lies under it%s", p.at.c_str(), why,
                            p.area.c_str(), kNoArea);
        return;
    case SaveAreaFault::kCannotBeMade:
        DebugConsole.Output("The save area \"%s/\" cannot be made in \"%s\" (%s)%s", p.area.c_str(), p.at.c_str(), why, kNoArea);
        return;
    case SaveAreaFault::kUnreachable:
        DebugConsole.Output("The save area \"%s/\" cannot be reached (\"%s\": %s)%s", p.area.c_str(), p.at.c_str(), why, kNoArea);
        return;
    case SaveAreaFault::kNotWritable:
        DebugConsole.Output("The save area \"%s/\" cannot be written to (%s): its files are read, and nothing is saved in it\n",
                            p.area.c_str(), why);
        return;
    }
}

}  // namespace

const std::string& Runner_GetProgramPath() {
    PathCache& cache = Cache();
    if (!cache.programPath) cache.programPath = ReadProgramPath();
    return *cache.programPath;
}

const std::string& Runner_GetGameDirectory() {
    PathCache& cache = Cache();
    if (!cache.gameDirectory) {
        const std::string& path = g_GameFilePath;
        size_t slash = path.find_last_of('/');
        cache.gameDirectory = slash == std::string::npos ? std::string("/") : path.substr(0, slash + 1);
    }
    return *cache.gameDirectory;
}

bool PlatformPaths_IsPlainComponent(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    return name.find('/') == std::string::npos && name.find('\0') == std::string::npos;
}

void PlatformPaths_SetGameName(const std::string& name) {
    PathCache& cache = Cache();
    if (name == cache.gameName) return;
    cache.gameName = name;
    cache.savePrePend.clear();
    cache.areaComputed = false;
    cache.problem = SaveAreaProblem{};
    if (!name.empty() && !PlatformPaths_IsPlainComponent(name))
        DebugConsole.Output("The game name \"%s\" is not a plain folder name: no save area\n", name.c_str());
    // Computed now so that a crash handler finds it ready (it must not allocate).
    File_GetSavePrePend();
    // Said once here: the file operations refused for it after this say nothing each.
    SayFault(cache.problem);
}

bool PlatformPaths_NoSaveArea() { return !Cache().gameName.empty() && File_GetSavePrePend().empty(); }

const SaveAreaProblem& PlatformPaths_SaveAreaProblem() {
    File_GetSavePrePend();
    return Cache().problem;
}

bool PlatformPaths_WriteRefused(const std::string& path) {
    const PathCache& cache = Cache();
    if (cache.problem.fault != SaveAreaFault::kNotWritable) return false;
    const std::string& area = cache.savePrePend;
    return !area.empty() && (path.compare(0, area.size(), area) == 0 || path + "/" == area);
}

const std::string& PlatformPaths_GameName() { return Cache().gameName; }

const std::string& File_GetSavePrePend() {
    PathCache& cache = Cache();
    if (cache.areaComputed || cache.gameName.empty()) return cache.savePrePend;
    cache.areaComputed = true;
    if (!PlatformPaths_IsPlainComponent(cache.gameName)) return cache.savePrePend;
    const DataHomeFolder home = DataHome();
    if (home.variable.empty()) {
        cache.problem.fault = SaveAreaFault::kNoFolder;
        return cache.savePrePend;
    }
    cache.problem = FaultOf(home.folder + "/" + cache.gameName);
    cache.problem.variable = home.variable;
    cache.problem.value = home.value;
    const SaveAreaFault fault = cache.problem.fault;
    if (fault != SaveAreaFault::kNone && fault != SaveAreaFault::kNotWritable) return cache.savePrePend;
    cache.savePrePend = home.folder + "/" + cache.gameName + "/";
    VerboseLog->Output("SavePrePend = %s\n", cache.savePrePend.c_str());
    return cache.savePrePend;
}

const char* PlatformPaths_CachedSavePrePend() { return Cache().savePrePend.c_str(); }

std::string PlatformPaths_RuntimeDirectory() {
    const std::string& game = Cache().gameName;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::error_code error;
    if (runtime && runtime[0] == '/' && PlatformPaths_IsPlainComponent(game) &&
        std::filesystem::is_directory(runtime, error)) {
        std::string folder = runtime;
        while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
        return folder + "/" + game + "/";
    }
    return File_GetSavePrePend();
}

void Runner_SetWorkingDirectoryText(const std::string& text) { Cache().workingDirectoryText = text; }

const std::string* Runner_GetWorkingDirectoryText() {
    const PathCache& cache = Cache();
    return cache.workingDirectoryText ? &*cache.workingDirectoryText : nullptr;
}

void PlatformPaths_Reset() { Cache() = PathCache{}; }
