// Position, motion and state of the instance that is self. Writes that move the instance or
// change its motion go through its own setters, which keep the coupled fields, the bounding box
// and the collision index consistent.
#include <cstring>

#include "runner/instance/instance.h"
#include "runner/instance/instance_services.h"
#include "runner/instance/object_type.h"
#include "runner/instance/room_services.h"
#include "runner/instance/room_state.h"
#include "runner/instance/variables/variable_values.h"

namespace variables {
namespace {

// A float field read as a real and written as a single, stored.
#define STORED_FLOAT(field)                                                    \
    [](QZObjectBase* self, int32_t, RValue* result) -> bool {                 \
        INSTANCE_OR_FAIL(instance);                                            \
        return Real(result, instance->field);                                 \
    },                                                                         \
    [](QZObjectBase* self, int32_t, const RValue* value) -> bool {            \
        INSTANCE_OR_FAIL(instance);                                            \
        instance->field = SingleOf(value);                                     \
        return true;                                                           \
    },                                                                         \
    INSTANCE_FLOAT_FIELD(field), [](QZObjectBase* self, double value) {       \
        static_cast<CInstance*>(self)->field = float(value);                   \
    }

// A flag bit read as 1 or 0.
#define FLAG_READ(bit)                                                         \
    [](QZObjectBase* self, int32_t, RValue* result) -> bool {                 \
        INSTANCE_OR_FAIL(instance);                                            \
        return Flag(result, (instance->instanceFlags & (bit)) != 0);          \
    }

// A flag bit set or cleared by a non-zero value.
#define FLAG_NON_ZERO(bit)                                                     \
    FLAG_READ(bit), [](QZObjectBase* self, int32_t, const RValue* value) -> bool { \
        INSTANCE_OR_FAIL(instance);                                            \
        if (FlagNonZero(value))                                                \
            instance->instanceFlags |= (bit);                                  \
        else                                                                   \
            instance->instanceFlags &= ~uint32_t(bit);                         \
        return true;                                                           \
    }

// A side of the bounding box, brought up to date first when it is stale.
#define BBOX_SIDE(field)                                                       \
    [](QZObjectBase* self, int32_t, RValue* result) -> bool {                 \
        INSTANCE_OR_FAIL(instance);                                            \
        RefreshBoundingBox(instance);                                          \
        return Real(result, instance->field);                                 \
    }, nullptr

// Getters turn self into an instance and read its fields; setters store a field or flag bit
// directly, or call methods of the instance or room where other state depends on the value. The
// macros above generate the plain pairs, the functions below handle the cases with side effects,
// and kRows binds both to script names. Bounding-box sides are computed lazily: a change such as
// SetSolid only sets INSTANCE_BBOX_DIRTY, and reading a side calls this function first, which
// recomputes through the g_InstanceServices hook. Without that hook the sides read as last stored.
void RefreshBoundingBox(CInstance* instance) {
    if ((instance->instanceFlags & INSTANCE_BBOX_DIRTY) && g_InstanceServices.computeBoundingBox)
        g_InstanceServices.computeBoundingBox(instance);
}

bool GetX(QZObjectBase* self, int32_t, RValue* result) {
    INSTANCE_OR_FAIL(instance);
    return Real(result, instance->x);
}
bool SetX(QZObjectBase* self, int32_t, const RValue* value) {
    INSTANCE_OR_FAIL(instance);
    // The current y is passed along unchanged, so a write to x alone still goes through the one
    // call that moves the instance.
    instance->SetPosition(SingleOf(value), instance->y);
    return true;
}
// The cast is unchecked: the caller must already know that self is an instance, as a plain struct
// here would be undefined behaviour. SetX above does check, through INSTANCE_OR_FAIL.
void SetXReal(QZObjectBase* self, double value) { static_cast<CInstance*>(self)->SetX(float(value)); }
bool GetY(QZObjectBase* self, int32_t, RValue* result) {
    INSTANCE_OR_FAIL(instance);
    return Real(result, instance->y);
}
bool SetY(QZObjectBase* self, int32_t, const RValue* value) {
    INSTANCE_OR_FAIL(instance);
    instance->SetPosition(instance->x, SingleOf(value));
    return true;
}

void SetYReal(QZObjectBase* self, double value) { static_cast<CInstance*>(self)->SetY(float(value)); }

bool GetObjectIndex(QZObjectBase* self, int32_t, RValue* result) {
    INSTANCE_OR_FAIL(instance);
    return Ref(result, REFTYPE_OBJECT, instance->objectIndex);
}

bool GetId(QZObjectBase* self, int32_t, RValue* result) {
    // Three cases in order: an instance gives a typed reference to its id, a null self fails the
    // read, and any other object falls through to -1. INSTANCE_OR_FAIL is not used because it
    // would not let the last case succeed.
    if (CInstance* instance = InstanceOf(self)) return Ref(result, REFTYPE_INSTANCE, instance->id);
    if (!self) return false;
    // A plain struct has no instance id.
    return Real(result, -1);
}

bool SetSolid(QZObjectBase* self, int32_t, const RValue* value) {
    INSTANCE_OR_FAIL(instance);
    if (FlagNonZero(value)) {
        // The box is marked stale together with the solid bit, before the update is queued. This
        // happens even if the instance was already solid.
        instance->instanceFlags |= INSTANCE_SOLID | INSTANCE_BBOX_DIRTY;
        instance->QueueCollisionUpdate();
        return true;
    }
    instance->instanceFlags &= ~uint32_t(INSTANCE_SOLID);
    // A type that neither takes part in collision events nor is tested through the index has no
    // reason to stay in it once it is not solid.
    const CObjectType* type = instance->objectType;
    // An instance without an object type counts as having no flags, so it is taken out of the
    // index as well.
    const uint32_t typeFlags = type ? type->flags : 0;
    // Either flag alone is enough to keep the instance in the index; the mask is zero only when
    // both are clear.
    if (!(typeFlags & (OBJECT_COLLISION_EVENTS | OBJECT_INDEXED))) instance->RemoveFromCollisionIndex();
    return true;
}

bool GetDepth(QZObjectBase* self, int32_t, RValue* result) {
    INSTANCE_OR_FAIL(instance);
    return Real(result, instance->depth);
}
bool SetDepth(QZObjectBase* self, int32_t, const RValue* value) {
    INSTANCE_OR_FAIL(instance);
    // Narrowed before the comparison, so that both sides have single precision. Writing 0.1 twice
    // is then seen as no change; compared as a double, 0.1 would differ from its stored single and
    // SetDepth would run every time.
    const float depth = SingleOf(value);
    if (depth == instance->depth) return true;  // a NaN never equals: it is always stored
    instance->SetDepth(depth);
    return true;
}

bool GetLayer(QZObjectBase* self, int32_t, RValue* result) {
    INSTANCE_OR_FAIL(instance);
    // The answer stays -1 in four cases: the instance is on no layer, no room is running, the room
    // has no layer with that id, or the layer is an automatic one. The && order matters, since
    // layer is looked at only after LayerWithId has filled it.
    int32_t id = -1;
    if (instance->instanceFlags & INSTANCE_ON_LAYER) {
        LayerRef layer;
        if (RoomState* room = RunningRoom(); room && room->LayerWithId(instance->layerId, &layer) && !layer.automatic)
            id = layer.id;
    }
    return Real(result, id);
}
bool SetLayer(QZObjectBase* self, int32_t, const RValue* value) {
    INSTANCE_OR_FAIL(instance);
    RoomState* room = RunningRoom();
    if (room) {
        // Must run before layerId is overwritten: the room is given only the instance, whose
        // layerId still names the layer it is leaving.
        room->TakeOffLayer(instance);
    } else {
        instance->layerId = -1;
        // With no room to do the detaching, the flag is cleared by hand, so the instance does not
        // claim to be on a layer it was never placed on.
        instance->instanceFlags &= ~uint32_t(INSTANCE_ON_LAYER);
    }
    instance->layerId = TruncatedOf(value);
    // An id no layer has is remembered; the instance stays on no layer.
    LayerRef layer;
    // PlaceOnLayer also gets only the instance, so the new id has to be stored by now. After layer
    // = 99 in a room without such a layer, layerId holds 99 while GetLayer reports -1.
    if (room && room->LayerWithId(instance->layerId, &layer)) room->PlaceOnLayer(instance);
    return true;
}

bool GetSequenceInstance(QZObjectBase* self, int32_t, RValue* result) {
    INSTANCE_OR_FAIL(instance);
    // No owning sequence reads as undefined and is not an error, so scripts can test for it.
    auto* owner = static_cast<QZObjectBase*>(instance->sequenceOwner);
    if (!owner) return Undefined(result);
    result->Free();
    result->InitObject(owner);
    return true;
}

bool SetDrawnBySequence(QZObjectBase* self, int32_t, const RValue* value) {
    INSTANCE_OR_FAIL(instance);
    // A single value serves as an array of one, read at position 0. The copy is needed because
    // value is const and cannot be handed over as a plain RValue pointer.
    RValue copy = *value;  // Arg_GetBool reads an argument array
    if (Arg_GetBool(&copy, 0))
        instance->instanceFlags |= INSTANCE_DRAWN_BY_SEQUENCE;
    else
        instance->instanceFlags &= ~uint32_t(INSTANCE_DRAWN_BY_SEQUENCE);
    return true;
}

// A row may carry two more entries after its getter and setter: the float field itself and a
// setter that takes a double directly. Rows that leave them out get them default-initialised. Both
// setters of a row must have the same effect: x and y therefore use SetXReal and SetYReal, which
// call the instance's own methods, while xprevious and the other STORED_FLOAT rows have no coupled
// state here and write the field. The order of the rows fixes the variables' ids.
FLOAT_FIELD_ROWS_BEGIN
const VariableRow kRows[] = {
    {"x", GetX, SetX, INSTANCE_FLOAT_FIELD(x), SetXReal},
    {"y", GetY, SetY, INSTANCE_FLOAT_FIELD(y), SetYReal},
    {"xprevious", STORED_FLOAT(xprevious)},
    {"yprevious", STORED_FLOAT(yprevious)},
    {"xstart", STORED_FLOAT(xstart)},
    {"ystart", STORED_FLOAT(ystart)},
    {"hspeed", FLOAT_THROUGH(hspeed, SetHSpeed)},
    {"vspeed", FLOAT_THROUGH(vspeed, SetVSpeed)},
    {"direction", FLOAT_THROUGH(direction, SetDirection)},
    {"speed", FLOAT_THROUGH(speed, SetSpeed)},
    {"friction", STORED_FLOAT(friction)},
    {"gravity", STORED_FLOAT(gravity)},
    {"gravity_direction", STORED_FLOAT(gravityDirection)},
    {"in_collision_tree", FLAG_READ(INSTANCE_IN_COLLISION_INDEX), nullptr},
    {"object_index", GetObjectIndex, nullptr},
    {"id", GetId, nullptr},
    {"solid", FLAG_READ(INSTANCE_SOLID), SetSolid},
    {"visible", FLAG_NON_ZERO(INSTANCE_VISIBLE)},
    {"managed", FLAG_READ(INSTANCE_MANAGED), nullptr},
    {"persistent", FLAG_NON_ZERO(INSTANCE_PERSISTENT)},
    {"depth", GetDepth, SetDepth},
    {"bbox_left", BBOX_SIDE(bboxLeft)},
    {"bbox_right", BBOX_SIDE(bboxRight)},
    {"bbox_top", BBOX_SIDE(bboxTop)},
    {"bbox_bottom", BBOX_SIDE(bboxBottom)},
    {"layer", GetLayer, SetLayer},
    {"in_sequence", FLAG_READ(INSTANCE_IN_SEQUENCE), nullptr},
    {"sequence_instance", GetSequenceInstance, nullptr},
    {"drawn_by_sequence", FLAG_READ(INSTANCE_DRAWN_BY_SEQUENCE), SetDrawnBySequence},
};
FLOAT_FIELD_ROWS_END

}  // namespace

// The table has internal linkage, so this function is the way other code reaches the rows.
VariableFamily PositionFamily() { return FamilyOf(kRows); }

}  // namespace variables
