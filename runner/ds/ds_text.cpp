// The text form of the ds_*_write and ds_*_read built-ins: a little byte stream (a version, then
// the container's record) as upper-case hexadecimal text.
#include "runner/ds/ds_text.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "runner/buffer/cstream.h"
#include "runner/ds/ds_grid.h"
#include "runner/ds/ds_list.h"
#include "runner/ds/ds_map.h"
#include "runner/ds/ds_sequences.h"
#include "runner/script/error/console.h"
#include "runner/script/memory/memory.h"
#include "runner/script/value/gc.h"
#include "runner/script/value/ref_array.h"
#include "runner/script/value/ref_string.h"
#include "runner/script/value/scoped_value.h"

namespace ds_text {

// Arrays read back nest no deeper than this: a hostile text cannot exhaust the stack.
constexpr int32_t kMaxDepth = 64;
thread_local int32_t t_depth = 0;

void WriteArray(CStream* s, const RValue& v) {
    RefArray* a = v.arr;
    const int32_t n = a ? a->length : 0;
    s->WriteInteger(n);
    for (int32_t i = 0; i < n; ++i) DsValue_Write(s, a->elements[i]);
}

// count values (mode) as the elements of a new array value in out.
void ReadElements(RValue* out, CStream* s, int32_t count, int32_t mode) {
    RefArray* array = RefArray_New();
    RValue_InitArray(out, array);
    if (count <= 0) return;
    // The count comes from the text: storage grows as values actually arrive.
    for (int32_t i = 0; i < count; ++i) {
        if (s->Position() >= s->GetSize()) break;
        ScopedValue element;
        DsValue_Read(&element.v, s, mode);
        GCOwnerScope owner(reinterpret_cast<QZObjectBase*>(array->holder));
        RValue_SetElementOrProperty(out, &element.v, nullptr, i);
    }
}

// Rows: a row count, then per row a count and that many values; the rows are the elements.
void ReadRows(RValue* out, CStream* s, int32_t rows, int32_t mode) {
    RefArray* array = RefArray_New();
    RValue_InitArray(out, array);
    for (int32_t r = 0; r < rows; ++r) {
        if (s->Position() >= s->GetSize()) break;
        ScopedValue row;
        ReadElements(&row.v, s, s->ReadInteger(), mode);
        GCOwnerScope owner(reinterpret_cast<QZObjectBase*>(array->holder));
        RValue_SetElementOrProperty(out, &row.v, nullptr, r);
    }
}

void ReadString(RValue* out, CStream* s) {
    int64_t length = 0;
    const std::unique_ptr<char[]> text(s->ReadString(&length));
    RValue_InitString(out, "");
    if (text) RValue_SetString(out, text.get(), size_t(length));
}

}  // namespace ds_text

using namespace ds_text;

void DsValue_Write(CStream* s, const RValue& value) {
    const uint32_t kind = value.Kind();
    s->WriteInteger(int32_t(kind));
    switch (kind) {
    case VALUE_REAL: case VALUE_BOOL: s->WriteReal(value.real); break;
    case VALUE_STRING: {
        const char* text = RValue_StringText(value);
        s->WriteString(text, text ? value.str->Length() : 0);
        break;
    }
    case VALUE_ARRAY: WriteArray(s, value); break;
    case VALUE_PTR: case VALUE_INT64: case VALUE_REF: s->WriteInt64(value.i64); break;
    case VALUE_UNDEFINED: break;
    case VALUE_INT32: s->WriteInteger(value.i32); break;
    default: DebugConsole.Output("Attempting to WriteValue for unsupported type %d\n", int32_t(value.kind)); break;
    }
}

