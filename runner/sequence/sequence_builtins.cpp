/*
 * Lets game scripts create, look up, read and change sequences, their tracks and their keyframes.
 * A typical call writes a fallback result first, resolves its first argument to a sequence or
 * track pointer, then works on that object, so an early exit leaves the fallback standing. Struct
 * arguments are checked by object kind before they are cast, while other values go through index,
 * name or track id lookups. New tracks, keyframes and key data go back to the script as struct
 * values and are not attached to a sequence here. The functions become known to scripts through
 * the table registered at the end.
 */
#include "runner/sequence/sequence_builtins.h"

#include <string>

#include "runner/ds/ds_map.h"
#include "runner/script/error/error.h"
#include "runner/script/value/conversions.h"
#include "runner/script/value/gc.h"
#include "runner/script/value/ref_array.h"
#include "runner/script/value/ref_string.h"
#include "runner/instance/object_type.h"
#include "runner/script/code/builtin_kit.h"
#include "runner/sequence/sequence.h"
#include "runner/sequence/sequence_playback.h"

namespace sequence_builtins_cpp {

// Accepts a track struct or a numeric track id, the same id that the two functions listing tracks
// hand out. A struct of another kind gives null and is not tried as an id. The kind test has to
// come before the static_cast, which checks nothing itself.
CSequenceBaseTrack* TrackFromValue(const RValue& v) {
    if (v.Kind() == VALUE_OBJECT)
        return v.obj && v.obj->objectKind == OBJECT_KIND_SEQUENCE_TRACK ? static_cast<CSequenceBaseTrack*>(v.obj)
                                                                         : nullptr;
    return TrackMap_Find(RValue_ToInt32(v));
}

// Releases whatever the result held before the object is stored; the built-ins call this after
// they have already written a -1 there.
void SetStructResult(RValue& result, QZObjectBase* object) {
    result.Free();
    result.InitObject(object);
}

// An absent text comes back as an empty string, so a script can't tell an unnamed sequence or
// track from one whose name is empty.
void SetTextResult(RValue& result, const std::string& text, bool has) {
    result.Free();
    RValue_InitString(&result, has ? text.c_str() : "");
}

// The array is filled completely before the old result is released and replaced. An empty list
// gives an array of length 0, not the fallback number.
void SetNumberArray(RValue& result, const std::vector<double>& numbers) {
    RefArray* array = RefArray_NewSized(int32_t(numbers.size()));
    for (size_t i = 0; i < numbers.size(); ++i) array->elements[i].SetReal(numbers[i]);
    result.Free();
    RValue_InitArray(&result, array);
}

// The type codes tracks, keyframes and keyframe data share; 0 for an unsupported code.
bool KeyTypeSupported(int32_t type) {
    // This set differs from the one F_SequenceTrackNew accepts: 15 and 16 are valid here but not
    // as tracks, and 8 to 11 are valid tracks but not valid here.
    switch (type) {
        case 1: case 2: case 3: case 4: case 5: case 6: case 7: case 13: case 14: case 15: case 16: case 17: case 18:
            return true;
        default: return false;
    }
}
// Only 15 and 16 are translated, to the message and moment kinds. Any other code passes through
// unchanged, even an unsupported one, so the caller must have tested KeyTypeSupported first.
int32_t KeyKindOf(int32_t type) { return type == 15 ? KEY_MESSAGE : type == 16 ? KEY_MOMENT : type; }

// The object indices a sequence's instance tracks name, nested sequences followed once each.
void CollectObjects(CSequenceBaseTrack* first, std::vector<double>* out, std::vector<const CSequence*>* path) {
    // Walks the siblings in a loop and recurses into children and nested sequences. Objects are
    // appended in the order they are first met, and the search through out keeps each index
    // single; keys with asset -1 name no object and are left out.
    for (CSequenceBaseTrack* t = first; t; t = t->next) {
        if (t->type == TRACK_INSTANCE && t->store) {
            for (const CKeyframe* k : t->store->keys)
                for (const auto& [channel, key] : k->channels)
                    if (key && key->asset != -1 && std::find(out->begin(), out->end(), double(key->asset)) == out->end())
                        out->push_back(key->asset);
        } else if (t->type == TRACK_SEQUENCE && t->store) {
            for (const CKeyframe* k : t->store->keys)
                for (const auto& [channel, key] : k->channels) {
                    // A missing key or an index that finds no sequence is skipped like one already
                    // on the path.
                    const CSequence* nested = key ? Sequence_FromIndex(key->asset) : nullptr;
                    if (!nested || std::find(path->begin(), path->end(), nested) != path->end()) continue;
                    // The path holds just the sequences being descended into at this moment. If A
                    // nests B and B nests A, the walk is A, B, and the second A is skipped, which
                    // ends the recursion. Because of the pop, a sequence used by two separate keys
                    // is walked for both, and the search through out absorbs the repeats.
                    path->push_back(nested);
                    CollectObjects(nested->firstTrack, out, path);
                    path->pop_back();
                }
        }
        // Child tracks share out and path with their parent, so duplicates and cycles are caught
        // across the whole tree.
        CollectObjects(t->firstChild, out, path);
    }
}

}  // namespace sequence_builtins_cpp
using namespace sequence_builtins_cpp;

