/*
 * Turns a Game into the bytes of a data file and composes the assembler text its events run. Build
 * walks the objects once, gathering types, instances and bytecode sources, and writes them as
 * chunks afterwards. The text helpers nest by joining strings, so code passed as an argument runs
 * where its text lands, not when the helper is called.
 */
#include "tests/e2e/script_game.h"

#include <cstdio>
#include <sstream>

#include "runner/script/code/compiled_code.h"
#include "tools/content/script_table.h"
#include "tools/datafile/bytecode_chunks.h"
#include "tools/datafile/datafile_builder.h"
#include "tools/datafile/object_chunks.h"
#include "tools/datafile/room_chunks.h"

namespace script_game {

std::vector<uint8_t> Build(const Game& game) {
    DataFileBuilder builder;
    DataFileBuilder::Header header;
    header.gameName = game.name;
    header.displayName = game.name;
    header.windowWidth = 320;
    header.windowHeight = 240;
    header.gameSpeed = game.speed;
    header.roomOrder = {0};
    int32_t placed = 0;
    for (const Object& o : game.objects) placed += o.placed ? 1 : 0;
    // The highest id the room loop below gives out: with two placed objects the ids are 100001 and
    // 100002, and this is 100002.
    header.lastInstanceId = 100000 + placed;
    builder.Gen8(header);
    builder.Optn({});
    if (!WriteScriptTable(builder)) return {};

    // The bytecode entries follow the compiled code's rows.
    int32_t next = CompiledCode_FunctionCount();
    std::vector<ObjtObject> types;
    std::vector<BytecodeSource> sources;
    RoomRecord room;
    room.name = "rScript";
    room.speed = int32_t(game.speed);
    // Every object adds a type, placed or not, because an instance names its object by this index.
    for (size_t i = 0; i < game.objects.size(); ++i) {
        const Object& o = game.objects[i];
        ObjtObject type;
        type.name = o.name;
        type.managed = o.managed;
        for (const Event& e : o.events) {
            // The same number goes into the event and its source, which is what ties the two
            // together.
            const int32_t code = next++;
            type.events.push_back({e.type, e.subtype, code});
            const std::string name =
                "zvs_Object_" + o.name + "_" + std::to_string(e.type) + "_" + std::to_string(e.subtype);
            // The added exit also gives a label that ends the event's text, as IfEqual's does, an
            // instruction to stand before.
            sources.push_back({code, name, e.code + "    exit.i\n", 0, 0, 0});
        }
        types.push_back(type);
        if (o.placed)
            room.instances.push_back({.x = 16, .y = 16, .object = int32_t(i), .id = 100001 + int32_t(room.instances.size())});
    }
    LayerRecord layer;
    layer.name = "Instances";
    layer.id = 1;
    for (const RoomInstance& instance : room.instances) layer.instances.push_back(instance.id);
    room.formatLevel = 2;
    room.layers.push_back(layer);
    WriteObjt(builder, types);
    WriteRoom(builder, {room});
    BytecodeChunks chunks;
    std::string error;
    if (!chunks.Write(builder, sources, &error)) {
        std::fprintf(stderr, "script game: %s\n", error.c_str());
        return {};
    }
    chunks.WriteFunctions(builder);
    return builder.Build();
}

std::string Str(const std::string& text) {
    std::string quoted;
    for (char c : text) {
        if (c == '"' || c == '\\') quoted += '\\';
        quoted += c;
    }
    return "    push.s \"" + quoted + "\"\n    conv.s.v\n";
}

// 17 significant digits bring any finite double back exactly: 0.1 is written as
// 0.10000000000000001.
std::string Num(double value) {
    std::ostringstream text;
    text.precision(17);
    text << value;
    return "    push.d " + text.str() + "\n    conv.d.v\n";
}

std::string Global(const std::string& name) { return "    push.v global.$" + name + "\n"; }
std::string Builtin(const std::string& name) { return "    push.v builtin.$" + name + "\n"; }

std::string Call(const std::string& name, std::initializer_list<std::string> arguments) {
    std::string code;
    // Arguments go on the stack last first.
    for (auto it = std::rbegin(arguments); it != std::rend(arguments); ++it) code += *it;
    return code + "    call.i $" + name + " " + std::to_string(arguments.size()) + "\n";
}

std::string Add(const std::string& a, const std::string& b) { return a + b + "    add.v.v\n"; }
std::string Text(const std::string& value) { return Call("string", {value}); }
std::string AsyncValue(const std::string& key) { return Call("ds_map_find_value", {Builtin("async_load"), Str(key)}); }

std::string SetGlobal(const std::string& name, const std::string& value) { return value + "    pop.v.v global.$" + name + "\n"; }
std::string Do(const std::string& call) { return call + "    popz.v\n"; }
std::string Print(const std::string& value) { return Do(Call("show_debug_message", {value})); }

// When the values differ, bf jumps past `then`. Both ways meet at the label, so `then` must leave
// the stack as it found it.
std::string IfEqual(const std::string& a, const std::string& b, const std::string& then, const std::string& label) {
    return a + b + "    set.v.v v=3\n    bf " + label + "\n" + then + label + ":\n";
}

// The first run finds no such global, pushes 1 and jumps to the store; later runs push the old
// value plus 1. Either way one value reaches the pop, and the global is not read before it exists.
// Label "f" makes f_more and f_store.
std::string CountUp(const std::string& name, const std::string& label) {
    return Call("variable_global_exists", {Str(name)}) + "    conv.v.b\n    bt " + label + "_more\n" + Num(1) +
           "    b " + label + "_store\n" + label + "_more:\n" + Add(Global(name), Num(1)) + label + "_store:\n" +
           "    pop.v.v global.$" + name + "\n";
}

Game FileChooserGame(const std::string& name) {
    Game g;
    g.name = name;
    // This is only text: placed inside IfEqual's branch below, the chooser opens when frames is 3
    // and not again as the count goes on.
    const std::string asked = Call("get_open_filename", {Str("Text files|*.txt"), Str("")});
    g.objects.push_back({"oAsk", {{3, 0, CountUp("frames", "f") + IfEqual(Global("frames"), Num(3), Print(Add(Add(Str("answer ["), asked), Str("]"))), "ask")}}});
    return g;
}

}  // namespace script_game
