/*
 * Fills the slot table through which an extension library calls back into the runner. Where a
 * runner routine already has the shape a slot needs, its address goes in directly; elsewhere a
 * small adapter fixes extra arguments, turns missing objects into plain answers or takes a lock
 * first. Extension_FillRunnerInterface clears the table and then stores each address by number.
 * Two slots hold addresses of data words instead of routines. The adapters keep almost no state of
 * their own and work on the runner's shared tables, such as buffers, maps and the file access
 * lists.
 */
#include "runner/extension/runner_interface.h"

#include <sys/stat.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "runner/buffer/base64_codec.h"
#include "runner/buffer/buffer_table.h"
#include "runner/buffer/byte_buffer.h"
#include "runner/datafile/data_file_header.h"
#include "runner/ds/ds_list.h"
#include "runner/ds/ds_map.h"
#include "runner/extension/extension_package.h"
#include "runner/file/platform_paths.h"
#include "runner/file/save_location.h"
#include "runner/net/async_requests.h"
#include "runner/net/http_client.h"
#include "runner/net/http_sprites.h"
#include "runner/platform/number_text.h"
#include "runner/platform/runner_options.h"
#include "runner/platform/timing.h"
#include "runner/script/code/entry_points.h"
#include "runner/script/code/script.h"
#include "runner/script/registry/script_host_services.h"
#include "runner/script/error/console.h"
#include "runner/script/error/error.h"
#include "runner/script/memory/memory.h"
#include "runner/script/memory/mutex.h"
#include "runner/script/registry/function_registry.h"
#include "runner/script/registry/variable_registry.h"
#include "runner/script/value/conversions.h"
#include "runner/script/value/ref_array.h"
#include "runner/script/value/ref_string.h"
#include "runner/script/value/rvalue.h"

namespace runner_interface {

// Adapters for slots whose runner routine has another shape.
void SlotOutputPrintf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string text = NumberText_FormatV(format, args);
    va_end(args);
    // The finished text goes through "%s", so a percent sign that came in with an argument is not
    // read as a format again.
    StatusConsole.Output("%s", text.c_str());
}
uint32_t SlotGetKind(const RValue* v) { return v ? v->Kind() : uint32_t(VALUE_UNDEFINED); }
// Leaves the value undefined, so it can be used again at once; the answer is 0 with or without a
// value.
int32_t SlotFree(RValue* v) {
    if (v) v->SetUndefined();
    return 0;
}
void SlotSetString(RValue* v, const char* text) {
    // The old value is released before the new one is written over it. v must not be null, and
    // text must not point into the string v holds.
    v->Free();
    RValue_InitString(v, text);
}
double SlotTime() { return double(Timing_Time()); }
int32_t SlotFunctionFind(const char* name) {
    // Stays -1 when the lookup finds nothing to write.
    int32_t index = -1;
    Function_Find(name, &index);
    return index;
}
// An empty array answers 0, while -1 means there is no array to measure.
int32_t SlotArrayLength(const RValue* v) { return v && v->Kind() == VALUE_ARRAY && v->arr ? v->arr->length : -1; }
void SlotCreateStruct(RValue* v) {
    v->Free();
    Struct_New(v);
}
// Slot 54 hands out the address of this word, so it has to live as long as the process does.
int32_t g_zeroWord = 0;

