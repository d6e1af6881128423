// The general conversions of values: to bool, integers, reals, pointers and text.
#include "runner/script/value/conversions.h"

#include <new>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include "runner/script/value/conversions_internal.h"
#include "runner/script/error/error.h"
#include "runner/script/memory/memory.h"
#include "runner/script/value/object_base.h"
#include "runner/script/value/protocol_services.h"
#include "runner/script/value/ref_array.h"
#include "runner/script/value/ref_string.h"
#include "runner/script/value/scoped_value.h"
#include "runner/script/value/text_parse.h"

// Turns a script value into a bool, integer, real, pointer, hash or text, with a switch on the
// kind for each target. A kind or string that cannot be converted is mostly reported through
// Script_RuntimeError, and if that returns, a fallback such as 0 or false follows. Structs become
// numbers or text through the callbacks in g_ProtocolServices. Rendering appends to a growing
// buffer owned by the caller, while a per-thread depth and a path of open containers stop cycles
// and decide whether strings are quoted.
ProtocolServices g_ProtocolServices;

// A null object and an unset callback both give NaN, which RValue_ToInt64 in turn makes 0.
double Struct_ToNumber(QZObjectBase* object) {
    if (!object || !g_ProtocolServices.structToNumber) return kProtocolNaN;
    return g_ProtocolServices.structToNumber(object);
}

bool RValue_ToBool(const RValue& value) {
    switch (value.Kind()) {
    case VALUE_REAL:
    case VALUE_BOOL:
        // Strictly above one half: 0.5, negative numbers and NaN are false, 0.51 is true.
        return value.real > 0.5;
    case VALUE_STRING: {
        const char* text = RValue_StringText(value);
        if (!text) return false;
        bool result = false;
        if (!Text_ToBool(text, &result)) {
            Script_RuntimeError("unable to convert string \"%s\" to bool", text);
            return false;
        }
        return result;
    }
    case VALUE_ARRAY:
        Script_RuntimeError("bool argument is array");
        return false;
    case VALUE_PTR:
    case VALUE_OBJECT:
        return value.ptr != nullptr;
    case VALUE_UNDEFINED:
        return false;
    case VALUE_INT32:
    case VALUE_REF:
        return Low32(value.bits) > 0;
    case VALUE_INT64:
        // A sign test, not a test for nonzero: -1 is false.
        return value.i64 > 0;
    case VALUE_UNSET:
        Script_RuntimeError("bool argument is unset");
        return false;
    default:
        Script_RuntimeError("bool argument incorrect type %d", int(value.Kind()));
        return false;
    }
}

// Integer kinds and pointers keep just their lower 32 bits, with no range check: the int64
// 4294967297 gives 1.
int32_t RValue_ToInt32(const RValue& value) {
    switch (value.Kind()) {
    case VALUE_REAL:
    case VALUE_BOOL:
        return Real_TruncToInt32(value.real);
    case VALUE_STRING: {
        const char* text = RValue_StringText(value);
        if (!text) return 0;
        int32_t result = 0;
        if (!Text_ToInt32(text, &result))
            Script_RuntimeError("unable to convert string \"%s\" to integer", text);
        // Also reached after a failed parse if the error call returns; the result is then 0 unless
        // the parser stored something.
        return result;
    }
    case VALUE_ARRAY:
        Script_RuntimeError("I32 argument is array");
        return 0;
    case VALUE_PTR:
    case VALUE_INT32:
    case VALUE_INT64:
    case VALUE_REF:
        return Low32(value.bits);
    case VALUE_UNDEFINED:
        Script_RuntimeError("I32 argument is undefined");
        return 0;
    case VALUE_OBJECT:
        return Real_TruncToInt32(Struct_ToNumber(value.obj));
    case VALUE_UNSET:
        Script_RuntimeError("I32 argument is unset");
        return 0;
    default:
        Script_RuntimeError("I32 argument incorrect type %d", int(value.Kind()));
        return 0;
    }
}

namespace {
int64_t RealToInt64Saturating(double d) {
    // NaN and positive infinity are settled before the truncation, which has one result for
    // everything out of range and could not tell them apart.
    if (std::isnan(d)) return 0;
    if (d == INFINITY) return INT64_MAX;
    return Real_TruncToInt64(d);  // -infinity and the rest of the out-of-range values: INT64_MIN
}
}

