// File tests, copies, renames and deletes, directory searches, file-name text, the environment
// and the command line. Everything changed lies in the save area; reads look there first, then
// in the bundle.
#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "runner/file/file_areas.h"
#include "runner/file/file_builtins.h"
#include "runner/file/file_builtins_internal.h"
#include "runner/platform/number_text.h"
#include "runner/script/error/console.h"
#include "runner/script/error/error.h"
#include "runner/script/value/conversions.h"
#include "runner/script/value/ref_string.h"

namespace file_system_builtins {

constexpr int32_t kReadOnly = 1, kHidden = 2, kSystem = 4, kDirectory = 16, kArchive = 32;

struct FindState {
    std::vector<std::string> names;
    size_t index = 0;
    bool active = false;
} g_find;

void SetNameResult(RValue& result, const std::string& text) { RValue_SetString(&result, text.c_str(), text.size()); }

std::string NameArg(const ArgView& a, int32_t n) {
    return a.String(n);
}

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

size_t LastSeparator(const std::string& name) { return name.find_last_of("/\\"); }

// The attribute bits of an existing path (only the five known ones), 0 when there is none.
int32_t AttributesOf(const std::string& path) {
    struct stat info;
    if (path.empty() || ::stat(path.c_str(), &info) != 0) return 0;
    int32_t bits = 0;
    if (S_ISDIR(info.st_mode)) bits |= kDirectory;
    else bits |= kArchive;
    if (::access(path.c_str(), W_OK) != 0) bits |= kReadOnly;
    const size_t slash = path.find_last_of('/');
    const char* base = path.c_str() + (slash == std::string::npos ? 0 : slash + 1);
    if (base[0] == '.') bits |= kHidden;
    return bits;
}

// Whether a search with these attribute bits lists the entry.
bool Accepted(int32_t fileBits, int32_t wanted) {
    if (fileBits & kDirectory) return (wanted & kDirectory) != 0;
    if (wanted == 0 || wanted == kDirectory) return true;
    return (fileBits & wanted & (kReadOnly | kHidden | kSystem | kArchive)) != 0;
}

void AddFound(const char* name) {
    if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) return;
    for (const std::string& known : g_find.names)
        if (known == name) return;
    g_find.names.emplace_back(name);
}

// Lists the entries of the mask's directory whose names match its last part.
void FindIn(const std::string& mask, int32_t wanted) {
    if (mask.empty()) return;
    const size_t slash = mask.find_last_of('/');
    const std::string directory = slash == std::string::npos ? "." : mask.substr(0, slash + 1);
    const std::string pattern = slash == std::string::npos ? mask : mask.substr(slash + 1);
    DIR* dir = ::opendir(directory.c_str());
    if (!dir) return;
    // The mask matches bytes as in the C locale, whatever locale a library set: "?" is one byte
    // and a class such as [[:alpha:]] holds ASCII letters alone.
    const NumberText_CScope cLocale;
    while (dirent* entry = ::readdir(dir)) {
        if (::fnmatch(pattern.c_str(), entry->d_name, 0) != 0) continue;
        if (Accepted(AttributesOf(directory + entry->d_name), wanted)) AddFound(entry->d_name);
    }
    ::closedir(dir);
}

// The directory of the file's full path (save area first, then bundle), with its separator;
// empty when the file is in neither.
std::string ResolvedDirectory(const std::string& name) {
    const std::string path = FileArea_FindForRead(name.c_str());
    const size_t slash = LastSeparator(path);
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The rename of the game's own platform: a file, a folder or anything else already under the new
// name is never replaced (a file there would be lost), and the rename fails.
bool RenameNoReplace(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    // A file system that cannot rename so: the name is looked at first.
    return !FileArea_IsTaken(to) && std::rename(from.c_str(), to.c_str()) == 0;
}

}  // namespace file_system_builtins

using namespace file_system_builtins;

void FileFind_Reset() { g_find = FindState{}; }

BUILTIN(F_FileExists) {
    ArgView a(argc, args);
    const std::string name = NameArg(a, 0);
    // A file that can be opened for reading, asked of its status and its permissions: it is there
    // even when no descriptor is left to open it with.
    const bool found = FileArea_IsReadableFile(FileArea_BundlePath(name.c_str())) ||
                       FileArea_IsReadableFile(FileArea_SavePath(name.c_str()));
    result.SetReal(found ? 1 : 0);
}

BUILTIN(F_FileDelete) {
    ArgView a(argc, args);
    const std::string path = FileArea_SavePath(NameArg(a, 0).c_str());
    result.SetReal(FileArea_IsFile(path) && ::unlink(path.c_str()) == 0 ? 1 : 0);
}

