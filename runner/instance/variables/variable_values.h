// The conversions every built-in variable getter and setter shares: how a written value becomes
// a number, an int32 or a flag, and how a read value is handed back.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>

#include "runner/instance/instance.h"
#include "runner/script/registry/builtin_variables.h"
#include "runner/script/value/conversions.h"
#include "runner/script/value/rvalue.h"

namespace variables {

// The index a variable is named with when no index is given.
constexpr int32_t kNoIndex = std::numeric_limits<int32_t>::min();

inline double ToReal(const RValue* value) {
    return value->Kind() == VALUE_REAL ? value->real : RValue_ToReal(*value);
}

// An int32 from a whole number; outside the int32 range (and NaN) the most negative int32.
inline int32_t WholeToInt32(double whole) {
    if (!(whole >= -2147483648.0 && whole <= 2147483647.0)) return std::numeric_limits<int32_t>::min();
    return int32_t(whole);
}
// Nearest, halves to even (the default rounding mode).
inline int32_t Nearest(double value) { return WholeToInt32(std::nearbyint(value)); }
inline int32_t Truncated(double value) { return WholeToInt32(std::trunc(value)); }

inline int32_t NearestOf(const RValue* value) { return Nearest(ToReal(value)); }
inline int32_t TruncatedOf(const RValue* value) { return Truncated(ToReal(value)); }
inline float SingleOf(const RValue* value) { return float(ToReal(value)); }
// Flag rules of the setters.
inline bool FlagAtLeastOne(const RValue* value) { return NearestOf(value) >= 1; }
inline bool FlagNonZero(const RValue* value) { return Nearest(double(float(ToReal(value)))) != 0; }
inline bool FlagAboveHalf(const RValue* value) { return ToReal(value) > 0.5; }
inline bool FlagAtLeastHalf(const RValue* value) { return ToReal(value) >= 0.5; }

// Results (the caller presets them unset).
// Real for a result that holds a value to release first; out of line, so that the getters'
// common path (a result preset unset) carries no release code.
bool RealReplacing(RValue* result, double value);
inline bool Real(RValue* result, double value) {
    if ((REF_OR_PTR_KIND_MASK >> (result->kind & 31)) & 1u) [[unlikely]]
        return RealReplacing(result, value);
    result->InitReal(value);
    return true;
}
inline bool Flag(RValue* result, bool value) { return Real(result, value ? 1.0 : 0.0); }
inline bool Ref(RValue* result, uint32_t type, int32_t index) {
    result->Free();
    result->InitRef(type, uint32_t(index));
    return true;
}
inline bool Undefined(RValue* result) {
    result->SetUndefined();
    return true;
}

// Self as an instance, or null when it is none (a struct, or no self at all). Inline: every
// getter and setter of an instance's variable starts with it.
inline CInstance* InstanceOf(QZObjectBase* self) {
    return self && self->IsInstance() ? static_cast<CInstance*>(self) : nullptr;
}

// Binds the instance self names, or fails the access when self is not an instance.
#define INSTANCE_OR_FAIL(name)        \
    CInstance* name = InstanceOf(self); \
    if (!name) return false

// Where a float field lies from the instance's start, for a row that lets reads load it
// directly. The base is the record's first part and has no other bases, so the offset from the
// object's start is the offset from the instance's; offsetof on a class with a virtual
// destructor is supported by the compilers this builds with (their warning is turned off around
// the row tables that use this).
#define INSTANCE_FLOAT_FIELD(field) int32_t(offsetof(CInstance, field))
// The start and end of a row table that names float fields.
#define FLOAT_FIELD_ROWS_BEGIN _Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"")
#define FLOAT_FIELD_ROWS_END _Pragma("GCC diagnostic pop")

// A float field read as a real and written through the instance's setter.
#define FLOAT_THROUGH(field, setter)                                           \
    [](QZObjectBase* self, int32_t, RValue* result) -> bool {                 \
        INSTANCE_OR_FAIL(instance);                                            \
        return Real(result, instance->field);                                 \
    },                                                                         \
    [](QZObjectBase* self, int32_t, const RValue* value) -> bool {            \
        INSTANCE_OR_FAIL(instance);                                            \
        instance->setter(SingleOf(value));                                     \
        return true;                                                           \
    },                                                                         \
    INSTANCE_FLOAT_FIELD(field), [](QZObjectBase* self, double value) {       \
        static_cast<CInstance*>(self)->setter(float(value));                   \
    }


// One row of a family: the registry puts the rows in their fixed order by name.
struct VariableRow {
    const char* name;
    BuiltinVarGetter getter;
    BuiltinVarSetter setter;
    // The float field the getter reads and nothing more (-1: none), and the setter's work on a
    // number (BuiltinVariableEntry).
    int32_t floatField = -1;
    BuiltinVarRealSetter setReal = nullptr;
};
struct VariableFamily {
    const VariableRow* rows;
    int32_t count;
};

template <int32_t N>
constexpr VariableFamily FamilyOf(const VariableRow (&rows)[N]) {
    return VariableFamily{rows, N};
}

// The families (each file of this folder gives one).
VariableFamily PositionFamily();
VariableFamily SpriteFamily();
VariableFamily PathFamily();
VariableFamily PhysicsFamily();
VariableFamily ArgumentFamily();
VariableFamily RoomFamily();
VariableFamily GameStateFamily();
VariableFamily TimeFamily();

}  // namespace variables
