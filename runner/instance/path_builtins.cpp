/*
 * Connects scripts to path following, to the steering and path planners, and to the planning
 * grids. Each built-in converts its arguments and hands the work to the instance, motion or grid
 * functions, turning a yes or no answer into 1 or 0. Planners that write a path resolve it first
 * and give undefined when it does not exist; steering and planning from the caller's own position
 * also need an instance and give 0 without one. Grids are named by number, so no grid pointer is
 * held between calls.
 */
#include "runner/instance/path_builtins.h"

#include "runner/instance/builtin_support.h"
#include "runner/instance/instance.h"
#include "runner/instance/mp_grid.h"
#include "runner/instance/object_type.h"
#include "runner/instance/path.h"
#include "runner/instance/path_table.h"
#include "runner/instance/steering.h"
#include "runner/script/value/conversions.h"
#include "runner/script/error/error.h"

using namespace instance_builtin;

// Tests the caller before reading any argument, so outside an instance the scope error is the only
// one raised.
BUILTIN(F_PathStart) {
    ArgView a(argc, args);
    CInstance* instance = AsInstance(self);
    if (!instance) {
        Script_RuntimeError("path_start :: function cannot be called from outside the scope of an instance");
        return;
    }
    const int32_t count = Path_Count();
    const int32_t path = a.RefBounded(0, REFTYPE_PATH, count, nullptr);
    const float speed = a.Float(1);
    const int32_t endAction = a.Int32(2);
    const bool absolute = a.Bool(3);
    // Only a path the table holds is followed, even when the range error was caught.
    if (path < 0 || path >= count) return;
    // The script's flag says absolute while StartPath takes the opposite sense, hence the
    // negation: a script passing true sends false.
    instance->StartPath(path, speed, 1.0f, 0.0f, !absolute, endAction);
}

BUILTIN(F_PathEnd) {
    CInstance* instance = AsInstance(self);
    if (!instance) {
        Script_RuntimeError("path_end :: function cannot be called from outside the scope of an instance");
        return;
    }
    // Stops following by starting path -1, an index that names no slot. F_PathStart cannot send
    // it, because its range test rejects negative numbers.
    instance->StartPath(-1, 0.0f, 1.0f, 0.0f, false, 0);
}

// --- steering ---

