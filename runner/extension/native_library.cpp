/*
 * Loads shared libraries, finds functions in them by name and calls them with script values.
 * DLL_Define opens or reuses a library, looks the symbol up and records it in a table; the row
 * number it returns is what DLL_Call takes later. DLL_Call sorts the script values into numbers
 * and pointers, then picks a call signature from the argument count and a bit mask of the text
 * arguments. Rows of one library can share a handle, so closing has to consider the whole table.
 * DLL_FreeByName closes a library but keeps its rows, while DLL_Reset drops them and so ends every
 * index given out.
 */
#include "runner/extension/native_library.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "runner/script/error/console.h"
#include "runner/script/error/error.h"
#include "runner/script/value/conversions.h"
#include "runner/script/value/ref_string.h"
#include "runner/script/value/rvalue.h"

NativeLibraryServices g_NativeLibraryServices;

namespace native_library {

// Rows are held by pointer, so a NativeFunction obtained from DLL_GetFunction keeps its address
// while the table grows. Rows leave only in DLL_Reset, which is why an index can serve as a
// lasting name.
std::vector<std::unique_ptr<NativeFunction>>& Table() {
    static std::vector<std::unique_ptr<NativeFunction>> table;
    return table;
}

// Without a wallpaper service the answer is false, so loading is allowed by default.
bool Wallpaper() { return g_NativeLibraryServices.wallpaper && g_NativeLibraryServices.wallpaper(); }

// --- call thunks: one signature per (argument kinds, result kind); numbers pass as doubles,
// texts as pointers, each in its declared position, so the platform's calling convention puts
// each argument in the register class the callee reads it from.
template <uint32_t Mask, size_t I>
using ArgType = std::conditional_t<((Mask >> I) & 1u) != 0, const void*, double>;

// The type is chosen at compile time and the other branch is dropped; an ordinary if would not
// compile, because one of the two returns would have the wrong type.
template <class T>
T Pick(double number, const void* pointer) {
    if constexpr (std::is_same_v<T, double>) {
        (void)pointer;
        return number;
    } else {
        (void)number;
        return pointer;
    }
}

template <class R, uint32_t Mask, size_t... I>
R Invoke(void* entry, const double* numbers, const void* const* pointers, std::index_sequence<I...>) {
    using Fn = R (*)(ArgType<Mask, I>...);
    // The cast gives entry the exact parameter types that Mask names. Mask 2 with two arguments
    // calls it as R(double, const void*), with numbers[0] and pointers[1]; the other slot of each
    // pair is not used.
    return reinterpret_cast<Fn>(entry)(Pick<ArgType<Mask, I>>(numbers[I], pointers[I])...);
}

template <class R, size_t N, uint32_t Mask = 0>
R Dispatch(uint32_t mask, void* entry, const double* numbers, const void* const* pointers) {
    // Turns the run-time mask into a template argument by counting up from 0 until it matches.
    // With N = 2 and mask 2 it passes Mask 0 and 1 and stops at 2. The last Mask, 3 here, is taken
    // without a test, so mask must not have bits at or above N.
    if constexpr (Mask + 1 < (1u << N)) {
        if (mask != Mask) return Dispatch<R, N, Mask + 1>(mask, entry, numbers, pointers);
    }
    return Invoke<R, Mask>(entry, numbers, pointers, std::make_index_sequence<N>{});
}

template <class R>
R CallWith(int32_t count, uint32_t mask, void* entry, const double* n, const void* const* p) {
    // Up to four arguments each mix of texts and numbers has its own signature, 16 for four
    // arguments. The number doubles with each further argument and would reach 65536 at sixteen,
    // so longer calls have one signature, all doubles, and ignore mask.
    switch (count) {
        case 0: return Dispatch<R, 0>(0, entry, n, p);
        case 1: return Dispatch<R, 1>(mask, entry, n, p);
        case 2: return Dispatch<R, 2>(mask, entry, n, p);
        case 3: return Dispatch<R, 3>(mask, entry, n, p);
        case 4: return Dispatch<R, 4>(mask, entry, n, p);
        // Five and more: numbers only (refused at definition otherwise).
        case 5: return Invoke<R, 0>(entry, n, p, std::make_index_sequence<5>{});
        case 6: return Invoke<R, 0>(entry, n, p, std::make_index_sequence<6>{});
        case 7: return Invoke<R, 0>(entry, n, p, std::make_index_sequence<7>{});
        case 8: return Invoke<R, 0>(entry, n, p, std::make_index_sequence<8>{});
        case 9: return Invoke<R, 0>(entry, n, p, std::make_index_sequence<9>{});
        case 10: return Invoke<R, 0>(entry, n, p, std::make_index_sequence<10>{});
        case 11: return Invoke<R, 0>(entry, n, p, std::make_index_sequence<11>{});
        case 12: return Invoke<R, 0>(entry, n, p, std::make_index_sequence<12>{});
        case 13: return Invoke<R, 0>(entry, n, p, std::make_index_sequence<13>{});
        case 14: return Invoke<R, 0>(entry, n, p, std::make_index_sequence<14>{});
        case 15: return Invoke<R, 0>(entry, n, p, std::make_index_sequence<15>{});
        default: return Invoke<R, 0>(entry, n, p, std::make_index_sequence<16>{});
    }
}

using RoutineEntry = void (*)(RValue&, QZObjectBase*, QZObjectBase*, int32_t, RValue*);

// The symbol of a routine with the built-in signature, as the C++ compiler names
// void symbol(RValue&, CInstance*, CInstance*, int, RValue*).
std::string RoutineSymbol(const char* symbol) {
    // The name carries its own length: "foo" becomes "_Z3fooR6RValueP9CInstanceS2_iPS_". S2_ and
    // S_ are the mangling's back references to the CInstance pointer and to RValue.
    return "_Z" + std::to_string(std::strlen(symbol)) + symbol + "R6RValueP9CInstanceS2_iPS_";
}

void* FindFunction(void* handle, const std::string& library, const char* symbol, int32_t* callType,
                   int32_t argumentCount, const int32_t* stringFlags) {
    // The order decides the call type: the plain name wins, then the decorated one, then the
    // routine. callType is left unwritten when none is found.
    if (void* entry = dlsym(handle, symbol)) {
        *callType = NATIVE_PLAIN;
        return entry;
    }
    // The decorated name ends in the size of the arguments, 4 bytes for a text and 8 for a number:
    // "foo" with one of each is looked up as "_foo@12".
    int32_t bytes = 0;
    for (int32_t i = 0; i < argumentCount && i < kNativeMaxArguments; ++i) bytes += stringFlags && stringFlags[i] == 1 ? 4 : 8;
    const std::string decorated = "_" + std::string(symbol) + "@" + std::to_string(bytes);
    if (void* entry = dlsym(handle, decorated.c_str())) {
        *callType = NATIVE_DECORATED;
        return entry;
    }
    if (void* entry = dlsym(handle, RoutineSymbol(symbol).c_str())) {
        *callType = NATIVE_ROUTINE;
        return entry;
    }
    if (stringFlags) {
        std::string list;
        for (int32_t i = 0; i < argumentCount && i < kNativeMaxArguments; ++i) {
            if (i) list += ", ";
            list += std::to_string(stringFlags[i]);
        }
        StatusConsole.Output("Could not find function \"%s\" in \"%s\" with argument types [%s].\n", symbol,
                             library.c_str(), list.c_str());
    }
    return nullptr;
}

// RTLD_NOW makes a library with unresolved functions fail here and not in the middle of a later
// call. RTLD_LOCAL keeps its symbols from being used to resolve those of libraries loaded after
// it.
void* Open(const std::string& path) { return dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL); }