void SlotMakeArrayFromReals(RValue* v, int32_t count, const double* reals) {
    // The target becomes an empty array first and then grows from index 0 upwards; with a count of
    // 0 it stays empty and reals is not read.
    v->Free();
    RValue_InitArray(v, RefArray_New());
    for (int32_t i = 0; i < count; ++i) {
        RValue n;
        n.InitReal(reals[i]);
        RefArray_SetElement(v, &n, nullptr, i);
    }
}
// A sleep with the runner's margin, as the frame loop's sleeps.
void SlotSleep(int64_t microseconds) { Timing_SleepWithMargin(microseconds, false, g_RunnerOptions.sleepMargin); }
// The host's message box as start-up hands it to the script runtime; without one, the text goes
// to the debug console.
void SlotMessageBox(const char* text) {
    if (g_ScriptHostServices.messageBox) g_ScriptHostServices.messageBox(text);
    else DebugConsole.Output("%s\n", text ? text : "");
}
// Base64 into a caller buffer only when it is big enough for every group and a terminator.
bool SlotBase64EncodeChecked(const uint8_t* data, int32_t length, char* out, int32_t outSize) {
    // Room is counted in whole groups of four characters, with one group set aside for the
    // terminator. Three bytes make (3 + 2) / 3 = 1 group: an outSize of 8 gives 8 / 4 - 1 = 1 and
    // passes, while 7 gives 0 and is refused.
    if (outSize < 4 || (outSize / 4) - 1 < (length + 2) / 3) return false;
    Base64_Encode(data, size_t(length), out, size_t(outSize));
    return true;
}
bool SlotFileExistsInBundle(const char* name) { return name && LoadSave_BundleFileExists(name); }
bool SlotFileExistsInSave(const char* name) { return name && LoadSave_SaveFileExists(name); }
// Shared by the bundle and save slots, which differ only in the rule they pass. False means out
// was left untouched; true means a name was given and terminated text was written, not that a file
// exists there.
bool SlotPathFor(int32_t (*rule)(std::string&, const char*), const char* name, char* out, int32_t outSize) {
    if (!name || !*name || outSize <= 0) return false;
    std::string path;
    rule(path, name);
    std::snprintf(out, size_t(outSize), "%s", path.c_str());
    return true;
}
bool SlotBundlePath(const char* name, char* out, int32_t size) { return SlotPathFor(LoadSave_BundlePath, name, out, size); }
bool SlotSavePath(const char* name, char* out, int32_t size) { return SlotPathFor(LoadSave_SavePath, name, out, size); }
// Each adder adds only when no entry already admits the path.
void SlotAllow(FileAccessList& list, const char* path, bool prefix) {
    if (!path) return;
    // A directory is tested as a prefix and a file as a single path, each against the list it
    // would join, so asking twice for the same access does not add a second entry.
    const bool covered = prefix ? FileAccessList_HasPrefix(list, path) : FileAccessList_Allows(list, path);
    if (!covered) FileAccessList_Add(list, path, prefix);
}
void SlotAllowReadDirectory(const char* path) { SlotAllow(g_FileAccessReadList, path, true); }
void SlotAllowReadFile(const char* path) { SlotAllow(g_FileAccessReadList, path, false); }
void SlotAllowWriteDirectory(const char* path) { SlotAllow(g_FileAccessWriteList, path, true); }
void SlotAllowWriteFile(const char* path) { SlotAllow(g_FileAccessWriteList, path, false); }
bool SlotReadHasPrefix(const char* path) { return path && FileAccessList_HasPrefix(g_FileAccessReadList, path); }
bool SlotWriteAllows(const char* path) { return path && FileAccessList_Allows(g_FileAccessWriteList, path); }
void SlotReadAdd(const char* path, bool prefix) {
    // Adds without the covering test that SlotAllow makes first.
    if (path) FileAccessList_Add(g_FileAccessReadList, path, prefix);
}
bool SlotDirectoryExists(const char* path) {
    struct stat st {};
    // stat follows symbolic links, so a link to a directory counts as one; a path that cannot be
    // examined answers false.
    return path && ::stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}
