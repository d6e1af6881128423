/*
 * Reads the arguments of the debug view built-ins and passes them to the DebugView_ functions,
 * with a control's reference argument first turned into a slot of the debug reference table. A
 * script makes such references with F_RefCreate, then adds views, sections and controls; since
 * additions go to what was built last, the order of its calls is the layout. Views and sections
 * come back to the script as plain pointers, which the two delete functions take again.
 */
#include "runner/overlay/debug_view_builtins.h"

#include <cfloat>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "runner/file/save_location.h"
#include "runner/instance/object_type.h"
#include "runner/instance/instance.h"
#include "runner/overlay/debug_ref.h"
#include "runner/overlay/debug_view.h"
#include "runner/script/code/builtin_kit.h"
#include "runner/script/code/entry_points.h"
#include "runner/script/error/error.h"
#include "runner/script/memory/memory.h"
#include "runner/script/registry/variable_registry.h"
#include "runner/script/value/ref_array.h"
#include "runner/script/value/script_ref.h"

namespace debug_view_builtins_cpp {

// Numbers the hidden globals that hold button methods. It only counts up, so a later button does
// not overwrite the method of an earlier one.
int32_t g_ButtonCounter = 0;

// A reference value packs its type in the high 32 bits and its index in the low 32 bits:
// 0x0000000200000005 is type 2, index 5.
uint32_t RefType(const RValue& v) { return uint32_t(v.bits >> 32); }
int32_t RefIndex(const RValue& v) { return int32_t(uint32_t(v.bits & 0xffffffffu)); }

// A dbgref argument: its slot, or an error naming the table's bound.
int32_t DbgRef(const ArgView& a, int32_t n) { return a.RefBounded(n, REFTYPE_DBGREF, DebugRef_Count(), nullptr); }

// The label argument n when passed, else none (the control takes its reference's name).
const char* LabelOr(const ArgView& a, int32_t n) { return a.Has(n) ? a.String(n) : nullptr; }

void SetRef(RValue& result, int32_t slot) {
    result.Free();
    result.InitRef(REFTYPE_DBGREF, uint32_t(slot));
}

// The first instance that the with-style target selects, still in play; or null.
QZObjectBase* FirstInstance(int32_t target, QZObjectBase* self, QZObjectBase* other) {
    // Instances that are gone are passed over, while anything that is not an instance is taken as
    // it comes; the cast to CInstance is made only after IsInstance has said yes.
    InstanceIterator it;
    it.Init(target, self, other, false);
    for (QZObjectBase* o = it.Current(); o; it.Next(), o = it.Current())
        if (!o->IsInstance() || !static_cast<CInstance*>(o)->IsGone()) return o;
    return nullptr;
}

// The drop-down's and the button's text reads of array elements.
std::string ElementText(RefArray* array, int32_t i) {
    RValue* element = &array->elements[i];
    return Arg_GetString(element, 0);
}

}  // namespace debug_view_builtins_cpp

using namespace debug_view_builtins_cpp;

// Two families of calls meet here. A debug reference as first argument extends that reference by
// an array index, a variable name or a second reference. Otherwise the first argument selects a
// struct or an instance, and the second gives the variable in it, by name or by id.
BUILTIN(F_RefCreate) {
    ArgView a(argc, args);
    const RValue& first = a[0];
    if (first.Kind() == VALUE_REF && RefType(first) == REFTYPE_DBGREF) {
        const int32_t parent = DbgRef(a, 0);
        int32_t slot;
        if (argc < 2) {
            slot = DebugRef_CreateArrayElement(parent, kDebugRefNoIndex);
        } else if (a.Kind(1) == VALUE_REF) {
            if (RefType(a[1]) != REFTYPE_DBGREF) {
                Script_RuntimeError("argument 1 invalid handle, expecting dbgref got %s", RefType_Name(RefType(a[1])));
                return;
            }
            slot = DebugRef_CreateNested(parent, DbgRef(a, 1));
        } else if (a.Kind(1) == VALUE_STRING) {
            const int32_t variable = Variable_GetIdForName(a.String(1));
            slot = DebugRef_CreateVariable(parent, variable, a.Has(2) ? a.Int32(2) : kDebugRefNoIndex);
        } else {
            // An index below zero becomes kDebugRefNoIndex: ref_create(r, -1) names no element,
            // ref_create(r, 3) names element 3.
            int32_t index = a.Int32(1);
            if (a.Has(2)) index = a.Int32(2);
            slot = DebugRef_CreateArrayElement(parent, index < 0 ? kDebugRefNoIndex : index);
        }
        SetRef(result, slot);
        return;
    }
    // Instance and object references go on to the lookup below, which uses only their index; every
    // other reference type stops here.
    if (first.Kind() == VALUE_REF && RefType(first) != REFTYPE_INSTANCE && RefType(first) != REFTYPE_OBJECT) {
        Script_RuntimeError("argument 0 invalid handle, expecting dbgref got %s", RefType_Name(RefType(first)));
        return;
    }
    // A struct is its own target. A number or reference is a with-style target that may select
    // several instances, and only the first one found is bound.
    QZObjectBase* target = nullptr;
    if (first.Kind() == VALUE_OBJECT)
        target = first.obj;
    else
        target = FirstInstance(first.Kind() == VALUE_REF ? RefIndex(first) : a.Int32(0), self, other);
    int32_t variable;
    std::string name;
    if (a.Kind(1) == VALUE_STRING) {
        name = a.String(1);
        variable = Variable_GetIdForName(name.c_str());
    } else {
        variable = a.Int32(1);
        name = Variable_GetName(0, variable);
    }
    int32_t slot;
    if (argc >= 3 && a.Kind(2) == VALUE_REF) {
        slot = DebugRef_CreateFromArgs(name.c_str(), target, variable, DbgRef(a, 2));
    } else if (argc >= 3) {
        slot = DebugRef_Create(name.c_str(), target, variable, a.Int32(2));
    } else {
        // Without an index a target is required: a selection that matches nothing, such as an
        // object with no instance in play, raises an error.
        if (!target) {
            Script_RuntimeError("Unable to create a ref");
            return;
        }
        slot = DebugRef_Create(name.c_str(), target, variable, kDebugRefNoIndex);
    }
    SetRef(result, slot);
}

