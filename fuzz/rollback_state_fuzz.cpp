// Feeds one input to the rollback state reader over a small running game with managed objects.
// The first byte picks the reader: a saved state loaded without (0) or with (1) the live instance
// list, two halves compared by the diff (2), or one preferences value (3). Errors are suppressed,
// so a malformed state walks every refusal path to its end; it must never read outside the bytes.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz/quiet_streams.h"
#include "fuzz/save_game_world.h"
#include "runner/ds/ds_core.h"
#include "runner/rollback/rollback_deserialize.h"
#include "runner/rollback/rollback_input.h"
#include "runner/rollback/rollback_state.h"
#include "runner/rollback/state_diff.h"
#include "runner/script/error/console.h"
#include "runner/script/error/error.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        Console_SetLogHook(nullptr);
        return true;
    }();
    (void)quiet;
    if (size < 1 || size > 1u << 16) return 0;
    const QuietStreams quietStreams;
    SaveGameWorld_Make();
    for (int32_t index : {0, 1}) Object_Find(index)->flags |= OBJECT_MANAGED;
    for (CInstance* instance : RoomArray_Get(0)->active) instance->instanceFlags |= INSTANCE_MANAGED;
    Rollback_AllocInputBuffers(0);
    const uint8_t mode = data[0] & 3;
    const uint8_t* body = data + 1;
    const int32_t length = int32_t(size - 1);
    try {
        ScriptErrorSuppressor suppress;
        if (mode == 0) {
            Rollback_LoadState(body, length, nullptr, 0);
        } else if (mode == 1) {
            std::vector<int32_t> ids{0};
            for (CInstance* instance : RoomArray_Get(0)->active) ids.push_back(instance->id), ++ids[0];
            Rollback_LoadState(body, length, reinterpret_cast<const uint8_t*>(ids.data()), int32_t(ids.size() * 4));
        } else if (mode == 2) {
            StateDiff diff;
            diff.DiffStates(body, length / 2, body + length / 2, length - length / 2);
        } else {
            PreferencesRecord record;
            record.valid = true;
            record.size = uint32_t(std::min(length, kPrefsBytes));
            std::memcpy(record.data, body, record.size);
            RValue value;
            value.InitUndefined();
            Rollback_DecodePrefs(record, &value);
            value.Free();
        }
    } catch (const QZZVSException&) {
    }
    Rollback_ResetInput();
    // A state may have put data structures back; the next input starts without them.
    try {
        ScriptErrorSuppressor suppress;
        Ds_DestroyAll();
    } catch (const QZZVSException&) {
    }
    SaveGameWorld_Free();
    return 0;
}
