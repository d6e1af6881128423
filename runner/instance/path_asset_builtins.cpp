#include "runner/instance/path_asset_builtins.h"

#include "runner/builtin/builtin_args.h"
#include "runner/instance/path.h"
#include "runner/instance/path_table.h"
#include "runner/script/error/error.h"
#include "runner/script/registry/function_registry.h"
#include "runner/script/value/conversions.h"
#include "runner/script/value/ref_string.h"
#include "runner/script/value/rvalue.h"

namespace path_asset_builtins_cpp {

RValue* PathPadded(int32_t argc, RValue* args, int32_t n) {
    static RValue undefined[5];
    return n < argc ? args : undefined;
}

// The path argument inside the array's range; its index (an empty slot passes).
int32_t PathBoundedIndex(int32_t argc, RValue* args, int32_t n = 0) {
    return Arg_GetRefBounded(PathPadded(argc, args, n), n, REFTYPE_PATH, Path_Count(), nullptr, false);
}
CPath* PathBounded(int32_t argc, RValue* args, int32_t n = 0) { return Path_FromIndex(PathBoundedIndex(argc, args, n)); }

int32_t PathInt(int32_t argc, RValue* args, int32_t n) { return builtin_args::Int32(PathPadded(argc, args, n), n); }
float PathFlt(int32_t argc, RValue* args, int32_t n) { return builtin_args::Float(PathPadded(argc, args, n), n); }
bool PathBool(int32_t argc, RValue* args, int32_t n) { return Arg_GetBool(PathPadded(argc, args, n), n); }

}  // namespace path_asset_builtins_cpp
using namespace path_asset_builtins_cpp;

#define PATH_ROUTINE(name) void name(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args)

PATH_ROUTINE(F_PathExists) {
    result.SetReal(Path_IsDefined(Arg_GetRef(PathPadded(argc, args, 0), 0, REFTYPE_PATH, true)) ? 1 : 0);
}

PATH_ROUTINE(F_PathGetName) {
    RValue_SetString(&result, Path_GetName(Arg_GetRef(PathPadded(argc, args, 0), 0, REFTYPE_PATH, false)));
}

#define PATH_QUERY(routine, expression, missing)   \
    PATH_ROUTINE(routine) {                         \
        const CPath* path = PathBounded(argc, args);    \
        result.SetReal(path ? double(expression) : (missing)); \
    }
PATH_QUERY(F_PathGetLength, path->GetLength(), -1)
PATH_QUERY(F_PathGetKind, path->GetKind(), -1)
PATH_QUERY(F_PathGetClosed, path->IsClosed() ? 1 : 0, 0)
PATH_QUERY(F_PathGetPrecision, path->GetPrecision(), -1)
PATH_QUERY(F_PathGetNumber, path->GetPointCount(), -1)
PATH_QUERY(F_PathGetPointX, path->GetPoint(PathInt(argc, args, 1)).x, -1)
PATH_QUERY(F_PathGetPointY, path->GetPoint(PathInt(argc, args, 1)).y, -1)
PATH_QUERY(F_PathGetPointSpeed, path->GetPoint(PathInt(argc, args, 1)).speed, -1)
PATH_QUERY(F_PathGetX, path->GetX(PathFlt(argc, args, 1)), -1)
PATH_QUERY(F_PathGetY, path->GetY(PathFlt(argc, args, 1)), -1)
PATH_QUERY(F_PathGetSpeed, path->GetSpeed(PathFlt(argc, args, 1)), -1)
#undef PATH_QUERY

// Edits of a filled slot; an emptied one is passed over without a word.
#define PATH_EDIT(routine, statement)          \
    PATH_ROUTINE(routine) {                     \
        (void)result;                           \
        if (CPath* path = PathBounded(argc, args)) { \
            statement;                          \
        }                                       \
    }
PATH_EDIT(F_PathSetKind, path->SetKind(PathInt(argc, args, 1) == 1 ? 1 : 0))
PATH_EDIT(F_PathSetClosed, path->SetClosed(PathBool(argc, args, 1)))
PATH_EDIT(F_PathSetPrecision, path->SetPrecision(PathInt(argc, args, 1)))
PATH_EDIT(F_PathAddPoint, path->AddPoint(PathFlt(argc, args, 1), PathFlt(argc, args, 2), PathFlt(argc, args, 3)))
PATH_EDIT(F_PathInsertPoint,
          path->InsertPoint(PathInt(argc, args, 1), PathFlt(argc, args, 2), PathFlt(argc, args, 3), PathFlt(argc, args, 4)))
PATH_EDIT(F_PathChangePoint,
          path->ChangePoint(PathInt(argc, args, 1), PathFlt(argc, args, 2), PathFlt(argc, args, 3), PathFlt(argc, args, 4)))
PATH_EDIT(F_PathDeletePoint, path->DeletePoint(PathInt(argc, args, 1)))
PATH_EDIT(F_PathClearPoints, path->Clear())
PATH_EDIT(F_PathReverse, path->Reverse())
PATH_EDIT(F_PathMirror, path->Mirror())
PATH_EDIT(F_PathFlip, path->Flip())
PATH_EDIT(F_PathRotate, path->Rotate(PathFlt(argc, args, 1)))
PATH_EDIT(F_PathRescale, path->Rescale(PathFlt(argc, args, 1), PathFlt(argc, args, 2)))
PATH_EDIT(F_PathShift, path->Shift(PathFlt(argc, args, 1), PathFlt(argc, args, 2)))
#undef PATH_EDIT

PATH_ROUTINE(F_PathAdd) {
    (void)argc, (void)args;
    result.SetReal(Path_Add());
}

PATH_ROUTINE(F_PathDuplicate) {
    const int32_t index = PathBoundedIndex(argc, args);
    if (!Path_IsDefined(index)) {
        result.SetReal(0);
        return Script_RuntimeError("Trying to duplicate non-existing path.");
    }
    result.SetReal(Path_Duplicate(index));
}

PATH_ROUTINE(F_PathAssign) {
    (void)result;
    const int32_t target = PathBoundedIndex(argc, args, 0);
    const int32_t source = PathBoundedIndex(argc, args, 1);
    if (!Path_Assign(target, source)) Script_RuntimeError("Error assigning a path.");
}

PATH_ROUTINE(F_PathAppend) {
    (void)result;
    CPath* target = PathBounded(argc, args, 0);
    const CPath* source = PathBounded(argc, args, 1);
    if (!target) return Script_RuntimeError("Appending to non-existing path.");
    if (!source) return Script_RuntimeError("Appending a non-existing path.");
    target->Append(source);
}

PATH_ROUTINE(F_PathDelete) {
    const int32_t index = PathBoundedIndex(argc, args);
    if (!Path_IsDefined(index)) {
        result.SetReal(0);
        return Script_RuntimeError("Trying to delete non-existing path.");
    }
    result.SetReal(Path_Delete(index) ? 1 : 0);
}
#undef PATH_ROUTINE

void PathAsset_RegisterFunctions() {
    static const struct {
        const char* name;
        BuiltinRoutine routine;
        int32_t count;
    } kRows[] = {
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
    for (const auto& row : kRows) Function_Add(row.name, row.routine, row.count, false);
}
