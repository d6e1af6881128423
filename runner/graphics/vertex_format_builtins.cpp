/*
 * Exposes the vertex format builder to scripts and turns its error codes into script errors. A
 * script begins a format, adds elements and ends it, receiving a reference that later calls use to
 * delete or describe the format. The state between these calls lives in the builder, not here, so
 * the calls must come in that order. The functions reach the script engine through a table that
 * VertexFormat_RegisterFunctions registers once the start-up slot has been filled.
 */
#include "runner/graphics/vertex_format_builtins.h"

#include "runner/graphics/vertex_builder.h"
#include "runner/graphics/vertex_format.h"
#include "runner/script/code/entry_points.h"
#include "runner/script/error/error.h"
#include "runner/script/value/object_base.h"
#include "runner/script/code/builtin_kit.h"
#include "runner/script/registry/variable_registry.h"
#include "runner/script/value/conversions.h"
#include "runner/script/value/ref_array.h"
#include "runner/script/value/rvalue.h"

namespace vertex_format_builtins_cpp {

// One standard add under the name the errors carry.
void Add(RValue& result, const char* name, uint32_t type, uint32_t usage) {
    result.SetUndefined();
    // A refused add leaves the format under construction as it was, so only the message depends on
    // the code.
    switch (VertexFormat_Add(type, usage)) {
        case VertexFormatError::kNotBuilding: Script_RuntimeError("%s(): haven't started a new format.", name); break;
        case VertexFormatError::kTooManyElements: Script_RuntimeError("%s(): Too many elements", name); break;
        default: break;
    }
}

// Stores numbers as reals, whatever their type in the format.
void SetMember(QZObjectBase* target, const char* name, double value) {
    RValue v;
    v.InitReal(value);
    Object_SetVariable(target, Variable_GetIdForName(name), ARRAY_NO_INDEX, &v);
}

BUILTIN(F_VertexFormatBegin) {
    // This value stays in place on success as well; the usable id comes from vertex_format_end.
    result.SetReal(-1);
    if (!ArgView(argc, args).ExpectText(0, "vertex_format_begin(): Illegal argument count")) return;
    // The format already under construction is kept, and its elements with it.
    if (VertexFormat_Begin() == VertexFormatError::kAlreadyBuilding)
        Script_RuntimeErrorText("vertex_format_begin(): Can't start a new format, still creating another one.");
}

// The last two arguments are the element type and its usage: here two floats used as position.
BUILTIN(F_VertexFormatAddPosition) { Add(result, "vertex_format_add_position", 2, 1); }
BUILTIN(F_VertexFormatAddPosition3d) { Add(result, "vertex_format_add_position_3d", 3, 1); }
// Both spellings report under the first.
BUILTIN(F_VertexFormatAddColour) { Add(result, "vertex_format_add_colour", 5, 2); }
// Three floats with usage 3, the normal.
BUILTIN(F_VertexFormatAddNormal) { Add(result, "vertex_format_add_normal", 3, 3); }
// Registered under two spellings; errors name the one with "textcoord" for both.
BUILTIN(F_VertexFormatAddTexcoord) { Add(result, "vertex_format_add_textcoord", 2, 4); }

BUILTIN(F_VertexFormatAddCustom) {
    ArgView a(argc, args);
    result.SetUndefined();
    // A missing argument reads as 0, which no type or usage is.
    const int32_t type = a.Has(0) ? a.Int32(0) : 0;
    const int32_t usage = a.Has(1) ? a.Int32(1) : 0;
    // Negative numbers become large unsigned ones and fail the range checks. The type is tested
    // before the usage, and both before the builder's state, so a call with no arguments reports
    // illegal types even when no format was begun.
    switch (VertexFormat_AddCustom(uint32_t(type), uint32_t(usage))) {
        case VertexFormatError::kIllegalType: Script_RuntimeErrorText("vertex_format_add_custom(): illegal types"); break;
        case VertexFormatError::kIllegalUsage: Script_RuntimeErrorText("vertex_format_add_custom(): illegal usage"); break;
        case VertexFormatError::kNotBuilding:
            Script_RuntimeErrorText("vertex_format_add_custom(): haven't started a new format.");
            break;
        default: break;
    }
}

BUILTIN(F_VertexFormatEnd) {
    result.SetUndefined();
    const uint32_t id = VertexFormat_End();
    // Zero can mean failure because a real id carries bit 0x1000000.
    if (id == 0) {
        Script_RuntimeErrorText("vertex_format_end(): Can't end format, you haven't started one yet.");
        return;
    }
    result.Free();
    result.InitRef(REFTYPE_VERTEX_FORMAT, id);
}

BUILTIN(F_VertexFormatDelete) {
    ArgView a(argc, args);
    result.SetUndefined();
    if (!a.Has(0)) return;
    // A reference holds the id in its low 32 bits; a plain number is converted instead. An id that
    // names no format deletes nothing and raises no error.
    const uint32_t id = a.Kind(0) == VALUE_REF ? uint32_t(a[0].bits) : a.UInt32(0);
    VertexFormat_Delete(id);
}

BUILTIN(F_VertexFormatGetInfo) {
    ArgView a(argc, args);
    result.SetUndefined();
    if (!a.Has(0)) return;
    const int32_t id = a.RefChecked(0, REFTYPE_VERTEX_FORMAT, nullptr, false);
    const VertexFormat* format = VertexFormat_Find(uint32_t(id));
    // An unknown id leaves the result undefined, so scripts can test for it.
    if (!format) return;
    Struct_New(&result);
    QZObjectBase* info = result.obj;
    // For a position of three floats and a colour the struct has stride 16 and num_elements 2,
    // with element offsets 0 and 12.
    SetMember(info, "stride", format->stride);
    SetMember(info, "num_elements", double(format->elements.size()));
    RValue elements;
    RValue_InitArray(&elements, RefArray_New());
    for (size_t i = 0; i < format->elements.size(); ++i) {
        const VertexFormatElement& e = format->elements[i];
        RValue element;
        element.InitUndefined();
        Struct_New(&element);
        // These are the stored values: a custom element added with usage 5 or 6 reads back as 4.
        SetMember(element.obj, "usage", e.usage);
        SetMember(element.obj, "type", e.type);
        SetMember(element.obj, "size", VertexFormat_ElementSize(e.type));
        SetMember(element.obj, "offset", e.offset);
        RefArray_SetElement(&elements, &element, nullptr, int32_t(i));
        element.Free();
    }
    // Attached after the loop has filled it; the local array value is released afterwards.
    Object_SetVariable(info, Variable_GetIdForName("elements"), ARRAY_NO_INDEX, &elements);
    elements.Free();
}

// Each row gives the script name, the function and its argument count. Alternative spellings share
// one function.
constexpr BuiltinFunctionEntry kRows[] = {
    {"vertex_format_begin", F_VertexFormatBegin, 0},
    {"vertex_format_add_position", F_VertexFormatAddPosition, 0},
    {"vertex_format_add_position_3d", F_VertexFormatAddPosition3d, 0},
    {"vertex_format_add_colour", F_VertexFormatAddColour, 0},
    {"vertex_format_add_color", F_VertexFormatAddColour, 0},
    {"vertex_format_add_normal", F_VertexFormatAddNormal, 0},
    {"vertex_format_add_textcoord", F_VertexFormatAddTexcoord, 0},
    {"vertex_format_add_texcoord", F_VertexFormatAddTexcoord, 0},
    {"vertex_format_add_custom", F_VertexFormatAddCustom, 2},
    {"vertex_format_end", F_VertexFormatEnd, 0},
    {"vertex_format_delete", F_VertexFormatDelete, 1},
    {"vertex_format_get_info", F_VertexFormatGetInfo, 1},
};

}  // namespace vertex_format_builtins_cpp

void VertexFormat_RegisterFunctions() {
    using namespace vertex_format_builtins_cpp;
    Builtins_Register(kRows);
}

// Only fills the slot; nothing is registered until the start-up code calls it, so this has to run
// before then.
void VertexFormat_Install() { g_Registrar_VertexFormats = VertexFormat_RegisterFunctions; }
