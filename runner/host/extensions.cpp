/*
 * Reads the extension packages from the game's data image, binds their functions to native
 * libraries, and lets scripts and libraries call each other. Extension_ReadChunk parses the
 * packages into one shared State, then Extension_LoadAll builds tables indexed by function id and
 * offers each library the runner interface, an array of addresses of runner routines and Slot
 * adapters. Extension_CallByIndex goes from an id through those tables to DLL_Call.
 * Extension_Initialize and Extension_Finalize run the functions the files name for start and end,
 * so they need the tables first. Option and version queries read the parsed packages directly.
 */
#include "runner/host/extensions.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "runner/buffer/base64_codec.h"
#include "runner/datafile/data_file.h"
#include "runner/datafile/image_reader.h"
#include "runner/ds/ds_map.h"
#include "runner/buffer/buffer_table.h"
#include "runner/datafile/data_file_header.h"
#include "runner/ds/ds_list.h"
#include "runner/host/async_requests.h"
#include "runner/host/extension_sprites.h"
#include "runner/host/http_client.h"
#include "runner/host/native_library.h"
#include "runner/host/platform_paths.h"
#include "runner/host/save_location.h"
#include "runner/host/scheduler.h"
#include "runner/host/startup.h"
#include "runner/instance/instance.h"
#include "runner/buffer/byte_buffer.h"
#include "runner/script/memory/mutex.h"
#include "runner/platform/timing.h"
#include "runner/script/code/code.h"
#include "runner/script/code/entry_points.h"
#include "runner/script/code/interpreter_services.h"
#include "runner/script/code/script.h"
#include "runner/script/error/console.h"
#include "runner/script/error/error.h"
#include "runner/script/memory/memory.h"
#include "runner/script/registry/function_registry.h"
#include "runner/script/registry/variable_registry.h"
#include "runner/script/value/conversions.h"
#include "runner/script/value/ref_array.h"
#include "runner/script/value/ref_string.h"
#include "runner/script/value/rvalue.h"

namespace extensions {

// The runner's own package: its functions are not native and bind nothing.
constexpr const char* kOwnFolder = "QazoGames";
// Eight bytes a slot, the size of a pointer in a 64-bit build. The library gets this as the second
// argument of its initialiser and can tell from it how long the table is.
constexpr int32_t kInterfaceBytes = kRunnerInterfaceSlots * 8;

// The last three vectors run in parallel and are sized to the highest function id plus one. The
// entries of functions, and the package pointer in each bound function, point into packages, so
// resizing packages after Extension_LoadAll would leave them dangling.
struct State {
    std::vector<ExtensionPackage> packages;
    std::vector<int32_t> nativeIndex;  // by function id; -1 unbound
    std::vector<int32_t> callKind;     // 0 native call, -1 nothing bound
    std::vector<const ExtensionFunction*> functions;
};

// The state is built on first use, so it does not depend on the order in which static objects are
// constructed.
State& S() {
    static State state;
    return state;
}

bool IsOwn(const ExtensionPackage& p) { return p.folder == kOwnFolder; }

// Only the text after the last dot counts, and case matters: "a.b.zvs" matches, "a.ZVS" does not.
// Extension_LoadAll opens no library for such a file.
bool EndsWithZvs(const std::string& file) {
    const size_t dot = file.rfind('.');
    return dot != std::string::npos && file.compare(dot + 1, std::string::npos, "zvs") == 0;
}

// An offset where the image has no text gives an empty string and does not fail the load.
std::string TextAt(const ImageReader& image, uint32_t offset) {
    const char* text = image.Text(offset);
    return text ? text : "";
}

// Reads word i of the record at offset; false outside the image.
bool Word(const ImageReader& image, uint32_t offset, uint32_t i, uint32_t* out) {
    // The sum is made in 64 bits so that a bad offset cannot wrap round to a valid one: FFFFFFFC
    // with i = 2 is 100000004, outside the image, where 32 bits would give 4.
    return image.U32(uint64_t(offset) + 4ull * i, out);
}

// The record has six fixed words and then one type word for each argument, so the type of argument
// 2 is word 8, at byte 32.
bool ReadFunction(const ImageReader& image, uint32_t at, ExtensionFunction& f) {
    uint32_t w[6];
    for (uint32_t i = 0; i < 6; ++i)
        if (!Word(image, at, i, &w[i])) return false;
    f.name = TextAt(image, w[0]);
    f.id = int32_t(w[1]);
    f.kind = int32_t(w[2]);
    f.resultType = int32_t(w[3]);
    f.externalName = TextAt(image, w[4]);
    f.argumentCount = int32_t(w[5]);
    for (uint32_t a = 0; a < w[5] && a < 16; ++a) {
        uint32_t type;
        if (!Word(image, at, 6 + a, &type)) return false;
        f.argumentTypes[a] = int32_t(type);
    }
    return true;
}

bool ReadFile(const ImageReader& image, uint32_t at, ExtensionFile& file) {
    uint32_t w[5];
    for (uint32_t i = 0; i < 5; ++i)
        if (!Word(image, at, i, &w[i])) return false;
    file.name = TextAt(image, w[0]);
    file.finalName = TextAt(image, w[1]);
    file.initName = TextAt(image, w[2]);
    file.kind = int32_t(w[3]);
    // The fixed part is five words, 20 bytes, and the function offsets follow. Checking their
    // whole range before the resize makes a corrupt count fail here and not ask for a huge
    // allocation.
    if (!image.Has(uint64_t(at) + 20, 4ull * w[4])) return false;
    file.functions.resize(w[4]);
    for (uint32_t k = 0; k < w[4]; ++k) {
        uint32_t offset;
        if (!Word(image, at, 5 + k, &offset)) return false;
        // A zero offset leaves a default entry at its place, so the functions after it keep their
        // positions.
        if (offset && !ReadFunction(image, offset, file.functions[k])) return false;
    }
    return true;
}

// A counted list of record offsets at offset: its count and each non-zero entry to read.
template <class Read>
bool ReadList(const ImageReader& image, uint32_t offset, Read read) {
    // Offset 0 means that the package has no such list, which is a success.
    if (offset == 0) return true;
    uint32_t count;
    if (!image.U32(offset, &count) || !image.Has(uint64_t(offset) + 4, 4ull * count)) return false;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t at;
        // The result needs no test, as the range check above already covers the last entry.
        image.U32(uint64_t(offset) + 4 + 4ull * i, &at);
        // The callback also gets zero offsets and has to deal with them itself; its false ends the
        // reading and fails the list.
        if (!read(i, count, at)) return false;
    }
    return true;
}

