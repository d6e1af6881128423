// What values, objects and the registries ask of the code layer above them: the script table,
// method calls, the method prototype's members and the verbose log. ScriptRuntime_Init fills it;
// each member is null until then and the caller gives the answer noted beside it.
#pragma once

#include <cstdint>

struct RValue;
class QZObjectBase;

using ScriptFunction = RValue& (*)(QZObjectBase* self, QZObjectBase* other, RValue& result, int32_t argc,
                                   RValue** args);

// The script table as the entry points see it (the script table fills these).
struct ScriptEntryView {
    ScriptFunction function = nullptr;      // the compiled function; null when none
    const char* name = nullptr;             // stored name: "zvs_Script_" and the script's name
    bool constructor = false;               // the code index has its top bit set
    QZObjectBase** staticStruct = nullptr;  // the script's static-struct field
    struct CScript* bytecode = nullptr;     // the script when it runs bytecode instead; else null
};

struct CodeServices {
    // --- the script table ---
    // Whether script k exists (null: none does).
    bool (*scriptExists)(int32_t scriptIndex) = nullptr;
    // Script k; false when there is no script k (null: no scripts).
    bool (*scriptView)(int32_t scriptIndex, ScriptEntryView* view) = nullptr;
    // The index of the script whose compiled function this is, or -1 (null: -1).
    int32_t (*scriptFindByFunction)(ScriptFunction function) = nullptr;
    // The script whose stored name is exactly the text ("zvs_Script_" included): its index, or
    // -1 (null: -1).
    int32_t (*scriptFind)(const char* name) = nullptr;
    // Hands the link step's script names to the table: script k is called name (null: dropped).
    void (*scriptNameLink)(int32_t index, const char* name) = nullptr;
    // The static-struct field of the code entry with that code index, or null when there is none.
    QZObjectBase** (*codeEntryStaticStruct)(int32_t codeIndex) = nullptr;

    // --- methods ---
    // Calls a method value with self as self and other and no arguments; false when it is no
    // method (null: never called).
    bool (*methodCallOnSelf)(const RValue& method, QZObjectBase* self, RValue* result) = nullptr;
    // Fills the method prototype's "toString" member when it is made (null: none).
    void (*methodPrototypeInit)(QZObjectBase* prototype) = nullptr;

    // A line for the verbose console (null: silent, as without "-debugoutput").
    void (*verboseLog)(const char* text) = nullptr;
};
extern CodeServices g_CodeServices;
