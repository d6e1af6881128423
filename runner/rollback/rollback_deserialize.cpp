/*
 * Reads a saved rollback state back into the running room, or into detached copies that leave the
 * room alone. StateReader hands out bytes within bounds; its first failure raises a script error
 * and sticks, and later reads give zeros or empty text. Reader builds values recursively on top of
 * it, remembers objects by their saved id, and queues references to instances it cannot find yet.
 * Rollback_LoadState drives the full load in stream order: frame and room, instances, synced
 * input, random state. Rollback_DeserializeInstances must resolve the queued references after its
 * last record, as a record may name an instance from a later one.
 */
#include "runner/rollback/rollback_deserialize.h"

#include <cstring>
#include <unordered_map>
#include <unordered_set>

#include "runner/ds/ds_core.h"
#include "runner/instance/instance.h"
#include "runner/instance/instance_builtins.h"
#include "runner/instance/object_type.h"
#include "runner/instance/room_services.h"
#include "runner/instance/room_state.h"
#include "runner/platform/random.h"
#include "runner/rollback/rollback_containers.h"
#include "runner/rollback/rollback_host_services.h"
#include "runner/rollback/rollback_input.h"
#include "runner/rollback/rollback_serialize.h"
#include "runner/room/layer.h"
#include "runner/room/room.h"
#include "runner/script/error/error.h"
#include "runner/script/registry/variable_registry.h"
#include "runner/script/value/gc.h"
#include "runner/script/value/object_base.h"
#include "runner/script/value/ref_array.h"
#include "runner/script/value/ref_string.h"
#include "runner/script/value/script_ref.h"
#include "runner/script/value/structs.h"
#include "runner/sequence/anim_curve.h"

// --- the bounded reader ---

bool StateReader::Bytes(void* out, size_t n) {
    // Reading nothing succeeds unless an earlier read failed, and it leaves out untouched.
    if (n == 0) return !failed_;
    // n is compared with what is left instead of being added to position_, so a huge n cannot wrap
    // around and pass.
    if (failed_ || n > size_ - position_) {
        if (!failed_) Fail("Rollback state is cut short (malformed input?).");
        // Zeroed so that callers who read many fields in a row and check Failed() once at the end
        // do not work with uninitialised memory.
        std::memset(out, 0, n);
        return false;
    }
    std::memcpy(out, data_ + position_, n);
    position_ += n;
    return true;
}

std::string StateReader::Text() {
    if (failed_) return {};
    // The closing zero has to lie within the bytes that are left; the search does not run past the
    // end of the state.
    const void* end = std::memchr(data_ + position_, 0, size_ - position_);
    if (!end) {
        Fail("Rollback state is cut short (malformed input?).");
        return {};
    }
    const size_t length = size_t(static_cast<const uint8_t*>(end) - (data_ + position_));
    std::string text(reinterpret_cast<const char*>(data_ + position_), length);
    // Steps over the zero as well: "ab" has length 2 and moves the position by 3.
    position_ += length + 1;
    return text;
}

// Only the first failure is reported. The reader is marked failed and moved to its end before the
// error is raised, so it is already in that state if the raise unwinds the caller.
void StateReader::Fail(const char* message) {
    if (failed_) return;
    failed_ = true;
    position_ = size_;
    Script_RuntimeErrorText(message);
}

// Tests a count from the state before anything is allocated or looped over. With 100 bytes left
// and 4 bytes per item, 25 passes and 26 fails. Dividing what is left avoids the overflow that
// count * minBytes could have.
bool StateReader::Count(int32_t count, size_t minBytes) {
    if (failed_) return false;
    if (count < 0 || (minBytes && size_t(count) > Remaining() / minBytes)) {
        char message[128];
        std::snprintf(message, sizeof message, "Rollback state holds a count of %d that does not fit (malformed input?).", count);
        Fail(message);
        return false;
    }
    return true;
}

// The struct is held through a linked root cell, so the collector keeps it while only this C++
// object refers to it. The cell stores the address of held_, so the object must stay where it was
// built.
DetachedInstance::DetachedInstance() {
    held_.InitUndefined();
    Struct_New(&held_);
    variables = held_.obj;
    root_.value = &held_;
    GC_LinkRootCell(&root_);
}

DetachedInstance::~DetachedInstance() {
    // The cell is unlinked first, so the collector no longer has a path to held_ when it is freed.
    GC_UnlinkRootCell(&root_);
    held_.Free();
}

namespace rollback_deserialize_cpp {

// Deeper nesting than any game keeps is refused rather than run off the stack.
constexpr int32_t kMaxDepth = 256;
// The fewest bytes a value takes (its kind word), and a variable (an empty name and a value).
constexpr size_t kMinValueBytes = 4;
constexpr size_t kMinVariableBytes = 5;

// An instance reference that found no live instance while the records were being read.
// ResolvePending looks the id up again and writes the pointer through slot; objectIndex serves
// only its error message.
struct Pending {
    RValue* slot;
    int32_t id;
    int32_t objectIndex;
};

// One Reader serves a whole section, because a later record may refer by id to an object that an
// earlier record made.
class Reader {
public:
    Reader(StateReader& in, std::vector<int32_t> mapping, bool lookUpInstances)
        : in_(in), mapping_(std::move(mapping)), lookUp_(lookUpInstances) {}

