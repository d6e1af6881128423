// The meat pit's bosses: Zevivu's form of each floor with its stats, the sharpshooters three of
// their own, a fresh boss at every call, none past the sixth floor; the boss stages made with the
// level hold them.
#include <cstdio>
#include <string>

#include "tests/game/level/meat_pit/meat_pit_world.h"

namespace game_test {
namespace meat_pit_bosses_test {

using namespace zvs;

class MeatPitBosses : public MeatPitWorld {
protected:
    // A List of bosses: "Constructor hp attack-time attack", " + " between.
    std::string Bosses(const Value& list) {
        std::string out;
        for (Value boss : Value(list.Call(v<"GetArray">)).Elements()) {
            char stats[64];
            std::snprintf(stats, sizeof stats, " %g %g %g", StatNow(boss, v<"Hp">), StatNow(boss, v<"AttackTime">), StatNow(boss, v<"Attack">));
            out += (out.empty() ? "" : " + ") + ConstructorOf(boss) + stats;
        }
        return out;
    }
};

TEST_F(MeatPitBosses, EachFloorHasItsZevivuMadeFreshAtEveryCall) {
    Build(5);
    const Value level = Level();
    const char* const accurate = "ZadedOdavidAccurate 1000 1 1";
    const std::string expected[] = {"ZadedOdavidGPU 120 1 5",
                                    "ZadedOdavidGetOneDamage 50 1 10",
                                    std::string(accurate) + " + " + accurate + " + " + accurate,
                                    "ZadedOdavidGiga 2500 5 25",
                                    "ZadedOdavidCopyCardEffect 25000 1.5 100",
                                    "ZadedOdavidScript 100000 5 1000"};
    for (int32_t f = 0; f < 6; ++f) {
        SCOPED_TRACE(f);
        const Value first = level.Call(v<"SetBoss">, f);
        EXPECT_EQ(Bosses(first), expected[f]);
        EXPECT_EQ(Bosses(Stage(f, 4)[v<"Enemies">]), expected[f]) << "the boss stage";
        const Value again = level.Call(v<"SetBoss">, f);
        EXPECT_FALSE(first.Call(v<"Find">, 0) == again.Call(v<"Find">, 0));
    }
    const Value three = Value(level.Call(v<"SetBoss">, 2)).Call(v<"GetArray">);
    EXPECT_FALSE(Value(three[0]) == Value(three[1]));
    EXPECT_FALSE(Value(three[1]) == Value(three[2]));
    EXPECT_FALSE(Value(three[0]) == Value(three[2]));
    // What New Game Plus knows the second floor's boss by, and the giant's revivals.
    EXPECT_EQ(Text(Value(level.Call(v<"SetBoss">, 1)).Call(v<"Find">, 0)[v<"Name">]), "ZevivuGetOneDamage");
    EXPECT_EQ(Value(Value(level.Call(v<"SetBoss">, 3)).Call(v<"Find">, 0)[v<"Reborn">]).AsInt32(), 5);
    for (int32_t f : {-1, 6, 9}) EXPECT_EQ(Value(level.Call(v<"SetBoss">, f)).Call(v<"Length">).AsInt32(), 0) << f;
}

}  // namespace meat_pit_bosses_test
}  // namespace game_test
