#include "runner/file/json_convert.h"

#include <json-c/json.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cinttypes>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <new>
#include <vector>

#include "runner/platform/json_c_heap.h"
#include "runner/platform/json_lexer.h"
#include "runner/platform/number_text.h"
#include "runner/script/code/entry_points.h"
#include "runner/script/error/console.h"
#include "runner/script/value/object_base.h"
#include "runner/script/memory/memory.h"
#include "runner/script/value/js_protocol.h"
#include "runner/script/registry/variable_registry.h"
#include "runner/script/value/conversions.h"
#include "runner/script/value/ref_array.h"
#include "runner/script/value/ref_string.h"

JsonDsServices g_JsonDs;

namespace json_convert {

// The maps and lists being converted: one met again inside itself converts to null.
thread_local std::vector<int64_t> t_visiting;

class Visit {
public:
    explicit Visit(int64_t key) {
        for (int64_t k : t_visiting)
            if (k == key) return;
        t_visiting.push_back(key);
        entered_ = true;
    }
    ~Visit() {
        if (entered_) t_visiting.pop_back();
    }
    Visit(const Visit&) = delete;
    Visit& operator=(const Visit&) = delete;
    bool Entered() const { return entered_; }

private:
    bool entered_ = false;
};

class DsLock {
public:
    DsLock() {
        if (g_JsonDs.lock) g_JsonDs.lock();
    }
    ~DsLock() {
        if (g_JsonDs.unlock) g_JsonDs.unlock();
    }
    DsLock(const DsLock&) = delete;
    DsLock& operator=(const DsLock&) = delete;
};

int64_t MapKey(int32_t map) { return (int64_t(1) << 32) | uint32_t(map); }
int64_t ListKey(int32_t list) { return (int64_t(2) << 32) | uint32_t(list); }

// The index a marked value holds (stored as a number, or as a typed reference).
int32_t HeldIndex(const RValue& value) {
    RValue plain = value;
    plain.kind = value.Kind();
    if (plain.kind == VALUE_REF) return int32_t(uint32_t(plain.bits));
    return plain.AsInt32();
}

// A tree being filled, let go when the fill throws.
template <class Fill>
bool Filled(json_object* tree, Fill fill) {
    try {
        if (fill()) return true;
    } catch (...) {
        json_object_put(tree);
        throw;
    }
    json_object_put(tree);
    return false;
}

void AddEntry(const RValue& key, const RValue& value, void* context) {
    auto* tree = static_cast<json_object*>(context);
    std::string name;
    if (key.Kind() == VALUE_STRING) {
        const char* text = RValue_StringText(key);
        name = text ? text : "";
    } else {
        // A real or integer key's text: a memory-manager block, freed there.
        char* text = RValue_ToNewString(key);
        name = text ? text : "";
        Mem_Free(text);
    }
    json_object* member = Json_ValueToObjectDs(value);
    Json_Taken(json_object_object_add(tree, name.c_str(), member), member);
}

void AddElement(const RValue& value, void* context) {
    json_object* element = Json_ValueToObjectDs(value);
    Json_Taken(json_object_array_add(static_cast<json_object*>(context), element), element);
}

json_object* ListToObject(int32_t list) {
    if (!g_JsonDs.forEachListValue) return nullptr;
    Visit visit(ListKey(list));
    if (!visit.Entered()) return nullptr;
    DsLock lock;
    json_object* array = Json_Made(json_object_new_array());
    return Filled(array, [&] { return g_JsonDs.forEachListValue(list, AddElement, array); }) ? array : nullptr;
}

// A string's value, with the marker strings turned back into numbers.
void StringToValue(RValue* result, const char* text, size_t length) {
    if (length > 10 && std::strncmp(text, "@i64@", 5) == 0 && std::strcmp(text + length - 5, "$i64$") == 0) {
        result->InitInt64(int64_t(std::strtoull(text + 5, nullptr, 16)));
        return;
    }
    if (text[0] == '@') {
        if (std::strcmp(text, "@@nan$$") == 0) {
            result->InitReal(std::bit_cast<double>(uint64_t(0x7FF8000000000000ull)));
            return;
        }
        if (std::strcmp(text, "@@infinity$$") == 0) {
            result->InitReal(HUGE_VAL);
            return;
        }
        if (std::strcmp(text, "@@-infinity$$") == 0) {
            result->InitReal(-HUGE_VAL);
            return;
        }
    }
    result->InitUndefined();
    RValue_SetString(result, text, length);
}

// Converts a tree into values. The objects of a JSON array mostly repeat the member names of the
// one before them, in the same order: each name is first compared with the name at its place in
// the last object of the same first name met at the same depth (a few kinds of object are kept
// apart there), and looked up only when it differs.
class ValueBuilder {
public:
    // Converts into uninitialised storage.
    void Convert(RValue* result, json_object* tree, size_t depth = 0) {
        switch (json_object_get_type(tree)) {
        case json_type_null:
            result->InitPointer(nullptr);
            return;
        case json_type_boolean:
            result->InitReal(json_object_get_boolean(tree) ? 1 : 0);
            return;
        case json_type_double:
            result->InitReal(json_object_get_double(tree));
            return;
        case json_type_int: {
            const int64_t i = json_object_get_int64(tree);
            if (i >= -2147483647 && i <= 2147483647) result->InitReal(double(i));
            else result->InitInt64(i);
            return;
        }
        case json_type_string:
            StringToValue(result, json_object_get_string(tree), size_t(json_object_get_string_len(tree)));
            return;
        case json_type_object: {
            result->InitUndefined();
            Struct_New(result);
            QZObjectBase* object = result->obj;
            Struct_SetClassName(object, "___struct___");
            std::vector<Name>* last = nullptr;
            size_t position = 0;
            // A new struct with no prototype, and json-c keeps one member per name: each member is
            // a new cell of the struct, converted in place (as an array's elements are) rather
            // than converted aside, copied in through the general write and released.
            json_object_object_foreach(tree, name, member) {
                if (!last) last = &NamesFor(name, depth);
                RValue* cell = object->GetVariableForWrite(IdOf(*last, name, position++));
                cell->Free();
                Convert(cell, member, depth + 1);
            }
            return;
        }
        case json_type_array: {
            const size_t n = json_object_array_length(tree);
            RefArray* array = RefArray_NewSized(int32_t(n));
            RValue_InitArray(result, array);
            for (size_t i = 0; i < n; ++i) Convert(&array->elements[i], json_object_array_get_idx(tree, i), depth + 1);
            return;
        }
        }
        result->InitUndefined();
    }

private:
    struct Name {
        const char* text;  // in the tree being converted
        int32_t id;
    };