BUILTIN(F_FileRename) {
    ArgView a(argc, args);
    const std::string from = FileArea_SavePath(NameArg(a, 0).c_str());
    // A file too large to read (a damaged save set aside) is still renamed.
    if (!FileArea_IsFile(from)) return;
    const std::string to = FileArea_SavePath(NameArg(a, 1).c_str());
    if (!to.empty()) File_CreatePathDirectories(to);
    result.SetReal(!to.empty() && RenameNoReplace(from, to) ? 1 : 0);
}

// file_name_free(name): whether a new file could take the name in the save area, asked quietly
// of the name and of its folder: 1 when nothing stands under it and the folder takes new files, 0
// when anything at all stands under it (a file of any kind, a folder, a link, even one to
// nothing: what a rename that never replaces meets), -1 when its folder cannot be written to by
// this process (or is not there, or the name leads outside the area).
BUILTIN(F_FileNameFree) {
    ArgView a(argc, args);
    const std::string path = FileArea_SavePath(NameArg(a, 0).c_str());
    const size_t slash = LastSeparator(path);
    const std::string folder = slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
    int32_t state = -1;
    if (!path.empty() && ::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0) state = FileArea_IsTaken(path) ? 0 : 1;
    result.SetReal(state);
}

BUILTIN(F_FileCopy) {
    ArgView a(argc, args);
    const std::string source = NameArg(a, 0);
    const std::string destination = NameArg(a, 1);
    result.SetReal(-1);
    std::vector<uint8_t> bytes;
    if (!File_ReadWholeOrRefuse(FileArea_FindForRead(source.c_str()), bytes)) {
        DebugConsole.Output("Unable to open source file %s\n", source.c_str());
        return;
    }
    if (!File_WriteAtomic(FileArea_SavePath(destination.c_str()), bytes.data(), bytes.size())) {
        DebugConsole.Output("Unable to open destination file %s\n", destination.c_str());
        return;
    }
    result.SetReal(0);
}

BUILTIN(F_DirectoryExists) {
    ArgView a(argc, args);
    const std::string name = NameArg(a, 0);
    bool found = false;
    if (g_FileAreas.directoryExists) {
        const std::string save = FileArea_SavePath(name.c_str());
        found = !save.empty() && g_FileAreas.directoryExists(save);
        if (!found) {
            const std::string bundle = FileArea_BundlePath(name.c_str());
            found = !bundle.empty() && g_FileAreas.directoryExists(bundle);
        }
    }
    result.SetReal(found ? 1 : 0);
}

BUILTIN(F_DirectoryCreate) {
    ArgView a(argc, args);
    const std::string path = FileArea_SavePath(NameArg(a, 0).c_str());
    const bool made = !path.empty() && g_FileAreas.directoryCreate && g_FileAreas.directoryCreate(path);
    result.SetReal(made ? 1 : 0);
}

namespace file_system_builtins {

// The path without "." and ".." parts and without a closing "/".
std::string Normal(const std::string& path) {
    std::string normal = std::filesystem::path(path).lexically_normal().string();
    while (normal.size() > 1 && normal.back() == '/') normal.pop_back();
    return normal;
}

// Whether destroying the directory at path would take the save area or the game's own folder
// with it: the area itself, or a directory holding it (which unrestricted access can name).
bool HoldsAnArea(const std::string& path) {
    const std::string target = Normal(path) + "/";
    for (const std::string& area : {FileArea_SavePath("."), FileArea_BundlePath(".")}) {
        if (area.empty()) continue;
        if ((Normal(area) + "/").compare(0, target.size(), target) == 0) return true;
    }
    return false;
}

}  // namespace file_system_builtins

BUILTIN(F_DirectoryDestroy) {
    ArgView a(argc, args);
    const std::string name = NameArg(a, 0);
    const std::string path = FileArea_SavePath(name.c_str());
    if (path.empty() || !g_FileAreas.directoryDestroy) return;
    if (HoldsAnArea(path)) {
        DebugConsole.Output("directory_destroy: \"%s\" holds the game's save area or its own folder: not destroyed\n",
                            name.c_str());
        return;
    }
    g_FileAreas.directoryDestroy(path);
}

BUILTIN(F_FileFindFirst) {
    ArgView a(argc, args);
    const std::string mask = a.String(0);
    const int32_t wanted = a.Int32(1);
    FileFind_Reset();
    SetNameResult(result, "");
    FindIn(FileArea_SavePath(mask.c_str()), wanted);
    FindIn(FileArea_BundlePath(mask.c_str()), wanted);
    if (g_find.names.empty()) return;
    g_find.active = true;
    SetNameResult(result, g_find.names.front());
}

