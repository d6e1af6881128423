// The globals of a saved game: the global count, every global value and the declaration flags.
#include "runner/script/value/global_vars.h"

#include "runner/script/error/error.h"
#include "runner/script/memory/memory.h"
#include "runner/script/registry/variable_registry.h"
#include "runner/script/value/conversions.h"
#include "runner/script/value/gc.h"
#include "runner/script/value/ibuffer.h"
#include "runner/script/value/object_base.h"
#include "runner/script/value/rvalue.h"

namespace {

// The buffer takes only RValues, so n travels as a number; a double holds every 32-bit integer
// exactly.
void WriteInt32(IBuffer* buffer, int32_t n) {
    RValue v;
    v.InitRealFromInt(n);
    buffer->Write(BUFFER_S32, &v);
}

// A signed 32-bit field; false when the buffer is short.
bool ReadInt32(IBuffer* buffer, int32_t* out) {
    RValue v;
    // v needs a valid value before Read, so that the Free below has something sound to release
    // whatever Read did.
    v.InitUndefined();
    const bool ok = buffer->Read(BUFFER_S32, &v) == 0 && v.Kind() == VALUE_REAL;
    *out = ok ? RValue_ToInt32(v) : 0;
    v.Free();
    return ok;
}

// Values read ahead of the commit; released on every path.
struct ValueBlock {
    RValue* values = nullptr;
    int32_t count = 0;
    explicit ValueBlock(int32_t n) {
        // A count of zero or less leaves no block and count 0, so the reader's comparison accepts
        // 0 but rejects a negative count.
        if (n <= 0) return;
        values = static_cast<RValue*>(
            MemoryManager::Alloc(sizeof(RValue) * size_t(n), __FILE__, __LINE__, false));
        if (!values) return;
        count = n;
        // The destructor frees every cell, including those a failed read never reached, so each
        // must be valid from the start.
        for (int32_t i = 0; i < n; ++i) values[i].InitUndefined();
    }
    ~ValueBlock() {
        for (int32_t i = 0; i < count; ++i) values[i].Free();
        Mem_Free(values);
    }
    ValueBlock(const ValueBlock&) = delete;
    ValueBlock& operator=(const ValueBlock&) = delete;
};

}  // namespace

// The order is the format: GlobalVars_ReadFromBuffer must read the same sequence. Two globals and
// three flags give one int32, two values, one int32 and three int32s.
void GlobalVars_WriteToBuffer(IBuffer* buffer) {
    const int32_t globalCount = Variable_GlobalCount();
    WriteInt32(buffer, globalCount);
    RValue undefined;
    undefined.InitUndefined();
    for (int32_t i = 0; i < globalCount; ++i) {
        // A global without a cell still writes an undefined value, because values are matched to
        // variables by position alone.
        const RValue* cell = g_GlobalObject ? g_GlobalObject->FindVariable(i) : nullptr;
        RValue_Serialise(cell ? *cell : undefined, buffer);
    }
    const int32_t flagCount = Variable_GlobalFlagCount();
    WriteInt32(buffer, flagCount);
    for (int32_t i = 0; i < flagCount; ++i) WriteInt32(buffer, Variable_IsGlobalDeclared(kNamedVariableBase + i));
}

bool GlobalVars_ReadFromBuffer(IBuffer* buffer) {
    int32_t count;
    if (!ReadInt32(buffer, &count)) return false;
    if (count != Variable_GlobalCount()) {
        Script_RuntimeError("Save game format has changed");
        return false;
    }
    ValueBlock values(count);
    // A failed allocation shows up here as count 0.
    if (values.count != count) return false;
    for (int32_t i = 0; i < count; ++i)
        if (!RValue_Deserialise(&values.values[i], buffer)) return false;

    // The flag count comes from the file: no more than there are flags or named ids to have
    // them, so a hostile count costs nothing.
    int32_t flagCount;
    if (!ReadInt32(buffer, &flagCount)) return false;
    const int32_t limit = Variable_GlobalFlagLimit();
    if (flagCount < 0 || flagCount > limit) return false;
    uint8_t* flags = nullptr;
    if (flagCount > 0) {
        flags = static_cast<uint8_t*>(MemoryManager::Alloc(size_t(flagCount), __FILE__, __LINE__, true));
        if (!flags) return false;
    }
    for (int32_t i = 0; i < flagCount; ++i) {
        RValue v;
        v.InitUndefined();
        const bool ok = buffer->Read(BUFFER_S32, &v) == 0;
        flags[i] = (ok && RValue_ToBool(v)) ? 1 : 0;
        v.Free();
        if (!ok) {
            // flags is a plain allocation and must be freed by hand on this path, while the value
            // block releases itself.
            Mem_Free(flags);
            return false;
        }
    }

    if (g_GlobalObject) {
        GCOwnerScope owner(g_GlobalObject);
        for (int32_t i = 0; i < count; ++i) {
            // The commit starts only after the last read that can fail. A variable that yields no
            // cell is skipped.
            if (RValue* cell = g_GlobalObject->GetVariableForWrite(i)) cell->Assign(values.values[i]);
        }
    }
    // This function does not free flags after handing it over; with a flag count of 0 it is null.
    Variable_ReplaceGlobalFlags(flags, flagCount);
    return true;
}
