#include "runner/instance/object_builtins.h"

#include "runner/builtin/builtin_args.h"
#include "runner/instance/object_type.h"
#include "runner/script/registry/function_registry.h"
#include "runner/script/value/conversions.h"
#include "runner/script/value/ref_string.h"
#include "runner/script/value/rvalue.h"

namespace object_builtins_cpp {

// Argument n, or undefined past the count.
RValue* ObjPadded(int32_t argc, RValue* args, int32_t n) {
    static RValue undefined[4];
    return n < argc ? args : undefined;
}

// The object argument inside the table's range (an index without a record passes: it answers the
// neutral value); the type or null.
CObjectType* ObjBounded(int32_t argc, RValue* args, int32_t n = 0) {
    return Object_Find(Arg_GetRefBounded(ObjPadded(argc, args, n), n, REFTYPE_OBJECT, Object_Count(), nullptr, false));
}

int32_t ObjInt(int32_t argc, RValue* args, int32_t n) { return builtin_args::Int32(ObjPadded(argc, args, n), n); }
bool ObjBool(int32_t argc, RValue* args, int32_t n) { return Arg_GetBool(ObjPadded(argc, args, n), n); }

void SetFlag(int32_t argc, RValue* args, uint32_t flag) {
    CObjectType* type = ObjBounded(argc, args);
    if (!type) return;
    if (ObjBool(argc, args, 1)) type->flags |= flag;
    else type->flags &= ~flag;
}

}  // namespace object_builtins_cpp
using namespace object_builtins_cpp;

void F_ObjectExists(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    result.SetBool(Object_Find(Arg_GetRef(ObjPadded(argc, args, 0), 0, REFTYPE_OBJECT, true)) != nullptr);
}

void F_ObjectGetName(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    const int32_t index = Arg_GetRef(ObjPadded(argc, args, 0), 0, REFTYPE_OBJECT, false);
    const char* name = Object_GetName(index);
    RValue_SetString(&result, name ? name : "<undefined>");
}

#define OBJECT_QUERY(routine, expression, missing)                                            \
    void routine(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {  \
        const CObjectType* type = ObjBounded(argc, args);                                       \
        result.SetReal(type ? double(expression) : (missing));                               \
    }
OBJECT_QUERY(F_ObjectGetSprite, type->spriteIndex, -1)
OBJECT_QUERY(F_ObjectGetMask, type->maskIndex, -1)
OBJECT_QUERY(F_ObjectGetParent, type->parentIndex, -1)
OBJECT_QUERY(F_ObjectGetSolid, (type->flags & OBJECT_SOLID) ? 1 : 0, 0)
OBJECT_QUERY(F_ObjectGetVisible, (type->flags & OBJECT_VISIBLE) ? 1 : 0, 0)
OBJECT_QUERY(F_ObjectGetPersistent, (type->flags & OBJECT_PERSISTENT) ? 1 : 0, 0)
OBJECT_QUERY(F_ObjectGetPhysics, type->usesPhysics ? 1 : 0, 0)
#undef OBJECT_QUERY

void F_ObjectIsAncestor(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    result.SetReal(0);
    const CObjectType* type = ObjBounded(argc, args);
    if (!type) return;
    const int32_t ancestor =
        Arg_GetRefBounded(ObjPadded(argc, args, 1), 1, REFTYPE_OBJECT, Object_Count(), nullptr, false);
    // Walks up by index; a parent chain is loop-free once linked, and the count bounds it anyway.
    for (int32_t steps = Object_Count(); type && steps >= 0; --steps) {
        if (type->parentIndex == ancestor) {
            result.SetReal(1);
            return;
        }
        type = Object_Find(type->parentIndex);
    }
}

void F_ObjectSetSprite(RValue&, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    if (CObjectType* type = ObjBounded(argc, args)) type->spriteIndex = ObjInt(argc, args, 1);
}

void F_ObjectSetMask(RValue&, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    if (CObjectType* type = ObjBounded(argc, args)) type->maskIndex = ObjInt(argc, args, 1);
}

void F_ObjectSetSolid(RValue&, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    SetFlag(argc, args, OBJECT_SOLID);
}
void F_ObjectSetVisible(RValue&, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    SetFlag(argc, args, OBJECT_VISIBLE);
}
void F_ObjectSetPersistent(RValue&, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    SetFlag(argc, args, OBJECT_PERSISTENT);
}

void Object_RegisterFunctions() {
    static const struct {
        const char* name;
        BuiltinRoutine routine;
        int32_t count;
    } kRows[] = {
        {"object_exists", F_ObjectExists, 1},           {"object_get_name", F_ObjectGetName, 1},
        {"object_get_sprite", F_ObjectGetSprite, 1},    {"object_get_solid", F_ObjectGetSolid, 1},
        {"object_get_visible", F_ObjectGetVisible, 1},  {"object_get_persistent", F_ObjectGetPersistent, 1},
        {"object_get_mask", F_ObjectGetMask, 1},        {"object_get_parent", F_ObjectGetParent, 1},
        {"object_get_physics", F_ObjectGetPhysics, 1},  {"object_is_ancestor", F_ObjectIsAncestor, 2},
        {"object_set_sprite", F_ObjectSetSprite, 2},    {"object_set_solid", F_ObjectSetSolid, 2},
        {"object_set_visible", F_ObjectSetVisible, 2},  {"object_set_persistent", F_ObjectSetPersistent, 2},
        {"object_set_mask", F_ObjectSetMask, 2},
    };
    for (const auto& row : kRows) Function_Add(row.name, row.routine, row.count, false);
}
