// The script value: a 16-byte record holding a kind beside an 8-byte payload.
// Every variable, array element, argument and result of script code is one of these.
#pragma once

#include <cstdint>
#include <cstddef>

struct RefString;
struct RefArray;
class QZObjectBase;
class IBuffer;

enum RValueKind : uint32_t {
    VALUE_REAL = 0,
    VALUE_STRING = 1,
    VALUE_ARRAY = 2,
    VALUE_PTR = 3,
    VALUE_VEC3 = 4,
    VALUE_UNDEFINED = 5,
    VALUE_OBJECT = 6,
    VALUE_INT32 = 7,
    VALUE_VEC4 = 8,
    VALUE_VEC44 = 9,
    VALUE_INT64 = 10,
    VALUE_ACCESSOR = 11,
    VALUE_NULL = 12,
    VALUE_BOOL = 13,
    VALUE_ITERATOR = 14,
    VALUE_REF = 15,
    VALUE_UNSET = 0x00ffffff,
};

constexpr uint32_t KIND_MASK = 0x00ffffff;
// Kinds 1 (string), 2 (array) and 6 (object) carry a reference: bit (kind & 31) of this mask.
constexpr uint32_t REF_KIND_MASK = 0x46;
// Flags bit 3 on a pointer value: the value owns its pointee.
constexpr uint32_t FLAG_OWNS_POINTER = 0x8;

constexpr inline bool Kind_IsRef(uint32_t kind) { return (REF_KIND_MASK >> (kind & 31)) & 1u; }

// Handle type codes of typed references (the high 32 bits of a kind 15 payload).
enum RefTypeCode : uint32_t {
    REFTYPE_OBJECT = 0x01000000,
    REFTYPE_SPRITE = 0x01000001,
    REFTYPE_SOUND = 0x01000002,
    REFTYPE_ROOM = 0x01000003,
    REFTYPE_BACKGROUND = 0x01000004,
    REFTYPE_PATH = 0x01000005,
    REFTYPE_SCRIPT = 0x01000006,
    REFTYPE_FONT = 0x01000007,
    REFTYPE_TIMELINE = 0x01000008,
    REFTYPE_TILES = 0x01000009,
    REFTYPE_SHADER = 0x0100000A,
    REFTYPE_SEQUENCE = 0x0100000B,
    REFTYPE_ANIMCURVE = 0x0100000C,
    REFTYPE_PARTICLE_SYSTEM_RESOURCE = 0x0100000D,
    REFTYPE_DS_LIST = 0x02000001,
    REFTYPE_DS_MAP = 0x02000002,
    REFTYPE_DS_GRID = 0x02000004,
    REFTYPE_DS_QUEUE = 0x02000008,
    REFTYPE_DS_STACK = 0x02000010,
    REFTYPE_DS_PRIORITY = 0x02000020,
    REFTYPE_INSTANCE = 0x04000001,
    REFTYPE_DBGREF = 0x04000002,
    REFTYPE_PARTICLE_SYSTEM_INSTANCE = 0x04000004,
    REFTYPE_PARTICLE_EMITTER = 0x04000008,
    REFTYPE_PARTICLE_TYPE = 0x04000010,
    REFTYPE_BUFFER = 0x08000001,
    REFTYPE_VERTEX_BUFFER = 0x08000002,
    REFTYPE_VERTEX_FORMAT = 0x08000003,
    REFTYPE_SURFACE = 0x08000004,
    REFTYPE_TIME_SOURCE = 0x08000005,
};

// The name of a handle type code, "unknown" for codes outside the table.
const char* RefType_Name(uint32_t typeCode);

// The current array owner: the script context (self) that may write its arrays in place.
// Compared for identity only.
extern const void* g_CurrentArrayOwner;
// Copy-on-write of shared arrays (game option bit 29 turns it off).
extern bool g_CopyOnWriteEnabled;
// The comparison epsilon used by every comparison of numbers.
extern double g_CompareEpsilon;

// Releases a payload of a reference kind (out of line: strings may free, arrays update owners).
void RValue_ReleaseRefPayload(struct RValue* value);
// Takes a reference for a reference-kind source whose payload has been copied into target.
void RValue_TakeRef(struct RValue* target);

