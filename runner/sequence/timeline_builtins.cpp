#include "runner/sequence/timeline_builtins.h"

#include "runner/builtin/method_builtins.h"
#include "runner/script/error/console.h"
#include "runner/script/registry/function_registry.h"
#include "runner/script/value/conversions.h"
#include "runner/script/value/ref_string.h"
#include "runner/sequence/timeline.h"

namespace timeline_builtins_cpp {

// The timeline argument inside the table's range (an empty slot passes); its timeline or null.
CTimeLine* Bounded(RValue* args) {
    return TimeLine_FromIndex(Arg_GetRefBounded(args, 0, REFTYPE_TIMELINE, TimeLine_Count(), nullptr, false));
}

}  // namespace timeline_builtins_cpp
using namespace timeline_builtins_cpp;

void F_TimelineExists(RValue& result, QZObjectBase*, QZObjectBase*, int32_t, RValue* args) {
    result.SetReal(TimeLine_IsDefined(Arg_GetRef(args, 0, REFTYPE_TIMELINE, true)) ? 1 : 0);
}

void F_TimelineGetName(RValue& result, QZObjectBase*, QZObjectBase*, int32_t, RValue* args) {
    const char* name = TimeLine_GetName(Arg_GetRef(args, 0, REFTYPE_TIMELINE, false));
    result.Free();
    RValue_InitString(&result, name);
}

void F_TimelineAdd(RValue& result, QZObjectBase*, QZObjectBase*, int32_t, RValue*) {
    const int32_t index = TimeLine_CreateNew();
    result.Free();
    result.InitRef(REFTYPE_TIMELINE, uint32_t(index));
}

void F_TimelineDelete(RValue& result, QZObjectBase*, QZObjectBase*, int32_t, RValue* args) {
    const int32_t index = Arg_GetRefBounded(args, 0, REFTYPE_TIMELINE, TimeLine_Count(), nullptr, false);
    if (TimeLine_Delete(index)) return result.SetReal(1);
    DebugConsole.Output("Trying to delete non-existing timeline.\n");
    result.SetReal(0);
}

void F_TimelineMomentClear(RValue&, QZObjectBase*, QZObjectBase*, int32_t, RValue* args) {
    CTimeLine* timeline = Bounded(args);
    const int32_t step = Arg_GetInt32(args, 1);
    if (timeline) timeline->ClearMoment(step);
}

void F_TimelineClear(RValue&, QZObjectBase*, QZObjectBase*, int32_t, RValue* args) {
    if (CTimeLine* timeline = Bounded(args)) timeline->Clear();
}

void F_TimelineMomentAddScript(RValue&, QZObjectBase*, QZObjectBase*, int32_t, RValue* args) {
    CTimeLine* timeline = Bounded(args);
    if (!timeline) return;
    const int32_t step = Arg_GetInt32(args, 1);
    const int32_t script = args[2].Kind() == VALUE_OBJECT && args[2].obj && args[2].obj->IsMethod()
                               ? Method_GetFunctionIndex(args[2].obj)
                               : Arg_GetInt32(args, 2);
    timeline->SetScriptMoment(step, script);
}

void F_TimelineSize(RValue& result, QZObjectBase*, QZObjectBase*, int32_t, RValue* args) {
    const CTimeLine* timeline = Bounded(args);
    result.SetReal(timeline ? timeline->GetMomentCount() : -1);
}

void F_TimelineMaxMoment(RValue& result, QZObjectBase*, QZObjectBase*, int32_t, RValue* args) {
    const CTimeLine* timeline = Bounded(args);
    if (!timeline) return result.SetReal(-1);
    const int32_t count = timeline->GetMomentCount();
    result.SetReal(count > 0 ? timeline->GetMomentTime(count - 1) : 0);
}

void TimeLine_RegisterFunctions() {
    Function_Add("timeline_exists", F_TimelineExists, 1, false);
    Function_Add("timeline_get_name", F_TimelineGetName, 1, false);
    Function_Add("timeline_add", F_TimelineAdd, 0, false);
    Function_Add("timeline_delete", F_TimelineDelete, 1, false);
    Function_Add("timeline_moment_clear", F_TimelineMomentClear, 2, false);
    Function_Add("timeline_clear", F_TimelineClear, 1, false);
    Function_Add("timeline_moment_add_script", F_TimelineMomentAddScript, 3, false);
    Function_Add("timeline_size", F_TimelineSize, 1, false);
    Function_Add("timeline_max_moment", F_TimelineMaxMoment, 1, false);
}
