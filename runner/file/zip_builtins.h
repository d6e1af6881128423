// The zip built-ins: archives built by scripts (zip_create, zip_add_file, zip_save) and archives
// extracted into the save area (zip_unzip, zip_unzip_async). Results of the asynchronous forms
// arrive as the save-and-load async event (72) with an "id" and "status" map.
#pragma once

#include <cstdint>

#include "runner/script/code/builtin_kit.h"

// What zip needs from the host: posting a map as an async event's async_load, and the job
// manager that deflates and inflates off the main thread.
using ZipTaskRoutine = void (*)(void* argument);
struct ZipServices {
    void (*postMapEvent)(int32_t map, int32_t subtype) = nullptr;
    // Queues the routine on a worker, or on the main worker (run by the main thread between
    // frames); false when it cannot be queued.
    bool (*queueTask)(ZipTaskRoutine routine, void* argument, bool onMainWorker) = nullptr;
};
extern ZipServices g_ZipServices;
// Runs the routine through queueTask, or at once when there is no job manager; false when it
// could not be queued.
bool Zip_QueueTask(ZipTaskRoutine routine, void* argument, bool onMainWorker);

// Extracts every sound entry of the archive into the directory (save area); the number of
// entries in the archive, 0 when it cannot be opened. With a name buffer, the output name
// ("directory/entry") of each entry i below capacity whose path is sound is also written at
// names + i * stride, cut to stride - 1 bytes and terminated; other rows are left as they were.
int32_t Zip_Unzip(const char* zipName, const char* directory, int32_t capacity = 0, int32_t stride = 0,
                  char* names = nullptr);
// The id of the archive's load, or -1; the outcome arrives as event 72.
int32_t Zip_UnzipAsync(const char* zipName, const char* directory);

BUILTIN(F_ZipCreate);
BUILTIN(F_ZipAddFile);
BUILTIN(F_ZipSave);
BUILTIN(F_ZipUnzip);
BUILTIN(F_ZipUnzipAsync);
