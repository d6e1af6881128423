/*
 * Adapts script calls to the time-source manager: a built-in unpacks its arguments through
 * ArgView, calls the manager, and writes any answer into result. Script handles are references
 * that carry only an index, so the manager looks the source up again on every use and a handle may
 * outlive its source. Create and reconfigure share one argument reader, and two macros stamp out
 * the plain one-argument commands and queries. TimeSource_Install only stores a function pointer;
 * the roots are built and the table is registered when that slot is called.
 */
#include "runner/timesource/time_source_builtins.h"

#include <vector>

#include "runner/script/error/error.h"
#include "runner/script/code/builtin_kit.h"
#include "runner/script/value/conversions.h"
#include "runner/script/value/ref_array.h"
#include "runner/timesource/time_source_manager.h"

namespace time_source_builtins_cpp {

// A source argument: a "time source" reference or a plain number.
int32_t Source(const ArgView& a, int32_t n) { return a.RefChecked(n, REFTYPE_TIME_SOURCE, nullptr); }

void SetHandle(RValue& result, int32_t index) {
    result.Free();
    result.InitRef(REFTYPE_TIME_SOURCE, uint32_t(index));
}

// The manager's queries answer -1 when they have no value, and that becomes undefined for the
// script. The comparison is exact, so 0 still goes out as the number 0.
void NumberOrUndefined(RValue& result, double value) {
    if (value == -1) result.SetUndefined();
    else result.SetReal(value);
}

// The shared tail of create and reconfigure: period, units, callback, [arguments],
// [repetitions = 1], [expiry type = 1], starting at argument 1.
struct Configuration {
    double period;
    int32_t units;
    RValue* callback;
    RValue* arguments;
    int64_t repetitions;
    int32_t expiryType;
};

// Callers must check for at least four arguments first, because a[3] is taken without a Has test.
// The callback and arguments pointers refer to the call's own values, so a Configuration must not
// be kept after the built-in returns. With exactly four arguments, arguments is null and both
// repetitions and expiryType are 1.
Configuration ReadConfiguration(const ArgView& a) {
    Configuration c;
    c.period = a.Real(1);
    c.units = a.Int32(2);
    c.callback = &a[3];
    c.arguments = a.Has(4) ? &a[4] : nullptr;
    c.repetitions = a.Has(5) ? a.Int64(5) : 1;
    c.expiryType = a.Has(6) ? a.Int32(6) : 1;
    return c;
}

BUILTIN(F_TimeSourceCreate) {
    ArgView a(argc, args);
    // The table row for this built-in carries -1 instead of a fixed count, so the range is checked
    // here, before ReadConfiguration reaches for argument 3.
    if (argc < 4 || argc > 7) {
        result.SetReal(-1);
        Script_RuntimeError("time_source_create: 4-7 arguments are required");
        return;
    }
    const int32_t parent = Source(a, 0);
    const Configuration c = ReadConfiguration(a);
    SetHandle(result, TimeSource_Create(parent, c.period, c.units, *c.callback, c.arguments, c.repetitions, c.expiryType));
}

BUILTIN(F_TimeSourceDestroy) {
    ArgView a(argc, args);
    const int32_t index = Source(a, 0);
    // A true second argument takes the whole subtree. When it is absent or false, the manager
    // refuses a source that still has children.
    if (argc >= 2 && a.Bool(1)) TimeSource_DestroyTree(index);
    else TimeSource_Destroy(index);
}

// These commands leave result untouched. F_CallCancel has the same shape, but its target searches
// below the call_later root instead of the index map.
#define TS_COMMAND(name, call) \
    BUILTIN(name) { call(Source(ArgView(argc, args), 0)); }
TS_COMMAND(F_TimeSourceStart, TimeSource_Start)
TS_COMMAND(F_TimeSourceStop, TimeSource_Stop)
TS_COMMAND(F_TimeSourcePause, TimeSource_Pause)
TS_COMMAND(F_TimeSourceResume, TimeSource_Resume)
TS_COMMAND(F_TimeSourceReset, TimeSource_Reset)
TS_COMMAND(F_CallCancel, TimeSource_Cancel)
#undef TS_COMMAND

BUILTIN(F_TimeSourceReconfigure) {
    ArgView a(argc, args);
    if (argc < 4 || argc > 7) {
        Script_RuntimeError("time_source_reconfigure: 4-7 arguments are required");
        return;
    }
    const int32_t index = Source(a, 0);
    const Configuration c = ReadConfiguration(a);
    TimeSource_Reconfigure(index, c.period, c.units, *c.callback, c.arguments, c.repetitions, c.expiryType);
}

// Integer answers pass through double on their way to the script, which is exact up to 2^53, and
// -1 survives the conversion for NumberOrUndefined to catch.
#define TS_QUERY(name, call) \
    BUILTIN(name) { NumberOrUndefined(result, double(call(Source(ArgView(argc, args), 0)))); }
TS_QUERY(F_TimeSourceGetPeriod, TimeSource_GetPeriod)
TS_QUERY(F_TimeSourceGetRepsCompleted, TimeSource_GetRepsCompleted)
TS_QUERY(F_TimeSourceGetRepsRemaining, TimeSource_GetRepsRemaining)
TS_QUERY(F_TimeSourceGetUnits, TimeSource_GetUnits)
TS_QUERY(F_TimeSourceGetTimeRemaining, TimeSource_GetTimeRemaining)
TS_QUERY(F_TimeSourceGetState, TimeSource_GetState)
TS_QUERY(F_TimeSourceGetParent, TimeSource_GetParent)
#undef TS_QUERY

BUILTIN(F_TimeSourceGetChildren) {
    std::vector<int32_t> children;
    if (!TimeSource_GetChildren(Source(ArgView(argc, args), 0), &children)) {
        result.SetUndefined();
        return;
    }
    // The children go out as plain numbers, which Source accepts as well as references. A source
    // without children gives an empty array; undefined is kept for an index that is not in the
    // map.
    RefArray* array = RefArray_NewSized(int32_t(children.size()));
    for (size_t i = 0; i < children.size(); ++i) array->elements[i].InitReal(children[i]);
    result.Free();
    RValue_InitArray(&result, array);
}

BUILTIN(F_TimeSourceExists) {
    result.Free();
    // TimeSource_Exists looks the index up silently, so asking about a source that is gone prints
    // nothing.
    result.InitBool(TimeSource_Exists(ArgView(argc, args).Ref(0, REFTYPE_TIME_SOURCE, true)));
}

BUILTIN(F_TimeSecondsToBpm) {
    result.SetReal(Time_SecondsToBpm(ArgView(argc, args).Real(0)));
}

BUILTIN(F_TimeBpmToSeconds) {
    result.SetReal(Time_BpmToSeconds(ArgView(argc, args).Real(0)));
}

BUILTIN(F_CallLater) {
    ArgView a(argc, args);
    const double period = a.Real(0);
    const int32_t units = a.Int32(1);
    // The callback is argument 2 and the repeat flag argument 3. The flag is read only when it was
    // passed, and a call with three arguments fires once.
    const bool repeat = argc >= 4 && a.Bool(3);
    const int32_t index = TimeSource_CallLater(period, units, a[2], repeat);
    // A failure gives the script the number -1, not a reference.
    if (index < 0) result.SetReal(-1);
    else SetHandle(result, index);
}

}  // namespace time_source_builtins_cpp