    bool Value(QZObjectBase* root, QZObjectBase* owner, RValue* value);
    bool Variables(QZObjectBase* root, QZObjectBase* target);
    void ResolvePending();
    StateReader& In() { return in_; }

private:
    bool Object(QZObjectBase* root, QZObjectBase* owner, RValue* value);
    // A reference that names its type (rollback_serialize.h), and a data structure's contents.
    bool TypedReference(QZObjectBase* root, QZObjectBase* owner, RValue* value, uint32_t kindWord);
    // What follows a data-structure handle or a marked number: its body byte and contents.
    bool ContainerTail(QZObjectBase* root, QZObjectBase* owner, RValue* value, uint32_t type, int32_t index);
    bool Container(QZObjectBase* root, QZObjectBase* owner, RValue* value, uint32_t type, int32_t index);
    // The reference prefix; true when done (an existing object or the root), false when a new
    // object was made and its body follows (or the read failed: In().Failed()).
    bool Reference(QZObjectBase* root, QZObjectBase* owner, int32_t objectKind, QZObjectBase** made);
    QZObjectBase* Create(int32_t objectKind, QZObjectBase* owner);
    void Channel(CAnimCurveChannel* channel);
    void Point(CCurvePoint* point);
    std::string Name();

    StateReader& in_;
    // Turns a saved position into an instance id: with {100007, 100003}, a stored 1 reads as
    // 100003. When it is empty, the stored number is kept as the index.
    std::vector<int32_t> mapping_;
    // True when loading into the running room: instances are looked up and live containers
    // refilled. False leaves instance references null and reads containers into arrays.
    bool lookUp_;
    // Objects by the id the state gave them, so that shared and circular references lead back to
    // one object.
    std::unordered_map<int32_t, QZObjectBase*> refs_;
    std::vector<Pending> pending_;
    // Nesting of Value calls now in progress, raised on entry and lowered on each way out.
    int32_t depth_ = 0;
    // Away from the room (the diff, the summary) a data structure's contents are read into an
    // array of their values instead of the live container: by handle, that array.
    std::unordered_map<uint64_t, QZObjectBase*> views_;
};

// Makes an empty object of the given kind; its body is read by the caller. Methods are not made
// here, since Reference needs their function index first.
QZObjectBase* Reader::Create(int32_t objectKind, QZObjectBase* owner) {
    QZObjectBase* made = nullptr;
    switch (objectKind) {
        case OBJECT_KIND_STRUCT: {
            RValue v;
            v.InitUndefined();
            Struct_New(&v);
            made = v.obj;
            Struct_SetClassName(made, "___struct___");
            break;
        }
        case OBJECT_KIND_ARRAY: made = RefArray_New()->holder; break;
        case OBJECT_KIND_ANIMCURVE: made = AnimCurve_Add(); break;
        case OBJECT_KIND_ANIMCURVE_CHANNEL: made = new CAnimCurveChannel(); break;
        case OBJECT_KIND_CURVE_POINT: made = new CCurvePoint(); break;
        default: {
            char message[96];
            std::snprintf(message, sizeof message, "No idea how to create OBJECT_KIND=%d.", objectKind);
            in_.Fail(message);
            return nullptr;
        }
    }
    // Tells the collector that owner now leads to the new object, before the body is read and
    // further objects are made.
    if (owner && made) GC_WriteBarrier(owner, made);
    return made;
}

bool Reader::Reference(QZObjectBase* root, QZObjectBase* owner, int32_t objectKind, QZObjectBase** made) {
    *made = nullptr;
    const uint8_t kind = in_.U8();
    // A failed read counts as done, so a caller that looks only at the result does not go on to
    // read a body.
    if (in_.Failed()) return true;
    switch (kind) {
        case kRefNew: {
            const int32_t refId = in_.I32();
            if (in_.Failed()) return true;
            if (objectKind == OBJECT_KIND_METHOD) {
                const int32_t function = in_.I32();
                // A method is stored as a function index, a flag and, when the flag is set, its
                // self as a full value. If the index yields no method, an unbound one takes its
                // place, so the reference still has an object.
                RValue method;
                method.InitUndefined();
                if (!Method_NewFromIndex(&method, function)) Method_NewUnbound(&method);
                auto* ref = static_cast<CScriptRef*>(method.obj);
                if (owner) {
                    ref->boundSelf.InitObject(owner);
                    GC_WriteBarrier(ref, owner);
                    GC_WriteBarrier(owner, ref);
                }
                *made = ref;
                // The flag settles the final self: nonzero reads it as a nested value owned by the
                // method, zero leaves it unset. The owner stored above is replaced either way.
                const int32_t hasSelf = in_.I32();
                if (hasSelf) {
                    ref->boundSelf.InitUndefined();
                    Value(root, ref, &ref->boundSelf);
                } else {
                    ref->boundSelf.InitUnset();
                }
                refs_[refId] = ref;
                return false;
            }
            *made = Create(objectKind, owner);
            // Recorded before the body is read, so a struct that holds itself finds its own id on
            // the way down.
            if (*made) refs_[refId] = *made;
            return !*made;
        }
        case kRefExisting: {
            const int32_t refId = in_.I32();
            if (in_.Failed()) return true;
            // An id can only name an object met earlier in this section; an unknown one fails the
            // read.
            auto it = refs_.find(refId);
            if (it == refs_.end()) {
                char message[96];
                std::snprintf(message, sizeof message, "RefID %d has no object (malformed input?).", refId);
                in_.Fail(message);
                return true;
            }
            *made = it->second;
            return true;
        }
        // The root is the holder whose variables are being read. For a single value it is null, so
        // no object comes back.
        case kRefRoot:
            *made = root;
            return true;
        // A new object without an id: its body follows, but nothing later in the state can refer
        // to it.
        case kRefNewUnrecorded:
            if (objectKind == OBJECT_KIND_METHOD) {
                in_.Fail("No idea how to create OBJECT_KIND=3.");
                return true;
            }
            *made = Create(objectKind, owner);
            return !*made;
        default: {
            char message[96];
            std::snprintf(message, sizeof message, "Invalid ReferenceKind %d (malformed input?).", int32_t(kind));
            in_.Fail(message);
            return true;
        }
    }
}

std::string Reader::Name() {
    std::string text = in_.Text();
    return text;
}

void Reader::Point(CCurvePoint* p) {
    p->posx = in_.F32();
    p->value = in_.F32();
    p->inDx = in_.F32();
    p->inDy = in_.F32();
    p->outDx = in_.F32();
    p->outDy = in_.F32();
}

void Reader::Channel(CAnimCurveChannel* channel) {
    const std::string name = Name();
    channel->SetName(name.c_str());
    channel->type = in_.I32();
    channel->iterations = in_.I32();
    const int32_t points = in_.I32();
    // A point is six 4-byte floats, hence 24 bytes each.
    if (!in_.Count(points, 24)) return;
    for (int32_t i = 0; i < points && !in_.Failed(); ++i) {
        auto* point = new CCurvePoint();
        // Attached before its fields are read, so the channel already holds the point if the read
        // stops halfway.
        channel->AddPoint(point);
        Point(point);
    }
}

// Returns true on every path; Value judges success by whether the reader has failed. An obj left
// null means no object was stored, or an instance not found so far.
bool Reader::Object(QZObjectBase* root, QZObjectBase* owner, RValue* value) {
    value->obj = nullptr;
    // A nonzero first word says that no object follows, and the value keeps its null pointer.
    if (in_.I32() != 0 || in_.Failed()) return true;
    const int32_t objectKind = in_.I32();
    if (in_.Failed()) return true;
    if (objectKind == OBJECT_KIND_INSTANCE) {
        const int32_t id = in_.I32();
        const int32_t objectIndex = in_.I32();
        if (in_.Failed()) return true;
        // Instances are stored as an id and object index, not by contents, and -1 stands for the
        // root instance itself.
        if (id == -1) {
            value->obj = root;
            return true;
        }
        CInstance* instance = lookUp_ ? CInstance::FindById(id) : nullptr;
        if (instance) value->obj = instance;
        else if (lookUp_) pending_.push_back({value, id, objectIndex});
        return true;
    }
    QZObjectBase* object = nullptr;
    const bool done = Reference(root, owner, objectKind, &object);
    value->obj = object;
    // An object met before, or the root, has no body here; reading on would take the next value's
    // bytes.
    if (done || in_.Failed() || !object) return true;
    if (objectKind == OBJECT_KIND_ANIMCURVE) {
        auto* curve = static_cast<CAnimCurve*>(object);
        const std::string name = Name();
        curve->SetName(name.c_str());
        const int32_t channels = in_.I32();
        curve->fromData = in_.I32() != 0;
        if (!in_.Count(channels, 16)) return true;
        for (int32_t i = 0; i < channels && !in_.Failed(); ++i) {
            auto* channel = new CAnimCurveChannel();
            curve->AddChannel(channel);
            Channel(channel);
        }
    } else if (objectKind == OBJECT_KIND_ANIMCURVE_CHANNEL) {
        Channel(static_cast<CAnimCurveChannel*>(object));
    } else if (objectKind == OBJECT_KIND_CURVE_POINT) {
        Point(static_cast<CCurvePoint*>(object));
    }
    // The fields of a curve, channel or point come first, then the named variables that each of
    // these kinds can carry. For structs and methods the variables are the whole body.
    Variables(root, object);
    return true;
}

bool Reader::Value(QZObjectBase* root, QZObjectBase* owner, RValue* value) {
    // Releases what the slot held, so the caller must pass an initialised value.
    value->Free();
    value->InitUndefined();
    // The guard below does not exist yet at this point, so the refused level is taken back by
    // hand.
    if (++depth_ > kMaxDepth) {
        in_.Fail("Rollback state nests its values too deeply (malformed input?).");
        --depth_;
        return false;
    }
    struct DepthGuard {
        int32_t& depth;
        ~DepthGuard() { --depth; }
    } guard{depth_};
    uint32_t kindWord = in_.U32();
    if (in_.Failed()) return false;
    const uint32_t kind = kindWord & KIND_MASK;
    // Only a number can carry the mark of a nested list or map (a container destroys what its
    // marked entries name, reading them as indices).
    if (kind != VALUE_REAL && kind != VALUE_INT32 && kind != VALUE_INT64) kindWord &= ~DS_MARKS;
    switch (kind) {
        // Booleans are stored like reals, as an 8-byte double.
        case VALUE_REAL:
        case VALUE_BOOL: {
            const double v = in_.F64();
            value->real = v;
            break;
        }
        case VALUE_STRING: {
            const std::string text = in_.Text();
            if (in_.Failed()) return false;
            // RValue_SetString sets a kind of its own, so the saved word is put back after it to
            // keep the bits outside KIND_MASK.
            value->kind = VALUE_UNDEFINED;
            RValue_SetString(value, text.c_str(), text.size());
            value->kind = kindWord;
            return true;
        }
        case VALUE_ARRAY: {
            QZObjectBase* holder = nullptr;
            const bool done = Reference(root, owner, OBJECT_KIND_ARRAY, &holder);
            if (in_.Failed()) return false;
            // A reference id can name any kind of object, so the kind is checked before the cast
            // to an array holder.
            if (holder && holder->objectKind != OBJECT_KIND_ARRAY) {
                in_.Fail("Rollback state names an object where an array belongs (malformed input?).");
                return false;
            }
            if (!holder) return false;
            RefArray* array = static_cast<GCArrayThing*>(holder)->array;
            value->kind = kindWord;
            value->flags = 0;
            value->arr = array;
            // An array met before is shared: it gains a reference, and no length or elements
            // follow in the state.
            if (done) {
                RefArray_AddRefInline(array);
                if (owner) GC_WriteBarrier(owner, holder);
                return true;
            }
            const int32_t length = in_.I32();
            // Each element takes at least 4 bytes, so a made-up length is refused before the array
            // is resized to it.
            if (!in_.Count(length, kMinValueBytes)) return false;
            RefArray_Resize(array, length);
            for (int32_t i = 0; i < length; ++i)
                if (!Value(root, holder, &array->elements[i])) return false;
            return true;
        }
        case VALUE_PTR:
        case VALUE_INT64: value->bits = in_.U64(); break;
        case VALUE_UNDEFINED:
        case VALUE_NULL: value->bits = 0; break;
        case VALUE_OBJECT:
            value->kind = kindWord;
            value->flags = 0;
            Object(root, owner, value);
            return !in_.Failed();
        // Clears all 64 bits first, so the half that the 32-bit number does not cover is zero.
        case VALUE_INT32: value->bits = 0, value->i32 = in_.I32(); break;
        case VALUE_REF: {
            int32_t index = in_.I32();
            if (in_.Failed()) return false;
            // The marker takes the place of an index and says that a type and the real index
            // follow. Without it the number is an instance reference.
            if (index == kTypedRefMarker) return TypedReference(root, owner, value, kindWord);
            if (!mapping_.empty()) {
                if (index < 0 || size_t(index) >= mapping_.size()) {
                    char message[192];
                    std::snprintf(message, sizeof message,
                                  "Instance mapping is enabled but we tried to deserialise an out of range index. %d is "
                                  "not in [0, %d].",
                                  index, int32_t(mapping_.size()));
                    in_.Fail(message);
                    return false;
                }
                index = mapping_[size_t(index)];
            }
            // The type goes in the upper 32 bits and the index in the lower. The cast to uint32_t
            // keeps a negative index such as -1 from spreading its sign over the type.
            value->bits = (uint64_t(REFTYPE_INSTANCE) << 32) | uint32_t(index);
            break;
        }
        default:
            in_.Fail("Invalid RValue in deserialisation.");
            return false;
    }
    if (in_.Failed()) {
        value->InitUndefined();
        return false;
    }
    value->kind = kindWord;
    value->flags = 0;
    // A marked number is followed by a body byte just as a handle is. The kind must already be
    // stored, because both helpers read it from the value.
    if (const uint32_t nested = Rollback_MarkedContainerType(*value); nested)
        return ContainerTail(root, owner, value, nested, Rollback_MarkedContainerIndex(*value));
    return true;
}

bool Reader::TypedReference(QZObjectBase* root, QZObjectBase* owner, RValue* value, uint32_t kindWord) {
    const uint32_t type = in_.U32();
    const int32_t index = in_.I32();
    if (in_.Failed()) return false;
    value->kind = kindWord;
    value->flags = 0;
    // Set before the contents are read, as the bits are the key under which the array for this
    // handle is kept.
    value->bits = (uint64_t(type) << 32) | uint32_t(index);
    if (!Rollback_IsContainerType(type)) return true;
    return ContainerTail(root, owner, value, type, index);
}

// The value already holds the handle or number. It stays that way except away from the room, where
// it can be replaced by an array of the contents.
bool Reader::ContainerTail(QZObjectBase* root, QZObjectBase* owner, RValue* value, uint32_t type, int32_t index) {
    const uint8_t body = in_.U8();
    if (in_.Failed()) return false;
    switch (body) {
        case kContainerHandle: return true;
        case kContainerWritten: {
            // Away from the room the handle reads as the array its first meeting made.
            auto it = lookUp_ ? views_.end() : views_.find(value->bits);
            if (it != views_.end()) {
                RefArray* array = static_cast<GCArrayThing*>(it->second)->array;
                RefArray_AddRefInline(array);
                value->kind = VALUE_ARRAY;
                value->arr = array;
                if (owner) GC_WriteBarrier(owner, it->second);
            }
            return true;
        }
        case kContainerBody: return Container(root, owner, value, type, index);
        default: {
            char message[96];
            std::snprintf(message, sizeof message, "Invalid data structure body %d (malformed input?).", int32_t(body));
            in_.Fail(message);
            return false;
        }
    }
}

bool Reader::Container(QZObjectBase* root, QZObjectBase* owner, RValue* value, uint32_t type, int32_t index) {
    int32_t width = 0, height = 0, buckets = 256, count = 0;
    if (type == REFTYPE_DS_GRID) {
        width = in_.I32();
        height = in_.I32();
        if (in_.Failed()) return false;
        // Dividing avoids overflow in width * height. With 400 bytes left and a width of 10, 400 /
        // 4 / 10 allows a height of up to 10. A width of 0 passes with any height, as it has no
        // cells.
        if (width < 0 || height < 0 || (width > 0 && size_t(height) > in_.Remaining() / kMinValueBytes / size_t(width))) {
            char message[128];
            std::snprintf(message, sizeof message, "Rollback state holds a grid of %d by %d that does not fit (malformed input?).",
                          width, height);
            in_.Fail(message);
            return false;
        }
        count = width * height;
    } else {
        // Only a map has a bucket count, and it stands before the item count, as the writer put
        // it.
        if (type == REFTYPE_DS_MAP) buckets = in_.I32();
        count = in_.I32();
        // A map pair or a priority entry is two values, so it needs at least 8 bytes; items of the
        // other kinds need 4.
        const size_t perItem = kMinValueBytes * size_t(Rollback_ContainerItemValues(type));
        if (!in_.Count(count, perItem)) return false;
    }
    const int32_t perItem = Rollback_ContainerItemValues(type);
    void* live = nullptr;
    RefArray* view = nullptr;
    if (lookUp_) {
        // Emptied before its items are read. Nested items may grow the table meanwhile, but live
        // points at the container itself, not at its slot.
        live = Rollback_ResetContainer(type, index, width, height, buckets);
        if (!live) {
            char message[128];
            std::snprintf(message, sizeof message, "Rollback state names data structure %d that cannot be made (malformed input?).",
                          index);
            in_.Fail(message);
            return false;
        }
    } else {
        view = RefArray_New();
        // Stored under the handle's bits before value turns into the array, and before the items
        // are read, so a container that contains itself finds this array.
        views_[value->bits] = view->holder;
        value->kind = VALUE_ARRAY;
        value->arr = view;
        if (owner) GC_WriteBarrier(owner, view->holder);
        // A grid's array starts with its width and height: a 3 by 2 grid gives 2 + 6 = 8 elements.
        // A map of 3 pairs gives 6, each key followed by its value.
        const int32_t header = type == REFTYPE_DS_GRID ? 2 : 0;
        RefArray_Resize(view, header + count * perItem);
        if (header) view->elements[0].InitReal(width), view->elements[1].InitReal(height);
        for (int32_t i = 0; i < count * perItem; ++i)
            if (!Value(root, view->holder, &view->elements[header + i])) return false;
        return true;
    }
    // The items read before they are stored: released also when a malformed one unwinds the read.
    struct Items {
        RValue v[2];
        Items() { v[0].InitUndefined(), v[1].InitUndefined(); }
        ~Items() { v[0].Free(), v[1].Free(); }
    } items;
    // Value frees what a slot held, so the two slots serve every item in turn. They belong to no
    // collected object, hence the null owner.
    for (int32_t i = 0; i < count; ++i) {
        for (int32_t k = 0; k < perItem; ++k)
            if (!Value(root, nullptr, &items.v[k])) return false;
        Rollback_ContainerStore(type, live, i, items.v[0], items.v[1]);
    }
    return true;
}

bool Reader::Variables(QZObjectBase* root, QZObjectBase* target) {
    const int32_t count = in_.I32();
    if (!in_.Count(count, kMinVariableBytes)) return false;
    for (int32_t i = 0; i < count; ++i) {
        const std::string name = in_.Text();
        if (in_.Failed()) return false;
        // The state names variables by text, and the id is looked up again on each load.
        const int32_t id = Variable_GetIdForName(name.c_str());
        // Ids below kNamedVariableBase are built-in variables; their saved values travel in the
        // fixed fields, not here.
        if (id < kNamedVariableBase) {
            in_.Fail("Rollback state names a built-in variable as an own variable (malformed input?).");
            return false;
        }
        RValue* cell = target->GetOrCreateVariable(id);
        if (!Value(root, target, cell)) {
            // A value cut short leaves nothing half-made behind it.
            cell->Free();
            cell->InitUndefined();
            return false;
        }
    }
    return true;
}

// Call this after the last record. The first instance that is still missing fails the load, and
// the references after it stay null.
void Reader::ResolvePending() {
    for (const Pending& p : pending_) {
        CInstance* instance = CInstance::FindById(p.id);
        if (instance) {
            p.slot->obj = instance;
            continue;
        }
        const char* name = Object_GetName(p.objectIndex);
        char message[256];
        std::snprintf(message, sizeof message, "Couldn't find instance %d of object %d (%s) referenced in rollback data.",
                      p.id, p.objectIndex, name ? name : "<undefined>");
        in_.Fail(message);
        return;
    }
}

// The order and width of these reads are the record's format and must match the writer. There are
// no checks in between: after a failure the rest read as zeros, and both callers test Failed()
// before using the fields.
void ReadFields(StateReader& in, InstanceFields& f) {
    f.flags = in.U32();
    f.objectIndex = in.I32();
    f.spriteIndex = in.I32();
    for (float* v : {&f.sequencePos, &f.lastSequencePos, &f.sequenceDir, &f.imageIndex, &f.imageSpeed, &f.scaleX,
                     &f.scaleY, &f.angle, &f.alpha})
        *v = in.F32();
    f.blend = in.U32();
    f.maskIndex = in.I32();
    for (float* v : {&f.depth, &f.x, &f.y, &f.xstart, &f.ystart, &f.xprevious, &f.yprevious, &f.direction, &f.speed,
                     &f.friction, &f.gravityDirection, &f.gravity, &f.hspeed, &f.vspeed, &f.bboxLeft, &f.bboxRight,
                     &f.bboxTop, &f.bboxBottom})
        *v = in.F32();
    f.persistent = in.I32();
    for (int32_t& alarm : f.alarm) alarm = in.I32();
    // The timeline fields sit in this optional block too, so a record without a path carries
    // neither.
    f.hasPath = in.I32() != 0;
    if (f.hasPath) {
        f.pathIndex = in.I32();
        for (float* v : {&f.pathPosition, &f.pathPositionPrevious, &f.pathSpeed, &f.pathScale, &f.pathOrientation})
            *v = in.F32();
        f.pathEnd = in.I32();
        f.pathXStart = in.F32();
        f.pathYStart = in.F32();
        f.timelineIndex = in.I32();
        f.timelinePrevious = in.F32();
        f.timelinePosition = in.F32();
        f.timelineSpeed = in.F32();
    }
    f.mouseOver = in.I16();
    f.lastImageNumber = in.F32();
}

// The runner's own bookkeeping bits of a live instance (which lists and index it is in): kept,
// whatever the record says, so the instance's place in the runner stays true.
constexpr uint32_t kLiveBookkeeping = INSTANCE_ON_LAYER | INSTANCE_IN_COLLISION_INDEX | INSTANCE_OUT_OF_ROOM |
                                      INSTANCE_OBJECT_CHANGED | INSTANCE_IN_DEACTIVATED_LIST;

void ApplyFields(CInstance* i, const InstanceFields& f, bool setObject) {
    // Takes the saved flags except for the bookkeeping bits, which come from the live instance.
    i->instanceFlags = (f.flags & ~kLiveBookkeeping) | (i->instanceFlags & kLiveBookkeeping);
    if (setObject && Object_IsDefined(f.objectIndex)) i->SetObject(f.objectIndex, !(f.flags & INSTANCE_DEACTIVATED));
    i->spriteIndex = f.spriteIndex;
    i->sequenceFrameTime = f.sequencePos;
    i->sequenceFrameTimePrevious = f.lastSequencePos;
    i->sequenceFrameSpeed = f.sequenceDir;
    i->imageIndex = f.imageIndex;
    i->imageSpeed = f.imageSpeed;
    i->imageXScale = f.scaleX;
    i->imageYScale = f.scaleY;
    i->imageAngle = f.angle;
    i->imageAlpha = f.alpha;
    i->imageBlend = f.blend;
    i->maskIndex = f.maskIndex;
    i->depth = f.depth;
    i->x = f.x, i->y = f.y, i->xstart = f.xstart, i->ystart = f.ystart;
    i->xprevious = f.xprevious, i->yprevious = f.yprevious;
    i->direction = f.direction, i->speed = f.speed, i->friction = f.friction;
    i->gravityDirection = f.gravityDirection, i->gravity = f.gravity, i->hspeed = f.hspeed, i->vspeed = f.vspeed;
    i->bboxLeft = f.bboxLeft, i->bboxRight = f.bboxRight, i->bboxTop = f.bboxTop, i->bboxBottom = f.bboxBottom;
    // The separate persistent field has the last word over the same bit in the saved flags.
    if (f.persistent) i->instanceFlags |= INSTANCE_PERSISTENT;
    else i->instanceFlags &= ~uint32_t(INSTANCE_PERSISTENT);
    std::memcpy(i->alarm, f.alarm, sizeof i->alarm);
    if (f.hasPath) {
        InstancePathRecord& p = i->PathRecord();
        p.pathIndex = f.pathIndex;
        i->SetPathPosition(f.pathPosition);
        i->SetPathPositionPrevious(f.pathPositionPrevious);
        p.pathSpeed = f.pathSpeed, p.pathScale = f.pathScale, p.pathOrientation = f.pathOrientation;
        p.pathEndAction = f.pathEnd, p.pathXOffset = f.pathXStart, p.pathYOffset = f.pathYStart;
        p.timelineIndex = f.timelineIndex, p.timelinePositionPrevious = f.timelinePrevious;
        p.timelinePosition = f.timelinePosition, p.timelineSpeed = f.timelineSpeed;
    }
    i->mouseOverState = f.mouseOver;
    i->lastFrameCount = f.lastImageNumber;
    // The restored box may differ from the one the collision index holds.
    i->QueueCollisionUpdate();
}

// The fewest bytes of an instance record: its fixed fields without a path record.
constexpr size_t kMinRecordBytes = 4 * 33 + 48 + 4 + 2 + 4 + 4;

}  // namespace rollback_deserialize_cpp