    static constexpr size_t kKinds = 4;
    struct Depth {
        std::vector<Name> kinds[kKinds];  // the names of the last objects, by their first name
        size_t next = 0;                  // the kind to give up for a new one
    };

    // The names of the last object at this depth whose first name is first, or a kind given up.
    std::vector<Name>& NamesFor(const char* first, size_t depth) {
        if (depths_.size() <= depth) depths_.resize(depth + 1);
        Depth& d = depths_[depth];
        for (std::vector<Name>& kind : d.kinds)
            if (!kind.empty() && std::strcmp(kind.front().text, first) == 0) return kind;
        std::vector<Name>& taken = d.kinds[d.next];
        d.next = (d.next + 1) % kKinds;
        taken.clear();
        return taken;
    }

    static int32_t IdOf(std::vector<Name>& last, const char* name, size_t position) {
        if (position < last.size() && std::strcmp(last[position].text, name) == 0) {
            last[position].text = name;
            return last[position].id;
        }
        const Name made{name, Variable_GetIdForName(name)};
        if (position < last.size()) last[position] = made;
        else last.push_back(made);
        return made.id;
    }

    // A deque: an object's members reach deeper depths while it holds the names of its own, and
    // a deque grown at its end leaves the depths it has where they are.
    std::deque<Depth> depths_;
};

void ToValue(RValue* result, json_object* tree) {
    ValueBuilder builder;
    builder.Convert(result, tree);
}

// A nested map or list a value names (built for a holder that did not take it).
void DestroyBuilt(const RValue& value) {
    if ((value.kind & (kDsNestedMapMark | kDsNestedListMark)) && g_JsonDs.destroyMarked) g_JsonDs.destroyMarked(value);
}

// Adds a value built for a map or list; when the add throws (out of memory), what the value
// names goes first.
template <class Add>
void AddOrDestroy(RValue& value, Add add) {
    try {
        add();
    } catch (...) {
        DestroyBuilt(value);
        value.Free();
        throw;
    }
    value.Free();
}

// The objects, arrays and values json-c makes of a text, and how deep they nest, as its own
// tokener reads the text (json_lexer.h): what strings and comments hold counts for nothing, and
// nothing past where json-c stops.
struct Census : json_lexer::Handler {
    size_t objects = 0;
    size_t arrays = 0;
    size_t values = 0;       // every value, members and elements included
    size_t members = 0;      // names
    size_t manyMembers = 0;  // the members of an object past its first kSmallObject
    size_t strings = 0;      // names and string values
    size_t reals = 0;        // numbers with a fraction or an exponent (json-c keeps their text)
    size_t longest = 0;      // the longest string, number or comment (json-c's buffer holds it)
    json_lexer::Outcome outcome;
    size_t Containers() const { return objects + arrays; }

