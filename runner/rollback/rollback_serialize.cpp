/*
 * Writes the managed instances of the running room into one flat byte record, together with the
 * frame number, room, last synced input and random state. Saving lists the instances, builds a
 * writer that knows each one's position and serializes them in that order, while values recurse
 * through structs, arrays and containers. The writer remembers the structs and arrays it has
 * written, so one met again is named by its number. The fixed fields carry no names or lengths, so
 * a reader must take them in exactly this order. Preferences reuse the same value format.
 */
#include "runner/rollback/rollback_serialize.h"

#include <algorithm>
#include <cstring>

#include "runner/builtin/method_builtins.h"
#include "runner/instance/bbox.h"
#include "runner/instance/instance.h"
#include "runner/instance/room_state.h"
#include "runner/platform/random.h"
#include "runner/rollback/rollback_containers.h"
#include "runner/rollback/rollback_input.h"
#include "runner/script/error/error.h"
#include "runner/script/registry/variable_registry.h"
#include "runner/script/value/conversions.h"
#include "runner/script/value/object_base.h"
#include "runner/script/value/ref_array.h"
#include "runner/script/value/ref_string.h"
#include "runner/script/value/rvalue.h"
#include "runner/script/value/script_ref.h"
#include "runner/script/value/variable_map.h"
#include "runner/sequence/anim_curve.h"

// A null text becomes the bytes 4 and 0, which keeps it apart from an empty text, written as a
// lone 0.
void StateWriter::Text(const char* text) {
    if (!text) {
        U8(4);
        U8(0);
        return;
    }
    Raw(text, std::strlen(text));
    U8(0);
}

// Maps each instance id to its index in the list. The list must be the one whose records are
// written, in the same order, or references would point at the wrong record.
RollbackWriter::RollbackWriter(const std::vector<CInstance*>& instances) {
    for (size_t i = 0; i < instances.size(); ++i) positions_.emplace(instances[i]->id, int32_t(i));
}

int32_t RollbackWriter::PositionOf(int32_t id) const {
    auto it = positions_.find(id);
    return it == positions_.end() ? -1 : it->second;
}

int32_t RollbackWriter::Find(const void* object) const {
    auto it = objects_.find(object);
    return it == objects_.end() ? -1 : it->second;
}

int32_t RollbackWriter::Record(const void* object) {
    const int32_t id = nextRefId_++;
    objects_[object] = id;
    return id;
}

// Keeps the order of the active list, which positions, ids and records all follow. Instances
// destroyed or being destroyed are left out, and without a running room the list is empty.
std::vector<CInstance*> Rollback_ManagedInstances() {
    std::vector<CInstance*> kept;
    RoomState* room = RunningRoom();
    if (!room) return kept;
    for (CInstance* instance : room->active)
        if ((instance->instanceFlags & INSTANCE_MANAGED) &&
            !(instance->instanceFlags & (INSTANCE_DESTROYED | INSTANCE_BEING_DESTROYED)))
            kept.push_back(instance);
    return kept;
}

namespace rollback_serialize_cpp {

// The reference prefix; true when nothing more is to be written (root or already written).
bool WriteReference(RollbackWriter& writer, StateWriter& out, QZObjectBase* root, const void* object) {
    if (root && object == root) {
        out.U8(kRefRoot);
        return true;
    }
    const int32_t existing = writer.Find(object);
    if (existing >= 0) {
        out.U8(kRefExisting);
        out.I32(existing);
        return true;
    }
    out.U8(kRefNew);
    // Recorded before the contents are written, so a struct that holds itself finds its own number
    // on the way down and the recursion ends.
    out.I32(writer.Record(object));
    return false;
}

void WritePoint(StateWriter& out, const CCurvePoint* p) {
    for (float v : {p->posx, p->value, p->inDx, p->inDy, p->outDx, p->outDy}) out.F32(v);
}

void WriteChannel(StateWriter& out, const CAnimCurveChannel* c) {
    out.Text(c->Name());
    out.I32(c->type);
    out.I32(c->iterations);
    out.I32(int32_t(c->points.size()));
    for (const CCurvePoint* p : c->points) WritePoint(out, p);
}

bool WriteObject(RollbackWriter& writer, StateWriter& out, QZObjectBase* root, QZObjectBase* object) {
    out.I32(object ? 0 : 1);
    if (!object) return true;
    out.I32(object->objectKind);
    // An instance is named by id and object index, its contents not written in place; -1 stands
    // for the root itself.
    if (object->IsInstance()) {
        auto* instance = static_cast<CInstance*>(object);
        out.I32(object == root ? -1 : instance->id);
        out.I32(instance->objectIndex);
        return true;
    }
    if (WriteReference(writer, out, root, object)) return true;
    // The part special to a kind comes first; kinds with and without a case here then end with
    // their member list.
    switch (object->objectKind) {
        case OBJECT_KIND_METHOD: {
            auto* method = static_cast<CScriptRef*>(object);
            out.I32(Method_GetFunctionIndex(method));
            const bool bound = method->boundSelf.Kind() != VALUE_UNSET;
            out.I32(bound ? 1 : 0);
            if (bound) Rollback_SerializeValue(writer, out, root, method->boundSelf);
            break;
        }
        case OBJECT_KIND_ANIMCURVE: {
            auto* curve = static_cast<CAnimCurve*>(object);
            out.Text(curve->Name());
            out.I32(int32_t(curve->channels.size()));
            out.I32(curve->fromData ? 1 : 0);
            for (const CAnimCurveChannel* c : curve->channels) WriteChannel(out, c);
            break;
        }
        case OBJECT_KIND_ANIMCURVE_CHANNEL: WriteChannel(out, static_cast<CAnimCurveChannel*>(object)); break;
        case OBJECT_KIND_CURVE_POINT: WritePoint(out, static_cast<CCurvePoint*>(object)); break;
        default: break;
    }
    int32_t count = 0;
    // The count is known once the members have been filtered, so a zero holds its place and is
    // patched afterwards.
    const size_t at = out.Size();
    out.I32(0);
    const bool ok = Rollback_SerializeVariables(writer, out, root, object, &count);
    out.PatchI32(at, count);
    return ok;
}

}  // namespace rollback_serialize_cpp

