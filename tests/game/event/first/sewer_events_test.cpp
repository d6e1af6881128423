// The sewer's deeper events: RadiactiveSlime's gear given up for radiation (offered only to a
// hero who wears some), RadiactiveCards' ten doses and what follows them, Tentacles' shield,
// SplinterDefeated's weapon unlocked once and for good or its artifact, Splinter's cards, and
// SewersEnd's three boons that last three fights.
#include <string>

#include "tests/game/event/first/event_world.h"

namespace game_test {
namespace sewer_events_test {

using namespace zvs;

class SewerEvents : public EventWorld {
protected:
    // A test gear item of the slot worn by the hero, as the factory makes it.
    void Wear(int32_t slot) {
        const Value entry = Meta()[v<"Gears">][v<"WeaponShowel">];
        entry[v<"Type">] = slot;
        top->Call(script<"CreateGear">, entry).Call(v<"Equip">);
        entry[v<"Type">] = 0;
    }
    void Dose(double amount) {
        const Value hero = Fight()[v<"Hero">];
        Spell(hero, v<"Radiation">).Call(v<"Play">, hero, amount);
    }
};

// Offered to a hero who wears any gear; each item worn goes (its slot emptied) with five radiation.
TEST_F(SewerEvents, TheSlimeEatsTheWornGearForRadiation) {
    struct Case {
        std::initializer_list<int32_t> worn;
        double before;
        const char* offered;
        const char* buffs;
    };
    const char* all = "RadiactiveSlime0_A1,RadiactiveSlime0_A2,RadiactiveSlime0_A3";
    const Case cases[] = {
        {{}, 0, "RadiactiveSlime0_A2,RadiactiveSlime0_A3", ""},
        {{2}, 8, all, "[Radiation3]"},
        {{0, 1}, 12, all, "[Radiation2]"},
        {{0, 1, 2}, 12, all, "[Radiation]"},
        {{0}, -1, all, "[Radiation]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.buffs);
        Fresh();
        for (int32_t slot : c.worn) Wear(slot);
        if (c.before >= 0) Dose(c.before);
        EXPECT_EQ(Offered(Page("RadiactiveSlime", 0)), c.offered);
        if (c.worn.size() == 0) continue;
        Walk("RadiactiveSlime", {0});
        ClearPass();
        EXPECT_EQ(HeroBuffs(), c.buffs);
        EXPECT_EQ(Gear(), "Template,Template,Template");
    }
}

// Ten doses of 2, a card each; the eleventh shows the last page with its sound, and gives
// nothing; the count goes on over a second visit; a shield takes a dose but not its card.
TEST_F(SewerEvents, RadiactiveCardsGivesTenDosesAndThenItsLastPage) {
    const Value first = Page("RadiactiveCards", 0);
    Enter(Page("Tentacles", 1));
    for (int32_t click = 1; click <= 6; ++click) EXPECT_EQ(Take(first, 0), "Stay Here");
    EXPECT_EQ(HeroBuffs(), "[Radiation10]");
    EXPECT_EQ(HandCards().Call(v<"Length">).AsInt32(), 6);
    EXPECT_EQ(Take(first, 1), "End");
    ClearCalls();
    for (int32_t click = 7; click <= 10; ++click) Take(first, 0);
    EXPECT_EQ(HeroBuffs(), "[Radiation18]");
    EXPECT_EQ(Text(first[v<"Count">]), "0");
    EXPECT_EQ(Calls().find("show"), std::string::npos) << Calls();
    ClearCalls();
    EXPECT_EQ(Take(first, 0), "Stay Here");
    EXPECT_EQ(Calls(), "show RadiactiveCards1;sound 205;");
    EXPECT_EQ(HeroBuffs(), "[Radiation18]");
    EXPECT_EQ(HandCards().Call(v<"Length">).AsInt32(), 10);
}

// The shield shows its icon without a number and takes the next positive dose whole; a dose of
// 0 or less leaves it; two shields take two doses.
TEST_F(SewerEvents, TentaclesShieldTakesTheNextDose) {
    Enter(Page("Tentacles", 1));
    const Value shield = BuffNamed(Fight()[v<"Hero">], "ClearNextRadiation");
    EXPECT_EQ(Shown(shield.Call(v<"GetDrawVar">)), "[67,0,-4]");
    Enter(Page("Tentacles", 1));
    Dose(0);
    Dose(-3);
    EXPECT_EQ(HeroBuffs(), "[ClearNextRadiation,ClearNextRadiation,Radiation]");
    Dose(4);
    Dose(4);
    ClearPass();
    EXPECT_EQ(HeroBuffs(), "[Radiation]");
    Dose(4);
    EXPECT_EQ(HeroBuffs(), "[Radiation4]");
}

// The weapon is offered while it is locked: taking it unlocks it and saves at once, and gives the
// hero nothing now; from then on only the artifact is offered.
TEST_F(SewerEvents, SplinterDefeatedUnlocksTheWeaponOnceOrGivesTheArtifact) {
    const Value page = Page("SplinterDefeated", 0);
    const Value weapon = Meta()[v<"Gears">][v<"WeaponNinjaTurtle">];
    EXPECT_EQ(Offered(page), "SplinterDefeated0_A1,SplinterDefeated0_A2");
    EXPECT_EQ(Take(page, 0), "End");
    EXPECT_EQ(Text(weapon[v<"Available">]), "3");
    EXPECT_EQ(Calls(), "save 1;");
    EXPECT_EQ(Gear(), "Template,Template,Template");
    EXPECT_EQ(Artifacts(), "");
    EXPECT_EQ(Offered(page), "SplinterDefeated0_A2");
    weapon[v<"Available">] = 1;
    EXPECT_EQ(Offered(page), "SplinterDefeated0_A2");
    EXPECT_EQ(Take(page, 1), "End");
    EXPECT_EQ(Artifacts(), "EventRadiationProtection");
    EXPECT_EQ(Walk("Splinter", {1}), "Splinter2");
    EXPECT_EQ(Names(HandCards()), "Plain,Plain,Plain");
}

// Each boon is given as its page opens, shows the fights left and goes at the third fight's end;
// the berserk it brings is on at once and goes with it; the dodge is played once, when it is
// given; the card-take boon keeps one more card to take while it is updated.
TEST_F(SewerEvents, SewersEndsBoonsLastThreeFights) {
    struct Case {
        int32_t page;
        const char* name;
        const char* given;
        const char* icon;
        const char* after;
    };
    const Case cases[] = {{1, "GiveBerserk", "[Berserk,GiveBerserk]", "[728,8,", "[]"},
                          {2, "GiveDodge", "[Dodge,GiveDodge]", "[728,17,", "[]"},
                          {3, "", "[-]", "[728,19,", "[]"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        Fresh();
        const Value hero = Fight()[v<"Hero">];
        const double take = Stat(hero, v<"CardTake">);
        Enter(Page("SewersEnd", c.page));
        EXPECT_EQ(HeroBuffs(), c.given);
        const Value boon = BuffNamed(hero, c.name);
        for (int32_t left = 3; left > 0; --left) {
            EXPECT_EQ(Shown(boon.Call(v<"GetDrawVar">)), c.icon + std::to_string(left) + "]");
            Frames(1);
            if (c.page == 3) {
                EXPECT_EQ(Stat(hero, v<"CardTake">), take + 1);
            }
            EndFight();
        }
        EXPECT_EQ(HeroBuffs(), c.after);
        Frames(1);
        EXPECT_EQ(Stat(hero, v<"CardTake">), take);
    }
}

// The dodge boon plays its dodge when given and never at a fight's start.
TEST_F(SewerEvents, TheDodgeBoonDodgesOnlyWhenGiven) {
    const Value hero = Fight()[v<"Hero">];
    const Value ear = Ear(hero);
    Heard(ear);
    Enter(Page("SewersEnd", 2));
    const std::string given = Heard(ear);
    EXPECT_NE(given.find("Dodge"), std::string::npos) << given;
    for (Value buff : Value(Value(Fight()[v<"ListBuffFightStart">]).Call(v<"GetArray">)).Elements())
        EXPECT_NE(Text(buff[v<"Name">]), "GiveDodge");
}

}  // namespace sewer_events_test
}  // namespace game_test
