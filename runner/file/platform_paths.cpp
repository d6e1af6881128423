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
#include <string>
#include <system_error>
#include <vector>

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
    std::string ignoredDataHome;  // an XDG_DATA_HOME set aside for this game name, and why
    std::string ignoredWhy;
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
    // An XDG_DATA_HOME set aside, and why (for its line): relative, which the base directory
    // rules say to ignore, or one the system cannot go along.
    std::string ignored, why;
};

// The parts of an absolute path, its repeated "/" and its "." parts set aside: they name the same
// file whatever the folders are. ".." is kept.
std::vector<std::string> PartsOf(const std::string& path) {
    std::vector<std::string> parts;
    size_t at = 0;
    while (at < path.size()) {
        size_t end = path.find('/', at);
        if (end == std::string::npos) end = path.size();
        std::string part = path.substr(at, end - at);
        if (!part.empty() && part != ".") parts.push_back(std::move(part));
        at = end + 1;
    }
    return parts;
}

std::string Joined(const std::vector<std::string>& parts, size_t from, size_t to) {
    std::string path;
    for (size_t i = from; i < to; ++i) path += "/" + parts[i];
    return path;
}

// An absolute path as the system goes along it, with no trailing "/" ("/" itself is empty): its
// repeated "/" and "." folded away, and a ".." taken where the system takes it. Up to the last
// "..", part by part: a ".." after a link leads to the parent of the link's target, so the folders
// that are there are followed as the system follows them (realpath); a ".." after a folder still
// to be made leads back to the folder it would be made in. The parts after the last ".." are taken
// as named. A path that stops at something other than a missing folder (a file, a folder that may
// not be searched, a loop of links) is left as it is, for the save area's checks to find what
// stands in the way. A ".." after a link that leads nowhere cannot be gone along, and no folder
// can be made where the link stands: no folder then, the link in *dangling.
std::optional<std::string> SystemFolder(const std::string& path, std::string* dangling) {
    const std::vector<std::string> parts = PartsOf(path);
    size_t climb = parts.size();
    for (size_t i = 0; i < parts.size(); ++i)
        if (parts[i] == "..") climb = i;
    const std::string asNamed = Joined(parts, 0, parts.size());
    if (climb == parts.size()) return asNamed;
    std::vector<std::string> reached;  // the folder reached, its links followed, then any still to be made
    size_t toMake = 0;
    for (size_t i = 0; i <= climb; ++i) {
        const std::string& part = parts[i];
        const std::string at = Joined(reached, 0, reached.size()) + "/" + part;
        struct stat info;
        if (part == "..") {
            // Going back up out of a folder that is there needs it searched, as the system does.
            if (toMake == 0 && !reached.empty() && ::stat(at.c_str(), &info) != 0) return asNamed;
            if (!reached.empty()) reached.pop_back();
            if (toMake > 0) --toMake;
        } else if (toMake > 0) {
            reached.push_back(part);
            ++toMake;
        } else if (::stat(at.c_str(), &info) != 0) {
            if (errno != ENOENT) return asNamed;
            if (::lstat(at.c_str(), &info) == 0) {
                *dangling = at;
                return std::nullopt;
            }
            reached.push_back(part);
            toMake = 1;
        } else {
            if (!S_ISDIR(info.st_mode)) return asNamed;
            char* real = ::realpath(at.c_str(), nullptr);
            if (real == nullptr) return asNamed;
            reached = PartsOf(real);
            std::free(real);
        }
    }
    for (size_t i = climb + 1; i < parts.size(); ++i) reached.push_back(parts[i]);
    return Joined(reached, 0, reached.size());
}

// Where XDG_DATA_HOME or HOME leads, or why it leads nowhere the system goes.
struct Followed {
    std::optional<std::string> folder;
    std::string dangling;
};
Followed Follow(const char* path) {
    Followed f;
    f.folder = SystemFolder(path, &f.dangling);
    return f;
}

DataHomeFolder DataHome() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    std::string ignored, why;
    if (xdg != nullptr && xdg[0] == '/') {
        const Followed f = Follow(xdg);
        if (f.folder) return {*f.folder, "XDG_DATA_HOME", xdg, "", ""};
        ignored = xdg;
        why = "a \"..\" in it follows " + PlatformPaths_OnLine(f.dangling) + ", a link that leads nowhere";
    } else if (xdg != nullptr && xdg[0] != '\0') {
        // A relative XDG_DATA_HOME is invalid and would depend on the current directory; an empty
        // one is as none.
        ignored = xdg;
        why = "not an absolute path";
    }
    // A HOME the system cannot go along names no folder, as a relative one.
    const char* home = std::getenv("HOME");
    const Followed f = home != nullptr && home[0] == '/' ? Follow(home) : Followed{};
    if (!f.folder) return {"", "", "", ignored, why};
    return {*f.folder + "/.local/share", "HOME", home, ignored, why};
}

bool MaySearch(const std::string& folder) { return ::faccessat(AT_FDCWD, folder.c_str(), X_OK, AT_EACCESS) == 0; }

// The longest name written in a save area: a crash dump's "<36-character id>.dmp". The game's
// own are shorter: its save's temporary, "save_data_release.sav.tmp-XXXXXX", takes 32.
constexpr size_t kLongestName = 40;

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
    // Room for the longest name written in it, within the longest path the system takes.
    if (area.size() + 1 + kLongestName > PATH_MAX - 1) return fault(SaveAreaFault::kTooLong, "", ENAMETOOLONG);
    std::string parent = "/";
    for (size_t at = 1; at <= area.size(); ++at) {
        if (at != area.size() && area[at] != '/') continue;
        const std::string folder = area.substr(0, at);
        struct stat info;
        if (::stat(folder.c_str(), &info) != 0) {
            const int error = errno;
            // A link that leads nowhere stands where the folder would be made: none can be.
            if (error == ENOENT && ::lstat(folder.c_str(), &info) == 0) return fault(SaveAreaFault::kUnreachable, folder, error);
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

static_assert(kPlatformPathMost == PATH_MAX - 1);

std::string PlatformPaths_OnLine(const std::string& path, char quote) {
    if (path.size() > kPlatformPathMost) return "a path of " + std::to_string(path.size()) + " bytes";
    return quote == 0 ? path : quote + path + quote;
}

void PlatformPaths_SetGameName(const std::string& name) {
    PathCache& cache = Cache();
    if (name == cache.gameName) return;
    cache.gameName = name;
    cache.savePrePend.clear();
    cache.areaComputed = false;
    cache.problem = SaveAreaProblem{};
    cache.ignoredDataHome.clear();
    cache.ignoredWhy.clear();
    if (!name.empty() && !PlatformPaths_IsPlainComponent(name))
        DebugConsole.Output("The game name \"%s\" is not a plain folder name: no save area\n", name.c_str());
    // Computed now so that a crash handler finds it ready (it must not allocate).
    File_GetSavePrePend();
    // Said once here: the file operations refused for it after this say nothing each.
    if (!cache.ignoredDataHome.empty() && !cache.problem.area.empty())
        DebugConsole.Output("XDG_DATA_HOME is %s, %s, so it is ignored: the save area is \"%s/\"\n",
                            PlatformPaths_OnLine(cache.ignoredDataHome).c_str(), cache.ignoredWhy.c_str(), cache.problem.area.c_str());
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
    cache.ignoredDataHome = home.ignored;
    cache.ignoredWhy = home.why;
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
