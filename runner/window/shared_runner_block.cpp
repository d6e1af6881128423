#include "runner/window/shared_runner_block.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "runner/platform/child_process.h"
#include "runner/script/error/console.h"

namespace shared_runner_block_cpp {

SharedRunnerBlock g_local;
SharedRunnerBlock* g_block = &g_local;
int g_fd = -1;
bool g_shared = false;
bool g_ownWindow = true;

// The environment's value as a descriptor: upper- or lower-case hexadecimal, nothing else, and
// small enough to be one.
bool ParseHandle(const char* text, int* fd) {
    const size_t length = std::strlen(text);
    if (length == 0 || length > 8) return false;
    long value = 0;
    for (size_t i = 0; i < length; ++i) {
        const char c = text[i];
        int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        if (digit < 0) return false;
        value = value * 16 + digit;
    }
    if (value < 3 || value > 65535) return false;  // never the standard streams
    *fd = int(value);
    return true;
}

SharedRunnerBlock* Map(int fd) {
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < off_t(sizeof(SharedRunnerBlock))) return nullptr;
    void* view = mmap(nullptr, sizeof(SharedRunnerBlock), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    return view == MAP_FAILED ? nullptr : static_cast<SharedRunnerBlock*>(view);
}

// The sides of a window (X's own bound), and the most a process id can be.
constexpr int32_t kLargestSide = 32767;
constexpr uint64_t kLargestWindowId = 0x1FFFFFFF;  // X's resource ids have 29 bits
constexpr uint32_t kLargestProcessId = 4194304;

// What a block says that no runner writes, in words: the first field out of its range. Empty
// when there is none. The size limits are any number: a game sets them to what it likes
// (window_set_min_width) and the runner it starts takes them as they are.
std::string Unusable(const SharedRunnerBlock& b) {
    const struct {
        const char* name;
        int32_t value;
    } sides[] = {{"client width", b.clientWidth},
                 {"client height", b.clientHeight},
                 {"window width", b.windowWidth},
                 {"window height", b.windowHeight}};
    char text[96];
    for (const auto& side : sides) {
        if (side.value >= 1 && side.value <= kLargestSide) continue;
        std::snprintf(text, sizeof text, "a %s of %d, outside 1 to %d", side.name, side.value, kLargestSide);
        return text;
    }
    const struct {
        const char* name;
        uint8_t value;
    } flags[] = {{"focus", b.hasFocus}, {"full-screen", b.fullscreen}, {"swap-chain full-screen", b.swapChainFullscreen}};
    for (const auto& flag : flags) {
        if (flag.value <= 1) continue;
        std::snprintf(text, sizeof text, "a %s flag of %u, neither 0 nor 1", flag.name, unsigned(flag.value));
        return text;
    }
    if (b.windowHandle > kLargestWindowId) {
        std::snprintf(text, sizeof text, "a window id of 0x%llX, which no window has", static_cast<unsigned long long>(b.windowHandle));
        return text;
    }
    if (b.childThreadId > kLargestProcessId) {
        std::snprintf(text, sizeof text, "a process id of %u, which no process has", unsigned(b.childThreadId));
        return text;
    }
    return "";
}

bool MapInherited(const char* value) {
    int fd = -1;
    SharedRunnerBlock* view = ParseHandle(value, &fd) ? Map(fd) : nullptr;
    if (!view) {
        DebugConsole.Output("Ignoring %s=%s: it names no runner block\n", kSharedRunnerBlockVariable, value);
        return false;
    }
    // A copy is checked: the runner that made the block may write it meanwhile.
    const SharedRunnerBlock seen = *view;
    const std::string why = Unusable(seen);
    if (!why.empty()) {
        DebugConsole.Output("Ignoring %s=%s: the runner block it names holds %s\n", kSharedRunnerBlockVariable, value,
                            why.c_str());
        munmap(view, sizeof(SharedRunnerBlock));
        return false;
    }
    // Handed to this runner alone: the programs it starts get it only as game_change hands it on.
    fcntl(fd, F_SETFD, fcntl(fd, F_GETFD) | FD_CLOEXEC);
    g_block = view;
    g_fd = fd;
    g_shared = true;
    g_ownWindow = false;
    return true;
}

void MakeOwn() {
    // Handed to game_change's child alone (SharedRunnerBlock_ExportHandle), no other program.
    const int fd = memfd_create("runner-block", MFD_CLOEXEC);
    if (fd < 0 || ftruncate(fd, sizeof(SharedRunnerBlock)) != 0) {
        DebugConsole.Output("Unable to create file mapping for SharedRunnerBlock (error %d), game_change() will be unavailable\n", errno);
        if (fd >= 0) close(fd);
        return;
    }
    SharedRunnerBlock* view = Map(fd);
    if (!view) {
        DebugConsole.Output("Unable to map SharedRunnerBlock (error %d), game_change() will be unavailable\n", errno);
        close(fd);
        return;
    }
    *view = SharedRunnerBlock{};
    g_block = view;
    g_fd = fd;
    g_shared = true;
}

}  // namespace shared_runner_block_cpp

using namespace shared_runner_block_cpp;

void SharedRunnerBlock_Init() {
    SharedRunnerBlock_Release();
    const char* value = std::getenv(kSharedRunnerBlockVariable);
    const bool inherited = value && MapInherited(value);
    unsetenv(kSharedRunnerBlockVariable);
    if (!inherited) MakeOwn();
}

void SharedRunnerBlock_Leave() {
    SharedRunnerBlock_Release();
    MakeOwn();
}

SharedRunnerBlock* SharedRunnerBlock_Get() { return g_block; }
bool SharedRunnerBlock_IsShared() { return g_shared; }
bool SharedRunnerBlock_OwnWindow() { return g_ownWindow; }

bool SharedRunnerBlock_Identity(uint64_t* device, uint64_t* inode) {
    struct stat st {};
    if (!g_shared || g_fd < 0 || fstat(g_fd, &st) != 0) return false;
    *device = uint64_t(st.st_dev);
    *inode = uint64_t(st.st_ino);
    return true;
}

int SharedRunnerBlock_ExportHandle(posix_spawn_file_actions_t* start) {
    if (!g_shared) return -1;
    ChildProcess_HandNamed(start, g_fd, kSharedRunnerBlockVariable);
    return g_fd;
}

void SharedRunnerBlock_ClearHandle() { unsetenv(kSharedRunnerBlockVariable); }

void SharedRunnerBlock_Release() {
    if (g_block != &g_local) munmap(g_block, sizeof(SharedRunnerBlock));
    if (g_fd >= 0) close(g_fd);
    g_local = SharedRunnerBlock{};
    g_block = &g_local;
    g_fd = -1;
    g_shared = false;
    g_ownWindow = true;
}
