// The instance record of a saved game, and the copy of one instance into another.
#include <cmath>

#include "runner/instance/collision_lists.h"
#include "runner/instance/instance.h"
#include "runner/instance/instance_services.h"
#include "runner/instance/object_type.h"
#include "runner/script/value/gc.h"
#include "runner/script/value/ibuffer.h"
#include "runner/script/value/rvalue.h"
#include "runner/script/value/rvalue_pool.h"
#include "runner/script/value/variable_map.h"

namespace {

// The three writers wrap a plain number in an RValue, the form in which the buffer takes its
// values; the type constant alone decides how it is stored.
void WriteS32(IBuffer* buffer, int32_t value) {
    RValue v;
    v.InitRealFromInt(value);
    buffer->Write(BUFFER_S32, &v);
}

// Goes through a double, which holds each 32-bit unsigned value exactly, so a flag word with its
// top bit set is not changed on the way.
void WriteU32(IBuffer* buffer, uint32_t value) {
    RValue v;
    v.InitReal(double(value));
    buffer->Write(BUFFER_U32, &v);
}

void WriteF32(IBuffer* buffer, float value) {
    RValue v;
    v.InitReal(value);
    buffer->Write(BUFFER_F32, &v);
}

// Reads stop at the first short read: the rest read as 0 and the caller finds `ok` false.
struct Reader {
    IBuffer* buffer;
    bool ok = true;

    // After one failed read the buffer is not asked again. That lets Deserialise run straight
    // through its fixed fields without a test at each one; only the loop over the variables has to
    // look at ok.
    double Next(int32_t type) {
        RValue v;
        if (!ok || buffer->Read(type, &v) != 0) {
            ok = false;
            return 0;
        }
        return v.real;
    }
    int32_t S32() { return int32_t(Next(BUFFER_S32)); }
    uint32_t U32() { return uint32_t(Next(BUFFER_U32)); }
    float F32() { return float(Next(BUFFER_F32)); }
};

// Saved data is outside input: a coordinate that is not finite keeps the value it had.
void ReadCoordinate(Reader& in, float* field) {
    // The value is taken from the buffer even when it is then dropped, so the fields after it
    // still line up. After a short read it is 0, which is finite and is stored.
    const float value = in.F32();
    if (std::isfinite(value)) *field = value;
}

}  // namespace

// The second half of copying a value by hand: the caller first copies bits, flags and kind,
// because the test here looks at the destination's own kind. Plain kinds, such as numbers, owe
// nothing.
void RValue_AddCopyReference(RValue* destination, const RValue* source) {
    (void)source;  // the payload is already the source's; only its count is owed
    if (destination->IsRefKind()) destination->TakeRef();
}

// The order of the writes is the format, as the record carries no field names. Deserialise reads
// the same types in the same order, so a field added, moved or retyped here needs the same change
// there.
void CInstance::Serialise(IBuffer* buffer) {
    // The refresh comes before the first write because both the flag word and the four box edges
    // go into the record. Without the hook the box is written as it stands, together with its
    // dirty flag.
    if ((instanceFlags & INSTANCE_BBOX_DIRTY) && g_InstanceServices.computeBoundingBox)
        g_InstanceServices.computeBoundingBox(this);
    WriteS32(buffer, id);
    WriteU32(buffer, instanceFlags);
    WriteS32(buffer, objectIndex);
    WriteS32(buffer, spriteIndex);
    for (float value : {imageIndex, imageSpeed, imageXScale, imageYScale, imageAngle, imageAlpha}) WriteF32(buffer, value);
    WriteU32(buffer, imageBlend);
    WriteS32(buffer, maskIndex);
    for (float value : {depth, x, y, xstart, ystart, xprevious, yprevious, direction, speed, friction, gravityDirection,
                        gravity, hspeed, vspeed, bboxLeft, bboxRight, bboxTop, bboxBottom})
        WriteF32(buffer, value);
    // Persistence is also a bit of the flag word above; the reader applies this later value on top
    // of it, so this one decides.
    WriteS32(buffer, (instanceFlags & INSTANCE_PERSISTENT) ? 1 : 0);
    for (int32_t value : alarm) WriteS32(buffer, value);
    // Tells the reader whether the path and timeline fields follow; an instance without a record
    // writes just the 0.
    WriteS32(buffer, pathRecord ? 1 : 0);
    if (pathRecord) {
        const InstancePathRecord& r = *pathRecord;
        WriteS32(buffer, r.pathIndex);
        for (float value : {r.pathPosition, r.pathPositionPrevious, r.pathSpeed, r.pathScale, r.pathOrientation})
            WriteF32(buffer, value);
        WriteS32(buffer, r.pathEndAction);
        WriteF32(buffer, r.pathXOffset);
        WriteF32(buffer, r.pathYOffset);
        WriteS32(buffer, r.timelineIndex);
        // The previous timeline position goes before the current one, the reverse of the path pair
        // above. Both are floats, so swapping them on one side would go unnoticed by the reads.
        WriteF32(buffer, r.timelinePositionPrevious);
        WriteF32(buffer, r.timelinePosition);
        WriteF32(buffer, r.timelineSpeed);
    }
    WriteS32(buffer, layerId);
    if (!variables) {
        WriteS32(buffer, 0);
        return;
    }
    // The count has to match the pairs that follow, since the reader loops by it. The loop runs
    // over the whole capacity because used entries can lie anywhere between empty ones, which have
    // a hash of 0.
    WriteS32(buffer, variables->Count());
    const VariableMap::Entry* entries = variables->Entries();
    for (int32_t i = 0; i < variables->Capacity(); ++i) {
        if (entries[i].hash == 0) continue;
        WriteS32(buffer, entries[i].id);
        RValue_Serialise(*entries[i].cell, buffer);
    }
}

