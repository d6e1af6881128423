/*
 * Queues script-made async events and answers the cloud calls with an id. A map given to
 * event_perform_async goes into the async record list, and a later pass delivers it. The cloud
 * calls make no record: they read the id counter without advancing it. Apart from these, a cloud
 * completion is split into texts, put in a map and given its event subtype.
 */
#include "runner/net/async_builtins.h"

#include <algorithm>
#include <string>

#include "runner/ds/ds_map.h"
#include "runner/file/save_location.h"
#include "runner/net/async_requests.h"
#include "runner/script/error/console.h"
#include "runner/script/error/error.h"
#include "runner/script/memory/memory.h"

namespace async_builtins {

// The checks both cloud saves share; false when the call ends here.
bool CloudArguments(const ArgView& a) {
    if (!a.ExpectText(2, "Illegal argument count")) return false;
    if (a.Kind(0) != VALUE_STRING && a.Kind(1) != VALUE_STRING) {
        Script_RuntimeError("Illegal argument type");
        return false;
    }
    return true;
}

// Whether the file is in the save area, else in the bundle, and readable there.
bool Readable(const char* name) {
    size_t size = 0;
    uint8_t* block = nullptr;
    // The save area wins: a file that exists there but cannot be read is not looked for in the
    // bundle.
    if (LoadSave_SaveFileExists(name)) block = LoadSave_ReadSaveFile(name, &size);
    else if (LoadSave_BundleFileExists(name)) block = LoadSave_ReadBundleFile(name, &size);
    if (!block) return false;
    // The whole file was loaded just to prove it readable; the block is ours to free.
    MemoryManager::Free(block);
    return true;
}

}  // namespace async_builtins

int32_t Cloud_BuildAsyncResult(const CloudCompletion& c, int32_t* asyncLoad) {
    const char* data = c.data ? c.data : "";
    DebugConsole.Output("CloudFuncAsync. nDownloadBufferSize: %d. nDownloadOffset: %d. Buffer: %s.\n", c.size, c.offset,
                        data);
    // Null data counts as size 0, which also forces the offset to 0. The offset is held within 0
    // and size: with size 10, an offset of 15 becomes 10 and leaves no rest.
    const int32_t size = c.data ? std::max(0, c.size) : 0;
    const int32_t offset = std::min(std::max(0, c.offset), size);
    const std::string description(data, size_t(offset));
    const bool hasRest = size - offset >= 1;
    const std::string rest = hasRest ? std::string(data + offset, size_t(size - offset)) : std::string();
    const char* restText = hasRest ? rest.c_str() : nullptr;
    const char* keys[5] = {"id", "errorString", "resultString", "status", "description"};
    const double reals[5] = {double(c.id), 0, 0, double(c.status), 0};
    // A null text leaves the entry to its number, as for id. With status 0, size 10 and offset 4,
    // description holds the first 4 bytes, resultString the other 6, and errorString reads 0.
    const char* texts[5] = {nullptr, c.status < 0 ? restText : nullptr, c.status == 0 ? restText : nullptr, nullptr,
                            c.status >= 0 ? description.c_str() : nullptr};
    *asyncLoad = DsMap_CreateFromPairs(5, keys, reals, texts);
    return 67;
}

// The script gives the event type first and the map second; the post takes them the other way
// round. The queue then owns the map and destroys it after delivery, even for a type below 60,
// which runs no event.
BUILTIN(F_EventPerformAsync) {
    const ArgView a(argc, args);
    result.SetUndefined();
    // An argument that was not passed reads as 0.
    Async_PostMapEvent(a.Has(1) ? a.Int32(1) : 0, a.Has(0) ? a.Int32(0) : 0);
}

BUILTIN(F_CloudFileSave) {
    ArgView a(argc, args);
    // Stands as the answer of the early returns below.
    result.SetReal(0);
    if (!async_builtins::CloudArguments(a)) return;
    const char* name = a.String(0);
    if (!async_builtins::Readable(name)) {
        DebugConsole.Output("ERROR!!! :: Failed to open file: %s\n", name);
        return;
    }
    // The platform's cloud save would take the bytes here; this platform has none.
    result.SetReal(AsyncRequests_PeekNextId());
}

BUILTIN(F_CloudStringSave) {
    ArgView a(argc, args);
    result.SetReal(0);
    if (!async_builtins::CloudArguments(a)) return;
    result.SetReal(AsyncRequests_PeekNextId());
}

BUILTIN(F_CloudSynchronise) { result.SetReal(AsyncRequests_PeekNextId()); }

// The bound is repeated in the header's declaration, so a new row changes both.
const BuiltinFunctionEntry kCloudBuiltins[3] = {
    {"cloud_file_save", F_CloudFileSave, 2},
    {"cloud_string_save", F_CloudStringSave, 2},
    {"cloud_synchronise", F_CloudSynchronise, 0},
};

const BuiltinFunctionEntry kAsyncEventBuiltins[1] = {{"event_perform_async", F_EventPerformAsync, 2}};
