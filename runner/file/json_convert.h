// Script values and data-structure maps and lists to and from JSON text, through json-c trees.
// Numbers JSON cannot carry travel as marker strings: "@@nan$$", "@@infinity$$",
// "@@-infinity$$" and "@i64@<hex>$i64$" for 64-bit integers no double holds exactly.
#pragma once

#include <cstdint>
#include <string>

#include "runner/script/value/js_protocol.h"

struct RValue;
struct json_object;

// Kind-word marks on values stored in maps and lists: the value holds the index of a nested map
// or list, which its holder owns.
constexpr uint32_t kDsNestedMapMark = 0x80000000u;
constexpr uint32_t kDsNestedListMark = 0x40000000u;
static_assert((kDsNestedMapMark | kDsNestedListMark) == kJsonNestedMarks);

// The data-structure tables, reached through the module that owns them (which fills this at
// start-up). Any member may be null: maps and lists then convert to null and none are built.
struct JsonDsServices {
    // Visits a map's entries in its iteration order; false when the index names no map.
    using EntryVisit = void (*)(const RValue& key, const RValue& value, void* context);
    bool (*forEachMapEntry)(int32_t map, EntryVisit visit, void* context) = nullptr;
    // Visits a list's values in order; false when the index names no list.
    using ValueVisit = void (*)(const RValue& value, void* context);
    bool (*forEachListValue)(int32_t list, ValueVisit visit, void* context) = nullptr;
    // A new map not yet in the table: it is filled first (its nested maps and lists made and
    // registered before it, depth first) and registered last, taking the free index then. Any of
    // these may throw std::bad_alloc, leaving what they were given as it was.
    void* (*mapNew)() = nullptr;
    bool (*mapAddTo)(void* map, const char* key, const RValue& value) = nullptr;
    int32_t (*mapRegister)(void* map) = nullptr;  // its index
    // Deletes a map not registered (one whose build failed) with the nested maps and lists it took.
    void (*mapDelete)(void* map) = nullptr;
    // A new registered list: its index, or -1.
    int32_t (*listCreate)() = nullptr;
    // Adds an entry to a registered map unless the key is there already; the map takes a copy of
    // the value.
    bool (*mapAdd)(int32_t map, const char* key, const RValue& value) = nullptr;
    void (*listAdd)(int32_t list, const RValue& value) = nullptr;
    // Destroys the nested map or list a marked value names (one a map refused to take).
    void (*destroyMarked)(const RValue& value) = nullptr;
    // The table's lock, held across a whole conversion (re-entrant).
    void (*lock)() = nullptr;
    void (*unlock)() = nullptr;
};
extern JsonDsServices g_JsonDs;

// A value as a json-c tree (null for JSON null): the script runtime's conversion, with values
// marked as nested maps and lists taken from their tables. The caller releases the tree.
// std::bad_alloc when json-c runs out of memory, with nothing of the tree left behind (so do
// Json_MapToObject and Json_MapToText).
json_object* Json_ValueToObjectDs(const RValue& value);
// The nested map or list a marked value names, as a tree (null when there is none).
json_object* Json_MarkedToObject(const RValue& value);
// The tree as a value: objects become structs of class "___struct___", arrays arrays, true and
// false the reals 1 and 0, null a null pointer. The caller keeps the tree.
void Json_ObjectToValue(RValue* result, json_object* tree);
// What one read of JSON text may make, whatever its size in bytes: json-c's tree and the maps,
// lists or structs made from it cost some hundreds of bytes an object, so a save within its byte
// bound could ask for gigabytes (16 MiB of nested objects some 11 GB). Generous for any real save
// (the game's holds a few hundred values).
constexpr size_t kJsonMostContainers = size_t(1) << 19;  // objects and arrays
constexpr size_t kJsonMostValues = size_t(1) << 21;      // every value, members and elements included
// How deep one read's values may nest, the top one and a scalar innermost counted (json-c's
// limit, which a game's JSON never nears).
constexpr int kJsonMostNesting = 128;
// What one read may cost in memory, json-c's tree and what is made of it together, as weighed
// before the parse from what json-c's tokener would make of the text (json-c takes some 800 bytes
// for an empty object, 150 for an empty array, 70 for a number, each from a few bytes of text).
// Plain data costs at most some 220 times its bytes (lists of one-number arrays into maps),
// numbers some 65 and records of a few members some 110: a text may cost this multiple of its
// bytes, never less than a floor that every text a game writes of itself stays far below, so
// that only shapes of next to no data (empty objects, some 340 times their bytes) are refused for
// their shape.
constexpr size_t kJsonCostPerByte = 256;
constexpr size_t kJsonLeastCost = size_t(64) << 20;
constexpr size_t Json_MostCost(size_t length) {
    return length > kJsonLeastCost / kJsonCostPerByte ? length * kJsonCostPerByte : kJsonLeastCost;
}
// And no more than the process can still take, less this much kept for what the game does next.
constexpr size_t kJsonRoomKept = size_t(16) << 20;
// The memory this process can still take: what its address-space limit leaves of it and the
// machine's memory available, the less of the two (SIZE_MAX when neither is known).
size_t Json_RoomLeft();
// What a read makes of the tree: script values (structs and arrays) or maps and lists.
enum class JsonInto { kValues, kMaps };
// What the read of a text costs at most, as weighed before its parse (bytes).
size_t Json_Cost(const char* text, size_t length, JsonInto into);