namespace path_builtins_cpp {

// The path of a planning built-in, or null after "Trying to assign to a non-existing path.".
CPath* PlanPath(const ArgView& a, int32_t n) {
    // Read as a plain number, with no range error of its own; Path_IsDefined covers both an index
    // out of range and an emptied slot, so both give the same message.
    const int32_t index = a.Int32(n);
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

// The general form passes -3 as the target along with the script's flag, while the Object form
// passes the script's own target and a fixed false. The other step and path pairs below follow the
// same pattern.
BUILTIN(F_MpLinearStep) {
    ArgView a(argc, args);
    const float x = a.Float(0), y = a.Float(1), step = a.Float(2);
    const bool all = a.Bool(3);
    CInstance* walker = Walker(self);
    // The null test must stay on the left: it keeps the step function from being called without an
    // instance.
    result.SetReal(walker && Motion_LinearStep(walker, x, y, step, -3, all) ? 1 : 0);
}

BUILTIN(F_MpLinearStepObject) {
    ArgView a(argc, args);
    const float x = a.Float(0), y = a.Float(1), step = a.Float(2);
    const int32_t object = a.Int32(3);
    CInstance* walker = Walker(self);
    result.SetReal(walker && Motion_LinearStep(walker, x, y, step, object, false) ? 1 : 0);
}

BUILTIN(F_MpPotentialStep) {
    ArgView a(argc, args);
    const float x = a.Float(0), y = a.Float(1), step = a.Float(2);
    const bool all = a.Bool(3);
    CInstance* walker = Walker(self);
    result.SetReal(walker && Motion_PotentialStep(walker, x, y, step, -3, all) ? 1 : 0);
}

BUILTIN(F_MpPotentialStepObject) {
    ArgView a(argc, args);
    const float x = a.Float(0), y = a.Float(1), step = a.Float(2);
    const int32_t object = a.Int32(3);
    CInstance* walker = Walker(self);
    result.SetReal(walker && Motion_PotentialStep(walker, x, y, step, object, false) ? 1 : 0);
}

BUILTIN(F_MpLinearPath) {
    ArgView a(argc, args);
    CPath* path = PlanPath(a, 0);
    // An unusable path gives undefined, which a script can tell apart from the 0 of a planner that
    // found no way. The remaining arguments are then not read.
    if (!path) return result.SetUndefined();
    const float x = a.Float(1), y = a.Float(2), step = a.Float(3);
    const bool all = a.Bool(4);
    CInstance* walker = Walker(self);
    result.SetReal(walker && Motion_LinearPath(walker, path, x, y, step, -3, all) ? 1 : 0);
}

BUILTIN(F_MpLinearPathObject) {
    ArgView a(argc, args);
    CPath* path = PlanPath(a, 0);
    if (!path) return result.SetUndefined();
    const float x = a.Float(1), y = a.Float(2), step = a.Float(3);
    const int32_t object = a.Int32(4);
    CInstance* walker = Walker(self);
    result.SetReal(walker && Motion_LinearPath(walker, path, x, y, step, object, false) ? 1 : 0);
}

BUILTIN(F_MpPotentialPath) {
    ArgView a(argc, args);
    CPath* path = PlanPath(a, 0);
    if (!path) return result.SetUndefined();
    const float x = a.Float(1), y = a.Float(2), step = a.Float(3);
    // The extra factor moves the last argument from position 4 to 5 compared with the linear
    // planner.
    const float factor = a.Float(4);
    const bool all = a.Bool(5);
    CInstance* walker = Walker(self);
    result.SetReal(walker && Motion_PotentialPath(walker, path, x, y, step, factor, -3, all) ? 1 : 0);
}

BUILTIN(F_MpPotentialPathObject) {
    ArgView a(argc, args);
    CPath* path = PlanPath(a, 0);
    if (!path) return result.SetUndefined();
    const float x = a.Float(1), y = a.Float(2), step = a.Float(3);
    const float factor = a.Float(4);
    const int32_t object = a.Int32(5);
    CInstance* walker = Walker(self);
    result.SetReal(walker && Motion_PotentialPath(walker, path, x, y, step, factor, object, false) ? 1 : 0);
}

BUILTIN(F_MpPotentialSettings) {
    ArgView a(argc, args);
    // No instance is passed on, so the settings are not tied to the caller.
    Motion_PotentialSettings(a.Float(0), a.Float(1), a.Float(2), a.Bool(3));
    result.SetUndefined();
}

// --- planning grids ---

BUILTIN(F_MpGridCreate) {
    ArgView a(argc, args);
    int32_t v[6];
    // Reading into an array first fixes the order of conversion from left to right; C++ leaves the
    // order unspecified when the reads are written directly as call arguments.
    for (int32_t i = 0; i < 6; ++i) v[i] = a.Int32(i);
    result.SetReal(MotionGrid_Create(v[0], v[1], v[2], v[3], v[4], v[5]));
}

BUILTIN(F_MpGridDestroy) {
    ArgView a(argc, args);
    MotionGrid_Destroy(a.Int32(0));
}

BUILTIN(F_MpGridClearAll) {
    ArgView a(argc, args);
    MotionGrid_ClearAll(a.Int32(0));
}

BUILTIN(F_MpGridClearCell) {
    ArgView a(argc, args);
    MotionGrid_ClearCell(a.Int32(0), a.Int32(1), a.Int32(2));
}

BUILTIN(F_MpGridAddCell) {
    ArgView a(argc, args);
    MotionGrid_AddCell(a.Int32(0), a.Int32(1), a.Int32(2));
}

BUILTIN(F_MpGridGetCell) {
    ArgView a(argc, args);
    result.SetReal(MotionGrid_GetCell(a.Int32(0), a.Int32(1), a.Int32(2)));
}

BUILTIN(F_MpGridClearRectangle) {
    ArgView a(argc, args);
    MotionGrid_ClearRectangle(a.Int32(0), a.Int32(1), a.Int32(2), a.Int32(3),
                              a.Int32(4));
}

BUILTIN(F_MpGridAddRectangle) {
    ArgView a(argc, args);
    MotionGrid_AddRectangle(a.Int32(0), a.Int32(1), a.Int32(2), a.Int32(3),
                            a.Int32(4));
}

BUILTIN(F_MpGridAddInstances) {
    ArgView a(argc, args);
    const int32_t grid = a.Int32(0);
    const int32_t target = a.Int32(1);
    const bool precise = a.Bool(2);
    // An unknown grid ends the call quietly, before any instance is visited.
    if (!MotionGrid_Find(grid)) return;
    InstanceIterator it;
    // The caller and the other instance go in as well, so that a target can be resolved relative
    // to them.
    it.Init(target, self, other, false);
    // The iterator advances in the loop header, so the continue below still moves on to the next
    // object.
    for (QZObjectBase* object = it.Current(); object; it.Next(), object = it.Current()) {
        CInstance* instance = AsInstance(object);
        // Skips objects that are not instances and instances flagged as gone, so that neither
        // marks cells in the grid.
        if (!instance || (instance->instanceFlags & kInstanceGoneMask))
            continue;
        MotionGrid_AddInstance(grid, instance, precise);
    }
}

BUILTIN(F_MpGridPath) {
    ArgView a(argc, args);
    const int32_t grid = a.Int32(0);
    CPath* path = PlanPath(a, 1);
    if (!path) return result.SetUndefined();
    // Start and goal pass through whole numbers before becoming floats, so any fractional part of
    // a position is lost before planning. The start is given explicitly, so no calling instance is
    // needed.
    const float xs = float(a.Int32(2)), ys = float(a.Int32(3));
    const float xg = float(a.Int32(4)), yg = float(a.Int32(5));
    const bool diagonal = a.Bool(6);
    result.SetReal(MotionGrid_FindPath(grid, path, xs, ys, xg, yg, diagonal) ? 1 : 0);
}

BUILTIN(F_MpGridDraw) {
    ArgView a(argc, args);
    MotionGrid_Draw(a.Int32(0));
}

// Registered for one argument but reads two: with fewer given, no destination is named.
BUILTIN(F_MpGridToDsGrid) {
    ArgView a(argc, args);
    const int32_t grid = a.Int32(0);
    if (argc < 2) {
        Script_RuntimeError("Invalid source or destination grid");
        return;
    }
    MotionGrid_ToDsGrid(grid, a.Int32(1));
}