bool ReadPackage(const ImageReader& image, uint32_t at, ExtensionPackage& p) {
    uint32_t w[6];
    for (uint32_t i = 0; i < 6; ++i)
        if (!Word(image, at, i, &w[i])) return false;
    p.folder = TextAt(image, w[0]);
    p.name = TextAt(image, w[1]);
    p.version = TextAt(image, w[2]);
    p.extra = TextAt(image, w[3]);
    const bool files = ReadList(image, w[4], [&](uint32_t i, uint32_t count, uint32_t offset) {
        // The list's first entry sizes the vector for the rest. An empty list never comes here,
        // and the vector stays empty.
        if (p.files.size() != count) p.files.resize(count);
        return offset == 0 || ReadFile(image, offset, p.files[i]);
    });
    // Options are read only once the files have been read in full, so one bad record rejects the
    // package. An option is three words: name, value and type. The value stays in base64 until it
    // is asked for.
    const bool options = files && ReadList(image, w[5], [&](uint32_t i, uint32_t count, uint32_t offset) {
        if (p.options.size() != count) p.options.resize(count);
        if (offset == 0) return true;
        uint32_t o[3];
        for (uint32_t k = 0; k < 3; ++k)
            if (!Word(image, offset, k, &o[k])) return false;
        p.options[i].name = TextAt(image, o[0]);
        p.options[i].value = TextAt(image, o[1]);
        p.options[i].type = int32_t(o[2]);
        return true;
    });
    return options;
}

std::string DecodeOption(const ExtensionOption& option) {
    // 8 characters of base64 give 10 bytes, of which the decoder is offered 9, so the last byte is
    // still zero.
    std::vector<uint8_t> bytes(option.value.size() * 3 / 4 + 4, 0);
    const size_t n = size_t(Base64_Decode(option.value.c_str(), int32_t(bytes.size() - 1), bytes.data(), false));
    // The decoded text ends at its first zero byte, as a C text would.
    return std::string(reinterpret_cast<const char*>(bytes.data()), strnlen(reinterpret_cast<const char*>(bytes.data()), n));
}

// Type 0 is true only for the exact text "True", so "true" and "1" are false. Type 1 is read as a
// number, with 0 for text that is none, and type 2 stays text. An unknown type leaves the result
// undefined.
void OptionValue(const ExtensionOption& option, RValue& result) {
    result.SetUndefined();
    const std::string text = DecodeOption(option);
    switch (option.type) {
        case 0: result.SetBool(text == "True"); break;
        case 1: result.SetReal(std::strtod(text.c_str(), nullptr)); break;
        case 2:
            result.Free();
            RValue_InitString(&result, text.c_str());
            break;
        default: break;
    }
}