int64_t RValue_ToInt64(const RValue& value) {
    switch (value.Kind()) {
    case VALUE_REAL:
    case VALUE_BOOL:
        return RealToInt64Saturating(value.real);
    case VALUE_STRING: {
        const char* text = RValue_StringText(value);
        if (!text) return 0;
        int64_t result = 0;
        if (!Text_ToInt64(text, &result))
            Script_RuntimeError("unable to convert string \"%s\" to int64", text);
        return result;
    }
    case VALUE_ARRAY:
        Script_RuntimeError("INT64 argument is array");
        return 0;
    // These kinds use all 64 bits, whereas a ref below gives only its low half and so loses the
    // type kept in its upper half.
    case VALUE_PTR:
    case VALUE_INT64:
        return value.i64;
    case VALUE_INT32:
    case VALUE_REF:
        return Low32(value.bits);
    case VALUE_UNDEFINED:
        Script_RuntimeError("I64 argument is undefined");
        return 0;
    case VALUE_OBJECT:
        return RealToInt64Saturating(Struct_ToNumber(value.obj));
    case VALUE_UNSET:
        Script_RuntimeError("I64 argument is unset");
        return 0;
    default:
        Script_RuntimeError("I64 argument incorrect type %d", int(value.Kind()));
        return 0;
    }
}

double RValue_ToReal(const RValue& value) {
    switch (value.Kind()) {
    case VALUE_REAL:
    case VALUE_BOOL:
        return value.real;
    case VALUE_STRING: {
        const char* text = RValue_StringText(value);
        if (!text) return 0.0;
        double result = 0.0;
        if (!Text_ToNumber(text, &result))
            Script_RuntimeError("unable to convert string \"%s\" to number", text);
        return result;
    }
    case VALUE_OBJECT:
        return Struct_ToNumber(value.obj);
    case VALUE_INT32:
    case VALUE_REF:
        return double(Low32(value.bits));
    case VALUE_INT64:
        // Beyond 2^53 a double cannot hold every integer, so 9007199254740993 becomes
        // 9007199254740992.
        return double(value.i64);
    case VALUE_UNSET:
        Script_RuntimeError("REAL argument is unset");
        return 0.0;
    // Arrays, pointers and undefined have no case of their own here and end up in this error,
    // which names the kind instead of giving its number.
    default:
        Script_RuntimeError("REAL argument incorrect type %s", RValue_KindName(value));
        return 0.0;
    }
}

intptr_t RValue_ToPointer(const RValue& value) {
    switch (value.Kind()) {
    case VALUE_REAL:
    case VALUE_BOOL:
        return intptr_t(Real_TruncToInt64(value.real));
    case VALUE_STRING: {
        const char* text = RValue_StringText(value);
        if (!text) return 0;
        // Text is read as hexadecimal with or without 0x, so "ff" and "0xff" both give 255.
        // Reading stops at the first other character, and text without digits gives 0 with no
        // error reported.
        return intptr_t(std::strtoull(text, nullptr, 16));
    }
    case VALUE_ARRAY:
    case VALUE_PTR:
    case VALUE_OBJECT:
    case VALUE_INT64:
        // Reads the pointer kinds through i64 as well, which relies on these members sharing the
        // same storage.
        return intptr_t(value.i64);
    case VALUE_INT32:
    case VALUE_REF:
        return intptr_t(Low32(value.bits));
    case VALUE_UNDEFINED:
        Script_RuntimeError("PTR argument is undefined");
        return 0;
    case VALUE_UNSET:
        Script_RuntimeError("PTR argument is unset");
        return 0;
    default:
        Script_RuntimeError("PTR argument incorrect type %d", int(value.Kind()));
        return 0;
    }
}

const char* RValue_KindName(const RValue& value) {
    switch (value.Kind()) {
    case VALUE_REAL: return "number";
    case VALUE_STRING: return "string";
    case VALUE_ARRAY: return "array";
    case VALUE_PTR: return "ptr";
    case VALUE_VEC3: return "vec3";
    case VALUE_UNDEFINED: return "undefined";
    // Methods are objects too, so only IsMethod tells them apart; a null object counts as a
    // struct.
    case VALUE_OBJECT: return (value.obj && value.obj->IsMethod()) ? "method" : "struct";
    case VALUE_INT32: return "int32";
    case VALUE_VEC4: return "vec4";
    case VALUE_VEC44: return "vec44";
    case VALUE_INT64: return "int64";
    case VALUE_ACCESSOR: return "accessor";
    case VALUE_NULL: return "null";
    case VALUE_BOOL: return "bool";
    case VALUE_ITERATOR: return "iterator";
    case VALUE_REF: return "ref";
    default: return "unknown";
    }
}

