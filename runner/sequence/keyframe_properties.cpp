// The script properties of keyframes ("frame", "length", "stretch", "disabled", "channels") and of
// keyframe data, one class per kind of key ("channel" and the fields of the kind), installed by
// their constructors. A setter that raises an error has changed nothing.
#include "runner/sequence/keyframe_properties.h"

#include <algorithm>
#include <iterator>

#include "runner/script/error/error.h"
#include "runner/script/value/conversions.h"
#include "runner/script/value/gc.h"
#include "runner/script/value/ref_array.h"
#include "runner/script/value/ref_string.h"
#include "runner/sequence/sequence.h"

namespace keyframe_properties_cpp {

// Reads the optional array index of a property access. Getters pass position 0; setters pass 1,
// because their args[0] is the value being assigned. A missing or null argument counts as no
// index.
int32_t IndexOfArg(int32_t argc, RValue** args, int32_t at) {
    if (argc <= at || !args[at]) return ARRAY_NO_INDEX;
    const RValue& v = *args[at];
    // A 64-bit index keeps its low 32 bits: 4294967297 becomes 1.
    return v.Kind() == VALUE_INT64 ? static_cast<int32_t>(v.i64) : RValue_ToInt32(v);
}
// Guards the properties that hold a single value. It raises the error itself, so callers only have
// to skip their work on false and return the result untouched.
bool Plain(int32_t argc, RValue** args, int32_t at) {
    if (IndexOfArg(argc, args, at) == ARRAY_NO_INDEX) return true;
    Script_RuntimeError("trying to index a property which is not an array");
    return false;
}
double Number(const RValue& v) { return v.Kind() == VALUE_REAL ? v.real : RValue_ToReal(v); }
// Neither cast checks the object's kind. They hold because KeyframeProperties_Install puts the
// keyframe rows on keyframes and the key rows on keys; a row placed in the wrong table would read
// the wrong type.
CKeyframe* Frame(QZObjectBase* self) { return static_cast<CKeyframe*>(self); }
CTrackKey* Key(QZObjectBase* self) { return static_cast<CTrackKey*>(self); }

// --- keyframes ---

template <float CKeyframe::*Field>
RValue& GetFrameFloat(QZObjectBase* self, QZObjectBase*, RValue& result, int32_t argc, RValue** args) {
    // The field is a template argument, so each one gets its own plain function whose address fits
    // a property row.
    if (Plain(argc, args, 0)) result.SetReal(Frame(self)->*Field);
    return result;
}
template <float CKeyframe::*Field>
RValue& SetFrameFloat(QZObjectBase* self, QZObjectBase*, RValue& result, int32_t argc, RValue** args) {
    if (argc >= 1 && Plain(argc, args, 1)) {
        // Stored in single precision: a script that writes 0.1 reads back about 0.1000000015.
        Frame(self)->*Field = float(Number(*args[0]));
        Frame(self)->MarkModified();
    }
    return result;
}
// Scripts see the flag as the real number 1 or 0.
template <bool CKeyframe::*Field>
RValue& GetFrameFlag(QZObjectBase* self, QZObjectBase*, RValue& result, int32_t argc, RValue** args) {
    if (Plain(argc, args, 0)) result.SetReal(Frame(self)->*Field ? 1 : 0);
    return result;
}
template <bool CKeyframe::*Field>
RValue& SetFrameFlag(QZObjectBase* self, QZObjectBase*, RValue& result, int32_t argc, RValue** args) {
    if (argc >= 1 && Plain(argc, args, 1)) {
        Frame(self)->*Field = RValue_ToBool(*args[0]);
        Frame(self)->MarkModified();
    }
    return result;
}
// Answers in two different orders. Channels 0 and 1 filed in that sequence into a new map end up
// in buckets 1 and 0, so index 0 returns the key of channel 1, while the whole list starts with
// channel 0.
RValue& GetChannels(QZObjectBase* self, QZObjectBase*, RValue& result, int32_t argc, RValue** args) {
    const auto& map = Frame(self)->channels;
    const int32_t count = int32_t(map.size());
    const int32_t index = IndexOfArg(argc, args, 0);
    if (index != ARRAY_NO_INDEX) {
        // Checked first because At answers null outside the range, and a null object would
        // otherwise go into the result.
        if (index < 0 || index >= count) {
            Script_RuntimeError("trying to access index %d from an array with %d elements", index, count);
            return result;
        }
        // One element in the map's own order.
        result.Free();
        result.InitObject(map.At(index));
        return result;
    }
    // The whole list in channel order; equal channels keep their map order.
    std::vector<CTrackKey*> keys;
    for (const auto& [channel, key] : map) keys.push_back(key);
    // Sorts by the key's own channel field, not by the number it is filed under. A script can
    // change that field afterwards, so equal channels can occur in one map.
    std::stable_sort(keys.begin(), keys.end(), [](const CTrackKey* a, const CTrackKey* b) { return a->channel < b->channel; });
    // The size comes from the map's count and the loop reads that many keys, so the count must
    // agree with the occupied buckets that were walked.
    RefArray* array = RefArray_NewSized(count);
    for (int32_t i = 0; i < count; ++i) array->elements[i].InitObject(keys[size_t(i)]);
    result.Free();
    RValue_InitArray(&result, array);
    return result;
}
// Replaces the whole set of keys. A value that is not an array is ignored without an error, while
// an empty array clears the keyframe.
RValue& SetChannels(QZObjectBase* self, QZObjectBase*, RValue& result, int32_t argc, RValue** args) {
    if (IndexOfArg(argc, args, 1) != ARRAY_NO_INDEX) {
        Script_RuntimeError("Can't currently set an individual element of the channels property");
        return result;
    }
    if (argc < 1 || args[0]->Kind() != VALUE_ARRAY || !args[0]->arr) return result;
    const RefArray* array = args[0]->arr;
    if (array->length > 0 && !array->elements) {
        Script_RuntimeError("Invalid array passed to channels property");
        return result;
    }
    // The whole array is checked before the map is touched, because once Clear has run the old
    // keys could not be put back if a later entry proved wrong.
    for (int32_t i = 0; i < array->length; ++i) {
        const RValue& e = array->elements[i];
        if (e.Kind() != VALUE_OBJECT || !e.obj || e.obj->objectKind != OBJECT_KIND_TRACK_KEY) {
            Script_RuntimeError("Entry %d in array passed to channels property is not an keyframe channel", i);
            return result;
        }
    }
    CKeyframe* frame = Frame(self);
    // The bucket count survives, so the order after refilling depends on how large the map had
    // grown before, not only on the new keys.
    frame->channels.Clear();
    for (int32_t i = 0; i < array->length; ++i) {
        auto* key = static_cast<CTrackKey*>(array->elements[i].obj);
        // The key's own channel number decides where it goes; its position in the array only sets
        // the order of insertion.
        frame->SetChannel(key->channel, key);
        // The keyframe now refers to an object it may not have held before, and the collector has
        // to be told of each such link.
        GC_WriteBarrier(frame, key);
    }
    frame->MarkModified();
    return result;
}

const NativeClassProperty kKeyframeProperties[] = {
    {"frame", GetFrameFloat<&CKeyframe::time>, SetFrameFloat<&CKeyframe::time>},
    {"length", GetFrameFloat<&CKeyframe::length>, SetFrameFloat<&CKeyframe::length>},
    {"stretch", GetFrameFlag<&CKeyframe::stretch>, SetFrameFlag<&CKeyframe::stretch>},
    {"disabled", GetFrameFlag<&CKeyframe::disabled>, SetFrameFlag<&CKeyframe::disabled>},
    {"channels", GetChannels, SetChannels},
};

// --- keyframe data ---

template <int32_t CTrackKey::*Field>
RValue& GetKeyInt(QZObjectBase* self, QZObjectBase*, RValue& result, int32_t argc, RValue** args) {
    if (Plain(argc, args, 0)) result.SetReal(Key(self)->*Field);
    return result;
}
// Serves the channel, the asset numbers and the audio fields alike. The number is stored as
// converted, with no check that an asset of that index exists.
template <int32_t CTrackKey::*Field>
RValue& SetKeyInt(QZObjectBase* self, QZObjectBase*, RValue& result, int32_t argc, RValue** args) {
    if (argc >= 1 && Plain(argc, args, 1)) {
        Key(self)->*Field = RValue_ToInt32(*args[0]);
        Key(self)->MarkModified();
    }
    return result;
}
// One flag field serves two properties: "value" on bool keys and "wrap" on text keys.
RValue& GetKeyFlag(QZObjectBase* self, QZObjectBase*, RValue& result, int32_t argc, RValue** args) {
    if (Plain(argc, args, 0)) result.SetReal(Key(self)->flag ? 1 : 0);
    return result;
}
RValue& SetKeyFlag(QZObjectBase* self, QZObjectBase*, RValue& result, int32_t argc, RValue** args) {
    if (argc >= 1 && Plain(argc, args, 1)) {
        Key(self)->flag = RValue_ToBool(*args[0]);
        Key(self)->MarkModified();
    }
    return result;
}
// The three fields describe one choice and must change together, as GetCurve looks at the embedded
// curve first and the index second. It does not mark the key modified; its callers do that once
// they have finished.
void NoCurve(CTrackKey* key) {
    key->curveEmbedded = false;
    key->embeddedCurve = nullptr;
    key->curveIndex = -1;
}
RValue& GetRealValue(QZObjectBase* self, QZObjectBase*, RValue& result, int32_t argc, RValue** args) {
    if (Plain(argc, args, 0)) result.SetReal(Key(self)->value);
    return result;
}
RValue& SetRealValue(QZObjectBase* self, QZObjectBase*, RValue& result, int32_t argc, RValue** args) {
    if (argc < 1 || !Plain(argc, args, 1)) return result;
    Key(self)->value = float(Number(*args[0]));
    // A constant value drops the key's curve. SetCurve leaves the value alone, so a script that
    // wants both has to assign the curve last.
    NoCurve(Key(self));
    Key(self)->MarkModified();
    return result;
}
RValue& GetText(QZObjectBase* self, QZObjectBase*, RValue& result, int32_t argc, RValue** args) {
    if (!Plain(argc, args, 0)) return result;
    result.Free();
    // A key without text reads as an empty string, so scripts cannot tell it from a key whose text
    // is empty.
    RValue_InitString(&result, Key(self)->hasText ? Key(self)->text.c_str() : "");
    return result;
}
RValue& SetText(QZObjectBase* self, QZObjectBase*, RValue& result, int32_t argc, RValue** args) {
    if (argc < 1 || !Plain(argc, args, 1)) return result;
    const char* text = Arg_GetString(args[0], 0);
    Key(self)->text = text ? text : "";
    // The flag records that there was no string at all, a difference the empty text alone would
    // lose.
    Key(self)->hasText = text != nullptr;
    Key(self)->MarkModified();
    return result;
}

// Colours read as alpha, red, green, blue in 0..1.
constexpr int kColourShift[4] = {24, 0, 8, 16};
// Gives the whole colour as four numbers, or one of them by index. For the word 0x80FF0040 alpha
// is 128/255, red 64/255, green 0 and blue 1.
RValue& GetColour(QZObjectBase* self, QZObjectBase*, RValue& result, int32_t argc, RValue** args) {
    const uint32_t word = Key(self)->colour;
    // The quotient passes through single precision before it is widened, so scripts see the
    // rounded value, about 0.50196 for 128.
    auto component = [&](int i) { return double(float(double((word >> kColourShift[i]) & 0xFFu) / 255.0)); };
    const int32_t index = IndexOfArg(argc, args, 0);
    if (index == ARRAY_NO_INDEX) {
        RefArray* array = RefArray_NewSized(4);
        for (int i = 0; i < 4; ++i) array->elements[i].SetReal(component(i));
        result.Free();
        RValue_InitArray(&result, array);
    } else if (uint32_t(index) > 3) {
        // Negative indexes land here too, since the unsigned cast turns -1 into 4294967295.
        Script_RuntimeError("trying to access index %d from an array with 4 elements", index);
    } else {
        result.SetReal(component(index));
    }
    return result;
}
RValue& SetColour(QZObjectBase* self, QZObjectBase*, RValue& result, int32_t argc, RValue** args) {
    if (argc < 1) return result;
    const RValue& v = *args[0];
    uint32_t word;
    if (v.Kind() == VALUE_ARRAY) {
        // Alpha is required: a list of three components is refused before the key changes.
        if (!v.arr || !v.arr->elements || v.arr->length != 4) {
            Script_RuntimeError("Invalid array passed to color property");
            return result;
        }
        word = 0;
        // Each component is scaled, truncated and cut to 8 bits, so it wraps instead of clamping:
        // 0.5 gives 127 and 2 gives 510, stored as 254. The array 1, 0.5, 0, 1 becomes 0xFFFF007F.
        for (int i : {1, 2, 3, 0})
            word |= (uint32_t(int64_t(Number(v.arr->elements[i]) * 255)) & 0xFFu) << kColourShift[i];
    } else {
        // Anything but an array is taken as the packed word itself, alpha included: -1 sets all
        // four components to 255.
        word = uint32_t(RValue_ToInt32(v));
    }
    Key(self)->colour = word;
    // As with real keys, a constant colour replaces the curve.
    NoCurve(Key(self));
    Key(self)->MarkModified();
    return result;
}
RValue& GetCurve(QZObjectBase* self, QZObjectBase*, RValue& result, int32_t argc, RValue** args) {
    if (!Plain(argc, args, 0)) return result;
    const CTrackKey* key = Key(self);
    // An embedded curve wins over the index. With neither, the script gets -1 instead of an
    // object.
    CAnimCurve* curve = key->curveEmbedded && key->embeddedCurve ? key->embeddedCurve : AnimCurve_FromIndex(key->curveIndex);
    if (curve) {
        result.Free();
        result.InitObject(curve);
    } else {
        result.SetReal(-1);
    }
    return result;
}
// Stores either a pointer or an index, never both. The GC_WriteBarrier call is shared by both
// forms, and by then the curve is known not to be null.
RValue& SetCurve(QZObjectBase* self, QZObjectBase*, RValue& result, int32_t argc, RValue** args) {
    if (argc < 1 || !Plain(argc, args, 1)) return result;
    CTrackKey* key = Key(self);
    const RValue& v = *args[0];
    CAnimCurve* curve = nullptr;
    if (v.Kind() == VALUE_OBJECT && v.obj && v.obj->objectKind == OBJECT_KIND_ANIMCURVE) {
        curve = static_cast<CAnimCurve*>(v.obj);
        // Index -1 marks a curve with no place in the curve array, so no index could find it again
        // and the key must hold the object itself.
        if (curve->index == -1) {
            key->curveEmbedded = true;
            key->embeddedCurve = curve;
            key->curveIndex = -1;
        } else {
            // NoCurve has to come first, because it resets the index to -1.
            NoCurve(key);
            key->curveIndex = curve->index;
        }
    } else {
        // Whatever is not a curve struct is converted to a number and looked up. The test for null
        // comes before NoCurve, so a bad number leaves the old curve in place.
        curve = AnimCurve_FromIndex(RValue_ToInt32(v));
        if (!curve) {
            Script_RuntimeError("Invalid curve passed to curve property of keyframe channel");
            return result;
        }
        NoCurve(key);
        key->curveIndex = curve->index;
    }
    GC_WriteBarrier(key, curve);
    key->MarkModified();
    return result;
}
RValue& GetSequenceKey(QZObjectBase* self, QZObjectBase*, RValue& result, int32_t argc, RValue** args) {
    if (!Plain(argc, args, 0)) return result;
    // The key holds only an index, so the sequence is looked up on each read; an index that finds
    // nothing reads as -1.
    if (CSequence* s = Sequence_FromIndex(Key(self)->asset)) {
        result.Free();
        result.InitObject(s);
    } else {
        result.SetReal(-1);
    }
    return result;
}
RValue& SetSequenceKey(QZObjectBase* self, QZObjectBase*, RValue& result, int32_t argc, RValue** args) {
    if (argc < 1 || !Plain(argc, args, 1)) return result;
    const RValue& v = *args[0];
    // A sequence struct is used directly, and any other value is converted to an index.
    const CSequence* s = v.Kind() == VALUE_OBJECT && v.obj && v.obj->objectKind == OBJECT_KIND_SEQUENCE
                             ? static_cast<const CSequence*>(v.obj)
                             : Sequence_FromIndex(RValue_ToInt32(v));
    if (!s) {
        Script_RuntimeError("Invalid sequence passed to sequence property of keyframe channel");
        return result;
    }
    // Only the number is kept, so unlike SetCurve there is no object link to report to the
    // collector.
    Key(self)->asset = s->index;
    Key(self)->MarkModified();
    return result;
}
RValue& GetEvents(QZObjectBase* self, QZObjectBase*, RValue& result, int32_t argc, RValue** args) {
    const auto& events = Key(self)->messages;
    const int32_t count = int32_t(events.size());
    const int32_t index = IndexOfArg(argc, args, 0);
    if (index == ARRAY_NO_INDEX) {
        RefArray* array = RefArray_NewSized(count);
        // Scripts get the text of each pair; its first half, a bool, stays hidden from them.
        for (int32_t i = 0; i < count; ++i) RValue_InitString(&array->elements[i], events[size_t(i)].second.c_str());
        result.Free();
        RValue_InitArray(&result, array);
    } else if (index < 0 || index >= count) {
        Script_RuntimeError("Trying to access entry %d in an array with %d elements", index, count);
    } else {
        result.Free();
        RValue_InitString(&result, events[size_t(index)].second.c_str());
    }
    return result;
}
// Follows the same plan as SetChannels: other values are ignored, an empty array clears the list,
// and every entry is checked before the old events go.
RValue& SetEvents(QZObjectBase* self, QZObjectBase*, RValue& result, int32_t argc, RValue** args) {
    if (IndexOfArg(argc, args, 1) != ARRAY_NO_INDEX) {
        Script_RuntimeError("Can't currently set an individual element of the events property");
        return result;
    }
    if (argc < 1 || args[0]->Kind() != VALUE_ARRAY || !args[0]->arr) return result;
    const RefArray* array = args[0]->arr;
    if (array->length > 0 && !array->elements) {
        Script_RuntimeError("Invalid array passed to events property");
        return result;
    }
    for (int32_t i = 0; i < array->length; ++i)
        if (array->elements[i].Kind() != VALUE_STRING || !RValue_StringText(array->elements[i])) {
            Script_RuntimeError("Entry %d in array passed to events property is not a string", i);
            return result;
        }
    auto& events = Key(self)->messages;
    events.clear();
    // Each event set by a script carries true in the first half of its pair.
    for (int32_t i = 0; i < array->length; ++i) events.emplace_back(true, RValue_StringText(array->elements[i]));
    Key(self)->MarkModified();
    return result;
}

// The alignment word: horizontal in bits 0-7 (unsigned), vertical above (with its sign).
RValue& GetAlignH(QZObjectBase* self, QZObjectBase*, RValue& result, int32_t argc, RValue** args) {
    if (!Plain(argc, args, 0)) return result;
    result.Free();
    // A horizontal value of -1 is stored as 0xFF and so reads back as 255.
    result.InitInt32(Key(self)->alignment & 0xFF);
    return result;
}
RValue& GetAlignV(QZObjectBase* self, QZObjectBase*, RValue& result, int32_t argc, RValue** args) {
    if (!Plain(argc, args, 0)) return result;
    result.Free();
    // The signed shift brings the sign down with it: 0xFFFFFF02 gives -1 here and 2 for the
    // horizontal part.
    result.InitInt32(Key(self)->alignment >> 8);
    return result;
}
RValue& SetAlignH(QZObjectBase* self, QZObjectBase*, RValue& result, int32_t argc, RValue** args) {
    if (argc < 1 || !Plain(argc, args, 1)) return result;
    int32_t& word = Key(self)->alignment;
    // Replaces the low byte and keeps the vertical part. Only the low 8 bits of the new value
    // count, so 258 is stored as 2.
    word = int32_t((uint32_t(word) & ~0xFFu) | (uint32_t(RValue_ToInt32(*args[0])) & 0xFFu));
    Key(self)->MarkModified();
    return result;
}
RValue& SetAlignV(QZObjectBase* self, QZObjectBase*, RValue& result, int32_t argc, RValue** args) {
    if (argc < 1 || !Plain(argc, args, 1)) return result;
    int32_t& word = Key(self)->alignment;
    // Keeps the horizontal byte. The shift drops the top 8 bits of the new value, which leaves
    // room for -8388608 to 8388607. Shifting as unsigned avoids a signed overflow.
    word = int32_t((uint32_t(word) & 0xFFu) | (uint32_t(RValue_ToInt32(*args[0])) << 8));
    Key(self)->MarkModified();
    return result;
}

// The first row of each key table below, so every kind of key offers its channel number.
constexpr NativeClassProperty kChannel = {"channel", GetKeyInt<&CTrackKey::channel>, SetKeyInt<&CTrackKey::channel>};
// Gives one asset field a different script name for each kind: "spriteIndex" on a graphic key and
// "soundIndex" on an audio key read the same member.
#define ASSET_ROW(name) {name, GetKeyInt<&CTrackKey::asset>, SetKeyInt<&CTrackKey::asset>}

const NativeClassProperty kPlainKey[] = {kChannel};
const NativeClassProperty kGraphicKey[] = {kChannel, ASSET_ROW("spriteIndex")};
const NativeClassProperty kAudioKey[] = {
    kChannel, ASSET_ROW("soundIndex"), {"emitterIndex", GetKeyInt<&CTrackKey::emitterIndex>, SetKeyInt<&CTrackKey::emitterIndex>},
    {"playbackMode", GetKeyInt<&CTrackKey::playbackMode>, SetKeyInt<&CTrackKey::playbackMode>}};
const NativeClassProperty kRealKey[] = {kChannel, {"value", GetRealValue, SetRealValue}, {"curve", GetCurve, SetCurve}};
// Both spellings lead to the same functions, so a change to one is a change to the other.
const NativeClassProperty kColourKey[] = {
    kChannel, {"color", GetColour, SetColour}, {"colour", GetColour, SetColour}, {"curve", GetCurve, SetCurve}};
const NativeClassProperty kBoolKey[] = {kChannel, {"value", GetKeyFlag, SetKeyFlag}};
const NativeClassProperty kStringKey[] = {kChannel, {"value", GetText, SetText}};
const NativeClassProperty kSequenceKey[] = {kChannel, {"sequence", GetSequenceKey, SetSequenceKey}};
const NativeClassProperty kSpriteFramesKey[] = {kChannel, ASSET_ROW("imageIndex")};
const NativeClassProperty kInstanceKey[] = {kChannel, ASSET_ROW("objectIndex")};
const NativeClassProperty kTextKey[] = {kChannel, {"text", GetText, SetText}, {"wrap", GetKeyFlag, SetKeyFlag},
                                       {"alignmentV", GetAlignV, SetAlignV}, {"alignmentH", GetAlignH, SetAlignH},
                                       ASSET_ROW("fontIndex")};
const NativeClassProperty kParticleKey[] = {kChannel, ASSET_ROW("particleSystemIndex")};
const NativeClassProperty kMessageKey[] = {kChannel, {"events", GetEvents, SetEvents}};
#undef ASSET_ROW

// Ties a kind of key to its class name and rows. The prototype slot is filled in at run time,
// which is why the table of these cannot be const.
struct KeyClass {
    int32_t kind;
    const char* name;
    const char* prototypeName;
    const NativeClassProperty* rows;
    int32_t count;
    QZObjectBase* prototype;
};
// The adjacent literals join, so "SequenceRealKeyframeData" yields
// "SequenceRealKeyframeDataPrototype"; the name must therefore be a literal. std::size needs the
// row array itself, not a pointer to it.
#define KEY_CLASS(kind, name, rows) {kind, name, name "Prototype", rows, int32_t(std::size(rows)), nullptr}
KeyClass g_keyClasses[] = {
    KEY_CLASS(KEY_GRAPHIC, "SequenceGraphicKeyframeData", kGraphicKey),
    KEY_CLASS(KEY_AUDIO, "SequenceAudioKeyframeData", kAudioKey),
    KEY_CLASS(KEY_REAL, "SequenceRealKeyframeData", kRealKey),
    KEY_CLASS(KEY_COLOUR, "SequenceColourKeyframeData", kColourKey),
    KEY_CLASS(KEY_BOOL, "SequenceBoolKeyframeData", kBoolKey),
    KEY_CLASS(KEY_STRING, "SequenceStringKeyframeData", kStringKey),
    KEY_CLASS(KEY_SEQUENCE, "SequenceSequenceKeyframeData", kSequenceKey),
    KEY_CLASS(KEY_SPRITE_FRAMES, "SequenceSpriteFramesKeyframeData", kSpriteFramesKey),
    KEY_CLASS(KEY_INSTANCE, "SequenceInstanceKeyframeData", kInstanceKey),
    KEY_CLASS(KEY_TEXT, "SequenceTextKeyframeData", kTextKey),
    KEY_CLASS(KEY_PARTICLE, "SequenceParticleKeyframeData", kParticleKey),
    KEY_CLASS(KEY_MESSAGE, "SequenceMessageEventKeyframeData", kMessageKey),
    KEY_CLASS(KEY_MOMENT, "SequenceKeyframeData", kPlainKey),
};
#undef KEY_CLASS
// One slot for all keyframes. Its address is passed at each install, so it has to outlive them.
QZObjectBase* g_keyframePrototype = nullptr;

}  // namespace keyframe_properties_cpp
using namespace keyframe_properties_cpp;

void KeyframeProperties_Install(CKeyframe* keyframe) {
    keyframe->InitNativeClass(&g_keyframePrototype, "SequenceKeyframe", "SequenceKeyframePrototype", kKeyframeProperties,
                              int32_t(std::size(kKeyframeProperties)));
}

// The key's kind must be set before this call, as it alone selects the class. A kind with no entry
// in the table gets no properties and raises no error.
void KeyframeProperties_Install(CTrackKey* key) {
    for (KeyClass& c : g_keyClasses)
        if (c.kind == key->kind) return key->InitNativeClass(&c.prototype, c.name, c.prototypeName, c.rows, c.count);
}
