// The object protocol: named properties with attribute flags reached through each object's three
// property hooks and its prototype chain, the runner's own objects ("Object", "Function",
// "Arguments", "Array", "Error", property pairs), the protocol's conversions and comparisons, the
// default text of a struct, and the internal "@@...@@" built-ins that compiled code and bytecode
// call by function index.
//
// Value ownership: a result parameter must hold a valid value; it is released and replaced, and
// the caller owns (and releases) what it receives. The exceptions are the raw property reads
// (JS_GetOwnProperty, JS_GetProperty and the get-own hooks), which leave a bitwise view of the
// cell with its attribute flags: no reference is taken, so the caller neither keeps nor releases
// it past the next change of the object.
#pragma once

#include <cstdint>

#include "runner/script/registry/function_registry.h"
#include "runner/script/value/object_base.h"
#include "runner/script/value/rvalue.h"

struct json_object;

// --- attribute flags of a variable cell ---
constexpr uint32_t PROPERTY_ENUMERABLE = 0x1;
constexpr uint32_t PROPERTY_CONFIGURABLE = 0x2;
constexpr uint32_t PROPERTY_WRITABLE = 0x4;
// Members that scripts create.
constexpr uint32_t PROPERTY_SCRIPT_MEMBER = 7;
// Members that the runtime adds to its own objects ("toString", "length" of an arguments object).
constexpr uint32_t PROPERTY_RUNTIME_MEMBER = 6;

// --- answers of the conversions ---
constexpr int32_t JS_OK = 0;
constexpr int32_t JS_FAILED = 1;
constexpr int32_t JS_UNWINDING = 2;

// Conversion hints are value kinds: a number kind asks for the number order, a string the text order.
constexpr int32_t JS_HINT_NUMBER = VALUE_REAL;
constexpr int32_t JS_HINT_STRING = VALUE_STRING;

// The variable of "Arguments" and "Array" objects that holds their element store.
constexpr int32_t JS_ELEMENT_STORE_ID = 1;

// ---------------------------------------------------------------------------------------------
// Property access

// The inherited get-own hook's answer for the object (the first hook on the chain, called with the
// object itself); unset when no object on the chain has a hook.
void JS_GetOwnProperty(QZObjectBase* object, RValue* result, const char* name);
// For the object and then each prototype, that level's inherited get-own answer; the first set one
// wins. Returns the result's kind (VALUE_UNSET when none).
uint32_t JS_GetProperty(QZObjectBase* object, RValue* result, const char* name);
bool JS_HasProperty(QZObjectBase* object, const char* name);
// JS_GetProperty with a property pair replaced by its getter's result. The result is owned.
void JS_GetPropertyValue(QZObjectBase* object, RValue* result, const char* name);
// The interpreter's element or member read: false when the value is no object, or when the member
// named by the key's text is absent from an object that is not an "Array". The result is owned.
bool JS_GetIndexed(const RValue& object, const RValue& key, RValue* result);
bool JS_CanPut(QZObjectBase* object, const char* name);
void JS_PutValue(QZObjectBase* object, const RValue& value, const char* name, bool throwOnFail);

// The default hooks (installed on every runner-made struct by Protocol_Install, runtime_init.h).
void JS_GetOwnPropertyDefault(QZObjectBase* object, RValue* result, const char* name);
// value carries the new attribute flags; a copy is stored (reference taken). Returns 1 when
// stored, else 2 x throwOnFail.
int JS_DefineOwnPropertyDefault(QZObjectBase* object, const char* name, const RValue* value, bool throwOnFail);
// result (a valid value) becomes a bool: whether the member is gone.
void JS_DeletePropertyDefault(QZObjectBase* object, RValue* result, const char* name, bool strict);

// Arguments and array objects keep their elements in the slot array of a plain "element store"
// object held in their variable 1: slot count = used count, slot capacity = room.
QZObjectBase* ArrayStorage_New(int32_t slotCount);
// Writes element index (reference taken, flags 6), growing the store; slots between the old used
// count and index become undefined. Always true.
bool ArrayStorage_Set(QZObjectBase* storage, int32_t index, const RValue& value);
// The element store of an "Arguments" or "Array" object, or null.
QZObjectBase* ArrayObject_Storage(QZObjectBase* object);
void ArgumentsObject_GetOwnProperty(QZObjectBase* object, RValue* result, const char* name);
void ArgumentsObject_Put(QZObjectBase* object, const RValue& value, const char* name);
void ArrayObject_Put(QZObjectBase* object, const RValue& value, const char* name);