// Why a text was not read.
enum class JsonRefusal {
    kNone,
    kNotJson,      // it does not parse
    kPastBound,    // it would make more than one read may, or cost more
    kTooDeep,      // its containers nest deeper than one read may
    kOutOfMemory,  // an allocation failed while it was read (all of it freed again)
};

// Where the parse of a text that is not JSON stopped: the offset of the byte it could not take
// (the text's length when the text ends first) and json-c's words for why.
struct JsonStop {
    size_t offset = 0;
    const char* why = "";
};

// Parses the whole text; null with *ok false when it does not parse or is refused (JSON null
// parses to null with *ok true). A text past the read's bound, nested deeper than
// kJsonMostNesting, or whose read would cost more than Json_MostCost or than the room left
// (weighed for what `into` makes of it) is not parsed at all; those and one whose parse runs out of memory are said in
// one line on the debug console (`what` names the reader). *why, when given, says which; *stop,
// when given, where a text that is not JSON stopped the parse.
json_object* Json_Parse(const char* text, size_t length, bool* ok, JsonRefusal* why = nullptr, const char* what = "JSON",
                        JsonStop* stop = nullptr, JsonInto into = JsonInto::kValues);
// Releases a tree Json_Parse made (null too), or one that holds it; when it was large, the heap's
// free pages go back to the system, so that a read costs its peak only while it runs.
void Json_Put(json_object* tree);
// The line for a read that ran out of memory after its parse.
void Json_SayOutOfMemory(const char* what, size_t length);
// Undefined first; true for a null text; false (undefined kept) when it does not parse.
bool Json_ParseToValue(RValue* result, const char* text);

// json-c's text of a tree (flags as json_object_to_json_string_ext; the tree holds the text;
// std::bad_alloc when json-c's buffer cannot be had, or any block json-c asked for it): its
// reals written with '.' whatever locale the process holds. json-c prints a real it made with the
// C library's printf and mends only a ',' after it: in a locale whose separator is no comma
// ("0\xd9\xab5", U+066B) it writes a number nothing reads back.
const char* Json_Text(json_object* tree, int flags);

// Points g_JsonDs at the runner's own map and list tables.
void JsonDs_InstallTables();

json_object* Json_MapToObject(int32_t map);
// A new map built from a JSON object (nested objects and arrays become nested maps and lists);
// its index, or -1. std::bad_alloc when the memory runs out, with nothing of it left behind.
int32_t Json_ObjectToMap(json_object* tree);
// Json_ObjectToMap with every allocation that fails (the memory manager's too) ending the build:
// -1 then, nothing of it left behind, the line said (`what`, the text's length) and
// *outOfMemory, when given, set.
int32_t Json_ObjectToMapOrNone(json_object* tree, const char* what, size_t length, bool* outOfMemory = nullptr);
// The map in json-c's spaced form; false (text untouched) when the index names no map.
bool Json_MapToText(int32_t map, std::string* text);
// With map < 0 a new map from the text, its index; with an existing map, adds the members whose
// keys it lacks and returns -1. -1 when the text does not parse to an object, is past the read's
// bound, or runs out of memory (a new map is not made then; an existing one keeps the members
// added before).
int32_t Json_TextToMap(const char* text, int32_t map);
