#include "tests/game/level/maintenance/pool_check.h"

#include <cmath>
#include <cstdlib>
#include <sstream>

#include "runner/platform/random.h"

namespace game_test {

using namespace zvs;

namespace {

// The enemy's value of a parameter member, as its constructor stored it.
double Member(const Value& enemy, const std::string& member) {
    auto stat = [&](const VarName& name) { return Value(Value(enemy[v<"Stat">])[name]).Call(v<"Get">).AsReal(); };
    if (member == "hp") return stat(v<"Hp">);
    if (member == "at_time") return stat(v<"AttackTime">);
    if (member == "attack") return stat(v<"Attack">);
    if (member == "lvl") return Value(enemy[v<"SummonLvl">]).AsReal();
    if (member == "spd_up") return Value(enemy[v<"SpeedUp">]).AsReal();
    if (member == "time") return Value(enemy[v<"Time">]).AsReal();
    if (member == "heal") return Value(enemy[v<"Heal">]).AsReal();
    ADD_FAILURE() << "no reader for member " << member;
    return NAN;
}

bool Fits(double value, const std::string& spec) {
    const size_t real = spec.find('~'), whole = spec.find("..");
    if (real != std::string::npos) {
        const double lo = std::atof(spec.substr(0, real).c_str()), hi = std::atof(spec.substr(real + 1).c_str());
        return value >= lo && value < hi;
    }
    if (whole != std::string::npos) {
        const double lo = std::atof(spec.substr(0, whole).c_str()), hi = std::atof(spec.substr(whole + 2).c_str());
        return value == std::floor(value) && value >= lo && value <= hi;
    }
    return std::fabs(value - std::atof(spec.c_str())) < 1e-9;
}

bool EnemyFits(const Value& enemy, const std::string& made, const char* written) {
    std::istringstream words(written);
    std::string constructor, pair;
    words >> constructor;
    if (!enemy.IsStruct() || made != constructor) return false;
    while (words >> pair) {
        const size_t eq = pair.find('=');
        if (!Fits(Member(enemy, pair.substr(0, eq)), pair.substr(eq + 1))) return false;
    }
    return true;
}

template <class Name>
bool EncounterFits(const Value& encounter, const std::vector<const char*>& row, Name name) {
    if (row.size() == 1) return encounter.Kind() != VALUE_ARRAY && EnemyFits(encounter, name(encounter), row[0]);
    if (encounter.Kind() != VALUE_ARRAY || encounter.Length() != int32_t(row.size())) return false;
    for (size_t i = 0; i < row.size(); ++i)
        if (!EnemyFits(encounter[int32_t(i)], name(encounter[int32_t(i)]), row[i])) return false;
    return true;
}

}  // namespace

void PoolLevel::Choose(const char* entryName) {
    // The level catalogue counts the heroes it is made with.
    MetaObject()[v<"Heroes">] = top->Struct({{v<"All">, New(script<"List">)}});
    entry = top->Call(fn<"variable_struct_get">, New(script<"MetaLevelsStock">), entryName);
    MetaObject()[v<"LevelStructChosen">] = entry.Get();
}

void PoolLevel::Build(uint32_t seed) {
    Random_SetSeed(seed);
    Builder().Call(v<"Init">);
}

Value PoolLevel::Stage(int32_t floor, int32_t stage) {
    return Value(Value(Level()[v<"ArrayEvents">])[floor]).Call(v<"Find">, stage);
}

std::vector<Value> PoolLevel::Entries(const Value& array) {
    std::vector<Value> out;
    for (Value e : array.Elements()) out.push_back(e);
    return out;
}

std::string PoolLevel::Constructors(const Value& encounter) {
    const Value enemies = encounter.Kind() == VALUE_ARRAY ? encounter
                          : encounter.IsStruct() && encounter.IsInstanceof(script<"List">) ? encounter.Call(v<"GetArray">)
                                                                                            : Value();
    if (enemies.IsUndefined()) return encounter.IsStruct() ? ConstructorOf(encounter) : "?";
    std::string out;
    for (Value e : enemies.Elements()) out += (out.empty() ? "" : " ") + (e.IsStruct() ? ConstructorOf(e) : "?");
    return out;
}

std::string PoolLevel::Shown(const Value& array) {
    std::string out = "[";
    for (int32_t i = 0; i < array.Length(); ++i)
        out += (i ? "," : "") + (Value(array[i]).Kind() == VALUE_ARRAY ? Shown(array[i]) : Text(array[i]));
    return out + "]";
}

std::string PoolLevel::Mismatch(const std::vector<Value>& encounters, const Table& table) {
    std::vector<bool> used(encounters.size(), false);
    std::string out;
    for (const Encounter& row : table) {
        bool found = false;
        for (size_t i = 0; i < encounters.size() && !found; ++i)
            if (!used[i] && EncounterFits(encounters[i], row, [&](const Value& e) { return ConstructorOf(e); })) used[i] = found = true;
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
