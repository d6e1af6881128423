/*
 * Gives scripts access to the timeline store: each built-in reads its arguments through an
 * ArgView, calls the store or one CTimeLine, and puts any answer in result. The ones that work on
 * a timeline's moments get it through Bounded and must cope with null, which an empty slot yields.
 * The edits then do nothing, while the two queries answer -1.
 */
#include "runner/sequence/timeline_builtins.h"

#include "runner/builtin/method_builtins.h"
#include "runner/script/error/console.h"
#include "runner/script/value/object_base.h"
#include "runner/script/value/conversions.h"
#include "runner/script/value/ref_string.h"
#include "runner/sequence/timeline.h"

namespace timeline_builtins_cpp {

// The timeline argument inside the table's range (an empty slot passes); its timeline or null.
CTimeLine* Bounded(const ArgView& a) {
    return TimeLine_FromIndex(a.RefBounded(0, REFTYPE_TIMELINE, TimeLine_Count(), nullptr, false));
}

}  // namespace timeline_builtins_cpp
using namespace timeline_builtins_cpp;

BUILTIN(F_TimelineExists) {
    ArgView a(argc, args);
    result.SetReal(TimeLine_IsDefined(a.Ref(0, REFTYPE_TIMELINE, true)) ? 1 : 0);
}

BUILTIN(F_TimelineGetName) {
    ArgView a(argc, args);
    // For an empty slot this is the text "<undefined>", so the script gets a string and not an
    // error value.
    const char* name = TimeLine_GetName(a.Ref(0, REFTYPE_TIMELINE, false));
    result.Free();
    RValue_InitString(&result, name);
}

BUILTIN(F_TimelineAdd) {
    const int32_t index = TimeLine_CreateNew();
    result.Free();
    result.InitRef(REFTYPE_TIMELINE, uint32_t(index));
}

BUILTIN(F_TimelineDelete) {
    ArgView a(argc, args);
    const int32_t index = a.RefBounded(0, REFTYPE_TIMELINE, TimeLine_Count(), nullptr, false);
    // An empty slot inside the range also lands in the message below. After a success the later
    // timelines sit one index lower, so a higher index kept by a script now names the next
    // timeline.
    if (TimeLine_Delete(index)) return result.SetReal(1);
    DebugConsole.Output("Trying to delete non-existing timeline.\n");
    result.SetReal(0);
}

BUILTIN(F_TimelineMomentClear) {
    ArgView a(argc, args);
    CTimeLine* timeline = Bounded(a);
    // The step is converted even when there is no timeline, unlike in F_TimelineMomentAddScript,
    // which returns first.
    const int32_t step = a.Int32(1);
    if (timeline) timeline->ClearMoment(step);
}

BUILTIN(F_TimelineClear) {
    ArgView a(argc, args);
    if (CTimeLine* timeline = Bounded(a)) timeline->Clear();
}

BUILTIN(F_TimelineMomentAddScript) {
    ArgView a(argc, args);
    CTimeLine* timeline = Bounded(a);
    if (!timeline) return;
    const int32_t step = a.Int32(1);
    const RValue& callee = a[2];
    // A method value is reduced to the index of its function, since a moment stores just a number;
    // other values are read as a script index. The null test must come before IsMethod.
    const int32_t script = callee.Kind() == VALUE_OBJECT && callee.obj && callee.obj->IsMethod()
                               ? Method_GetFunctionIndex(callee.obj)
                               : a.Int32(2);
    timeline->SetScriptMoment(step, script);
}

BUILTIN(F_TimelineSize) {
    ArgView a(argc, args);
    const CTimeLine* timeline = Bounded(a);
    // Clearing one of three moments still gives 3, because ClearMoment keeps the count.
    result.SetReal(timeline ? timeline->GetMomentCount() : -1);
}

BUILTIN(F_TimelineMaxMoment) {
    ArgView a(argc, args);
    const CTimeLine* timeline = Bounded(a);
    if (!timeline) return result.SetReal(-1);
    const int32_t count = timeline->GetMomentCount();
    // Steps ascend, so the last moment holds the largest. An empty timeline gives 0, the same as
    // one whose last moment is at step 0.
    result.SetReal(count > 0 ? timeline->GetMomentTime(count - 1) : 0);
}

void TimeLine_RegisterFunctions() {
    // The number in each row is how many arguments the function reads, and must follow the highest
    // index it uses: timeline_moment_add_script reads 0 to 2, hence 3.
    static constexpr BuiltinFunctionEntry kRows[] = {
        {"timeline_exists", F_TimelineExists, 1},
        {"timeline_get_name", F_TimelineGetName, 1},
        {"timeline_add", F_TimelineAdd, 0},
        {"timeline_delete", F_TimelineDelete, 1},
        {"timeline_moment_clear", F_TimelineMomentClear, 2},
        {"timeline_clear", F_TimelineClear, 1},
        {"timeline_moment_add_script", F_TimelineMomentAddScript, 3},
        {"timeline_size", F_TimelineSize, 1},
        {"timeline_max_moment", F_TimelineMaxMoment, 1},
    };
    Builtins_Register(kRows);
}