    // The members json-c's first table of an object holds without growing it.
    static constexpr uint32_t kSmallObject = 10;
    static constexpr uint32_t kArray = UINT32_MAX;
    uint32_t held[json_lexer::kMostDepth] = {};  // each open container's members (an array's: kArray)
    size_t open = 0;

    void Open(bool object, size_t) {
        ++(object ? objects : arrays);
        ++values;
        if (open < std::size(held)) held[open] = object ? 0 : kArray;
        ++open;
    }
    void Close(bool, size_t) { --open; }
    void Key(size_t begin, size_t end, size_t) {
        ++members;
        ++strings;
        longest = std::max(longest, end - begin);
        if (open > 0 && open <= std::size(held) && held[open - 1] != kArray && ++held[open - 1] > kSmallObject) ++manyMembers;
    }
    void Value(json_lexer::Kind kind, size_t begin, size_t end, size_t) {
        ++values;
        strings += kind == json_lexer::Kind::kString;
        reals += kind == json_lexer::Kind::kReal;
        longest = std::max(longest, end - begin);
    }
    void Comment(size_t begin, size_t end) { longest = std::max(longest, end - begin); }
};

Census Count(const char* text, size_t length) {
    Census census;
    census.outcome = json_lexer::Lex(text, length, census, kJsonMostNesting);
    census.longest = std::max(census.longest, census.outcome.unfinished);
    return census;
}

// What each part a text holds costs its read at most, in the address space: json-c's node (an
// object's table of 16 entries, an array's 32 slots, which stay a hole when json-c shrinks the
// array it closes, a value's node, a real's text kept beside it, a name's copy; a large object's
// table, grown by doubling) and what the conversion makes of it (a struct or a map, an array or
// a list with its first slots, a value, a member with its name, the index of a large struct or
// map, a string's copy), with the copies of the text's bytes both make, and json-c's buffer of
// the string or number it reads (grown by doubling; one at a time). Measured over each costliest
// shape, just past a doubling, by what a read allocates (fuzz_json_read counts every block, on
// the first read of a text as on a later one) and by the address space it adds in a fresh process
// (bench_file_json's json_read_costs), rounded up. A struct's or array's holder is made anew on a
// process's first read (a later one takes those an earlier read let go of): an array into values
// cost 608 bytes with its value, where a second read had seemed to cost 528.
struct Weights {
    size_t object, array, value, real, member, manyMember, string;
};
constexpr Weights kIntoValues{1024, 544, 112, 32, 112, 288, 64};
constexpr Weights kIntoMaps{896, 640, 128, 32, 96, 160, 64};
constexpr size_t kByteCost = 2;
// json-c's buffer doubles as it grows: the old and the new are held at once while it copies.
constexpr size_t kLongestCost = 3;
// json-c's tokener (its levels and first buffer) and, for a text that is no JSON, the map
// json_decode keeps it in.
constexpr size_t kReadCost = 16 << 10;

size_t CostOf(const Census& census, size_t length, JsonInto into) {
    const Weights& w = into == JsonInto::kMaps ? kIntoMaps : kIntoValues;
    return census.objects * w.object + census.arrays * w.array + census.values * w.value + census.reals * w.real +
           census.members * w.member + census.manyMembers * w.manyMember + census.strings * w.string +
           length * kByteCost + census.longest * kLongestCost + kReadCost;
}

// A tree whose read cost more than this gives the heap's free pages back when it is let go (some
// milliseconds for tens of megabytes). No more than the floor is kept as the system heap keeps as
// much at its top (runner/script/memory): a game that reads such a text again faults nothing in.
constexpr size_t kGiveBackCost = kJsonLeastCost;
// Whether this thread has parsed such a tree since it last gave the pages back.
thread_local bool t_largeTreeMade = false;

// The value a JSON member or element is stored as in a map or list (nested ones built first).
// std::bad_alloc when the memory runs out, with nothing it made left behind.
void ToDsValue(RValue* out, json_object* tree, bool inObject) {
    switch (json_object_get_type(tree)) {
    case json_type_null:
        if (inObject) out->InitPointer(nullptr);
        else out->InitUndefined();
        return;
    case json_type_int:
        out->InitReal(double(json_object_get_int(tree)));  // json-c clamps to 32 bits
        return;
    case json_type_object:
        out->InitReal(Json_ObjectToMap(tree));
        out->kind |= kDsNestedMapMark;
        return;
    case json_type_array: {
        const int32_t list = g_JsonDs.listCreate ? g_JsonDs.listCreate() : -1;
        out->InitReal(list);
        out->kind |= kDsNestedListMark;
        const size_t n = json_object_array_length(tree);
        try {
            for (size_t i = 0; list >= 0 && g_JsonDs.listAdd && i < n; ++i) {
                RValue element;
                ToDsValue(&element, json_object_array_get_idx(tree, i), false);
                AddOrDestroy(element, [&] { g_JsonDs.listAdd(list, element); });
            }
        } catch (...) {
            if (list >= 0) DestroyBuilt(*out);
            throw;
        }
        return;
    }
    default:
        ToValue(out, tree);
        return;
    }
}

// Mebibytes, rounded up.
size_t MiB(size_t bytes) { return (bytes + (size_t(1) << 20) - 1) >> 20; }

// A read whose cost is past this asks the system what room is left (two small reads of /proc).
constexpr size_t kRoomCheckedPast = size_t(1) << 20;

// The number after `field` in a /proc file of "name: value" lines (its first 8 KiB), or -1.
// Read into a buffer of its own: no allocation where memory may be short.
int64_t ProcField(const char* path, const char* field) {
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return -1;
    char buffer[8192];
    size_t filled = 0;
    for (ssize_t n; filled < sizeof buffer - 1 && (n = read(fd, buffer + filled, sizeof buffer - 1 - filled)) != 0;) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) break;
        filled += size_t(n);
    }
    close(fd);
    buffer[filled] = 0;
    const size_t fieldLength = std::strlen(field);
    for (const char* line = buffer; *line;) {
        if (std::strncmp(line, field, fieldLength) == 0) return std::strtoll(line + fieldLength, nullptr, 10);
        const char* next = std::strchr(line, '\n');
        if (!next) break;
        line = next + 1;
    }
    return -1;
}

}  // namespace json_convert

