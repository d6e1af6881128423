// What the town, dark town and church level tests share: an encounter written as the levels'
// tables give it (each enemy's type, its stats and its own key, as a number or the range a random
// draw comes from), and the check that what a level dealt (its fights and what is left of its
// pools) is each of a table's encounters exactly once.
#pragma once

#include <string>
#include <vector>

#include "tests/game/level/level_world.h"

namespace game_test::encounter_check {

// A number of the table: one value, or a random draw's range (irandom_range: whole numbers from
// low to high; random_range: low up to, not including, high).
struct Num {
    double low = -1e300, high = 1e300;
    bool whole = false;
    bool Holds(double x) const {
        if (low == high) return x == low;
        if (whole) return x == double(int64_t(x)) && x >= low && x <= high;
        return x >= low && x < high;
    }
};
inline Num Is(double x) { return {x, x}; }
inline Num Int(double low, double high) { return {low, high, true}; }
inline Num Real(double low, double high) { return {low, high, false}; }
inline const Num kAny{};

// One enemy: its constructor's name, its hit points, attack time and attack as made, and the
// member its own key lands in (a number, or a nested stat struct's hp, at_time and attack).
struct Foe {
    const char* type;
    Num hp = kAny, at = kAny, attack = kAny;
    const char* member = nullptr;
    Num extra = kAny;
    bool nested = false;
    Num sub[3] = {kAny, kAny, kAny};
};
using Encounter = std::vector<Foe>;
using Enemies = std::vector<zvs::Value>;

// The level tests' world: the level builder's, with the check.
class TownDealWorld : public LevelWorld {
protected:
    static double Stat(const zvs::Value& enemy, const zvs::VarName& name) {
        return zvs::Value(zvs::Value(enemy[zvs::v<"Stat">])[name]).Call(zvs::v<"Get">).AsReal();
    }
    std::string TypeOf(const zvs::Value& enemy) { return Text(top->Call(zvs::fn<"instanceof">, enemy)); }
    std::string Shown(const zvs::Value& enemy) {
        return TypeOf(enemy) + "(" + Text(Stat(enemy, zvs::v<"Hp">)) + "," + Text(Stat(enemy, zvs::v<"AttackTime">)) + "," +
               Text(Stat(enemy, zvs::v<"Attack">)) + ")";
    }
    std::string Shown(const Enemies& enemies) {
        std::string out = "[";
        for (const zvs::Value& e : enemies) out += (out.size() > 1 ? " " : "") + Shown(e);
        return out + "]";
    }

    bool Fits(const Foe& foe, const zvs::Value& enemy) {
        if (TypeOf(enemy) != foe.type) return false;
        if (!foe.hp.Holds(Stat(enemy, zvs::v<"Hp">)) || !foe.at.Holds(Stat(enemy, zvs::v<"AttackTime">)) ||
            !foe.attack.Holds(Stat(enemy, zvs::v<"Attack">)))
            return false;
        if (!foe.member) return true;
        const zvs::Value own = top->Call(zvs::fn<"variable_struct_get">, enemy, foe.member);
        if (!foe.nested) return own.IsNumber() && foe.extra.Holds(own.AsReal());
        if (!own.IsStruct()) return false;
        const char* keys[] = {"hp", "at_time", "attack"};
        for (int k = 0; k < 3; ++k) {
            const zvs::Value n = top->Call(zvs::fn<"variable_struct_get">, own, keys[k]);
            if (!n.IsNumber() || !foe.sub[k].Holds(n.AsReal())) return false;
        }
        return true;
    }
    bool Fits(const Encounter& table, const Enemies& enemies) {
        if (table.size() != enemies.size()) return false;
        for (size_t i = 0; i < table.size(); ++i)
            if (!Fits(table[i], enemies[i])) return false;
        return true;
    }

    // The enemies of a fight's List, in order.
    static Enemies OfList(const zvs::Value& list) {
        Enemies out;
        for (zvs::Value e : list.Call(zvs::v<"GetArray">).Elements()) out.push_back(e);
        return out;
    }
    // The enemies of a pool's entry: a group's members in order, or the one enemy.
    static Enemies OfEntry(const zvs::Value& entry) {
        Enemies out;
        if (entry.Kind() == VALUE_ARRAY) {
            for (zvs::Value e : entry.Elements()) out.push_back(e);
        } else {
            out.push_back(entry);
        }
        return out;
    }
    // Every entry of a pool, as enemies.
    static std::vector<Enemies> OfPool(const zvs::Value& pool) {
        std::vector<Enemies> out;
        for (zvs::Value entry : pool.Elements()) out.push_back(OfEntry(entry));
        return out;
    }

    // Each encounter dealt is one of the table's, and each of the table's is dealt once: "" when
    // so, else what did not fit or was missing. `which` receives, per encounter dealt, its place.
    std::string OnceEach(const std::vector<Encounter>& table, const std::vector<Enemies>& dealt,
                         std::vector<int>* which = nullptr) {
        std::vector<bool> used(table.size(), false);
        std::string faults;
        for (const Enemies& enemies : dealt) {
            int at = -1;
            for (size_t i = 0; i < table.size() && at < 0; ++i)
                if (!used[i] && Fits(table[i], enemies)) at = int(i);
            if (at < 0) faults += "unexpected " + Shown(enemies) + "; ";
            else used[size_t(at)] = true;
            if (which) which->push_back(at);
        }
        for (size_t i = 0; i < table.size(); ++i)
            if (!used[i]) faults += "missing place " + std::to_string(i) + "; ";
        return faults;
    }
};

}  // namespace game_test::encounter_check