void DsValue_Read(RValue* value, CStream* s, int32_t mode) {
    value->kind &= ~(0x80000000u | 0x40000000u);
    value->Free();
    value->InitUndefined();
    const int32_t kind = s->ReadInteger();
    if (mode == DS_MODE_LEGACY) {
        // An int32 kind, a real and a length-prefixed text; the value is the text.
        s->ReadReal();
        ReadString(value, s);
        return;
    }
    if (++t_depth > kMaxDepth) {
        --t_depth;
        return;
    }
    struct Depth {
        ~Depth() { --t_depth; }
    } depth;
    switch (kind) {
    case VALUE_REAL: value->InitReal(s->ReadReal()); return;
    case VALUE_STRING: ReadString(value, s); return;
    case VALUE_ARRAY: {
        if (mode == DS_MODE_A) return ReadRows(value, s, s->ReadInteger(), mode);
        const int32_t n = s->ReadInteger();
        if (mode == DS_MODE_C) return ReadElements(value, s, n, mode);
        if (n == 1) return ReadElements(value, s, s->ReadInteger(), mode);
        return ReadRows(value, s, n, mode);
    }
    default: break;
    }
    if (mode == DS_MODE_A) {
        // The older form keeps the kind with a zero payload and reads nothing more.
        // Only kinds whose zero payload is a harmless value are kept; the rest read as undefined.
        if (kind == VALUE_INT32 || kind == VALUE_INT64 || kind == VALUE_BOOL || kind == VALUE_REF) {
            value->bits = 0;
            value->kind = uint32_t(kind);
        }
        return;
    }
    switch (kind) {
    case VALUE_BOOL: value->InitBool(false); value->real = s->ReadReal(); return;
    case VALUE_PTR:
        // An address from outside text is never trusted: the pointer reads back null.
        s->ReadInt64();
        value->InitPointer(nullptr);
        return;
    case VALUE_INT64: value->InitInt64(s->ReadInt64()); return;
    case VALUE_REF: {
        const int64_t bits = s->ReadInt64();
        value->InitRef(uint32_t(uint64_t(bits) >> 32), uint32_t(bits));
        return;
    }
    case VALUE_UNDEFINED: return;
    case VALUE_INT32: value->InitInt32(s->ReadInteger()); return;
    default: DebugConsole.Output("Attempting to ReadValue for unsupported type %d\n", kind); return;
    }
}

namespace ds_text {

char* Finish(const CStream& s) {
    char* text = s.ConvertToString();
    if (!text) {
        text = new char[1];
        text[0] = 0;
    }
    return text;
}

// The mode for an accepted version, or 0 when refused.
int32_t ModeOf(int32_t version, int32_t base, bool legacy) {
    if (version < base + 1 || version > base + 3) return 0;
    if (legacy) return DS_MODE_LEGACY;
    return version - base;
}

// A record's count of values, each taking at least `unit` bytes of the text. A text cut short
// reads as zeros from where it ends, so values past its end are real 0s up to the count; a count
// claiming more than kMaxZeroFill values beyond the bytes present is cut there, and the debug
// console says so (a hostile count allocates nothing large).
constexpr int64_t kMaxZeroFill = 4096;

int32_t RecordCount(const CStream& s, int32_t count, int64_t unit = 4) {
    if (count <= 0) return 0;
    const int64_t present = (s.GetSize() - s.Position()) / unit;
    if (count <= present + kMaxZeroFill) return count;
    DebugConsole.Output("Data structure text claims %d values and holds at most %lld: read as %lld\n", count,
                        (long long)present, (long long)(present + kMaxZeroFill));
    return int32_t(present + kMaxZeroFill);
}

// A read of `text` by the built-in `reader` into its container (`noun`): one that meets an
// allocation failure leaves the container empty, says so in one line and answers false, and the
// game goes on.
template <typename ReadFn, typename EmptyFn>
bool Guarded(const char* reader, const char* noun, const char* text, ReadFn read, EmptyFn empty) {
    try {
        MemoryThrowOnOutOfMemory throwing;
        return read();
    } catch (const std::bad_alloc&) {
        empty();
        DebugConsole.Output("%s: out of memory while reading a text of %zu bytes: the %s is left empty\n", reader,
                            text ? std::strlen(text) : size_t(0), noun);
        return false;
    }
}

// Lists and stacks: the version, the count, then each value.
char* WriteCounted(int32_t version, const RValue* values, int32_t count) {
    CStream s(0);
    s.WriteInteger(version);
    s.WriteInteger(count);
    for (int32_t i = 0; i < count; ++i) DsValue_Write(&s, values[i]);
    return Finish(s);
}

// Reads what WriteCounted wrote for a kind whose versions start at `base`: false, with nothing
// changed, for text of another kind; otherwise clears, then hands each value to `add`.
template <typename ClearFn, typename AddFn>
bool ReadCounted(const char* text, int32_t base, bool legacy, ClearFn clear, AddFn add) {
    CStream s(0);
    s.ConvertFromString(text);
    const int32_t mode = ModeOf(s.ReadInteger(), base, legacy);
    if (!mode) return false;
    clear();
    const int32_t n = RecordCount(s, s.ReadInteger());
    for (int32_t i = 0; i < n; ++i) {
        ScopedValue v;
        DsValue_Read(&v.v, &s, mode);
        add(v.v);
    }
    return true;
}

}  // namespace ds_text

