// The built-in function table and the name lookup that gives compiled code its function
// indices: below 100000 a built-in (its position in the table), 100000 + k script k,
// 500000 + j extension function j.
#pragma once

#include <cstdint>
#include <vector>

struct RValue;
class QZObjectBase;

// A built-in routine: (result, self, other, argument count, contiguous arguments). It does not
// own its arguments.
using BuiltinRoutine = void (*)(RValue& result, QZObjectBase* self, QZObjectBase* other, int32_t argc,
                                RValue* args);

// The signature of a built-in routine with every parameter allowed to go unused.
#define BUILTIN(name)                                                                              \
    void name([[maybe_unused]] RValue& result, [[maybe_unused]] QZObjectBase* self,                \
              [[maybe_unused]] QZObjectBase* other, [[maybe_unused]] int32_t argc,                 \
              [[maybe_unused]] RValue* args)

struct BuiltinFunctionEntry {
    const char* name;  // not owned: registrars pass literals
    BuiltinRoutine routine;
    int32_t argumentCount;  // -1: any number
};

constexpr int32_t kScriptFunctionBase = 100000;
constexpr int32_t kExtensionFunctionBase = 500000;

// The table's entry count (Method_IsCallableValue reads it without a call).
extern int32_t g_BuiltinFunctionCount;

// Appends an entry (the flag is ignored; duplicates are allowed and the first one wins lookups).
void Function_Add(const char* name, BuiltinRoutine routine, int32_t argumentCount, bool flag);
// Scripts first, then extension functions, then built-ins from index 0. False with index -1
// for a null, empty or unknown name.
bool Function_Find(const char* name, int32_t* index);
// Copies the three fields of entry index; an index outside the table leaves the outputs as
// they were.
void Function_GetEntry(int32_t index, const char** name, BuiltinRoutine* routine, int32_t* argumentCount);
// The entry itself, or null outside the table; valid until the next Function_Add.
const BuiltinFunctionEntry* Function_Entry(int32_t index);
// Replaces the routine of the first entry with that exact name; an unknown name changes nothing.
void Function_Replace(const char* name, BuiltinRoutine routine);
// Frees the table (relaunch).
void Function_Clear();
int32_t Function_Count();
int32_t Function_Capacity();

// Registers every built-in family in its fixed order (run once at start-up, before any name is
// resolved). Each step's label goes to the verbose log first; "Fini\n" follows the last step.
void InitZVSFunctions();

// The registrars of the built-in families, in the slots InitZVSFunctions calls them from. A
// family's subsystem fills its slot; an empty slot is skipped.
using FunctionRegistrar = void (*)();
extern FunctionRegistrar g_Registrar_HighScore;      // loads the high-score table; registers nothing
extern FunctionRegistrar g_Registrar_Game;           // game, instance, motion and collision
extern FunctionRegistrar g_Registrar_Math;           // type tests, maths and strings
extern FunctionRegistrar g_Registrar_Graphic;        // graphics and drawing
extern FunctionRegistrar g_Registrar_File;           // files, directories and INI
extern FunctionRegistrar g_Registrar_Resource;       // assets and resources
extern FunctionRegistrar g_Registrar_Interaction;    // keyboard, mouse and dialogs
extern FunctionRegistrar g_Registrar_3D;             // matrices, lighting and GPU state
extern FunctionRegistrar g_Registrar_Particle;       // particles
extern FunctionRegistrar g_Registrar_Misc;           // alarms, dates, events, extensions
extern FunctionRegistrar g_Registrar_Time;           // time sources
extern FunctionRegistrar g_Registrar_DS;             // data structures
extern FunctionRegistrar g_Registrar_Sound;          // audio
extern FunctionRegistrar g_Registrar_Physics;        // physics
extern FunctionRegistrar g_Registrar_Gamepad;        // gamepads
extern FunctionRegistrar g_Registrar_Buffers;        // buffers
extern FunctionRegistrar g_Registrar_VertexBuffers;  // vertex buffers
extern FunctionRegistrar g_Registrar_Networking;     // networking
extern FunctionRegistrar g_Registrar_Shaders;        // shaders
extern FunctionRegistrar g_Registrar_VertexFormats;  // vertex formats
extern FunctionRegistrar g_Registrar_Runner;         // the runner's own family
extern FunctionRegistrar g_Registrar_Internal;       // the internal "@@...@@" built-ins
extern FunctionRegistrar g_Registrar_PlatformStubs;  // platform stubs
extern FunctionRegistrar g_Registrar_Layers;         // layers, tile maps and tiles
extern FunctionRegistrar g_Registrar_Rollback;       // rollback
extern FunctionRegistrar g_Registrar_LiveWallpaper;  // live wallpaper

// Gives a scope its own empty built-in function table and puts the previous one back when it
// ends (tests).
class FunctionTableScope {
public:
    FunctionTableScope();
    ~FunctionTableScope();
    FunctionTableScope(const FunctionTableScope&) = delete;
    FunctionTableScope& operator=(const FunctionTableScope&) = delete;
private:
    void* saved_;
};

// Empties every family registrar for a scope's life and puts them back when it ends (tests that
// walk a data file's first pass without the families earlier tests installed).
class RegistrarScope {
public:
    RegistrarScope();
    ~RegistrarScope();
    RegistrarScope(const RegistrarScope&) = delete;
    RegistrarScope& operator=(const RegistrarScope&) = delete;
private:
    std::vector<FunctionRegistrar> saved_;
};