using namespace json_convert;

json_object* Json_MarkedToObject(const RValue& value) {
    if (value.kind & kDsNestedMapMark) return Json_MapToObject(HeldIndex(value));
    return ListToObject(HeldIndex(value));
}

json_object* Json_ValueToObjectDs(const RValue& value) {
    if (value.kind & kJsonNestedMarks) return Json_MarkedToObject(value);
    return Json_ValueToObject(value);
}

json_object* Json_MapToObject(int32_t map) {
    if (!g_JsonDs.forEachMapEntry) return nullptr;
    Visit visit(MapKey(map));
    if (!visit.Entered()) return nullptr;
    DsLock lock;
    json_object* object = Json_Made(json_object_new_object());
    return Filled(object, [&] { return g_JsonDs.forEachMapEntry(map, AddEntry, object); }) ? object : nullptr;
}

void Json_ObjectToValue(RValue* result, json_object* tree) {
    result->Free();
    ToValue(result, tree);
}

void Json_SayOutOfMemory(const char* what, size_t length) {
    DebugConsole.Output("%s: out of memory while reading a text of %zu bytes: nothing of it is kept\n", what, length);
}

json_object* Json_Parse(const char* text, size_t length, bool* ok, JsonRefusal* why, const char* what, JsonStop* stop,
                        JsonInto into) {
    *ok = false;
    JsonRefusal refusal = JsonRefusal::kNotJson;
    if (!why) why = &refusal;
    *why = JsonRefusal::kNotJson;
    if (!text) return nullptr;
    const Census census = Count(text, length);
    if (census.Containers() > kJsonMostContainers || census.values > kJsonMostValues) {
        DebugConsole.Output("%s: a text of %zu bytes would make %zu objects and arrays and %zu values, more than the "
                            "%zu and %zu one read may make: it is not read\n",
                            what, length, census.Containers(), census.values, kJsonMostContainers, kJsonMostValues);
        *why = JsonRefusal::kPastBound;
        return nullptr;
    }
    // json-c stops at its nesting limit as at a text that is no JSON: the depth is said here, so
    // that a reader can tell a text nested too deep from one that is not JSON at all.
    if (census.outcome.error == json_tokener_error_depth) {
        DebugConsole.Output("%s: a text of %zu bytes is nested %zu deep, more than the %d one read may: it is not read\n", what,
                            length, census.outcome.levels, kJsonMostNesting);
        *why = JsonRefusal::kTooDeep;
        return nullptr;
    }
    // Many tiny parts cost json-c and the conversion hundreds of times their bytes.
    const size_t cost = CostOf(census, length, into);
    if (cost > Json_MostCost(length)) {
        DebugConsole.Output("%s: a text of %zu bytes would take some %zu MiB to read, more than the %zu MiB one read of "
                            "its length may: it is not read\n",
                            what, length, MiB(cost), Json_MostCost(length) >> 20);
        *why = JsonRefusal::kPastBound;
        return nullptr;
    }
    if (cost > kRoomCheckedPast) {
        const size_t room = Json_RoomLeft();
        // What the game goes on with is kept: a read may fit and leave it none.
        const size_t spare = room > kJsonRoomKept ? room - kJsonRoomKept : 0;
        if (cost > spare) {
            DebugConsole.Output("%s: a text of %zu bytes would take some %zu MiB to read, more than the %zu MiB this "
                                "process can still spare: it is not read\n",
                                what, length, MiB(cost), spare >> 20);
            *why = JsonRefusal::kPastBound;
            return nullptr;
        }
    }
    // json-c goes on past a block it was refused and may still answer success, with no tree or
    // one short of members: any block refused to it refuses the text (json_c_heap.h).
    const uint64_t refused = JsonCHeap_Refused();
    json_tokener* tokener = json_tokener_new_ex(kJsonMostNesting);
    json_object* tree = nullptr;
    bool parsed = false;
    if (tokener) {
        // The terminating NUL is passed too, so a number at the very end is known to be complete.
        tree = json_tokener_parse_ex(tokener, text, int(length + 1));
        json_tokener_error error = json_tokener_get_error(tokener);
        // The NUL also ends a comment or a value inside a container, and json-c then answers the
        // last value it completed: a text cut short inside its top value is no JSON.
        if (error == json_tokener_success && census.outcome.endedOpen) error = json_tokener_error_parse_eof;
        parsed = error == json_tokener_success;
        if (!parsed && stop) *stop = {std::min(json_tokener_get_parse_end(tokener), length), json_tokener_error_desc(error)};
        json_tokener_free(tokener);
    }
    const bool outOfMemory = JsonCHeap_Refused() != refused;
    if (!parsed || outOfMemory) {
        json_object_put(tree);
        if (outOfMemory) {
            Json_SayOutOfMemory(what, length);
            *why = JsonRefusal::kOutOfMemory;
        }
        return nullptr;
    }
    *why = JsonRefusal::kNone;
    *ok = true;
    if (cost > kGiveBackCost) t_largeTreeMade = true;
    return tree;
}

