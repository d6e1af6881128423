/*
 * Compares a built level with what a test writes down as text: encounter tables, event ids,
 * sprites and constructor names. A test calls Choose to pick the catalogue entry, then Build to
 * make the level from a seed; the other helpers read the level the builder holds at that moment.
 * Mismatch drives the table check, going through EncounterFits and EnemyFits down to Member, which
 * reads the enemy, and FitsRange, which judges the number. ExpectDealtFrom, EventsDrawn,
 * CreatedAgain and ExpectWalk also change the level or advance the run, so their order within a
 * test matters.
 */
#include "tests/game/level/maintenance/pool_check.h"

#include <cmath>
#include <cstdlib>
#include <sstream>

#include "runner/platform/random.h"

namespace game_test {

using namespace zvs;

namespace {

// The enemy's value of a parameter member, as its constructor (made) stored it.
double Member(const Value& enemy, const std::string& made, const std::string& member) {
    // These three are stat objects inside Stat, read through their Get; the members further down
    // are plain fields of the enemy.
    auto stat = [&](const VarName& name) { return Value(Value(enemy[v<"Stat">])[name]).Call(v<"Get">).AsReal(); };
    if (member == "hp") return stat(v<"Hp">);
    if (member == "at_time") return stat(v<"AttackTime">);
    if (member == "attack") return stat(v<"Attack">);
    // The bridge's flesh growers keep their level apart from the summoners'.
    if (member == "lvl") {
        // The rfind at position 0 is a prefix test, so every constructor whose name begins with
        // EnemyTentacleThing reads FleshLvl, while EnemyMutatedCapsule reads SummonLvl.
        const bool grower = made == "EnemyJucier" || made.rfind("EnemyTentacleThing", 0) == 0;
        return (grower ? Value(enemy[v<"FleshLvl">]) : Value(enemy[v<"SummonLvl">])).AsReal();
    }
    if (member == "spd_up") return (made == "EnemyDarkness4" ? Value(enemy[v<"AttackSpeedUp">]) : Value(enemy[v<"SpeedUp">])).AsReal();
    if (member == "poison") return Value(enemy[v<"Poison">]).AsReal();
    if (member == "spd_coef") return Value(enemy[v<"SpdCoef">]).AsReal();
    if (member == "time") return Value(enemy[v<"Time">]).AsReal();
    if (member == "heal") return Value(enemy[v<"Heal">]).AsReal();
    if (member == "armor") return Value(enemy[v<"BouncingArmor">]).AsReal();
    if (member == "ef_power") return Value(enemy[v<"EffectPower">]).AsReal();
    if (member == "time_reborn") return Value(enemy[v<"TimeFrame">]).AsReal();
    if (member == "attack_up_max") return Value(enemy[v<"AttackUpMax">]).AsReal();
    if (member == "attack_max_range") return Value(enemy[v<"AttackMaxRange">]).AsReal();
    if (member == "armor_up") return Value(enemy[v<"ArmorBuff">]).AsReal();
    if (member == "stun") return Value(enemy[v<"StunTime">]).AsReal();
    if (member == "hex") return Value(enemy[v<"TimeHex">]).AsReal();
    // Besides the recorded failure, NAN fails every comparison in FitsRange, so the enemy cannot
    // count as a match.
    ADD_FAILURE() << "no reader for member " << member;
    return NAN;
}


// Reads a row entry as a constructor name followed by member=range words: "EnemySheep hp=5
// at_time=1~3 attack=1" asks for an EnemySheep and then checks three members. Members the text
// does not mention are not checked.
bool EnemyFits(const Value& enemy, const std::string& made, const char* written) {
    std::istringstream words(written);
    std::string constructor, pair;
    words >> constructor;
    // The constructor is settled before any member is read, since Member looks up fields that
    // belong to particular enemies.
    if (!enemy.IsStruct() || made != constructor) return false;
    while (words >> pair) {
        const size_t eq = pair.find('=');
        if (!FitsRange(Member(enemy, made, pair.substr(0, eq)), pair.substr(eq + 1))) return false;
    }
    return true;
}

// One row: a group is an array of its enemies in order; one enemy alone is the enemy itself,
// unless the pool keeps every encounter as a group.
template <class Name>
bool EncounterFits(const Value& encounter, const std::vector<const char*>& row, Name name, bool allGroups = false) {
    // With allGroups set, a row of one falls through to the array check and needs an array of
    // length 1.
    if (row.size() == 1 && !allGroups) return encounter.Kind() != VALUE_ARRAY && EnemyFits(encounter, name(encounter), row[0]);
    if (encounter.Kind() != VALUE_ARRAY || encounter.Length() != int32_t(row.size())) return false;
    for (size_t i = 0; i < row.size(); ++i)
        if (!EnemyFits(encounter[int32_t(i)], name(encounter[int32_t(i)]), row[i])) return false;
    return true;
}

}  // namespace

// Three forms: "1.5~2.5" takes 1.5 but not 2.5, "1..3" takes just 1, 2 and 3, and a lone number
// must agree to within 1e-9. A decimal such as "2.5" has a single dot, so it is not mistaken for a
// whole range.
bool FitsRange(double value, const std::string& range) {
    const size_t real = range.find('~'), whole = range.find("..");
    if (real != std::string::npos) {
        const double lo = std::atof(range.substr(0, real).c_str()), hi = std::atof(range.substr(real + 1).c_str());
        return value >= lo && value < hi;
    }
    if (whole != std::string::npos) {
        const double lo = std::atof(range.substr(0, whole).c_str()), hi = std::atof(range.substr(whole + 2).c_str());
        return value == std::floor(value) && value >= lo && value <= hi;
    }
    return std::fabs(value - std::atof(range.c_str())) < 1e-9;
}

void PoolLevel::Choose(const char* entryName) {
    // The level catalogue counts the heroes it is made with.
    MetaObject()[v<"Heroes">] = top->Struct({{v<"All">, New(script<"List">)}});
    entry = top->Call(fn<"variable_struct_get">, New(script<"MetaLevelsStock">), entryName);
    // Takes the place of the fixture level that LevelMeta's Create event chose, so it must come
    // before Build.
    MetaObject()[v<"LevelStructChosen">] = entry.Get();
}

void PoolLevel::Build(uint32_t seed) {
    // The old lists are cleared before the seed is set, and Init follows the seed at once, so the
    // level's draws start from the same generator state for the same seed.
    NewBuild();
    Random_SetSeed(seed);
    Builder().Call(v<"Init">);
}

Value PoolLevel::Stage(int32_t floor, int32_t stage) {
    // A floor is a List, read with Find, although ArrayEvents itself is indexed as an array.
    return Value(Value(Level()[v<"ArrayEvents">])[floor]).Call(v<"Find">, stage);
}

std::vector<Value> PoolLevel::Entries(const Value& array) {
    std::vector<Value> out;
    for (Value e : array.Elements()) out.push_back(e);
    return out;
}

std::string PoolLevel::Constructors(const Value& encounter) {
    // Accepts an encounter in any of its shapes: an array, a List, or one enemy, which leaves this
    // undefined. An empty List gives "", which is how a missing boss shows.
    const Value enemies = encounter.Kind() == VALUE_ARRAY ? encounter
                          : encounter.IsStruct() && encounter.IsInstanceof(script<"List">) ? encounter.Call(v<"GetArray">)
                                                                                            : Value();
    if (enemies.IsUndefined()) return encounter.IsStruct() ? ConstructorOf(encounter) : "?";
    std::string out;
    for (Value e : enemies.Elements()) out += (out.empty() ? "" : " ") + (e.IsStruct() ? ConstructorOf(e) : "?");
    return out;
}

// Nested arrays recurse and no spaces are added, so 10 followed by the array 6, 186 reads
// "[10,[6,186]]".
std::string PoolLevel::Shown(const Value& array) {
    std::string out = "[";
    for (int32_t i = 0; i < array.Length(); ++i)
        out += (i ? "," : "") + (Value(array[i]).Kind() == VALUE_ARRAY ? Shown(array[i]) : Text(array[i]));
    return out + "]";
}

std::vector<Value> PoolLevel::Fought(int32_t floor) {
    std::vector<Value> out;
    const Value row = Value(Level()[v<"StageTypes">])[floor];
    for (int32_t s = 0; s < row.Length(); ++s) {
        if (Value(row[s]) != 0) continue;
        const Value enemies = Value(Stage(floor, s)[v<"Enemies">]).Call(v<"GetArray">);
        // A lone enemy is unwrapped to match the pools, where a single enemy is stored bare; this
        // lets a test join both and compare them with one table.
        out.push_back(enemies.Length() == 1 ? Value(enemies[0]) : enemies);
    }
    return out;
}

void PoolLevel::ExpectDealtFrom(int32_t floor, int32_t stage, const std::string& pool) {
    SCOPED_TRACE("SetEnemies(" + std::to_string(floor) + (stage < 0 ? "" : ", " + std::to_string(stage)) + ")");
    auto named = [&](const std::string& name) { return name == "opening" ? Opening() : Pool(std::atoi(name.c_str())); };
    // Lengths are noted before the call because SetEnemies removes an entry from the live pool.
    std::map<std::string, int32_t> before = {{"opening", Opening().Length()}};
    for (int32_t f = 0; f < Value(Level()[v<"enemies_array">]).Length(); ++f) before[std::to_string(f)] = Pool(f).Length();
    const Value source = named(pool);
    ASSERT_GT(source.Length(), 0);
    // Held from before the call, so the enemies dealt can be compared with the very ones that
    // stood last in the pool.
    const Value last = source[source.Length() - 1];
    const Value level = Level();
    // A negative stage means the argument is left out of the call altogether, not passed as -1.
    const Value got = (stage < 0 ? level.Call(v<"SetEnemies">, floor) : level.Call(v<"SetEnemies">, floor, stage)).Call(v<"GetArray">);
    if (last.Kind() == VALUE_ARRAY) {
        ASSERT_EQ(got.Length(), last.Length());
        for (int32_t i = 0; i < got.Length(); ++i) EXPECT_TRUE(Value(got[i]) == Value(last[i])) << "the group's order";
    } else {
        ASSERT_EQ(got.Length(), 1);
        EXPECT_TRUE(Value(got[0]) == last);
    }
    // Only the named pool may shrink, and by one: lengths 2, 9 and 11 with pool "0" dealt from
    // must become 2, 8 and 11.
    for (const auto& [name, length] : before) EXPECT_EQ(named(name).Length(), length - (name == pool ? 1 : 0)) << name;
}

std::string PoolLevel::EventsDrawn(int32_t floor, int32_t calls) {
    const Value level = Level();
    std::map<int32_t, int32_t> seen;
    for (int32_t i = 0; i < calls; ++i) {
        // Odd calls pass a stage and even calls omit it, so both ways of calling feed the same
        // count.
        const Value page = i % 2 ? level.Call(v<"SetNeutral">, floor, 5) : level.Call(v<"SetNeutral">, floor);
        ++seen[Value(page[v<"Id">]).AsInt32()];
    }
    std::string ids;
    for (const auto& [id, count] : seen) {
        ids += (ids.empty() ? "" : " ") + std::to_string(id);
        // A loose test of evenness: 150 calls over three ids average 50 each, and each id needs at
        // least 150 / 12, that is 12. An id never drawn is missing from the returned text instead.
        EXPECT_GE(count, calls / int32_t(4 * seen.size())) << "id " << id << " of floor " << floor;
    }
    return ids;
}

void PoolLevel::ExpectRoomArt(int32_t drawFloor, const std::vector<const char*>& sprites) {
    SCOPED_TRACE("DrawFloor " + std::to_string(drawFloor));
    const Value level = Level();
    // SetDrawStat picks the cur_spr_ members after DrawFloor is set. The expected sprites go wall,
    // floor, bottom, back door, door, light, and DrawFloor keeps this value afterwards.
    level[v<"DrawFloor">] = drawFloor;
    level.Call(v<"SetDrawStat">);
    const std::string picked = Text(level[v<"cur_spr_wall">]) + " " + Text(level[v<"cur_spr_floor">]) + " " +
                               Text(level[v<"cur_spr_bottom">]) + " " + Text(level[v<"cur_spr_back_door">]) + " " +
                               Text(level[v<"cur_spr_door">]) + " " + Text(level[v<"cur_spr_light">]);
    std::string wanted;
    for (const char* sprite : sprites) wanted += (wanted.empty() ? "" : " ") + std::string(sprite);
    EXPECT_EQ(picked, wanted);
}

std::string PoolLevel::CreatedAgain(uint32_t seed, int32_t watchedFloor) {
    const std::vector<Value> before = Entries(Pool(watchedFloor));
    // The level itself is not replaced here; NewBuild spares the lists it holds as members, so its
    // Create can fill them again.
    NewBuild();
    Random_SetSeed(seed);
    Level().Call(v<"Create">);
    std::string order;
    for (Value now : Pool(watchedFloor).Elements()) {
        // Equality here is identity, so an enemy with the same numbers passes as long as it is a
        // new object.
        for (const Value& old : before) EXPECT_FALSE(now == old) << "an encounter of the earlier Create";
        order += Constructors(now) + "; ";
    }
    return order;
}

void PoolLevel::ExpectWalk() {
    const int32_t floors = Value(Level()[v<"StageTypes">]).Length();
    for (int32_t f = 0; f < floors; ++f) {
        // The builder starts on the first floor, so FloorUp is called only between floors, while
        // NextStage comes before every stage, the first included.
        if (f > 0) Level().Call(v<"FloorUp">);
        const int32_t stages = Value(Value(Level()[v<"StageTypes">])[f]).Length();
        for (int32_t s = 0; s < stages; ++s) {
            SCOPED_TRACE(std::to_string(f) + "/" + std::to_string(s));
            Builder().Call(v<"NextStage">);
            const Value stage = Builder()[v<"CurrentEvent">];
            EXPECT_TRUE(stage == Stage(f, s));
            // Neutral stages, type 1, are checked for identity only; fights and bosses must also
            // have put their own enemies, in order, into the fight controller, object 2.
            if (Value(stage[v<"Type">]) == 1) continue;
            const Value fighting = Value(Value(2)[v<"Enemies">]).Call(v<"GetArray">);
            const Value made = Value(stage[v<"Enemies">]).Call(v<"GetArray">);
            ASSERT_EQ(fighting.Length(), made.Length());
            for (int32_t i = 0; i < made.Length(); ++i) EXPECT_TRUE(Value(fighting[i]) == Value(made[i]));
        }
    }
    EXPECT_TRUE(Builder().Call(v<"CheckEnd">).AsBool());
}

// An empty result means rows and encounters pair off one to one. Each row takes the first unused
// encounter that fits, so a row written twice needs two encounters, and the order of the pool does
// not matter.
std::string PoolLevel::Mismatch(const std::vector<Value>& encounters, const Table& table, bool allGroups) {
    std::vector<bool> used(encounters.size(), false);
    std::string out;
    for (const Encounter& row : table) {
        bool found = false;
        for (size_t i = 0; i < encounters.size() && !found; ++i)
            if (!used[i] && EncounterFits(encounters[i], row, [&](const Value& e) { return ConstructorOf(e); }, allGroups)) used[i] = found = true;
        if (!found) {
            out += "no encounter for [";
            for (const char* enemy : row) out += std::string(enemy) + ";";
            out += "] ";
        }
    }
    for (size_t i = 0; i < encounters.size(); ++i)
        if (!used[i]) out += "left over: " + Constructors(encounters[i]) + " ";
    return out;
}

}  // namespace game_test