// Accepts the -1 that Extension_FindByName gives for an unknown package, so callers can pass its
// answer straight on. Names must match exactly, and the first match wins.
const ExtensionOption* FindOption(int32_t package, const char* name) {
    if (package < 0 || package >= int32_t(S().packages.size()) || !name) return nullptr;
    for (const ExtensionOption& o : S().packages[size_t(package)].options)
        if (o.name == name) return &o;
    return nullptr;
}

// The dummy instance the initialisation functions run on; null leaves self and other null.
QZObjectBase* (*g_makeSelf)() = nullptr;

// Goes through the files in package order and stops at the first failure, so the functions of
// later files do not run. A name is tried as a script first and then as a function of the package.
bool RunFileFunctions(bool initialise) {
    for (ExtensionPackage& p : S().packages) {
        for (const ExtensionFile& file : p.files) {
            const std::string& name = initialise ? file.initName : file.finalName;
            if (name.empty()) continue;
            QZObjectBase* self = g_makeSelf ? g_makeSelf() : nullptr;
            // "my_init" is looked up as "zvs_Script_my_init".
            const int32_t script = Script_FindByFullName(("zvs_Script_" + name).c_str());
            if (script >= 0) {
                RValue result;
                result.InitUndefined();
                const bool ok = Script_CallByIndex(script, self, self, 0, &result, nullptr);
                result.Free();
                if (!ok) {
                    // Raises the script's pending error again as a runtime error; without a
                    // pending text the message is empty.
                    Script_RuntimeErrorText(Code_PendingErrorText() ? Code_PendingErrorText() : "");
                    return false;
                }
                continue;
            }
            // The search covers the whole package, so the function may be listed under another of
            // its files.
            const ExtensionFunction* f = p.FindFunction(name.c_str());
            if (!f) {
                Script_RuntimeError(initialise ? "Could not locate initialization function %s"
                                               : "Could not locate finalization function %s",
                                    name.c_str());
                return false;
            }
            RValue result;
            result.InitUndefined();
            // The answer is not tested: a function that was found but has no binding is passed
            // over without an error.
            Extension_CallByIndex(self, self, f->id, 0, nullptr, &result);
            result.Free();
        }
    }
    return true;
}

// The library's initialiser, under the symbol forms a library may export it with.
void CallInitialiser(const std::string& library) {
    const char* symbols[] = {"QZExtensionInitialise", "?QZExtensionInitialise@@YAXPEBUQZRunnerInterface@@_K@Z",
                             "?QZExtensionInitialise@@YA_NPEBUQZRunnerInterface@@_K@Z",
                             "?QZExtensionInitialise@@YANPEBUQZRunnerInterface@@_K@Z"};
    // Entries of the native function table are compared by resolved name, so the name from the
    // package is resolved in the same way first.
    const std::string resolved = DLL_ResolveName(library.c_str());
    // True when some entry of the table belongs to this library and holds an open handle.
    auto loaded = [&] {
        for (int32_t i = 0; i < DLL_Count(); ++i)
            if (DLL_GetFunction(i)->library == resolved && DLL_GetFunction(i)->handle) return true;
        return false;
    };
    for (const char* symbol : symbols) {
        // Quiet: a library without an initialiser is the common case. A library that would not
        // load is tried once, so its failure is logged once.
        const bool wasLoaded = loaded();
        const int32_t index = DLL_Define(library.c_str(), symbol, 0, 0, nullptr, false);
        if (index < 0 && !wasLoaded && !loaded()) return;
        const NativeFunction* f = DLL_GetFunction(index);
        // No address under this symbol, so the next form is tried. The first one found is called,
        // and the search ends there.
        if (!f || !f->entry) continue;
        // The table lives on this stack frame. A library that wants to use the interface later has
        // to copy the slots before its initialiser returns.
        void* slots[kRunnerInterfaceSlots];
        Extension_FillRunnerInterface(slots);
        using Initialiser = void (*)(void* const*, uint64_t);
        reinterpret_cast<Initialiser>(f->entry)(slots, kInterfaceBytes);
        return;
    }
}

