#include "runner/instance/path_builtins.h"

#include "runner/instance/builtin_reads.h"
#include "runner/instance/instance.h"
#include "runner/instance/instance_services.h"
#include "runner/script/value/conversions.h"
#include "runner/script/error/error.h"

using namespace instance_args;

void F_PathStart(RValue&, QZObjectBase* self, QZObjectBase*, int32_t argc, RValue* args) {
    CInstance* instance = AsInstance(self);
    if (!instance) {
        Script_RuntimeError("path_start :: function cannot be called from outside the scope of an instance");
        return;
    }
    const int32_t count = g_InstanceServices.pathCount ? g_InstanceServices.pathCount() : 0;
    const int32_t path = Arg_GetRefBounded(For(argc, args, 0), 0, REFTYPE_PATH, count, nullptr, false);
    const float speed = Float(argc, args, 1);
    const int32_t endAction = Int32(argc, args, 2);
    const bool absolute = Bool(argc, args, 3);
    // Only a path the table holds is followed, even when the range error was caught.
    if (path < 0 || path >= count) return;
    instance->StartPath(path, speed, 1.0f, 0.0f, !absolute, endAction);
}

void F_PathEnd(RValue&, QZObjectBase* self, QZObjectBase*, int32_t, RValue*) {
    CInstance* instance = AsInstance(self);
    if (!instance) {
        Script_RuntimeError("path_end :: function cannot be called from outside the scope of an instance");
        return;
    }
    instance->StartPath(-1, 0.0f, 1.0f, 0.0f, false, 0);
}

// Planning grids and steering: nothing to plan with yet.
#define PLANNING_BUILTIN(name) \
    void name(RValue& result, QZObjectBase*, QZObjectBase*, int32_t, RValue*) { result.SetReal(0); }
PLANNING_BUILTIN(F_MpLinearStep)
PLANNING_BUILTIN(F_MpLinearPath)
PLANNING_BUILTIN(F_MpLinearStepObject)
PLANNING_BUILTIN(F_MpLinearPathObject)
PLANNING_BUILTIN(F_MpPotentialSettings)
PLANNING_BUILTIN(F_MpPotentialStep)
PLANNING_BUILTIN(F_MpPotentialPath)
PLANNING_BUILTIN(F_MpPotentialStepObject)
PLANNING_BUILTIN(F_MpPotentialPathObject)
PLANNING_BUILTIN(F_MpGridCreate)
PLANNING_BUILTIN(F_MpGridDestroy)
PLANNING_BUILTIN(F_MpGridClearAll)
PLANNING_BUILTIN(F_MpGridClearCell)
PLANNING_BUILTIN(F_MpGridClearRectangle)
PLANNING_BUILTIN(F_MpGridAddCell)
PLANNING_BUILTIN(F_MpGridGetCell)
PLANNING_BUILTIN(F_MpGridAddRectangle)
PLANNING_BUILTIN(F_MpGridAddInstances)
PLANNING_BUILTIN(F_MpGridPath)
PLANNING_BUILTIN(F_MpGridDraw)
PLANNING_BUILTIN(F_MpGridToDsGrid)
#undef PLANNING_BUILTIN
