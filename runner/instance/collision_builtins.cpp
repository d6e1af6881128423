#include "runner/instance/collision_builtins.h"

#include <cmath>

#include "runner/instance/builtin_reads.h"
#include "runner/instance/instance.h"
#include "runner/instance/instance_commands.h"
#include "runner/instance/movement_commands.h"
#include "runner/script/error/error.h"

using namespace instance_args;

namespace {

// Reads the coordinates and flags of a shape query so that a wrong argument is reported as it
// will be once the query is built: floats at [0, floats), booleans at the given positions.
void ReadShapeArguments(int32_t argc, RValue* args, int32_t floats, int32_t firstBool, int32_t boolCount) {
    for (int32_t i = 0; i < floats; ++i) (void)Float(argc, args, i);
    for (int32_t i = 0; i < boolCount; ++i) (void)Bool(argc, args, firstBool + i);
}

// -1 and -2 given as plain numbers name the calling and the other instance.
void TranslateSelfAndOther(RValue& target, QZObjectBase* self, QZObjectBase* other) {
    const uint32_t kind = target.Kind();
    if (kind != VALUE_REAL && kind != VALUE_INT32 && kind != VALUE_INT64) return;
    const double value = target.AsReal();
    CInstance* named = value == -1 ? AsInstance(self) : value == -2 ? AsInstance(other) : nullptr;
    if (named) target.SetRealFromInt(named->id);
}

void SetHit(RValue& result, int64_t payload) {
    if (payload == -1) return SetNoone(result);
    result.Free();
    result.bits = uint64_t(payload);
    result.flags = 0;
    result.kind = VALUE_REF;
}

}  // namespace

// --- shape and point queries: nothing to meet without collision geometry ---------------------------

void F_CollisionPoint(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    ReadShapeArguments(argc, args, 2, 3, 2);
    SetNoone(result);
}

void F_CollisionPointList(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    ReadShapeArguments(argc, args, 2, 3, 2);
    result.SetReal(0);
}

void F_CollisionRectangle(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    ReadShapeArguments(argc, args, 4, 5, 2);
    SetNoone(result);
}

void F_CollisionRectangleList(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    ReadShapeArguments(argc, args, 4, 5, 2);
    result.SetReal(0);
}

void F_CollisionCircle(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    ReadShapeArguments(argc, args, 3, 4, 2);
    SetNoone(result);
}

void F_CollisionCircleList(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    ReadShapeArguments(argc, args, 3, 4, 2);
    result.SetReal(0);
}

void F_CollisionEllipse(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    ReadShapeArguments(argc, args, 4, 5, 2);
    SetNoone(result);
}

void F_CollisionEllipseList(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    ReadShapeArguments(argc, args, 4, 5, 2);
    result.SetReal(0);
}

void F_CollisionLine(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    ReadShapeArguments(argc, args, 4, 5, 2);
    SetNoone(result);
}

void F_CollisionLineList(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    ReadShapeArguments(argc, args, 4, 5, 2);
    result.SetReal(0);
}

void F_InstancePosition(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    ReadShapeArguments(argc, args, 2, 0, 0);
    SetNoone(result);
}

// Registered with four arguments; its fifth (ordered) is read only when it was passed.
void F_InstancePositionList(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    ReadShapeArguments(argc, args, 2, 4, argc > 4 ? 1 : 0);
    result.SetReal(0);
}

void F_PositionEmpty(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    ReadShapeArguments(argc, args, 2, 0, 0);
    result.SetReal(1);
}

void F_PositionMeeting(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    ReadShapeArguments(argc, args, 2, 0, 0);
    result.SetReal(0);
}

void F_PositionDestroy(RValue&, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    const float x = Float(argc, args, 0);
    const float y = Float(argc, args, 1);
    Command_PositionDestroy(x, y);
}

void F_PositionChange(RValue&, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    const float x = Float(argc, args, 0);
    const float y = Float(argc, args, 1);
    const int32_t object = Int32(argc, args, 2);
    const bool perform = Bool(argc, args, 3);
    Command_PositionChange(x, y, object, perform);
}

// --- placing self: through the collision hooks --------------------------------------------------

void F_InstancePlace(RValue& result, QZObjectBase* self, QZObjectBase*, int32_t argc, RValue* args) {
    const float x = Float(argc, args, 0);
    const float y = Float(argc, args, 1);
    SetNoone(result);
    CInstance* instance = RequireSelf(self);
    if (!instance) return;
    SetHit(result, Command_PlaceMeetingTarget(instance, x, y, At(argc, args, 2)));
}

void F_InstancePlaceList(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    ReadShapeArguments(argc, args, 2, 4, 1);
    result.SetReal(0);
}

void F_PlaceFree(RValue& result, QZObjectBase* self, QZObjectBase*, int32_t argc, RValue* args) {
    const float x = Float(argc, args, 0);
    const float y = Float(argc, args, 1);
    CInstance* instance = RequireSelf(self);
    result.SetReal(!instance || Command_PlaceFree(instance, x, y) ? 1 : 0);
}

void F_PlaceEmpty(RValue& result, QZObjectBase* self, QZObjectBase*, int32_t argc, RValue* args) {
    const float x = Float(argc, args, 0);
    const float y = Float(argc, args, 1);
    CInstance* instance = RequireSelf(self);
    bool empty = true;
    if (instance) {
        empty = argc >= 3 ? Command_PlaceMeetingTarget(instance, x, y, args[2]) == -1
                          : Command_PlaceEmpty(instance, x, y, -3);
    }
    result.SetReal(empty ? 1 : 0);
}

void F_PlaceMeeting(RValue& result, QZObjectBase* self, QZObjectBase* other, int32_t argc, RValue* args) {
    const float x = Float(argc, args, 0);
    const float y = Float(argc, args, 1);
    result.SetReal(0);
    CInstance* instance = RequireSelf(self);
    if (!instance) return;
    RValue target = At(argc, args, 2);  // a bitwise view; the translation makes a number
    TranslateSelfAndOther(target, self, other);
    result.SetReal(Command_PlaceMeetingTarget(instance, x, y, target) != -1 ? 1 : 0);
}

void F_PlaceSnapped(RValue& result, QZObjectBase* self, QZObjectBase*, int32_t argc, RValue* args) {
    const double hsnap = Real(argc, args, 0);
    const double vsnap = Real(argc, args, 1);
    result.SetReal(0);
    CInstance* instance = RequireSelf(self);
    if (!instance) return;
    auto offGrid = [](double value, double snap) {
        return snap > 0 && std::fabs(value - std::nearbyint(value / snap) * snap) >= 0.001;
    };
    result.SetReal(offGrid(instance->x, hsnap) || offGrid(instance->y, vsnap) ? 0 : 1);
}