// Adapters for slots whose runner routine has another shape.
void SlotOutputPrintf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    // Measuring uses up an argument list, so it works on a copy and the original is left for the
    // real formatting. "hp=%d" with 42 gives n = 5 and a text of 6 bytes; a negative n, a format
    // error, leaves room for the terminator only.
    va_list copy;
    va_copy(copy, args);
    const int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text(size_t(n > 0 ? n : 0) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), format, args);
    va_end(args);
    // Printed through "%s", so a percent sign in the finished text is not taken for a format
    // again.
    StatusConsole.Output("%s", text.c_str());
}
uint32_t SlotGetKind(const RValue* v) { return v ? v->Kind() : uint32_t(VALUE_UNDEFINED); }
int32_t SlotFree(RValue* v) {
    if (v) v->SetUndefined();
    return 0;
}
// The old content is released first, so v must already hold a valid value and not raw memory. The
// same goes for SlotCreateStruct and SlotMakeArrayFromReals.
void SlotSetString(RValue* v, const char* text) {
    v->Free();
    RValue_InitString(v, text);
}
double SlotTime() { return double(Timing_Time()); }
// The index starts at -1, which is the answer when Function_Find writes none.
int32_t SlotFunctionFind(const char* name) {
    int32_t index = -1;
    Function_Find(name, &index);
    return index;
}
// -1 tells a value that is no array from an empty array, which gives 0.
int32_t SlotArrayLength(const RValue* v) { return v && v->Kind() == VALUE_ARRAY && v->arr ? v->arr->length : -1; }
void SlotCreateStruct(RValue* v) {
    v->Free();
    Struct_New(v);
}
// Slot 54 of the interface gives out the address of this word, so it has to be a global that
// outlives the library's use of it.
int32_t g_zeroWord = 0;

// A count of 0 or less gives an empty array, and reals is then not read.
void SlotMakeArrayFromReals(RValue* v, int32_t count, const double* reals) {
    v->Free();
    RValue_InitArray(v, RefArray_New());
    for (int32_t i = 0; i < count; ++i) {
        RValue n;
        n.InitReal(reals[i]);
        RefArray_SetElement(v, &n, nullptr, i);
    }
}
void SlotSleep(int64_t microseconds) { Timing_Sleep(microseconds, false); }
// Base64 into a caller buffer only when it is big enough for every group and a terminator.
bool SlotBase64EncodeChecked(const uint8_t* data, int32_t length, char* out, int32_t outSize) {
    // One group of four more than the text needs is asked for: 4 bytes of data make 2 groups, so
    // outSize must be at least 12. Smaller buffers are left untouched.
    if (outSize < 4 || (outSize / 4) - 1 < (length + 2) / 3) return false;
    Base64_Encode(data, size_t(length), out, size_t(outSize));
    return true;
}
bool SlotFileExistsInBundle(const char* name) { return name && LoadSave_BundleFileExists(name); }
bool SlotFileExistsInSave(const char* name) { return name && LoadSave_SaveFileExists(name); }
// Shared by the bundle and the save paths, which differ only in the rule passed in. A path too
// long for out is cut to outSize - 1 characters and still answers true.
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
    // A directory needs an entry that admits paths by prefix, while for a file it is enough that
    // the list admits this one path.
    const bool covered = prefix ? FileAccessList_HasPrefix(list, path) : FileAccessList_Allows(list, path);
    if (!covered) FileAccessList_Add(list, path, prefix);
}
void SlotAllowReadDirectory(const char* path) { SlotAllow(g_FileAccessReadList, path, true); }
void SlotAllowReadFile(const char* path) { SlotAllow(g_FileAccessReadList, path, false); }
void SlotAllowWriteDirectory(const char* path) { SlotAllow(g_FileAccessWriteList, path, true); }
void SlotAllowWriteFile(const char* path) { SlotAllow(g_FileAccessWriteList, path, false); }
bool SlotReadHasPrefix(const char* path) { return path && FileAccessList_HasPrefix(g_FileAccessReadList, path); }
bool SlotWriteAllows(const char* path) { return path && FileAccessList_Allows(g_FileAccessWriteList, path); }
// Adds without looking for an entry that already covers the path, unlike the four routines above.
void SlotReadAdd(const char* path, bool prefix) {
    if (path) FileAccessList_Add(g_FileAccessReadList, path, prefix);
}
// stat follows symbolic links, so a link to a directory counts as one.
bool SlotDirectoryExists(const char* path) {
    struct stat st {};
    return path && ::stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}