size_t Json_Cost(const char* text, size_t length, JsonInto into) { return CostOf(Count(text, length), length, into); }

size_t Json_RoomLeft() {
    size_t room = SIZE_MAX;
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
        const int64_t sizeKiB = ProcField("/proc/self/status", "VmSize:");
        const size_t size = sizeKiB < 0 ? 0 : size_t(sizeKiB) << 10;
        room = size < limit.rlim_cur ? size_t(limit.rlim_cur) - size : 0;
    }
    const int64_t availableKiB = ProcField("/proc/meminfo", "MemAvailable:");
    if (availableKiB >= 0) room = std::min(room, size_t(availableKiB) << 10);
    return room;
}

void Json_Put(json_object* tree) {
    if (!tree) return;
    json_object_put(tree);
    if (!t_largeTreeMade) return;
    t_largeTreeMade = false;
    MemoryManager::GiveBackFreePages();
}

bool Json_ParseToValue(RValue* result, const char* text) {
    result->SetUndefined();
    if (!text) return true;
    bool ok = false;
    json_object* tree = Json_Parse(text, std::strlen(text), &ok);
    if (!ok) return false;
    Json_ObjectToValue(result, tree);
    Json_Put(tree);
    return true;
}

int32_t Json_ObjectToMap(json_object* tree) {
    if (!g_JsonDs.mapNew || !g_JsonDs.mapAddTo || !g_JsonDs.mapRegister) return -1;
    DsLock lock;
    void* map = g_JsonDs.mapNew();
    if (!map) return -1;
    try {
        json_object_object_foreach(tree, name, member) {
            RValue value;
            ToDsValue(&value, member, true);
            AddOrDestroy(value, [&] { g_JsonDs.mapAddTo(map, name, value); });
        }
        return g_JsonDs.mapRegister(map);
    } catch (...) {
        // The map with every nested map and list it took (they are registered, it is not yet).
        if (g_JsonDs.mapDelete) g_JsonDs.mapDelete(map);
        throw;
    }
}

