// What the meat pit's enemies are made from beyond their stats: every enemy a struct of its own;
// the card givers holding the card catalogue's own entries; the summoner boxes each holding a
// plague doctor of its own that fights for the hero; and the drawn values drawn for each enemy
// apart, so that no two of a group share them.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/game/level/meat_pit/meat_pit_world.h"

namespace game_test {
namespace meat_pit_records_test {

using namespace zvs;

class MeatPitRecords : public MeatPitWorld {
protected:
    // Every encounter the floor had when the level was made: those fought and those left.
    std::vector<Value> Everything(int32_t floor) {
        std::vector<Value> all = Entries(Pool(floor));
        const std::vector<Value> fought = Fought(floor);
        all.insert(all.end(), fought.begin(), fought.end());
        return all;
    }
    static std::vector<Value> Members(const Value& encounter) {
        return encounter.Kind() == VALUE_ARRAY ? Entries(encounter) : std::vector<Value>{encounter};
    }
};

// 120 enemies stand in the six pools, no struct twice; the three boxes' plague doctors are three
// more.
TEST_F(MeatPitRecords, EveryEnemyIsAStructOfItsOwn) {
    Build(3);
    std::vector<Value> seen;
    int32_t held = 0;
    for (int32_t f = 0; f < 6; ++f) {
        for (const Value& encounter : Everything(f)) {
            for (const Value& enemy : Members(encounter)) {
                for (const Value& other : seen) EXPECT_FALSE(enemy == other) << "floor " << f << ": " << ConstructorOf(enemy) << " twice";
                seen.push_back(enemy);
                if (ConstructorOf(enemy) == "EnemySummonerBox") {
                    for (const Value& other : seen) EXPECT_FALSE(Value(enemy[v<"Summon">]) == other);
                    seen.push_back(enemy[v<"Summon">]);
                    ++held;
                }
            }
        }
    }
    EXPECT_EQ(int32_t(seen.size()) - held, 120);
    EXPECT_EQ(held, 3);
}

// A card giver holds the card catalogue's entry itself, read as the level is made: the pure
// card's or the dynamite's, so many on each floor.
TEST_F(MeatPitRecords, TheCardGiversHoldTheCatalogueEntriesThemselves) {
    Build(11);
    const Value pure = Card("NeutralPure"), dynamite = Card("SummonDynamite");
    const char* const expected[] = {"NeutralPure", "", "NeutralPure SummonDynamite SummonDynamite",
                                    "NeutralPure SummonDynamite", "NeutralPure", "NeutralPure"};
    for (int32_t f = 0; f < 6; ++f) {
        std::multiset<std::string> held;
        for (const Value& encounter : Everything(f)) {
            for (const Value& enemy : Members(encounter)) {
                if (ConstructorOf(enemy) != "EnemyCardGiver") continue;
                const Value card = enemy[v<"MetaCard">];
                EXPECT_TRUE(card == pure || card == dynamite) << "a copy, not the entry, on floor " << f;
                held.insert(Text(card[v<"Name">]));
            }
        }
        std::string names;
        for (const std::string& name : held) names += (names.empty() ? "" : " ") + name;
        EXPECT_EQ(names, expected[f]) << "floor " << f;
    }
}

// The third floor's boxes each hold a plague doctor of their own that fights on the hero's side,
// made from its own parameters; the boxes themselves take no side.
TEST_F(MeatPitRecords, TheBoxesHoldPlagueDoctorsOfTheirOwnForTheHero) {
    Build(6);
    int32_t groups = 0;
    for (const Value& encounter : Everything(2)) {
        std::vector<Value> held;
        for (const Value& enemy : Members(encounter)) {
            if (ConstructorOf(enemy) != "EnemySummonerBox") continue;
            EXPECT_EQ(Text(enemy[v<"Side">]), "Noone");
            const Value doctor = enemy[v<"Summon">];
            ASSERT_TRUE(doctor.IsStruct());
            EXPECT_EQ(ConstructorOf(doctor), "EnemyGigaPlagueDoctorGood");
            EXPECT_EQ(Text(doctor[v<"Side">]), "Good");
            EXPECT_EQ(StatNow(doctor, v<"Hp">), 300);
            EXPECT_EQ(StatNow(doctor, v<"AttackTime">), 1);
            EXPECT_EQ(StatNow(doctor, v<"Attack">), 3);
            for (const Value& other : held) EXPECT_FALSE(doctor == other);
            held.push_back(doctor);
        }
        if (!held.empty()) {
            ++groups;
            EXPECT_EQ(held.size(), 3u);
        }
    }
    EXPECT_EQ(groups, 1);
}

// The drawn attack times (and the flesh's drawn hit points) are drawn for each enemy: no two
// enemies of one kind in a group share them.
TEST_F(MeatPitRecords, TheDrawnValuesOfAGroupAreDrawnApart) {
    const std::set<std::string> drawn = {"EnemyCursedPlagueDoctor", "EnemyGhost", "EnemyFlesh"};
    for (uint32_t seed : {1u, 2u}) {
        SCOPED_TRACE(seed);
        Build(seed);
        int32_t groups = 0;
        for (int32_t f = 0; f < 6; ++f) {
            for (const Value& encounter : Everything(f)) {
                std::map<std::string, std::vector<Value>> kinds;
                for (const Value& enemy : Members(encounter)) {
                    const std::string kind = ConstructorOf(enemy);
                    // The first floor's giga plague doctors are the only ones with drawn attack times.
                    if (drawn.count(kind) || (f == 0 && kind == "EnemyGigaPlagueDoctor")) kinds[kind].push_back(enemy);
                }
                for (const auto& [kind, enemies] : kinds) {
                    if (enemies.size() < 2) continue;
                    ++groups;
                    std::set<double> times, hps;
                    for (const Value& enemy : enemies) {
                        times.insert(StatNow(enemy, v<"AttackTime">));
                        hps.insert(StatNow(enemy, v<"Hp">));
                    }
                    EXPECT_EQ(times.size(), enemies.size()) << kind << " on floor " << f;
                    if (kind == "EnemyFlesh") {
                        EXPECT_GT(hps.size(), 1u) << "floor " << f;
                    }
                }
            }
        }
        EXPECT_EQ(groups, 15);
    }
}

}  // namespace meat_pit_records_test
}  // namespace game_test
