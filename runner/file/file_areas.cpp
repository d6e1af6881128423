#include "runner/file/file_areas.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <new>
#include <set>
#include <system_error>
#include <utility>

#include "runner/file/platform_paths.h"
#include "runner/platform/file_open.h"
#include "runner/script/error/console.h"
#include "runner/script/memory/memory.h"

FileAreaServices g_FileAreas;

namespace file_areas {

std::string Resolve(int32_t (*rule)(std::string&, const char*), const char* name) {
    std::string out;
    if (rule && name && *name) rule(out, name);
    return out;
}

// Writes all of the bytes, retrying after interruptions and short writes.
bool WriteAll(int fd, const uint8_t* bytes, size_t length) {
    while (length > 0) {
        const ssize_t n = ::write(fd, bytes, length);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes += n;
        length -= size_t(n);
    }
    return true;
}

// The temporaries this process is writing now: a sweep for stale ones leaves them alone.
std::mutex g_liveLock;
std::set<std::string> g_live;

// The same for an end from the signal path (File_DropTemporariesInSignal), which takes no lock: a
// slot holds a temporary's name from before it is made (mkostemp makes it in the slot) until it is
// renamed or gone, with the thread that makes it. Past the slots a temporary is only unnamed here.
struct SignalSlot {
    std::atomic<int> state{0};  // kFree, kMaking (the name may still change), kMade
    std::atomic<pid_t> maker{0};
    char name[PATH_MAX] = "";
};
enum : int { kFree = 0, kMaking = 1, kMade = 2 };
constexpr int kSignalSlots = 32;
SignalSlot g_signalSlots[kSignalSlots];
// Set by that end: a temporary made after it is removed at once by its maker.
std::atomic<bool> g_endingInSignal{false};

SignalSlot* TakeSignalSlot(const std::string& name) {
    if (name.size() >= PATH_MAX) return nullptr;
    for (SignalSlot& slot : g_signalSlots) {
        int free = kFree;
        if (!slot.state.compare_exchange_strong(free, kMaking)) continue;
        slot.maker.store(gettid());
        std::memcpy(slot.name, name.c_str(), name.size() + 1);
        return &slot;
    }
    return nullptr;
}

void FreeSignalSlot(const std::string& name) {
    for (SignalSlot& slot : g_signalSlots)
        if (slot.state.load() == kMade && name == slot.name) return slot.state.store(kFree);
}

constexpr const char kTemporarySuffix[] = ".tmp-";
constexpr size_t kTemporaryMarks = 6;  // mkostemp's XXXXXX

// Removes what a write of path killed midway left behind: files named path + ".tmp-" and six
// characters that no write of this process holds open.
void RemoveStaleTemporaries(const std::string& path) {
    const std::filesystem::path target(path);
    const std::string prefix = target.filename().string() + kTemporarySuffix;
    std::error_code error;
    std::filesystem::directory_iterator it(target.has_parent_path() ? target.parent_path() : ".", error);
    for (; !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name.size() != prefix.size() + kTemporaryMarks || name.compare(0, prefix.size(), prefix) != 0) continue;
        if (!it->is_regular_file(error)) continue;
        std::lock_guard lock(g_liveLock);
        if (!g_live.count(it->path().string())) ::unlink(it->path().c_str());
    }
}