CSequence* Sequence_FromValue(const RValue& v) {
    switch (v.Kind()) {
        case VALUE_OBJECT:
            // A struct must have the sequence kind and also be known to the sequence list; failing
            // either gives null. The kind is read first, so the second check is asked only about
            // sequence objects.
            return v.obj && v.obj->objectKind == OBJECT_KIND_SEQUENCE && Sequence_IsKnownObject(v.obj)
                       ? static_cast<CSequence*>(v.obj)
                       : nullptr;
        case VALUE_STRING: return Sequence_FindByName(RValue_StringText(v));
        default: return Sequence_FromIndex(RValue_ToInt32(v));
    }
}

// The -1 written first is what remains when no sequence could be made.
BUILTIN(F_SequenceCreate) {
    result.SetReal(-1);
    CSequence* s = Sequence_New();
    if (!s) return Script_RuntimeErrorText("sequence_create() - could not create new sequence");
    SetStructResult(result, s);
}

// The result stays -1 after a successful destroy as well, so scripts can't use it to tell success
// from failure.
BUILTIN(F_SequenceDestroy) {
    ArgView a(argc, args);
    result.SetReal(-1);
    if (argc != 1) return Script_RuntimeErrorText("sequence_destroy() - requires a sequence ID or object");
    CSequence* s = Sequence_FromValue(a[0]);
    if (!s) return Script_RuntimeErrorText("sequence_destroy() - specified sequence not valid");
    // Sequences loaded from the game data carry this flag and are refused; only those made at run
    // time reach Sequence_Free.
    if (s->fromGameData) return Script_RuntimeErrorText("sequence_destroy() - can't delete a sequence created in the IDE");
    Sequence_Free(s);
}

// Answers 1 or 0 once the argument count is right, and raises no error for an unknown sequence. A
// value that is not a struct is converted to an index; no name lookup takes place here, unlike in
// Sequence_FromValue.
BUILTIN(F_SequenceExists) {
    ArgView a(argc, args);
    result.SetReal(-1);
    if (argc != 1) return Script_RuntimeErrorText("sequence_exists() - requires a sequence ID or struct");
    const RValue& v = a[0];
    bool exists;
    if (v.Kind() == VALUE_OBJECT)
        exists = v.obj && v.obj->objectKind == OBJECT_KIND_SEQUENCE && Sequence_IsKnownObject(v.obj);
    else
        exists = Sequence_Exists(RValue_ToInt32(v));
    result.SetReal(exists ? 1 : 0);
}

// Turns an index or name into the sequence's struct. A struct argument comes back as the same
// object, and an unknown sequence is an error here, where the getters below just leave -1.
BUILTIN(F_SequenceGet) {
    ArgView a(argc, args);
    result.SetReal(-1);
    if (argc != 1) return Script_RuntimeErrorText("sequence_get() - requires a sequence ID");
    CSequence* s = Sequence_FromValue(a[0]);
    if (!s) return Script_RuntimeErrorText("sequence_get() - specified sequence not valid");
    SetStructResult(result, s);
}

// Getters and setters of a sequence: a sequence that is not found leaves -1.
#define SEQUENCE_GETTER(Fn, name, body)                   \
    BUILTIN(Fn) {                                         \
        ArgView a(argc, args);                            \
        result.SetReal(-1);                               \
        if (!a.Expect(1, name)) return;                   \
        if (CSequence* s = Sequence_FromValue(a[0])) body; \
    }
// The body is pasted in with s, a and result in scope. Setters leave the result at -1 even when
// they succeed. As a body is a macro argument, a comma in it must stand inside round brackets; one
// inside braces or angle brackets alone would split the argument.
#define SEQUENCE_SETTER(Fn, name, body)                   \
    BUILTIN(Fn) {                                         \
        ArgView a(argc, args);                            \
        result.SetReal(-1);                               \
        if (!a.Expect(2, name)) return;                   \
        if (CSequence* s = Sequence_FromValue(a[0])) body; \
    }

