/*
 * Turns live game state into the flat binary records of the debugger's replies. A list of
 * variables is a placeholder count, the entries that pass the filters, and then the patched count,
 * since the number is known only after the walk. Values go through DebugRecord_Value, whose
 * leading kind word tells the reader what follows. The two find functions go the other way, from
 * an address to a live pointer, by comparing it with what the collector's table holds and never
 * reading through the address itself.
 */
#include "runner/debugger/debug_records.h"

#include <cstring>

#include "runner/instance/bbox.h"
#include "runner/instance/instance.h"
#include "runner/instance/object_type.h"
#include "runner/script/registry/builtin_variables.h"
#include "runner/script/registry/variable_registry.h"
#include "runner/script/value/gc_internal.h"
#include "runner/script/value/object_base.h"
#include "runner/script/value/ref_array.h"
#include "runner/script/value/ref_string.h"
#include "runner/script/value/conversions.h"
#include "runner/script/value/rvalue.h"
#include "runner/script/value/variable_map.h"
#include "runner/sprite/sprite.h"

namespace debug_records_cpp {

// A built-in instance variable read as a script reads it; false (result unset) when the table has
// no such row or its getter gives nothing.
bool ReadBuiltin(CInstance* in, const char* name, RValue* result) {
    // Set before any return, so the caller can free the result whether or not the read worked. On
    // success the value is not freed here: that is left to the caller.
    result->InitUnset();
    const int32_t id = BuiltinVar_Find(name);
    const BuiltinVariableEntry* row = BuiltinVar_Entry(id);
    if (!row || !row->getter) return false;
    RValue value;
    value.InitUnset();
    if (!row->getter(in, int32_t(0x80000000u), &value)) {
        value.Free();
        return false;
    }
    *result = value;
    return true;
}

// Its number (a flag as 0 or 1); 0 when it reads nothing numeric.
double BuiltinNumber(CInstance* in, const char* name) {
    RValue value;
    double number = 0;
    // An undefined value keeps the 0 and does not reach the conversion.
    if (ReadBuiltin(in, name, &value) && value.Kind() != VALUE_UNDEFINED) number = RValue_ToReal(value);
    value.Free();
    return number;
}

}  // namespace debug_records_cpp

using namespace debug_records_cpp;

void DebugRecord_Value(PacketWriter& w, const RValue& value) {
    // The stored kind goes out whole, while the payload below is chosen by Kind().
    w.U32(value.kind);
    switch (value.Kind()) {
        case VALUE_REAL:
        case VALUE_BOOL: w.F64(value.real); break;
        // The text "hi" goes as the kind, the length 3 and the bytes h, i and zero; a null string
        // goes as "<null>".
        case VALUE_STRING: w.String(value.str ? RValue_StringText(value) : nullptr); break;
        // These are sent as their raw 64 bits and not followed, so the record stays at 12 bytes
        // whatever an array holds, and an array that contains itself cannot make this recurse.
        case VALUE_ARRAY:
        case VALUE_PTR:
        case VALUE_INT64:
        case VALUE_REF: w.U64(value.bits); break;
        case VALUE_OBJECT:
            // The address is followed by the object's kind, so the reader knows what it points to;
            // a null object gives two zeros.
            w.U64(uint64_t(reinterpret_cast<uintptr_t>(value.obj)));
            w.S32(value.obj ? value.obj->objectKind : 0);
            break;
        case VALUE_INT32: w.S32(int32_t(value.bits & 0xFFFFFFFFu)); break;
        // Undefined and unset values are the kind word alone, with no payload.
        default: break;
    }
}

void DebugRecord_Variables(PacketWriter& w, QZObjectBase* object, int32_t nameLimit) {
    const size_t count = w.Placeholder();
    uint32_t n = 0;
    if (const VariableMap* map = object ? object->variables : nullptr) {
        const VariableMap::Entry* entries = map->Entries();
        for (int32_t i = 0; i < map->Capacity(); ++i) {
            const VariableMap::Entry& e = entries[i];
            // The walk goes over table slots, not variables, so empty ones are passed by.
            // VALUE_UNSET is masked because Kind() is compared in its masked form.
            if (e.hash == 0 || !e.cell || e.cell->Kind() == (VALUE_UNSET & KIND_MASK)) continue;
            // With the limit 100000, id 42 goes as 42, while id 100005 goes as -1 and its name;
            // the -1 tells the reader that a string comes before the value.
            if (e.id < nameLimit) {
                w.S32(e.id);
            } else {
                w.S32(-1);
                w.String(Variable_GetName(0, e.id));
            }
            DebugRecord_Value(w, *e.cell);
            ++n;
        }
    }
    w.Patch(count, n);
}

void DebugRecord_Locals(PacketWriter& w, QZObjectBase* locals, bool entries) {
    const size_t count = w.Placeholder();
    uint32_t n = 0;
    // Both entries and locals must hold before the map is read; otherwise the record is still
    // written, as a lone count of 0.
    if (const VariableMap* map = entries && locals ? locals->variables : nullptr) {
        const VariableMap::Entry* cells = map->Entries();
        for (int32_t i = 0; i < map->Capacity(); ++i) {
            const VariableMap::Entry& e = cells[i];
            if (e.hash == 0 || !e.cell || e.cell->Kind() == (VALUE_UNSET & KIND_MASK)) continue;
            w.S32(e.id);
            DebugRecord_Value(w, *e.cell);
            ++n;
        }
    }
    w.Patch(count, n);
}

