#include "runner/instance/path_builtins.h"

#include "runner/instance/builtin_reads.h"
#include "runner/instance/instance.h"
#include "runner/instance/instance_services.h"
#include "runner/instance/mp_grid.h"
#include "runner/instance/object_type.h"
#include "runner/instance/path.h"
#include "runner/instance/path_table.h"
#include "runner/instance/steering.h"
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

// --- steering ---

namespace path_builtins_cpp {

// The path of a planning built-in, or null after "Trying to assign to a non-existing path.".
CPath* PlanPath(int32_t argc, RValue* args, int32_t n) {
    const int32_t index = Int32(argc, args, n);
    if (!Path_IsDefined(index)) {
        Script_RuntimeError("Trying to assign to a non-existing path.");
        return nullptr;
    }
    return Path_FromIndex(index);
}

// Planners read and move their caller: without an instance there is nothing to move.
CInstance* Walker(QZObjectBase* self) { return AsInstance(self); }

}  // namespace path_builtins_cpp

using namespace path_builtins_cpp;

void F_MpLinearStep(RValue& result, QZObjectBase* self, QZObjectBase*, int32_t argc, RValue* args) {
    const float x = Float(argc, args, 0), y = Float(argc, args, 1), step = Float(argc, args, 2);
    const bool all = Bool(argc, args, 3);
    CInstance* walker = Walker(self);
    result.SetReal(walker && Motion_LinearStep(walker, x, y, step, -3, all) ? 1 : 0);
}

void F_MpLinearStepObject(RValue& result, QZObjectBase* self, QZObjectBase*, int32_t argc, RValue* args) {
    const float x = Float(argc, args, 0), y = Float(argc, args, 1), step = Float(argc, args, 2);
    const int32_t object = Int32(argc, args, 3);
    CInstance* walker = Walker(self);
    result.SetReal(walker && Motion_LinearStep(walker, x, y, step, object, false) ? 1 : 0);
}

void F_MpPotentialStep(RValue& result, QZObjectBase* self, QZObjectBase*, int32_t argc, RValue* args) {
    const float x = Float(argc, args, 0), y = Float(argc, args, 1), step = Float(argc, args, 2);
    const bool all = Bool(argc, args, 3);
    CInstance* walker = Walker(self);
    result.SetReal(walker && Motion_PotentialStep(walker, x, y, step, -3, all) ? 1 : 0);
}

void F_MpPotentialStepObject(RValue& result, QZObjectBase* self, QZObjectBase*, int32_t argc, RValue* args) {
    const float x = Float(argc, args, 0), y = Float(argc, args, 1), step = Float(argc, args, 2);
    const int32_t object = Int32(argc, args, 3);
    CInstance* walker = Walker(self);
    result.SetReal(walker && Motion_PotentialStep(walker, x, y, step, object, false) ? 1 : 0);
}

void F_MpLinearPath(RValue& result, QZObjectBase* self, QZObjectBase*, int32_t argc, RValue* args) {
    CPath* path = PlanPath(argc, args, 0);
    if (!path) return result.SetUndefined();
    const float x = Float(argc, args, 1), y = Float(argc, args, 2), step = Float(argc, args, 3);
    const bool all = Bool(argc, args, 4);
    CInstance* walker = Walker(self);
    result.SetReal(walker && Motion_LinearPath(walker, path, x, y, step, -3, all) ? 1 : 0);
}

void F_MpLinearPathObject(RValue& result, QZObjectBase* self, QZObjectBase*, int32_t argc, RValue* args) {
    CPath* path = PlanPath(argc, args, 0);
    if (!path) return result.SetUndefined();
    const float x = Float(argc, args, 1), y = Float(argc, args, 2), step = Float(argc, args, 3);
    const int32_t object = Int32(argc, args, 4);
    CInstance* walker = Walker(self);
    result.SetReal(walker && Motion_LinearPath(walker, path, x, y, step, object, false) ? 1 : 0);
}

void F_MpPotentialPath(RValue& result, QZObjectBase* self, QZObjectBase*, int32_t argc, RValue* args) {
    CPath* path = PlanPath(argc, args, 0);
    if (!path) return result.SetUndefined();
    const float x = Float(argc, args, 1), y = Float(argc, args, 2), step = Float(argc, args, 3);
    const float factor = Float(argc, args, 4);
    const bool all = Bool(argc, args, 5);
    CInstance* walker = Walker(self);
    result.SetReal(walker && Motion_PotentialPath(walker, path, x, y, step, factor, -3, all) ? 1 : 0);
}