void* Load(const char* name, const char* symbol, bool reuse, std::string& resolved) {
    if (Wallpaper()) {
        StatusConsole.Output("Unable to load DLL %s in Live Wallpaper\n", name);
        return nullptr;
    }
    resolved = DLL_ResolveName(name);
    // Reuse goes by the resolved path and skips dlopen, so the reference count does not grow with
    // each function defined. A library whose recorded handle is null, as after DLL_FreeByName, is
    // opened again.
    if (reuse) {
        void* found = nullptr;
        bool any = false;
        for (const auto& f : Table())
            if (f->library == resolved) {
                found = f->handle;
                any = true;
            }
        if (any && found) return found;
    }
    void* handle = Open(resolved);
    if (!handle) {
        std::string variants[6];
        int32_t count = 0;
        // The variants are tried only after the name as given has failed, and the first that opens
        // is used. The path in resolved stays the same, so the table still knows the library by
        // its resolved name.
        DLL_VariantNames(resolved, variants, &count);
        for (int32_t i = 0; i < count && !handle; ++i) handle = Open(variants[i]);
    }
    if (!handle) {
        const char* why = dlerror();
        const std::string explanation = DLL_InspectFile(resolved);
        StatusConsole.Output("dlopen(\"%s\") for function \"%s\" failed (\"%s\")%s%s\n", resolved.c_str(), symbol,
                             why ? why : "?", explanation.empty() ? "" : ". ", explanation.c_str());
    }
    return handle;
}

}  // namespace native_library

