#include "runner/host/buffer_host.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>

#include "runner/buffer/buffer_async.h"
#include "runner/buffer/buffer_services.h"
#include "runner/buffer/buffer_table.h"
#include "runner/ds/ds_builtin_args.h"
#include "runner/ds/ds_map.h"
#include "runner/host/save_location.h"
#include "runner/instance/frame_passes.h"

namespace buffer_host {

int32_t g_requestIds = 0;

int32_t NextRequestId() { return g_requestIds++; }

int32_t MakeEventMap(int32_t id, int32_t status, int32_t error) {
    const char* keys[3] = {"id", "status", "error"};
    const double reals[3] = {double(id), double(status), double(error)};
    return DsMap_CreateFromPairs(3, keys, reals, nullptr);
}

void Deliver(int32_t subtype, int32_t map) {
    const int32_t saved = g_DsAsyncEventMap;
    g_DsAsyncEventMap = map;
    Run_AsyncEventOfType(subtype);
    g_DsAsyncEventMap = saved;
}

void AllowPrefix(const char* path) {
    if (path && *path) FileAccessList_Add(g_FileAccessWriteList, path, true);
}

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

}  // namespace buffer_host

bool BufferHost_WriteSaveFile(const char* name, const void* bytes, size_t length) {
    std::string path;
    LoadSave_SavePath(path, name);
    if (path.empty()) return false;
    std::error_code error;
    const std::filesystem::path target(path);
    if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), error);
    const std::string temporary = path + ".tmp" + std::to_string(::getpid());
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    bool written = buffer_host::WriteAll(fd, static_cast<const uint8_t*>(bytes), length) && ::fsync(fd) == 0;
    written = ::close(fd) == 0 && written;
    if (!written || std::rename(temporary.c_str(), path.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

void BufferHost_Install() {
    DataStructures_Install();
    Buffer_Install();
    BufferFileServices& f = g_BufferFiles;
    f.writeSaveFile = BufferHost_WriteSaveFile;
    f.saveFileExists = LoadSave_SaveFileExists;
    f.bundleFileExists = LoadSave_BundleFileExists;
    f.readSaveFile = LoadSave_ReadSaveFile;
    f.readBundleFile = LoadSave_ReadBundleFile;
    f.allowPrefix = buffer_host::AllowPrefix;
    BufferAsyncServices& a = g_BufferAsyncServices;
    a.nextRequestId = buffer_host::NextRequestId;
    a.makeEventMap = buffer_host::MakeEventMap;
    a.deliver = buffer_host::Deliver;
    a.destroyMap = DsMap_Destroy;
    if (!g_AsyncPassHooks.deliverRequests) g_AsyncPassHooks.deliverRequests = BufferAsync_ProcessRequests;
}