// In the setters below, negative speeds and lengths are stored as 0: a length of -5 becomes 0. The
// length is read as an integer although the field is a float, and the loop mode is stored without
// a range check.
SEQUENCE_GETTER(F_SequenceGetFps, "sequence_get_fps", result.SetReal(s->playbackSpeed))
SEQUENCE_GETTER(F_SequenceGetLength, "sequence_get_length", result.SetReal(s->length))
SEQUENCE_GETTER(F_SequenceGetLoopmode, "sequence_get_loopmode", result.SetReal(s->loopmode))
SEQUENCE_GETTER(F_SequenceGetName, "sequence_get_name", SetTextResult(result, s->name, s->hasName))
SEQUENCE_SETTER(F_SequenceFps, "sequence_fps", {
    const float v = a.Float(1);
    s->playbackSpeed = v < 0 ? 0 : v;
})
SEQUENCE_SETTER(F_SequenceLength, "sequence_length", {
    const int32_t v = a.Int32(1);
    s->length = float(v < 0 ? 0 : v);
})
SEQUENCE_SETTER(F_SequenceLoopmode, "sequence_loopmode", s->loopmode = a.Int32(1))
SEQUENCE_SETTER(F_SequenceName, "sequence_name", {
    s->name = a.String(1);
    s->hasName = true;
})
SEQUENCE_GETTER(F_SequenceGetObjects, "sequence_get_objects", {
    std::vector<double> objects;
    std::vector<const CSequence*> path{s};
    CollectObjects(s->firstTrack, &objects, &path);
    RefArray* array = RefArray_NewSized(int32_t(objects.size()));
    for (size_t i = 0; i < objects.size(); ++i) array->elements[i].InitRef(REFTYPE_OBJECT, uint32_t(objects[i]));
    result.Free();
    RValue_InitArray(&result, array);
})
SEQUENCE_GETTER(F_SequenceGetTracks, "sequence_get_tracks", {
    std::vector<double> ids;
    for (const CSequenceBaseTrack* t = s->firstTrack; t; t = t->next) ids.push_back(t->id);
    SetNumberArray(result, ids);
})

#define TRACK_GETTER(Fn, name, first, body)                        \
    BUILTIN(Fn) {                                                  \
        ArgView a(argc, args);                                     \
        result.SetReal(first);                                     \
        if (!a.Expect(1, name)) return;                            \
        if (CSequenceBaseTrack* t = TrackFromValue(a[0])) body;    \
    }

TRACK_GETTER(F_SequenceTrackGetName, "sequence_track_get_name", -1, SetTextResult(result, t->name, t->hasName))
TRACK_GETTER(F_SequenceTrackGetType, "sequence_track_get_type", -1, result.SetReal(t->type))
TRACK_GETTER(F_SequenceTrackGetNumKeyframes, "sequence_track_get_numkeyframes", 0, {
    const CKeyFrameStore* store = t->GetSourceKeyframeStore();
    result.SetReal(store ? store->GetKeyCount() : 0);
})
TRACK_GETTER(F_SequenceTrackGetTracks, "sequence_track_get_tracks", 0, {
    std::vector<double> ids;
    for (const CSequenceBaseTrack* sub = t->firstChild; sub; sub = sub->next) ids.push_back(sub->id);
    SetNumberArray(result, ids);
})
TRACK_GETTER(F_SequenceTrackGetAnimcurves, "sequence_track_get_animcurves", -1, {
    RefArray* array = RefArray_NewSized(int32_t(t->ownedCurves.size()));
    for (size_t i = 0; i < t->ownedCurves.size(); ++i)
        array->elements[i].InitRef(REFTYPE_ANIMCURVE, uint32_t(t->ownedCurves[i] ? t->ownedCurves[i]->index : -1));
    result.Free();
    RValue_InitArray(&result, array);
})