// idList holds a count followed by that many instance ids, in the order of the records. On failure
// it returns false, and the records applied before that point stay applied.
bool Rollback_DeserializeInstances(StateReader& in, const int32_t* idList, int32_t idListBytes) {
    using namespace rollback_deserialize_cpp;
    std::vector<int32_t> ordered;
    if (idList && idListBytes >= 4) {
        const int32_t count = idList[0];
        // The first 4 bytes are the count itself, so a 12-byte list can hold at most 2 ids.
        if (count < 0 || count > (idListBytes - 4) / 4) {
            in.Fail("Rollback instance list does not fit its size (malformed input?).");
            return false;
        }
        ordered.assign(idList + 1, idList + 1 + count);
    }
    const std::unordered_set<int32_t> saved(ordered.begin(), ordered.end());
    std::unordered_map<int32_t, CInstance*> live;
    RoomState* room = RunningRoom();
    if (room) {
        const int64_t frame = g_RollbackHostServices.rollbackFrame ? g_RollbackHostServices.rollbackFrame() : 0;
        // Walks a copy, because destroying an instance may change the room's own list.
        const std::vector<CInstance*> walk = room->active;
        for (CInstance* instance : walk) {
            if (!(instance->instanceFlags & INSTANCE_MANAGED) || (instance->instanceFlags & INSTANCE_DESTROYED)) continue;
            if (saved.count(instance->id)) {
                // Kept for reuse, so the record is written into the same instance and pointers to
                // it stay valid.
                live[instance->id] = instance;
                continue;
            }
            // An instance already on its way out, stamped at or before the current rollback frame,
            // is left as it is. The remaining managed instances that the list does not name are
            // destroyed.
            if ((instance->instanceFlags & INSTANCE_BEING_DESTROYED) && instance->rollbackStamp <= frame) continue;
            Instance_DestroySelection(instance, instance, -1, false, true);
        }
    }
    Reader reader(in, ordered, true);
    const int32_t n = in.I32();
    auto createInto = [&](const InstanceFields& fields) -> CInstance* {
        if (!room) return nullptr;
        // A saved object index that this game does not define falls back to the internal object.
        CInstance* instance = CInstance::Create(Object_IsDefined(fields.objectIndex) ? fields.objectIndex : Object_InternalIndex(), 0, 0);
        room->AddInstance(instance);
        room->PlaceOnLayer(instance);
        return instance;
    };
    auto readRecord = [&](CInstance* reuse) {
        InstanceFields fields;
        // The fixed fields are read in full before an instance is made, so a record cut short
        // there adds nothing to the room.
        ReadFields(in, fields);
        if (in.Failed()) return false;
        CInstance* instance = reuse ? reuse : createInto(fields);
        if (!instance) {
            in.Fail("Rollback state has instances but no room runs.");
            return false;
        }
        ApplyFields(instance, fields, false);
        // The layer named by layerId can differ from the one whose list holds the instance. That
        // layer is looked up first, layerId is then set to the actual holder, and
        // Layer_AddInstance puts the instance on the named layer.
        if (reuse && room && instance->layerId != -1) {
            auto* croom = static_cast<CRoom*>(room);
            CLayer* layer = croom->FindLayer(instance->layerId);
            const int32_t holder = Layer_GetInstanceLayerId(croom, instance->id);
            if (layer && layer->id != holder) {
                instance->layerId = holder;
                Layer_AddInstance(croom, layer, instance);
            }
        }
        // The instance is both root and target, so a self reference in its variables leads back to
        // it.
        return reader.Variables(instance, instance);
    };
    // Without ids every record makes a new instance. With ids the list sets the number of records,
    // and each goes to the live instance of that id or, if there is none, to a new one.
    if (ordered.empty() && n != 0) {
        if (!in.Count(n, kMinRecordBytes)) return false;
        for (int32_t k = 0; k < n; ++k)
            if (!readRecord(nullptr) && in.Failed()) return false;
    } else {
        if (!in.Count(int32_t(ordered.size()), kMinRecordBytes)) return false;
        for (int32_t id : ordered) {
            auto it = live.find(id);
            if (!readRecord(it == live.end() ? nullptr : it->second) && in.Failed()) return false;
        }
    }
    reader.ResolvePending();
    return !in.Failed();
}

