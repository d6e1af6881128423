// The script side of the nine-slice settings: the "NineSlice" struct with its six properties, and
// the collector proxy through which a sprite (not itself a collected object) keeps the struct it
// holds alive.
#include <cstring>

#include "runner/script/error/console.h"
#include "runner/script/error/error.h"
#include "runner/script/value/gc.h"
#include "runner/script/value/object_container.h"
#include "runner/script/value/conversions.h"
#include "runner/script/value/ref_array.h"
#include "runner/sprite/sprite.h"

namespace nine_slice_struct_cpp {

// One prototype for all the structs; Create passes its address for each new one.
QZObjectBase* g_prototype = nullptr;
// Serves as the length of tileModes in the loops and range checks below, so the two must agree.
constexpr int32_t kModes = 5;
constexpr const char* kNotArray = "trying to index a property which is not an array";
constexpr const char* kIndexRange = "trying to access index %d from an array with %d elements";

// An unchecked cast: the accessors may run only with a CNineSliceData as self.
CNineSliceData* Slice(QZObjectBase* self) { return static_cast<CNineSliceData*>(self); }

// The index of a property access: the getter's first argument, the setter's second.
int32_t IndexArgument(int32_t argc, RValue** args, int32_t at) {
    // A missing argument reads as ARRAY_NO_INDEX, which the accessors take as access to the
    // property as a whole.
    if (argc <= at || !args[at]) return ARRAY_NO_INDEX;
    const RValue& v = *args[at];
    return v.Kind() == VALUE_INT64 ? static_cast<int32_t>(v.i64) : RValue_ToInt32(v);
}

// The four borders: read and written whole, never by index; a write makes the cache stale.
template <int32_t CNineSliceData::*Field>
RValue& GetBorder(QZObjectBase* self, QZObjectBase*, RValue& result, int32_t argc, RValue** args) {
    if (IndexArgument(argc, args, 0) != ARRAY_NO_INDEX) {
        Script_RuntimeError(kNotArray);
        return result;
    }
    result.SetReal(double(Slice(self)->*Field));
    return result;
}
// The value is the first argument and the index the second. Any integer is stored, negative ones
// included; fitting the borders to the target happens when drawing.
template <int32_t CNineSliceData::*Field>
RValue& SetBorder(QZObjectBase* self, QZObjectBase*, RValue& result, int32_t argc, RValue** args) {
    if (argc < 1) return result;
    if (IndexArgument(argc, args, 1) != ARRAY_NO_INDEX) {
        Script_RuntimeError(kNotArray);
        return result;
    }
    Slice(self)->*Field = RValue_ToInt32(*args[0]);
    Slice(self)->dirty = true;
    return result;
}

RValue& GetEnabled(QZObjectBase* self, QZObjectBase*, RValue& result, int32_t argc, RValue** args) {
    if (IndexArgument(argc, args, 0) != ARRAY_NO_INDEX) {
        Script_RuntimeError(kNotArray);
        return result;
    }
    result.SetReal(Slice(self)->enabled ? 1 : 0);
    return result;
}
// The switch changes no geometry, so the cache stays.
RValue& SetEnabled(QZObjectBase* self, QZObjectBase*, RValue& result, int32_t argc, RValue** args) {
    if (argc < 1) return result;
    if (IndexArgument(argc, args, 1) != ARRAY_NO_INDEX) {
        Script_RuntimeError(kNotArray);
        return result;
    }
    Slice(self)->enabled = RValue_ToBool(*args[0]);
    return result;
}

// Without an index the script gets a new array holding copies of the modes. Changing that array
// does not alter the settings until it is assigned back.
RValue& GetTileMode(QZObjectBase* self, QZObjectBase*, RValue& result, int32_t argc, RValue** args) {
    CNineSliceData* s = Slice(self);
    const int32_t index = IndexArgument(argc, args, 0);
    if (index == ARRAY_NO_INDEX) {
        RefArray* array = RefArray_NewSized(kModes);
        for (int32_t i = 0; i < kModes; ++i) array->elements[i].InitReal(double(s->tileModes[i]));
        // The old value is released before the array takes its place in result.
        result.Free();
        RValue_InitArray(&result, array);
        return result;
    }
    // As unsigned, a negative index turns into a very large number, so one comparison covers both
    // ends.
    if (uint32_t(index) >= uint32_t(kModes)) {
        Script_RuntimeError(kIndexRange, index, kModes);
        return result;
    }
    result.SetReal(double(s->tileModes[index]));
    return result;
}

// Accepts one mode with an index or a whole array without one. The two paths differ on unknown
// modes: the array path replaces them with 0.
RValue& SetTileMode(QZObjectBase* self, QZObjectBase*, RValue& result, int32_t argc, RValue** args) {
    if (argc < 1) return result;
    CNineSliceData* s = Slice(self);
    const RValue& value = *args[0];
    const int32_t index = IndexArgument(argc, args, 1);
    if (index != ARRAY_NO_INDEX) {
        if (uint32_t(index) >= uint32_t(kModes)) {
            Script_RuntimeError(kIndexRange, index, kModes);
            return result;
        }
        // Stored as given: drawing treats an unknown mode itself.
        s->tileModes[index] = RValue_ToInt32(value);
        s->dirty = true;
        return result;
    }
    // Without an index, a value that is not an array is ignored with no message and the modes stay
    // unchanged.
    if (value.Kind() != VALUE_ARRAY || !value.arr) return result;
    const RefArray* array = value.arr;
    if (array->length > 0 && !array->elements) {
        Script_RuntimeError("Invalid array passed to tilemode property");
        return result;
    }
    // The length is checked before the first write, so a short array changes nothing. A longer one
    // is accepted and its extra elements are not read.
    if (array->length < kModes) {
        Script_RuntimeError("Array passed to tilemode property is too small - should have %d elements", kModes);
        return result;
    }
    for (int32_t i = 0; i < kModes; ++i) {
        int32_t mode = RValue_ToInt32(array->elements[i]);
        if (uint32_t(mode) >= uint32_t(kModes)) {
            DebugConsole.Output("Invalid mode (%d) passed to tilemode property in nineslice, defaulting to stretch mode\n",
                                mode);
            mode = 0;
        }
        s->tileModes[i] = mode;
        s->dirty = true;
    }
    return result;
}

// Binds each script name to its getter and setter; Create derives the count from the array's size,
// so a new row needs no other change there.
const NativeClassProperty kProperties[] = {
    {"left", GetBorder<&CNineSliceData::left>, SetBorder<&CNineSliceData::left>},
    {"top", GetBorder<&CNineSliceData::top>, SetBorder<&CNineSliceData::top>},
    {"right", GetBorder<&CNineSliceData::right>, SetBorder<&CNineSliceData::right>},
    {"bottom", GetBorder<&CNineSliceData::bottom>, SetBorder<&CNineSliceData::bottom>},
    {"enabled", GetEnabled, SetEnabled},
    {"tilemode", GetTileMode, SetTileMode},
};

// Roots the struct of the sprite it serves while the sprite holds it.
class SpriteGCProxy final : public QZObjectBase {
public:
    explicit SpriteGCProxy(CSprite* owner) : QZObjectBase(0, VALUE_UNSET), sprite(owner) {
        objectKind = OBJECT_KIND_CONTAINER;
        GC_RegisterObject(this);
    }
    bool Mark(uint32_t* bitmap, int32_t bitCount) override {
        if (!QZObjectBase::Mark(bitmap, bitCount)) return false;
        // Only a collected struct is queued. Settings the sprite owns are deleted by the sprite
        // itself, so the collector has no part in them.
        if (sprite && sprite->nineSlice && !sprite->ownsNineSlice) GC_QueueForMarking(sprite->nineSlice, false);
        return true;
    }
    // Both ways of freeing release the variables and then the proxy itself; the sprite and its
    // struct are not touched.
    void Free(bool keepSmallMap) override {
        FreeVariables(keepSmallMap, nullptr);
        delete this;
    }
    void FreeDeferred(bool keepSmallMap, GCReleaseList* list) override {
        FreeVariables(keepSmallMap, list);
        delete this;
    }
    // Not owned. SetNineSlice clears it when the sprite lets go of its struct, and Mark therefore
    // tests it for null.
    CSprite* sprite;
};

}  // namespace nine_slice_struct_cpp
using namespace nine_slice_struct_cpp;