BUILTIN(F_SequenceTrackGetKeyframe) {
    // Returns a new ds_map describing one keyframe: four entries common to the track types
    // handled, then entries that depend on the type. Each exit before the last line leaves -1 and
    // has created no map.
    ArgView a(argc, args);
    result.SetReal(-1);
    if (!a.Expect(2, "sequence_track_get_keyframe")) return;
    CSequenceBaseTrack* t = TrackFromValue(a[0]);
    const int32_t index = a.Int32(1);
    const CKeyFrameStore* store = t ? t->GetSourceKeyframeStore() : nullptr;
    // Valid indices run from 0 to the key count minus 1; an unknown track, or one without a store,
    // takes the same quiet exit.
    if (!store || index < 0 || index >= store->GetKeyCount()) return;
    const CKeyframe* k = store->keys[size_t(index)];
    // One key stands for the whole keyframe, so the values of further channels are not reported.
    // It may be null, which is why the reads of key below have a fallback.
    const CTrackKey* key = k->FirstKey();
    // Three parallel lists feed the map: entry i takes its name from keys, its number from reals
    // and its text from texts. The four null texts match the four numbers set up here.
    std::vector<const char*> keys = {"key", "length", "stretch", "disabled"};
    std::vector<double> reals = {k->time, k->length, k->stretch ? 1.0 : 0.0, k->disabled ? 1.0 : 0.0};
    std::vector<const char*> texts(4, nullptr);
    // Pushes to all three lists at once, which keeps their lengths equal; the final call passes
    // only the length of keys. Text entries carry 0 as a filler number.
    auto add = [&](const char* name, double value, const char* text = nullptr) {
        keys.push_back(name);
        reals.push_back(value);
        texts.push_back(text);
    };
    const int32_t asset = key ? key->asset : -1;
    switch (t->type) {
        case TRACK_GRAPHIC: add("sprite_index", asset); break;
        case TRACK_AUDIO:
            add("sound_index", asset);
            add("emitter_index", key ? key->emitterIndex : -1);
            add("mode", key ? key->playbackMode : 0);
            break;
        // An embedded curve takes precedence over the stored curve index. Without one, the index
        // is reported only if a curve is found under it, otherwise -1.
        case TRACK_REAL: {
            add("value", key ? key->value : 0);
            int32_t curve = -1;
            if (key && key->curveEmbedded && key->embeddedCurve) curve = key->embeddedCurve->index;
            else if (key && AnimCurve_FromIndex(key->curveIndex)) curve = key->curveIndex;
            add("curve_index", curve);
            break;
        }
        case TRACK_COLOUR: add("value", key ? double(key->colour) : 0); break;
        case TRACK_BOOL: add("value", key && key->flag ? 1 : 0); break;
        case TRACK_STRING: add("value", 0, key && key->hasText ? key->text.c_str() : ""); break;
        case TRACK_SEQUENCE: add("sequence_index", asset); break;
        case TRACK_INSTANCE: add("object_index", asset); break;
        // The alignment packs two bytes: the vertical part in bits 8 to 15, the horizontal in bits
        // 0 to 7. A value of 258 (0x102) gives alignmentV 1 and alignmentH 2.
        case TRACK_TEXT:
            add("text", 0, key && key->hasText ? key->text.c_str() : "");
            add("wrap", key && key->flag ? 1 : 0);
            add("alignmentV", key ? (key->alignment >> 8) & 0xFF : 0);
            add("alignmentH", key ? key->alignment & 0xFF : 0);
            add("font_index", asset);
            break;
        case TRACK_PARTICLE: add("particle_index", asset); break;
        // Other track types have no description, so the lists built so far are dropped and the
        // result remains -1.
        default: return;
    }
    result.SetReal(DsMap_CreateFromPairs(int32_t(keys.size()), keys.data(), reals.data(), texts.data()));
}

BUILTIN(F_SequenceTrackNew) {
    ArgView a(argc, args);
    result.SetReal(-1);
    if (argc < 1) return Script_RuntimeErrorText("sequencetrack_new() - requires a type parameter");
    const int32_t type = a.Int32(0);
    // Codes 12, 15 and 16 are refused, as is anything below 1 or above 18. The code goes unchanged
    // into the track's constructor.
    if (!((type >= 1 && type <= 11) || type == 13 || type == 14 || type == 17 || type == 18))
        return Script_RuntimeErrorText("Unsupported track type");
    SetStructResult(result, new CSequenceBaseTrack(type));
}

BUILTIN(F_SequenceKeyframeNew) {
    ArgView a(argc, args);
    result.SetReal(-1);
    if (argc < 1) return Script_RuntimeErrorText("sequencekeyframe_new() - requires a type parameter");
    // The type is checked but not stored: the new keyframe is built without it, and the kind
    // belongs to the key data made by the next function.
    if (!KeyTypeSupported(a.Int32(0))) return Script_RuntimeErrorText("Unsupported keyframe type");
    SetStructResult(result, new CKeyframe());
}