// Fills the instance from a record written by Serialise. False means the buffer ran short or a
// variable's value failed to read; by then the instance is already changed, with the fixed fields
// after a short read set to 0 and the variables read so far kept.
bool CInstance::Deserialise(IBuffer* buffer, bool addToLists) {
    Reader in{buffer};
    id = in.S32();
    // Flags and object index are held in locals first, because SetObject needs the deactivated
    // bit: an instance saved as deactivated passes false there even when the caller asked for the
    // lists.
    const uint32_t savedFlags = in.U32();
    const int32_t savedObject = in.S32();
    SetObject(savedObject, addToLists && !(savedFlags & INSTANCE_DEACTIVATED));
    // The saved flag word is applied after the object's settings, so what the instance had
    // (hidden, not solid, a clean box) is not lost to the object's defaults. Only the layer bit
    // stays the reader's own.
    instanceFlags = (savedFlags & ~INSTANCE_ON_LAYER) | (instanceFlags & INSTANCE_ON_LAYER);
    lastFrameCount = -1;
    // From here the values go straight into the fields. Through the setters, a new sprite could
    // reset the image index, and each speed or direction would recompute its partners and mark the
    // box dirty again.
    spriteIndex = in.S32();
    for (float* field : {&imageIndex, &imageSpeed, &imageXScale, &imageYScale, &imageAngle, &imageAlpha})
        *field = in.F32();
    imageBlend = in.U32();
    maskIndex = in.S32();
    depth = in.F32();
    for (float* field : {&x, &y, &xstart, &ystart, &xprevious, &yprevious}) ReadCoordinate(in, field);
    for (float* field : {&direction, &speed, &friction, &gravityDirection, &gravity, &hspeed, &vspeed, &bboxLeft,
                         &bboxRight, &bboxTop, &bboxBottom})
        *field = in.F32();
    if (in.S32()) instanceFlags |= INSTANCE_PERSISTENT;
    else instanceFlags &= ~INSTANCE_PERSISTENT;
    for (int32_t& value : alarm) value = in.S32();
    if (in.S32()) {
        // The first of these setters makes the record if there is none. The two path positions are
        // also clamped to 0..1 on the way in, so a saved 1.5 comes back as 1.
        SetPathIndex(in.S32());
        SetPathPosition(in.F32());
        SetPathPositionPrevious(in.F32());
        SetPathSpeed(in.F32());
        SetPathScale(in.F32());
        SetPathOrientation(in.F32());
        SetPathEndAction(in.S32());
        SetPathXOffset(in.F32());
        SetPathYOffset(in.F32());
        SetTimelineIndex(in.S32());
        SetTimelinePositionPrevious(in.F32());
        SetTimelinePosition(in.F32());
        SetTimelineSpeed(in.F32());
    }
    layerId = in.S32();
    const int32_t count = in.S32();
    GCOwnerScope owner(this);
    // A negative count runs no rounds, and testing ok ends the loop at the first failure, however
    // large the count read from the buffer.
    for (int32_t i = 0; i < count && in.ok; ++i) {
        const int32_t variableId = in.S32();
        // Without this test a failed read would give the id 0 and create a slot for it.
        if (!in.ok) break;
        RValue* cell = GetOrCreateSlot(variableId);
        // The value is read from the buffer directly, past the Reader, so its failure has to be
        // carried into ok by hand.
        if (!RValue_Deserialise(cell, buffer)) in.ok = false;
    }
    return in.ok;
}