// Reads records without touching the room or any live container. On failure out keeps the records
// added so far, the last one perhaps with only part of its variables.
bool Rollback_DeserializeDetached(StateReader& in, std::vector<std::unique_ptr<DetachedInstance>>* out) {
    using namespace rollback_deserialize_cpp;
    const int32_t n = in.I32();
    if (!in.Count(n, kMinRecordBytes)) return false;
    // One Reader for all records, so they can share objects. The empty mapping keeps stored
    // instance indices as they are.
    Reader reader(in, {}, false);
    for (int32_t k = 0; k < n; ++k) {
        auto record = std::make_unique<DetachedInstance>();
        ReadFields(in, record->fields);
        if (in.Failed()) return false;
        QZObjectBase* holder = record->variables;
        // Handed over before the variables are read; holder stays valid because only the pointer
        // moves, not the record. The record's root cell keeps the struct alive during the read.
        out->push_back(std::move(record));
        if (!reader.Variables(holder, holder) && in.Failed()) return false;
    }
    return true;
}

// There is no root and no owner, and containers come back as arrays. After a failure value may be
// partly filled, so the caller has to release it.
bool Rollback_DeserializeSingleValue(StateReader& in, RValue* value) {
    rollback_deserialize_cpp::Reader reader(in, {}, false);
    return reader.Value(nullptr, nullptr, value) && !in.Failed();
}