BUILTIN(F_SequenceKeyframedataNew) {
    ArgView a(argc, args);
    result.SetReal(-1);
    if (argc < 1) return Script_RuntimeErrorText("sequencekeyframedata_new() - requires a type parameter");
    const int32_t type = a.Int32(0);
    if (!KeyTypeSupported(type)) return Script_RuntimeErrorText("Unsupported keyframe type");
    // The constructor takes a key kind, not a script type code, hence the translation of 15 and
    // 16.
    SetStructResult(result, new CTrackKey(KeyKindOf(type)));
}

// The instance tracks of a playing instance take another object or an existing instance for the
// keys of one object (or of every object: all, -3).
BUILTIN(F_SequenceInstanceOverrideObject) {
    ArgView a(argc, args);
    result.SetReal(-1);
    if (argc != 3) return Script_RuntimeErrorText("sequence_instance_override_object() - wrong number of arguments");
    // Only a struct of the sequence instance kind is accepted. Every failed step gives null, so
    // the single test on sequence below covers a wrong value, a wrong kind and an instance whose
    // sequence index finds nothing.
    QZObjectBase* object = a.Kind(0) == VALUE_OBJECT ? a[0].obj : nullptr;
    auto* instance = object && object->objectKind == OBJECT_KIND_SEQUENCE_INSTANCE
                         ? static_cast<CSequenceInstance*>(object)
                         : nullptr;
    CSequence* sequence = instance ? Sequence_FromIndex(instance->sequence) : nullptr;
    if (!sequence)
        return Script_RuntimeErrorText("sequence_instance_override_object() - specified sequence instance is not valid");
    // Structs and strings are ruled out before the value is read as a number, so only a numeric -3
    // means every object. Other values are resolved as an object reference bounded by the object
    // count.
    const bool all = a.Kind(1) != VALUE_OBJECT && a.Kind(1) != VALUE_STRING && a.Real(1) == -3;
    const int32_t replace = all ? -3 : a.RefBounded(1, REFTYPE_OBJECT, Object_Count(), nullptr);
    const int32_t replacement = a.Int32(2);
    // The sequence has to be on the object stack while the instances are created. The local struct
    // pops it in its destructor, so push and pop stay paired on whatever way the function is left.
    SequenceObjectStack_Push(sequence);
    struct Pop {
        ~Pop() { SequenceObjectStack_Pop(); }
    } pop;
    SequenceInstance_CreateInstances(instance, sequence->firstTrack, replace, replacement, -1);
}

void Sequence_RegisterFunctions() {
    // Each row gives the script name, the function and its argument count. The count has to agree
    // with the one the function tests itself, so change both together.
    static constexpr BuiltinFunctionEntry kRows[] = {
        {"sequence_create", F_SequenceCreate, 0},
        {"sequence_destroy", F_SequenceDestroy, 1},
        {"sequence_exists", F_SequenceExists, 1},
        {"sequence_get", F_SequenceGet, 1},
        {"sequence_get_fps", F_SequenceGetFps, 1},
        {"sequence_get_length", F_SequenceGetLength, 1},
        {"sequence_get_loopmode", F_SequenceGetLoopmode, 1},
        {"sequence_get_name", F_SequenceGetName, 1},
        {"sequence_fps", F_SequenceFps, 2},
        {"sequence_length", F_SequenceLength, 2},
        {"sequence_loopmode", F_SequenceLoopmode, 2},
        {"sequence_name", F_SequenceName, 2},
        {"sequence_get_objects", F_SequenceGetObjects, 1},
        {"sequence_get_tracks", F_SequenceGetTracks, 1},
        {"sequence_track_get_name", F_SequenceTrackGetName, 1},
        {"sequence_track_get_type", F_SequenceTrackGetType, 1},
        {"sequence_track_get_numkeyframes", F_SequenceTrackGetNumKeyframes, 1},
        {"sequence_track_get_tracks", F_SequenceTrackGetTracks, 1},
        {"sequence_track_get_animcurves", F_SequenceTrackGetAnimcurves, 1},
        {"sequence_track_get_keyframe", F_SequenceTrackGetKeyframe, 2},
        {"sequence_keyframe_new", F_SequenceKeyframeNew, 1},
        {"sequence_keyframedata_new", F_SequenceKeyframedataNew, 1},
        {"sequence_track_new", F_SequenceTrackNew, 1},
        {"sequence_instance_override_object", F_SequenceInstanceOverrideObject, 3},
    };
    Builtins_Register(kRows);
}