BUILTIN(F_FileFindNext) {
    SetNameResult(result, "");
    if (!g_find.active) return;
    ++g_find.index;
    if (g_find.index < g_find.names.size()) SetNameResult(result, g_find.names[g_find.index]);
}

BUILTIN(F_FileFindClose) {
    if (g_find.active) FileFind_Reset();
}

BUILTIN(F_FileAttributes) {
    ArgView a(argc, args);
    const std::string name = a.String(0);
    std::string path = FileArea_SavePath(name.c_str());
    struct stat info;
    if (path.empty() || ::stat(path.c_str(), &info) != 0) path = FileArea_BundlePath(name.c_str());
    result.SetReal(AttributesOf(path) & a.Int32(1));
}

BUILTIN(F_FilenameName) {
    ArgView a(argc, args);
    const std::string name = NameArg(a, 0);
    const size_t slash = LastSeparator(name);
    SetNameResult(result, slash == std::string::npos ? name : name.substr(slash + 1));
}

BUILTIN(F_FilenamePath) {
    ArgView a(argc, args);
    if (a[0].Kind() == VALUE_UNDEFINED) {
        Script_RuntimeError("null string passed to filename_path");
        return;
    }
    const std::string name = a.String(0);
    if (name.empty()) {
        SetNameResult(result, "");
        return;
    }
    const size_t slash = LastSeparator(name);
    std::string path = slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
    if (path.empty()) path = ResolvedDirectory(name);
    if (!path.empty() && !IsSeparator(path.back())) path += '/';
    SetNameResult(result, path);
}

BUILTIN(F_FilenameDir) {
    ArgView a(argc, args);
    if (a[0].Kind() == VALUE_UNDEFINED) {
        Script_RuntimeError("null string passed to filename_dir");
        return;
    }
    const std::string name = a.String(0);
    const size_t slash = LastSeparator(name);
    std::string dir = slash == std::string::npos ? std::string() : name.substr(0, slash);
    if (dir.empty()) dir = ResolvedDirectory(name);
    while (!dir.empty() && IsSeparator(dir.back()) && dir.size() > 1) dir.pop_back();
    SetNameResult(result, dir);
}

BUILTIN(F_FilenameDrive) {
    // Paths here have no drive part.
    SetNameResult(result, "");
}

BUILTIN(F_FilenameExt) {
    ArgView a(argc, args);
    const std::string name = NameArg(a, 0);
    const size_t dot = name.find_last_of('.');
    SetNameResult(result, dot == std::string::npos ? std::string() : name.substr(dot));
}

BUILTIN(F_FilenameChangeExt) {
    ArgView a(argc, args);
    const std::string name = NameArg(a, 0);
    const std::string ext = NameArg(a, 1);
    const size_t dot = name.find_last_of('.');
    if (dot != std::string::npos) {
        SetNameResult(result, name.substr(0, dot) + ext);
        return;
    }
    std::string changed = name;
    if (!ext.empty() && ext[0] != '.') changed += '.';
    SetNameResult(result, changed + ext);
}

BUILTIN(F_EnvironmentGetVariable) {
    ArgView a(argc, args);
    const char* value = std::getenv(NameArg(a, 0).c_str());
    SetNameResult(result, value ? value : "");
}

bool Input_KeyboardCheck(int32_t key) {
    const auto held = [](int32_t k) { return g_FileAreas.keyDown && g_FileAreas.keyDown(k); };
    if (key == 0 || key == 1) {
        bool any = false;
        for (int32_t k = 0; k <= 255 && !any; ++k) any = held(k);
        return key == 1 ? any : !any;
    }
    return key >= 2 && key <= 255 && held(key);
}

int32_t Parameter_GetCount() { return g_FileAreas.parameterCount ? g_FileAreas.parameterCount() : 0; }

char* Parameter_GetString(int32_t index) {
    if (index < 0 || index >= Parameter_GetCount() || !g_FileAreas.parameter) return nullptr;
    const char* text = g_FileAreas.parameter(index);
    return text ? ::strdup(text) : nullptr;
}

BUILTIN(F_ParameterCount) { result.SetReal(Parameter_GetCount()); }

BUILTIN(F_ParameterString) {
    ArgView a(argc, args);
    char* text = Parameter_GetString(a.Int32(0));
    SetNameResult(result, text ? text : "");
    std::free(text);
}

BUILTIN(F_LoadCsv) {
    ArgView a(argc, args);
    result.SetReal(-1);
    if (a[0].Kind() != VALUE_STRING) {
        Script_RuntimeError("load_csv - parameter should be a filename");
        return;
    }
    const char* name = RValue_StringText(a[0]);
    if (name && g_FileAreas.csvLoad) result.SetReal(g_FileAreas.csvLoad(name));
}