// Calls a property pair's getter (no argument; undefined when it has none) or setter (one argument;
// nothing when it has none) with self as self and other.
void Accessor_CallGetter(QZObjectBase* self, RValue* result, const RValue& pair);
void Accessor_CallSetter(QZObjectBase* self, const RValue& value, const RValue& pair);
bool Value_IsPropertyPair(const RValue& value);

// ---------------------------------------------------------------------------------------------
// Runner objects

// result becomes a new struct: the "Object" prototype, extensible, class "Object", default hooks.
void JS_NewObject(RValue* result);
// The same with the prototype given (null: none), as `new` makes a constructor's struct.
void JS_NewObjectWithPrototype(RValue* result, QZObjectBase* prototype);
// The "Object" prototype (made on first use, kept in the global object container).
QZObjectBase* ObjectPrototype_New();
// A runner function object (class "Function") calling routine, with "length" = argumentCount and,
// when asked, JS_NewObject as its construct routine.
QZObjectBase* JS_NewFunctionObject(BuiltinRoutine routine, int32_t argumentCount, bool withConstruct);
void ArgumentsObject_New(RValue* result, QZObjectBase* callee, int32_t argumentCount, const RValue* values,
                         bool noCallee);
// An "Error" object with the given prototype (may be null); message: the string of message when
// messageCount > 0.
void JS_NewError(const char* name, QZObjectBase* prototype, RValue* result, int32_t messageCount,
                 const RValue* message);
// Throws a new "ReferenceError" as a value (a compiled catch receives the error object).
[[noreturn]] void JS_ThrowReferenceError(const char* message);
// 0 no, 1 yes, 2 the function has no "prototype" object (its variable 0).
int32_t JS_HasInstance(QZObjectBase* function, const RValue& value);
bool JS_IsCallable(const RValue& value);

// The "toString" routine of the runner prototypes: "{ name : value, ... }".
BUILTIN(Struct_DefaultToString);

// JSON trees for the JSON writer; the caller releases them with json_object_put. std::bad_alloc
// when json-c cannot make a node or take a member, with nothing of the tree left behind.
json_object* Json_StructToObject(QZObjectBase* object);
// json-c answers null when an allocation fails, and a holder that cannot take an element or member
// answers non-zero: the write then ends for want of memory (std::bad_alloc, the child let go),
// rather than write null in its place or hand json-c a null node. Every JSON writer checks by these.
json_object* Json_Made(json_object* node);
void Json_Taken(int added, json_object* child);
// The value writer as far as structs need it: numbers, strings, bools, pointers, undefined and
// null, arrays and structs (recursively; a container met again inside itself writes null).
json_object* Json_ValueToObject(const RValue& value);
// A value whose kind word carries a data-structure mark (bits 31 and 30: it holds the index of a
// nested map or list) converts as that map or list wherever it is met, before its kind is looked
// at. The data-structure side fills the converter; while it is empty such values convert by kind.
constexpr uint32_t kJsonNestedMarks = 0xC0000000u;
using JsonMarkedConverter = json_object* (*)(const RValue& value);
extern JsonMarkedConverter g_JsonMarkedToObject;

// Copies a reference-kind payload into destination and takes its reference: a string's count, an
// array's count and holder, an object, reported to the write barrier against the owner-stack top.
void RValue_CopyRefPayloadProtocol(RValue* destination, const RValue* source);

// ---------------------------------------------------------------------------------------------
// Conversions and comparisons: JS_OK, JS_FAILED (conversion failure) or JS_UNWINDING.

int32_t F_JS_ToPrimitive(RValue* result, const RValue& value, int32_t hint);
int32_t JS_DefaultValue(QZObjectBase* object, RValue* result, int32_t hint);
int32_t JS_ToString(RValue* result, const RValue& value);
int32_t JS_ToNumber(RValue* result, const RValue& value, bool keepInt64);
int32_t JS_ToInt32(RValue* result, const RValue& value);
int32_t JS_ToUint32(RValue* result, const RValue& value);
bool JS_ToBoolean(const RValue& value);
// *result = 1.0 when equal, else 0.0.
int32_t JS_AbstractEquals(double* result, const RValue& a, const RValue& b);
bool JS_StrictEquals(const RValue& a, const RValue& b);
// result: the number 1 or 0, or undefined when a number side is NaN.
int32_t JS_LessThan(RValue* result, const RValue& a, const RValue& b, bool leftFirst);
bool JS_SameValue(const RValue& a, const RValue& b);

// Decodes one bytecode operand of the type into result (uninitialised storage) and returns the
// position after it; an unknown type leaves result and position unchanged.
const uint8_t* VM_ReadOperand(RValue* result, int32_t operandType, const uint8_t* bytes);

