// The script properties of curves ("name", "channels"), channels ("name", "type", "iterations",
// "points") and points ("posx", "value"). A setter that raises an error has changed nothing.
#include "runner/sequence/anim_curve_properties.h"

#include "runner/script/error/error.h"
#include "runner/script/value/gc.h"
#include "runner/script/value/conversions.h"
#include "runner/script/value/ref_array.h"
#include "runner/script/value/ref_string.h"
#include "runner/sequence/anim_curve.h"

namespace anim_curve_properties_cpp {

// One prototype per class, shared by all its instances: every constructor passes the address of
// its class's pointer to InitNativeClass.
QZObjectBase* g_curvePrototype = nullptr;
QZObjectBase* g_channelPrototype = nullptr;
QZObjectBase* g_pointPrototype = nullptr;

constexpr const char* kNotArray = "trying to index a property which is not an array";
constexpr const char* kEntryRange = "Trying to access entry %d in an array with %d elements";

// The index of a property access: the getter's first argument, the setter's second.
int32_t IndexOf(int32_t argc, RValue** args, int32_t at) {
    // A missing argument means the property is accessed whole, so callers need no separate test of
    // argc for the index.
    if (argc <= at || !args[at]) return ARRAY_NO_INDEX;
    const RValue& v = *args[at];
    return v.Kind() == VALUE_INT64 ? static_cast<int32_t>(v.i64) : RValue_ToInt32(v);
}

// False after the error for an indexed access of a property that is not a list.
bool Unindexed(int32_t argc, RValue** args, int32_t at) {
    // The error is already raised when this answers false, so a caller just returns its result
    // untouched.
    if (IndexOf(argc, args, at) == ARRAY_NO_INDEX) return true;
    Script_RuntimeError(kNotArray);
    return false;
}

void SetObject(RValue& result, QZObjectBase* object) {
    // The old content is released before the new is written over it.
    result.Free();
    result.InitObject(object);
}

// A missing name reads as "", so a script cannot tell an unnamed curve or channel from one named
// "".
void SetName(RValue& result, const char* name) {
    result.Free();
    RValue_InitString(&result, name ? name : "");
}

// A list property read whole (a new array of the objects) or by index.
template <typename T>
RValue& GetList(const std::vector<T*>& list, RValue& result, int32_t argc, RValue** args) {
    // Read whole, the list comes back as a new array holding the same objects. Changing an entry
    // of that array leaves the curve or channel as it was until the array is assigned back through
    // the setter; changing a property of an object in it acts on the shared object.
    const int32_t index = IndexOf(argc, args, 0);
    const int32_t count = int32_t(list.size());
    if (index == ARRAY_NO_INDEX) {
        RefArray* array = RefArray_NewSized(count);
        for (int32_t i = 0; i < count; ++i) array->elements[i].InitObject(list[size_t(i)]);
        result.Free();
        RValue_InitArray(&result, array);
        return result;
    }
    // Valid indices run from 0 to count - 1: with three entries, both 3 and -1 raise the error and
    // leave the result as it was.
    if (index < 0 || index >= count) {
        Script_RuntimeError(kEntryRange, index, count);
        return result;
    }
    SetObject(result, list[size_t(index)]);
    return result;
}

// The objects of an array written to a list property, checked whole before anything changes;
// false (nothing to do) for a value that is not an array.
template <typename T>
bool ListFrom(const char* property, const char* notKind, int32_t kind, int32_t argc, RValue** args,
              std::vector<T*>* out) {
    // In a setter the value is argument 0 and the index argument 1. Lists are replaced whole, so
    // any index is refused.
    if (IndexOf(argc, args, 1) != ARRAY_NO_INDEX) {
        Script_RuntimeError("Can't currently set an individual element of the %s property", property);
        return false;
    }
    if (argc < 1 || !args[0]) return false;
    const RValue& value = *args[0];
    if (value.Kind() != VALUE_ARRAY || !value.arr) return false;
    const RefArray* array = value.arr;
    // An empty array passes this test and both loops, and the function answers true with an empty
    // list: assigning [] clears the property.
    if (array->length > 0 && !array->elements) {
        Script_RuntimeError("Invalid array passed to %s property", property);
        return false;
    }
    // The first pass checks every entry and the second collects. If entry 2 of 4 has the wrong
    // kind, the error names 2 and out is untouched, so the setter returns with its old list in
    // place. The kind test is also what makes the static_cast below valid.
    for (int32_t i = 0; i < array->length; ++i) {
        const RValue& e = array->elements[i];
        if (e.Kind() != VALUE_OBJECT || !e.obj || e.obj->objectKind != kind) {
            Script_RuntimeError("Entry %d in array passed to %s property is not %s", i, property, notKind);
            return false;
        }
    }
    out->clear();
    for (int32_t i = 0; i < array->length; ++i) out->push_back(static_cast<T*>(array->elements[i].obj));
    return true;
}

// These casts check nothing. They hold because each property table is installed only on objects of
// its own class, so a getter or setter must not be put in another class's table.
CAnimCurve* Curve(QZObjectBase* self) { return static_cast<CAnimCurve*>(self); }
CAnimCurveChannel* Channel(QZObjectBase* self) { return static_cast<CAnimCurveChannel*>(self); }
CCurvePoint* Point(QZObjectBase* self) { return static_cast<CCurvePoint*>(self); }

// --- curve ---

RValue& CurveGetName(QZObjectBase* self, QZObjectBase*, RValue& result, int32_t argc, RValue** args) {
    if (Unindexed(argc, args, 0)) SetName(result, Curve(self)->Name());
    return result;
}
RValue& CurveSetName(QZObjectBase* self, QZObjectBase*, RValue& result, int32_t argc, RValue** args) {
    // The argc test must come first, since args[0] is read below without another check.
    if (argc < 1 || !Unindexed(argc, args, 1)) return result;
    CAnimCurve* curve = Curve(self);
    curve->SetName(Arg_GetString(args[0], 0));
    curve->IsModifiedSince(curve->changeStamp);
    curve->MarkModified();
    return result;
}
RValue& CurveGetChannels(QZObjectBase* self, QZObjectBase*, RValue& result, int32_t argc, RValue** args) {
    return GetList(Curve(self)->channels, result, argc, args);
}
RValue& CurveSetChannels(QZObjectBase* self, QZObjectBase*, RValue& result, int32_t argc, RValue** args) {
    CAnimCurve* curve = Curve(self);
    // The new channels are gathered in a local list, so the curve's own list is cleared only after
    // the whole array has passed. They are then added one by one through AddChannel, because each
    // link needs its write barrier.
    std::vector<CAnimCurveChannel*> list;
    if (!ListFrom("channels", "an animation curve channel", OBJECT_KIND_ANIMCURVE_CHANNEL, argc, args, &list))
        return result;
    // The old channels are left to the collector.
    curve->channels.clear();
    for (CAnimCurveChannel* channel : list) curve->AddChannel(channel);
    curve->IsModifiedSince(curve->changeStamp);
    curve->MarkModified();
    return result;
}

// --- channel ---

RValue& ChannelGetName(QZObjectBase* self, QZObjectBase*, RValue& result, int32_t argc, RValue** args) {
    if (Unindexed(argc, args, 0)) SetName(result, Channel(self)->Name());
    return result;
}
RValue& ChannelSetName(QZObjectBase* self, QZObjectBase*, RValue& result, int32_t argc, RValue** args) {
    if (argc < 1 || !Unindexed(argc, args, 1)) return result;
    CAnimCurveChannel* channel = Channel(self);
    channel->SetName(Arg_GetString(args[0], 0));
    // The order matters: staleness is judged by comparing the points with the channel's stamp. If
    // the channel were at 5, a point at 7 and the channel then marked at 8, the point would no
    // longer look newer and the old samples would stay. The setters below drop the samples
    // instead, so they need no such step.
    if (AnimCurveChannel_IsCacheStale(channel)) AnimCurveChannel_BuildCache(channel);
    channel->MarkModified();
    return result;
}

// The field is a template argument, so one getter and one setter serve both type and iterations;
// the property table picks the field.
template <int32_t CAnimCurveChannel::*Field>
RValue& ChannelGetNumber(QZObjectBase* self, QZObjectBase*, RValue& result, int32_t argc, RValue** args) {
    if (Unindexed(argc, args, 0)) result.SetReal(double(Channel(self)->*Field));
    return result;
}
// A new type or density: the samples are built again at the next evaluation.
template <int32_t CAnimCurveChannel::*Field>
RValue& ChannelSetNumber(QZObjectBase* self, QZObjectBase*, RValue& result, int32_t argc, RValue** args) {
    if (argc < 1 || !Unindexed(argc, args, 1)) return result;
    CAnimCurveChannel* channel = Channel(self);
    // The number is stored without a range check. BuildCache treats a type it does not know, say
    // 9, like the linear one.
    channel->*Field = RValue_ToInt32(*args[0]);
    // Empty samples are the signal for a rebuild: IsCacheStale answers true for them before it
    // looks at any stamp.
    channel->samples.clear();
    channel->samples.shrink_to_fit();
    channel->MarkModified();
    return result;
}

RValue& ChannelGetPoints(QZObjectBase* self, QZObjectBase*, RValue& result, int32_t argc, RValue** args) {
    return GetList(Channel(self)->points, result, argc, args);
}
RValue& ChannelSetPoints(QZObjectBase* self, QZObjectBase*, RValue& result, int32_t argc, RValue** args) {
    CAnimCurveChannel* channel = Channel(self);
    std::vector<CCurvePoint*> list;
    if (!ListFrom("points", "a point", OBJECT_KIND_CURVE_POINT, argc, args, &list)) return result;
    // The points keep the array's order and are not sorted, so the script has to supply them in
    // increasing posx for the lookup to work.
    channel->points.clear();
    for (CCurvePoint* point : list) channel->AddPoint(point);
    // The stamps alone would not show this change: the new points may all be older than the
    // channel's stamp.
    channel->samples.clear();
    channel->samples.shrink_to_fit();
    channel->MarkModified();
    return result;
}

// --- point ---

template <float CCurvePoint::*Field>
RValue& PointGet(QZObjectBase* self, QZObjectBase*, RValue& result, int32_t argc, RValue** args) {
    if (Unindexed(argc, args, 0)) result.SetReal(double(Point(self)->*Field));
    return result;
}
template <float CCurvePoint::*Field>
RValue& PointSet(QZObjectBase* self, QZObjectBase*, RValue& result, int32_t argc, RValue** args) {
    if (argc < 1 || !Unindexed(argc, args, 1)) return result;
    const RValue& v = *args[0];
    // The value is narrowed to float, so 0.1 reads back as about 0.1000000015.
    Point(self)->*Field = float(v.Kind() == VALUE_REAL ? v.real : RValue_ToReal(v));
    // A point does not know which channels hold it, so it marks only itself. A channel finds the
    // newer stamp when it next checks its points, and rebuilds its samples then.
    Point(self)->MarkModified();
    return result;
}

// Each row is a property's name, its getter and its setter.
const NativeClassProperty kCurveProperties[] = {
    {"name", CurveGetName, CurveSetName},
    {"channels", CurveGetChannels, CurveSetChannels},
};
const NativeClassProperty kChannelProperties[] = {
    {"name", ChannelGetName, ChannelSetName},
    {"type", ChannelGetNumber<&CAnimCurveChannel::type>, ChannelSetNumber<&CAnimCurveChannel::type>},
    {"iterations", ChannelGetNumber<&CAnimCurveChannel::iterations>,
     ChannelSetNumber<&CAnimCurveChannel::iterations>},
    {"points", ChannelGetPoints, ChannelSetPoints},
};
// The Bezier offsets have no row here, so these properties give scripts no way to read or set
// them.
const NativeClassProperty kPointProperties[] = {
    {"posx", PointGet<&CCurvePoint::posx>, PointSet<&CCurvePoint::posx>},
    {"value", PointGet<&CCurvePoint::value>, PointSet<&CCurvePoint::value>},
};

// Takes the length from the array's type, so a row added to a table is counted by itself; a plain
// pointer would not compile.
template <size_t N>
constexpr int32_t CountOf(const NativeClassProperty (&)[N]) {
    return int32_t(N);
}

}  // namespace anim_curve_properties_cpp
using namespace anim_curve_properties_cpp;

// The three overloads are chosen by the type of the pointer, so each constructor passes its own
// this and gets the table and prototype of its class.
void AnimCurveProperties_Install(CAnimCurve* curve) {
    curve->InitNativeClass(&g_curvePrototype, "AnimationCurve", "AnimationCurvePrototype", kCurveProperties,
                           CountOf(kCurveProperties));
}
void AnimCurveProperties_Install(CAnimCurveChannel* channel) {
    channel->InitNativeClass(&g_channelPrototype, "AnimationCurveChannel", "AnimationCurveChannelPrototype",
                             kChannelProperties, CountOf(kChannelProperties));
}
void AnimCurveProperties_Install(CCurvePoint* point) {
    point->InitNativeClass(&g_pointPrototype, "CurvePoint", "CurvePointPrototype", kPointProperties,
                           CountOf(kPointProperties));
}
