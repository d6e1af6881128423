/*
 * Lets scripts read, edit, make, copy and delete paths by turning their arguments into calls on
 * the path table or on one path. Queries and edits share one lookup and then run a small
 * captureless function on the path found; a query writes a number to the result, an edit leaves
 * the result alone. Copying and deleting work on slots by index and raise a script error where the
 * path they need is absent. Nothing is stored here: the table owns the paths, and a path pointer
 * is used only within one call.
 */
#include "runner/instance/path_asset_builtins.h"

#include "runner/instance/path.h"
#include "runner/instance/path_table.h"
#include "runner/script/error/error.h"
#include "runner/script/value/ref_string.h"

namespace path_asset_builtins_cpp {

// The path argument inside the array's range; its index (an empty slot passes).
int32_t PathIndexArg(const ArgView& a, int32_t n = 0) {
    // The bound is the slot count, emptied slots included, so passing it does not prove that a
    // path is there; callers still test for null or ask Path_IsDefined.
    return a.RefBounded(n, REFTYPE_PATH, Path_Count(), nullptr);
}
// Null for an empty slot and also for an index out of range, because Path_FromIndex repeats the
// range test.
CPath* PathArg(const ArgView& a, int32_t n = 0) { return Path_FromIndex(PathIndexArg(a, n)); }

// A query of a filled slot: what it reads, or the neutral value for an empty one.
void Query(RValue& result, const ArgView& a, double missing, double (*read)(const CPath& path, const ArgView& a)) {
    // The remaining arguments are read inside the callback, so for an empty slot they are never
    // converted. The callbacks capture nothing, which is what lets a lambda pass as a plain
    // function pointer.
    const CPath* path = PathArg(a);
    result.SetReal(path ? read(*path, a) : missing);
}

// An edit of a filled slot; an emptied one is passed over without a word.
void Edit(const ArgView& a, void (*edit)(CPath& path, const ArgView& a)) {
    if (CPath* path = PathArg(a)) edit(*path, a);
}

}  // namespace path_asset_builtins_cpp
using namespace path_asset_builtins_cpp;

// Needs no bound: an index outside the table is simply not defined and gives 0.
BUILTIN(F_PathExists) { result.SetReal(Path_IsDefined(ArgView(argc, args).Ref(0, REFTYPE_PATH, true)) ? 1 : 0); }

// Also unbounded, since Path_GetName has its own text for an index without a path.
BUILTIN(F_PathGetName) { RValue_SetString(&result, Path_GetName(ArgView(argc, args).Ref(0, REFTYPE_PATH))); }

BUILTIN(F_PathGetLength) {
    Query(result, ArgView(argc, args), -1, [](const CPath& p, const ArgView&) { return double(p.GetLength()); });
}
BUILTIN(F_PathGetKind) {
    Query(result, ArgView(argc, args), -1, [](const CPath& p, const ArgView&) { return double(p.GetKind()); });
}
// The neutral value is 0 here, not -1, so an empty slot reads the same as an open path.
BUILTIN(F_PathGetClosed) {
    Query(result, ArgView(argc, args), 0, [](const CPath& p, const ArgView&) { return p.IsClosed() ? 1.0 : 0.0; });
}
BUILTIN(F_PathGetPrecision) {
    Query(result, ArgView(argc, args), -1, [](const CPath& p, const ArgView&) { return double(p.GetPrecision()); });
}
BUILTIN(F_PathGetNumber) {
    Query(result, ArgView(argc, args), -1, [](const CPath& p, const ArgView&) { return double(p.GetPointCount()); });
}
BUILTIN(F_PathGetPointX) {
    Query(result, ArgView(argc, args), -1,
          [](const CPath& p, const ArgView& a) { return double(p.GetPoint(a.Int32(1)).x); });
}
BUILTIN(F_PathGetPointY) {
    Query(result, ArgView(argc, args), -1,
          [](const CPath& p, const ArgView& a) { return double(p.GetPoint(a.Int32(1)).y); });
}
// Two fallbacks meet here: an empty slot gives -1, while a filled path asked for a point it lacks
// gives the speed of GetPoint's default, 1.
BUILTIN(F_PathGetPointSpeed) {
    Query(result, ArgView(argc, args), -1,
          [](const CPath& p, const ArgView& a) { return double(p.GetPoint(a.Int32(1)).speed); });
}
// The second argument is a fraction of the path's length, not a distance: 0.5 asks for the halfway
// position.
BUILTIN(F_PathGetX) {
    Query(result, ArgView(argc, args), -1, [](const CPath& p, const ArgView& a) { return double(p.GetX(a.Float(1))); });
}
BUILTIN(F_PathGetY) {
    Query(result, ArgView(argc, args), -1, [](const CPath& p, const ArgView& a) { return double(p.GetY(a.Float(1))); });
}
BUILTIN(F_PathGetSpeed) {
    Query(result, ArgView(argc, args), -1,
          [](const CPath& p, const ArgView& a) { return double(p.GetSpeed(a.Float(1))); });
}

