#include "runner/host/buffer_host.h"

#include <cstdlib>

#include "runner/buffer/buffer_async.h"
#include "runner/buffer/buffer_services.h"
#include "runner/buffer/buffer_table.h"
#include "runner/ds/ds_builtin_args.h"
#include "runner/ds/ds_map.h"
#include "runner/file/save_location.h"
#include "runner/graphics/surface.h"
#include "runner/graphics/texture.h"
#include "runner/net/async_requests.h"
#include "runner/instance/frame_passes.h"
#include "runner/script/memory/mutex.h"

namespace buffer_host {

// A buffer save or load runs as one record of the shared async list: its file work is done in the
// async pass, on the main thread, and its id comes from the counter every request shares.
int32_t ProcessRequest(HTTP_REQ_CONTEXT*, void* userData, int32_t* asyncLoad) {
    auto* request = static_cast<BufferAsyncRequest*>(userData);
    BufferAsync_Perform(request);
    return request->completion(request, asyncLoad);
}

void CleanupRequest(HTTP_REQ_CONTEXT* record) {
    delete static_cast<BufferAsyncRequest*>(record->userData);
    record->userData = nullptr;
}

int32_t SubmitRequest(BufferAsyncRequest* request) {
    // Newest first, as HTTP requests and dialogs are.
    auto* record = new HTTP_REQ_CONTEXT(nullptr, 0, ProcessRequest, CleanupRequest, request, false);
    MutexLock http(Async_HttpMutex());
    request->id = record->id;
    record->status = ASYNC_STATUS_FINISHED;
    return request->id;
}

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

}  // namespace buffer_host

void BufferHost_Install() {
    DataStructures_Install();
    Buffer_Install();
    BufferFileServices& f = g_BufferFiles;
    // Saves replace the old file whole (LoadSave_WriteFile writes beside it and renames).
    f.writeSaveFile = LoadSave_WriteFile;
    f.saveFileExists = LoadSave_SaveFileExists;
    f.bundleFileExists = LoadSave_BundleFileExists;
    f.fileThere = LoadSave_FileIsThere;
    f.readSaveFile = LoadSave_ReadSaveFile;
    f.readBundleFile = LoadSave_ReadBundleFile;
    f.allowPrefix = buffer_host::AllowPrefix;
    // buffer_get_surface and buffer_set_surface: the graphics module's surfaces (RGBA8 rows).
    BufferSurfaceServices& s = g_BufferSurfaces;
    s.exists = Surface_Exists;
    s.resident = Surface_IsResident;
    s.width = Surface_GetWidth;
    s.height = Surface_GetHeight;
    s.bytesPerPixel = [](int32_t surface) { return Surface_FormatPixelSize(Surface_GetFormat(surface)); };
    s.readPixels = [](int32_t surface) -> uint8_t* {
        const int32_t w = Surface_GetWidth(surface), h = Surface_GetHeight(surface);
        if (w <= 0 || h <= 0 || Surface_FormatPixelSize(Surface_GetFormat(surface)) != 4) return nullptr;
        auto* pixels = static_cast<uint8_t*>(std::malloc(size_t(w) * size_t(h) * 4));
        if (pixels && Surface_ReadPixels(surface, 0, 0, w, h, pixels)) return pixels;
        std::free(pixels);
        return nullptr;
    };
    s.writePixels = [](int32_t surface, const uint8_t* pixels) { Surface_WritePixels(surface, pixels); };
    BufferAsyncServices& a = g_BufferAsyncServices;
    a.submit = buffer_host::SubmitRequest;
    a.makeEventMap = buffer_host::MakeEventMap;
    a.deliver = buffer_host::Deliver;
    a.destroyMap = DsMap_Destroy;
    if (!g_AsyncPassHooks.deliverRequests) g_AsyncPassHooks.deliverRequests = AsyncRequests_Deliver;
}