using namespace time_source_builtins_cpp;

// The order fixes each built-in's function index.
constexpr BuiltinFunctionEntry kTimeSourceRows[] = {
    {"time_source_create", F_TimeSourceCreate, -1},
    {"time_source_destroy", F_TimeSourceDestroy, -1},
    {"time_source_start", F_TimeSourceStart, 1},
    {"time_source_stop", F_TimeSourceStop, 1},
    {"time_source_pause", F_TimeSourcePause, 1},
    {"time_source_resume", F_TimeSourceResume, 1},
    {"time_source_reset", F_TimeSourceReset, 1},
    {"time_source_reconfigure", F_TimeSourceReconfigure, -1},
    {"time_source_get_period", F_TimeSourceGetPeriod, 1},
    {"time_source_get_reps_completed", F_TimeSourceGetRepsCompleted, 1},
    {"time_source_get_reps_remaining", F_TimeSourceGetRepsRemaining, 1},
    {"time_source_get_units", F_TimeSourceGetUnits, 1},
    {"time_source_get_time_remaining", F_TimeSourceGetTimeRemaining, 1},
    {"time_source_get_state", F_TimeSourceGetState, 1},
    {"time_source_get_parent", F_TimeSourceGetParent, 1},
    {"time_source_get_children", F_TimeSourceGetChildren, 1},
    {"time_source_exists", F_TimeSourceExists, 1},
    {"time_seconds_to_bpm", F_TimeSecondsToBpm, 1},
    {"time_bpm_to_seconds", F_TimeBpmToSeconds, 1},
    {"call_later", F_CallLater, -1},
    {"call_cancel", F_CallCancel, 1},
};

void TimeSource_RegisterBuiltins() {
    // The roots are built before the built-ins are registered, so they exist before a script can
    // name one as a parent.
    TimeSource_Init();
    Builtins_Register(kTimeSourceRows);
}

void TimeSource_Install() { g_Registrar_Time = TimeSource_RegisterBuiltins; }