// Makes this instance a copy of the source, id included. Reference values are shared with one more
// count each, while skeletons are duplicated through the hooks.
void CInstance::CopyFrom(const CInstance* source, bool addToLists) {
    // The test for itself matters: further down, this instance's variables are freed before the
    // source's are read.
    if (!source || source == this) return;
    // Leaving the lists comes before objectType is overwritten, while the instance still carries
    // the type it was listed under.
    if (objectType || inObjectLists) {
        LeaveObjectLists();
        objectType = nullptr;
        objectBeforeChange = nullptr;
    }
    lastFrameCount = -1;
    id = source->id;
    spriteIndex = source->spriteIndex;
    sequenceFrameTime = source->sequenceFrameTime;
    sequenceFrameTimePrevious = source->sequenceFrameTimePrevious;
    sequenceFrameSpeed = source->sequenceFrameSpeed;
    imageIndex = source->imageIndex, imageSpeed = source->imageSpeed;
    imageXScale = source->imageXScale, imageYScale = source->imageYScale;
    imageAngle = source->imageAngle, imageAlpha = source->imageAlpha, imageBlend = source->imageBlend;
    maskIndex = source->maskIndex;
    depth = source->depth;
    x = source->x, y = source->y, xstart = source->xstart, ystart = source->ystart;
    xprevious = source->xprevious, yprevious = source->yprevious;
    direction = source->direction, speed = source->speed, friction = source->friction;
    gravityDirection = source->gravityDirection, gravity = source->gravity;
    hspeed = source->hspeed, vspeed = source->vspeed;
    objectIndex = source->objectIndex;
    objectType = source->objectType;
    // A stale box is queued for refresh here too; a clean one is taken over with the edges copied
    // below.
    if (source->instanceFlags & INSTANCE_BBOX_DIRTY) {
        instanceFlags |= INSTANCE_BBOX_DIRTY;
        QueueCollisionUpdate();
    } else {
        instanceFlags &= ~INSTANCE_BBOX_DIRTY;
    }
    bboxLeft = source->bboxLeft, bboxTop = source->bboxTop;
    bboxRight = source->bboxRight, bboxBottom = source->bboxBottom;
    // Joining has to wait until objectIndex and objectType hold the source's values.
    if (addToLists) JoinObjectLists();
    for (int32_t i = 0; i < kAlarmCount; ++i) alarm[i] = source->alarm[i];
    if (source->variables) {
        // A fresh set of variables: the copy keeps none of its own.
        if (variables) {
            const VariableMap::Entry* own = variables->Entries();
            for (int32_t i = 0; i < variables->Capacity(); ++i) {
                if (own[i].hash == 0) continue;
                // The value is released first, then its cell goes back to the pool. The map is
                // cleared only after the loop, which still reaches the cells through its entries.
                own[i].cell->Free();
                RValuePool_Return(own[i].cell);
            }
            variables->Clear();
        }
        GCOwnerScope owner(this);
        const VariableMap::Entry* entries = source->variables->Entries();
        for (int32_t i = 0; i < source->variables->Capacity(); ++i) {
            if (entries[i].hash == 0) continue;
            RValue* cell = GetOrCreateVariable(entries[i].id);
            const RValue& from = *entries[i].cell;
            // A raw copy leaves two cells pointing at one payload, so the call after it adds the
            // count that the new cell will give back when it is freed.
            cell->bits = from.bits, cell->flags = from.flags, cell->kind = from.kind;
            RValue_AddCopyReference(cell, &from);
        }
    }
    // The whole word is taken, layer bit included, where Deserialise keeps the reader's own layer
    // bit.
    instanceFlags = source->instanceFlags;
    if (const InstancePathRecord* from = source->pathRecord) {
        SetPathIndex(from->pathIndex);
        SetPathPosition(from->pathPosition);
        SetPathSpeed(from->pathSpeed);
        SetPathScale(from->pathScale);
        SetPathOrientation(from->pathOrientation);
        SetPathEndAction(from->pathEndAction);
        SetPathPositionPrevious(from->pathPositionPrevious);
        SetTimelineIndex(from->timelineIndex);
        SetTimelinePositionPrevious(from->timelinePositionPrevious);
        SetTimelinePosition(from->timelinePosition);
        SetTimelineSpeed(from->timelineSpeed);
    }
    creationCode = source->creationCode;
    preCreateCode = source->preCreateCode;
    const InstanceServices& services = g_InstanceServices;
    // The skeleton is duplicated, not shared, since each instance deletes its own. Without a
    // source skeleton or a copy hook, the present one stays.
    if (source->skeletonInstance && services.skeletonCopy) {
        if (skeletonInstance && services.skeletonDelete) services.skeletonDelete(skeletonInstance);
        skeletonInstance = services.skeletonCopy(source->skeletonInstance);
    }
    // Unlike the skeleton above, the old mask skeleton is dropped even when the source has none to
    // put in its place.
    if (maskSkeletonInstance && services.skeletonDelete) services.skeletonDelete(maskSkeletonInstance);
    maskSkeletonInstance = nullptr;
    if (source->maskSkeletonInstance && services.skeletonCopy)
        maskSkeletonInstance = services.skeletonCopy(source->maskSkeletonInstance);
    layerId = source->layerId;
}
