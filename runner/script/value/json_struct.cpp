// Structs and values to json-c trees for the JSON writer.
#include <json-c/json.h>
#include <json-c/printbuf.h>

#include <charconv>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <new>
#include <vector>

#include "runner/script/registry/id_spaces.h"
#include "runner/script/value/js_protocol.h"
#include "runner/script/value/ref_array.h"
#include "runner/script/value/ref_string.h"
#include "runner/script/value/variable_map.h"
#include "runner/script/registry/variable_registry.h"

namespace {

// The arrays and structs being converted: one met again inside itself is written as null
// instead of recursing without end.
class ConversionPath {
public:
    bool Enter(const void* container) {
        for (const void* entry : entries_)
            if (entry == container) return false;
        entries_.push_back(container);
        return true;
    }
    void Leave() { entries_.pop_back(); }

private:
    std::vector<const void*> entries_;
};
thread_local ConversionPath t_path;

class PathEntry {
public:
    explicit PathEntry(const void* container) : entered_(t_path.Enter(container)) {}
    ~PathEntry() {
        if (entered_) t_path.Leave();
    }
    PathEntry(const PathEntry&) = delete;
    PathEntry& operator=(const PathEntry&) = delete;
    bool Entered() const { return entered_; }

private:
    bool entered_;
};

// Releases a tree under construction when a getter's error leaves the conversion.
class TreeGuard {
public:
    explicit TreeGuard(json_object* tree) : tree_(tree) {}
    ~TreeGuard() {
        if (tree_) json_object_put(tree_);
    }
    TreeGuard(const TreeGuard&) = delete;
    TreeGuard& operator=(const TreeGuard&) = delete;
    json_object* Get() const { return tree_; }
    json_object* Release() {
        json_object* tree = tree_;
        tree_ = nullptr;
        return tree;
    }

private:
    json_object* tree_;
};

// A whole number below 1e15 prints as its digits and ".0", exactly as json-c's "%.17g" form
// does, without the cost of the C library's floating-point formatting (most numbers of a save).
// A buffer that cannot grow to take it fails the whole text (json-c then gives none, and Json_Text
// ends for want of memory): never a text with the number left out, told as written. No throw here:
// the call comes from inside json-c.
int PrintWholeDouble(json_object* object, printbuf* out, int, int) {
    char text[32];
    char* end = std::to_chars(text, text + 24, int64_t(json_object_get_double(object))).ptr;
    *end++ = '.';
    *end++ = '0';
    return printbuf_memappend(out, text, int(end - text)) < 0 ? -1 : 0;
}

json_object* MarkerOrDouble(double d) {
    if (std::isnan(d)) return Json_Made(json_object_new_string("@@nan$$"));
    if (std::isinf(d)) return Json_Made(json_object_new_string(d > 0 ? "@@infinity$$" : "@@-infinity$$"));
    json_object* number = Json_Made(json_object_new_double(d));
    if (d == std::trunc(d) && std::fabs(d) < 1e15 && !(d == 0 && std::signbit(d)))
        json_object_set_serializer(number, PrintWholeDouble, nullptr, nullptr);
    return number;
}

json_object* Int64ToJson(int64_t i) {
    // Both ends of the 32-bit range go on to the wider forms.
    if (i >= -2147483647 && i <= 2147483646) return Json_Made(json_object_new_int(int32_t(i)));
    const double d = double(i);
    if (d >= -9223372036854775808.0 && d < 9223372036854775808.0 && int64_t(d) == i)
        return Json_Made(json_object_new_double(d));
    char text[48];
    std::snprintf(text, sizeof text, "@i64@%" PRIx64 "$i64$", uint64_t(i));
    return Json_Made(json_object_new_string(text));
}

json_object* ArrayToJson(RefArray* array) {
    if (!array) return Json_Made(json_object_new_array());
    PathEntry entry(array);
    if (!entry.Entered()) return nullptr;
    TreeGuard list(Json_Made(json_object_new_array()));
    for (int32_t i = 0; i < array->length; ++i) {
        json_object* element = Json_ValueToObject(array->elements[i]);
        Json_Taken(json_object_array_add(list.Get(), element), element);
    }
    return list.Release();
}

}  // namespace

