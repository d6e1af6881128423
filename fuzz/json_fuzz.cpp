// Feeds one input through the JSON reader as saves go through it: parsed with the nesting limit,
// built into maps and lists, and written back. What must hold of any text: a tree that parses
// prints to text that parses, and from there printing is stable (the first print may differ: the
// library keeps a real's text as it was read, "08e" prints "08" and reads back as the integer 8);
// a map built from an object writes text that parses. And with each of json-c's blocks refused in
// turn (inputs of up to 16 KiB, the first thousand blocks), the read ends as out of memory or
// gives the tree it gives unrefused, and a map's text is written whole or refused as a whole
// (std::bad_alloc): never a crash inside json-c.
#include <json-c/json.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>

#include "fuzz/quiet_streams.h"
#include "runner/ds/ds_core.h"
#include "runner/file/json_convert.h"
#include "tests/support/json_c_refusal.h"

namespace {

constexpr size_t kMostRefusedText = 16 << 10;
constexpr int64_t kMostRefusedBlocks = 1000;

// The text's read with each block refused in turn, and its map's text written so: `whole` is the
// unrefused read's print (empty where it did not parse), `map` its map's text (empty for none).
void ReadEachBlockRefused(const std::string& text, const std::string& whole, const std::string& map) {
    bool pastTheRead = false;
    for (int64_t n = 0; n < kMostRefusedBlocks && !pastTheRead; ++n) {
        bool ok = false;
        JsonRefusal why = JsonRefusal::kNone;
        json_object* tree = nullptr;
        {
            const test_support::JsonCRefusal refusal(n);
            tree = Json_Parse(text.c_str(), text.size(), &ok, &why);
            pastTheRead = !refusal.Refused();
        }
        if (!pastTheRead) {
            if (ok || tree || why != JsonRefusal::kOutOfMemory) std::abort();
            continue;
        }
        if (ok != !whole.empty() || (ok && whole != json_object_to_json_string_ext(tree, JSON_C_TO_STRING_PLAIN))) std::abort();
        json_object_put(tree);
    }
    if (map.empty()) return;
    const int32_t made = Json_TextToMap(text.c_str(), -1);
    pastTheRead = false;
    for (int64_t n = 0; n < kMostRefusedBlocks && !pastTheRead; ++n) {
        std::string written;
        bool thrown = false;
        {
            const test_support::JsonCRefusal refusal(n);
            try {
                Json_MapToText(made, &written);
            } catch (const std::bad_alloc&) {
                thrown = true;
            }
            pastTheRead = !refusal.Refused();
        }
        if (pastTheRead ? thrown || written != map : !thrown) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1u << 20) return 0;
    const QuietStreams quietStreams;
    const std::string text(reinterpret_cast<const char*>(data), size);
    bool ok = false;
    json_object* tree = Json_Parse(text.c_str(), text.size(), &ok);
    if (!ok) {
        if (size <= kMostRefusedText) ReadEachBlockRefused(text, "", "");
        return 0;
    }
    const std::string first = json_object_to_json_string_ext(tree, JSON_C_TO_STRING_PLAIN);
    json_object* again = Json_Parse(first.c_str(), first.size(), &ok);
    if (!ok) std::abort();
    const std::string printed = json_object_to_json_string_ext(again, JSON_C_TO_STRING_PLAIN);
    json_object* third = Json_Parse(printed.c_str(), printed.size(), &ok);
    if (!ok || printed != json_object_to_json_string_ext(third, JSON_C_TO_STRING_PLAIN)) std::abort();
    json_object_put(third);
    json_object_put(again);

    std::string written;
    if (json_object_get_type(tree) == json_type_object) {
        JsonDs_InstallTables();
        const int32_t map = Json_ObjectToMap(tree);
        if (map < 0 || !Json_MapToText(map, &written)) std::abort();
        json_object* back = Json_Parse(written.c_str(), written.size(), &ok);
        if (!ok) std::abort();
        json_object_put(back);
        Ds_DestroyAll();
    }
    json_object_put(tree);
    if (size <= kMostRefusedText) {
        ReadEachBlockRefused(text, first, written);
        Ds_DestroyAll();
    }
    return 0;
}
