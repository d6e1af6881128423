/*
 * Compares the level's enemies with written rows and finds where in the random sequence their
 * values were drawn. RocksMismatch pairs encounters with table rows through RocksFits, which
 * splits a row into words and reads the matching members back from the enemy struct.
 * ExpectFloorDealt feeds it a floor's dealt fights together with what its pool still holds.
 * CreatedFrom, StatDraws and DrawnAt form a second path: a saved generator state, the expected
 * draws, then a search for them. The generator and the current build are shared state, so these
 * helpers change what later draws give.
 */
#include "tests/game/level/rocks/rocks_pool_check.h"

#include <cmath>
#include <cstdlib>
#include <set>

namespace game_test {

using namespace zvs;

namespace rocks_pool_check_cpp {

// The bosses a gift of the last floor may hold.
const std::set<std::string> kGiftBosses = {"EnemyBoxMimic", "EnemySacrifice", "EnemyShotgunGuy", "EnemySlimeX64",
                                           "EnemyDeadWolf", "EnemyGhost",     "EnemyStoneGolem2"};

// Booleans arrive here as 1 or 0. The NaN that Number gives for a non-number equals neither, so
// such a member fits neither "true" nor "false".
bool ValueFits(double value, const std::string& wanted) {
    if (wanted == "true" || wanted == "false") return value == (wanted == "true" ? 1 : 0);
    return FitsRange(value, wanted);
}

// The words of a written enemy: its constructor, then its key=value pairs; the pairs of a held
// enemy in brackets stay one word ("summon=EnemyTombstone(hp=300,attack=15)").
std::vector<std::string> RocksWords(const std::string& written, char between) {
    std::vector<std::string> out;
    std::string word;
    int depth = 0;
    for (char c : written) {
        if (c == '(') ++depth;
        if (c == ')') --depth;
        // A separator inside brackets belongs to the held enemy, so its pairs reach the recursive
        // RocksFits call unsplit.
        if (c == between && depth == 0) {
            if (!word.empty()) out.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    // The last word has no separator after it and is added here.
    if (!word.empty()) out.push_back(word);
    return out;
}

}  // namespace rocks_pool_check_cpp

double RocksLevelWorld::Number(const Value& value) {
    if (value.Kind() == VALUE_BOOL) return value.AsBool() ? 1 : 0;
    return value.IsNumber() ? value.AsReal() : NAN;
}

bool RocksLevelWorld::RocksFits(const Value& enemy, const std::string& written) {
    using namespace rocks_pool_check_cpp;
    if (!enemy.IsStruct()) return false;
    // "Constructor(k=v,k=v)" for a held enemy, "Constructor k=v k=v" for a group's.
    const size_t open = written.find('(');
    // A group's row can also end in a bracket, as "EnemyGift hp=200 time=2~3
    // summon=EnemyTombstone(hp=300,attack=15)" does; its spaces tell it from a held enemy, which
    // has none.
    const bool held = open != std::string::npos && written.back() == ')' && written.find(' ') == std::string::npos;
    std::vector<std::string> words;
    if (held) {
        // The length leaves out both brackets: "EnemyTombstone(hp=300,attack=15)" has 32
        // characters with the bracket at 14, so 16 are kept, "hp=300,attack=15".
        words = RocksWords(written.substr(open + 1, written.size() - open - 2), ',');
        words.insert(words.begin(), written.substr(0, open));
    } else {
        words = RocksWords(written, ' ');
    }
    if (words.empty() || ConstructorOf(enemy) != words[0]) return false;
    auto member = [&](const char* name) { return Value(top->Call(fn<"variable_struct_get">, enemy, name)); };
    auto stat = [&](const char* name) { return Number(Value(top->Call(fn<"variable_struct_get">, enemy[v<"Stat">], name)).Call(v<"Get">)); };
    for (size_t k = 1; k < words.size(); ++k) {
        const size_t eq = words[k].find('=');
        // Splitting at the first equals sign keeps those inside a held enemy's brackets in the
        // value.
        const std::string key = words[k].substr(0, eq), value = words[k].substr(eq + 1);
        if (key == "summon" || key == "holds") {
            const Value summon = member("Summon");
            if (value == "boss") {
                // A boss must be a struct, be made by one of the listed constructors and carry the
                // type "Boss".
                if (!summon.IsStruct() || !kGiftBosses.count(ConstructorOf(summon)) || Text(summon[v<"Type">]) != "Boss") return false;
            } else if (!RocksFits(summon, value)) {
                return false;
            }
            continue;
        }
        double got = NAN;
        if (key == "hp") got = stat("Hp");
        else if (key == "at_time") got = stat("AttackTime");
        else if (key == "attack") got = stat("Attack");
        else {
            // The member each record key is stored as.
            static const std::pair<const char*, const char*> kStored[] = {
                {"attack_up", "AttackUp"}, {"attack_max_range", "AttackMaxRange"}, {"confusion", "Confusion"}, {"time", "Time"},
                {"heal", "Heal"},          {"speed_up", "SpdUp"},                  {"spd_up", "SpeedUp"},      {"conced", "Canced"},
                {"lvl", "DemonLvl"},       {"num", "DemonNum"},                    {"phase", "Phase"},         {"time_reborn", "TimeFrame"}};
            const char* stored = nullptr;
            for (const auto& [from, to] : kStored)
                if (key == from) stored = to;
            // The pickaxe gobbo keeps its stun as StunTime, the stun dynamite as Stun.
            if (key == "stun") stored = words[0] == "EnemyGobboPickaxe" ? "StunTime" : "Stun";
            // An unknown key fails the test by name, so a misspelt table key doesn't show up
            // merely as an unmatched row.
            if (!stored) {
                ADD_FAILURE() << "no reader for key " << key;
                return false;
            }
            got = Number(member(stored));
        }
        if (!ValueFits(got, value)) return false;
    }
    return true;
}

std::string RocksLevelWorld::RocksMismatch(const std::vector<Value>& encounters, const Groups& table, bool dealt) {
    auto fits = [&](const Value& encounter, const Group& group) {
        const bool array = encounter.Kind() == VALUE_ARRAY;
        // Only a raw pool holds a lone enemy bare; once dealt it is an array of one and takes the
        // length check below.
        if (group.alone && !dealt) return !array && RocksFits(encounter, group.enemies[0]);
        if (!array || encounter.Length() != int32_t(group.enemies.size())) return false;
        for (size_t i = 0; i < group.enemies.size(); ++i)
            if (!RocksFits(encounter[int32_t(i)], group.enemies[i])) return false;
        return true;
    };
    // Each encounter can serve one row only, so two equal rows need two encounters.
    std::vector<bool> used(encounters.size(), false);
    std::string out;
    for (const Group& group : table) {
        bool found = false;
        for (size_t i = 0; i < encounters.size() && !found; ++i)
            if (!used[i] && fits(encounters[i], group)) used[i] = found = true;
        if (!found) {
            out += "no encounter for [";
            for (const char* enemy : group.enemies) out += std::string(enemy) + ";";
            out += "] ";
        }
    }
    for (size_t i = 0; i < encounters.size(); ++i)
        if (!used[i]) out += "left over: " + Constructors(encounters[i]) + " ";
    return out;
}

int32_t RocksLevelWorld::DrawnAt(const RandomState& from, const std::vector<Draw>& draws, int32_t limit) {
    RandomState at = from;
    for (int32_t offset = 0; offset <= limit; ++offset) {
        // The calls below move the generator, so each try starts again from the saved place.
        Random_SetState(at);
        bool all = true;
        for (size_t k = 0; k < draws.size() && all; ++k) {
            const Draw& d = draws[k];
            const Value got = d.call == DrawCall::kWholeRange ? top->Call(fn<"irandom_range">, d.a, d.b)
                              : d.call == DrawCall::kRealRange ? top->Call(fn<"random_range">, d.a, d.b)
                                                           : top->Call(fn<"irandom">, d.a);
            // Exact equality is meant: the same state and the same call give the same number
            // again.
            all = got.AsReal() == d.value;
        }
        if (all) return offset;
        // Goes back before stepping, since a failed try may have used several draws; each offset
        // is then one draw further. Values first found after two skipped draws give 2.
        Random_SetState(at);
        Random_Next();
        Random_GetState(&at);
    }
    return -1;
}

std::vector<RocksLevelWorld::Draw> RocksLevelWorld::StatDraws(const Value& group, int32_t first, int32_t count, double hpFrom, double hpTo,
                                                              double atFrom, double atTo, double attackFrom, double attackTo) {
    std::vector<Draw> out;
    for (int32_t k = first; k < first + count && k < group.Length(); ++k) {
        const Value stat = Value(group[k])[v<"Stat">];
        auto get = [&](const VarName& name) { return Number(Value(stat[name]).Call(v<"Get">)); };
        // A range of one value adds no draw, as one that was never made would break the sequence
        // DrawnAt replays.
        if (hpFrom < hpTo) out.push_back({DrawCall::kWholeRange, hpFrom, hpTo, get(v<"Hp">)});
        if (atFrom < atTo) out.push_back({DrawCall::kRealRange, atFrom, atTo, get(v<"AttackTime">)});
        // An attack of 0..15 becomes irandom(15), while 2..4 becomes irandom_range(2, 4).
        if (attackFrom < attackTo)
            out.push_back(attackFrom == 0 ? Draw{DrawCall::kWhole, attackTo, 0, get(v<"Attack">)}
                                          : Draw{DrawCall::kWholeRange, attackFrom, attackTo, get(v<"Attack">)});
    }
    return out;
}

Value RocksLevelWorld::CreatedFrom(uint32_t seed, RandomState* before) {
    NewBuild();
    Random_SetSeed(seed);
    const Value level = New(script<"LevelRocks">);
    // Saved between constructor and Create, so offsets counted from this state leave out the
    // constructor's own draws.
    Random_GetState(before);
    level.Call(v<"Create">);
    return level;
}

Value RocksLevelWorld::GroupIn(const Value& pool, const std::string& constructors) {
    for (Value group : pool.Elements())
        if (Constructors(group) == constructors) return group;
    // This failure doesn't stop the test, so callers must check for undefined before using the
    // result.
    ADD_FAILURE() << "no group " << constructors;
    return Value();
}

std::vector<Value> RocksLevelWorld::Dealt(int32_t floor) {
    std::vector<Value> out;
    const Value row = Value(Level()[v<"StageTypes">])[floor];
    // Stage type 0 is a fight: the row [0,1,0,0,1,0,0,1,2] gives five arrays, from stages 0, 2, 3,
    // 5 and 6.
    for (int32_t s = 0; s < row.Length(); ++s)
        if (Value(row[s]) == 0) out.push_back(Value(Stage(floor, s)[v<"Enemies">]).Call(v<"GetArray">));
    return out;
}

void RocksLevelWorld::ExpectFloorDealt(int32_t floor, const Groups& table, size_t fights, int32_t left) {
    SCOPED_TRACE("floor " + std::to_string(floor));
    std::vector<Value> dealt = Dealt(floor);
    // The count includes the newbie fight on floor 0 and must hold before the erase below, which
    // needs an element.
    ASSERT_EQ(dealt.size(), fights);
    // The first fight of the run is the newbie's, not the floor's.
    if (floor == 0) dealt.erase(dealt.begin());
    EXPECT_EQ(Pool(floor).Length(), left);
    // Lone enemies left in the pool are wrapped to look like dealt ones. On the fourth floor five
    // fights and four kept groups make up the nine rows.
    for (Value kept : Pool(floor).Elements()) dealt.push_back(kept.Kind() == VALUE_ARRAY ? kept : top->Call(fn<"array_create">, 1, kept));
    EXPECT_EQ(RocksMismatch(dealt, table, true), "");
}

}  // namespace game_test