bool Rollback_SerializeValue(RollbackWriter& writer, StateWriter& out, QZObjectBase* root, const RValue& value) {
    const uint32_t kind = value.Kind();
    if (kind == VALUE_REF) {
        const int32_t index = int32_t(uint32_t(value.bits));
        const uint32_t type = uint32_t(value.bits >> 32);
        // Two forms follow the kind word and are told apart by the next number: the marker opens
        // the long form with type and index, and anything else is an instance. An instance index
        // equal to the marker therefore takes the long form too.
        if (type != REFTYPE_INSTANCE || index == kTypedRefMarker) {
            out.U32(value.kind);
            out.I32(kTypedRefMarker);
            out.U32(type);
            out.I32(index);
            return !Rollback_IsContainerType(type) || Rollback_SerializeContainer(writer, out, root, type, index);
        }
        if (!writer.Mapping()) {
            out.U32(value.kind);
            out.I32(index);
            return true;
        }
        // The position replaces the id, so the reference points into this state: with saved ids
        // 100005 and 100009, 100009 becomes 1.
        const int32_t position = writer.PositionOf(index);
        if (position < 0) {
            out.I32(VALUE_UNDEFINED);  // reads back as undefined
            return true;
        }
        out.U32(value.kind);
        out.I32(position);
        return true;
    }
    // The whole kind word goes out, not the result of Kind(), so a mark on it is kept.
    out.U32(value.kind);
    // A list or map entry that owns a nested list or map holds its index as a number with a mark
    // on the kind word: the nested container's contents follow the number.
    if (const uint32_t nested = Rollback_MarkedContainerType(value); nested) {
        if (kind == VALUE_REAL) out.F64(value.real);
        else if (kind == VALUE_INT32) out.I32(value.i32);
        else out.U64(value.bits);
        return Rollback_SerializeContainer(writer, out, root, nested, Rollback_MarkedContainerIndex(value));
    }
    // The kind decides how many bytes follow: a bool takes 8, stored as a real, while undefined
    // and null have nothing after the kind word.
    switch (kind) {
        case VALUE_REAL:
        case VALUE_BOOL: out.F64(value.real); return true;
        case VALUE_STRING: out.Text(value.str ? value.str->text : nullptr); return true;
        case VALUE_PTR:
        case VALUE_INT64: out.U64(value.bits); return true;
        case VALUE_UNDEFINED:
        case VALUE_NULL: return true;
        case VALUE_INT32: out.I32(value.i32); return true;
        case VALUE_OBJECT: rollback_serialize_cpp::WriteObject(writer, out, root, value.obj); return true;
        case VALUE_ARRAY: {
            RefArray* array = value.arr;
            // A null array is written as a new one of length 0 but gets no number, so later
            // reference numbers do not move.
            if (!array) {
                out.U8(kRefNewUnrecorded);
                out.I32(0);
                return true;
            }
            // The holder is the array's identity: when two variables share it, the elements are
            // written once and the second becomes a reference.
            if (rollback_serialize_cpp::WriteReference(writer, out, root, array->holder)) return true;
            out.I32(array->length);
            for (int32_t i = 0; i < array->length; ++i)
                if (!Rollback_SerializeValue(writer, out, root, array->elements[i])) return false;
            return true;
        }
        default:
            Script_RuntimeError("Can't serialize RValue with kind=%d (%s).", int32_t(value.kind), RValue_KindName(value));
            return true;
    }
}