namespace {
// Four tables: entries[0] is the byte-at-a-time table, entries[k] the same byte's effect k bytes
// further on, so that four bytes are folded in with four independent lookups (the same CRC as the
// byte loop, with a quarter of its chain of dependent loads: map keys hash on every access).
struct Crc32Table {
    uint32_t entries[4][256];
    constexpr Crc32Table() : entries() {
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
            entries[0][i] = c;
        }
        // A separate loop because entries[0] is looked up at arbitrary bytes and must be complete
        // first. Each further table pushes the previous one's value through one more zero byte, so
        // k has to ascend.
        for (uint32_t i = 0; i < 256; ++i)
            for (int k = 1; k < 4; ++k)
                entries[k][i] = (entries[k - 1][i] >> 8) ^ entries[0][entries[k - 1][i] & 0xff];
    }
};
constexpr Crc32Table kCrc32Table;
}

// Folds the bytes into crc exactly as passed, with no inversion before or after. A long input can
// therefore be hashed in pieces by handing one call's result to the next, and n == 0 returns crc
// unchanged.
uint32_t Crc32(const void* data, size_t n, uint32_t crc) {
    const auto* p = static_cast<const uint8_t*>(data);
    const auto& t = kCrc32Table.entries;
    for (; n >= 4; n -= 4, p += 4) {
        // Assembling the word byte by byte keeps the result independent of the machine's byte
        // order and needs no alignment of data.
        crc ^= uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
        // The lowest byte came first and has three more bytes after it, hence t[3]; the last byte
        // has none after it and uses t[0].
        crc = t[3][crc & 0xff] ^ t[2][(crc >> 8) & 0xff] ^ t[1][(crc >> 16) & 0xff] ^ t[0][crc >> 24];
    }
    // Takes the zero to three bytes left over: n = 10 makes two rounds of four and two steps here.
    for (; n > 0; --n) crc = t[0][(crc ^ *p++) & 0xff] ^ (crc >> 8);
    return crc;
}

uint32_t RValue_Hash(const RValue& value) {
    switch (value.Kind()) {
    case VALUE_REAL:
        return uint32_t(Real_TruncToInt32(value.real));
    case VALUE_STRING: {
        const char* text = RValue_StringText(value);
        return text ? Crc32(text, std::strlen(text)) : 0;
    }
    case VALUE_ARRAY:
        // Hashes the address of the element storage, not the contents, so an array's hash changes
        // when that storage moves.
        return value.arr ? uint32_t(reinterpret_cast<uintptr_t>(value.arr->elements)) : 0;
    case VALUE_UNDEFINED:
        return 1;
    case VALUE_UNSET:
        Script_RuntimeError("HASH argument is unset");
        return 0;
    default:
        // Keeps the lower 32 bits only: the int64 values 5 and 4294967301 hash alike.
        return uint32_t(value.bits);
    }
}

double RValue::AsReal() const { return Kind() == VALUE_REAL ? real : RValue_ToReal(*this); }
bool RValue::AsBool() const { return RValue_ToBool(*this); }
int32_t RValue::AsInt32() const { return RValue_ToInt32(*this); }
int64_t RValue::AsInt64() const { return RValue_ToInt64(*this); }

// --- text ---

int32_t Value_FormatScalar(const RValue& value, char* buffer, size_t size) {
    // size must be at least 1, since the limits below set aside the last byte for the terminating
    // zero.
    char* end = buffer + size;
    // Text that does not fit is cut to size - 1 bytes; the length returned is what was really
    // stored.
    auto put = [&](const char* text) {
        size_t n = std::strlen(text);
        if (n >= size) n = size - 1;
        std::memcpy(buffer, text, n);
        buffer[n] = '\0';
        return int32_t(n);
    };
    // std::to_chars writes no terminator, so its callers stop it at end - 1 to leave room for one.
    // A number that does not fit becomes the empty text with length 0, never a cut-off number.
    auto finish = [&](std::to_chars_result r) {
        if (r.ec != std::errc() || r.ptr == end) return put("");
        *r.ptr = '\0';
        return int32_t(r.ptr - buffer);
    };
    switch (value.Kind()) {
    case VALUE_REAL: {
        double d = value.real;
        if (std::isnan(d)) return put("NaN");
        if (std::isinf(d)) return put(d > 0 ? "inf" : "-inf");
        int64_t whole = Real_TruncToInt64(d);
        // Only a value that survives the round trip through int64 prints as an integer: 3.0 gives
        // "3", while 2.5 fails the test and gives "2.50" below.
        if (double(whole) == d) return finish(std::to_chars(buffer, end - 1, whole));
        // Two decimals, never trimmed, and free of the process locale.
        return finish(std::to_chars(buffer, end - 1, d, std::chars_format::fixed, 2));
    }
    case VALUE_INT32:
        return finish(std::to_chars(buffer, end - 1, Low32(value.bits)));
    case VALUE_INT64:
        return finish(std::to_chars(buffer, end - 1, value.i64));
    case VALUE_BOOL:
        return put(value.real == 0.0 ? "0" : "1");
    case VALUE_PTR:
        if (!value.ptr) return put("null");
        // snprintf returns the length it wanted, which may exceed the buffer, or a negative number
        // on failure; the clamp turns both into a length within the buffer.
        return int32_t(std::min<size_t>(size - 1, size_t(std::max(0, std::snprintf(buffer, size, "%p", value.ptr)))));
    case VALUE_UNDEFINED:
        return put("undefined");
    case VALUE_REF: {
        int n = std::snprintf(buffer, size, "ref %s %d", RefType_Name(uint32_t(value.bits >> 32)), Low32(value.bits));
        return int32_t(std::min<size_t>(size - 1, size_t(std::max(0, n))));
    }
    default:
        // Strings, arrays, structs and the other kinds without a scalar text; Render appends
        // nothing for this result.
        return -1;
    }
}