const char* SlotSavePrePend() { return File_GetSavePrePend().c_str(); }
const char* SlotKindName(const RValue* v) { return v ? RValue_KindName(*v) : "undefined"; }
// Null for anything but a struct, which turns the adders below into calls that do nothing.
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
    // A temporary string value: it is handed to the struct and then freed, so this routine keeps
    // no reference. Null text is stored as an empty string.
    RValue v;
    RValue_InitString(&v, text ? text : "");
    o->AddNamedValue(name, v, 0);
    v.Free();
}
// The map is looked up first, so an unknown index answers false. The value is kept as the number 1
// or 0.
bool SlotDsMapAddBool(int32_t index, const char* key, bool value) {
    if (!key || !DsMap_Get(index)) return false;
    return DsMap_AddReal(index, key, value ? 1.0 : 0.0);
}
// Mutexes an extension makes: the name is copied, as the mutex keeps only a pointer to it.
struct ExtensionMutex {
    // Must stay declared before mutex: members are constructed in this order, and the mutex is
    // given a pointer into this string.
    std::string name;
    Mutex mutex;
    explicit ExtensionMutex(const char* text) : name(text ? text : "extension"), mutex(name.c_str()) {}
};
// The extension owns the mutex and has to give it back through SlotMutexDestroy, with no thread
// still holding it.
void* SlotMutexCreate(const char* name) { return new ExtensionMutex(name); }
void SlotMutexDestroy(void* m) { delete static_cast<ExtensionMutex*>(m); }
void SlotMutexLock(void* m) {
    if (m) static_cast<ExtensionMutex*>(m)->mutex.Lock();
}
void SlotMutexUnlock(void* m) {
    if (m) static_cast<ExtensionMutex*>(m)->mutex.Unlock();
}
// -1 means that there is no such buffer, as 0 is a valid position.
int32_t SlotBufferPosition(int32_t index) {
    const ByteBuffer* b = Buffer_Get(index);
    return b ? b->position : -1;
}
// This is the buffer's own memory and not a copy, and no lock is taken; SlotBufferCopyOut is the
// way for a library's own thread.
void* SlotBufferData(int32_t index) {
    ByteBuffer* b = Buffer_Get(index);
    return b ? b->data : nullptr;
}
// A name with no variable id cannot be a member of a struct, so the lookup ends there.
RValue* SlotFindNamed(RValue* s, const char* name) {
    QZObjectBase* o = StructOf(s);
    if (!o || !name) return nullptr;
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
    // Both outputs are cleared before the lookup, so a failed call leaves null and 0 and not what
    // the caller had in them.
    if (block) *block = nullptr;
    if (size) *size = 0;
    if (!b) return false;
    // A buffer that exists but is empty is a success, with a null block and size 0.
    if (b->usedSize <= 0 || !b->data) return true;
    // The caller owns this block and releases it through the interface's Mem_Free, slot 6. When no
    // place for the block was given, it is freed here, and only the size is reported.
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
    // The offset and size reach the copy as given; -1 says that the buffer does not exist.
    if (!b) return -1;
    return Buffer_CopyMemory(b, static_cast<const uint8_t*>(data), size, 0, size, offset, true, b->kind == BUFFER_WRAP,
                             false);
}
// Member names in the struct's map order, internal ("<u") names left out; *count is the room
// in names on entry and the number written on return.
int32_t SlotStructMemberNames(RValue* s, const char** names, int32_t* count) {
    // With 5 members and room for 3, three names are written, *count becomes 3 and the answer is
    // 5, so the caller can see that it needs more room. Null names, or a null count, only counts.
    // The names are the registry's own pointers and must not be freed.
    QZObjectBase* o = StructOf(s);
    const int32_t room = count ? *count : 0;
    int32_t members = 0, written = 0;
    if (o && o->variables) {
        const VariableMap* map = o->variables;
        for (int32_t i = 0; i < map->Capacity(); ++i) {
            const VariableMap::Entry& entry = map->Entries()[i];
            // A zero hash marks an empty place in the table, whose capacity is larger than its
            // number of members.
            if (entry.hash == 0) continue;
            const char* name = Variable_GetName(0, entry.id);
            if (!name || std::strncmp(name, "<u", 2) == 0) continue;
            if (names && written < room) names[written++] = name;
            ++members;
        }
    }
    if (count) *count = written;
    return members;
}
RValue* SlotArgStruct(RValue* args, int32_t index) {
    // The number of arguments is not passed in, so the caller must know that index is below it.
    // Index counts from 0, while the message counts from 1.
    RValue* v = args + index;
    if (v->Kind() == VALUE_OBJECT && v->obj) return v;
    Script_RuntimeError("%s argument %d incorrect type (%s) expecting a struct (object)",
                        BuiltinEntry_GetName(g_CurrentBuiltin), index + 1, RValue_KindName(*v));
    return nullptr;
}
int32_t SlotOptionBit16() { return (DataFile_Header().optionFlags & 0x10000ull) != 0 ? 1 : 0; }

}  // namespace extensions

