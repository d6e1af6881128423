// The default text of a struct: "{ name : value, ... }", the "toString" of the runner prototypes.
#include <cstring>

#include "runner/script/value/conversions.h"
#include "runner/script/registry/id_spaces.h"
#include "runner/script/value/js_protocol.h"
#include "runner/script/memory/memory.h"
#include "runner/script/value/ref_array.h"
#include "runner/script/value/ref_string.h"
#include "runner/script/value/variable_map.h"
#include "runner/script/registry/variable_registry.h"

namespace {

bool IsHiddenName(const char* name) { return name[0] == '@' && name[1] == '@'; }

bool IsAccessorCell(const RValue& cell) {
    return (cell.Kind() == VALUE_OBJECT || cell.Kind() == VALUE_ACCESSOR) && cell.obj && cell.obj->IsAccessor();
}

// The text being built, in one growable memory-manager block that RValue_ToString appends to.
class StructText {
public:
    StructText() = default;
    ~StructText() { Mem_Free(start_); }
    StructText(const StructText&) = delete;
    StructText& operator=(const StructText&) = delete;

    void Append(const char* text) {
        const size_t n = std::strlen(text);
        if (size_t(length_) + n + 1 > size_t(capacity_)) {
            size_t grown = size_t(capacity_) * 2;
            if (grown < size_t(length_) + n + 1) grown = size_t(length_) + n + 1;
            start_ = static_cast<char*>(CodeMain_Realloc(start_, grown));
            capacity_ = int32_t(grown);
        }
        std::memcpy(start_ + length_, text, n + 1);
        length_ += int32_t(n);
    }

    // One "name : value" entry; the value is read through its accessor with self as the target.
    void AppendEntry(QZObjectBase* self, int32_t id, const RValue& cell) {
        Append(first_ ? "" : ", ");
        first_ = false;
        Append(Variable_GetName(0, id));
        Append(" : ");
        if (cell.Kind() == VALUE_UNDEFINED) {
            Append("undefined");
            return;
        }
        RValue value;
        value.InitUndefined();
        struct Release {
            RValue* value;
            ~Release() { value->Free(); }
        } release{&value};
        RValue_GetThroughAccessor(&value, &cell, self, ARRAY_NO_INDEX);
        // A struct already on the rendering path renders as the recursion warning.
        char* position = start_ + length_;
        RValue_ToString(position, start_, capacity_, value);
        length_ = int32_t(position - start_);
    }

    const char* Text() const { return start_ ? start_ : ""; }

private:
    char* start_ = nullptr;
    int32_t length_ = 0;
    int32_t capacity_ = 0;
    bool first_ = true;
};

// Calls visit(id, cell) for each entry of the object's map, stopping when the map is replaced or
// rehashed under it (a getter or a toString run by an entry may add or drop members).
template <class Visit>
void ForEachMember(QZObjectBase* object, Visit visit) {
    VariableMap* map = object->variables;
    if (!map) return;
    const VariableMap::Entry* entries = map->Entries();
    const int32_t capacity = map->Capacity();
    for (int32_t i = 0; i < capacity; ++i) {
        if (object->variables != map || map->Entries() != entries) return;
        if (entries[i].hash == 0) continue;
        visit(entries[i].id, *entries[i].cell);
    }
}

}  // namespace

BUILTIN(Struct_DefaultToString) {
    if (!self) {
        RValue_SetString(&result, "null");
        return;
    }
    RenderingScope rendering(self);
    StructText text;
    text.Append("{ ");
    ForEachMember(self, [&](int32_t id, const RValue& cell) {
        if (id == kStaticsMarkerId || cell.Kind() == VALUE_UNSET || IsHiddenName(Variable_GetName(0, id))) return;
        text.AppendEntry(self, id, cell);
    });
    for (QZObjectBase* level = self->prototype; level; level = level->prototype) {
        ForEachMember(level, [&](int32_t id, const RValue& cell) {
            if (!IsAccessorCell(cell) || IsHiddenName(Variable_GetName(0, id))) return;
            text.AppendEntry(self, id, cell);
        });
    }
    text.Append(" }");
    RValue_SetString(&result, text.Text());
}