// Construction alone does not register the object with the collector; Create does that.
CNineSliceData::CNineSliceData() : QZObjectBase(0, VALUE_UNSET) { objectKind = OBJECT_KIND_NINE_SLICE; }

CNineSliceData* CNineSliceData::Create() {
    auto* slice = new CNineSliceData();
    GC_RegisterObject(slice);
    slice->InitNativeClass(&g_prototype, "NineSlice", "NineSlicePrototype", kProperties,
                           int32_t(sizeof(kProperties) / sizeof(kProperties[0])));
    return slice;
}

// Goes through Create, so the copy is a registered script struct even when the source is plain.
// The cached geometry is not copied, and the dirty flag makes the first cached draw build it.
CNineSliceData* CNineSliceData::CreateCopy(const CNineSliceData& source) {
    CNineSliceData* slice = Create();
    slice->left = source.left, slice->top = source.top, slice->right = source.right, slice->bottom = source.bottom;
    slice->enabled = source.enabled;
    std::memcpy(slice->tileModes, source.tileModes, sizeof(tileModes));
    slice->dirty = true;
    return slice;
}

// Ends in delete this, so the object must come from new and must not be used after the call.
void CNineSliceData::Free(bool keepSmallMap) {
    FreeVariables(keepSmallMap, nullptr);
    delete this;
}