// Makes the rename itself durable: the directory entry reaches the disk too.
void SyncDirectory(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    const std::string directory = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// The refusals said so far: a game that asks again and again (a file it looks for each frame)
// hears of each path once.
std::mutex g_saidLock;
std::set<std::string> g_said;

void SayRefused(const std::string& path, const std::string& why) {
    {
        std::lock_guard lock(g_saidLock);
        if (!g_said.insert(path + '\n' + why).second) return;
    }
    DebugConsole.Output("%s %s: it is taken as a file that cannot be opened\n", PlatformPaths_OnLine(path, 0).c_str(), why.c_str());
}

// A file past its kind's bound: said once a path and size.
void SayTooLarge(const std::string& path, uint64_t size, uint64_t bound, const char* kind) {
    const std::string said = std::to_string(size);
    {
        std::lock_guard lock(g_saidLock);
        if (!g_said.insert(path + '\n' + said + " bytes").second) return;
    }
    DebugConsole.Output("%s is %s bytes, more than the %llu a %s can need: it is taken as a damaged %s\n",
                        PlatformPaths_OnLine(path, 0).c_str(), said.c_str(), static_cast<unsigned long long>(bound), kind, kind);
}

constexpr uint64_t kMiB = uint64_t(1) << 20;
constexpr const char kSettingsKind[] = "settings file";

// The game's settings files (File_SetSettingsFiles).
std::vector<std::string> g_settingsFiles;

// The whole of the file open at fd, never more than `bound` bytes (File_ReadOpenWhole). Bytes
// that do not fit in what memory is left throw std::bad_alloc, or with `refuseOutOfMemory` refuse
// the file in one line, as one that cannot be read (errno ENOMEM).
bool ReadOpenWhole(int fd, const std::string& path, uint64_t bound, const char* kind, std::vector<uint8_t>& bytes,
                   bool refuseOutOfMemory) {
    bytes.clear();
    struct stat info;
    bool ok = ::fstat(fd, &info) == 0;
    try {
        if (ok && info.st_size > 0) bytes.reserve(size_t(std::min<uint64_t>(uint64_t(info.st_size), bound)));
        uint8_t block[65536];
        // One byte past the bound is asked for: the file then holds more than its kind can need.
        while (ok && bytes.size() <= bound) {
            const ssize_t n = ::read(fd, block, size_t(std::min<uint64_t>(sizeof block, bound + 1 - bytes.size())));
            if (n < 0) {
                if (errno == EINTR) continue;
                const int error = errno;
                SayRefused(path, std::string("cannot be read: ") + std::strerror(error));
                errno = error;
                ok = false;
            } else if (n == 0) {
                break;
            } else {
                bytes.insert(bytes.end(), block, block + n);
            }
        }
    } catch (const std::bad_alloc&) {
        std::vector<uint8_t>().swap(bytes);
        if (!refuseOutOfMemory) throw;
        // Whoever asked goes on without it.
        SayRefused(path, std::string("cannot be read: ") + std::strerror(ENOMEM));
        errno = ENOMEM;
        return false;
    }
    if (ok && bytes.size() > bound) {
        const uint64_t size = ::fstat(fd, &info) == 0 && uint64_t(info.st_size) > bound ? uint64_t(info.st_size) : bytes.size();
        SayTooLarge(path, size, bound, kind);
        errno = EFBIG;
        ok = false;
    }
    if (!ok) std::vector<uint8_t>().swap(bytes);
    return ok;
}

// The whole file at a resolved path, bounded as its kind or by `bound` (with its `kind`).
bool ReadWhole(const std::string& path, const uint64_t* bound, const char* kind, std::vector<uint8_t>& bytes,
               bool refuseOutOfMemory) {
    bytes.clear();
    const int fd = File_OpenToRead(path, true);
    if (fd < 0) return false;
    const uint64_t most = bound ? *bound : File_SizeBound(path, true, &kind);
    bool ok = false;
    try {
        ok = ReadOpenWhole(fd, path, most, kind, bytes, refuseOutOfMemory);
    } catch (...) {
        ::close(fd);
        throw;
    }
    ::close(fd);
    return ok;
}

bool EndsWith(const std::string& text, const char* end) {
    const size_t n = std::strlen(end);
    return text.size() >= n && text.compare(text.size() - n, n, end) == 0;
}

}  // namespace file_areas

uint64_t File_SettingsBound() { return 1 * file_areas::kMiB; }

void File_SetSettingsFiles(std::vector<std::string> names) { file_areas::g_settingsFiles = std::move(names); }

bool File_IsSettingsFile(const std::string& path) {
    for (const std::string& name : file_areas::g_settingsFiles) {
        if (name.empty() || !file_areas::EndsWith(path, name.c_str())) continue;
        const size_t before = path.size() - name.size();
        if (before == 0 || path[before - 1] == '/') return true;
    }
    return false;
}

uint64_t File_SizeBound(const std::string& path, bool whole, const char** kind) {
    using namespace file_areas;
    const size_t slash = path.find_last_of("/\\");
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    struct Bound {
        uint64_t most;
        const char* kind;
    };
    // A save of the game is some tens of KiB and its settings a few hundred bytes: each bound is
    // hundreds of times what its kind holds, and far from what would strain the memory.
    Bound bound{whole ? 1024 * kMiB : 0, "file"};
    if (EndsWith(name, ".sav"))
        bound = {16 * kMiB, "save"};
    else if (EndsWith(name, ".ini"))
        bound = {File_SettingsBound(), kSettingsKind};
    else if (name == "store.txt")
        bound = {4 * kMiB, "store file"};
    else if (name == "hiscore.dat")
        bound = {1 * kMiB, "high-score table"};
    else if (name == "gamecontrollerdb.txt")
        bound = {8 * kMiB, "controller mapping file"};
    if (kind) *kind = bound.kind;
    return bound.most;
}