const char* SlotSavePrePend() { return File_GetSavePrePend().c_str(); }
const char* SlotKindName(const RValue* v) { return v ? RValue_KindName(*v) : "undefined"; }
// The shared guard of the member slots: for a null pointer or a value that is no struct it gives
// null, and the adders below then do nothing.
QZObjectBase* StructOf(RValue* v) { return v && v->Kind() == VALUE_OBJECT ? v->obj : nullptr; }
void SlotAddBool(RValue* s, const char* name, bool value) {
    if (QZObjectBase* o = StructOf(s)) o->AddNamedBool(name, value, 0);
}
void SlotAddReal(RValue* s, const char* name, double value) {
    if (QZObjectBase* o = StructOf(s)) o->AddNamedReal(name, value, 0);
}
void SlotAddInt(RValue* s, const char* name, int32_t value) {
    if (QZObjectBase* o = StructOf(s)) o->AddNamedInt(name, value, 0);
}
void SlotAddValue(RValue* s, const char* name, const RValue* value) {
    if (QZObjectBase* o = StructOf(s); o && value) o->AddNamedValue(name, *value, 0);
}
void SlotAddInt64(RValue* s, const char* name, int64_t value) {
    if (QZObjectBase* o = StructOf(s)) o->AddNamedInt64(name, value, 0);
}
void SlotSetStringMember(RValue* s, const char* name, const char* text) {
    QZObjectBase* o = StructOf(s);
    if (!o) return;
    RValue v;
    // A null text is stored as an empty string. The local value is freed after the add, as nothing
    // else here releases it.
    RValue_InitString(&v, text ? text : "");
    o->AddNamedValue(name, v, 0);
    v.Free();
}
bool SlotDsMapAddBool(int32_t index, const char* key, bool value) {
    // The map is looked up before adding, so an unknown index answers false; the flag itself is
    // stored as the real 1 or 0.
    if (!key || !DsMap_Get(index)) return false;
    return DsMap_AddReal(index, key, value ? 1.0 : 0.0);
}
// Mutexes an extension makes: the name is copied, as the mutex keeps only a pointer to it.
struct ExtensionMutex {
    // Must stay declared before mutex: members are built in this order and destroyed in reverse,
    // so the text the mutex points to exists before it and outlives it.
    std::string name;
    Mutex mutex;
    explicit ExtensionMutex(const char* text) : name(text ? text : "extension"), mutex(name.c_str()) {}
};
// The library owns the returned object and gives it back through SlotMutexDestroy, after which the
// pointer must not be used.
void* SlotMutexCreate(const char* name) { return new ExtensionMutex(name); }
void SlotMutexDestroy(void* m) { delete static_cast<ExtensionMutex*>(m); }
void SlotMutexLock(void* m) {
    if (m) static_cast<ExtensionMutex*>(m)->mutex.Lock();
}
void SlotMutexUnlock(void* m) {
    if (m) static_cast<ExtensionMutex*>(m)->mutex.Unlock();
}
int32_t SlotBufferPosition(int32_t index) {
    const ByteBuffer* b = Buffer_Get(index);
    return b ? b->position : -1;
}
void* SlotBufferData(int32_t index) {
    ByteBuffer* b = Buffer_Get(index);
    // This is the buffer's own block and not a copy, so it is good only while the buffer keeps
    // that block; SlotBufferCopyOut gives memory that outlasts it.
    return b ? b->data : nullptr;
}
RValue* SlotFindNamed(RValue* s, const char* name) {
    QZObjectBase* o = StructOf(s);
    if (!o || !name) return nullptr;
    // A name without a variable id cannot be a member of any struct, so the struct is not searched
    // for it.
    const int32_t id = Variable_FindId(name);
    return id < 0 ? nullptr : o->FindVariable(id);
}
// HTTP requests with a method: an extension never asks for the no-cookies option.
int32_t SlotHttpRequest(const char* url, const char* method, const char* headers, const void* body,
                        AsyncProcessRoutine process, AsyncRecordRoutine cleanup, void* user, int32_t bodySize) {
    return LoadSave_HttpRequest(url, method, headers, body, process, cleanup, user, bodySize, false);
}
// The buffer copies hold the buffer table's lock, so a library thread waits out a frame.
bool SlotBufferCopyOut(int32_t index, void** block, int32_t* size) {
    MutexLock lock(Buffer_DeleteMutex());
    const ByteBuffer* b = Buffer_Get(index);
    // Both outputs are cleared before the buffer is tested. A missing buffer then gives false with
    // null and 0, and an empty one gives true with the same outputs, so the return value tells the
    // two apart.
    if (block) *block = nullptr;
    if (size) *size = 0;
    if (!b) return false;
    if (b->usedSize <= 0 || !b->data) return true;
    // The block passes to the caller, who releases it with Mem_Free (slot 6), the partner of this
    // allocator.
    void* copy = CodeMain_Alloc(size_t(b->usedSize));
    std::memcpy(copy, b->data, size_t(b->usedSize));
    if (block) *block = copy;
    else Mem_Free(copy);
    if (size) *size = b->usedSize;
    return true;
}
int32_t SlotBufferCopyIn(int32_t index, const void* data, int32_t size, int32_t offset) {
    MutexLock lock(Buffer_DeleteMutex());
    ByteBuffer* b = Buffer_Get(index);
    // The lock is already held here, so the buffer found cannot be deleted by a holder of the same
    // mutex before the copy ends.
    if (!b) return -1;
    return Buffer_CopyMemory(b, static_cast<const uint8_t*>(data), size, 0, size, offset, true, b->kind == BUFFER_WRAP,
                             false);
}
// Member names in the struct's map order, internal ("<u") names left out; *count is the room
// in names on entry and the number written on return.
int32_t SlotStructMemberNames(RValue* s, const char** names, int32_t* count) {
    QZObjectBase* o = StructOf(s);
    // Without a count there is no known room, so no name is written and the members are only
    // counted.
    const int32_t room = count ? *count : 0;
    int32_t members = 0, written = 0;
    if (o && o->variables) {
        const VariableMap* map = o->variables;
        for (int32_t i = 0; i < map->Capacity(); ++i) {
            const VariableMap::Entry& entry = map->Entries()[i];
            // A zero hash marks an unused place in the map, as the loop walks its whole capacity
            // and not just its members.
            if (entry.hash == 0) continue;
            const char* name = Variable_GetName(0, entry.id);
            if (!name || std::strncmp(name, "<u", 2) == 0) continue;
            // Counting goes on after the room is used up. With five named members and room for
            // three, three names are written, *count becomes 3 and the return is 5, which tells
            // the caller how much room to bring. The names are stored as pointers, not copied.
            if (names && written < room) names[written++] = name;
            ++members;
        }
    }
    if (count) *count = written;
    return members;
}
RValue* SlotArgStruct(RValue* args, int32_t index) {
    // index is zero-based and not compared with an argument count, so the caller must know the
    // argument is there. The error text counts from one: index 0 is reported as argument 1.
    RValue* v = args + index;
    if (v->Kind() == VALUE_OBJECT && v->obj) return v;
    Script_RuntimeError("%s argument %d incorrect type (%s) expecting a struct (object)",
                        BuiltinEntry_GetName(g_CurrentBuiltin), index + 1, RValue_KindName(*v));
    return nullptr;
}
// The mask is 1 << 16, so flags of 0x18000 answer 1 and flags of 0x8000 answer 0.
int32_t SlotOptionBit16() { return (DataFile_Header().optionFlags & 0x10000ull) != 0 ? 1 : 0; }

}  // namespace runner_interface