void DebugRecord_Struct(PacketWriter& w, QZObjectBase* object) {
    const size_t count = w.Placeholder();
    uint32_t n = 0;
    // The struct and its prototypes, short of the root prototype and method prototypes; a
    // prototype loop (which the runtime never makes) ends at the first object seen again.
    int32_t guard = 0;
    // The guard bounds the walk at 64 objects. Names are not merged: a variable set on the struct
    // and on a prototype is sent twice, the struct's own first.
    for (QZObjectBase* o = object; o && guard < 64; o = o->prototype, ++guard) {
        // The test against object lets a struct that has no prototype still list its own
        // variables.
        if (o != object && !o->prototype) break;  // the root prototype
        // Skips this object's variables only; the walk goes on to its prototype.
        if (o->className && std::strcmp(o->className, "[[Method]]") == 0) continue;
        const VariableMap* map = o->variables;
        if (!map) continue;
        const VariableMap::Entry* entries = map->Entries();
        for (int32_t i = 0; i < map->Capacity(); ++i) {
            const VariableMap::Entry& e = entries[i];
            if (e.hash == 0 || !e.cell || e.cell->Kind() == (VALUE_UNSET & KIND_MASK)) continue;
            w.String(Variable_GetName(0, e.id));
            DebugRecord_Value(w, *e.cell);
            ++n;
        }
    }
    w.Patch(count, n);
}

void DebugRecord_Globals(PacketWriter& w, bool entries) {
    const size_t count = w.Placeholder();
    uint32_t n = 0;
    const VariableMap* map = entries && g_GlobalObject ? g_GlobalObject->variables : nullptr;
    if (map) {
        const VariableMap::Entry* table = map->Entries();
        for (int32_t i = 0; i < map->Capacity(); ++i) {
            const VariableMap::Entry& e = table[i];
            // Ids below 100000 are left out, and the rest are sent from zero: id 100007 goes as 7,
            // so the reader must add the base back.
            if (e.hash == 0 || !e.cell || e.id < 100000) continue;
            const RValue& v = *e.cell;
            if (v.Kind() == (VALUE_UNSET & KIND_MASK)) continue;
            // Globals that hold methods or containers are neither sent nor counted; a null object
            // value is still sent.
            if (v.Kind() == VALUE_OBJECT && v.obj &&
                (v.obj->objectKind == OBJECT_KIND_METHOD || v.obj->objectKind == OBJECT_KIND_CONTAINER))
                continue;
            w.S32(e.id - 100000);
            DebugRecord_Value(w, v);
            ++n;
        }
    }
    w.Patch(count, n);
}

void DebugRecord_SelfOrOther(PacketWriter& w, QZObjectBase* object) {
    if (object && object->IsInstance()) {
        w.U32(uint32_t(static_cast<CInstance*>(object)->id));
        return;
    }
    w.U32(0xFFFFFFFFu);
    RValue v;
    // Built by hand around a borrowed pointer just for the write, so nothing is freed afterwards.
    if (object) {
        v.kind = VALUE_OBJECT;
        v.flags = 0;
        v.obj = object;
    } else {
        v.InitUnset();
    }
    DebugRecord_Value(w, v);
}

