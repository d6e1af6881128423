// The catalogue entries still to be written (to_come.txt, read into the program when it is
// built) and the one guard that keeps them from a player until they are: an entry whose item is
// not written is left out of the pool, hero creation, rewards, shops, potions and the map, with
// one console line naming it ("to come: <constructor> (<family>) left out"), instead of stopping
// the game with a script error. The catalogue sweep (game/sweep_fixture) holds the list and the
// program to each other. This file, to_come.txt and the ToCome calls go together once the last
// entry is written.
#include <map>
#include <utility>
#include <set>
#include <string>
#include <vector>

#include "runner/script/game_api/game_api.h"

namespace meta {

using namespace zvs;

namespace to_come_cpp {

// The list's text, written into the build by game/meta/CMakeLists.txt.
extern const char kListText[];

// A row: the family that writes the entry, its kind, its name, and what it waits for (the
// items it calls on that are not written yet; an entry written before them stays here).
struct Row {
    std::string family, kind, name;
    std::vector<std::string> waits;
};

std::string Trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

std::vector<std::string> Split(const std::string& text, char by) {
    std::vector<std::string> parts;
    size_t at = 0;
    while (at <= text.size()) {
        size_t end = text.find(by, at);
        if (end == std::string::npos) end = text.size();
        const std::string part = Trimmed(text.substr(at, end - at));
        if (!part.empty()) parts.push_back(part);
        at = end + 1;
    }
    return parts;
}

// "family | kind | name" or "family | kind | name | waits, for" a line; blank lines and "#"
// comments aside.
const std::vector<Row>& Rows() {
    static const std::vector<Row> rows = [] {
        std::vector<Row> out;
        for (const std::string& raw : Split(kListText, '\n')) {
            if (raw[0] == '#') continue;
            const std::vector<std::string> columns = Split(raw, '|');
            if (columns.size() < 3) continue;
            out.push_back({columns[0], columns[1], columns[2], columns.size() > 3 ? Split(columns[3], ',') : std::vector<std::string>()});
        }
        return out;
    }();
    return rows;
}

// The row of that name (and kind, when one is given).
const Row* Find(const std::string& name, const std::string& kind = "") {
    static const std::multimap<std::string, const Row*> byName = [] {
        std::multimap<std::string, const Row*> out;
        for (const Row& row : Rows()) out.emplace(row.name, &row);
        return out;
    }();
    for (auto [at, end] = byName.equal_range(name); at != end; ++at)
        if (kind.empty() || at->second->kind == kind) return at->second;
    return nullptr;
}

// The items a row waits for that are still not written ("" when none is left).
std::string Awaited(const Row& row) {
    std::string awaited;
    for (const std::string& name : row.waits)
        if (!ScriptByName(name.c_str()).IsMethod()) awaited += (awaited.empty() ? "" : ", ") + name;
    return awaited;
}

// The console line, once per name and run of the program, with the family the list gives and
// what the entry still waits for.
void Say(const std::string& name, bool listed = true, const std::string& kind = "") {
    static std::set<std::string> said;
    if (!said.insert(kind + " " + name).second) return;
    const Row* row = Find(name, kind);
    std::string family;
    if (row) {
        const std::string awaited = Awaited(*row);
        family = " (" + row->family + (awaited.empty() ? "" : ", waits for " + awaited) + ")";
    } else if (listed) {
        family = " (not on the list of entries to come)";
    }
    ShowDebugMessage(Value(("to come: " + name + family + " left out").c_str()));
}

// The members a catalogue entry names its item's constructor by.
constexpr const char* kMakers[] = {"Card", "Gear", "Artifact", "Level"};

}  // namespace to_come_cpp

// ToCome(entry): true when the catalogue entry's item is not written yet (its constructor member
// holds the constructor's name in place of the constructor or a reference to it), or is written
// but calls on items that are not (its row says which), said once on the console; false for an
// entry ready to play and for anything that is no entry.
ZVS_SCRIPT(ToCome) {
    using namespace to_come_cpp;
    const Value entry = Arg(0);
    if (!entry.IsStruct()) return Value(false);
    for (const char* maker : kMakers) {
        if (!Call(fn<"variable_struct_exists">, entry, maker).AsBool()) continue;
        const Value made = Call(fn<"variable_struct_get">, entry, maker);
        if (made.IsString()) {
            Say(made.Chars());
            return Value(true);
        }
        // A written entry is held back only by a row that waits: its constructor is the row's.
        if (!made.IsMethod()) return Value(false);
        const Value index = Call(fn<"method_get_index">, made);
        for (const Row& row : Rows()) {
            if (row.waits.empty() || Awaited(row).empty()) continue;
            const Value listed = ScriptByName(row.name.c_str());
            if (!listed.IsMethod() || Call(fn<"method_get_index">, listed) != index) continue;
            Say(row.name);
            return Value(true);
        }
        return Value(false);
    }
    return Value(false);
}

// ToComeEvent(page, name): true when what a level deals as a neutral event (the event table's
// first page under an id) is no page: the event is not written yet (said once, as named); or is
// the first page of a written event whose row waits for items still to come (its key is the
// event's name and 0; said once, by the event's name).
ZVS_SCRIPT(ToComeEvent) {
    using namespace to_come_cpp;
    const Value page = Arg(0);
    if (!page.IsStruct()) {
        Say(Value(Value(Arg(1)).String()).Chars(), false);
        return Value(true);
    }
    if (!Call(fn<"variable_struct_exists">, page, "Text").AsBool()) return Value(false);
    const Value key = page[v<"Text">];
    if (!key.IsString()) return Value(false);
    for (const Row& row : Rows()) {
        if (row.kind != "event" || row.waits.empty() || row.name + "0" != key.Chars() || Awaited(row).empty()) continue;
        Say(row.name, true, "event");
        return Value(true);
    }
    return Value(false);
}

// ToComeQuest(quest): true when the list holds the quest (its callbacks are not written yet),
// said once.
ZVS_SCRIPT(ToComeQuest) {
    const Value quest = Arg(0);
    if (!quest.IsStruct()) return Value(false);
    const std::string name = Value(Value(quest[v<"Name">]).String()).Chars();
    if (!to_come_cpp::Find(name, "quest")) return Value(false);
    to_come_cpp::Say(name, true, "quest");
    return Value(true);
}

// ToComeRows(): the list, an array of [family, kind, name, [the items it waits for that are
// still not written]] rows in the list's order.
ZVS_SCRIPT(ToComeRows) {
    Value rows = Call(fn<"array_create">, 0);
    for (const to_come_cpp::Row& row : to_come_cpp::Rows()) {
        Value line = Call(fn<"array_create">, 0);
        line.Push(row.family.c_str());
        line.Push(row.kind.c_str());
        line.Push(row.name.c_str());
        Value awaited = Call(fn<"array_create">, 0);
        for (const std::string& name : row.waits)
            if (!ScriptByName(name.c_str()).IsMethod()) awaited.Push(name.c_str());
        line.Push(awaited);
        rows.Push(line);
    }
    return rows;
}

}  // namespace meta