// The first match in file order wins when two files list the same name.
const ExtensionFunction* ExtensionPackage::FindFunction(const char* wanted) const {
    if (!wanted) return nullptr;
    for (const ExtensionFile& file : files)
        for (const ExtensionFunction& f : file.functions)
            if (f.name == wanted) return &f;
    return nullptr;
}

// Replaces whatever was loaded before. The chunk body holds a count and then one offset for each
// package; those offsets refer to the whole image, which is why both are passed in.
bool EXTN_Load(const uint8_t* image, uint32_t imageSize, const uint8_t* body, uint32_t length) {
    using namespace extensions;
    Extension_Clear();
    ImageReader reader(image, imageSize);
    // A chunk too short for a count means a game without extensions, not a malformed one.
    if (length < 4) return true;
    const uint32_t count = uint32_t(body[0] | body[1] << 8 | body[2] << 16 | uint32_t(body[3]) << 24);
    // Calculated in 64 bits so that a huge count cannot wrap. A body of 12 bytes has room for 2
    // packages, 2 * 4 + 4; a count of 3 would need 16.
    if (uint64_t(count) * 4 + 4 > length) {
        DebugConsole.Output("EXTN chunk is malformed: %u packages do not fit\n", count);
        return false;
    }
    S().packages.resize(count);
    for (uint32_t p = 0; p < count; ++p) {
        const uint8_t* w = body + 4 + 4 * p;
        const uint32_t at = uint32_t(w[0] | w[1] << 8 | w[2] << 16 | uint32_t(w[3]) << 24);
        // The package stays empty at its index, so the indices of the others do not shift.
        if (at == 0) continue;
        if (!ReadPackage(reader, at, S().packages[p])) {
            DebugConsole.Output("EXTN chunk is malformed: package %u leaves the file\n", p);
            // Also drops the packages read so far, so a failed load leaves no half-filled state
            // behind.
            Extension_Clear();
            return false;
        }
    }
    return true;
}

bool Extension_ReadChunk(const uint8_t* body, uint32_t length) {
    if (!EXTN_Load(DataFile_Image(), DataFile_Size(), body, length)) return false;
    // Binding waits until the whole chunk has been read, since it keeps pointers to the parsed
    // functions.
    Extension_LoadAll();
    return true;
}

void Extension_LoadAll() {
    using namespace extensions;
    State& s = S();
    // With a highest id of 7 the tables get 8 entries; without functions it stays -1 and they are
    // empty. The ids in ".zvs" files count too, but the loop below does not bind them, so they
    // keep the unbound marks.
    int32_t highest = -1;
    for (const ExtensionPackage& p : s.packages) {
        if (IsOwn(p)) continue;
        for (const ExtensionFile& file : p.files)
            for (const ExtensionFunction& f : file.functions) highest = std::max(highest, f.id);
    }
    s.nativeIndex.assign(size_t(highest + 1), -1);
    s.callKind.assign(size_t(highest + 1), -1);
    s.functions.assign(size_t(highest + 1), nullptr);
    for (ExtensionPackage& p : s.packages) {
        if (IsOwn(p)) continue;
        for (ExtensionFile& file : p.files) {
            if (EndsWithZvs(file.name)) continue;
            for (ExtensionFunction& f : file.functions) {
                // Negative ids have no place in the tables and are left unbound.
                if (f.id < 0) continue;
                f.package = &p;
                // Points into the package's own vector, which must not change from here on.
                s.functions[size_t(f.id)] = &f;
                // Argument type 1 becomes flag 1 and other types 0. With argument types 1, 2, 1
                // the flags start 1, 0, 1, and the seventeenth stays 0.
                int32_t flags[17] = {};
                for (int32_t a = 0; a < 16; ++a) flags[a] = f.argumentTypes[a] == 1 ? 1 : 0;
                s.nativeIndex[size_t(f.id)] = DLL_Define(file.name.c_str(), f.externalName.c_str(), 0, f.argumentCount,
                                                         flags, f.resultType == 1);
                s.callKind[size_t(f.id)] = 0;
            }
            // Called once for each library file, after its functions are bound, and also for a
            // file that lists none.
            CallInitialiser(file.name);
        }
    }
}

bool Extension_Initialize() { return extensions::RunFileFunctions(true); }
bool Extension_Finalize() { return extensions::RunFileFunctions(false); }

// Compares the package's name, not its folder. The index is valid until the packages are loaded
// again or cleared.
int32_t Extension_FindByName(const char* name) {
    if (!name) return -1;
    const auto& packages = extensions::S().packages;
    for (size_t i = 0; i < packages.size(); ++i)
        if (packages[i].name == name) return int32_t(i);
    return -1;
}