char* CDS_List::WriteToString() const { return WriteCounted(303, elements, size); }

bool CDS_List::ReadFromString(const char* text, bool legacy) {
    return Guarded(
        "ds_list_read", "list", text,
        [&] { return ReadCounted(text, 300, legacy, [this] { Clear(); }, [this](const RValue& v) { Add(v); }); },
        [this] { Clear(); });
}

char* CDS_Stack::WriteToString() const { return WriteCounted(103, elements, size); }

bool CDS_Stack::ReadFromString(const char* text, bool legacy) {
    return Guarded(
        "ds_stack_read", "stack", text,
        [&] { return ReadCounted(text, 100, legacy, [this] { Clear(); }, [this](const RValue& v) { Push(v); }); },
        [this] { Clear(); });
}

char* CDS_Queue::WriteToString() const {
    CStream s(0);
    s.WriteInteger(203);
    s.WriteInteger(tail);
    s.WriteInteger(head);
    s.WriteInteger(capacity);
    for (int32_t i = 0; i < capacity; ++i) DsValue_Write(&s, elements[i]);
    return Finish(s);
}

bool CDS_Queue::ReadFromString(const char* text, bool legacy) {
    return Guarded("ds_queue_read", "queue", text, [&] { return Read(text, legacy); }, [this] { Clear(); });
}

bool CDS_Queue::Read(const char* text, bool legacy) {
    CStream s(0);
    s.ConvertFromString(text);
    const int32_t mode = ModeOf(s.ReadInteger(), 200, legacy);
    if (!mode) return false;
    Clear();
    int32_t t = s.ReadInteger();
    int32_t h = s.ReadInteger();
    const int32_t cap = RecordCount(s, s.ReadInteger());
    // Head and tail must lie inside what was read: outside text never indexes past the slots.
    if (t < 0 || t > cap) t = cap;
    if (h < 0 || h > t) h = t;
    Reserve(cap);
    for (int32_t i = 0; i < cap; ++i) {
        ScopedValue v;
        DsValue_Read(&v.v, &s, mode);
        Ds_Store(&elements[i], v.v, proxy, DS_PROXY_QUEUE, this, true);
    }
    tail = t;
    head = h;
    return true;
}

char* CDS_Priority::WriteToString() const {
    CStream s(0);
    s.WriteInteger(503);
    s.WriteInteger(size);
    for (int32_t i = 0; i < size; ++i) DsValue_Write(&s, priorities[i]);
    for (int32_t i = 0; i < size; ++i) DsValue_Write(&s, values[i]);
    return Finish(s);
}

bool CDS_Priority::ReadFromString(const char* text, bool legacy) {
    return Guarded("ds_priority_read", "priority queue", text, [&] { return Read(text, legacy); }, [this] { Clear(); });
}

bool CDS_Priority::Read(const char* text, bool legacy) {
    CStream s(0);
    s.ConvertFromString(text);
    const int32_t mode = ModeOf(s.ReadInteger(), 500, legacy);
    if (!mode) return false;
    Clear();
    const int32_t n = RecordCount(s, s.ReadInteger(), 8);
    const std::unique_ptr<ScopedValue[]> read(new ScopedValue[size_t(n) * 2]);
    for (int32_t i = 0; i < 2 * n; ++i) DsValue_Read(&read[size_t(i)].v, &s, mode);
    for (int32_t i = 0; i < n; ++i) Add(read[size_t(n + i)].v, read[size_t(i)].v);
    return true;
}

char* CDS_Grid::WriteToString() const {
    CStream s(0);
    s.WriteInteger(603);
    s.WriteInteger(width);
    s.WriteInteger(height);
    if (CellCount() > 0)
        for (int32_t x = 0; x < width; ++x)
            for (int32_t y = 0; y < height; ++y) DsValue_Write(&s, cells[x + int64_t(y) * width]);
    return Finish(s);
}