// The save area comes before the bundle, so a file there takes precedence over a bundled one of
// the same name. When neither service gives a path the bare name is returned, and dlopen searches
// the system's library directories for a name without a slash.
std::string DLL_ResolveName(const char* name) {
    const NativeLibraryServices& s = g_NativeLibraryServices;
    if (s.savePath) {
        std::string path = s.savePath(name);
        if (!path.empty()) return path;
    }
    if (s.bundlePath) {
        std::string path = s.bundlePath(name);
        if (!path.empty()) return path;
    }
    return name;
}

void DLL_VariantNames(const std::string& resolved, std::string (&out)[6], int32_t* count) {
    *count = 0;
    const size_t slash = resolved.find_last_of("/\\");
    const std::string directory = slash == std::string::npos ? "" : resolved.substr(0, slash + 1);
    const std::string file = slash == std::string::npos ? resolved : resolved.substr(slash + 1);
    // The name is cut at its first dot, so "/data/physics.dll" gives "/data/libphysics.so", then
    // "/data/physics.so", then "/data/physics_x64.so" and so on. A name without a dot gives no
    // variants and a count of 0.
    const size_t dot = file.find('.');
    if (dot == std::string::npos) return;
    const std::string cut = file.substr(0, dot);
    const char* forms[6][2] = {{"lib", ".so"},     {"", ".so"},         {"", "_x64.so"},
                               {"lib", "_x64.so"}, {"", "_arm64.so"},   {"lib", "_arm64.so"}};
    for (const auto& form : forms) out[(*count)++] = directory + form[0] + cut + form[1];
}

// Looks for a reason why a file would not load and returns it as a sentence for the log. An empty
// result means only that these tests found nothing.
std::string DLL_InspectFile(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) return "File doesn't exist.";
    if (S_ISDIR(st.st_mode)) return "Path points to a directory, not a file.";
    std::FILE* f = std::fopen(path.c_str(), "rbe");
    if (!f) return "Couldn't open the file for inspection.";
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> closer(f, std::fclose);
    if (st.st_size == 0) return "The file is empty.";
    if (st.st_size <= 64) return "The file is too small to be a valid library.";
    // These 20 bytes reach just to the end of the machine field of an ELF header. Larger files
    // only get this far, so a short read means that reading failed.
    unsigned char head[20] = {};
    if (std::fread(head, 1, sizeof head, f) != sizeof head) return "Couldn't check the signature of the file.";
    if (!(head[0] == 0x7F && head[1] == 'E' && head[2] == 'L' && head[3] == 'F'))
        return "The file is not a valid library (no ELF signature).";
    if (head[4] != 2) return "Machine type mismatch - the library is 32-bit, the game is 64-bit.";
    // The two bytes are joined low byte first: 0x3E and 0x00 give 62, the x86-64 machine number.
    const uint16_t machine = uint16_t(head[18] | (head[19] << 8));