void F_MpPotentialPathObject(RValue& result, QZObjectBase* self, QZObjectBase*, int32_t argc, RValue* args) {
    CPath* path = PlanPath(argc, args, 0);
    if (!path) return result.SetUndefined();
    const float x = Float(argc, args, 1), y = Float(argc, args, 2), step = Float(argc, args, 3);
    const float factor = Float(argc, args, 4);
    const int32_t object = Int32(argc, args, 5);
    CInstance* walker = Walker(self);
    result.SetReal(walker && Motion_PotentialPath(walker, path, x, y, step, factor, object, false) ? 1 : 0);
}

void F_MpPotentialSettings(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    Motion_PotentialSettings(Float(argc, args, 0), Float(argc, args, 1), Float(argc, args, 2), Bool(argc, args, 3));
    result.SetUndefined();
}

// --- planning grids ---

void F_MpGridCreate(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    int32_t v[6];
    for (int32_t i = 0; i < 6; ++i) v[i] = Int32(argc, args, i);
    result.SetReal(MotionGrid_Create(v[0], v[1], v[2], v[3], v[4], v[5]));
}

void F_MpGridDestroy(RValue&, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    MotionGrid_Destroy(Int32(argc, args, 0));
}

void F_MpGridClearAll(RValue&, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    MotionGrid_ClearAll(Int32(argc, args, 0));
}

void F_MpGridClearCell(RValue&, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    MotionGrid_ClearCell(Int32(argc, args, 0), Int32(argc, args, 1), Int32(argc, args, 2));
}

void F_MpGridAddCell(RValue&, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    MotionGrid_AddCell(Int32(argc, args, 0), Int32(argc, args, 1), Int32(argc, args, 2));
}

void F_MpGridGetCell(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    result.SetReal(MotionGrid_GetCell(Int32(argc, args, 0), Int32(argc, args, 1), Int32(argc, args, 2)));
}

void F_MpGridClearRectangle(RValue&, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    MotionGrid_ClearRectangle(Int32(argc, args, 0), Int32(argc, args, 1), Int32(argc, args, 2), Int32(argc, args, 3),
                              Int32(argc, args, 4));
}

void F_MpGridAddRectangle(RValue&, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    MotionGrid_AddRectangle(Int32(argc, args, 0), Int32(argc, args, 1), Int32(argc, args, 2), Int32(argc, args, 3),
                            Int32(argc, args, 4));
}

void F_MpGridAddInstances(RValue&, QZObjectBase* self, QZObjectBase* other, int32_t argc, RValue* args) {
    const int32_t grid = Int32(argc, args, 0);
    const int32_t target = Int32(argc, args, 1);
    const bool precise = Bool(argc, args, 2);
    if (!MotionGrid_Find(grid)) return;
    InstanceIterator it;
    it.Init(target, self, other, false);
    for (QZObjectBase* object = it.Current(); object; it.Next(), object = it.Current()) {
        CInstance* instance = AsInstance(object);
        if (!instance || (instance->instanceFlags & kInstanceGoneMask))
            continue;
        MotionGrid_AddInstance(grid, instance, precise);
    }
}

void F_MpGridPath(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    const int32_t grid = Int32(argc, args, 0);
    CPath* path = PlanPath(argc, args, 1);
    if (!path) return result.SetUndefined();
    const float xs = float(Int32(argc, args, 2)), ys = float(Int32(argc, args, 3));
    const float xg = float(Int32(argc, args, 4)), yg = float(Int32(argc, args, 5));
    const bool diagonal = Bool(argc, args, 6);
    result.SetReal(MotionGrid_FindPath(grid, path, xs, ys, xg, yg, diagonal) ? 1 : 0);
}

void F_MpGridDraw(RValue&, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    MotionGrid_Draw(Int32(argc, args, 0));
}

// Registered for one argument but reads two: with fewer given, no destination is named.
void F_MpGridToDsGrid(RValue&, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    const int32_t grid = Int32(argc, args, 0);
    if (argc < 2) {
        Script_RuntimeError("Invalid source or destination grid");
        return;
    }
    MotionGrid_ToDsGrid(grid, Int32(argc, args, 1));
}