// The record steps of copy and release, inline. Defined with the records (ref_string.h,
// ref_array.h), which this header includes at its end.
inline void RefString_AddRefInline(RefString* record);
inline void RefString_ReleaseInline(RefString* record);
inline void RefArray_AddRefInline(RefArray* array);
inline void RefArray_ReleaseInline(RefArray* array);

// Kinds whose copy or release does more than move the payload: the reference kinds, and a
// pointer (which may own its pointee). One shift and test tells the rest apart.
constexpr uint32_t REF_OR_PTR_KIND_MASK = REF_KIND_MASK | (1u << VALUE_PTR);

// 16 bytes, aligned to 4 only: the bytecode's value stack holds values between 4-byte items and
// works on them where they lie (an int pushed above a value leaves the next value at 4 mod 8).
struct __attribute__((packed, aligned(4))) RValue {
    union {
        double real;
        int32_t i32;
        int64_t i64;
        void* ptr;
        RefString* str;
        RefArray* arr;
        QZObjectBase* obj;
        uint64_t bits;
    };
    uint32_t flags;
    uint32_t kind;

    uint32_t Kind() const { return kind & KIND_MASK; }
    bool IsRefKind() const { return Kind_IsRef(kind); }

    // --- construction into uninitialised storage (no release) ---
    void InitUnset() { bits = 0; flags = 0; kind = VALUE_UNSET; }
    void InitUndefined() { bits = 0; flags = 0; kind = VALUE_UNDEFINED; }
    void InitReal(double v) { real = v; flags = 0; kind = VALUE_REAL; }
    void InitRealFromInt(int32_t v) { real = double(v); flags = 0; kind = VALUE_REAL; }
    void InitBool(bool v) { real = v ? 1.0 : 0.0; flags = 0; kind = VALUE_BOOL; }
    void InitInt32(int32_t v) { bits = 0; i32 = v; flags = 0; kind = VALUE_INT32; }
    void InitInt64(int64_t v) { i64 = v; flags = 0; kind = VALUE_INT64; }
    void InitPointer(void* p) { ptr = p; flags = 0; kind = VALUE_PTR; }
    void InitNull() { bits = 0; flags = 0; kind = VALUE_NULL; }
    void InitObject(QZObjectBase* o) { obj = o; flags = 0; kind = VALUE_OBJECT; }
    // A method value is an object value whose object is a method (made by Method_Make).
    void InitMethod(QZObjectBase* method) { InitObject(method); }
    void InitRef(uint32_t typeCode, uint32_t index) {
        bits = (uint64_t(typeCode) << 32) | index; flags = 0; kind = VALUE_REF;
    }
    // Packed asset id: the top byte is the asset type, the low 24 bits the index.
    void InitAssetRef(uint32_t packedId) {
        InitRef(REFTYPE_OBJECT + (packedId >> 24), packedId & 0x00ffffff);
    }

    // --- copy construction (takes a reference for reference kinds) ---
    void CopyInto(const RValue& src) {
        bits = src.bits; flags = src.flags; kind = src.kind;
        if (Kind_IsRef(kind)) TakeRef();
    }
    RValue* CopyConstruct(const RValue& src) { CopyInto(src); return this; }

    // --- references ---
    // Copies the payload (and kind) of a reference-kind source and takes a reference.
    void CopyRefPayload(const RValue& src) { bits = src.bits; kind = src.kind; flags = src.flags; TakeRef(); }
    // Takes the reference of this value's payload: strings and arrays inline (an array reaches
    // the collector's write barrier only when there is a container to report), objects out of line.
    void TakeRef() {
        const uint32_t k = kind & KIND_MASK;
        if (k == VALUE_STRING) {
            if (str) RefString_AddRefInline(str);
        } else if (k == VALUE_ARRAY) {
            if (arr) RefArray_AddRefInline(arr);
        } else {
            RValue_TakeRef(this);
        }
    }
    // Drops the reference of any kind; owned pointers are deleted. Leaves the payload null.
    void ReleasePayload();
    // The value's destructor: releases only reference kinds (and owned pointers).
    void Free() {
        if (((REF_OR_PTR_KIND_MASK >> (kind & 31)) & 1u) &&
            (Kind_IsRef(kind) || ((kind & KIND_MASK) == VALUE_PTR && (flags & FLAG_OWNS_POINTER))))
            ReleasePayload();
    }

