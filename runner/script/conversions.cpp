/*
 * Gives the value conversions, the argument getters, the nursery calls and the character tests a
 * definition to link against. Each function body is NOT_BUILT() alone, so no conversion takes
 * place here and no function touches g_CurrentBuiltin, the one piece of state defined.
 */
#include "runner/script/conversions.h"
#include "runner/script/not_built.h"

// Starts as null, so a reader has to allow for there being no current built-in.
const BuiltinEntry* g_CurrentBuiltin = nullptr;
// As most of these functions return a value but have no return statement, NOT_BUILT() has to end
// the call by itself.
bool RValue_ToBool(const RValue&) { NOT_BUILT(); }
int32_t RValue_ToInt32(const RValue&) { NOT_BUILT(); }
int64_t RValue_ToInt64(const RValue&) { NOT_BUILT(); }
double RValue_ToReal(const RValue&) { NOT_BUILT(); }
intptr_t RValue_ToPointer(const RValue&) { NOT_BUILT(); }
// The three reference parameters are outputs by their type, and this body assigns none of them.
void RValue_ToString(char*&, char*&, int32_t&, const RValue&) { NOT_BUILT(); }
const char* RValue_KindName(const RValue&) { NOT_BUILT(); }
uint32_t RValue_Hash(const RValue&) { NOT_BUILT(); }
uint32_t Crc32(const void*, size_t, uint32_t) { NOT_BUILT(); }
const char* BuiltinEntry_GetName(const BuiltinEntry*) { NOT_BUILT(); }
double Arg_GetReal(RValue*, int32_t) { NOT_BUILT(); }
float Arg_GetFloat(RValue*, int32_t) { NOT_BUILT(); }
int32_t Arg_GetInt32(RValue*, int32_t) { NOT_BUILT(); }
uint32_t Arg_GetUInt32(RValue*, int32_t) { NOT_BUILT(); }
int64_t Arg_GetInt64(RValue*, int32_t) { NOT_BUILT(); }
bool Arg_GetBool(RValue*, int32_t) { NOT_BUILT(); }
int64_t Arg_GetNumberOrPointer(RValue*, int32_t) { NOT_BUILT(); }
void* Arg_GetPointer(RValue*, int32_t) { NOT_BUILT(); }
const char* Arg_GetString(RValue*, int32_t) { NOT_BUILT(); }
QZObjectBase* Arg_GetStruct(RValue*, int32_t) { NOT_BUILT(); }
RefArray* Arg_GetArray(RValue*, int32_t, bool) { NOT_BUILT(); }
RValue* Arg_GetCallable(RValue*, int32_t) { NOT_BUILT(); }
int32_t Arg_GetRef(RValue*, int32_t, uint32_t, bool) { NOT_BUILT(); }
int32_t Arg_GetRefBounded(RValue*, int32_t, uint32_t, int32_t, void* const*, bool) { NOT_BUILT(); }
int32_t Arg_GetRefChecked(RValue*, int32_t, uint32_t, bool (*)(int32_t), bool) { NOT_BUILT(); }
void Builtin_RequireInstance(QZObjectBase*) { NOT_BUILT(); }
void* Nursery_Alloc(size_t) { NOT_BUILT(); }
void Nursery_FreeLast(void*) { NOT_BUILT(); }
void Nursery_Reset() { NOT_BUILT(); }
bool Char_IsDigitInRadix(uint32_t, int32_t) { NOT_BUILT(); }
bool Char_IsWhiteSpace(uint32_t) { NOT_BUILT(); }
bool Real_IsInfOrNaNBits(double) { NOT_BUILT(); }
double RValue::AsReal() const { NOT_BUILT(); }
bool RValue::AsBool() const { NOT_BUILT(); }
int32_t RValue::AsInt32() const { NOT_BUILT(); }
int64_t RValue::AsInt64() const { NOT_BUILT(); }
