/*
 * Exposes sequences, playing instances, evaluation nodes, tracks and keyframe stores to scripts as
 * named properties. Tables pair each name with a getter and an optional setter, and the install
 * functions at the end bind a table to an object. A getter finds an optional array index in
 * args[0]; a setter finds the value in args[0] and the index in args[1]. Input is checked before
 * anything is stored, so a rejected write leaves the old value. Writes to node values also mark
 * bits in setMask, and transform writes rebuild the node's matrix.
 */
#include "runner/sequence/sequence_properties.h"

#include <algorithm>
#include <cmath>

#include "runner/graphics/matrix.h"
#include "runner/script/error/console.h"
#include "runner/script/error/error.h"
#include "runner/script/value/conversions.h"
#include "runner/script/value/gc.h"
#include "runner/script/value/js_protocol.h"
#include "runner/script/value/ref_array.h"
#include "runner/script/value/ref_string.h"
#include "runner/sequence/sequence.h"

namespace sequence_properties_cpp {

// One prototype slot for each script class, handed by address to InitNativeClass. Real and colour
// tracks share a property table but have their own slots, since their class names differ.
QZObjectBase* g_sequencePrototype = nullptr;
QZObjectBase* g_instancePrototype = nullptr;
QZObjectBase* g_nodePrototype = nullptr;
QZObjectBase* g_trackPrototype = nullptr;
QZObjectBase* g_realTrackPrototype = nullptr;
QZObjectBase* g_colourTrackPrototype = nullptr;
QZObjectBase* g_clipMaskTrackPrototype = nullptr;

// The first text answers an index used on a single-valued property; the second takes the index and
// the element count, in that order.
constexpr const char* kNotAnArray = "trying to index a property which is not an array";
constexpr const char* kIndexRange = "trying to access index %d from an array with %d elements";

// Reads the optional index argument. A missing or null argument gives ARRAY_NO_INDEX, which
// callers take as "the whole property". Getters pass 0 for the position and setters pass 1,
// because the value comes first there.
int32_t IndexAt(int32_t argc, RValue** args, int32_t at) {
    if (argc <= at || !args[at]) return ARRAY_NO_INDEX;
    const RValue& v = *args[at];
    // An int64 is cut to its low 32 bits here; other kinds go through the general conversion.
    return v.Kind() == VALUE_INT64 ? static_cast<int32_t>(v.i64) : RValue_ToInt32(v);
}

// True means the access may go on. On false the script error has already been raised, so callers
// just return result as it is.
bool NotIndexed(int32_t argc, RValue** args, int32_t at) {
    if (IndexAt(argc, args, at) == ARRAY_NO_INDEX) return true;
    Script_RuntimeError(kNotAnArray);
    return false;
}

// Reals skip the general conversion, which handles the other kinds.
double NumberOf(const RValue& v) { return v.Kind() == VALUE_REAL ? v.real : RValue_ToReal(v); }

// Frees what result held before overwriting it, so a string or array left there is not leaked.
void SetStruct(RValue& result, QZObjectBase* object) {
    result.Free();
    result.InitObject(object);
}

// A list read whole (a new array) or by index.
template <typename T>
RValue& ReadList(const std::vector<T*>& list, RValue& result, int32_t argc, RValue** args) {
    // The list holds pointers, and so does the array made from it: scripts that change the array
    // do not change the list, but a change to an element reaches the real object.
    const int32_t index = IndexAt(argc, args, 0);
    const int32_t count = int32_t(list.size());
    // A whole read builds the array completely before result is freed and replaced. An empty list
    // gives an array of length 0, not -1.
    if (index == ARRAY_NO_INDEX) {
        RefArray* array = RefArray_NewSized(count);
        for (int32_t i = 0; i < count; ++i) array->elements[i].InitObject(list[size_t(i)]);
        result.Free();
        RValue_InitArray(&result, array);
    } else if (index < 0 || index >= count) {
        // Valid indexes run from 0 to count - 1: with 3 elements, 2 is read and 3 ends here,
        // leaving result untouched.
        Script_RuntimeError(kIndexRange, index, count);
    } else {
        SetStruct(result, list[size_t(index)]);
    }
    return result;
}

// Unchecked downcasts. They hold because each property table is installed on objects of the
// matching class; using a getter in another class's table would read the wrong memory.
CSequence* Seq(QZObjectBase* self) { return static_cast<CSequence*>(self); }
CSequenceInstance* Inst(QZObjectBase* self) { return static_cast<CSequenceInstance*>(self); }

// --- sequence ---

RValue& GetName(QZObjectBase* self, QZObjectBase*, RValue& result, int32_t argc, RValue** args) {
    if (!NotIndexed(argc, args, 0)) return result;
    result.Free();
    // A sequence without a name reads as an empty string, the same as one whose name was set to
    // empty.
    RValue_InitString(&result, Seq(self)->hasName ? Seq(self)->name.c_str() : "");
    return result;
}
RValue& SetName(QZObjectBase* self, QZObjectBase*, RValue& result, int32_t argc, RValue** args) {
    if (argc < 1 || !NotIndexed(argc, args, 1)) return result;
    // A null text is stored as an empty name, and hasName is set all the same.
    const char* text = Arg_GetString(args[0], 0);
    Seq(self)->name = text ? text : "";
    Seq(self)->hasName = true;
    return result;
}

// An enumeration: out of range is said on the console and the old value stays.
template <int32_t CSequence::*Field, int32_t High>
RValue& SetMode(QZObjectBase* self, QZObjectBase*, RValue& result, int32_t argc, RValue** args) {
    if (argc < 1 || !NotIndexed(argc, args, 1)) return result;
    // The value is converted to an integer first and then tested, both ends included. With High 2,
    // as for loopmode, 0, 1 and 2 are stored and 3 is refused.
    const int32_t v = RValue_ToInt32(*args[0]);
    if (v < 0 || v > High) {
        // The field pointer picks the message, so a third property using this template would get
        // the playbackSpeedType text. The number printed is the one the script gave, before
        // conversion to an integer.
        DebugConsole.Output(Field == &CSequence::loopmode
                                ? "Trying to set loopmode property of sequence to out-of-bounds value %f\n"
                                : "Trying to set playbackSpeedType property of sequence to out-of-bounds value %f\n",
                            NumberOf(*args[0]));
        return result;
    }
    Seq(self)->*Field = v;
    return result;
}
// The field is a template argument, so each property gets its own plain function pointer for the
// table without a handwritten getter.
template <int32_t CSequence::*Field>
RValue& GetInt(QZObjectBase* self, QZObjectBase*, RValue& result, int32_t argc, RValue** args) {
    if (NotIndexed(argc, args, 0)) result.SetReal(Seq(self)->*Field);
    return result;
}
// Same pattern as GetInt, for float fields; the value widens to a script real.
template <float CSequence::*Field>
RValue& GetFloat(QZObjectBase* self, QZObjectBase*, RValue& result, int32_t argc, RValue** args) {
    if (NotIndexed(argc, args, 0)) result.SetReal(Seq(self)->*Field);
    return result;
}
// Plain (0), at least 0 (1), or stored as 0 unless positive (2).
template <float CSequence::*Field, int Floor>
RValue& SetFloat(QZObjectBase* self, QZObjectBase*, RValue& result, int32_t argc, RValue** args) {
    if (argc < 1 || !NotIndexed(argc, args, 1)) return result;
    // Narrowed to float before the floor is applied, so the comparison sees the value that will be
    // stored.
    float v = float(NumberOf(*args[0]));
    if (Floor == 1 && v < 0) v = 0;
    // Written as !(v > 0) so that NaN, which fails every comparison, becomes 0 too. For example
    // -0.5 gives 0 and 0.25 stays.
    if (Floor == 2 && !(v > 0)) v = 0;
    Seq(self)->*Field = v;
    return result;
}

// Returns a sequence's event keyframes. A missing store reads as -1, so scripts can tell it from
// an empty one, which gives an empty array.
template <CKeyFrameStore* CSequence::*Store>
RValue& GetKeyframes(QZObjectBase* self, QZObjectBase*, RValue& result, int32_t argc, RValue** args) {
    const CKeyFrameStore* store = Seq(self)->*Store;
    if (!store) {
        result.SetReal(-1);
        return result;
    }
    // An index is refused here, so ReadList below always takes its whole-array path. The store's
    // own "keyframes" property does accept an index.
    if (!NotIndexed(argc, args, 0)) return result;
    return ReadList(store->keys, result, argc, args);
}
// The "keyframes" property written whole (of a sequence's store or a track's): every element
// must be a keyframe, else nothing changes.
RValue& ReplaceKeyframes(CKeyFrameStore* store, const char* corrupt, RValue& result, int32_t argc, RValue** args) {
    // Shared by the sequence, track and store setters. Single elements cannot be assigned: a
    // script has to read the array, change it and write it back.
    if (IndexAt(argc, args, 1) != ARRAY_NO_INDEX) {
        Script_RuntimeError("Can't currently set an individual element of the keyframes property");
        return result;
    }
    // The caller supplies the text, which tells a sequence's missing store from a track's.
    if (!store) {
        Script_RuntimeError("%s", corrupt);
        return result;
    }
    // Anything but an array is ignored without an error.
    if (argc < 1 || args[0]->Kind() != VALUE_ARRAY || !args[0]->arr) return result;
    const RefArray* array = args[0]->arr;
    // The whole array is checked before the store is touched. With a bad third entry out of five,
    // the old keyframes all remain.
    for (int32_t i = 0; i < array->length; ++i) {
        const RValue& e = array->elements[i];
        if (e.Kind() != VALUE_OBJECT || !e.obj || e.obj->objectKind != OBJECT_KIND_KEYFRAME) {
            Script_RuntimeError("Invalid value found in keyframe array passed to keyframes property");
            return result;
        }
    }
    // The script's array is separate storage from this vector, so clearing the vector loses
    // nothing even when the array was read from this same store.
    store->keys.clear();
    for (int32_t i = 0; i < array->length; ++i) {
        // Keyframes go in as the array lists them; this function does not sort them.
        store->keys.push_back(static_cast<CKeyframe*>(array->elements[i].obj));
        // The store now refers to the keyframe, and the barrier tells the garbage collector of
        // that new reference.
        GC_WriteBarrier(store, array->elements[i].obj);
    }
    // Marked once the new list is complete, not for each key.
    store->MarkModified();
    return result;
}

// Here self is the store itself, not a sequence, so the cast differs from the getters above and an
// index is allowed.
RValue& StoreGetKeyframes(QZObjectBase* self, QZObjectBase*, RValue& result, int32_t argc, RValue** args) {
    return ReadList(static_cast<CKeyFrameStore*>(self)->keys, result, argc, args);
}
// The store is self and therefore never null, so the corruption text cannot appear by this path.
RValue& StoreSetKeyframes(QZObjectBase* self, QZObjectBase*, RValue& result, int32_t argc, RValue** args) {
    return ReplaceKeyframes(static_cast<CKeyFrameStore*>(self), "Sequence data is corrupted", result, argc, args);
}

// Passes the store on even when it is null; ReplaceKeyframes reports that case.
template <CKeyFrameStore* CSequence::*Store>
RValue& SetKeyframes(QZObjectBase* self, QZObjectBase*, RValue& result, int32_t argc, RValue** args) {
    return ReplaceKeyframes(Seq(self)->*Store, "Sequence data is corrupted", result, argc, args);
}

// Copies the linked list into a vector so that ReadList can count and index it. Only the top level
// is listed; nested tracks are reached through each track's own "tracks".
RValue& GetTracks(QZObjectBase* self, QZObjectBase*, RValue& result, int32_t argc, RValue** args) {
    std::vector<CSequenceBaseTrack*> tracks;
    for (CSequenceBaseTrack* t = Seq(self)->firstTrack; t; t = t->next) tracks.push_back(t);
    return ReadList(tracks, result, argc, args);
}
// Replaces the top-level track list in two phases: collect and check every entry, then relink.
// Until the first phase is through, the current list stays intact.
RValue& SetTracks(QZObjectBase* self, QZObjectBase*, RValue& result, int32_t argc, RValue** args) {
    if (IndexAt(argc, args, 1) != ARRAY_NO_INDEX) {
        Script_RuntimeError("Can't currently set an individual element of the tracks property");
        return result;
    }
    if (argc < 1 || args[0]->Kind() != VALUE_ARRAY || !args[0]->arr) return result;
    const RefArray* array = args[0]->arr;
    // An empty array may come without element storage, so null elements are an error only when the
    // length is above 0.
    if (array->length > 0 && !array->elements) {
        Script_RuntimeError("Invalid array passed to tracks property");
        return result;
    }
    std::vector<CSequenceBaseTrack*> tracks;
    for (int32_t i = 0; i < array->length; ++i) {
        const RValue& e = array->elements[i];
        // The kind is tested before the cast below, which does no checking of its own.
        if (e.Kind() != VALUE_OBJECT || !e.obj || e.obj->objectKind != OBJECT_KIND_SEQUENCE_TRACK) {
            Script_RuntimeError("Entry %d in array passed to tracks property is not a track", i);
            return result;
        }
        auto* track = static_cast<CSequenceBaseTrack*>(e.obj);
        // A track named twice would make the list run in a circle.
        if (std::find(tracks.begin(), tracks.end(), track) != tracks.end()) {
            Script_RuntimeError("Entry %d in array passed to tracks property is not a track", i);
            return result;
        }
        tracks.push_back(track);
    }
    CSequence* s = Seq(self);
    // An empty array ends up with both pointers null, which removes all tracks.
    s->firstTrack = s->lastTrack = nullptr;
    // Each track's neighbours are rewritten from the vector. For A, B, C: A gets no previous and B
    // as next, B gets A and C, and C gets B and no next. Stale links from an earlier list must not
    // survive, as readers follow next until null.
    for (size_t i = 0; i < tracks.size(); ++i) {
        tracks[i]->previous = i > 0 ? tracks[i - 1] : nullptr;
        tracks[i]->next = i + 1 < tracks.size() ? tracks[i + 1] : nullptr;
        GC_WriteBarrier(s, tracks[i]);
    }
    if (!tracks.empty()) {
        s->firstTrack = tracks.front();
        s->lastTrack = tracks.back();
    }
    return result;
}

// The first column is what scripts write. SetMode's number is the highest value accepted.
// SetFloat's number is the floor rule: speed and origins take any value, a negative length becomes
// 0, and volume is 0 unless positive.
const NativeClassProperty kSequenceProperties[] = {
    {"name", GetName, SetName},
    {"loopmode", GetInt<&CSequence::loopmode>, SetMode<&CSequence::loopmode, 2>},
    {"playbackSpeed", GetFloat<&CSequence::playbackSpeed>, SetFloat<&CSequence::playbackSpeed, 0>},
    {"playbackSpeedType", GetInt<&CSequence::playbackSpeedType>, SetMode<&CSequence::playbackSpeedType, 1>},
    {"length", GetFloat<&CSequence::length>, SetFloat<&CSequence::length, 1>},
    {"xorigin", GetFloat<&CSequence::xorigin>, SetFloat<&CSequence::xorigin, 0>},
    {"yorigin", GetFloat<&CSequence::yorigin>, SetFloat<&CSequence::yorigin, 0>},
    {"volume", GetFloat<&CSequence::volume>, SetFloat<&CSequence::volume, 2>},
    {"messageEventKeyframes", GetKeyframes<&CSequence::messageEvents>, SetKeyframes<&CSequence::messageEvents>},
    {"momentKeyframes", GetKeyframes<&CSequence::momentEvents>, SetKeyframes<&CSequence::momentEvents>},
    {"tracks", GetTracks, SetTracks},
};

// --- instance ---

RValue& GetSequence(QZObjectBase* self, QZObjectBase*, RValue& result, int32_t argc, RValue** args) {
    if (!NotIndexed(argc, args, 0)) return result;
    // The instance stores an index, not a pointer. When the index no longer resolves to a
    // sequence, the bare number is returned in place of the struct.
    if (CSequence* s = Sequence_FromIndex(Inst(self)->sequence))
        SetStruct(result, s);
    else
        result.SetReal(Inst(self)->sequence);
    return result;
}
RValue& SetSequence(QZObjectBase* self, QZObjectBase*, RValue& result, int32_t argc, RValue** args) {
    if (argc < 1 || !NotIndexed(argc, args, 1)) return result;
    // Accepts a sequence struct or a sequence index. Each failure is reported on the console, not
    // as a script error, and the instance keeps its present sequence.
    const RValue& v = *args[0];
    CSequence* chosen = nullptr;
    if (v.Kind() == VALUE_OBJECT) {
        if (!v.obj) {
            DebugConsole.Output("sequence property - invalid sequence specified\n");
            return result;
        }
        // Other structs are objects too, so the kind must be tested before the cast.
        if (v.obj->objectKind != OBJECT_KIND_SEQUENCE) {
            DebugConsole.Output("sequence property - specified object is not a sequence\n");
            return result;
        }
        chosen = static_cast<CSequence*>(v.obj);
    } else {
        chosen = Sequence_FromIndex(RValue_ToInt32(v));
        if (!chosen) {
            DebugConsole.Output("sequence property - specified sequence does not exist\n");
            return result;
        }
    }
    // Only the index changes. Head position, direction and the started flag stay as they were, so
    // a new sequence goes on from the old head.
    Inst(self)->sequence = chosen->index;
    // The instance reaches its sequence by index, yet the barrier still names the chosen object to
    // the garbage collector.
    GC_WriteBarrier(self, chosen);
    DebugConsole.Output("setting sequence ID %d!!!\n", chosen->index);
    return result;
}

// Serves the float fields of an instance; the setters below differ by field, since each has its
// own range rule.
template <float CSequenceInstance::*Field>
RValue& GetInstFloat(QZObjectBase* self, QZObjectBase*, RValue& result, int32_t argc, RValue** args) {
    if (NotIndexed(argc, args, 0)) result.SetReal(Inst(self)->*Field);
    return result;
}
template <bool CSequenceInstance::*Field>
RValue& GetInstFlag(QZObjectBase* self, QZObjectBase*, RValue& result, int32_t argc, RValue** args) {
    // Flags reach scripts as the numbers 1 and 0, not as a boolean kind.
    if (NotIndexed(argc, args, 0)) result.SetReal(Inst(self)->*Field ? 1 : 0);
    return result;
}

RValue& SetHead(QZObjectBase* self, QZObjectBase*, RValue& result, int32_t argc, RValue** args) {
    if (argc < 1 || !NotIndexed(argc, args, 1)) return result;
    // The head is held between 0 and the sequence's length. With length 60, 75 becomes 60 and -3
    // becomes 0; NaN fails the first test and becomes 0.
    float v = float(NumberOf(*args[0]));
    if (!(v > 0)) v = 0;
    // Without a resolvable sequence there is no length to test against, so just the lower bound
    // applies.
    if (const CSequence* s = Sequence_FromIndex(Inst(self)->sequence); s && !(v < s->length)) v = s->length;
    // Both positions move together, which makes this a jump and not a movement: keyframes between
    // the old and the new head are not counted as passed.
    Inst(self)->headPosition = Inst(self)->lastHeadPosition = v;
    return result;
}
RValue& SetDirection(QZObjectBase* self, QZObjectBase*, RValue& result, int32_t argc, RValue** args) {
    if (argc < 1 || !NotIndexed(argc, args, 1)) return result;
    // Only the sign counts: 5 gives 1 and -0.2 gives -1. Zero and NaN match neither test and leave
    // the direction alone.
    const double v = NumberOf(*args[0]);
    if (v > 0) Inst(self)->headDirection = 1;
    if (v < 0) Inst(self)->headDirection = -1;
    return result;
}
RValue& SetSpeedScale(QZObjectBase* self, QZObjectBase*, RValue& result, int32_t argc, RValue** args) {
    // No range is enforced. A negative scale plays against headDirection, and 0 holds the head in
    // place.
    if (argc >= 1 && NotIndexed(argc, args, 1)) Inst(self)->speedScale = float(NumberOf(*args[0]));
    return result;
}
RValue& SetInstVolume(QZObjectBase* self, QZObjectBase*, RValue& result, int32_t argc, RValue** args) {
    if (argc < 1 || !NotIndexed(argc, args, 1)) return result;
    const float v = float(NumberOf(*args[0]));
    // Negative numbers and NaN both end as 0; there is no upper limit.
    Inst(self)->volume = v > 0 ? v : 0;
    return result;
}
// Lists the top-level nodes alone; deeper ones come from the "activeTracks" of each node. The
// array is a snapshot and does not follow later evaluations.
RValue& GetActiveTracks(QZObjectBase* self, QZObjectBase*, RValue& result, int32_t argc, RValue** args) {
    std::vector<TrackEvalNode*> nodes;
    for (TrackEvalNode* n = Inst(self)->nodes; n; n = n->next) nodes.push_back(n);
    return ReadList(nodes, result, argc, args);
}
RValue& GetElementId(QZObjectBase* self, QZObjectBase*, RValue& result, int32_t argc, RValue** args) {
    // This is the id of the layer element, not an index of the instance.
    if (NotIndexed(argc, args, 0)) result.SetReal(Inst(self)->elementId);
    return result;
}

// A nullptr in the last column means there is no setter. Paused and finished are among these;
// SequenceInstance_Pause and SequenceInstance_Resume change paused, since voices have to change
// with it.
const NativeClassProperty kInstanceProperties[] = {
    {"sequence", GetSequence, SetSequence},
    {"headPosition", GetInstFloat<&CSequenceInstance::headPosition>, SetHead},
    {"headDirection", GetInstFloat<&CSequenceInstance::headDirection>, SetDirection},
    {"speedScale", GetInstFloat<&CSequenceInstance::speedScale>, SetSpeedScale},
    {"volume", GetInstFloat<&CSequenceInstance::volume>, SetInstVolume},
    {"paused", GetInstFlag<&CSequenceInstance::paused>, nullptr},
    {"finished", GetInstFlag<&CSequenceInstance::finished>, nullptr},
    {"activeTracks", GetActiveTracks, nullptr},
    {"elementID", GetElementId, nullptr},
};


// --- evaluation node ---

TrackEvalNode* Node(QZObjectBase* self) { return static_cast<TrackEvalNode*>(self); }

// Rebuilds the node's matrix from origin, scale, rotation and position, in that order. With origin
// 8, scale 2, no rotation and x 100, local 8 lands on 100 and local 10 on 104. It overwrites the
// whole matrix, including values a script wrote through "matrix".
void Compose(TrackEvalValues& v) {
    GRMatrix t = Matrix_Identity(), sc = Matrix_Identity(), r{}, p = Matrix_Identity(), a{}, b{};
    t[12] = -v.originX;
    t[13] = -v.originY;
    sc[0] = v.scaleX;
    sc[5] = v.scaleY;
    Matrix_BuildRotationZ(r.data(), v.rotation);
    p[12] = v.x;
    p[13] = v.y;
    Matrix_Multiply(a.data(), t.data(), sc.data());
    Matrix_Multiply(b.data(), a.data(), r.data());
    Matrix_Multiply(v.matrix, b.data(), p.data());
}

// Reads the stored scalar for any track type; the typed getters below check the track first.
template <float TrackEvalValues::*Field>
RValue& NodeGet(QZObjectBase* self, QZObjectBase*, RValue& result, int32_t argc, RValue** args) {
    if (NotIndexed(argc, args, 0)) result.SetReal(Node(self)->values.*Field);
    return result;
}
// A transform field (Compose after it) or another scalar; its parameter bit, and explicit bits.
template <float TrackEvalValues::*Field, int Bit, bool Transform, uint8_t Explicit>
RValue& NodeSet(QZObjectBase* self, QZObjectBase*, RValue& result, int32_t argc, RValue** args) {
    if (argc < 1 || !NotIndexed(argc, args, 1)) return result;
    TrackEvalValues& v = Node(self)->values;
    // The field must be stored before Compose runs, since Compose reads it back out of v.
    v.*Field = float(NumberOf(*args[0]));
    // ORed in, so bits from earlier writes stay: setting xorigin and then yorigin leaves both 1
    // and 2 set. Most properties pass 0 and change nothing here.
    v.flags |= Explicit;
    if (Transform) Compose(v);
    // The cast to 64 bits comes before the shift, because a plain int could not hold the higher
    // parameter bits. Pairs such as posx and posy share one bit.
    v.setMask |= uint64_t(1) << Bit;
    return result;
}

// Track-type values: the node's when its track is of the type, else the default.
template <int32_t TrackEvalValues::*Field, int32_t Type, int32_t Fallback>
RValue& NodeGetTyped(QZObjectBase* self, QZObjectBase*, RValue& result, int32_t argc, RValue** args) {
    if (!NotIndexed(argc, args, 0)) return result;
    const TrackEvalNode* n = Node(self);
    // The field means something only for a matching track, so other nodes give the fallback:
    // spriteIndex on an audio node reads -1, and instanceID on a graphic node reads -4. A node
    // without a track also gets the fallback.
    result.SetReal(n->track && n->track->type == Type ? n->values.*Field : Fallback);
    return result;
}

// Colours: scripts see alpha, red, green, blue; the values keep red, green, blue, alpha.
constexpr int kChannelOf[4] = {3, 0, 1, 2};

template <float (TrackEvalValues::*Field)[4]>
RValue& NodeGetColour(QZObjectBase* self, QZObjectBase*, RValue& result, int32_t argc, RValue** args) {
    // Scripts index the colour in their own order, and kChannelOf translates: index 0 reads c[3],
    // the alpha, and index 1 reads c[0], the red.
    const float* c = Node(self)->values.*Field;
    const int32_t index = IndexAt(argc, args, 0);
    if (index == ARRAY_NO_INDEX) {
        RefArray* array = RefArray_NewSized(4);
        for (int i = 0; i < 4; ++i) array->elements[i].SetReal(c[kChannelOf[i]]);
        result.Free();
        RValue_InitArray(&result, array);
    } else if (uint32_t(index) > 3) {
        // The unsigned cast turns a negative index into a very large number, so the single test
        // above covers both ends.
        Script_RuntimeError("trying to access index %d from an array with 4 elements", index);
    } else {
        result.SetReal(c[kChannelOf[index]]);
    }
    return result;
}
// Takes a single channel by index, an array of four, or one packed number. Each form ends at the
// same mask update, while the error paths return before it.
template <float (TrackEvalValues::*Field)[4], int Bit>
RValue& NodeSetColour(QZObjectBase* self, QZObjectBase*, RValue& result, int32_t argc, RValue** args) {
    if (argc < 1) return result;
    TrackEvalValues& v = Node(self)->values;
    float* c = v.*Field;
    const RValue& value = *args[0];
    const int32_t index = IndexAt(argc, args, 1);
    if (index != ARRAY_NO_INDEX) {
        if (uint32_t(index) > 3) {
            Script_RuntimeError("Trying to access index %d from an array with 4 elements", index);
            return result;
        }
        // The other three channels keep their values.
        c[kChannelOf[index]] = float(NumberOf(value));
    } else if (value.Kind() == VALUE_ARRAY) {
        // Exactly four elements are needed; there is no default for a missing alpha.
        if (!value.arr || !value.arr->elements || value.arr->length != 4) {
            Script_RuntimeError(Bit == PARAM_COLOUR_MULTIPLY ? "Invalid array passed to colorMultiply property"
                                                             : "Invalid array passed to colorAdd property");
            return result;
        }
        // Entries come as alpha, red, green, blue. For example [1, 0.5, 0, 0] stores 0.5 in c[0]
        // and 1 in c[3].
        for (int i = 0; i < 4; ++i) c[kChannelOf[i]] = float(NumberOf(value.arr->elements[i]));
    } else {
        // A number reads as 0xAARRGGBB (the low 32 bits: an opaque colour is above INT32_MAX).
        const uint32_t word = uint32_t(int64_t(NumberOf(value)));
        // 0xFF804000 gives alpha 1, red 128/255 (about 0.502), green 64/255 (about 0.251) and blue
        // 0.
        c[3] = float(word >> 24) / 255.0f;
        c[0] = float((word >> 16) & 0xFF) / 255.0f;
        c[1] = float((word >> 8) & 0xFF) / 255.0f;
        c[2] = float(word & 0xFF) / 255.0f;
    }
    // One bit stands for the whole colour, so writing a single channel marks all four.
    v.setMask |= uint64_t(1) << Bit;
    return result;
}

// The matrix reads as 16 numbers in a flat array, in storage order. The translation sits at 12 and
// 13, as in Compose.
RValue& NodeGetMatrix(QZObjectBase* self, QZObjectBase*, RValue& result, int32_t argc, RValue** args) {
    const float* m = Node(self)->values.matrix;
    const int32_t index = IndexAt(argc, args, 0);
    if (index == ARRAY_NO_INDEX) {
        RefArray* array = RefArray_NewSized(16);
        for (int i = 0; i < 16; ++i) array->elements[i].SetReal(m[i]);
        result.Free();
        RValue_InitArray(&result, array);
    } else if (uint32_t(index) > 15) {
        Script_RuntimeError("trying to access index %d from an array with 16 elements", index);
    } else {
        result.SetReal(m[index]);
    }
    return result;
}
// Writes one element or all 16. Position, rotation and scale fields are not worked out from the
// matrix, so "posx" and the like still read their former values.
RValue& NodeSetMatrix(QZObjectBase* self, QZObjectBase*, RValue& result, int32_t argc, RValue** args) {
    if (argc < 1) return result;
    TrackEvalValues& v = Node(self)->values;
    const RValue& value = *args[0];
    const int32_t index = IndexAt(argc, args, 1);
    if (index != ARRAY_NO_INDEX) {
        if (uint32_t(index) > 15) {
            Script_RuntimeError("Trying to access index %d from an array with 16 elements", index);
            return result;
        }
        // No Compose here: it would replace the element just written with one built from the
        // separate fields.
        v.matrix[index] = float(NumberOf(value));
    } else {
        // A plain number is refused, unlike with colours, since there is no packed form of a
        // matrix.
        if (value.Kind() != VALUE_ARRAY || !value.arr || !value.arr->elements || value.arr->length != 16) {
            Script_RuntimeError("Invalid array passed to matrix property");
            return result;
        }
        for (int i = 0; i < 16; ++i) v.matrix[i] = float(NumberOf(value.arr->elements[i]));
    }
    // The matrix covers several parameters at once, so rotation, position and scale are all
    // marked. A later write to a transform field such as "rotation" composes the matrix anew and
    // drops what was written here.
    v.setMask |= (uint64_t(1) << PARAM_ROTATION) | (uint64_t(1) << PARAM_POSITION) | (uint64_t(1) << PARAM_SCALE);
    return result;
}

RValue& NodeGetTrack(QZObjectBase* self, QZObjectBase*, RValue& result, int32_t argc, RValue** args) {
    if (!NotIndexed(argc, args, 0)) return result;
    // -1 stands for no track, so scripts can compare with a number before using the struct.
    if (Node(self)->track)
        SetStruct(result, Node(self)->track);
    else
        result.SetReal(-1);
    return result;
}
RValue& NodeGetParent(QZObjectBase* self, QZObjectBase*, RValue& result, int32_t argc, RValue** args) {
    if (!NotIndexed(argc, args, 0)) return result;
    // A node without a parent reads as -1.
    if (Node(self)->parent)
        SetStruct(result, Node(self)->parent);
    else
        result.SetReal(-1);
    return result;
}
// Follows the children's next links, so direct children are listed and grandchildren are not.
RValue& NodeGetChildren(QZObjectBase* self, QZObjectBase*, RValue& result, int32_t argc, RValue** args) {
    std::vector<TrackEvalNode*> nodes;
    for (TrackEvalNode* n = Node(self)->firstChild; n; n = n->next) nodes.push_back(n);
    return ReadList(nodes, result, argc, args);
}

using V = TrackEvalValues;
// Nested sequences: the node's sequence when its track is a sequence track and holds one.
RValue& NodeGetSequenceId(QZObjectBase* self, QZObjectBase*, RValue& result, int32_t argc, RValue** args) {
    if (!NotIndexed(argc, args, 0)) return result;
    const TrackEvalNode* n = Node(self);
    // The id is trusted just for sequence tracks; for other types the field is not looked at.
    result.SetReal(n->track && n->track->type == TRACK_SEQUENCE ? n->values.sequenceId : -1);
    return result;
}
RValue& NodeGetSequence(QZObjectBase* self, QZObjectBase*, RValue& result, int32_t argc, RValue** args) {
    if (!NotIndexed(argc, args, 0)) return result;
    const TrackEvalNode* n = Node(self);
    // Three conditions guard the struct: a track, the right type, and a sequence that is actually
    // held. Failing any of them gives -1.
    if (n->track && n->track->type == TRACK_SEQUENCE && n->values.sequence)
        SetStruct(result, n->values.sequence);
    else
        result.SetReal(-1);
    return result;
}

// The gate for every text property below. The null test comes first because a node may have no
// track.
bool IsTextNode(const TrackEvalNode* n) { return n->track && n->track->type == TRACK_TEXT; }

// Text layout values: a text node's, else -1; writes to other nodes are ignored.
template <float TrackEvalValues::*Field>
RValue& NodeGetText(QZObjectBase* self, QZObjectBase*, RValue& result, int32_t argc, RValue** args) {
    // -1 also is a possible spacing, so a script that must tell the cases apart should look at the
    // track's type.
    if (NotIndexed(argc, args, 0)) result.SetReal(IsTextNode(Node(self)) ? Node(self)->values.*Field : -1);
    return result;
}
template <float TrackEvalValues::*Field, int Bit>
RValue& NodeSetText(QZObjectBase* self, QZObjectBase*, RValue& result, int32_t argc, RValue** args) {
    // On another kind of node the write ends here without an error and without marking a bit.
    if (argc < 1 || !NotIndexed(argc, args, 1) || !IsTextNode(Node(self))) return result;
    Node(self)->values.*Field = float(NumberOf(*args[0]));
    // Both frame sizes share a bit, so setting frameSizeX marks the pair.
    Node(self)->values.setMask |= uint64_t(1) << Bit;
    return result;
}

// Text effects: a text node's, else 0; writes to other nodes are ignored. Bit -1: none (the
// enabled flags).
template <float TrackTextEffect::*Field>
RValue& NodeGetEffect(QZObjectBase* self, QZObjectBase*, RValue& result, int32_t argc, RValue** args) {
    if (NotIndexed(argc, args, 0))
        result.SetReal(IsTextNode(Node(self)) ? Node(self)->values.textEffect.*Field : 0);
    return result;
}
template <float TrackTextEffect::*Field, int Bit>
RValue& NodeSetEffect(QZObjectBase* self, QZObjectBase*, RValue& result, int32_t argc, RValue** args) {
    if (argc < 1 || !NotIndexed(argc, args, 1) || !IsTextNode(Node(self))) return result;
    Node(self)->values.textEffect.*Field = float(NumberOf(*args[0]));
    // The two shadow offsets pass the same bit, so writing one marks both.
    Node(self)->values.setMask |= uint64_t(1) << Bit;
    return result;
}
template <bool TrackTextEffect::*Field>
RValue& NodeGetEffectFlag(QZObjectBase* self, QZObjectBase*, RValue& result, int32_t argc, RValue** args) {
    if (NotIndexed(argc, args, 0))
        result.SetReal(IsTextNode(Node(self)) && Node(self)->values.textEffect.*Field ? 1 : 0);
    return result;
}
template <bool TrackTextEffect::*Field>
RValue& NodeSetEffectFlag(QZObjectBase* self, QZObjectBase*, RValue& result, int32_t argc, RValue** args) {
    if (argc < 1 || !NotIndexed(argc, args, 1) || !IsTextNode(Node(self))) return result;
    // Unlike the other effect setters, this one puts nothing in setMask.
    Node(self)->values.textEffect.*Field = RValue_ToBool(*args[0]);
    return result;
}

// Text-effect colours: scripts see alpha, then red, green and blue over 255; the colour is kept
// packed (red lowest) beside its alpha.
template <uint32_t TrackTextEffect::*Colour, float TrackTextEffect::*Alpha>
RValue& NodeGetEffectColour(QZObjectBase* self, QZObjectBase*, RValue& result, int32_t argc, RValue** args) {
    const int32_t index = IndexAt(argc, args, 0);
    const TrackEvalNode* n = Node(self);
    // Zeros are the answer for a node that is not text: a whole read then gives four zeros.
    float channels[4] = {0, 0, 0, 0};
    if (IsTextNode(n)) {
        const uint32_t c = n->values.textEffect.*Colour;
        channels[0] = n->values.textEffect.*Alpha;
        // Unpacks from the low byte up. A colour of 0xFF8040 gives red 0x40 (about 0.251), green
        // 0x80 (about 0.502) and blue 0xFF (1).
        for (int i = 0; i < 3; ++i) channels[i + 1] = float((c >> (8 * i)) & 0xFF) / 255.0f;
    }
    if (index == ARRAY_NO_INDEX) {
        RefArray* array = RefArray_NewSized(4);
        for (int i = 0; i < 4; ++i) array->elements[i].SetReal(channels[i]);
        result.Free();
        RValue_InitArray(&result, array);
    } else if (!IsTextNode(n)) {
        // Tested before the range, so on such a node even an index of 9 reads as 0 and raises no
        // error.
        result.SetReal(0);
    } else if (uint32_t(index) > 3) {
        Script_RuntimeError("trying to access index %d from an array with 4 elements", index);
    } else {
        result.SetReal(channels[index]);
    }
    return result;
}
template <uint32_t TrackTextEffect::*Colour, float TrackTextEffect::*Alpha, int Bit>
RValue& NodeSetEffectColour(QZObjectBase* self, QZObjectBase*, RValue& result, int32_t argc, RValue** args) {
    // Takes the same three forms as NodeSetColour, but the target is a packed colour with a
    // separate alpha, and nodes that are not text are ignored.
    if (argc < 1 || !IsTextNode(Node(self))) return result;
    TrackEvalValues& v = Node(self)->values;
    uint32_t& colour = v.textEffect.*Colour;
    float& alpha = v.textEffect.*Alpha;
    const RValue& value = *args[0];
    // Scales 0..1 to a byte by cutting off the fraction: 0.5 gives 127.5 and so 127. Values past 1
    // wrap and are not clamped, as the mask keeps the low 8 bits: 2.0 gives 510 and so 254.
    auto byte = [](const RValue& r) { return uint32_t(int64_t(NumberOf(r) * 255)) & 0xFF; };
    const int32_t index = IndexAt(argc, args, 1);
    if (index != ARRAY_NO_INDEX) {
        if (uint32_t(index) > 3) {
            Script_RuntimeError("Trying to access index %d from an array with 4 elements", index);
            return result;
        }
        if (index == 0) {
            // Alpha is kept as a float outside the packed word and is stored without scaling.
            alpha = float(NumberOf(value));
        } else {
            // Index 1 shifts by 0 for red, 2 by 8 for green and 3 by 16 for blue. The old byte is
            // cleared first, because ORing alone would mix both values.
            const int shift = 8 * (index - 1);
            colour = (colour & ~(0xFFu << shift)) | byte(value) << shift;
        }
    } else if (value.Kind() == VALUE_ARRAY) {
        if (!value.arr || !value.arr->elements || value.arr->length != 4) {
            Script_RuntimeError("Invalid array passed to a text effect colour property");
            return result;
        }
        alpha = float(NumberOf(value.arr->elements[0]));
        // The shifts bind tighter than the ORs, so red ends lowest and blue highest.
        colour = byte(value.arr->elements[1]) | byte(value.arr->elements[2]) << 8 | byte(value.arr->elements[3]) << 16;
    } else {
        // Going through int64 lets numbers above INT32_MAX, which any opaque colour is, convert
        // without overflow.
        const uint32_t word = uint32_t(int64_t(NumberOf(value)));
        alpha = float(word >> 24) / 255.0f;
        // The number has red above blue while the stored form has it below, so the two swap places
        // and green stays: 0xFF112233 is stored as 0x332211 with alpha 1.
        colour = ((word >> 16) & 0xFF) | (word & 0xFF00) | (word & 0xFF) << 16;
    }
    // The bit covers the colour and its alpha together, whichever of them was written.
    v.setMask |= uint64_t(1) << Bit;
    return result;
}

using E = TrackTextEffect;

// Both spellings of a colour property lead to the same accessors and the same storage. In the
// NodeSet rows the boolean asks for a matrix rebuild and the last number is ORed into flags; a new
// transform field needs true there, or the matrix would lag behind it. "soundIndex" reads the
// voice field.
const NativeClassProperty kNodeProperties[] = {
    {"posx", NodeGet<&V::x>, NodeSet<&V::x, PARAM_POSITION, true, 0>},
    {"posy", NodeGet<&V::y>, NodeSet<&V::y, PARAM_POSITION, true, 0>},
    {"rotation", NodeGet<&V::rotation>, NodeSet<&V::rotation, PARAM_ROTATION, true, 0>},
    {"scalex", NodeGet<&V::scaleX>, NodeSet<&V::scaleX, PARAM_SCALE, true, 0>},
    {"scaley", NodeGet<&V::scaleY>, NodeSet<&V::scaleY, PARAM_SCALE, true, 0>},
    {"xorigin", NodeGet<&V::originX>, NodeSet<&V::originX, PARAM_ORIGIN, true, 1>},
    {"yorigin", NodeGet<&V::originY>, NodeSet<&V::originY, PARAM_ORIGIN, true, 2>},
    {"gain", NodeGet<&V::gain>, NodeSet<&V::gain, PARAM_GAIN, false, 0>},
    {"pitch", NodeGet<&V::pitch>, NodeSet<&V::pitch, PARAM_PITCH, false, 0>},
    {"falloff", NodeGet<&V::falloff>, NodeSet<&V::falloff, PARAM_FALLOFF, false, 0>},
    {"imageindex", NodeGet<&V::imageIndex>, NodeSet<&V::imageIndex, PARAM_IMAGE_INDEX, false, 8>},
    {"imagespeed", NodeGet<&V::imageSpeed>, NodeSet<&V::imageSpeed, PARAM_IMAGE_SPEED, false, 4>},
    {"matrix", NodeGetMatrix, NodeSetMatrix},
    {"colormultiply", NodeGetColour<&V::colourMultiply>, NodeSetColour<&V::colourMultiply, PARAM_COLOUR_MULTIPLY>},
    {"colourmultiply", NodeGetColour<&V::colourMultiply>, NodeSetColour<&V::colourMultiply, PARAM_COLOUR_MULTIPLY>},
    {"coloradd", NodeGetColour<&V::colourAdd>, NodeSetColour<&V::colourAdd, PARAM_COLOUR_ADD>},
    {"colouradd", NodeGetColour<&V::colourAdd>, NodeSetColour<&V::colourAdd, PARAM_COLOUR_ADD>},
    {"spriteIndex", NodeGetTyped<&V::spriteIndex, TRACK_GRAPHIC, -1>, nullptr},
    {"emitterIndex", NodeGetTyped<&V::emitterIndex, TRACK_AUDIO, -1>, nullptr},
    {"soundIndex", NodeGetTyped<&V::voice, TRACK_AUDIO, -1>, nullptr},
    {"instanceID", NodeGetTyped<&V::instanceId, TRACK_INSTANCE, -4>, nullptr},
    {"sequenceID", NodeGetSequenceId, nullptr},
    {"sequence", NodeGetSequence, nullptr},
    {"frameSizeX", NodeGetText<&V::frameSizeX>, NodeSetText<&V::frameSizeX, PARAM_FRAME_SIZE>},
    {"frameSizeY", NodeGetText<&V::frameSizeY>, NodeSetText<&V::frameSizeY, PARAM_FRAME_SIZE>},
    {"characterSpacing", NodeGetText<&V::characterSpacing>, NodeSetText<&V::characterSpacing, PARAM_CHARACTER_SPACING>},
    {"lineSpacing", NodeGetText<&V::lineSpacing>, NodeSetText<&V::lineSpacing, PARAM_LINE_SPACING>},
    {"paragraphSpacing", NodeGetText<&V::paragraphSpacing>, NodeSetText<&V::paragraphSpacing, PARAM_PARAGRAPH_SPACING>},
    {"thickness", NodeGetEffect<&E::thickness>, NodeSetEffect<&E::thickness, PARAM_TEXT_THICKNESS>},
    {"coreColor", NodeGetEffectColour<&E::coreColour, &E::coreAlpha>,
     NodeSetEffectColour<&E::coreColour, &E::coreAlpha, PARAM_TEXT_CORE_COLOUR>},
    {"coreColour", NodeGetEffectColour<&E::coreColour, &E::coreAlpha>,
     NodeSetEffectColour<&E::coreColour, &E::coreAlpha, PARAM_TEXT_CORE_COLOUR>},
    {"glowStart", NodeGetEffect<&E::glowStart>, NodeSetEffect<&E::glowStart, PARAM_TEXT_GLOW_START>},
    {"glowEnd", NodeGetEffect<&E::glowEnd>, NodeSetEffect<&E::glowEnd, PARAM_TEXT_GLOW_END>},
    {"glowColor", NodeGetEffectColour<&E::glowColour, &E::glowAlpha>,
     NodeSetEffectColour<&E::glowColour, &E::glowAlpha, PARAM_TEXT_GLOW_COLOUR>},
    {"glowColour", NodeGetEffectColour<&E::glowColour, &E::glowAlpha>,
     NodeSetEffectColour<&E::glowColour, &E::glowAlpha, PARAM_TEXT_GLOW_COLOUR>},
    {"outlineDist", NodeGetEffect<&E::outlineDist>, NodeSetEffect<&E::outlineDist, PARAM_TEXT_OUTLINE_DIST>},
    {"outlineColor", NodeGetEffectColour<&E::outlineColour, &E::outlineAlpha>,
     NodeSetEffectColour<&E::outlineColour, &E::outlineAlpha, PARAM_TEXT_OUTLINE_COLOUR>},
    {"outlineColour", NodeGetEffectColour<&E::outlineColour, &E::outlineAlpha>,
     NodeSetEffectColour<&E::outlineColour, &E::outlineAlpha, PARAM_TEXT_OUTLINE_COLOUR>},
    {"shadowSoftness", NodeGetEffect<&E::shadowSoftness>, NodeSetEffect<&E::shadowSoftness, PARAM_TEXT_SHADOW_SOFTNESS>},
    {"shadowOffsetX", NodeGetEffect<&E::shadowOffsetX>, NodeSetEffect<&E::shadowOffsetX, PARAM_TEXT_SHADOW_OFFSET>},
    {"shadowOffsetY", NodeGetEffect<&E::shadowOffsetY>, NodeSetEffect<&E::shadowOffsetY, PARAM_TEXT_SHADOW_OFFSET>},
    {"shadowColor", NodeGetEffectColour<&E::shadowColour, &E::shadowAlpha>,
     NodeSetEffectColour<&E::shadowColour, &E::shadowAlpha, PARAM_TEXT_SHADOW_COLOUR>},
    {"shadowColour", NodeGetEffectColour<&E::shadowColour, &E::shadowAlpha>,
     NodeSetEffectColour<&E::shadowColour, &E::shadowAlpha, PARAM_TEXT_SHADOW_COLOUR>},
    {"effectsEnabled", NodeGetEffectFlag<&E::effectsEnabled>, NodeSetEffectFlag<&E::effectsEnabled>},
    {"glowEnabled", NodeGetEffectFlag<&E::glowEnabled>, NodeSetEffectFlag<&E::glowEnabled>},
    {"outlineEnabled", NodeGetEffectFlag<&E::outlineEnabled>, NodeSetEffectFlag<&E::outlineEnabled>},
    {"dropShadowEnabled", NodeGetEffectFlag<&E::dropShadowEnabled>, NodeSetEffectFlag<&E::dropShadowEnabled>},
    {"track", NodeGetTrack, nullptr},
    {"parent", NodeGetParent, nullptr},
    {"activeTracks", NodeGetChildren, nullptr},
};

// --- tracks ---

CSequenceBaseTrack* Trk(QZObjectBase* self) { return static_cast<CSequenceBaseTrack*>(self); }

RValue& TrackGetType(QZObjectBase* self, QZObjectBase*, RValue& result, int32_t argc, RValue** args) {
    // The type has no setter, since it also decided which property table the track was given.
    if (NotIndexed(argc, args, 0)) result.SetReal(Trk(self)->type);
    return result;
}
RValue& TrackGetName(QZObjectBase* self, QZObjectBase*, RValue& result, int32_t argc, RValue** args) {
    if (!NotIndexed(argc, args, 0)) return result;
    result.Free();
    // An unnamed track reads as an empty string, as with sequences.
    RValue_InitString(&result, Trk(self)->hasName ? Trk(self)->name.c_str() : "");
    return result;
}
RValue& TrackSetName(QZObjectBase* self, QZObjectBase*, RValue& result, int32_t argc, RValue** args) {
    if (argc < 1 || !NotIndexed(argc, args, 1)) return result;
    const char* text = Arg_GetString(args[0], 0);
    CSequenceBaseTrack* t = Trk(self);
    t->name = text ? text : "";
    t->hasName = true;
    // The subtype follows from the name, so a rename also changes which parameter the track stands
    // for. It is worked out after the name is stored and has no setter of its own.
    t->subType = ParameterTrack_KindFromName(t->name.c_str());
    return result;
}
RValue& TrackGetSubType(QZObjectBase* self, QZObjectBase*, RValue& result, int32_t argc, RValue** args) {
    if (NotIndexed(argc, args, 0)) result.SetReal(Trk(self)->subType);
    return result;
}
RValue& TrackGetTraits(QZObjectBase* self, QZObjectBase*, RValue& result, int32_t argc, RValue** args) {
    if (!NotIndexed(argc, args, 0)) return result;
    result.Free();
    // Given back as an int32, not a real like the other numbers, which keeps it an integer for
    // bitwise use. Freed first, since InitInt32 starts the value anew.
    result.InitInt32(Trk(self)->traits);
    return result;
}
RValue& TrackSetTraits(QZObjectBase* self, QZObjectBase*, RValue& result, int32_t argc, RValue** args) {
    // The bits are stored as given, with no check of their meaning.
    if (argc >= 1 && NotIndexed(argc, args, 1)) Trk(self)->traits = RValue_ToInt32(*args[0]);
    return result;
}
// Lists direct sub-tracks; each of those has its own "tracks" for the next level.
RValue& TrackGetTracks(QZObjectBase* self, QZObjectBase*, RValue& result, int32_t argc, RValue** args) {
    std::vector<CSequenceBaseTrack*> tracks;
    for (CSequenceBaseTrack* t = Trk(self)->firstChild; t; t = t->next) tracks.push_back(t);
    return ReadList(tracks, result, argc, args);
}
// The counterpart of SetTracks for one track's children, with the same two phases: nothing is
// relinked until every entry has been checked.
RValue& TrackSetTracks(QZObjectBase* self, QZObjectBase*, RValue& result, int32_t argc, RValue** args) {
    if (IndexAt(argc, args, 1) != ARRAY_NO_INDEX) {
        Script_RuntimeError("Can't currently set an individual element of the tracks property");
        return result;
    }
    // Values other than arrays are dropped without an error, as with the sequence's tracks.
    if (argc < 1 || args[0]->Kind() != VALUE_ARRAY || !args[0]->arr) return result;
    const RefArray* array = args[0]->arr;
    if (array->length > 0 && !array->elements) {
        Script_RuntimeError("Invalid array passed to tracks property");
        return result;
    }
    std::vector<CSequenceBaseTrack*> tracks;
    for (int32_t i = 0; i < array->length; ++i) {
        const RValue& e = array->elements[i];
        // A wrong kind becomes null here, so the single test below handles it along with
        // duplicates.
        auto* sub = e.Kind() == VALUE_OBJECT && e.obj && e.obj->objectKind == OBJECT_KIND_SEQUENCE_TRACK
                        ? static_cast<CSequenceBaseTrack*>(e.obj)
                        : nullptr;
        // A track named twice, or the track itself, would make the tree loop.
        if (!sub || sub == self || std::find(tracks.begin(), tracks.end(), sub) != tracks.end()) {
            Script_RuntimeError("Entry %d in array passed to tracks property is not a track", i);
            return result;
        }
        tracks.push_back(sub);
    }
    CSequenceBaseTrack* t = Trk(self);
    // Dropping both ends first means an empty array removes all sub-tracks.
    t->firstChild = t->lastChild = nullptr;
    // Runs from the last entry to the first. The test happens before the decrement, so the
    // unsigned counter is used as 2, 1, 0 for three tracks, and an empty vector never enters the
    // loop.
    for (size_t i = tracks.size(); i-- > 0;) t->PushSubTrack(tracks[i]);
    return result;
}
// The stored tag is the negative of the script property: "visible" reads tagInvisible, so a track
// with the tag unset reads 1.
template <bool CSequenceBaseTrack::*Tag>
RValue& TrackGetNotTagged(QZObjectBase* self, QZObjectBase*, RValue& result, int32_t argc, RValue** args) {
    if (NotIndexed(argc, args, 0)) result.SetReal(Trk(self)->*Tag ? 0 : 1);
    return result;
}
template <bool CSequenceBaseTrack::*Tag>
RValue& TrackSetNotTagged(QZObjectBase* self, QZObjectBase*, RValue& result, int32_t argc, RValue** args) {
    // Inverted on the way in as well, so a value written is read back with the same truth.
    if (argc >= 1 && NotIndexed(argc, args, 1)) Trk(self)->*Tag = !RValue_ToBool(*args[0]);
    return result;
}
RValue& TrackGetLinked(QZObjectBase* self, QZObjectBase*, RValue& result, int32_t argc, RValue** args) {
    // Says whether a linked track can be found at this moment; nothing is cached.
    if (NotIndexed(argc, args, 0)) result.SetReal(Trk(self)->GetLinkedTrack() ? 1 : 0);
    return result;
}
RValue& TrackGetLinkedTrack(QZObjectBase* self, QZObjectBase*, RValue& result, int32_t argc, RValue** args) {
    if (!NotIndexed(argc, args, 0)) return result;
    // Returns the linked track's struct, or -1 where "linked" would read 0.
    if (CSequenceBaseTrack* linked = Trk(self)->GetLinkedTrack())
        SetStruct(result, linked);
    else
        result.SetReal(-1);
    return result;
}
RValue& TrackGetKeyframes(QZObjectBase* self, QZObjectBase*, RValue& result, int32_t argc, RValue** args) {
    // The track is asked for its source store instead of a field being read, and the setter below
    // asks the same way, so both work on the same keyframes. Unlike a sequence's event keyframes,
    // these may be read by index.
    const CKeyFrameStore* store = Trk(self)->GetSourceKeyframeStore();
    if (!store) {
        result.SetReal(-1);
        return result;
    }
    return ReadList(store->keys, result, argc, args);
}
RValue& TrackSetKeyframes(QZObjectBase* self, QZObjectBase*, RValue& result, int32_t argc, RValue** args) {
    // A track without a source store ends in ReplaceKeyframes' error, with the track's own text.
    return ReplaceKeyframes(Trk(self)->GetSourceKeyframeStore(), "Track data is corrupted", result, argc, args);
}
RValue& TrackGetInterpolation(QZObjectBase* self, QZObjectBase*, RValue& result, int32_t argc, RValue** args) {
    if (NotIndexed(argc, args, 0)) result.SetReal(Trk(self)->interpolation);
    return result;
}
RValue& TrackSetInterpolation(QZObjectBase* self, QZObjectBase*, RValue& result, int32_t argc, RValue** args) {
    if (argc < 1 || !NotIndexed(argc, args, 1)) return result;
    const int32_t v = RValue_ToInt32(*args[0]);
    // The two accepted modes are 0 and 1. Others are reported on the console and the present mode
    // stays.
    if (v != 0 && v != 1) {
        DebugConsole.Output("Trying to set interpolation property of track to out-of-bounds value %f\n", NumberOf(*args[0]));
        return result;
    }
    Trk(self)->interpolation = v;
    return result;
}

// A clip mask's "mask" (type 9) and "subject" (type 10) sub-tracks.
template <int32_t Type>
RValue& TrackGetSubTrackOfType(QZObjectBase* self, QZObjectBase*, RValue& result, int32_t argc, RValue** args) {
    if (!NotIndexed(argc, args, 0)) return result;
    // Looks for a sub-track of the wanted type and gives -1 when there is none.
    if (CSequenceBaseTrack* sub = Trk(self)->SubTrackOfType(Type))
        SetStruct(result, sub);
    else
        result.SetReal(-1);
    return result;
}
template <int32_t Type>
RValue& TrackSetSubTrackOfType(QZObjectBase* self, QZObjectBase*, RValue& result, int32_t argc, RValue** args) {
    if (argc < 1 || !NotIndexed(argc, args, 1)) return result;
    const RValue& value = *args[0];
    // The object kind is checked before the cast, and null stands for every unusable value.
    auto* sub = value.Kind() == VALUE_OBJECT && value.obj && value.obj->objectKind == OBJECT_KIND_SEQUENCE_TRACK
                    ? static_cast<CSequenceBaseTrack*>(value.obj)
                    : nullptr;
    // The type must match the slot, so a mask track cannot be put in as the subject. Null is
    // refused too, which means that this property cannot be used to empty the slot.
    if (!sub || sub->type != Type) {
        Script_RuntimeError(Type == TRACK_CLIPMASK_MASK ? "Attempting to set mask track to an invalid value"
                                                        : "Attempting to set subject track to an invalid value");
        return result;
    }
    // The track tree takes the new sub-track first, then the barrier reports the reference.
    Trk(self)->SetSubTrackOfType(sub, Type);
    GC_WriteBarrier(self, sub);
    return result;
}

// Rows common to all track classes, kept in one macro so that the three tables cannot drift apart.
// The last row has no trailing comma; a table that adds rows writes the comma itself.
#define TRACK_ROWS                                                                                           \
    {"type", TrackGetType, nullptr}, {"name", TrackGetName, TrackSetName}, {"subType", TrackGetSubType, nullptr}, \
        {"traits", TrackGetTraits, TrackSetTraits}, {"tracks", TrackGetTracks, TrackSetTracks},                \
        {"visible", TrackGetNotTagged<&CSequenceBaseTrack::tagInvisible>,                                     \
         TrackSetNotTagged<&CSequenceBaseTrack::tagInvisible>},                                               \
        {"enabled", TrackGetNotTagged<&CSequenceBaseTrack::tagDisable>,                                       \
         TrackSetNotTagged<&CSequenceBaseTrack::tagDisable>},                                                 \
        {"linked", TrackGetLinked, nullptr}, {"linkedTrack", TrackGetLinkedTrack, nullptr},                    \
        {"keyframes", TrackGetKeyframes, TrackSetKeyframes}
const NativeClassProperty kTrackProperties[] = {TRACK_ROWS};
// Clip masks add direct access to two sub-tracks that "tracks" also lists.
const NativeClassProperty kClipMaskTrackProperties[] = {
    TRACK_ROWS,
    {"mask", TrackGetSubTrackOfType<TRACK_CLIPMASK_MASK>, TrackSetSubTrackOfType<TRACK_CLIPMASK_MASK>},
    {"subject", TrackGetSubTrackOfType<TRACK_CLIPMASK_SUBJECT>, TrackSetSubTrackOfType<TRACK_CLIPMASK_SUBJECT>}};
// Used for both real and colour tracks, the types that offer "interpolation".
const NativeClassProperty kParameterTrackProperties[] = {TRACK_ROWS,
                                                         {"interpolation", TrackGetInterpolation, TrackSetInterpolation}};
#undef TRACK_ROWS

// Takes the length from the array's type, so adding a row needs no count to be updated. Passing a
// pointer would not compile, which rules out a wrong size.
template <size_t N>
constexpr int32_t Count(const NativeClassProperty (&)[N]) {
    return int32_t(N);
}

}  // namespace sequence_properties_cpp
using namespace sequence_properties_cpp;

