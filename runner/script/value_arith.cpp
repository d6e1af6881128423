/*
 * Defines the arithmetic, argument, text buffer and serialising functions with bodies that hold
 * nothing but NOT_BUILT(), so code that names them links although no result is computed here.
 * Parameters are unnamed because no body reads them, and no operand or result is touched before
 * the macro is reached.
 */
#include "runner/script/rvalue.h"
#include "runner/script/not_built.h"

void RValue::Increment() { NOT_BUILT(); }
void RValue::Decrement() { NOT_BUILT(); }
void RValue::AddAssign(const RValue&) { NOT_BUILT(); }
void RValue::AddAssignReal(double) { NOT_BUILT(); }
void RValue::AddAssignInt(int32_t) { NOT_BUILT(); }
void RValue::SubAssign(const RValue&) { NOT_BUILT(); }
void RValue::MulAssign(const RValue&) { NOT_BUILT(); }
void RValue::DivAssign(const RValue&) { NOT_BUILT(); }
void RValue::ModAssign(const RValue&) { NOT_BUILT(); }
void RValue::XorAssignInt64(int64_t) { NOT_BUILT(); }
void RValue::Add(RValue&, const RValue&, const RValue&) { NOT_BUILT(); }
void RValue::AddReal(RValue&, const RValue&, double) { NOT_BUILT(); }
void RValue::AddInt(RValue&, const RValue&, int32_t) { NOT_BUILT(); }
void RValue::IntAdd(RValue&, int32_t, const RValue&) { NOT_BUILT(); }
void RValue::RealAdd(RValue&, double, const RValue&) { NOT_BUILT(); }
void RValue::Sub(RValue&, const RValue&, const RValue&) { NOT_BUILT(); }
void RValue::SubInt(RValue&, const RValue&, int32_t) { NOT_BUILT(); }
void RValue::SubReal(RValue&, const RValue&, double) { NOT_BUILT(); }
void RValue::IntSub(RValue&, int32_t, const RValue&) { NOT_BUILT(); }
void RValue::RealSub(RValue&, double, const RValue&) { NOT_BUILT(); }
void RValue::Mul(RValue&, const RValue&, const RValue&) { NOT_BUILT(); }
void RValue::MulInt(RValue&, const RValue&, int32_t) { NOT_BUILT(); }
void RValue::MulReal(RValue&, const RValue&, double) { NOT_BUILT(); }
void RValue::IntMul(RValue&, int32_t, const RValue&) { NOT_BUILT(); }
void RValue::RealMul(RValue&, double, const RValue&) { NOT_BUILT(); }
void RValue::Div(RValue&, const RValue&, const RValue&) { NOT_BUILT(); }
void RValue::DivReal(RValue&, const RValue&, double) { NOT_BUILT(); }
void RValue::ModInt(RValue&, const RValue&, int32_t) { NOT_BUILT(); }
void RValue_ReportInvalidTypes(const char*, const RValue&, const RValue&) { NOT_BUILT(); }
void ScriptArgs::Init(int32_t, int32_t, RValue* const*) { NOT_BUILT(); }
void ScriptArgs::Free() { NOT_BUILT(); }
// There is no return statement, so this relies on NOT_BUILT() not coming back: running off the end
// of a function that returns a value is undefined behaviour. RValue_Deserialise depends on the
// same thing.
char* TextBuffer::Reserve(int32_t) { NOT_BUILT(); }
void TextBuffer::Append(const char*, size_t) { NOT_BUILT(); }
void TextBuffer::Append(const char*) { NOT_BUILT(); }
void TextBuffer::AppendValue(const RValue&) { NOT_BUILT(); }
void TextBuffer::Free() { NOT_BUILT(); }
// value/value_serialise.cpp defines this function and RValue_Deserialise with the same signatures,
// so one program can link only one of the two files.
void RValue_Serialise(const RValue&, IBuffer*) { NOT_BUILT(); }
bool RValue_Deserialise(RValue*, IBuffer*) { NOT_BUILT(); }