bool Rollback_LoadState(const uint8_t* state, int32_t size, const uint8_t* ids, int32_t idsSize) {
    // A negative size is treated as an empty state, so the first read fails.
    StateReader in(state, size > 0 ? size_t(size) : 0);
    RollbackState& s = Rollback_State();
    const uint64_t frame = in.U64();
    const int32_t roomIndex = in.I32();
    if (in.Failed()) return false;
    s.currentFrame = int64_t(frame);
    // Has to come before the instances are read: Rollback_DeserializeInstances asks the host for
    // this frame to decide which dying instances to leave alone.
    if (g_RollbackHostServices.setRollbackFrame) g_RollbackHostServices.setRollbackFrame(s.currentFrame);
    std::vector<int32_t> list;
    // With an id list the running room is kept and its instances are matched by id. Without one,
    // the saved room is entered if it is not already running, and its managed instances are
    // destroyed so that the records can make them anew.
    if (ids && idsSize >= 4) {
        list.resize(size_t(idsSize / 4));
        std::memcpy(list.data(), ids, list.size() * 4);
    } else {
        if (roomIndex != RunningRoomIndex() && g_RollbackHostServices.roomSwitch) g_RollbackHostServices.roomSwitch(roomIndex);
        if (RoomState* room = RunningRoom()) {
            const std::vector<CInstance*> walk = room->active;
            for (CInstance* instance : walk)
                if ((instance->instanceFlags & INSTANCE_MANAGED) && !(instance->instanceFlags & INSTANCE_DESTROYED))
                    Instance_DestroySelection(instance, instance, -1, false, true);
        }
    }
    if (!Rollback_DeserializeInstances(in, list.empty() ? nullptr : list.data(), int32_t(list.size() * 4))) return false;
    InputBuffer& input = Rollback_GetPreviousSyncedInput();
    // The length comes from the current input buffer and is not stored in the state, so both sides
    // must use the same input layout.
    in.Bytes(input.Data(), size_t(input.Size()));
    // Read into a local and applied only once everything has been read, so a state cut short
    // leaves the generator unchanged.
    RandomState random;
    in.Bytes(random.words, sizeof random.words);
    // The mask keeps the index within 0 to 15 whatever the state holds: 19 becomes 3.
    random.index = in.U32() & 15u;
    random.seed = in.U32();
    if (in.Failed()) return false;
    Random_SetState(random);
    return true;
}

void Rollback_DecodePrefs(const PreferencesRecord& record, RValue* value) {
    value->Free();
    value->InitUndefined();
    // An invalid record, or one claiming more than kPrefsBytes, is not read, and value stays
    // undefined.
    if (!record.valid || record.size > uint32_t(kPrefsBytes)) return;
    StateReader in(record.data, record.size);
    if (!Rollback_DeserializeSingleValue(in, value)) {
        // A failed read can leave a partly built value; it is released so that the caller sees
        // plain undefined.
        value->Free();
        value->InitUndefined();
    }
}