// Binds the sequence table; the overloads below do the same for the other classes, chosen by the
// argument's type.
void SequenceProperties_Install(CSequence* sequence) {
    sequence->InitNativeClass(&g_sequencePrototype, "Sequence", "SequencePrototype", kSequenceProperties,
                              Count(kSequenceProperties));
}

// The track's type must be set before this call, because it picks the class name, the prototype
// slot and the table. Types without a branch of their own get the common rows.
void SequenceProperties_Install(CSequenceBaseTrack* track) {
    if (track->type == TRACK_REAL)
        track->InitNativeClass(&g_realTrackPrototype, "SequenceRealTrack", "SequenceRealTrackPrototype",
                               kParameterTrackProperties, Count(kParameterTrackProperties));
    else if (track->type == TRACK_COLOUR)
        track->InitNativeClass(&g_colourTrackPrototype, "SequenceColourTrack", "SequenceColourPrototype",
                               kParameterTrackProperties, Count(kParameterTrackProperties));
    else if (track->type == TRACK_CLIPMASK)
        track->InitNativeClass(&g_clipMaskTrackPrototype, "SequenceClipMaskTrack", "SequenceClipMaskTrackPrototype",
                               kClipMaskTrackProperties, Count(kClipMaskTrackProperties));
    else
        track->InitNativeClass(&g_trackPrototype, "SequenceTrack", "SequenceTrackPrototype", kTrackProperties,
                               Count(kTrackProperties));
}