// Position defaults to -1, -1 and size to 500 by 400, each argument on its own: a call that stops
// after x still gets -1 for y.
BUILTIN(F_DbgView) {
    ArgView a(argc, args);
    DBGView* view = DebugView_Create(a.String(0), a.Bool(1), a.Has(2) ? a.Int32(2) : -1, a.Has(3) ? a.Int32(3) : -1,
                                     a.Has(4) ? a.Int32(4) : 500, a.Has(5) ? a.Int32(5) : 400);
    result.Free();
    result.InitPointer(view);
}

BUILTIN(F_DbgSection) {
    ArgView a(argc, args);
    DBGSection* section = DebugView_AddSection(a.String(0));
    result.Free();
    result.InitPointer(section);
}

// A value that is not a pointer is ignored without an error, so a script may pass a variable that
// is still undefined.
BUILTIN(F_DbgViewDelete) {
    ArgView a(argc, args);
    if (a.Has(0) && a.Kind(0) == VALUE_PTR) DebugView_Delete(a[0].ptr);
}

BUILTIN(F_DbgSectionDelete) {
    ArgView a(argc, args);
    if (a.Has(0) && a.Kind(0) == VALUE_PTR) DebugView_DeleteSection(a[0].ptr);
}

namespace debug_view_builtins_cpp {

// The smallest positive normal double, not the most negative one: the minimum a slider gets
// when none is given.
constexpr double kSliderMinimum = DBL_MIN;
constexpr double kSliderMaximum = DBL_MAX;

template <void (*Add)(const char*, int32_t, double, double)>
void Slider(ArgView a) {
    const int32_t ref = DbgRef(a, 0);
    const double minimum = a.Has(1) ? a.Real(1) : kSliderMinimum;
    const double maximum = a.Has(2) ? a.Real(2) : kSliderMaximum;
    Add(LabelOr(a, 3), ref, minimum, maximum);
}

}  // namespace debug_view_builtins_cpp

BUILTIN(F_DbgSlider) { Slider<DebugView_AddSlider>(ArgView(argc, args)); }
BUILTIN(F_DbgSliderInt) { Slider<DebugView_AddSliderInt>(ArgView(argc, args)); }

// The second argument picks the form. A string is an item specification; an array holds the
// values, with an optional array of names after it. The label follows the names when there are
// any, else it takes their place.
BUILTIN(F_DbgDropDown) {
    ArgView a(argc, args);
    const int32_t ref = DbgRef(a, 0);
    RefArray* valuesArray = a.Kind(1) == VALUE_ARRAY ? a[1].arr : nullptr;
    std::string specification;
    if (!valuesArray) specification = a.String(1);
    // Without a names array the values are shown as their own names.
    RefArray* namesArray = valuesArray;
    std::string label;
    bool hasLabel = false;
    if (argc >= 4) {
        label = a.String(3);
        hasLabel = true;
    }
    // Runs after the fourth argument was read, so a label in third place wins over one in fourth.
    if (argc >= 3) {
        if (a.Kind(2) == VALUE_ARRAY) {
            namesArray = a[2].arr;
        } else {
            label = a.String(2);
            hasLabel = true;
        }
    }
    const char* labelText = hasLabel ? label.c_str() : nullptr;
    if (!valuesArray) {
        DebugView_AddDropDownList(labelText, ref, specification.c_str());
        return;
    }
    const int32_t count = valuesArray && valuesArray->elements ? valuesArray->length : 0;
    std::vector<RValue> values(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        values[size_t(i)].InitUndefined();
        values[size_t(i)].CopyInto(valuesArray->elements[i]);
    }
    std::vector<std::string> names;
    // Turning a name into text can throw. The vector does not release what its values hold, so
    // they are freed by hand before the error goes on.
    try {
        // The shorter length counts: five values with three names give three names, though all
        // five values are passed on.
        const int32_t named = namesArray && namesArray->elements ? std::min(count, namesArray->length) : 0;
        for (int32_t i = 0; i < named; ++i) names.push_back(ElementText(namesArray, i));
    } catch (...) {
        for (RValue& v : values) v.Free();
        throw;
    }
    DebugView_AddDropDown(labelText, ref, std::move(names), std::move(values));
}

