// The gift events: DevConsole's four gifts (the card, the heal with armour and gold, the draws,
// the rerolls for maximum hp) and PotionSeller's potion among those made available, never the
// lag potion.
#include <string>

#include "game/objects.h"
#include "tests/game/event/late/late_world.h"

namespace game_test {
namespace gift_events_test {

using namespace zvs;

class LateGiftEvents : public LateEventWorld {};

// Answer n opens page n + 1, whose gift is checked after a second answer, 0, has led on to End.
TEST_F(LateGiftEvents, DevConsoleGivesOneOfFour) {
    struct Case {
        int32_t answer;
        const char* hand;
        bool healed;
        // Armour and rerolls are gains over the readings taken before the walk; gold is the final
        // amount, since each case starts from 0.
        double armour, gold, rerolls;
    };
    const Case cases[] = {
        {0, "StealSkill", false, 0, 0, 0},
        {1, "", true, 100, 25, 0},
        {2, "Plain,Plain,Plain", false, 0, 0, 0},
        {3, "", false, 0, 0, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        Fresh();
        SetGold(0);
        const Value hero = Fight()[v<"Hero">];
        // With hp at 3, a heal up to the maximum stands out, and an hp still at 3 shows that the
        // other answers do not heal.
        Value(hero[v<"Stat">][v<"Hp">]).Call(v<"Set">, 3);
        const double maxHp = Stat(hero, v<"MaxHp">), armour = Stat(hero, v<"Armor">), rerolls = Stat(hero, v<"CardReroll">);
        EXPECT_EQ(Walk("DevConsole", {c.answer, 0}), "DevConsole" + std::to_string(c.answer + 1) + " > End");
        EXPECT_EQ(Names(HandCards()), c.hand);
        EXPECT_EQ(Hp(hero), c.healed ? maxHp : 3);
        EXPECT_EQ(Stat(hero, v<"Armor">), armour + c.armour);
        EXPECT_EQ(Gold(), c.gold);
        EXPECT_EQ(Stat(hero, v<"CardReroll">), rerolls + c.rerolls);
        // Answer 3 pays for its rerolls with a random share of maximum hp, so no fixed value can
        // be expected for it here.
        if (c.answer != 3) {
            EXPECT_EQ(Stat(hero, v<"MaxHp">), maxHp);
        }
    }
}

// The rerolls cost 5 to 15 points of maximum hp, each cost in reach; never below 0.
TEST_F(LateGiftEvents, DevConsolesRerollsCostFiveToFifteenMaximumHp) {
    const Value hero = Fight()[v<"Hero">];
    const Value maxHp = hero[v<"Stat">][v<"MaxHp">];
    bool seen[16] = {};
    // The range has eleven whole costs, so 300 entries make it very unlikely that one is missed by
    // chance, provided the draw is roughly even.
    for (int32_t i = 0; i < 300; ++i) {
        // Set back on every pass, because the same hero is used throughout and the costs would
        // otherwise add up.
        maxHp.Call(v<"Set">, 100);
        Enter(Page("DevConsole", 4));
        const double cost = 100 - Value(maxHp[v<"Value">]).AsReal();
        // The assertion must come before the cost is used as an index: it ends the test on a value
        // outside 5 to 15 or with a fraction.
        ASSERT_TRUE(cost >= 5 && cost <= 15 && cost == static_cast<int32_t>(cost)) << cost;
        seen[static_cast<int32_t>(cost)] = true;
    }
    for (int32_t cost = 5; cost <= 15; ++cost) EXPECT_TRUE(seen[cost]) << cost;
    // Even the smallest cost, 5, would take 3 to -2, so a result of 0 shows the floor at work.
    maxHp.Call(v<"Set">, 3);
    Enter(Page("DevConsole", 4));
    EXPECT_EQ(Value(maxHp[v<"Value">]).AsReal(), 0);
}

// The gold of the heal page is 25 times the hero's gold earn.
TEST_F(LateGiftEvents, DevConsolesGoldFollowsTheGoldEarn) {
    // Starting from 10 shows that the gift is added and that only the gift is multiplied: 10 + 25
    // * 2 = 60.
    SetGold(10);
    Value(Fight()[v<"Hero">][v<"Stat">][v<"GoldEarn">]).Call(v<"Set">, 2);
    Enter(Page("DevConsole", 2));
    EXPECT_EQ(Gold(), 60);
}

TEST_F(LateGiftEvents, PotionSellerGivesAPotionMadeAvailable) {
    struct Case {
        std::initializer_list<const char*> available;
        const char* given;  // each of these seen, nothing else
    };
    const Case cases[] = {
        {{"Red"}, "Red2"},
        {{"Blue", "Lag"}, "Blue1"},
        {{"Red", "Blue", "Lag"}, "Blue1,Red2"},
        {{"Lag"}, ""},
        {{}, ""},
    };
    for (const Case& c : cases) {
        // Set once per case, so the choice of potions has to hold through every Fresh in the loop
        // below.
        Potions(c.available);
        std::string seen;
        for (int32_t i = 0; i < 40; ++i) {
            Fresh();
            EXPECT_EQ(Walk("PotionSeller", {0, 0, 1, 0}), "PotionSeller1 > PotionSeller2 > PotionSeller4 > End");
            const std::string got = Artifacts();
            // Collects each distinct result in the order first met; visits that give nothing add
            // nothing, so the cases without a usable potion end with an empty string.
            if (!got.empty() && seen.find(got) == std::string::npos) seen += (seen.empty() ? "" : ",") + got;
        }
        // Which of the two potions turns up first is random, so both orders are brought to the one
        // the case lists.
        if (seen == "Red2,Blue1") seen = "Blue1,Red2";
        EXPECT_EQ(seen, c.given);
    }
}

TEST_F(LateGiftEvents, PotionSellersOtherGifts) {
    EXPECT_EQ(Walk("PotionSeller", {0, 0, 0, 0}), "PotionSeller1 > PotionSeller2 > PotionSeller3 > End");
    EXPECT_EQ(Artifacts(), "EventBadPotion");
    EXPECT_EQ(Names(HandCards()), "");
    // Starts over so that the potion from the first walk is not counted in the second.
    Fresh();
    EXPECT_EQ(Walk("PotionSeller", {0, 0, 2, 0}), "PotionSeller1 > PotionSeller2 > PotionSeller5 > End");
    EXPECT_EQ(Names(HandCards()), "Plain,Plain");
    EXPECT_EQ(Artifacts(), "");
}

TEST_F(LateGiftEvents, FreeLootGivesDrawsOrAReroll) {
    const Value hero = Fight()[v<"Hero">];
    const double rerolls = Stat(hero, v<"CardReroll">);
    EXPECT_EQ(Offered(Page("FreeLoot", 0)), "FreeLoot0_A1,FreeLoot0_A2");
    EXPECT_EQ(Walk("FreeLoot", {0, 0}), "FreeLoot1 > End");
    EXPECT_EQ(Names(HandCards()), "Plain,Plain");
    EXPECT_EQ(Stat(hero, v<"CardReroll">), rerolls);
    // No Fresh between the visits: the hand still holds the first visit's two cards, and the
    // single extra reroll comes from this one.
    EXPECT_EQ(Walk("FreeLoot", {1, 0}), "FreeLoot2 > End");
    EXPECT_EQ(Names(HandCards()), "Plain,Plain");
    EXPECT_EQ(Stat(hero, v<"CardReroll">), rerolls + 1);
}

}  // namespace gift_events_test
}  // namespace game_test
