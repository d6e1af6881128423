#include "runner/timesource/time_source_builtins.h"

#include <vector>

#include "runner/builtin/builtin_args.h"
#include "runner/script/error/error.h"
#include "runner/script/registry/function_registry.h"
#include "runner/script/value/conversions.h"
#include "runner/script/value/ref_array.h"
#include "runner/timesource/time_source_manager.h"

namespace time_source_builtins_cpp {

using builtin_args::PaddedArgs;

// A source argument: a "time source" reference or a plain number.
int32_t Source(RValue* args, int32_t n) { return Arg_GetRefChecked(args, n, REFTYPE_TIME_SOURCE, nullptr, false); }

void SetHandle(RValue& result, int32_t index) {
    result.Free();
    result.InitRef(REFTYPE_TIME_SOURCE, uint32_t(index));
}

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

Configuration ReadConfiguration(int32_t argc, RValue* args) {
    PaddedArgs<7> a(argc, args);
    Configuration c;
    c.period = Arg_GetReal(a.values, 1);
    c.units = Arg_GetInt32(a.values, 2);
    c.callback = &args[3];
    c.arguments = argc >= 5 ? &args[4] : nullptr;
    c.repetitions = argc >= 6 ? Arg_GetInt64(args, 5) : 1;
    c.expiryType = argc >= 7 ? Arg_GetInt32(args, 6) : 1;
    return c;
}

void F_TimeSourceCreate(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    if (argc < 4 || argc > 7) {
        result.SetReal(-1);
        Script_RuntimeError("time_source_create: 4-7 arguments are required");
        return;
    }
    const int32_t parent = Source(args, 0);
    const Configuration c = ReadConfiguration(argc, args);
    SetHandle(result, TimeSource_Create(parent, c.period, c.units, *c.callback, c.arguments, c.repetitions, c.expiryType));
}

void F_TimeSourceDestroy(RValue&, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    PaddedArgs<2> a(argc, args);
    const int32_t index = Source(a.values, 0);
    if (argc >= 2 && Arg_GetBool(args, 1)) TimeSource_DestroyTree(index);
    else TimeSource_Destroy(index);
}

#define TS_COMMAND(name, call)                                                            \
    void name(RValue&, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {        \
        PaddedArgs<1> a(argc, args);                                                      \
        call(Source(a.values, 0));                                                        \
    }
TS_COMMAND(F_TimeSourceStart, TimeSource_Start)
TS_COMMAND(F_TimeSourceStop, TimeSource_Stop)
TS_COMMAND(F_TimeSourcePause, TimeSource_Pause)
TS_COMMAND(F_TimeSourceResume, TimeSource_Resume)
TS_COMMAND(F_TimeSourceReset, TimeSource_Reset)
TS_COMMAND(F_CallCancel, TimeSource_Cancel)
#undef TS_COMMAND

void F_TimeSourceReconfigure(RValue&, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    if (argc < 4 || argc > 7) {
        Script_RuntimeError("time_source_reconfigure: 4-7 arguments are required");
        return;
    }
    const int32_t index = Source(args, 0);
    const Configuration c = ReadConfiguration(argc, args);
    TimeSource_Reconfigure(index, c.period, c.units, *c.callback, c.arguments, c.repetitions, c.expiryType);
}

#define TS_QUERY(name, call)                                                              \
    void name(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) { \
        PaddedArgs<1> a(argc, args);                                                      \
        NumberOrUndefined(result, double(call(Source(a.values, 0))));                    \
    }
TS_QUERY(F_TimeSourceGetPeriod, TimeSource_GetPeriod)
TS_QUERY(F_TimeSourceGetRepsCompleted, TimeSource_GetRepsCompleted)
TS_QUERY(F_TimeSourceGetRepsRemaining, TimeSource_GetRepsRemaining)
TS_QUERY(F_TimeSourceGetUnits, TimeSource_GetUnits)
TS_QUERY(F_TimeSourceGetTimeRemaining, TimeSource_GetTimeRemaining)
TS_QUERY(F_TimeSourceGetState, TimeSource_GetState)
TS_QUERY(F_TimeSourceGetParent, TimeSource_GetParent)
#undef TS_QUERY

void F_TimeSourceGetChildren(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    PaddedArgs<1> a(argc, args);
    std::vector<int32_t> children;
    if (!TimeSource_GetChildren(Source(a.values, 0), &children)) {
        result.SetUndefined();
        return;
    }
    RefArray* array = RefArray_NewSized(int32_t(children.size()));
    for (size_t i = 0; i < children.size(); ++i) array->elements[i].InitReal(children[i]);
    result.Free();
    RValue_InitArray(&result, array);
}

void F_TimeSourceExists(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    PaddedArgs<1> a(argc, args);
    result.Free();
    result.InitBool(TimeSource_Exists(Arg_GetRef(a.values, 0, REFTYPE_TIME_SOURCE, true)));
}

void F_TimeSecondsToBpm(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    PaddedArgs<1> a(argc, args);
    result.SetReal(Time_SecondsToBpm(Arg_GetReal(a.values, 0)));
}

void F_TimeBpmToSeconds(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    PaddedArgs<1> a(argc, args);
    result.SetReal(Time_BpmToSeconds(Arg_GetReal(a.values, 0)));
}

void F_CallLater(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    PaddedArgs<4> a(argc, args);
    const double period = Arg_GetReal(a.values, 0);
    const int32_t units = Arg_GetInt32(a.values, 1);
    const bool repeat = argc >= 4 && Arg_GetBool(args, 3);
    const int32_t index = TimeSource_CallLater(period, units, a.values[2], repeat);
    if (index < 0) result.SetReal(-1);
    else SetHandle(result, index);
}

}  // namespace time_source_builtins_cpp

using namespace time_source_builtins_cpp;

void TimeSource_RegisterBuiltins() {
    TimeSource_Init();
    Function_Add("time_source_create", F_TimeSourceCreate, -1, true);
    Function_Add("time_source_destroy", F_TimeSourceDestroy, -1, true);
    Function_Add("time_source_start", F_TimeSourceStart, 1, true);
    Function_Add("time_source_stop", F_TimeSourceStop, 1, true);
    Function_Add("time_source_pause", F_TimeSourcePause, 1, true);
    Function_Add("time_source_resume", F_TimeSourceResume, 1, true);
    Function_Add("time_source_reset", F_TimeSourceReset, 1, true);
    Function_Add("time_source_reconfigure", F_TimeSourceReconfigure, -1, true);
    Function_Add("time_source_get_period", F_TimeSourceGetPeriod, 1, true);
    Function_Add("time_source_get_reps_completed", F_TimeSourceGetRepsCompleted, 1, true);
    Function_Add("time_source_get_reps_remaining", F_TimeSourceGetRepsRemaining, 1, true);
    Function_Add("time_source_get_units", F_TimeSourceGetUnits, 1, true);
    Function_Add("time_source_get_time_remaining", F_TimeSourceGetTimeRemaining, 1, true);
    Function_Add("time_source_get_state", F_TimeSourceGetState, 1, true);
    Function_Add("time_source_get_parent", F_TimeSourceGetParent, 1, true);
    Function_Add("time_source_get_children", F_TimeSourceGetChildren, 1, true);
    Function_Add("time_source_exists", F_TimeSourceExists, 1, true);
    Function_Add("time_seconds_to_bpm", F_TimeSecondsToBpm, 1, true);
    Function_Add("time_bpm_to_seconds", F_TimeBpmToSeconds, 1, true);
    Function_Add("call_later", F_CallLater, -1, true);
    Function_Add("call_cancel", F_CallCancel, 1, true);
}

void TimeSource_Install() { g_Registrar_Time = TimeSource_RegisterBuiltins; }
