// Small games for end-to-end runs of the runner as a process: objects whose events are bytecode
// (the assembler's text, built with the helpers below), placed one instance each on the
// "Instances" layer of one room.
// The file carries the script table of the game code this program links, which is the runner's,
// so the runner binds its compiled code where no bytecode is given.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace script_game {

struct Event {
    int32_t type = 0;  // create 0, step 3, other 7 (subtype 62 HTTP, 63 dialog, 68 network ...)
    int32_t subtype = 0;
    std::string code;  // assembler text
};

struct Object {
    std::string name;
    std::vector<Event> events;
    bool placed = true;  // an instance in the room (the others are made by the game)
    bool managed = false;  // a rollback game's own object
};

struct Game {
    std::string name = "script_game";
    float speed = 60;
    std::vector<Object> objects;  // one instance of each placed one in the room, ids from 100001
};

// The data file; empty (with the assembler's message on stderr) when the code does not assemble.
std::vector<uint8_t> Build(const Game& game);

// --- code: each helper is text that leaves one value on the stack (or, for statements, none) ---
std::string Str(const std::string& text);
std::string Num(double value);
std::string Global(const std::string& name);
std::string Builtin(const std::string& name);
// name(arguments...), its value on the stack.
std::string Call(const std::string& name, std::initializer_list<std::string> arguments = {});
// a + b (texts join).
std::string Add(const std::string& a, const std::string& b);
// string(value).
std::string Text(const std::string& value);
// async_load[? key]
std::string AsyncValue(const std::string& key);

// Statements.
std::string SetGlobal(const std::string& name, const std::string& value);
std::string Do(const std::string& call);  // a call whose value is dropped
std::string Print(const std::string& value);  // show_debug_message(value)
// if (a == b) { then }; labels must be unique within one event.
std::string IfEqual(const std::string& a, const std::string& b, const std::string& then, const std::string& label);
// global.name += 1 (starting at 1).
std::string CountUp(const std::string& name, const std::string& label);

// A game whose one object opens the desktop's file chooser at its third step and prints
// "answer [<path>]" with what it gave.
Game FileChooserGame(const std::string& name);

}  // namespace script_game