// As Free, but hands the list on to FreeVariables.
void CNineSliceData::FreeDeferred(bool keepSmallMap, GCReleaseList* list) {
    FreeVariables(keepSmallMap, list);
    delete this;
}

// Plain settings pass into the sprite's ownership here, so the caller must not delete them. A
// collected struct is only referenced, and the proxy keeps it alive.
void CSprite::SetNineSlice(CNineSliceData* slice) {
    // Without this, setting the same plain settings again would delete them and then store the
    // dead pointer.
    if (slice == nineSlice) return;
    // Plain settings belong to the sprite; a script struct to the collector.
    if (nineSlice && ownsNineSlice) delete nineSlice;
    nineSlice = slice;
    ownsNineSlice = slice && !slice->Collected();
    auto* proxy = static_cast<SpriteGCProxy*>(gcProxy);
    if (slice && !ownsNineSlice) {
        // An existing proxy is reused when one struct replaces another, since it reads the
        // sprite's current struct each time it is marked.
        if (!proxy) {
            // Without a runtime there is no collection to keep it from.
            if (!GC_GlobalContainer()) return;
            proxy = new SpriteGCProxy(this);
            // Remembered so that a later call can tell whether the proxy's container is still the
            // current one.
            gcProxyContainer = GC_GlobalContainer();
            ObjectContainer_Add(proxy);
            gcProxy = proxy;
        }
        // Tells the collector of the new reference from the proxy; the plain assignment to
        // nineSlice above does not go through it.
        GC_WriteBarrier(proxy, slice);
        return;
    }
    if (proxy) {
        // A proxy of a container since torn down went with it.
        if (gcProxyContainer && gcProxyContainer == GC_GlobalContainer()) {
            // The proxy is not deleted here and may outlast this call, so its link to the sprite
            // is cut before it leaves the container.
            proxy->sprite = nullptr;
            ObjectContainer_Remove(proxy);
        }
        // Cleared in both cases: after a container change the old proxy pointer must not be
        // followed, and a later struct then gets a new proxy.
        gcProxy = nullptr;
        gcProxyContainer = nullptr;
    }
}