// The binary search depends on Add keeping items_ sorted by address. std::less is used because a
// plain < on unrelated pointers has no guaranteed order.
bool RenderPath::Contains(const void* container) const {
    return std::binary_search(items_.begin(), items_.end(), container, std::less<const void*>());
}

// The returned position holds only while later additions are undone first. With 0x2000 at position
// 0, adding 0x1000 moves it to 1, and removing 0x1000 puts it back. Duplicates are not checked
// for, so callers ask Contains beforehand.
size_t RenderPath::Add(const void* container) {
    auto at = std::lower_bound(items_.begin(), items_.end(), container, std::less<const void*>());
    size_t position = size_t(at - items_.begin());
    items_.insert(at, container);
    return position;
}

void RenderPath::Remove(const void* container, size_t position) {
    // Checks that the slot still holds this container, so a removal out of order cannot erase
    // another one's entry.
    if (position < items_.size() && items_[position] == container) {
        items_.erase(items_.begin() + std::ptrdiff_t(position));
        return;
    }
    DebugConsole_Output("This should not happen\n");
}

namespace {
// Rendering state: the nesting depth and the containers being rendered (for recursion).
thread_local int32_t t_renderDepth = 0;
thread_local RenderPath t_renderPath;

// A container on the rendering path for the length of a scope (also left by an exception,
// so a failed rendering does not leave the next top-level call nested).
class RenderPathEntry {
public:
    // The depth rises only after Add has succeeded: if the insertion throws, no destructor runs to
    // lower it again.
    explicit RenderPathEntry(const void* container)
        : container_(container), position_(t_renderPath.Add(container)) { ++t_renderDepth; }
    ~RenderPathEntry() { --t_renderDepth; t_renderPath.Remove(container_, position_); }
    RenderPathEntry(const RenderPathEntry&) = delete;
    RenderPathEntry& operator=(const RenderPathEntry&) = delete;
private:
    const void* container_;
    size_t position_;
};

// Holds references to the caller's three variables, not copies, so the caller has the current
// block and end of text even when an append throws.
class TextOut {
public:
    TextOut(char*& position, char*& start, int32_t& capacity)
        : position_(position), start_(start), capacity_(capacity) {}

