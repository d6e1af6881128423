/*
 * Script functions that read and change the fields of object types held in the object table. A
 * call's arguments are wrapped in an ArgView, the first one is turned into a type through
 * Object_Find, and the field is then read or written in place. Plain getters share Query and the
 * flag setters share SetFlag, so the treatment of an index without a record lives in those two
 * helpers. Setters write no result. Object_RegisterFunctions must run before scripts can reach
 * these functions by name.
 */
#include "runner/instance/object_builtins.h"

#include "runner/instance/object_type.h"
#include "runner/script/value/ref_string.h"

namespace object_builtins_cpp {

// The object argument n inside the table's range (an index without a record passes: it answers
// the neutral value).
int32_t ObjectIndexArg(const ArgView& a, int32_t n) {
    return a.RefBounded(n, REFTYPE_OBJECT, Object_Count(), nullptr);
}
// Its type or null.
CObjectType* ObjectArg(const ArgView& a) { return Object_Find(ObjectIndexArg(a, 0)); }

void SetFlag(const ArgView& a, uint32_t flag) {
    CObjectType* type = ObjectArg(a);
    // An index without a record ends the call before the second argument is read.
    if (!type) return;
    if (a.Bool(1)) type->flags |= flag;
    else type->flags &= ~flag;
}

// A query of the type: what it reads, or the neutral value when the index has no record.
void Query(RValue& result, const ArgView& a, double missing, double (*read)(const CObjectType& type)) {
    // The reader is a plain function pointer, so the lambdas passed to it must capture nothing.
    const CObjectType* type = ObjectArg(a);
    result.SetReal(type ? read(*type) : missing);
}

}  // namespace object_builtins_cpp
using namespace object_builtins_cpp;

BUILTIN(F_ObjectExists) {
    result.SetBool(Object_Find(ArgView(argc, args).Ref(0, REFTYPE_OBJECT, true)) != nullptr);
}

BUILTIN(F_ObjectGetName) {
    const int32_t index = ArgView(argc, args).Ref(0, REFTYPE_OBJECT);
    const char* name = Object_GetName(index);
    // Object_GetName gives null for a type without a name and "<undefined>" for an index without a
    // type, so both cases answer the same text.
    RValue_SetString(&result, name ? name : "<undefined>");
}

BUILTIN(F_ObjectGetSprite) {
    Query(result, ArgView(argc, args), -1, [](const CObjectType& t) { return double(t.spriteIndex); });
}
BUILTIN(F_ObjectGetMask) {
    Query(result, ArgView(argc, args), -1, [](const CObjectType& t) { return double(t.maskIndex); });
}
BUILTIN(F_ObjectGetParent) {
    // This is the stored index, not the linked parent pointer, so it is answered even when no type
    // has that index.
    Query(result, ArgView(argc, args), -1, [](const CObjectType& t) { return double(t.parentIndex); });
}
BUILTIN(F_ObjectGetSolid) {
    Query(result, ArgView(argc, args), 0, [](const CObjectType& t) { return (t.flags & OBJECT_SOLID) ? 1.0 : 0.0; });
}
BUILTIN(F_ObjectGetVisible) {
    Query(result, ArgView(argc, args), 0, [](const CObjectType& t) { return (t.flags & OBJECT_VISIBLE) ? 1.0 : 0.0; });
}
BUILTIN(F_ObjectGetPersistent) {
    Query(result, ArgView(argc, args), 0,
          [](const CObjectType& t) { return (t.flags & OBJECT_PERSISTENT) ? 1.0 : 0.0; });
}
BUILTIN(F_ObjectGetPhysics) {
    Query(result, ArgView(argc, args), 0, [](const CObjectType& t) { return t.usesPhysics ? 1.0 : 0.0; });
}

BUILTIN(F_ObjectIsAncestor) {
    ArgView a(argc, args);
    result.SetReal(0);
    const CObjectType* type = ObjectArg(a);
    if (!type) return;
    const int32_t ancestor = ObjectIndexArg(a, 1);
    // Walks up by index; a parent chain is loop-free once linked, and the count bounds it anyway.
    for (int32_t steps = Object_Count(); type && steps >= 0; --steps) {
        // The parent index is compared before the parent is looked up, so an object is not its own
        // ancestor. With 5 under 3 under 1, asking (5, 1) compares 3, moves to 3, compares 1 and
        // answers 1, while (5, 5) runs out of parents and answers 0.
        if (type->parentIndex == ancestor) {
            result.SetReal(1);
            return;
        }
        type = Object_Find(type->parentIndex);
    }
}

BUILTIN(F_ObjectSetSprite) {
    ArgView a(argc, args);
    if (CObjectType* type = ObjectArg(a)) type->spriteIndex = a.Int32(1);
}

BUILTIN(F_ObjectSetMask) {
    ArgView a(argc, args);
    if (CObjectType* type = ObjectArg(a)) type->maskIndex = a.Int32(1);
}

BUILTIN(F_ObjectSetSolid) { SetFlag(ArgView(argc, args), OBJECT_SOLID); }
BUILTIN(F_ObjectSetVisible) { SetFlag(ArgView(argc, args), OBJECT_VISIBLE); }
BUILTIN(F_ObjectSetPersistent) { SetFlag(ArgView(argc, args), OBJECT_PERSISTENT); }

void Object_RegisterFunctions() {
    static constexpr BuiltinFunctionEntry kRows[] = {
        {"object_exists", F_ObjectExists, 1},           {"object_get_name", F_ObjectGetName, 1},
        {"object_get_sprite", F_ObjectGetSprite, 1},    {"object_get_solid", F_ObjectGetSolid, 1},
        {"object_get_visible", F_ObjectGetVisible, 1},  {"object_get_persistent", F_ObjectGetPersistent, 1},
        {"object_get_mask", F_ObjectGetMask, 1},        {"object_get_parent", F_ObjectGetParent, 1},
        {"object_get_physics", F_ObjectGetPhysics, 1},  {"object_is_ancestor", F_ObjectIsAncestor, 2},
        {"object_set_sprite", F_ObjectSetSprite, 2},    {"object_set_solid", F_ObjectSetSolid, 2},
        {"object_set_visible", F_ObjectSetVisible, 2},  {"object_set_persistent", F_ObjectSetPersistent, 2},
        {"object_set_mask", F_ObjectSetMask, 2},
    };
    // The number in each row is 2 where the function reads a second argument and 1 elsewhere.
    Builtins_Register(kRows);
}
