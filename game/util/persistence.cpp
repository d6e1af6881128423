// One text into one file and back, through a runner buffer: the text's UTF-8 bytes and one zero
// byte. The meta object keeps the game's progress this way (JSON text).
//
// A save goes through buffer_save, which writes a temporary file and renames it over the old
// one, so a crash leaves the old save or the new one. The writers read the file back and report
// a write that did not land (a log line, and false). The readers never raise for a save that is
// missing, empty or cut short: they log it and hand back a fresh state (an empty text, an empty
// map), since the game must still start.
#include <new>

#include "runner/script/game_api/file_read_outcome.h"
#include "runner/script/game_api/game_api.h"

namespace util {

using namespace zvs;

namespace persistence {
constexpr int32_t kBufferFixed = 0;
constexpr int32_t kBufferU8 = 1;
constexpr int32_t kBufferString = 11;
}  // namespace persistence

// save_file_text(name, text): the shared writer; true when the file now holds exactly the bytes.
ZVS_SCRIPT(save_file_text) {
    using namespace persistence;
    const Value name = Arg(0);
    const Value content = Arg(1);
    const Value size = Call(fn<"string_byte_length">, content) + 1;
    const Value buffer = Call(fn<"buffer_create">, size, kBufferFixed, 1);
    Call(fn<"buffer_write">, buffer, kBufferString, content);
    Call(fn<"buffer_save">, buffer, name);
    Call(fn<"buffer_delete">, buffer);
    bool landed = false;
    if (Call(fn<"file_exists">, name).AsBool()) {
        const Value back = Call(fn<"buffer_load">, name);
        if (back >= 0) {
            landed = Call(fn<"buffer_get_size">, back) == size &&
                     Call(fn<"buffer_peek">, back, size - 1, kBufferU8) == 0 &&
                     Call(fn<"buffer_read">, back, kBufferString) == content;
            Call(fn<"buffer_delete">, back);
        }
    }
    if (!landed) ShowDebugMessage(Value(text<"could not write the file ">) + name);
    return landed;
}

// load_file_text(name): [text, whole], whole false when the file is missing, empty, or ends
// without its zero byte (cut short, or written by another tool). A file whose read ran out of
// memory is none of these: the game ends for want of memory (std::bad_alloc, the runner's end for
// it), the file as it was, rather than take it for an empty one that is set aside or written over.
ZVS_SCRIPT(load_file_text) {
    using namespace persistence;
    const Value name = Arg(0);
    Value answer = Call(fn<"array_create">, 2, text<"">);
    answer[1] = false;
    if (!Call(fn<"file_exists">, name).AsBool()) return answer;
    const Value buffer = Call(fn<"buffer_load">, name);
    if (buffer < 0 && file_read_outcome::RanOutOfMemory()) throw std::bad_alloc();
    if (buffer < 0) return answer;
    const Value size = Call(fn<"buffer_get_size">, buffer);
    if (size > 0) {
        answer[0] = Call(fn<"buffer_read">, buffer, kBufferString);
        answer[1] = Call(fn<"buffer_peek">, buffer, size - 1, kBufferU8) == 0;
    }
    Call(fn<"buffer_delete">, buffer);
    return answer;
}

// save_string_to_file(name, text)
ZVS_SCRIPT(save_string_to_file) { return Call(script<"save_file_text">, Arg(0), Arg(1)); }

// save_struct(text, name): the same writer, arguments the other way round.
ZVS_SCRIPT(save_struct) { return Call(script<"save_file_text">, Arg(1), Arg(0)); }

// load_struct(name): the file's text up to its first zero byte; a file without one still loads
// whole. A missing or empty file gives "" and a log line.
ZVS_SCRIPT(load_struct) {
    const Value name = Arg(0);
    const Value loaded = Call(script<"load_file_text">, name);
    if (!loaded[1].AsBool() && loaded[0] == text<"">)
        ShowDebugMessage(Value(text<"the file is missing or empty: ">) + name);
    return loaded[0];
}

// load_json_from_file(name): a new map decoded from the file's JSON (the caller destroys it).
// Text that does not parse gives json_decode's map with its one key "default"; but a save that is
// missing, empty, or cut short (no zero byte and no JSON object) gives an empty map, a fresh
// state, with a log line.
ZVS_SCRIPT(load_json_from_file) {
    const Value name = Arg(0);
    const Value loaded = Call(script<"load_file_text">, name);
    const Value body = loaded[0];
    if (body == text<"">) {
        ShowDebugMessage(Value(text<"the save is missing or empty, starting afresh: ">) + name);
        return Call(fn<"ds_map_create">);
    }
    const Value map = Call(fn<"json_decode">, body);
    if (!loaded[1].AsBool() && Call(fn<"ds_map_exists">, map, text<"default">).AsBool() &&
        Call(fn<"ds_map_size">, map) == 1) {
        Call(fn<"ds_map_destroy">, map);
        ShowDebugMessage(Value(text<"the save is cut short, starting afresh: ">) + name);
        return Call(fn<"ds_map_create">);
    }
    return map;
}

}  // namespace util