int32_t Extension_FindFunctionId(const char* name) {
    for (const ExtensionPackage& p : extensions::S().packages) {
        const ExtensionFunction* f = p.FindFunction(name);
        // A match with a negative id cannot be called, so the search goes on in the next package.
        if (f && f->id >= 0) return f->id;
    }
    return -1;
}

bool Extension_CallByIndex(QZObjectBase* self, QZObjectBase* other, int32_t id, int32_t argc, RValue* args,
                           RValue* result) {
    const extensions::State& s = extensions::S();
    // Refuses ids outside the tables and ids without a binding. The result is then left as the
    // caller set it, so callers give it a value beforehand.
    if (id < 0 || id >= int32_t(s.callKind.size()) || s.callKind[size_t(id)] != 0) return false;
    DLL_Call(self, other, s.nativeIndex[size_t(id)], argc, args, *result);
    return true;
}

// An unknown package and an unknown option look the same to the caller: both give undefined and
// raise no error.
void Extension_GetOptionValue(int32_t package, const char* option, RValue& result) {
    const ExtensionOption* found = extensions::FindOption(package, option);
    if (!found) {
        result.SetUndefined();
        return;
    }
    extensions::OptionValue(*found, result);
}

const std::vector<ExtensionPackage>& Extension_Packages() { return extensions::S().packages; }

void Extension_Clear() {
    extensions::State& s = extensions::S();
    s.packages.clear();
    s.nativeIndex.clear();
    s.callKind.clear();
    s.functions.clear();
}

void Extension_Install() {
    // The initialisation and finalisation functions run on a fresh instance of object 0 that
    // no room holds (the collector takes it once nothing refers to it).
    extensions::g_makeSelf = [] { return static_cast<QZObjectBase*>(CInstance::Create(0, 0.0f, 0.0f)); };
    g_ExtensionServices.find = Extension_FindFunctionId;
    // The service has no way to report failure, so the false for an unbound id is dropped here.
    g_ExtensionServices.call = [](QZObjectBase* self, QZObjectBase* other, int32_t id, int32_t argc, RValue* args,
                                  RValue* result) { Extension_CallByIndex(self, other, id, argc, args, result); };
    // Libraries take these four by position, so the order must match what they expect.
    g_NativeLibraryServices.callbacks[0] = reinterpret_cast<void*>(&Async_PostMapEvent);
    g_NativeLibraryServices.callbacks[1] = reinterpret_cast<void*>(&DsMap_CreateFromPairs);
    g_NativeLibraryServices.callbacks[2] = reinterpret_cast<void*>(&DsMap_AddReal);
    g_NativeLibraryServices.callbacks[3] = reinterpret_cast<void*>(&DsMap_AddString);
}

// The pointer belongs to the package's version string and ends with the next load or clear. An
// unknown extension gives an empty text and not null.
const char* Extension_GetVersionText(const char* extension) {
    const int32_t p = Extension_FindByName(extension);
    return p < 0 ? "" : extensions::S().packages[size_t(p)].version.c_str();
}

void Extension_GetOptionValueByName(RValue* result, const char* extension, const char* option) {
    Extension_GetOptionValue(Extension_FindByName(extension), option, *result);
}

double Extension_GetOptionReal(const char* extension, const char* option) {
    RValue v;
    v.InitUndefined();
    Extension_GetOptionValueByName(&v, extension, option);
    // A missing option counts as 0, which the caller cannot tell from an option set to 0.
    const double d = v.Kind() == VALUE_UNDEFINED ? 0.0 : RValue_ToReal(v);
    v.Free();
    return d;
}

const char* Extension_GetOptionString(const char* extension, const char* option) {
    // Static so that the returned pointer outlives the call. The next call, for any option,
    // overwrites it, so callers copy the text if they keep it.
    static std::string text;
    RValue v;
    v.InitUndefined();
    Extension_GetOptionValueByName(&v, extension, option);
    // Only options stored as text give one; a boolean or numeric option answers the empty string.
    text = v.Kind() == VALUE_STRING && v.str && v.str->text ? v.str->text : "";
    v.Free();
    return text.c_str();
}

