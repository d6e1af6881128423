// The arguments of the running script by position, and a few constants and runtime flags. The
// argument array holds exactly the arguments passed: a slot beyond them is refused on write as
// on read, never written past the array.
#include <bit>
#include <cstdint>

#include "runner/datafile/data_file.h"
#include "runner/instance/object_type.h"
#include "runner/instance/variables/variable_values.h"
#include "runner/script/error/error.h"
#include "runner/script/value/ref_array.h"
#include "runner/script/code/script.h"

namespace variables {
namespace {

// Rows tie script variable names to getter and setter functions that work on the argument array
// and count of the running script. Provided is the gate an array access passes before a slot is
// touched. The indexed form, argument[i], reports a missing argument as a script error on read,
// while the numbered forms read it as undefined; on write both report it. The remaining rows are
// read-only and ignore the arguments' contents.
constexpr int32_t kArgumentSlots = 16;
constexpr char kNotProvided[] = "illegal access of argument, argument is not provided to script";

// With 3 arguments passed, slots 0 to 2 pass and slot 3 fails. The null test covers a count that
// has no array behind it.
bool Provided(int32_t slot) {
    return slot >= 0 && slot < g_ScriptArgumentCount && g_ScriptArguments != nullptr;
}

bool GetArgument(QZObjectBase*, int32_t index, RValue* result) {
    if (!Provided(index)) {
        Script_RuntimeError("%s", kNotProvided);
        return false;
    }
    result->Free();
    result->CopyInto(g_ScriptArguments[index]);
    return true;
}
bool SetArgument(QZObjectBase* self, int32_t index, const RValue* value) {
    // An index outside 0 to 15 falls back to slot 0, so writing index 20 or -1 changes the first
    // argument. GetArgument does no such mapping and refuses -1.
    const int32_t slot = index >= 0 && index < kArgumentSlots ? index : 0;
    if (!Provided(slot)) {
        Script_RuntimeError("%s", kNotProvided);
        return false;
    }
    RValue_SetElementOrProperty(&g_ScriptArguments[slot], value, self, kNoIndex);
    return true;
}

// The argument's number is N; index is an element inside that argument, so argument2[5] arrives as
// N = 2, index = 5.
template <int32_t N>
bool GetArgumentN(QZObjectBase* self, int32_t index, RValue* result) {
    // Set before the check, so the early return for a missing argument succeeds with a defined
    // value in result.
    result->SetUndefined();
    if (!Provided(N)) return true;
    return RValue_GetElementOrProperty(result, &g_ScriptArguments[N], self, index, false, false);
}
template <int32_t N>
bool SetArgumentN(QZObjectBase* self, int32_t index, const RValue* value) {
    if (!Provided(N)) {
        Script_RuntimeError("%s", kNotProvided);
        return false;
    }
    RValue_SetElementOrProperty(&g_ScriptArguments[N], value, self, index);
    return true;
}
// ARGUMENT_ROW(3) becomes {"argument3", GetArgumentN<3>, SetArgumentN<3>}; n must be a plain
// literal, because #n turns its text into part of the name.
#define ARGUMENT_ROW(n) {"argument" #n, GetArgumentN<n>, SetArgumentN<n>}

bool GetPointer(RValue* result, void* pointer) {
    result->Free();
    result->InitPointer(pointer);
    return true;
}

const VariableRow kArgumentRows[] = {
    {"argument_relative", [](QZObjectBase*, int32_t, RValue* r) { return Flag(r, g_ArgumentRelative); }, nullptr},
    {"argument", GetArgument, SetArgument},
    ARGUMENT_ROW(0), ARGUMENT_ROW(1), ARGUMENT_ROW(2), ARGUMENT_ROW(3), ARGUMENT_ROW(4), ARGUMENT_ROW(5),
    ARGUMENT_ROW(6), ARGUMENT_ROW(7), ARGUMENT_ROW(8), ARGUMENT_ROW(9), ARGUMENT_ROW(10), ARGUMENT_ROW(11),
    ARGUMENT_ROW(12), ARGUMENT_ROW(13), ARGUMENT_ROW(14), ARGUMENT_ROW(15),
    {"argument_count", [](QZObjectBase*, int32_t, RValue* r) { return Real(r, g_ScriptArgumentCount); }, nullptr},
    // The header's flag marks a game built without debugging: debug mode is its absence.
    {"debug_mode", [](QZObjectBase*, int32_t, RValue* r) { return Flag(r, !DataFile_Header().quiet); }, nullptr},
    {"pointer_invalid",
     [](QZObjectBase*, int32_t, RValue* r) { return GetPointer(r, reinterpret_cast<void*>(~uintptr_t(0))); }, nullptr},
    {"pointer_null", [](QZObjectBase*, int32_t, RValue* r) { return GetPointer(r, nullptr); }, nullptr},
    {"undefined", [](QZObjectBase*, int32_t, RValue* r) { return Undefined(r); }, nullptr},
    {"NaN", [](QZObjectBase*, int32_t, RValue* r) { return Real(r, std::bit_cast<double>(0x7FF8000000000000ull)); },
     nullptr},
    {"infinity",
     [](QZObjectBase*, int32_t, RValue* r) { return Real(r, std::bit_cast<double>(0x7FF0000000000000ull)); }, nullptr},
};

}  // namespace

VariableFamily ArgumentFamily() { return FamilyOf(kArgumentRows); }

}  // namespace variables