// Only 1 selects kind 1; every other number is stored as 0, so a script passing 2 gets kind 0. The
// chunk reader does not narrow the value this way.
BUILTIN(F_PathSetKind) {
    Edit(ArgView(argc, args), [](CPath& p, const ArgView& a) { p.SetKind(a.Int32(1) == 1 ? 1 : 0); });
}
BUILTIN(F_PathSetClosed) { Edit(ArgView(argc, args), [](CPath& p, const ArgView& a) { p.SetClosed(a.Bool(1)); }); }
BUILTIN(F_PathSetPrecision) {
    Edit(ArgView(argc, args), [](CPath& p, const ArgView& a) { p.SetPrecision(a.Int32(1)); });
}
BUILTIN(F_PathAddPoint) {
    Edit(ArgView(argc, args), [](CPath& p, const ArgView& a) { p.AddPoint(a.Float(1), a.Float(2), a.Float(3)); });
}
BUILTIN(F_PathInsertPoint) {
    Edit(ArgView(argc, args),
         [](CPath& p, const ArgView& a) { p.InsertPoint(a.Int32(1), a.Float(2), a.Float(3), a.Float(4)); });
}
BUILTIN(F_PathChangePoint) {
    Edit(ArgView(argc, args),
         [](CPath& p, const ArgView& a) { p.ChangePoint(a.Int32(1), a.Float(2), a.Float(3), a.Float(4)); });
}
BUILTIN(F_PathDeletePoint) { Edit(ArgView(argc, args), [](CPath& p, const ArgView& a) { p.DeletePoint(a.Int32(1)); }); }
BUILTIN(F_PathClearPoints) { Edit(ArgView(argc, args), [](CPath& p, const ArgView&) { p.Clear(); }); }
BUILTIN(F_PathReverse) { Edit(ArgView(argc, args), [](CPath& p, const ArgView&) { p.Reverse(); }); }
BUILTIN(F_PathMirror) { Edit(ArgView(argc, args), [](CPath& p, const ArgView&) { p.Mirror(); }); }
BUILTIN(F_PathFlip) { Edit(ArgView(argc, args), [](CPath& p, const ArgView&) { p.Flip(); }); }
BUILTIN(F_PathRotate) { Edit(ArgView(argc, args), [](CPath& p, const ArgView& a) { p.Rotate(a.Float(1)); }); }
BUILTIN(F_PathRescale) {
    Edit(ArgView(argc, args), [](CPath& p, const ArgView& a) { p.Rescale(a.Float(1), a.Float(2)); });
}
BUILTIN(F_PathShift) { Edit(ArgView(argc, args), [](CPath& p, const ArgView& a) { p.Shift(a.Float(1), a.Float(2)); }); }

BUILTIN(F_PathAdd) { result.SetReal(Path_Add()); }

