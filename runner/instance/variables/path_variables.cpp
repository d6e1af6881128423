// Path following, timeline and alarms of the instance that is self. The path-and-timeline record
// is made by the first write of any of its fields; reads of an instance without one give the
// defaults below.
#include "runner/instance/instance.h"
#include "runner/instance/variables/variable_values.h"

namespace variables {
namespace {

// A field of the record read as a real, with the value read while there is no record.
#define RECORD_READ(field, missing)                                                     \
    [](QZObjectBase* self, int32_t, RValue* result) -> bool {                          \
        INSTANCE_OR_FAIL(instance);                                                     \
        return Real(result, instance->pathRecord ? double(instance->pathRecord->field)  \
                                                 : double(missing));                   \
    }

// A float field of the record stored as a single (the record made first).
#define RECORD_FLOAT(field)                                                    \
    [](QZObjectBase* self, int32_t, const RValue* value) -> bool {            \
        INSTANCE_OR_FAIL(instance);                                            \
        instance->PathRecord().field = SingleOf(value);                        \
        return true;                                                           \
    }

// An int field of the record: the value narrowed to single, then the nearest int32.
#define RECORD_NEAREST_OF_SINGLE(field)                                        \
    [](QZObjectBase* self, int32_t, const RValue* value) -> bool {            \
        INSTANCE_OR_FAIL(instance);                                            \
        instance->PathRecord().field = Nearest(double(SingleOf(value)));       \
        return true;                                                           \
    }

#define TIMELINE_FLAG(bit)                                                     \
    [](QZObjectBase* self, int32_t, RValue* result) -> bool {                 \
        INSTANCE_OR_FAIL(instance);                                            \
        return Flag(result, (instance->instanceFlags & (bit)) != 0);          \
    },                                                                         \
    [](QZObjectBase* self, int32_t, const RValue* value) -> bool {            \
        INSTANCE_OR_FAIL(instance);                                            \
        if (FlagAtLeastOne(value))                                             \
            instance->instanceFlags |= (bit);                                  \
        else                                                                   \
            instance->instanceFlags &= ~uint32_t(bit);                         \
        return true;                                                           \
    }

bool GetPathIndex(QZObjectBase* self, int32_t, RValue* result) {
    INSTANCE_OR_FAIL(instance);
    return Ref(result, REFTYPE_PATH, instance->pathRecord ? instance->pathRecord->pathIndex : -1);
}
bool SetPathPosition(QZObjectBase* self, int32_t, const RValue* value) {
    INSTANCE_OR_FAIL(instance);
    instance->SetPathPosition(SingleOf(value));
    return true;
}
bool SetPathPositionPrevious(QZObjectBase* self, int32_t, const RValue* value) {
    INSTANCE_OR_FAIL(instance);
    instance->SetPathPositionPrevious(SingleOf(value));
    return true;
}

// Indices 0 to 11 select an alarm; any other (no index included) selects alarm 0.
int32_t AlarmSlot(int32_t index) { return index >= 0 && index < kAlarmCount ? index : 0; }

bool GetAlarm(QZObjectBase* self, int32_t index, RValue* result) {
    INSTANCE_OR_FAIL(instance);
    return Real(result, instance->GetAlarm(AlarmSlot(index)));
}
bool SetAlarm(QZObjectBase* self, int32_t index, const RValue* value) {
    INSTANCE_OR_FAIL(instance);
    instance->SetAlarm(AlarmSlot(index), TruncatedOf(value));
    return true;
}

const VariableRow kPathRows[] = {
    {"alarm", GetAlarm, SetAlarm},
    {"path_index", GetPathIndex, nullptr},
    {"path_position", RECORD_READ(pathPosition, 0), SetPathPosition},
    {"path_positionprevious", RECORD_READ(pathPositionPrevious, 0), SetPathPositionPrevious},
    {"path_speed", RECORD_READ(pathSpeed, 0), RECORD_FLOAT(pathSpeed)},
    {"path_scale", RECORD_READ(pathScale, 1), RECORD_FLOAT(pathScale)},
    {"path_orientation", RECORD_READ(pathOrientation, 0), RECORD_FLOAT(pathOrientation)},
    {"path_endaction", RECORD_READ(pathEndAction, 0), RECORD_NEAREST_OF_SINGLE(pathEndAction)},
    {"timeline_index", RECORD_READ(timelineIndex, -1), RECORD_NEAREST_OF_SINGLE(timelineIndex)},
    {"timeline_position", RECORD_READ(timelinePosition, -1), RECORD_FLOAT(timelinePosition)},
    {"timeline_speed", RECORD_READ(timelineSpeed, -1), RECORD_FLOAT(timelineSpeed)},
    {"timeline_running", TIMELINE_FLAG(INSTANCE_TIMELINE_RUNNING)},
    {"timeline_loop", TIMELINE_FLAG(INSTANCE_TIMELINE_LOOPS)},
};

}  // namespace

VariableFamily PathFamily() { return FamilyOf(kPathRows); }

}  // namespace variables
