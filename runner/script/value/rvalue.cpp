// The reference rule of values: strings are counted, arrays count only for copy-on-write,
// objects are the collector's.
#include "runner/script/value/rvalue.h"

#include "runner/script/memory/nursery.h"
#include "runner/script/value/gc.h"
#include "runner/script/value/object_base.h"
#include "runner/script/value/ref_array.h"
#include "runner/script/value/ref_string.h"

// Keeps reference counts and the collector's records right when a script value is dropped, copied
// or overwritten. Release and take are mirror halves that switch on the masked kind, and the slow
// assignment puts them in a safe order around the raw copy of payload, flags and kind. Strings die
// at count zero, while an array's count falls without freeing anything here. The small wrappers
// give the inline members a plain function form, and a separate lookup names reference types.
static_assert(alignof(RValue) <= kNurseryAlignment, "the nursery aligns its blocks for values");
static_assert(sizeof(RValue) == 16 && alignof(RValue) == 4, "a value is 16 bytes at any 4-byte boundary");

// Stamped on an array that has no owner when a reference to it is released.
const void* g_CurrentArrayOwner = nullptr;
bool g_CopyOnWriteEnabled = true;
double g_CompareEpsilon = 0.00001;
// Each thread has its own head, and constant initialisation lets it be read without an
// initialisation guard.
constinit thread_local ScriptTraceFrame* g_ScriptTraceHead = nullptr;

void RValue_ReleaseRefPayload(RValue* value) {
    switch (value->kind & KIND_MASK) {
    case VALUE_STRING:
        if (value->str) RefString::Release(value->str);
        // Nulled even when other holders remain, so a second release of this value cannot take
        // away another count.
        value->str = nullptr;
        break;
    case VALUE_ARRAY:
        if (RefArray* a = value->arr) {
            --a->count;
            if (!a->owner) a->owner = g_CurrentArrayOwner;
        }
        break;
    case VALUE_PTR:
        // Without the flag the pointer is only borrowed and stays untouched.
        if ((value->flags & FLAG_OWNS_POINTER) && value->ptr) {
            delete static_cast<QZObjectBase*>(value->ptr);
            value->ptr = nullptr;
        }
        break;
    default:
        break;  // objects belong to the collector
    }
}

void RValue_TakeRef(RValue* target) {
    switch (target->kind & KIND_MASK) {
    case VALUE_STRING:
        if (target->str) target->str->AddRef();
        break;
    case VALUE_ARRAY:
        if (RefArray* a = target->arr) RefArray_AddRefInline(a);
        break;
    case VALUE_OBJECT:
        // No container is passed in, so the top of the owner stack stands for the object receiving
        // the reference.
        if (target->obj) GC_WriteBarrier(GCOwnerStack_Top(), target->obj);
        break;
    default:
        break;
    }
}

// The barrier is given the array's holder, not the array itself.
void RefArray_ReportCopy(QZObjectBase* container, RefArray* array) { GC_WriteBarrier(container, array->holder); }

void RValue_AssignSlow(RValue* target, const RValue* source) {
    if (target == source) return;
    RValue aside = *source;  // the source may live inside what the release frees
    RefArray* keep = (aside.Kind() == VALUE_ARRAY) ? aside.arr : nullptr;
    // Holding the source's string alive too: the target may hold its only reference.
    RefString* keepString = (aside.Kind() == VALUE_STRING) ? aside.str : nullptr;
    // Raised directly, so that the array's owner is left alone.
    if (keep) ++keep->count;
    if (keepString) keepString->AddRef();
    target->Free();
    // Can come before the new reference is taken, since an array reaching zero here is not freed;
    // a string would be, so its extra count goes last.
    if (keep) --keep->count;
    target->bits = aside.bits;
    target->flags = aside.flags;
    target->kind = aside.kind;
    // Must follow the three stores, because it reads the target's new kind and payload.
    if (Kind_IsRef(target->kind)) target->TakeRef();
    // If source and target share a string of count 2, it goes 3, 2 after the free, 3 after the
    // take, and 2 again here.
    if (keepString) RefString::Release(keepString);
}

void RValue_CopyRefPayload(RValue* target, const RValue* source) { target->CopyRefPayload(*source); }
void RValue_Assign(RValue* target, const RValue* source) { target->Assign(*source); }

const char* RefType_Name(uint32_t typeCode) {
    switch (typeCode) {
    case REFTYPE_OBJECT: return "object";
    case REFTYPE_SPRITE: return "sprite";
    case REFTYPE_SOUND: return "sound";
    case REFTYPE_ROOM: return "room";
    case REFTYPE_BACKGROUND: return "background";
    case REFTYPE_PATH: return "path";
    case REFTYPE_SCRIPT: return "script";
    case REFTYPE_FONT: return "font";
    case REFTYPE_TIMELINE: return "timeline";
    case REFTYPE_TILES: return "tiles";
    case REFTYPE_SHADER: return "shader";
    case REFTYPE_SEQUENCE: return "sequence";
    case REFTYPE_ANIMCURVE: return "animcurve";
    case REFTYPE_PARTICLE_SYSTEM_RESOURCE: return "particle system resource";
    case REFTYPE_DS_LIST: return "ds_list";
    case REFTYPE_DS_MAP: return "ds_map";
    case REFTYPE_DS_GRID: return "ds_grid";
    case REFTYPE_DS_QUEUE: return "ds_queue";
    case REFTYPE_DS_STACK: return "ds_stack";
    case REFTYPE_DS_PRIORITY: return "ds_priority";
    case REFTYPE_INSTANCE: return "instance";
    case REFTYPE_DBGREF: return "dbgref";
    case REFTYPE_PARTICLE_SYSTEM_INSTANCE: return "particle system instance";
    case REFTYPE_PARTICLE_EMITTER: return "particle emitter";
    case REFTYPE_PARTICLE_TYPE: return "particle type";
    case REFTYPE_BUFFER: return "buffer";
    case REFTYPE_VERTEX_BUFFER: return "vertex buffer";
    case REFTYPE_VERTEX_FORMAT: return "vertex format";
    case REFTYPE_SURFACE: return "surface";
    case REFTYPE_TIME_SOURCE: return "time source";
    default: return "unknown";
    }
}