#if defined(__x86_64__)
    constexpr uint16_t kOwnMachine = 62;
#elif defined(__aarch64__)
    constexpr uint16_t kOwnMachine = 183;
#else
    // Zero switches the comparison off on other processors.
    constexpr uint16_t kOwnMachine = 0;
#endif
    if (kOwnMachine && machine != kOwnMachine)
        return "Machine type mismatch - library is type " + std::to_string(machine) + ", game is type " +
               std::to_string(kOwnMachine) + ".";
    return "";
}

int32_t DLL_Define(const char* library, const char* symbol, int32_t, int32_t argumentCount, const int32_t* stringFlags,
                   bool stringResult) {
    using namespace native_library;
    if (argumentCount > kNativeMaxArguments) {
        DebugConsole.Output("ERROR :: DLL_Define :: function %s has too many parameters (limit 16) - has %d\n", symbol,
                            argumentCount);
        return -1;
    }
    // CallWith passes five or more arguments as doubles only, so a text among them is refused
    // here, before the library is loaded.
    if (argumentCount > 4)
        for (int32_t i = 0; i < argumentCount; ++i)
            if (stringFlags && stringFlags[i] == 1) {
                DebugConsole.Output(
                    "ERROR :: DLL_Define :: function %s has more than 4 parameters and they are not all numbers\n", symbol);
                return -1;
            }
    std::string resolved;
    void* handle = Load(library, symbol, true, resolved);
    if (!handle) return -1;
    int32_t index = -1;
    // A function defined before keeps its row and its index; only its signature is renewed below.
    // The search uses the resolved path, so two names that resolve to one file share a row.
    for (int32_t i = 0; i < int32_t(Table().size()); ++i)
        if (Table()[i]->library == resolved && Table()[i]->symbol == symbol) index = i;
    NativeFunction* f = nullptr;
    if (index >= 0) {
        f = Table()[index].get();
        // A binding made again after its library was freed takes the new handle and works again.
        if (!f->handle) {
            f->handle = handle;
            void* entry = FindFunction(handle, resolved, symbol, &f->callType, argumentCount, stringFlags);
            if (entry) f->entry = entry;
        } else if (handle != f->handle) {
            dlclose(handle);
        }
    } else {
        auto made = std::make_unique<NativeFunction>();
        made->library = resolved;
        made->symbol = symbol;
        made->handle = handle;
        made->entry = FindFunction(handle, resolved, symbol, &made->callType, argumentCount, stringFlags);
        if (!made->entry) {
            bool shared = false;
            // The handle may be one that other rows use. Closing it then would unload code their
            // entry pointers still point to, so it is closed only if no row holds it.
            for (const auto& other : Table()) shared = shared || other->handle == handle;
            if (!shared) dlclose(handle);
            return -1;
        }
        index = int32_t(Table().size());
        f = made.get();
        Table().push_back(std::move(made));
    }
    // Set for new and old rows alike, so the latest definition decides how DLL_Call passes the
    // arguments.
    f->argumentCount = argumentCount;
    for (int32_t i = 0; i <= kNativeMaxArguments; ++i) f->stringArgument[i] = stringFlags && i < argumentCount ? (stringFlags[i] == 1) : 0;
    f->stringResult = stringResult ? 1 : 0;
    if (std::strstr(symbol, "RegisterCallbacks") && f->callType != NATIVE_ROUTINE) {
        using Register = void (*)(void*, void*, void*, void*);
        // Such a function is called at once, during definition, with the four runner callbacks;
        // the services must therefore be filled in before it is defined. Defining it again calls
        // it again.
        void* const* cb = g_NativeLibraryServices.callbacks;
        reinterpret_cast<Register>(f->entry)(cb[0], cb[1], cb[2], cb[3]);
    }
    return index;
}

