// Value conversions of the runtime and the argument reads of built-ins.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runner/script/memory/nursery.h"
#include "runner/script/value/rvalue.h"

// --- general conversions: a fault raises a script error; when that returns, the partial result ---
bool RValue_ToBool(const RValue& value);
int32_t RValue_ToInt32(const RValue& value);
int64_t RValue_ToInt64(const RValue& value);
double RValue_ToReal(const RValue& value);
intptr_t RValue_ToPointer(const RValue& value);
// Appends the text form of value at position in the growable buffer [start, start + capacity)
// (the buffer grows through the memory manager to max(2 x capacity, needed + 1)).
void RValue_ToString(char*& position, char*& start, int32_t& capacity, const RValue& value);
// The same text in a new memory-manager block (free with Mem_Free).
char* RValue_ToNewString(const RValue& value);
const char* RValue_KindName(const RValue& value);
uint32_t RValue_Hash(const RValue& value);

// CRC-32, reflected polynomial 0xEDB88320, start 0xFFFFFFFF, no final inversion.
uint32_t Crc32(const void* data, size_t n, uint32_t crc = 0xFFFFFFFFu);

// --- the built-in that is running (its name starts every argument message) ---
struct BuiltinFunctionEntry;  // function_registry.h
extern const BuiltinFunctionEntry* g_CurrentBuiltin;
// The entry's name, or "Unknown Function" when there is none.
const char* BuiltinEntry_GetName(const BuiltinFunctionEntry* entry);

// --- argument reads of built-ins (argument n; messages number it n + 1 unless stated) ---
double Arg_GetReal(RValue* args, int32_t n);
float Arg_GetFloat(RValue* args, int32_t n);
int32_t Arg_GetInt32(RValue* args, int32_t n);
uint32_t Arg_GetUInt32(RValue* args, int32_t n);
int64_t Arg_GetInt64(RValue* args, int32_t n);
bool Arg_GetBool(RValue* args, int32_t n);
int64_t Arg_GetNumberOrPointer(RValue* args, int32_t n);
void* Arg_GetPointer(RValue* args, int32_t n);
const char* Arg_GetString(RValue* args, int32_t n);
QZObjectBase* Arg_GetStruct(RValue* args, int32_t n);
RefArray* Arg_GetArray(RValue* args, int32_t n, bool mustBeMutable);
RValue* Arg_GetCallable(RValue* args, int32_t n);
int32_t Arg_GetRef(RValue* args, int32_t n, uint32_t wantedType, bool quiet);
int32_t Arg_GetRefBounded(RValue* args, int32_t n, uint32_t wantedType, int32_t maximum,
                          void* const* table, bool quiet);
int32_t Arg_GetRefChecked(RValue* args, int32_t n, uint32_t wantedType, bool (*valid)(int32_t),
                          bool quiet);
void Builtin_RequireInstance(QZObjectBase* self);

// Puts a struct on the rendering path of RValue_ToString (unless it is there already) and raises
// the nesting depth for the length of a scope: a struct's default text built outside a rendering
// (a direct "toString" call) then renders like one inside it, and a member that refers back to
// the struct renders as the recursion warning.
class RenderingScope {
public:
    explicit RenderingScope(const void* container);
    ~RenderingScope();
    RenderingScope(const RenderingScope&) = delete;
    RenderingScope& operator=(const RenderingScope&) = delete;
private:
    const void* container_;
    size_t position_ = 0;
    bool added_ = false;
};


// --- object-protocol text helpers ---
bool Char_IsDigitInRadix(uint32_t c, int32_t radix);
bool Char_IsWhiteSpace(uint32_t codePoint);
bool Real_IsInfOrNaNBits(double value);