    // --- overwrite (release first) ---
    void SetReal(double v) { Free(); InitReal(v); }
    void SetRealFromInt(int32_t v) { Free(); InitRealFromInt(v); }
    void SetBool(bool v) { Free(); InitBool(v); }
    void SetInt64(int64_t v) { Free(); InitInt64(v); }
    void SetUndefined() { Free(); InitUndefined(); }
    // Assignment; nothing when target and source are the same value.
    void Assign(const RValue& src);

    // --- readers ---
    double AsReal() const;
    bool AsBool() const;
    int32_t AsInt32() const;
    int64_t AsInt64() const;
    QZObjectBase* AsObject() const { return Kind() == VALUE_OBJECT ? obj : nullptr; }

    // --- array elements of compiled code ---
    inline RValue* ArrayElement(int32_t index);     // read; raises on a bad index (ref_array.h)
    RValue* ArrayElementForWrite(int32_t index);    // write; pushes the array's holder on the owner stack

    // --- compound arithmetic (change this value in place) ---
    void Increment();
    void Decrement();
    void AddAssign(const RValue& rhs);
    void AddAssignReal(double rhs);
    void AddAssignInt(int32_t rhs);
    void SubAssign(const RValue& rhs);
    void MulAssign(const RValue& rhs);
    void DivAssign(const RValue& rhs);
    void ModAssign(const RValue& rhs);
    void XorAssignInt64(int64_t rhs);

    // --- binary arithmetic: result = left op right (result is uninitialised storage) ---
    static void Add(RValue& result, const RValue& left, const RValue& right);
    static void AddReal(RValue& result, const RValue& left, double right);
    static void AddInt(RValue& result, const RValue& left, int32_t right);
    static void IntAdd(RValue& result, int32_t left, const RValue& right);
    static void RealAdd(RValue& result, double left, const RValue& right);
    static void Sub(RValue& result, const RValue& left, const RValue& right);
    static void SubInt(RValue& result, const RValue& left, int32_t right);
    static void SubReal(RValue& result, const RValue& left, double right);
    static void IntSub(RValue& result, int32_t left, const RValue& right);
    static void RealSub(RValue& result, double left, const RValue& right);
    static void Mul(RValue& result, const RValue& left, const RValue& right);
    static void MulInt(RValue& result, const RValue& left, int32_t right);
    static void MulReal(RValue& result, const RValue& left, double right);
    static void IntMul(RValue& result, int32_t left, const RValue& right);
    static void RealMul(RValue& result, double left, const RValue& right);
    static void Div(RValue& result, const RValue& left, const RValue& right);
    static void DivReal(RValue& result, const RValue& left, double right);
    static void ModInt(RValue& result, const RValue& left, int32_t right);

    // --- comparison (through RValue_Compare with the global epsilon; inline, compare.h) ---
    inline bool Equals(const RValue& rhs) const;
    inline bool EqualsInt(int32_t rhs) const;
    inline bool EqualsInt64(int64_t rhs) const;
    inline bool NotEquals(const RValue& rhs) const;
    inline bool NotEqualsInt(int32_t rhs) const;
    inline bool NotEqualsInt64(int64_t rhs) const;
    inline bool Less(const RValue& rhs) const;
    inline bool LessInt(int32_t rhs) const;
    inline bool LessReal(double rhs) const;
    inline bool LessEquals(const RValue& rhs) const;
    inline bool Greater(const RValue& rhs) const;
    inline bool GreaterInt(int32_t rhs) const;
    inline bool GreaterReal(double rhs) const;
    inline bool GreaterEquals(const RValue& rhs) const;
    inline bool GreaterEqualsInt(int32_t rhs) const;
    inline bool GreaterEqualsInt64(int64_t rhs) const;
    inline bool GreaterEqualsReal(double rhs) const;
};
static_assert(sizeof(RValue) == 16, "RValue must stay 16 bytes");