BUILTIN(F_DbgWatch) {
    ArgView a(argc, args);
    const int32_t ref = DbgRef(a, 0);
    DebugView_AddWatch(LabelOr(a, 1), ref);
}

BUILTIN(F_DbgSameLine) { DebugView_AddSameLine(); }

BUILTIN(F_DbgButton) {
    ArgView a(argc, args);
    const std::string label = a.String(0);
    const int32_t width = argc >= 3 ? a.Int32(2) : 150;
    const int32_t height = argc >= 4 ? a.Int32(3) : 25;
    int32_t ref = -1;
    if (a.Kind(1) == VALUE_OBJECT) {
        if (!Method_IsCallableValue(a[1])) {
            Script_RuntimeError("argument 1 needs to be function");
            return;
        }
        // The method lives in a hidden global, so the button's reference can reach it.
        char name[48];
        // The first button with a method gets @@DbgRef0@@, the next @@DbgRef1@@. The counter moves
        // after the callable check, so a refused argument uses up no number.
        std::snprintf(name, sizeof name, "@@DbgRef%d@@", g_ButtonCounter++);
        const int32_t variable = Variable_GetIdForName(name);
        QZObjectBase* global = GlobalStruct_Get();
        Object_SetVariable(global, variable, ARRAY_NO_INDEX, &a[1]);
        ref = DebugRef_Create(name, global, variable, kDebugRefNoIndex);
    } else if (a.Kind(1) == VALUE_REF) {
        ref = DbgRef(a, 1);
    } else {
        return;  // anything else adds nothing
    }
    DebugView_AddButton(label.c_str(), ref, width, height);
}

// The label is read without LabelOr, so unlike a check box or a watch this control does not fall
// back on the reference's name.
BUILTIN(F_DbgTextInput) {
    ArgView a(argc, args);
    const int32_t ref = DbgRef(a, 0);
    DebugView_AddTextInput(a.String(1), ref);
}

BUILTIN(F_DbgCheckbox) {
    ArgView a(argc, args);
    const int32_t ref = DbgRef(a, 0);
    DebugView_AddCheckBox(LabelOr(a, 1), ref);
}

BUILTIN(F_DbgColour) {
    ArgView a(argc, args);
    const int32_t ref = DbgRef(a, 0);
    DebugView_AddColour(LabelOr(a, 1), ref);
}

BUILTIN(F_DbgText) {
    ArgView a(argc, args);
    if (a.Kind(0) == VALUE_REF)
        DebugView_AddText(nullptr, DbgRef(a, 0));
    else
        DebugView_AddText(a.String(0), -1);
}

BUILTIN(F_DbgSprite) {
    ArgView a(argc, args);
    const int32_t sprite = DbgRef(a, 0);
    const int32_t frame = DbgRef(a, 1);
    DebugView_AddSprite(LabelOr(a, 2), sprite, frame);
}

BUILTIN(F_DbgAddFontGlyphs) {
    ArgView a(argc, args);
    const std::string file = a.String(0);
    const float size = argc >= 2 ? a.Float(1) : 8.0f;
    const int32_t range = argc >= 3 ? a.Int32(2) : -1;
    size_t length = 0;
    uint8_t* bytes = nullptr;
    // The save area is searched before the bundle, so a saved font is used in place of a bundled
    // one of the same name.
    if (LoadSave_SaveFileExists(file.c_str()))
        bytes = LoadSave_ReadSaveFile(file.c_str(), &length);
    else if (LoadSave_BundleFileExists(file.c_str()))
        bytes = LoadSave_ReadBundleFile(file.c_str(), &length);
    if (!bytes) return;  // a missing font is silent
    // The bytes are copied because the queue takes a vector; the loader's block is then given back
    // to MemoryManager.
    std::vector<uint8_t> data(bytes, bytes + length);
    MemoryManager::Free(bytes);
    DebugView_AddFontGlyphs(std::move(data), size, range);
}