bool CDS_Grid::ReadFromString(const char* text, bool legacy) {
    return Guarded("ds_grid_read", "grid", text, [&] { return Read(text, legacy); }, [this] { SetSize(0, 0); });
}

bool CDS_Grid::Read(const char* text, bool legacy) {
    CStream s(0);
    s.ConvertFromString(text);
    const int32_t mode = ModeOf(s.ReadInteger(), 600, legacy);
    if (!mode) return false;
    int32_t w = s.ReadInteger();
    int32_t h = s.ReadInteger();
    // A size the text cannot fill is refused as a whole: the grid would only hold zeros.
    const int64_t room = (s.GetSize() - s.Position()) / 4;
    if (w < 0 || h < 0 || (w > 0 && h > 0 && int64_t(w) * h > room)) w = h = 0;
    SetSize(w, h);
    // A grid with no cells (one side 0) reads nothing more, however long its other side.
    if (CellCount() == 0) return true;
    for (int32_t x = 0; x < w; ++x)
        for (int32_t y = 0; y < h; ++y) {
            ScopedValue v;
            DsValue_Read(&v.v, &s, mode);
            StoreCell(Cell(x, y), v.v);
        }
    return true;
}

char* CDS_Map::WriteToString() const {
    CStream s(0);
    s.WriteInteger(403);
    s.WriteInteger(count);
    for (DsMapNode* n = FindFirst(); n; n = Next(n)) {
        DsValue_Write(&s, n->key);
        DsValue_Write(&s, n->value);
    }
    return Finish(s);
}

namespace ds_text {

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// One colon-form field: up to the terminator; the bytes its digit pairs spell.
std::string HexField(const char*& p, const char* terminators) {
    std::string bytes;
    const char* start = p;
    while (*p && !std::strchr(terminators, *p)) ++p;
    for (const char* q = start; q + 1 < p; q += 2) {
        const int hi = HexValue(q[0]), lo = HexValue(q[1]);
        bytes.push_back(char(((hi < 0 ? 0 : hi) << 4) | (lo < 0 ? 0 : lo)));
    }
    return bytes;
}

void ColonValue(RValue* out, const std::string& bytes, bool isString) {
    if (isString) {
        RValue_InitString(out, "");
        RValue_SetString(out, bytes.data(), bytes.size());
        return;
    }
    uint64_t bits = 0;
    for (size_t i = 0; i < 8; ++i) bits = (bits << 8) | (i < bytes.size() ? uint8_t(bytes[i]) : 0);
    double d;
    std::memcpy(&d, &bits, 8);
    out->InitReal(d);
}

}  // namespace ds_text

bool CDS_Map::ReadFromString(const char* text) {
    return Guarded("ds_map_read", "map", text, [&] { return Read(text); }, [this] { Clear(); });
}

bool CDS_Map::Read(const char* text) {
    Clear();
    if (!text || std::strlen(text) < 2) return false;
    if (text[1] == ':') {
        const char* p = text;
        bool any = false;
        while (*p) {
            const int flag = *p++;
            if (!*p) break;
            ++p;  // the separator
            const std::string key = HexField(p, ":,");
            if (*p) ++p;
            const std::string value = HexField(p, ",");
            if (*p) ++p;
            ScopedValue k, v;
            ColonValue(&k.v, key, flag & 1);
            ColonValue(&v.v, value, flag & 2);
            Append(HashKey(k.v), k.v, v.v, true);
            any = true;
        }
        return any;
    }
    CStream s(0);
    s.ConvertFromString(text);
    const int32_t version = s.ReadInteger();
    if (version < 401 || version > 403) return false;
    const int32_t mode = version - 400;
    const int32_t n = RecordCount(s, s.ReadInteger(), 8);
    for (int32_t i = 0; i < n; ++i) {
        ScopedValue k, v;
        DsValue_Read(&k.v, &s, mode);
        DsValue_Read(&v.v, &s, mode);
        // A key that cannot be hashed (a null or iterator kind) is dropped.
        const uint32_t kk = k->Kind();
        if (kk != VALUE_NULL && kk != VALUE_ITERATOR) Add(k.v, v.v);
    }
    return n > 0;
}