int File_OpenToRead(const std::string& path, bool whole) {
    if (path.empty()) return -1;
    struct stat info;
    std::string why;
    int error = 0;
    const int fd = File_OpenRegularToRead(path, &info, &why, &error);
    // A file that is not there is an answer of its own, said by whoever asked for it.
    if (fd < 0 && error != ENOENT && error != ENOTDIR) file_areas::SayRefused(path, why);
    if (fd < 0) return fd;
    const char* kind = nullptr;
    const uint64_t bound = File_SizeBound(path, whole, &kind);
    if (bound > 0 && info.st_size > 0 && uint64_t(info.st_size) > bound) {
        file_areas::SayTooLarge(path, uint64_t(info.st_size), bound, kind);
        ::close(fd);
        errno = EFBIG;
        return -1;
    }
    return fd;
}

bool FileArea_IsFile(const std::string& path) {
    struct stat info;
    if (path.empty() || ::stat(path.c_str(), &info) != 0) return false;
    // What is there but no file is said as its open would say it.
    if (!S_ISREG(info.st_mode)) file_areas::SayRefused(path, File_NotRegularText(info.st_mode));
    return S_ISREG(info.st_mode);
}

bool FileArea_IsReadableFile(const std::string& path) {
    if (!FileArea_IsFile(path)) return false;
    if (::faccessat(AT_FDCWD, path.c_str(), R_OK, AT_EACCESS) == 0) return true;
    file_areas::SayRefused(path, std::string("cannot be opened: ") + std::strerror(errno));
    return false;
}

bool FileArea_IsTaken(const std::string& path) {
    struct stat info;
    return !path.empty() && ::lstat(path.c_str(), &info) == 0;
}

std::string FileArea_SavePath(const char* name) { return file_areas::Resolve(g_FileAreas.savePath, name); }

std::string FileArea_BundlePath(const char* name) { return file_areas::Resolve(g_FileAreas.bundlePath, name); }