// A slot's number is its position in the table that libraries index, so it may not change even
// though the lines below are not in numeric order. A new routine needs a free number and has to
// stay below kRunnerInterfaceSlots.
void Extension_FillRunnerInterface(void* (&slots)[kRunnerInterfaceSlots]) {
    using namespace extensions;
    // The caller's array is uninitialised, so this gives a slot that is not filled below a null
    // and not a stray address.
    for (void*& slot : slots) slot = nullptr;
    // Casts a routine of any signature to a plain address. The library casts it back, so a changed
    // signature breaks existing libraries without a compile error here.
    auto put = [&](int32_t i, auto fn) { slots[i] = reinterpret_cast<void*>(fn); };
    put(0, &Console_DebugPrintf);
    put(1, &SlotOutputPrintf);
    put(2, &OS_MessageBox);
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
    put(88, &SlotSavePrePend);
    // The same routine as slot 78; both numbers have to go on working.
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
    // Slots 54 and 55 hold addresses of data, not of routines, so they do not go through put.
    // Through slot 55 a library sees the current next request id whenever it reads the word.
    slots[54] = &g_zeroWord;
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
    put(75, &SlotCreateStruct);
    put(94, &Extension_GetOptionValueByName);
    put(95, &Extension_GetOptionString);
    put(96, &Extension_GetOptionReal);
    put(98, &SlotArrayLength);
    put(99, &Extension_GetVersionText);
}

// --- the built-ins

namespace extensions {

// The package the single name argument names, or -1 (after the count check).
bool PackageArgument(int32_t argc, RValue* args, int32_t wanted, const char* message, int32_t* package) {
    // The argument is read only after the count has proved right. On false *package is not
    // written, so callers must not look at it.
    if (argc != wanted) {
        Script_RuntimeError("%s", message);
        return false;
    }
    *package = Extension_FindByName(Arg_GetString(args, 0));
    return true;
}

}  // namespace extensions

void F_ExtensionExists(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    int32_t p;
    result.SetReal(0.0);
    if (!extensions::PackageArgument(argc, args, 1, "extension_exists() - requires one argument to be passed in", &p)) return;
    result.SetReal(p >= 0 ? 1.0 : 0.0);
}

void F_ExtensionGetVersion(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    int32_t p;
    result.SetUndefined();
    // The order of the two tests matters: p has no value when PackageArgument fails, and the
    // short-circuit keeps it from being read. An unknown extension leaves the result undefined and
    // raises no error.
    if (!extensions::PackageArgument(argc, args, 1, "extension_get_version() - requires one argument to be passed in", &p) || p < 0)
        return;
    result.Free();
    RValue_InitString(&result, extensions::S().packages[size_t(p)].version.c_str());
}

void F_ExtensionGetOptionCount(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    int32_t p;
    result.SetUndefined();
    if (!extensions::PackageArgument(argc, args, 1, "extension_get_option_count() - requires one argument to be passed in", &p) ||
        p < 0)
        return;
    result.SetReal(double(extensions::S().packages[size_t(p)].options.size()));
}

void F_ExtensionGetOptionNames(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    int32_t p;
    result.SetUndefined();
    if (!extensions::PackageArgument(argc, args, 1, "extension_get_option_names() - requires one argument to be passed in", &p) ||
        p < 0)
        return;
    result.Free();
    RValue_InitArray(&result, RefArray_New());
    int32_t i = 0;
    // Names keep the order of the data file, so the array's indices run from 0 without gaps.
    for (const ExtensionOption& o : extensions::S().packages[size_t(p)].options) {
        RValue name;
        RValue_InitString(&name, o.name.c_str());
        RefArray_SetElement(&result, &name, nullptr, i++);
        // Releases the loop's own hold on the string once the array has been given the value.
        name.Free();
    }
}

void F_ExtensionGetOptions(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    int32_t p;
    result.SetUndefined();
    if (!extensions::PackageArgument(argc, args, 1, "extension_get_options() - requires one argument to be passed in", &p) || p < 0)
        return;
    result.Free();
    Struct_New(&result);
    for (const ExtensionOption& o : extensions::S().packages[size_t(p)].options) {
        RValue value;
        value.InitUndefined();
        // Values are converted by their option type, so the struct can mix booleans, numbers and
        // text, with undefined for an unknown type.
        extensions::OptionValue(o, value);
        Object_SetVariable(result.obj, Variable_GetIdForName(o.name.c_str()), ARRAY_NO_INDEX, &value);
        value.Free();
    }
}

void F_ExtensionGetOptionValue(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    result.SetUndefined();
    if (argc != 2) {
        Script_RuntimeError("extension_get_option_value() - requires two arguments to be passed in");
        return;
    }
    // An unknown extension gives -1, which the lookup turns into undefined; only a wrong argument
    // count is an error here.
    const int32_t p = Extension_FindByName(Arg_GetString(args, 0));
    Extension_GetOptionValue(p, Arg_GetString(args, 1), result);
}