inline void RValue::ReleasePayload() {
    const uint32_t k = kind & KIND_MASK;
    if (k == VALUE_STRING) {
        if (str) RefString_ReleaseInline(str);
    } else if (k == VALUE_ARRAY) {
        if (arr) RefArray_ReleaseInline(arr);
    } else if (Kind_IsRef(kind) || (k == VALUE_PTR && (flags & FLAG_OWNS_POINTER))) {
        RValue_ReleaseRefPayload(this);
    }
    bits = 0;
}

inline void RValue::Assign(const RValue& src) {
    if (this == &src) return;
    if (!Kind_IsRef(kind) && !Kind_IsRef(src.kind) && !((kind & KIND_MASK) == VALUE_PTR && (flags & FLAG_OWNS_POINTER))) {
        bits = src.bits; flags = src.flags; kind = src.kind;
        return;
    }
    extern void RValue_AssignSlow(RValue* target, const RValue* source);
    RValue_AssignSlow(this, &src);
}

// The runtime's own out-of-line copies.
void RValue_CopyRefPayload(RValue* target, const RValue* source);
void RValue_Assign(RValue* target, const RValue* source);

// The error of an operator applied to kinds it does not take.
void RValue_ReportInvalidTypes(const char* op, const RValue& lhs, const RValue& rhs);

// Serialisation into a byte buffer (instance save and load, the debugger's dump of globals).
void RValue_Serialise(const RValue& value, IBuffer* buffer);
// Reads a value back. Saved data is outside input: pointers come back null, counts and nesting
// are bounded, and a short buffer gives false (the value is left undefined) instead of a crash.
// value must hold a valid value: it is released first, and its flags word is kept.
bool RValue_Deserialise(RValue* value, IBuffer* buffer);

// Saves the current array owner and sets a new one; restores on scope exit (also by an exception).
class ArrayOwnerScope {
public:
    explicit ArrayOwnerScope(const void* self) : saved_(Save()) { g_CurrentArrayOwner = self; }
    ~ArrayOwnerScope() { Restore(saved_); }
    ArrayOwnerScope(const ArrayOwnerScope&) = delete;
    ArrayOwnerScope& operator=(const ArrayOwnerScope&) = delete;
    static const void* Save() { return g_CurrentArrayOwner; }
    static void Restore(const void* owner) { g_CurrentArrayOwner = owner; }
private:
    const void* saved_;
};

// One frame per running compiled function, on the native stack; error reports walk the list.
struct ScriptTraceFrame {
    ScriptTraceFrame* prev;
    const char* name;
    int32_t line;

    static ScriptTraceFrame* Head();
    void Push(const char* functionName);
    void Pop();
};
// constinit: without it, sanitizer builds emit a null check on the thread-local's address that
// the linker's relaxation can leave reading stale flags.
extern constinit thread_local ScriptTraceFrame* g_ScriptTraceHead;
inline ScriptTraceFrame* ScriptTraceFrame::Head() { return g_ScriptTraceHead; }
inline void ScriptTraceFrame::Push(const char* functionName) {
    prev = g_ScriptTraceHead; name = functionName; line = 0; g_ScriptTraceHead = this;
}
inline void ScriptTraceFrame::Pop() { g_ScriptTraceHead = prev; }

// A compiled function's own copy of its arguments: count pointers followed by count values.
struct ScriptArgs {
    int32_t count = 0;
    void* block = nullptr;

    RValue** Pointers() const { return static_cast<RValue**>(block); }
    RValue& operator[](int32_t i) const { return *Pointers()[i]; }
    // count = max(passed, declared); passed values copied with references taken, the rest undefined.
    void Init(int32_t passedCount, int32_t declaredCount, RValue* const* passed);
    // Releases every value (left undefined) and frees the block.
    void Free();
};

// Growable text used to build error messages.
struct TextBuffer {
    char* data = nullptr;
    int32_t capacity = 0;
    int32_t length = 0;

    // Makes room for n more bytes (plus the terminator); returns the write position.
    char* Reserve(int32_t n);
    void Append(const char* text, size_t n);
    void Append(const char* text);
    // Appends the RValue_ToString text of a value.
    void AppendValue(const RValue& value);
    const char* Text() const { return data ? data : ""; }
    void Free();
};

// The records and the comparisons, whose inline parts the value routines above use.
#include "runner/script/value/ref_string.h"
#include "runner/script/value/ref_array.h"
#include "runner/script/value/compare.h"