// The result is set before the error is raised, so it already holds a number if the script catches
// the error. On success it is the index of the new slot.
BUILTIN(F_PathDuplicate) {
    const int32_t index = PathIndexArg(ArgView(argc, args));
    if (!Path_IsDefined(index)) {
        result.SetReal(0);
        return Script_RuntimeError("Trying to duplicate non-existing path.");
    }
    result.SetReal(Path_Duplicate(index));
}

BUILTIN(F_PathAssign) {
    ArgView a(argc, args);
    const int32_t target = PathIndexArg(a, 0);
    const int32_t source = PathIndexArg(a, 1);
    // An empty target is accepted, as Path_Assign fills it with a new path. The call fails for an
    // empty source, an index out of range, or a path assigned to itself; in that last case
    // Path_Assign has already raised its own error.
    if (!Path_Assign(target, source)) Script_RuntimeError("Error assigning a path.");
}

BUILTIN(F_PathAppend) {
    ArgView a(argc, args);
    CPath* target = PathArg(a, 0);
    const CPath* source = PathArg(a, 1);
    // Unlike assigning, appending needs a path already in the target slot. The target is tested
    // first, so with both slots empty the script sees the target's message.
    if (!target) return Script_RuntimeError("Appending to non-existing path.");
    if (!source) return Script_RuntimeError("Appending a non-existing path.");
    target->Append(source);
}

BUILTIN(F_PathDelete) {
    const int32_t index = PathIndexArg(ArgView(argc, args));
    if (!Path_IsDefined(index)) {
        result.SetReal(0);
        return Script_RuntimeError("Trying to delete non-existing path.");
    }
    // The test above has established that the slot is filled, so this answers 1. Other paths keep
    // their indices.
    result.SetReal(Path_Delete(index) ? 1 : 0);
}

void PathAsset_RegisterFunctions() {
    // Each row gives the script name, the function and its argument count, which must cover the
    // highest argument the function reads: path_insert_point reads arguments 0 to 4 and so is
    // listed with 5.
    static constexpr BuiltinFunctionEntry kRows[] = {
        {"path_exists", F_PathExists, 1},
        {"path_get_name", F_PathGetName, 1},
        {"path_get_length", F_PathGetLength, 1},
        {"path_get_kind", F_PathGetKind, 1},
        {"path_get_closed", F_PathGetClosed, 1},
        {"path_get_precision", F_PathGetPrecision, 1},
        {"path_get_number", F_PathGetNumber, 1},
        {"path_get_point_x", F_PathGetPointX, 2},
        {"path_get_point_y", F_PathGetPointY, 2},
        {"path_get_point_speed", F_PathGetPointSpeed, 2},
        {"path_get_x", F_PathGetX, 2},
        {"path_get_y", F_PathGetY, 2},
        {"path_get_speed", F_PathGetSpeed, 2},
        {"path_set_kind", F_PathSetKind, 2},
        {"path_set_closed", F_PathSetClosed, 2},
        {"path_set_precision", F_PathSetPrecision, 2},
        {"path_add", F_PathAdd, 0},
        {"path_duplicate", F_PathDuplicate, 1},
        {"path_assign", F_PathAssign, 2},
        {"path_append", F_PathAppend, 2},
        {"path_delete", F_PathDelete, 1},
        {"path_add_point", F_PathAddPoint, 4},
        {"path_insert_point", F_PathInsertPoint, 5},
        {"path_change_point", F_PathChangePoint, 5},
        {"path_delete_point", F_PathDeletePoint, 2},
        {"path_clear_points", F_PathClearPoints, 1},
        {"path_reverse", F_PathReverse, 1},
        {"path_mirror", F_PathMirror, 1},
        {"path_flip", F_PathFlip, 1},
        {"path_rotate", F_PathRotate, 2},
        {"path_rescale", F_PathRescale, 3},
        {"path_shift", F_PathShift, 3},
    };
    Builtins_Register(kRows);
}
