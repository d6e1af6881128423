// Bloodsucker4000: every pull's price and result, the ten counted pulls shared across visits,
// and the once-only results whose slots then give nothing.
#include <string>

#include "game/objects.h"
#include "tests/game/event/late/late_world.h"

namespace game_test {
namespace slot_machine_events_test {

using namespace zvs;

class SlotMachineEvents : public LateEventWorld {
protected:
    Value First() { return Page("Bloodsucker4000", 0); }
    std::string Slots() { return Shown(First()[v<"_chose">]); }
};

// Each result costs 5 hp first, then gives; the counted ones use up a pull.
TEST_F(SlotMachineEvents, EachResultsPriceAndReward) {
    struct Case {
        int32_t page;
        double hp;  // from 50
        const char* hand;
        const char* buffs;
        const char* artifacts;
        int32_t pets;
        double count;
        const char* slots;
    };
    const char* all = "[1,2,3,4,5,6,7,8]";
    const Case cases[] = {
        {1, 45, "", "[]", "", 0, 9, all},
        {2, 45, "", "[AttackUp]", "", 0, 9, all},
        {3, 45, "", "[SpdUp]", "", 0, 9, all},
        {4, 45, "Plain,Plain", "[]", "", 0, 9, all},
        {5, 55, "", "[]", "", 0, 9, all},
        {6, 45, "", "[]", "EventBandits", 0, 10, "[1,2,3,4,5,1,7,8]"},
        {7, 45, "", "[]", "", 1, 10, "[1,2,3,4,5,6,1,8]"},
        {8, 45, "", "[]", "Red2", 0, 10, "[1,2,3,4,5,6,7,1]"},
    };
    Potions({"Red"});
    const Value all_ = New(script<"List">);
    all_.Call(v<"Add">, top->Call(fn<"variable_struct_get">, Meta()[v<"Artifacts">], "EventBandits"));
    Meta()[v<"Artifacts">][v<"All">] = all_;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        Fresh();
        table = New(script<"EventStock">);
        objects::LevelControl[v<"EventFactory">] = table.Get();
        const Value hero = Fight()[v<"Hero">];
        Value(hero[v<"Stat">][v<"MaxHp">]).Call(v<"Set">, 100);
        Value(hero[v<"Stat">][v<"Hp">]).Call(v<"Set">, 50);
        const int32_t pets = Pets();
        Enter(Page("Bloodsucker4000", c.page));
        EXPECT_EQ(Hp(hero), c.hp);
        EXPECT_EQ(Names(HandCards()), c.hand);
        EXPECT_EQ(HeroBuffs(), c.buffs);
        EXPECT_EQ(Artifacts(), c.artifacts);
        EXPECT_EQ(Pets() - pets, c.pets);
        EXPECT_EQ(Value(First()[v<"Count">]).AsReal(), c.count);
        EXPECT_EQ(Slots(), c.slots);
    }
}

// Every page offers the pull and the way out under page 0's keys; a pull reaches the result
// pages by their slots, only page 1 once every once-only result is spent.
TEST_F(SlotMachineEvents, APullLandsOnASlotsPage) {
    for (int32_t page = 0; page < 9; ++page)
        EXPECT_EQ(Offered(Page("Bloodsucker4000", page)), "Bloodsucker40000_A1,Bloodsucker40000_A2") << page;
    std::string seen;
    for (int32_t i = 0; i < 300; ++i) {
        const Value to = Value(Value(Page("Bloodsucker4000", 3)[v<"Answers">])[0].Call(v<"GotoFunc">));
        const std::string key = Text(to[v<"Text">]);
        if (seen.find(key) == std::string::npos) seen += key + ";";
    }
    for (int32_t page = 1; page <= 8; ++page)
        EXPECT_NE(seen.find("Bloodsucker4000" + std::to_string(page)), std::string::npos) << page;
    Value chose = First()[v<"_chose">];
    for (int32_t i = 5; i < 8; ++i) chose[i] = 1;
    First()[v<"_chose">] = chose;
    int32_t empties = 0;
    for (int32_t i = 0; i < 800; ++i)
        empties += Text(Value(Value(Value(First()[v<"Answers">])[0].Call(v<"GotoFunc">))[v<"Text">])) == "Bloodsucker40001";
    EXPECT_GT(empties, 330);
    EXPECT_LT(empties, 470);
}

// The tenth counted result still gives, then the closing page shows; the count carries over to a
// later visit, whose first counted result closes at once; once-only results do not count.
TEST_F(SlotMachineEvents, TheTenthCountedPullCloses) {
    Potions({"Red"});
    for (int32_t i = 0; i < 9; ++i) Enter(Page("Bloodsucker4000", 2));
    Enter(Page("Bloodsucker4000", 8));
    EXPECT_EQ(Calls().find("show"), std::string::npos) << Calls();
    Enter(Page("Bloodsucker4000", 4));
    EXPECT_NE(Calls().find("show Bloodsucker30007;"), std::string::npos) << Calls();
    EXPECT_EQ(Names(HandCards()), "Plain,Plain");
    ClearCalls();
    Enter(Page("Bloodsucker4000", 1));
    EXPECT_NE(Calls().find("show Bloodsucker30007;"), std::string::npos) << Calls();
}

}  // namespace slot_machine_events_test
}  // namespace game_test