bool Rollback_SerializeVariables(RollbackWriter& writer, StateWriter& out, QZObjectBase* root, QZObjectBase* object,
                                 int32_t* count) {
    const VariableMap* map = object->variables;
    if (!map) return true;
    std::vector<std::pair<int32_t, const RValue*>> pairs;
    for (int32_t i = 0; i < map->Capacity(); ++i) {
        const VariableMap::Entry& entry = map->Entries()[i];
        if (entry.hash <= 0 || !entry.cell || entry.cell->Kind() == VALUE_UNSET) continue;
        pairs.emplace_back(entry.id, entry.cell);
    }
    // Slot order depends on how the table was filled; sorting by variable id keeps that out of the
    // bytes.
    std::stable_sort(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    *count += int32_t(pairs.size());
    for (const auto& [id, cell] : pairs) {
        out.Text(Variable_GetName(0, id));
        if (!Rollback_SerializeValue(writer, out, root, *cell)) return false;
    }
    return true;
}

bool Rollback_SerializeState(RollbackWriter& writer, StateWriter& out, CInstance* i) {
    if (i->instanceFlags & INSTANCE_BBOX_DIRTY) Compute_BoundingBox(i, true);
    // The layer and collision index flags are masked out, so being on a layer or in the index does
    // not change the saved bytes.
    out.U32(i->instanceFlags & ~uint32_t(INSTANCE_ON_LAYER | INSTANCE_IN_COLLISION_INDEX));
    out.I32(i->objectIndex);
    out.I32(i->spriteIndex);
    for (float v : {i->sequenceFrameTime, i->sequenceFrameTimePrevious, i->sequenceFrameSpeed, i->imageIndex,
                    i->imageSpeed, i->imageXScale, i->imageYScale, i->imageAngle, i->imageAlpha})
        out.F32(v);
    out.U32(i->imageBlend);
    out.I32(i->maskIndex);
    for (float v : {i->depth, i->x, i->y, i->xstart, i->ystart, i->xprevious, i->yprevious, i->direction, i->speed,
                    i->friction, i->gravityDirection, i->gravity, i->hspeed, i->vspeed, i->bboxLeft, i->bboxRight,
                    i->bboxTop, i->bboxBottom})
        out.F32(v);
    out.I32((i->instanceFlags & INSTANCE_PERSISTENT) ? 1 : 0);
    for (int32_t alarm : i->alarm) out.I32(alarm);
    const InstancePathRecord* p = i->pathRecord;
    // This word says whether the path and timeline fields follow; at 0 the reader must skip them
    // all.
    out.I32(p ? 1 : 0);
    if (p) {
        out.I32(p->pathIndex);
        for (float v : {p->pathPosition, p->pathPositionPrevious, p->pathSpeed, p->pathScale, p->pathOrientation})
            out.F32(v);
        out.I32(p->pathEndAction);
        out.F32(p->pathXOffset);
        out.F32(p->pathYOffset);
        out.I32(p->timelineIndex);
        out.F32(p->timelinePositionPrevious);
        out.F32(p->timelinePosition);
        out.F32(p->timelineSpeed);
    }
    out.I16(i->mouseOverState);
    out.F32(i->lastFrameCount);
    const size_t at = out.Size();
    out.I32(0);
    int32_t count = 0;
    if (Rollback_SerializeVariables(writer, out, i, i, &count)) out.PatchI32(at, count);
    return true;
}

bool Rollback_SerializeInstances(StateWriter& out, std::vector<int32_t>* ids, int32_t* count) {
    const std::vector<CInstance*> kept = Rollback_ManagedInstances();
    // ids becomes the count followed by the ids in record order: two instances give {2, 100005,
    // 100009}. It must not be null, while count may be.
    ids->clear();
    ids->push_back(int32_t(kept.size()));
    for (CInstance* instance : kept) ids->push_back(instance->id);
    if (count) *count = int32_t(kept.size());
    // One writer serves all the instances, so a struct held by two of them is written in the first
    // record and referenced from the second.
    RollbackWriter writer(kept);
    out.I32(int32_t(kept.size()));
    for (CInstance* instance : kept)
        if (!Rollback_SerializeState(writer, out, instance)) return false;
    return true;
}

// The output is built aside and moved at the end, so a failure leaves state as it was, though ids
// and the instance count may have changed.
bool Rollback_SaveState(std::vector<uint8_t>* state, std::vector<int32_t>* ids, int32_t* instanceCount) {
    StateWriter out;
    out.U64(uint64_t(Rollback_State().currentFrame));
    out.I32(RunningRoomIndex());
    if (!Rollback_SerializeInstances(out, ids, instanceCount)) return false;
    // These are the bytes the next stored frame is compared against for presses and releases. No
    // length precedes them, so a reader must know it from the input size and the player count.
    const InputBuffer& input = Rollback_GetPreviousSyncedInput();
    out.Raw(input.Data(), size_t(input.Size()));
    // With words, index and seed restored, frames run again draw the same random numbers.
    RandomState random;
    Random_GetState(&random);
    out.Raw(random.words, sizeof random.words);
    out.U32(random.index);
    out.U32(random.seed);
    *state = std::move(out.bytes);
    return true;
}

PreferencesRecord Rollback_EncodePrefs(const RValue& value) {
    RollbackWriter writer({});
    StateWriter out;
    Rollback_SerializeValue(writer, out, nullptr, value);
    PreferencesRecord record;
    // The true length is stored even when it exceeds the record, so valid has to be tested before
    // size bytes of data are read.
    record.size = uint32_t(out.Size());
    record.valid = out.Size() <= size_t(kPrefsBytes);
    if (record.valid) std::memcpy(record.data, out.bytes.data(), out.Size());
    return record;
}