// The fields have no tags, so the reader finds them by position: adding, removing or resizing one
// shifts everything after it.
void DebugRecord_Instance(PacketWriter& w, CInstance* in) {
    w.U32(uint32_t(in->id));
    w.U32(uint32_t(in->objectIndex));
    for (float f : {in->x, in->y, in->direction, in->friction, in->gravity, in->gravityDirection, in->hspeed,
                    in->vspeed, in->speed, in->xprevious, in->yprevious})
        w.F32(f);
    w.U32(uint32_t(in->spriteIndex));
    w.F32(in->imageAlpha);
    w.F32(in->imageAngle);
    w.U32(in->imageBlend);
    w.F32(in->GetImageIndex());
    w.U32(uint32_t(in->GetImageNumber()));
    w.F32(in->imageSpeed);
    w.F32(in->imageXScale);
    w.F32(in->imageYScale);
    for (int32_t i = 0; i < kAlarmCount; ++i) w.U32(uint32_t(in->GetAlarm(i)));
    const InstancePathRecord* path = in->pathRecord;
    // Without a path record the fields are still written, with index -1, scale 1 and zeros for the
    // rest, to keep the later positions.
    w.U32(path ? uint32_t(path->pathIndex) : 0xFFFFFFFFu);
    w.F32(path ? path->pathPosition : 0.0f);
    w.F32(path ? path->pathPositionPrevious : 0.0f);
    w.U32(path ? uint32_t(path->pathEndAction) : 0u);
    w.F32(path ? path->pathScale : 1.0f);
    w.F32(path ? path->pathSpeed : 0.0f);
    w.F32(path ? path->pathOrientation : 0.0f);
    w.F32(in->xstart);
    w.F32(in->ystart);
    w.U32((in->objectType && (in->objectType->flags & OBJECT_PERSISTENT)) ? 1u : 0u);
    w.F32(in->depth);
    w.U32((in->instanceFlags & INSTANCE_VISIBLE) ? 1u : 0u);
    w.S32(in->maskIndex);
    w.U32((in->instanceFlags & INSTANCE_SOLID) ? 1u : 0u);
    // The stored box may be out of date after a change to the instance, so it is recomputed before
    // its edges are read.
    if (in->instanceFlags & INSTANCE_BBOX_DIRTY) Compute_BoundingBox(in, true);
    for (float f : {in->bboxTop, in->bboxBottom, in->bboxLeft, in->bboxRight}) w.F32(f);
    const CSprite* sprite = Sprite_FromIndex(in->spriteIndex);
    // Scaled size and origin keep the sign of the scale: a sprite 32 wide at scale -2 gives -64.
    w.F32(sprite ? float(sprite->width) * in->imageXScale : 0.0f);
    w.F32(sprite ? float(sprite->height) * in->imageYScale : 0.0f);
    w.F32(sprite ? float(sprite->xorigin) * in->imageXScale : 0.0f);
    w.F32(sprite ? float(sprite->yorigin) * in->imageYScale : 0.0f);
    // Fields 57 to 74: the body as the phy_* variables read it; zeros of their widths without one.
    if (in->physicsObject) {
        for (const char* name : {"phy_active", "phy_fixed_rotation"}) w.U32(uint32_t(BuiltinNumber(in, name)));
        for (const char* name : {"phy_angular_velocity", "phy_linear_velocity_x", "phy_linear_velocity_y", "phy_speed_x",
                                 "phy_speed_y", "phy_position_x", "phy_position_y", "phy_rotation"})
            w.F32(float(BuiltinNumber(in, name)));
        w.U32(uint32_t(BuiltinNumber(in, "phy_bullet")));
        w.F32(float(BuiltinNumber(in, "phy_com_x")));
        w.F32(float(BuiltinNumber(in, "phy_com_y")));
        w.U32(uint32_t(BuiltinNumber(in, "phy_dynamic")));
        w.U32(uint32_t(BuiltinNumber(in, "phy_kinematic")));
        w.F32(float(BuiltinNumber(in, "phy_inertia")));
        w.F32(float(BuiltinNumber(in, "phy_mass")));
        w.U32(uint32_t(BuiltinNumber(in, "phy_sleeping")));
    } else {
        // Must match the branch above field for field: both write 18 fields of four bytes, 72 in
        // all.
        w.U32(0), w.U32(0), w.F32(0);
        for (int i = 0; i < 7; ++i) w.F32(0);
        w.U32(0), w.F32(0), w.F32(0), w.U32(0), w.U32(0), w.F32(0), w.F32(0), w.U32(0);
    }
    // The timeline's index, speed and position live in the path record too and go as -1 without
    // one; running and looping are instance flags and are read either way.
    w.U32(path ? uint32_t(path->timelineIndex) : 0xFFFFFFFFu);
    w.U32((in->instanceFlags & INSTANCE_TIMELINE_RUNNING) ? 1u : 0u);
    w.F32(path ? path->timelineSpeed : -1.0f);
    w.F32(path ? path->timelinePosition : -1.0f);
    w.U32((in->instanceFlags & INSTANCE_TIMELINE_LOOPS) ? 1u : 0u);
    w.F32(float(in->layerId));
    RValue sequence;
    // A failed read still writes a value record, just the unset kind word, so the variable list
    // after it starts where the reader expects.
    if (!ReadBuiltin(in, "sequence_instance", &sequence)) sequence.InitUnset();
    DebugRecord_Value(w, sequence);
    sequence.Free();
    DebugRecord_Variables(w, in, 100000);
}

QZObjectBase* Debug_FindObject(uint64_t address) {
    if (address == 0) return nullptr;
    // Each lookup scans the whole table up to its capacity, and an address that matches no entry
    // gives null.
    for (int32_t i = 0; i < g_GCTable.capacity; ++i) {
        QZObjectBase* o = g_GCTable.entries[i];
        if (o && uint64_t(reinterpret_cast<uintptr_t>(o)) == address) return o;
    }
    return nullptr;
}

RefArray* Debug_FindArray(uint64_t address) {
    if (address == 0) return nullptr;
    for (int32_t i = 0; i < g_GCTable.capacity; ++i) {
        QZObjectBase* o = g_GCTable.entries[i];
        // The kind is checked before the cast, which holds only for array entries. The address
        // compared is that of the array record the entry points to, not of the entry itself.
        if (!o || o->objectKind != OBJECT_KIND_ARRAY) continue;
        RefArray* array = static_cast<GCArrayThing*>(o)->array;
        if (array && uint64_t(reinterpret_cast<uintptr_t>(array)) == address) return array;
    }
    return nullptr;
}
