// What the layer families' built-ins share: reading a layer or an element argument in the target
// room, placing and destroying elements, the array and handle results, and the one way a field of
// a layer or an element is written as a setter and a getter. Private to runner/room.
#pragma once

#include <cstdint>
#include <span>
#include <type_traits>
#include <vector>

#include "runner/room/layer.h"
#include "runner/room/layer_builtins.h"
#include "runner/script/error/error.h"
#include "runner/script/code/builtin_kit.h"

namespace layer_builtins {

// Layer argument n, a name or an id, in the room (null when there is none or no room).
CLayer* LayerArg(CRoom* room, const ArgView& a, int32_t n);

// The element of that id when it is of the type.
template <typename T>
T* ElementOf(CRoom* room, int32_t id, int32_t type) {
    CLayerElement* e = Layer_FindElementById(room, id);
    return e && e->type == type ? static_cast<T*>(e) : nullptr;
}

void SetArray(RValue& result, const std::vector<double>& values);
void SetRef(RValue& result, uint32_t type, int32_t index);

// Rule of creation: the next element id, inserted (not appended), started in the running room.
int32_t Place(CRoom* room, CLayer* layer, CLayerElement* element);
// The destroy built-in of an element kind: (element).
void Destroy(RValue& result, const ArgView& a, const char* name);
// The exists built-in of an element kind, (layer, element): 1 when the first element of that id
// on the layer is of the type, 0 otherwise.
void Exists(RValue& result, const ArgView& a, const char* name, int32_t type);

// --- fields ---
// A family names what its fields belong to: the target its argument 0 finds in the target room,
// how a wrong argument count is reported and what is said of a target not found.
struct LayerTarget {
    using Target = CLayer;
    static CLayer* Find(const ArgView& a) { return LayerArg(Layer_GetTargetRoom(), a, 0); }
    static bool Expect(const ArgView& a, int32_t count, const char* name) { return a.Expect(count, name); }
    static void ReportMissing(const char* name) {
        DebugConsole_Output("%s() - could not find specified layer in current room\n", name);
    }
};

template <typename Element, int32_t Type>
struct ElementTarget {
    using Target = Element;
    static Element* Find(const ArgView& a) {
        CRoom* room = Layer_GetTargetRoom();
        return room ? ElementOf<Element>(room, a.Int32(0), Type) : nullptr;
    }
    static bool Expect(const ArgView& a, int32_t count, const char* name) { return a.Expect(count, name); }
    static void ReportMissing(const char*) {}
};

// One field: the setter (target, value) answers -1; the getter (target) answers -1 after a wrong
// count, otherwise what it reads, or the fallback when the target is not found. A pair without a
// setter (or a getter) names none. sayMissing prints the family's message when the target is
// not found.
template <typename TargetFamily>
struct FieldPair {
    using Family = TargetFamily;
    using Target = typename Family::Target;
    const char* setName;
    const char* getName;
    double fallback;
    void (*set)(Target& target, const ArgView& a);
    void (*get)(const Target& target, RValue& result);
    bool sayMissing = false;
};

template <const auto& F>
BUILTIN(Field_Set) {
    using Family = typename std::remove_cvref_t<decltype(F)>::Family;
    ArgView a(argc, args);
    result.SetReal(-1);
    if (!Family::Expect(a, 2, F.setName)) return;
    if (auto* target = Family::Find(a)) F.set(*target, a);
    else if (F.sayMissing) Family::ReportMissing(F.setName);
}

template <const auto& F>
BUILTIN(Field_Get) {
    using Family = typename std::remove_cvref_t<decltype(F)>::Family;
    ArgView a(argc, args);
    result.SetReal(-1);
    if (!Family::Expect(a, 1, F.getName)) return;
    result.SetReal(F.fallback);
    if (auto* target = Family::Find(a)) F.get(*target, result);
    else if (F.sayMissing) Family::ReportMissing(F.getName);
}

// The rows of a field: the setter takes (target, value), the getter (target).
template <const auto& F>
constexpr BuiltinFunctionEntry SetterRow() {
    return {F.setName, Field_Set<F>, 2};
}
template <const auto& F>
constexpr BuiltinFunctionEntry GetterRow() {
    return {F.getName, Field_Get<F>, 1};
}

// The rows of each family, in the order Layer_RegisterFunctions adds them (compiled code calls
// built-ins by position). The layers' rows come in two runs with the instance rows between.
std::span<const BuiltinFunctionEntry> LayerRows_Making();
std::span<const BuiltinFunctionEntry> LayerRows_Instances();
std::span<const BuiltinFunctionEntry> LayerRows_Fields();
std::span<const BuiltinFunctionEntry> LayerRows_Backgrounds();
std::span<const BuiltinFunctionEntry> LayerRows_Sprites();
std::span<const BuiltinFunctionEntry> LayerRows_Tilemaps();
std::span<const BuiltinFunctionEntry> LayerRows_Tiles();
std::span<const BuiltinFunctionEntry> LayerRows_Activation();
std::span<const BuiltinFunctionEntry> LayerRows_Sequences();

}  // namespace layer_builtins