bool FileArea_IsReadable(const std::string& path) {
    const int fd = File_OpenToRead(path);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

std::string FileArea_FindForRead(const char* name) {
    std::string path = FileArea_SavePath(name);
    if (FileArea_IsReadable(path)) return path;
    path = FileArea_BundlePath(name);
    if (FileArea_IsReadable(path)) return path;
    return {};
}

std::string FileArea_FindOrSavePath(const char* name) {
    std::string path = FileArea_FindForRead(name);
    return path.empty() ? FileArea_SavePath(name) : path;
}

bool File_ReadWhole(const std::string& path, std::vector<uint8_t>& bytes) {
    return file_areas::ReadWhole(path, nullptr, nullptr, bytes, false);
}

bool File_ReadWholeOrRefuse(const std::string& path, std::vector<uint8_t>& bytes) {
    return file_areas::ReadWhole(path, nullptr, nullptr, bytes, true);
}

bool File_ReadOpenWhole(int fd, const std::string& path, std::vector<uint8_t>& bytes) {
    const char* kind = nullptr;
    const uint64_t bound = File_SizeBound(path, true, &kind);
    return file_areas::ReadOpenWhole(fd, path, bound, kind, bytes, false);
}

bool File_ReadWholeAs(const std::string& path, uint64_t bound, const char* kind, std::vector<uint8_t>& bytes) {
    return file_areas::ReadWhole(path, &bound, kind, bytes, true);
}

bool File_ReadSettingsWhole(const std::string& path, std::vector<uint8_t>& bytes) {
    const uint64_t bound = File_SettingsBound();
    return file_areas::ReadWhole(path, &bound, file_areas::kSettingsKind, bytes, false);
}

void File_SayOutOfMemory(const std::string& path) { file_areas::SayRefused(path, std::string("cannot be read: ") + std::strerror(ENOMEM)); }

void File_SaySettingsRefused(const std::string& path, uint64_t most, bool outOfMemory) {
    using namespace file_areas;
    if (outOfMemory) return File_SayOutOfMemory(path);
    {
        std::lock_guard lock(g_saidLock);
        if (!g_said.insert(path + "\nwritten back").second) return;
    }
    DebugConsole.Output("%s would take more than the %llu bytes a %s can need once written back: it is taken as a "
                        "damaged %s\n",
                        PlatformPaths_OnLine(path, 0).c_str(), static_cast<unsigned long long>(most), kSettingsKind, kSettingsKind);
}

bool File_WriteSettings(const std::string& path, const void* bytes, size_t length) {
    using namespace file_areas;
    if (length > File_SettingsBound()) {
        // Written, it would be refused at its next read: the file stays as it was.
        const std::string said = std::to_string(length);
        {
            std::lock_guard lock(g_saidLock);
            if (!g_said.insert(path + "\nwrite " + said).second) return false;
        }
        DebugConsole.Output("Could not save %s: its %s bytes are more than the %llu a %s can need\n", PlatformPaths_OnLine(path).c_str(),
                            said.c_str(), static_cast<unsigned long long>(File_SettingsBound()), kSettingsKind);
        return false;
    }
    return File_WriteAtomic(path, bytes, length);
}

int File_CreatePathDirectories(const std::string& path) {
    size_t separator = path.find_last_of('\\');
    if (separator == std::string::npos) separator = path.find_last_of('/');
    if (separator == std::string::npos || separator == 0) return 0;
    const std::string directory = path.substr(0, separator);
    if (g_FileAreas.directoryCreate) {
        errno = 0;
        if (g_FileAreas.directoryCreate(directory)) return 0;
        return errno != 0 ? errno : EIO;
    }
    std::error_code error;
    std::filesystem::create_directories(directory, error);
    return error.value();
}

AtomicFile::AtomicFile(std::string path, unsigned permissions) : path_(std::move(path)), permissions_(permissions) {}

AtomicFile::~AtomicFile() { Abort(); }

bool AtomicFile::Fail(int error) {
    if (error_ == 0) error_ = error ? error : EIO;
    Abort();
    return false;
}

namespace file_areas {

// The temporary a write of path goes to, made beside it (its folders first) and open to write,
// with the permissions asked for; -1 with the reason in *error when it cannot be made. `sweep`:
// the stale temporaries of the folder are removed first.
int MakeTemporary(const std::string& path, unsigned permissions, bool sweep, std::string* temporary, int* error) {
    const int folder = File_CreatePathDirectories(path);
    if (sweep) RemoveStaleTemporaries(path);
    *temporary = path + kTemporarySuffix + std::string(kTemporaryMarks, 'X');
    SignalSlot* slot = TakeSignalSlot(*temporary);
    int fd = ::mkostemp(slot ? slot->name : temporary->data(), O_CLOEXEC);
    if (slot) {
        if (fd >= 0) *temporary = slot->name;
        slot->state.store(fd >= 0 ? kMade : kFree);
    }
    // The process is ending from the signal path, which may have looked before this was made.
    if (fd >= 0 && g_endingInSignal.load()) {
        ::unlink(temporary->c_str());
        ::close(fd);
        fd = -1;
        errno = EINTR;
    }
    if (fd < 0) {
        const int made = errno;
        temporary->clear();
        // A folder that could not be made is missing: why it could not be made is the reason.
        *error = made == ENOENT && folder != 0 ? folder : made;
        return -1;
    }
    {
        std::lock_guard lock(g_liveLock);
        g_live.insert(*temporary);
    }
    // mkostemp makes the file private; it gets the permissions asked for.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, mode_t(permissions) & ~mask);
    return fd;
}

// A temporary that goes: unlinked, and no longer this process's.
void DropTemporary(const std::string& temporary) {
    ::unlink(temporary.c_str());
    FreeSignalSlot(temporary);
    std::lock_guard lock(g_liveLock);
    g_live.erase(temporary);
}

// Renamed over its path: no longer a temporary of this process's.
bool RenameTemporary(const std::string& temporary, const std::string& path) {
    if (::rename(temporary.c_str(), path.c_str()) != 0) return false;
    FreeSignalSlot(temporary);
    std::lock_guard lock(g_liveLock);
    g_live.erase(temporary);
    return true;
}

}  // namespace file_areas

bool AtomicFile::Open() {
    if (fd_ >= 0) return true;
    if (error_ != 0) return false;
    if (path_.empty() || path_.back() == '/') return Fail(EINVAL);
    int error = 0;
    fd_ = file_areas::MakeTemporary(path_, permissions_, true, &temporary_, &error);
    return fd_ >= 0 || Fail(error);
}

bool AtomicFile::Write(const void* bytes, size_t length) {
    if (!Open()) return false;
    if (!file_areas::WriteAll(fd_, static_cast<const uint8_t*>(bytes), length)) return Fail(errno);
    return true;
}

bool AtomicFile::Commit() {
    if (!Open()) return false;
    if (::fsync(fd_) != 0) return Fail(errno);
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) return Fail(errno);
    if (!file_areas::RenameTemporary(temporary_, path_)) return Fail(errno);
    temporary_.clear();
    file_areas::SyncDirectory(path_);
    return true;
}

