// Structs, methods and statics as compiled code makes them.
#pragma once

#include <cstdint>

#include "runner/script/registry/code_services.h"

struct RValue;
class QZObjectBase;

// Object flag bit 3: the class name has been set by Struct_SetClassName.
constexpr uint32_t OBJECT_CLASS_NAME_SET = 0x8;

// The slot count of new structs: the code link record's default slot count (set by the loader).
extern int32_t g_StructSlotCount;

// Each result's old payload is released first.
void Struct_New(RValue* result);
void Method_NewUnbound(RValue* result);
// A method value for a compiled function, bound to boundSelf when given. A function of a script
// gets the script's static struct (made on first use) and, for a constructor, the flag.
void Method_Make(RValue* result, ScriptFunction function, QZObjectBase* boundSelf);
// A method value for function index (a built-in or a script), unbound; false when the index
// names neither.
bool Method_NewFromIndex(RValue* result, int32_t functionIndex);
// A static struct: class "[[Method]]", the "Object" prototype, kept in the global container.
QZObjectBase* MethodStruct_New();
// The static struct of a script function (the same struct for the same index); null below
// 100000 or when neither a script nor a code entry has that index.
QZObjectBase* Script_GetStaticStruct(int32_t functionIndex);
// Forgets the static struct map (relaunch, tests).
void Script_ResetStaticStructMap();
void Struct_SetPrototype(QZObjectBase* object, QZObjectBase* prototype);
// Sets the class name once; later calls keep the first name. The text is kept by pointer.
void Struct_SetClassName(QZObjectBase* object, const char* name);
// staticStruct.prototype = parentStatic, then self.prototype = staticStruct.
void Struct_SetPrototypeChain(QZObjectBase* self, QZObjectBase* staticStruct, QZObjectBase* parentStatic);
// True the first time for a static struct (and marks it): the function runs its static
// initialisers then.
bool Statics_NeedInit(QZObjectBase* staticStruct);
