// What compiled code and code entries ask of the bytecode interpreter: the entry it is running,
// the run of a bytecode method or entry, and the bytecode side of code entries read from the
// game data. Nothing fills it while every game is compiled; null members answer as noted.
#pragma once

#include <cstdint>

struct RValue;
class QZObjectBase;
class CScriptRef;
class CCode;
class VMBuffer;

struct InterpreterServices {
    // The static struct of the code entry being run (null: none), the instance id of its self
    // (null: 0), and whether an exception is being unwound (null: false).
    QZObjectBase* (*runningStaticStruct)() = nullptr;
    int32_t (*runningSelfInstanceId)() = nullptr;
    bool (*exceptionUnwinding)() = nullptr;
    // Runs a bytecode method (null: the result stays undefined).
    void (*invokeBytecode)(CScriptRef* method, QZObjectBase* self, QZObjectBase* other, RValue* result,
                           int32_t argc, RValue* args) = nullptr;
    // Runs a bytecode entry; false when it failed (its text is then the pending error text).
    bool (*executeCode)(CCode* entry, QZObjectBase* self, QZObjectBase* other, RValue* result, RValue* args,
                        int32_t argc) = nullptr;
    // Makes the bytecode side of a new entry when the data file's code was read (index below
    // g_DataFileCodeCount): buffers, source text, locals, arguments and code flags.
    void (*codeLoadBytecode)(CCode* entry) = nullptr;
    // True when the pointer lies inside the loaded game data image, whose bytecode is not ours
    // to free (null: nothing points there).
    bool (*wadContainsPointer)(const void* pointer) = nullptr;
};
extern InterpreterServices g_InterpreterServices;

// What function lookup and calls ask of the extension packages (null: no packages).
struct ExtensionServices {
    // The first package, in package order, declaring the name: its function id, or -1.
    int32_t (*find)(const char* name) = nullptr;
    // Runs function id (index - 500000) by its call kind; nothing when unbound.
    void (*call)(QZObjectBase* self, QZObjectBase* other, int32_t functionId, int32_t argc, RValue* args,
                 RValue* result) = nullptr;
};
extern ExtensionServices g_ExtensionServices;
