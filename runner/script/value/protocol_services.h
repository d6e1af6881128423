// What values and errors ask of the object protocol above them: a struct's number and text, a
// callable made from a function index, and the "toString" of a new exception prototype. The
// object protocol fills it (Protocol_Install, runtime_init.h); each member is null until then and the caller
// gives the answer noted beside it.
#pragma once

#include <cstdint>

struct RValue;
class QZObjectBase;

struct ProtocolServices {
    // The number of a struct or instance value (null: NaN).
    double (*structToNumber)(QZObjectBase* object) = nullptr;
    // Calls a struct's "toString" when it has a callable one: true with the result in out
    // (out starts undefined; the caller releases it). Null: structs render as nothing.
    bool (*structToString)(QZObjectBase* object, RValue* out) = nullptr;
    // Makes a function index (number, int32, int64, bool) or a script reference into a new
    // unbound method in method (uninitialised storage); false when it names no built-in or
    // script. Null: only method values are callable.
    bool (*callableFromIndex)(const RValue& argument, RValue* method) = nullptr;
    // Fills the "toString" member of each new exception prototype (null: none).
    void (*exceptionPrototypeInit)(QZObjectBase* prototype) = nullptr;
};
extern ProtocolServices g_ProtocolServices;