void DLL_Call(QZObjectBase* self, QZObjectBase* other, int32_t index, int32_t argc, RValue* args, RValue& result) {
    using namespace native_library;
    // The 0 is set first, so every early return below gives the script a number.
    result.SetReal(0.0);
    if (index < 0 || index >= int32_t(Table().size())) return;
    NativeFunction* f = Table()[index].get();
    if (!f || !f->handle || !f->entry) return;
    // A routine takes the script values as they are, so it is called before the callsOff and
    // argument count tests, and neither applies to it.
    if (f->callType == NATIVE_ROUTINE) {
        reinterpret_cast<RoutineEntry>(f->entry)(result, self, other, argc, args);
        return;
    }
    if (g_NativeLibraryServices.callsOff && g_NativeLibraryServices.callsOff()) return;
    // The signature comes from the definition, so a call with another number of arguments is not
    // made and returns 0.
    if (argc != f->argumentCount) return;
    double numbers[kNativeMaxArguments] = {};
    const void* pointers[kNativeMaxArguments] = {};
    uint32_t mask = 0;
    for (int32_t i = 0; i < argc && i < kNativeMaxArguments; ++i) {
        // Each value fills at most one of the two arrays and the other slot stays 0 or null.
        const uint32_t kind = args[i].Kind();
        if (kind == VALUE_REAL || kind == VALUE_INT32 || kind == VALUE_INT64 || kind == VALUE_BOOL || kind == VALUE_REF)
            numbers[i] = Arg_GetReal(args, i);
        if (kind == VALUE_PTR) pointers[i] = args[i].ptr;
        else if (kind == VALUE_STRING && args[i].str) pointers[i] = args[i].str->text ? args[i].str->text : "";
        // The mask follows the declared type, not the value's: a text given for a number arrives
        // as 0.0, and a number given for a text arrives as a null pointer.
        if (f->stringArgument[i]) mask |= 1u << i;
    }
    if (f->stringResult) {
        const char* text = CallWith<const char*>(argc, mask, f->entry, numbers, pointers);
        result.Free();
        // A null from the library becomes an empty text, so the script still gets a text.
        RValue_InitString(&result, text ? text : "");
    } else {
        result.SetReal(CallWith<double>(argc, mask, f->entry, numbers, pointers));
    }
}

// Calls a function once without a table row: the handle is opened separately and closed again only
// if the symbol is missing, so the library stays loaded after a successful call. The return value
// 0 says that the call was made, not how it went.
int32_t DLL_LoadAndCall(const char* library, const char* symbol, const char* text) {
    std::string resolved;
    void* handle = native_library::Load(library, symbol, false, resolved);
    if (!handle) return -1;
    void* entry = dlsym(handle, symbol);
    if (!entry) {
        dlclose(handle);
        return -1;
    }
    reinterpret_cast<void (*)(const char*)>(entry)(text ? text : "");
    return 0;
}

// The argument is compared with the resolved path stored by DLL_Define. The rows remain with a
// null handle, which makes DLL_Call return 0, and a later DLL_Define can bind them again under the
// same index.
void DLL_FreeByName(const char* library) {
    void* closed = nullptr;
    for (auto& f : native_library::Table()) {
        if (f->library != library || !f->handle) continue;
        // The library is closed once, for the first row found; the others only have their handles
        // cleared.
        if (!closed) {
            closed = f->handle;
            dlclose(closed);
        }
        f->handle = nullptr;
    }
}

const NativeFunction* DLL_GetFunction(int32_t index) {
    if (index < 0 || index >= int32_t(native_library::Table().size())) return nullptr;
    return native_library::Table()[index].get();
}

int32_t DLL_Count() { return int32_t(native_library::Table().size()); }

// Closes each distinct handle once, however many rows share it, then empties the table. Indexes
// handed out earlier are void afterwards, and new definitions count from 0 again.
void DLL_Reset() {
    std::vector<void*> closed;
    for (auto& f : native_library::Table()) {
        if (!f->handle) continue;
        bool seen = false;
        for (void* h : closed) seen = seen || h == f->handle;
        if (!seen) {
            closed.push_back(f->handle);
            dlclose(f->handle);
        }
    }
    native_library::Table().clear();
}

bool DLL_RefusedInWallpaper() { return native_library::Wallpaper(); }