    // Keeps the text terminated after each call. The source must not lie inside the buffer itself,
    // because growing may move the block before the copy.
    void Append(const char* text, size_t n) {
        // Kept as an offset because position_ points into the old block and is useless once that
        // has been reallocated.
        int64_t offset = start_ ? int64_t(position_ - start_) : 0;
        int64_t needed = offset + int64_t(n);
        if (needed + 1 > capacity_) {
            // At least doubles, so many small appends cause few reallocations: with capacity 8,
            // offset 6 and n = 5, 12 bytes are needed and 16 are taken.
            int64_t grown = std::max<int64_t>(2 * int64_t(capacity_), needed + 1);
            // The capacity is an int32, so doubling 1500000000 would overflow it; the size is then
            // capped at INT32_MAX as long as the text still fits.
            if (grown > INT32_MAX) {
                if (needed + 1 > INT32_MAX) throw std::bad_alloc();  // text beyond 2 GB: out of memory
                grown = INT32_MAX;
            }
            char* grownText = static_cast<char*>(CodeMain_Realloc(start_, size_t(grown)));
            // Refused after the out-of-memory handler returned: the text so far stays the caller's.
            if (!grownText) throw std::bad_alloc();
            start_ = grownText;
            capacity_ = int32_t(grown);
            position_ = start_ + offset;
        }
        if (n) std::memcpy(position_, text, n);
        position_ += n;
        *position_ = '\0';
    }
    void Append(const char* text) { Append(text, std::strlen(text)); }

private:
    char*& position_;
    char*& start_;
    int32_t& capacity_;
};

// Recurses through arrays, while structs are written by their callback. Only containers still open
// count as recursion, so an array that appears twice side by side is rendered in full both times.
void Render(TextOut& out, const RValue& value) {
    switch (value.Kind()) {
    case VALUE_STRING: {
        const char* text = RValue_StringText(value);
        if (!text) return;
        // Only strings inside a container get quotes: a top-level a stays a, but in an array it
        // gives [ "a" ]. Quotes within the text are not escaped.
        if (t_renderDepth > 0) out.Append("\"");
        out.Append(text);
        if (t_renderDepth > 0) out.Append("\"");
        return;
    }
    case VALUE_ARRAY: {
        RefArray* array = value.arr;
        if (!array || t_renderPath.Contains(array)) {
            out.Append("\"Warning: recursive array found\"");
            return;
        }
        RenderPathEntry entry(array);
        out.Append("[ ");
        // Length and storage are read afresh each step: a struct's toString may change the array.
        for (int32_t i = 0; i < array->length; ++i) {
            if (i > 0) out.Append(",");
            // Renders from a copy of the element, since a toString reached from here may overwrite
            // the slot or shrink the array.
            ScopedValue element;
            element.v.CopyInto(array->elements[i]);
            Render(out, element.v);
        }
        out.Append(" ]");
        return;
    }
    case VALUE_OBJECT: {
        QZObjectBase* object = value.obj;
        if (!object) {
            out.Append("null");
            return;
        }
        if (t_renderPath.Contains(object)) {
            out.Append("\"Warning: recursive struct found\"");
            return;
        }
        // Entered before the callback runs, so a toString that renders its own struct again meets
        // the warning above instead of recursing without end.
        RenderPathEntry entry(object);
        if (!g_ProtocolServices.structToString) return;
        ScopedValue result;
        if (g_ProtocolServices.structToString(object, &result.v)) {
            // Appended directly and not through Render, which would put quotes around it at this
            // depth.
            if (const char* text = RValue_StringText(result.v)) out.Append(text);
        }
        return;
    }
    case VALUE_UNSET:
        Script_RuntimeError("STRING argument is unset");
        return;
    default: {
        char text[SCALAR_TEXT_SIZE];
        int32_t n = Value_FormatScalar(value, text, sizeof text);
        if (n > 0) out.Append(text, size_t(n));
        return;
    }
    }
}
}

// Lets code outside Render mark a container as open. If the container is already on the path, only
// the depth rises, and added_ keeps this scope from removing an entry that belongs to an outer
// one.
RenderingScope::RenderingScope(const void* container) : container_(container) {
    if (t_renderDepth == 0) t_renderPath.Clear();
    if (!t_renderPath.Contains(container)) {
        position_ = t_renderPath.Add(container);
        added_ = true;
    }
    ++t_renderDepth;
}

RenderingScope::~RenderingScope() {
    --t_renderDepth;
    if (added_) t_renderPath.Remove(container_, position_);
}

// Writes from position onwards, so text before it in the buffer is kept. A nested call, such as
// one made by a toString, continues the thread's depth and path; clearing the path at any depth
// but 0 would lose the outer containers and their protection against cycles.
void RValue_ToString(char*& position, char*& start, int32_t& capacity, const RValue& value) {
    if (t_renderDepth == 0) t_renderPath.Clear();
    TextOut out(position, start, capacity);
    out.Append("", 0);  // the buffer always ends up holding a terminated text
    Render(out, value);
}

// The caller owns the returned block. Until the handover Block owns it, so an exception during
// rendering frees the partial text.
char* RValue_ToNewString(const RValue& value) {
    struct Block {
        char* start = nullptr;
        ~Block() { Mem_Free(start); }
    } block;
    // Starting with no buffer works because the first empty append needs one byte for the
    // terminator and so allocates; the result is a valid text even for a value that renders as
    // nothing.
    char* position = nullptr;
    int32_t capacity = 0;
    RValue_ToString(position, block.start, capacity, value);
    char* text = block.start;
    // Gives up ownership, or the destructor would free the text being returned.
    block.start = nullptr;
    return text;
}
