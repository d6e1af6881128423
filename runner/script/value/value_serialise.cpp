// Values in byte buffers: instance save and load, the debugger's dump of globals.
//
// The stream is the kind word, then the kind's data. Saved data comes from outside, so reading
// trusts nothing: pointers come back null, unknown kinds, negative counts and arrays nested more
// than kMaxArrayDepth deep are refused, storage grows only as elements actually arrive, and any
// failure leaves the target undefined.
#include "runner/script/value/rvalue.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include "runner/script/value/gc.h"
#include "runner/script/value/ibuffer.h"
#include "runner/script/memory/memory.h"
#include "runner/script/value/object_base.h"
#include "runner/script/value/ref_array.h"
#include "runner/script/value/ref_string.h"

namespace {

// Arrays nest at most this deep (the outermost array is level 0).
constexpr int32_t kMaxArrayDepth = 256;
// Elements reserved before any arrives; a hostile count costs no more than this.
constexpr int32_t kInitialElements = 4096;

void WriteNumber(IBuffer* buffer, int32_t type, double number) {
    RValue v;
    v.InitReal(number);
    buffer->Write(type, &v);
}

void WriteBits(IBuffer* buffer, uint64_t bits) {
    RValue v;
    v.InitInt64(int64_t(bits));
    buffer->Write(BUFFER_U64, &v);
}

bool OnPath(const RefArray* const* path, int32_t depth, const RefArray* array) {
    for (int32_t i = 0; i < depth; ++i)
        if (path[i] == array) return true;
    return false;
}

// path holds the arrays enclosing this value, depth of them.
void WriteValue(const RValue& value, IBuffer* buffer, const RefArray** path, int32_t depth) {
    uint32_t kind = value.Kind();
    // An array inside itself has no finite form, and one nested deeper than a reader accepts
    // would make the whole stream unreadable: both are written as undefined.
    if (kind == VALUE_ARRAY && (depth >= kMaxArrayDepth || (value.arr && OnPath(path, depth, value.arr))))
        kind = VALUE_UNDEFINED;
    WriteNumber(buffer, BUFFER_U32, double(kind));
    switch (kind) {
    case VALUE_REAL:
    case VALUE_BOOL:
        WriteNumber(buffer, BUFFER_F64, value.real);
        break;
    case VALUE_STRING:
        buffer->WriteString(RValue_StringText(value));
        break;
    case VALUE_ARRAY: {
        const RefArray* array = value.arr;
        const int32_t count = array ? array->length : 0;
        WriteNumber(buffer, BUFFER_S32, double(count));
        path[depth] = array;
        for (int32_t i = 0; i < count; ++i) WriteValue(array->elements[i], buffer, path, depth + 1);
        break;
    }
    case VALUE_PTR:
    case VALUE_INT64:
    case VALUE_REF:
        WriteBits(buffer, value.bits);
        break;
    case VALUE_INT32:
        WriteNumber(buffer, BUFFER_S32, double(value.i32));
        break;
    default:
        break;
    }
}

// A number read of the buffer; false when the buffer is short.
bool ReadNumber(IBuffer* buffer, int32_t type, double* out) {
    RValue v;
    v.InitUndefined();
    const bool ok = buffer->Read(type, &v) == 0 && v.Kind() == VALUE_REAL;
    *out = ok ? v.real : 0.0;
    v.Free();
    return ok;
}

bool ReadBits(IBuffer* buffer, uint64_t* out) {
    RValue v;
    v.InitUndefined();
    const bool ok = buffer->Read(BUFFER_U64, &v) == 0 && v.Kind() == VALUE_INT64;
    *out = ok ? v.bits : 0;
    v.Free();
    return ok;
}

// An s32 field as an integer within [low, high].
bool ReadInt32(IBuffer* buffer, int32_t low, int32_t high, int32_t* out) {
    double d;
    if (!ReadNumber(buffer, BUFFER_S32, &d)) return false;
    if (!(d >= low && d <= high) || d != std::floor(d)) return false;
    *out = int32_t(d);
    return true;
}

bool IsKnownKind(int32_t kind) { return (kind >= 0 && kind <= int32_t(VALUE_REF)) || kind == int32_t(VALUE_UNSET); }

bool ReadValue(RValue* target, IBuffer* buffer, int32_t depth);

// A partly read array gives its elements back at once: nothing read from a refused stream
// outlives the read.
bool DropElements(RefArray* array) {
    for (int32_t i = 0; i < array->length; ++i) {
        array->elements[i].Free();
        array->elements[i].InitUndefined();
    }
    return false;
}

// target is undefined; on failure it may hold the partly read array, emptied.
bool ReadArray(RValue* target, IBuffer* buffer, int32_t depth) {
    if (depth >= kMaxArrayDepth) return false;
    int32_t count;
    if (!ReadInt32(buffer, 0, INT32_MAX, &count)) return false;
    RefArray* array = RefArray_NewSized(count < kInitialElements ? count : kInitialElements);
    // The new array's count stands for the target (no reference taken).
    target->arr = array;
    target->kind = VALUE_ARRAY;
    GC_WriteBarrier(GCOwnerStack_Top(), array->holder);
    GCOwnerScope owner(array->holder);  // nested arrays are stored into this one
    for (int32_t i = 0; i < count; ++i) {
        if (i == array->length) {
            int64_t grown = int64_t(array->length) * 2;
            RefArray_Resize(array, grown < count ? int32_t(grown) : count);
        }
        if (!ReadValue(&array->elements[i], buffer, depth + 1)) return DropElements(array);
    }
    return true;
}

// target holds a valid value: it is released first, and its flags are kept.
bool ReadValue(RValue* target, IBuffer* buffer, int32_t depth) {
    const uint32_t flags = target->flags;
    target->Free();
    target->InitUndefined();
    target->flags = flags;

    bool ok = false;
    int32_t kind;
    if (ReadInt32(buffer, INT32_MIN, INT32_MAX, &kind) && IsKnownKind(kind)) {
        switch (kind) {
        case VALUE_REAL:
        case VALUE_BOOL: {
            double d;
            ok = ReadNumber(buffer, BUFFER_F64, &d);
            if (ok) { target->real = d; target->kind = uint32_t(kind); }
            break;
        }
        case VALUE_STRING: {
            char* text = buffer->ReadString();
            size_t n = text ? std::strlen(text) : 0;
            ok = text && n <= size_t(INT32_MAX);
            if (ok) { target->str = RefString::Adopt(text, int32_t(n)); target->kind = VALUE_STRING; }
            else Mem_Free(text);
            break;
        }
        case VALUE_ARRAY:
            ok = ReadArray(target, buffer, depth);
            break;
        case VALUE_PTR: {
            uint64_t ignored;
            ok = ReadBits(buffer, &ignored);  // an address from outside is never restored
            if (ok) target->kind = VALUE_PTR;
            break;
        }
        case VALUE_INT64:
        case VALUE_REF: {
            uint64_t bits;
            ok = ReadBits(buffer, &bits);
            if (ok) { target->bits = bits; target->kind = uint32_t(kind); }
            break;
        }
        case VALUE_INT32: {
            int32_t i;
            ok = ReadInt32(buffer, INT32_MIN, INT32_MAX, &i);
            if (ok) { target->i32 = i; target->kind = VALUE_INT32; }
            break;
        }
        default:  // no data: a struct comes back without its object
            target->kind = uint32_t(kind);
            ok = true;
            break;
        }
    }
    if (!ok) {
        target->Free();
        target->InitUndefined();
        target->flags = flags;
    }
    return ok;
}

}  // namespace

void RValue_Serialise(const RValue& value, IBuffer* buffer) {
    if (!buffer) return;
    const RefArray* path[kMaxArrayDepth];
    WriteValue(value, buffer, path, 0);
}

bool RValue_Deserialise(RValue* value, IBuffer* buffer) {
    if (!value) return false;
    if (!buffer) {
        const uint32_t flags = value->flags;
        value->SetUndefined();
        value->flags = flags;
        return false;
    }
    return ReadValue(value, buffer, 0);
}