JsonMarkedConverter g_JsonMarkedToObject = nullptr;

json_object* Json_ValueToObject(const RValue& value) {
    if ((value.kind & kJsonNestedMarks) && g_JsonMarkedToObject) [[unlikely]]
        return g_JsonMarkedToObject(value);
    switch (value.Kind()) {
    case VALUE_REAL:
        return MarkerOrDouble(value.real);
    case VALUE_INT32:
    case VALUE_REF:
        return Json_Made(json_object_new_int(int32_t(uint32_t(value.bits))));
    case VALUE_INT64:
        return Int64ToJson(value.i64);
    case VALUE_BOOL:
        return Json_Made(json_object_new_boolean(value.real != 0.0));
    case VALUE_STRING: {
        const char* text = RValue_StringText(value);
        return Json_Made(json_object_new_string(text ? text : ""));
    }
    case VALUE_ARRAY:
        return ArrayToJson(value.arr);
    case VALUE_OBJECT:
        return value.obj ? Json_StructToObject(value.obj) : nullptr;
    case VALUE_PTR: {
        if (!value.ptr) return nullptr;
        char text[32];
        std::snprintf(text, sizeof text, "%016" PRIXPTR, reinterpret_cast<uintptr_t>(value.ptr));
        return Json_Made(json_object_new_string(text));
    }
    default:
        return nullptr;
    }
}

json_object* Json_StructToObject(QZObjectBase* object) {
    if (!object) return nullptr;
    PathEntry entry(object);
    if (!entry.Entered()) return nullptr;
    TreeGuard tree(Json_Made(json_object_new_object()));
    for (QZObjectBase* level = object; level; level = level->prototype) {
        VariableMap* map = level->variables;
        if (!map) continue;
        const VariableMap::Entry* entries = map->Entries();
        const int32_t capacity = map->Capacity();
        // The object's own names are each met once; a prototype's may have been written already.
        const bool own = level == object;
        for (int32_t i = 0; i < capacity; ++i) {
            // A getter may add or drop members of the level being walked.
            if (level->variables != map || map->Entries() != entries) break;
            if (entries[i].hash == 0 || entries[i].id == kStaticsMarkerId) continue;
            const RValue& cell = *entries[i].cell;
            const uint32_t kind = cell.Kind();
            if (kind == VALUE_UNSET) continue;
            if (kind == VALUE_OBJECT && cell.obj && cell.obj->IsMethod()) continue;
            // The names of variables live as long as the process: the tree keeps them uncopied.
            const char* name = Variable_GetName(0, entries[i].id);
            if (!own && json_object_object_get_ex(tree.Get(), name, nullptr)) continue;
            constexpr unsigned kNewConstantKey = JSON_C_OBJECT_ADD_KEY_IS_NEW | JSON_C_OBJECT_ADD_CONSTANT_KEY;
            // A plain value converts from its cell: nothing it holds runs code or can change.
            if (kind != VALUE_OBJECT && kind != VALUE_ACCESSOR && kind != VALUE_ARRAY) {
                json_object* member = Json_ValueToObject(cell);
                Json_Taken(json_object_object_add_ex(tree.Get(), name, member, kNewConstantKey), member);
                continue;
            }
            RValue read;
            read.InitUndefined();
            struct Release {
                RValue* value;
                ~Release() { value->Free(); }
            } release{&read};
            RValue_GetThroughAccessor(&read, &cell, object, ARRAY_NO_INDEX);
            // The name was looked up above: the add need not look again.
            json_object* member = Json_ValueToObject(read);
            Json_Taken(json_object_object_add_ex(tree.Get(), name, member, kNewConstantKey), member);
        }
    }
    return tree.Release();
}

json_object* Json_Made(json_object* node) {
    if (!node) throw std::bad_alloc();
    return node;
}

void Json_Taken(int added, json_object* child) {
    if (added == 0) return;
    json_object_put(child);
    throw std::bad_alloc();
}