int32_t Json_ObjectToMapOrNone(json_object* tree, const char* what, size_t length, bool* outOfMemory) {
    MemoryThrowOnOutOfMemory throwing;
    try {
        return Json_ObjectToMap(tree);
    } catch (const std::bad_alloc&) {
        Json_SayOutOfMemory(what, length);
        if (outOfMemory) *outOfMemory = true;
        return -1;
    }
}

const char* Json_Text(json_object* tree, int flags) {
    const NumberText_CScope numbers;
    // Null when json-c's buffer could not be had (a null tree is "null"); a text when it was
    // refused a block further on too, short of what it could not hold (a string's bytes, a
    // member's value): any block refused to it refuses the text.
    const uint64_t refused = JsonCHeap_Refused();
    const char* text = json_object_to_json_string_ext(tree, flags);
    if (!text || JsonCHeap_Refused() != refused) throw std::bad_alloc();
    return text;
}

bool Json_MapToText(int32_t map, std::string* text) {
    DsLock lock;
    json_object* tree = Json_MapToObject(map);
    if (!tree) return false;
    try {
        *text = Json_Text(tree, JSON_C_TO_STRING_SPACED);
    } catch (...) {
        json_object_put(tree);
        throw;
    }
    json_object_put(tree);
    return true;
}

int32_t Json_TextToMap(const char* text, int32_t map) {
    bool ok = false;
    const size_t length = text ? std::strlen(text) : 0;
    json_object* tree = Json_Parse(text, length, &ok, nullptr, "JSON", nullptr, JsonInto::kMaps);
    if (!ok || json_object_get_type(tree) != json_type_object) {
        Json_Put(tree);
        return -1;
    }
    DsLock lock;
    int32_t made = -1;
    if (map < 0) {
        made = Json_ObjectToMapOrNone(tree, "JSON", length);
    } else if (g_JsonDs.mapAdd) {
        MemoryThrowOnOutOfMemory throwing;
        try {
            json_object_object_foreach(tree, name, member) {
                RValue value;
                ToDsValue(&value, member, true);
                // A key the map holds keeps its value; what was built for it goes again.
                AddOrDestroy(value, [&] {
                    if (!g_JsonDs.mapAdd(map, name, value)) DestroyBuilt(value);
                });
            }
        } catch (const std::bad_alloc&) {
            // The members added before stay.
            Json_SayOutOfMemory("JSON", length);
        }
    }
    Json_Put(tree);
    return made;
}
