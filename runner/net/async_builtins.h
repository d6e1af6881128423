// The built-ins that answer through the async records alone: event_perform_async queues a map
// event, and the cloud saves answer the id the next request will take (this platform has no
// cloud service). Cloud_BuildAsyncResult builds the map a cloud service's completion is
// delivered with. The misc family takes event_perform_async by name; the system family lists
// the cloud rows.
#pragma once

#include <cstdint>

#include "runner/script/code/builtin_kit.h"

// What a cloud service reports when a request completes.
struct CloudCompletion {
    int32_t id = 0;
    int32_t status = 0;  // negative error, 0 success, positive other
    const char* data = nullptr;
    int32_t size = 0;    // of data
    int32_t offset = 0;  // where the result text starts in data
};
// A new ds_map for the completion in *asyncLoad; answers 67 (the cloud async event).
int32_t Cloud_BuildAsyncResult(const CloudCompletion& completion, int32_t* asyncLoad);

BUILTIN(F_EventPerformAsync);
BUILTIN(F_CloudFileSave);
BUILTIN(F_CloudStringSave);
BUILTIN(F_CloudSynchronise);

// event_perform_async's row, with the count the misc family registers it with.
extern const BuiltinFunctionEntry kAsyncEventBuiltins[1];
// The cloud rows, in registration order.
extern const BuiltinFunctionEntry kCloudBuiltins[3];
