#include "runner/file/platform_paths.h"

#include <unistd.h>

#include <cstdlib>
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

// The folder the save areas of every game sit in, without a trailing "/"; empty when unknown.
std::string DataHome() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is invalid and would depend on the current directory.
    if (xdg != nullptr && xdg[0] == '/') {
        std::string folder = xdg;
        while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
        return folder;
    }
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] != '/') return {};
    std::string folder = home;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    if (folder == "/") folder.clear();
    return folder + "/.local/share";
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
    if (!name.empty() && !PlatformPaths_IsPlainComponent(name))
        DebugConsole.Output("The game name \"%s\" is not a plain folder name: no save area\n", name.c_str());
    // Computed now so that a crash handler finds it ready (it must not allocate).
    const std::string& area = File_GetSavePrePend();
    // Said once here: the file operations refused for it after this say nothing each.
    if (area.empty() && PlatformPaths_IsPlainComponent(name))
        DebugConsole.Output("Neither XDG_DATA_HOME nor HOME names a folder: no save area, so nothing is saved and no save or "
                            "settings are read\n");
}

bool PlatformPaths_NoSaveArea() { return !Cache().gameName.empty() && File_GetSavePrePend().empty(); }

const std::string& PlatformPaths_GameName() { return Cache().gameName; }

const std::string& File_GetSavePrePend() {
    PathCache& cache = Cache();
    if (!cache.savePrePend.empty() || cache.gameName.empty()) return cache.savePrePend;
    if (!PlatformPaths_IsPlainComponent(cache.gameName)) return cache.savePrePend;
    std::string folder = DataHome();
    if (folder.empty()) return cache.savePrePend;
    cache.savePrePend = folder + "/" + cache.gameName + "/";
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