void Extension_FillRunnerInterface(void* (&slots)[kRunnerInterfaceSlots]) {
    using namespace runner_interface;
    // Clearing first gives a slot with no entry below a defined null; slot 31 is such a slot.
    for (void*& slot : slots) slot = nullptr;
    // The cast drops the routine's type, so the compiler no longer compares it with what a library
    // expects. Changing the parameters or result of a routine listed below still builds, but
    // changes what the libraries call; an adapter keeps the old shape.
    auto put = [&](int32_t i, auto fn) { slots[i] = reinterpret_cast<void*>(fn); };
    put(0, &Console_DebugPrintf);
    put(1, &SlotOutputPrintf);
    put(2, &SlotMessageBox);
    put(3, &Script_RuntimeError);
    put(4, &CodeMain_Alloc);
    put(5, &CodeMain_Realloc);
    put(6, &Mem_Free);
    put(7, &String_Duplicate);
    put(8, &Arg_GetBool);
    put(9, &Arg_GetFloat);
    put(10, &Arg_GetReal);
    put(11, &Arg_GetInt32);
    put(12, &Arg_GetUInt32);
    put(13, &Arg_GetInt64);
    put(14, &Arg_GetPointer);
    put(15, &Arg_GetNumberOrPointer);
    put(16, &Arg_GetString);
    put(17, &RValue_ToBool);
    put(18, &RValue_ToReal);
    put(19, &RValue_ToPointer);
    put(20, &RValue_ToInt64);
    put(21, &RValue_ToInt32);
    put(22, &RValue_Hash);
    put(23, &RValue_SetElementOrProperty);
    put(24, &RValue_GetElementOrProperty);
    put(25, &RValue_Assign);
    put(26, &SlotGetKind);
    put(29, &SlotMakeArrayFromReals);
    put(40, &SlotSleep);
    put(53, &Buffer_Create);
    put(56, &DsList_Create);
    put(57, &DsMap_AddList);
    put(58, &DsList_AddMap);
    put(59, &DsMap_Clear);
    put(60, &DsList_Clear);
    put(61, &SlotFileExistsInBundle);
    put(62, &SlotBundlePath);
    put(63, &SlotFileExistsInSave);
    put(64, &SlotSavePath);
    put(65, &SlotBase64EncodeChecked);
    put(66, &DsList_AddInt64);
    put(67, &SlotAllowReadDirectory);
    put(68, &SlotAllowReadFile);
    put(69, &SlotAllowWriteDirectory);
    put(70, &SlotAllowWriteFile);
    put(71, &SlotKindName);
    put(72, &SlotDsMapAddBool);
    put(73, &DsMap_AddValue);
    put(74, &DsMap_Destroy);
    put(76, &SlotAddBool);
    put(77, &SlotAddReal);
    put(78, &SlotAddInt);
    put(79, &SlotAddValue);
    put(80, &SlotSetStringMember);
    put(81, &SlotReadHasPrefix);
    put(82, &SlotWriteAllows);
    put(83, &SlotReadAdd);
    put(84, &SlotDirectoryExists);
    put(85, &Buffer_Get);
    put(86, &SlotBufferPosition);
    put(87, &SlotBufferData);
    put(91, &SlotFindNamed);
    // The entries are not in numeric order; the number alone decides the place, so check the whole
    // list for a number before using it.
    put(88, &SlotSavePrePend);
    // Shares its adapter with slot 78, so a change to SlotAddInt reaches both slots.
    put(89, &SlotAddInt);
    put(90, &SlotAddInt64);
    put(97, &SlotOptionBit16);
    put(27, &SlotFree);
    put(28, &SlotSetString);
    put(30, &Script_FindByName);
    put(32, &SlotFunctionFind);
    put(39, &SlotTime);
    put(41, &SlotMutexCreate);
    put(42, &SlotMutexDestroy);
    put(43, &SlotMutexLock);
    put(44, &SlotMutexUnlock);
    put(45, &Async_PostMapEvent);
    put(46, &Async_PostMapEventWithBuffer);
    put(47, &DsMap_CreateFromPairs);
    put(48, &DsMap_AddReal);
    put(49, &DsMap_AddString);
    put(50, &DsMap_AddInt64);
    // Stored without put, as this slot and the next hold addresses of words to be read, not
    // routines to be called.
    slots[54] = &g_zeroWord;
    // The cast only removes const so that the address fits a void* slot. The library gets the live
    // word and sees later changes to it.
    slots[55] = const_cast<int32_t*>(AsyncRequests_NextIdWord());
    put(33, &LoadSave_HttpGet);
    put(34, &LoadSave_HttpPost);
    put(35, &SlotHttpRequest);
    put(36, &Sprite_HttpProcess);
    put(37, &Sprite_HttpCleanup);
    put(38, &Sprite_AddForExtension);
    put(51, &SlotBufferCopyOut);
    put(52, &SlotBufferCopyIn);
    put(92, &SlotStructMemberNames);
    put(93, &SlotArgStruct);
    // Leaves a new struct in the value, which the member adders in slots 76 to 80, 89 and 90 can
    // then fill.
    put(75, &SlotCreateStruct);
    put(94, &Extension_GetOptionValueByName);
    put(95, &Extension_GetOptionString);
    put(96, &Extension_GetOptionReal);
    put(98, &SlotArrayLength);
    put(99, &Extension_GetVersionText);
}
