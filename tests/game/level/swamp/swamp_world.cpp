/*
 * Sets up the world the swamp tests run in and compares the enemies a level makes with rows
 * written as text. MakeObjects declares the objects and the room, SetUp fills the meta and fight
 * objects, and only then can Made construct a level from a seed. DiffersInOrder passes each
 * encounter to Differs, which parses the row and lets Misfit judge the enemy; these return an
 * empty string for a match and otherwise say what differs. Signatures gives a view without order
 * instead, for pools that have been shuffled.
 */
#include "tests/game/level/swamp/swamp_world.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "runner/platform/random.h"

namespace swamp_world {

using namespace zvs;

// The hand: its cards, and AddToHand putting one at the end.
ZVS_FUNCTION_OF(SwampHand, AddToHand) { self[v<"Cards">].Call(v<"Add">, Arg(0)); }
// Each new instance gets its own empty list, so a test that destroys the hand and creates it again
// starts with no cards.
ZVS_EVENT(SwampHand, Create, 0) {
    self[v<"Cards">] = New(script<"List">);
    self[v<"AddToHand">] = Method(m::SwampHand::AddToHand);
}

}  // namespace swamp_world

namespace game_test {

using namespace zvs;

// One parsed alternative: "EnemyGhost hp=60 at_time=2~3" becomes the constructor EnemyGhost with
// the pairs (hp, 60) and (at_time, 2~3). Patterns stay text until Fits compares them.
struct SwampWorld::Written {
    std::string constructor;
    std::vector<std::pair<std::string, std::string>> keys;
    std::vector<Written> summon;  // alternatives; empty when the row names none
};

// Covers the summon chain, hp, attack time and attack only; a difference in poison or phase does
// not show. Group members keep their array order, so the same enemies in another order give
// another signature.
std::string SwampWorld::Signature(const Value& encounter) {
    auto one = [&](const Value& enemy) {
        const Value stats = enemy[v<"Stat">];
        return Chain(enemy) + " " + Text(Value(stats[v<"Hp">]).Call(v<"Get">)) + " " + Text(Value(stats[v<"AttackTime">]).Call(v<"Get">)) +
               " " + Text(Value(stats[v<"Attack">]).Call(v<"Get">));
    };
    if (encounter.Kind() != VALUE_ARRAY) return one(encounter);
    std::string out;
    for (Value enemy : encounter.Elements()) out += (out.empty() ? "" : " + ") + one(enemy);
    return out;
}

// Sorting makes two pools with the same encounters equal whatever their order. Duplicates are
// kept, so the counts must agree too.
std::vector<std::string> SwampWorld::Signatures(const Value& pool) {
    std::vector<std::string> out;
    for (Value encounter : pool.Elements()) out.push_back(Signature(encounter));
    std::sort(out.begin(), out.end());
    return out;
}

namespace {
using Written = SwampWorld::Written;

bool Stops(char c) { return c == ' ' || c == '|' || c == ')'; }

// Reads alternatives parted by '|' from at, and leaves at on the closing ')' or at the end of the
// text; the caller steps over the bracket. "A hp=1 summon=(B hp=2 | C)" gives one entry, A, whose
// summon holds B and C.
std::vector<Written> ParseAlternatives(const std::string& text, size_t& at) {
    std::vector<Written> out;
    for (;;) {
        Written one;
        while (at < text.size() && text[at] == ' ') ++at;
        while (at < text.size() && !Stops(text[at])) one.constructor += text[at++];
        for (;;) {
            while (at < text.size() && text[at] == ' ') ++at;
            if (at >= text.size() || text[at] == '|' || text[at] == ')') break;
            std::string key, value;
            while (at < text.size() && text[at] != '=') key += text[at++];
            // Steps over '='. Every key has to be written with one, because the loop above stops
            // at nothing else but the end of the text.
            ++at;
            if (key == "summon" && at < text.size() && text[at] == '(') {
                ++at;
                // The nested call advances the same at, so this level carries on right behind the
                // summon's last alternative.
                one.summon = ParseAlternatives(text, at);
                ++at;  // ')'
                continue;
            }
            while (at < text.size() && !Stops(text[at])) value += text[at++];
            one.keys.emplace_back(key, value);
        }
        out.push_back(one);
        if (at < text.size() && text[at] == '|') {
            ++at;
            continue;
        }
        return out;
    }
}

// Where a constructor keeps a parameter key (the stats aside).
const char* MemberOf(const std::string& key) {
    // A key that is neither a stat nor spd_up needs an entry here before a row can use it.
    static const std::pair<const char*, const char*> kMembers[] = {
        {"attack_up", "AttackUp"}, {"poison", "Poison"}, {"armor", "BouncingArmor"}, {"time", "Time"},
        {"stun", "StunTime"},      {"hex", "TimeHex"},   {"heal", "Heal"},           {"lvl", "FleshLvl"},
        {"attack_max_range", "AttackMaxRange"},          {"phase", "Phase"},         {"side", "Side"},
    };
    for (const auto& [k, member] : kMembers)
        if (key == k) return member;
    return nullptr;
}

bool Fits(const Value& value, const std::string& pattern) {
    if (!value.IsNumber()) return value.IsString() && pattern == value.Chars();
    return FitsRange(value.AsReal(), pattern);
}

}  // namespace

// The numbers are the ids tests look instances up by, such as 2 for the fight and 4 for the hand.
// Event functions are bound by their names as text, so renaming an event means changing its string
// here as well.
void SwampWorld::MakeObjects() {
    Object(32, "Meta", {{EVENT_CREATE, 0, "zvs_Object_LevelMeta_Create_0"}});
    Object(26, "Screen", {{EVENT_CREATE, 0, "zvs_Object_DoubleScreen_Create_0"}});
    Object(44, "oSound", {{EVENT_CREATE, 0, "zvs_Object_DoubleSound_Create_0"}});
    Object(29, "oTime", {{EVENT_CREATE, 0, "zvs_Object_DoubleTime_Create_0"}});
    Object(31, "oLightSystem", {{EVENT_CREATE, 0, "zvs_Object_DoubleLight_Create_0"}});
    Object(1, "oGamepad", {{EVENT_CREATE, 0, "zvs_Object_DoubleGamepad_Create_0"}});
    Object(7, "oDrawForeground", {{EVENT_CREATE, 0, "zvs_Object_DoubleForeground_Create_0"}});
    Object(6, "oControl", {{EVENT_CREATE, 0, "zvs_Object_DoubleControl_Create_0"}});
    Object(2, "Fight", {{EVENT_CREATE, 0, "zvs_Object_DoubleFight_Create_0"}});
    Object(11, "oDrawBackground", {{EVENT_CREATE, 0, "zvs_Object_LevelBackground_Create_0"}});
    Object(33, "LevelControl", {{EVENT_CREATE, 0, "zvs_Object_LevelControl_Create_0"}});
    Object(4, "oHand", {{EVENT_CREATE, 0, "zvs_Object_SwampHand_Create_0"}});
    Room(2, "rRun", {32, 26, 44, 29, 31, 1, 7, 6, 2, 11, 33, 4})->width = 455;
}

void SwampWorld::SetUp() {
    PoolLevel::SetUp();
    // A fatal assertion in the base SetUp only leaves that function, so the check keeps the lines
    // below from running on a half-made world.
    if (HasFatalFailure()) return;
    Value meta = MetaObject();
    meta[v<"Heroes">] = New(script<"MetaHeroStock">);
    meta[v<"Levels">] = New(script<"MetaLevelsStock">);
    meta[v<"Artifacts">] = New(script<"MetaArtifactStock">);
    const Value cards = New(script<"MetaCardStock">);
    cards.Call(v<"Update">);
    meta[v<"Cards">] = cards;
    meta[v<"Quests">] = New(script<"MetaQuestsStock">);
    const Value swamp = Value(meta[v<"Levels">])[v<"Swamp">];
    meta[v<"LevelStructChosen">] = swamp;
    entry = swamp;
    // The run-wide lists the fight controller keeps for buffs.
    Value fight = Instance(2);
    // Only missing lists are added, so one the fight object already made keeps its contents.
    for (const char* list : {"ListBuffFightEnd", "ListBuffDeadInBattle", "ListBuffPrePreCardPlay", "ListBuffPreCardPlay",
                             "ListBuffCardPlay", "ListBuffCardDiscard", "ListBuffFightStart", "ListBuffStateEnd", "ListBuffLevelWin",
                             "ListBuffUpdate", "ListBuffTimelessUpdate", "ListBuffEventChoice", "ListBuffTakeArtifact",
                             "ListBuffTakeDamage", "ListActiveEvent"})
        if (!top->Call(fn<"variable_struct_exists">, fight, list).AsBool())
            top->Call(fn<"variable_struct_set">, fight, list, New(script<"List">));
    fight[v<"Hero">] = Call(script<"CreateHero">, 0);
}

// The seed is set after NewBuild, so nothing drawn there shifts the level's own draws. The level
// is only constructed; callers run Create and Init themselves.
Value SwampWorld::Made(uint32_t seed) {
    NewBuild();
    Random_SetSeed(seed);
    return New(script<"LevelSwamp">);
}

// Runs one pool statement with the level as self, giving the pool before any shuffle.
Value SwampWorld::Built(const Value& level, const ScriptName& statement) {
    return top->Invoke(top->Method(statement, level.Object()));
}

// Heroes not named are locked again, so each call replaces the previous choice.
void SwampWorld::OnlyUnlocked(std::initializer_list<const char*> names) {
    for (Value hero : Value(Heroes()[v<"All">]).Call(v<"GetArray">).Elements()) {
        hero[v<"Available">] = 0;
        for (const char* name : names)
            if (Text(hero[v<"Name">]) == name) hero[v<"Available">] = 3;
    }
}

// Follows Summon until it is missing or not a struct: A holding B holding C gives "A>B>C".
std::string SwampWorld::Chain(const Value& enemy) {
    std::string out = ConstructorOf(enemy);
    const Value held = top->Call(fn<"variable_struct_exists">, enemy, "Summon").AsBool() ? Value(enemy[v<"Summon">]) : Value();
    if (held.IsStruct()) out += ">" + Chain(held);
    return out;
}

std::string SwampWorld::Differs(const Value& encounter, const Row& row) {
    auto one = [&](const Value& enemy, const char* written) -> std::string {
        size_t at = 0;
        return Misfit(enemy, ParseAlternatives(written, at));
    };
    // A row of one text stands for a bare enemy, so even an array of length one is refused.
    if (row.size() == 1) {
        if (encounter.Kind() == VALUE_ARRAY) return "a group of " + std::to_string(encounter.Length()) + " where one enemy stands";
        return one(encounter, row[0]);
    }
    if (encounter.Kind() != VALUE_ARRAY) return "one enemy where a group of " + std::to_string(row.size()) + " stands";
    if (encounter.Length() != int32_t(row.size()))
        return "a group of " + std::to_string(encounter.Length()) + ", not " + std::to_string(row.size());
    for (size_t i = 0; i < row.size(); ++i) {
        const std::string why = one(encounter[int32_t(i)], row[i]);
        if (!why.empty()) return "enemy " + std::to_string(i) + ": " + why;
    }
    return "";
}

std::string SwampWorld::DiffersInOrder(const Value& pool, const std::vector<Row>& rows) {
    // The lengths must agree before the loop indexes both sides by i.
    if (pool.Length() != int32_t(rows.size())) return "a pool of " + std::to_string(pool.Length()) + ", not " + std::to_string(rows.size());
    std::string out;
    for (size_t i = 0; i < rows.size(); ++i) {
        const std::string why = Differs(pool[int32_t(i)], rows[i]);
        if (!why.empty()) out += "encounter " + std::to_string(i) + ": " + why + "; ";
    }
    return out;
}

// "" when the enemy is one of the written alternatives: its constructor, every key, and what it
// holds.
std::string SwampWorld::Misfit(const Value& enemy, const std::vector<Written>& alternatives) {
    // One fitting alternative is enough; the reasons are joined only when all fail.
    std::string whys;
    for (const Written& w : alternatives) {
        const std::string why = MisfitOne(enemy, w);
        if (why.empty()) return "";
        whys += (whys.empty() ? "" : " / ") + why;
    }
    return whys;
}

std::string SwampWorld::MisfitOne(const Value& enemy, const Written& w) {
    if (!enemy.IsStruct()) return "not an enemy";
    const std::string constructor = ConstructorOf(enemy);
    if (constructor != w.constructor) return constructor + " where " + w.constructor + " stands";
    const Value stats = enemy[v<"Stat">];
    // Only keys the row writes are compared, and the first that fails is reported.
    for (const auto& [key, pattern] : w.keys) {
        Value got;
        // Stats are read through Get, the rest as plain members. The key spd_up is handled here
        // because its member depends on the constructor.
        if (key == "hp") got = Value(stats[v<"Hp">]).Call(v<"Get">);
        else if (key == "at_time") got = Value(stats[v<"AttackTime">]).Call(v<"Get">);
        else if (key == "attack") got = Value(stats[v<"Attack">]).Call(v<"Get">);
        else if (key == "spd_up") got = top->Call(fn<"variable_struct_get">, enemy, w.constructor == "EnemyDarkness4" ? "AttackSpeedUp" : "SpeedUp");
        else if (const char* member = MemberOf(key)) got = top->Call(fn<"variable_struct_get">, enemy, member);
        if (!Fits(got, pattern)) return w.constructor + " " + key + " " + Text(got) + ", not " + pattern;
    }
    // A row without a summon leaves whatever the enemy holds unchecked.
    if (w.summon.empty()) return "";
    const std::string why = Misfit(enemy[v<"Summon">], w.summon);
    return why.empty() ? "" : w.constructor + " holds " + why;
}

}  // namespace game_test