void AtomicFile::Abort() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (temporary_.empty()) return;
    file_areas::DropTemporary(temporary_);
    temporary_.clear();
}

AtomicFileSet::~AtomicFileSet() {
    for (const Pending& p : pending_) file_areas::DropTemporary(p.temporary);
}

bool AtomicFileSet::Add(const std::string& path, const void* bytes, size_t length) {
    using namespace file_areas;
    Pending p{path, {}};
    // A save area found at the start to take no file was said then: nothing is tried in it.
    if (PlatformPaths_WriteRefused(path)) return false;
    int error = path.empty() || path.back() == '/' ? EINVAL : 0;
    if (error == 0) {
        const size_t slash = path.find_last_of('/');
        const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
        const int fd = MakeTemporary(path, 0666, swept_.insert(folder).second, &p.temporary, &error);
        if (fd >= 0) {
            if (!WriteAll(fd, static_cast<const uint8_t*>(bytes), length)) error = errno ? errno : EIO;
            if (::close(fd) != 0 && error == 0) error = errno;
            if (error == 0) {
                pending_.push_back(std::move(p));
                return true;
            }
            DropTemporary(p.temporary);
        }
    }
    DebugConsole.Output("Could not save %s: %s\n", PlatformPaths_OnLine(path).c_str(), std::strerror(error));
    if (g_FileAreas.writeFailed) g_FileAreas.writeFailed(path, error);
    return false;
}

bool AtomicFileSet::Commit() {
    using namespace file_areas;
    std::vector<Pending> pending;
    pending.swap(pending_);
    // Every temporary reaches the disk before any is renamed: one sync of each file system they
    // are on (the save area is one).
    std::set<dev_t> synced;
    for (const Pending& p : pending) {
        struct stat info;
        if (::stat(p.temporary.c_str(), &info) != 0 || !synced.insert(info.st_dev).second) continue;
        const int fd = ::open(p.temporary.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd >= 0) {
            ::syncfs(fd);
            ::close(fd);
        }
    }
    bool all = true;
    std::set<std::string> folders;
    for (const Pending& p : pending) {
        if (!RenameTemporary(p.temporary, p.path)) {
            const int error = errno;
            DropTemporary(p.temporary);
            DebugConsole.Output("Could not save %s: %s\n", PlatformPaths_OnLine(p.path).c_str(), std::strerror(error));
            if (g_FileAreas.writeFailed) g_FileAreas.writeFailed(p.path, error);
            all = false;
            continue;
        }
        const size_t slash = p.path.find_last_of('/');
        if (folders.insert(slash == std::string::npos ? "." : p.path.substr(0, slash)).second) SyncDirectory(p.path);
    }
    return all;
}

namespace file_areas {

// The whole write in one go; a failure is said on the console and handed to the host's notice
// when notify is set.
bool WriteAtomic(const std::string& path, const void* bytes, size_t length, unsigned permissions, bool notify) {
    if (path.empty() || path.back() == '/') return false;
    // A save area found at the start to take no file was said then: nothing is tried in it.
    if (PlatformPaths_WriteRefused(path)) return false;
    AtomicFile file(path, permissions);
    if (file.Write(bytes, length) && file.Commit()) return true;
    // Nobody else reads these files' results: the failure is said here, with its reason.
    DebugConsole.Output("Could not save %s: %s\n", PlatformPaths_OnLine(path).c_str(), std::strerror(file.Error()));
    if (notify && g_FileAreas.writeFailed) g_FileAreas.writeFailed(path, file.Error());
    return false;
}

}  // namespace file_areas

bool File_WriteAtomic(const std::string& path, const void* bytes, size_t length) {
    return file_areas::WriteAtomic(path, bytes, length, 0666, true);
}

void File_DropTemporariesInSignal() {
    using namespace file_areas;
    g_endingInSignal.store(true);
    const pid_t self = gettid();
    for (SignalSlot& slot : g_signalSlots) {
        int state = slot.state.load();
        // One being made by another thread is named once made: waited for a moment.
        for (int i = 0; state == kMaking && slot.maker.load() != self && i < 100; ++i) {
            const timespec millisecond{0, 1000000};
            nanosleep(&millisecond, nullptr);
            state = slot.state.load();
        }
        if (state != kFree) ::unlink(slot.name);
    }
}

bool File_WritePrivate(const std::string& path, const void* bytes, size_t length) {
    return file_areas::WriteAtomic(path, bytes, length, 0600, false);
}