// The script class has one table for nodes of all track types, which is why many of its accessors
// check the track themselves.
void SequenceProperties_Install(TrackEvalNode* node) {
    node->InitNativeClass(&g_nodePrototype, "SequenceEvalNode", "SequenceEvalNodePrototype", kNodeProperties,
                          Count(kNodeProperties));
}

// Has to run before scripts see the instance, as the property names come from this table.
void SequenceProperties_Install(CSequenceInstance* instance) {
    instance->InitNativeClass(&g_instancePrototype, "SequenceInstance", "SequenceInstancePrototype",
                              kInstanceProperties, Count(kInstanceProperties));
}

// Stores are set up by hand and not through InitNativeClass: default property hooks, the common
// object prototype and a single property of their own.
void SequenceProperties_InstallStore(CKeyFrameStore* store) {
    store->getOwnProperty = JS_GetOwnPropertyDefault;
    store->deleteProperty = JS_DeletePropertyDefault;
    store->defineProperty = JS_DefineOwnPropertyDefault;
    store->prototype = ObjectPrototype_Get();
    // The prototype is assigned on the line above, since the barrier needs the new reference.
    GC_WriteBarrier(store, store->prototype);
    store->className = "SequenceKeyframeStore";
    // The property object is made for this very store, so "keyframes" is attached to each store
    // and not to a shared prototype.
    store->AddNamedObject("keyframes", PropertyObject_New(store, StoreGetKeyframes, StoreSetKeyframes), 0);
}
