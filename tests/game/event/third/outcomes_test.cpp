// What each way through the tower and bridge events gives and costs: the pages it passes, the
// cards put into the hand, the artifacts put on, the buffs the hero ends with and the hit points
// he loses (the random picks scripted: irandom and choose take their first value unless told).
#include <string>

#include "tests/game/event/third/third_world.h"

namespace game_test {
namespace outcomes_test {

using namespace zvs;

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class ThirdOutcomes : public ThirdWorld {};

// Runs one table of cases, each in a renewed world. All checks are EXPECTs, so a row that fails
// does not keep the later rows from running.
TEST_F(ThirdOutcomes, EachWayThroughGivesAndCostsWhatItSays) {
    struct Case {
        // The key the event is started by. Its pages may carry another name: ComicGuys walks
        // through FunnyGuys1.
        const char* event;
        // Random draws in the order the event makes them; once they run out the first choice is
        // taken. BeforeDeath with {4} gets CursedCombo from index 4 and then CursedCardPlayHurt
        // twice from index 0. An initializer_list does not own its elements: they live here
        // because the named array is brace-initialised in place, and a Case copied out of this
        // test would be left pointing at dead ones.
        std::initializer_list<int32_t> picks;
        // One answer index per step, beginning on the opening page, so there are as many answers
        // as steps in the path. NoHumanity with {1, 0} goes to NoHumanity2 on answer 1 and ends on
        // answer 0.
        std::initializer_list<int32_t> answers;
        // Where each answer led, joined by " > "; the opening page itself is not listed. The text
        // is compared exactly, so the dots in one EternalResistance row are literal and not a
        // wildcard. Memories stops without End because its answers go back and forth between two
        // pages.
        const char* path;
        // The whole hand in order, repeats included, so an extra card or a changed order fails the
        // row.
        const char* hand;
        const char* artifacts;
        // Stacked death shows as one entry with its count, as in Death5, while revivals are listed
        // one by one, as in [Rebirth,Rebirth].
        const char* buffs;
        // Health before the walk minus health after it, so a gain would be negative. It is
        // compared exactly, without tolerance.
        double hpLost;
    };
    const char* plain3 = "Plain,Plain,Plain";
    // Several rows for one event follow its different branches, and some reach the same end by
    // another route: RunExhausted with {0, 0} goes straight to page 1, and with {1, 1, 0, 0} gets
    // there through pages 2 and 3, for the same cards and the same Death5. A changed outcome on a
    // shared page therefore has to be updated in each row that passes it.
    const Case cases[] = {
        {"NoHumanity", {}, {2}, "End", "", "", "[]", 0},
        {"NoHumanity", {}, {1, 0}, "NoHumanity2 > End", "", "AttackForRadiation", "[Radiation15]", 0},
        {"OtherCharacter", {}, {0, 1, 0}, "OtherCharacter1 > OtherCharacter3 > End", "", "ChanceReborn", "[]", 0},
        {"ControlPanel", {2, 3, 0}, {1, 0, 0}, "ControlPanel2 > ControlPanel3 > End", "NeutralBanana,NeutralPoison,LittlePepsi", "", "[]", 0},
        {"ControlPanel", {}, {2}, "End", "", "", "[]", 0},
        {"OldWorld", {}, {0, 1, 0, 0}, "OldWorld1 > OldWorld2 > OldWorld3 > End", "AttackSelfKillEnemies", "", "[]", 1},
        {"OldWorld", {}, {1, 0, 1}, "OldWorld1 > OldWorld2 > End", "", "NeutralDrawMore", "[]", 1},
        {"RunExhausted", {}, {0, 0}, "RunExhausted1 > End", plain3, "", "[Death5]", 0},
        {"RunExhausted", {}, {1, 1, 0, 0}, "RunExhausted2 > RunExhausted3 > RunExhausted1 > End", plain3, "", "[Death5]", 0},
        {"RunExhausted", {}, {1, 0, 1, 0}, "RunExhausted2 > RunExhausted3 > RunExhausted4 > End", "", "FightStartCompanion", "[]", 0},
        {"LivingTryDestroy", {}, {1, 0, 0, 0}, "LivingTryDestroy1 > LivingTryDestroy2 > LivingTryDestroy3 > End", plain3, "", "[Death5]", 0},
        {"LivingTryDestroy", {}, {0, 1, 1, 0}, "LivingTryDestroy1 > LivingTryDestroy2 > LivingTryDestroy4 > End",
         "SummonDynamite,SummonDynamite,SummonDynamite", "", "[]", 0},
        {"AfterDeath", {}, {0, 0}, "AfterDeath1 > End", "", "", "[Rebirth,Rebirth]", 0},
        {"AfterDeath", {}, {1, 0}, "AfterDeath1 > End", "", "", "[Death3,Rebirth,Rebirth]", 0},
        {"AfterDeath", {}, {2, 0}, "AfterDeath1 > End", "", "", "[Death3,Rebirth,Rebirth]", 0},
        {"IsItReal", {}, {1, 2}, "IsItReal1 > End", plain3, "", "[Death2]", 0},
        {"IsItReal", {}, {0, 0, 0}, "IsItReal1 > IsItReal2 > End", "", "EventTripleOrNonePlayCard", "[Death2]", 0},
        {"IsItReal", {}, {2, 1, 0}, "IsItReal1 > IsItReal3 > End", "", "", "[Death2,-]", 0},
        {"NoDoors", {0, 3, 0}, {0, 0, 0}, "NoDoors1 > NoDoors2 > End", "CursedCardPlayHurt,CursedPoison,CursedCardPlayHurt",
         "EventGetDamageAttackUp", "[]", 0},
        {"NoDoors", {}, {0, 1, 2}, "NoDoors1 > NoDoors3 > End", plain3, "", "[]", 0},
        {"NoDoors", {}, {0, 1, 1, 0}, "NoDoors1 > NoDoors3 > NoDoors4 > End", "", "", "[-]", 0},
        {"HeyTutorial", {}, {0, 0, 1, 0}, "HeyTutorial1 > HeyTutorial2 > HeyTutorial3 > End", "CursedOneHp,HpUpDiscardAll", "", "[]", 0},
        {"HeyTutorial", {}, {0, 1, 0, 1}, "HeyTutorial1 > HeyTutorial2 > HeyTutorial3 > End", plain3, "", "[]", 0},
        {"Memories", {}, {1, 0, 1, 0, 1}, "Memories1 > Memories2 > Memories1 > Memories2 > Memories1", "", "", "[]", 0},
        {"CriminalBunch", {}, {1, 1, 0, 0}, "CriminalBunch1 > CriminalBunch2 > CriminalBunch3 > End", "", "", "[Chill]", 0},
        {"CriminalBunch", {}, {0, 0, 1, 0}, "CriminalBunch1 > CriminalBunch2 > CriminalBunch4 > End", "AttackSelfKillEnemies", "", "[]", 0},
        {"EternalResistance", {}, {0, 0, 0}, "EternalResistance1 > EternalResistance2 > End",
         "CursedVulnerability,CursedVulnerability,CursedVulnerability", "EventSpdDownAttackUp", "[]", 0},
        {"EternalResistance", {}, {1, 1, 0}, "EternalResistance1 > ... > End", plain3, "", "[]", 0},
        {"VoiceInHeadAgain", {}, {0, 0, 0, 0, 0}, "VoiceInHeadAgain1 > VoiceInHeadAgain2 > VoiceInHeadAgain3 > VoiceInHeadAgain4 > End", "", "",
         "[Chill]", 0},
        {"VoiceInHeadAgain", {}, {0, 1, 0}, "VoiceInHeadAgain1 > VoiceInHeadAgain5 > End", "Parasite", "AttackDealPercentDamage", "[]", 0},
        {"VoiceInHeadAgain", {}, {0, 0, 0, 1, 0}, "VoiceInHeadAgain1 > VoiceInHeadAgain2 > VoiceInHeadAgain3 > VoiceInHeadAgain5 > End",
         "Parasite", "AttackDealPercentDamage", "[]", 0},
        {"RobotPhilosopher", {}, {0, 1, 1, 0, 0}, "RobotPhilosopher1 > RobotPhilosopher2 > RobotPhilosopher3 > RobotPhilosopher4 > End", "",
         "EventChanceReflect", "[Rebirth]", 0},
        {"RobotPhilosopherAlived", {}, {0, 0, 0}, "RobotPhilosopherAlived1 > RobotPhilosopherAlived2 > End", "Plain,Plain,Plain,Plain,Plain", "",
         "[]", 0},
        {"ReligiousScientist", {}, {0, 0, 0}, "ReligiousScientist1 > ReligiousScientist2 > End", plain3, "", "[]", 0},
        {"ReligiousScientist", {}, {1, 1, 0}, "ReligiousScientist4 > ReligiousScientist6 > End",
         "CursedPoison,CursedPoison,CursedPoison,CursedPoison,CursedPoison", "PoisonUp", "[]", 0},
        {"ReligiousScientist", {}, {1, 0, 0, 0}, "ReligiousScientist4 > ReligiousScientist5 > ReligiousScientist6 > End",
         "CursedPoison,CursedPoison,CursedPoison,CursedPoison,CursedPoison", "PoisonUp", "[]", 0},
        {"ChemicalStation", {}, {0, 2, 2, 0}, "ChemicalStation1 > Stay Here > Stay Here > Stay Here", "", "", "[]", 0},
        {"AAAAA", {0}, {0, 1, 0}, "AAAAA1 > AAAAA2 > End", "Parasite", "EventTripleOrNonePlayCard", "[]", 0},
        {"AAAAA", {1}, {1, 0, 0}, "AAAAA1 > AAAAA2 > End", "AttackSelfKillEnemies,Parasite", "", "[]", 0},
        {"AAAAA", {2}, {0, 0, 0}, "AAAAA1 > AAAAA2 > End", "Parasite", "EventAttackUpForCurse", "[]", 0},
        {"BoundlessEmptiness", {}, {1, 2}, "BoundlessEmptiness1 > End", "", "PoisonUp", "[]", 0},
        {"BoundlessEmptiness", {1, 2, 5}, {0, 0, 0, 0}, "BoundlessEmptiness1 > BoundlessEmptiness2 > BoundlessEmptiness3 > End",
         "CursedOneHp,CursedVulnerability,CursedDiscard", "EventAttackUpForCurse", "[]", 0},
        {"BoundlessEmptiness", {}, {0, 1, 1, 0}, "BoundlessEmptiness1 > BoundlessEmptiness2 > BoundlessEmptiness4 > End",
         "CursedCardPlayHurt,CursedCardPlayHurt,CursedCardPlayHurt", "EventAttackUpForCurse", "[]", 0},
        {"BeforeDeath", {4}, {1, 0, 1, 0}, "BeforeDeath1 > BeforeDeath2 > BeforeDeath3 > End", "CursedCombo,CursedCardPlayHurt,CursedCardPlayHurt",
         "EventAttackUpForCurse", "[]", 0},
        {"ComicGuys", {}, {0, 1, 0}, "FunnyGuys1 > FunnyGuys3 > End", "CursedCardPlayHurt,CursedCardPlayHurt,CursedCardPlayHurt",
         "EventAttackUpForCurse", "[]", 0},
        {"ComicGuys", {}, {0, 0, 0}, "FunnyGuys1 > FunnyGuys2 > End", "CursedCardPlayHurt,CursedCardPlayHurt,CursedCardPlayHurt",
         "EventAttackUpForCurse", "[]", 0},
        {"TowerTwo", {}, {1, 2, 0}, "TowerTwo1 > TowerTwo4 > End", "AttackAll,AttackAll,AttackAll", "", "[]", 0},
        {"TowerFree", {2, 0, 1}, {0, 2, 0}, "TowerFree1 > TowerFree4 > End", "BashExhaust,AttackAndBash,StunAmmo", "", "[]", 0},
        {"TowerFour", {}, {2, 0}, "TowerFour3 > End", "", "", "[AttackUp]", 0},
    };
    for (const Case& c : cases) {
        // Names the event and its expected path in any failure below, since the checks alone would
        // print two values with no hint of the row.
        SCOPED_TRACE(std::string(c.event) + " " + c.path);
        // Comes before everything else in the round, so that buffs, artifacts and lost health from
        // the previous row do not count in this one.
        Fresh();
        // Emptied after the renewal, so what is compared later is what the event itself put there.
        HandCards().Call(v<"Clear">);
        // Scripted after the renewal and before the walk, so that the first value goes to the
        // event's own first draw.
        Picks(c.picks);
        // Has to be read between the renewal and the walk: earlier it would belong to the previous
        // row's hero, later the cost would already be taken.
        const double hp = Hp(Fight()[v<"Hero">]);
        // This check also does the work: it plays the event through, and the four checks after it
        // read the state it leaves, so it cannot be moved below them.
        EXPECT_EQ(Walk(c.event, c.answers), c.path);
        EXPECT_EQ(HandNames(), c.hand);
        EXPECT_EQ(Artifacts(), c.artifacts);
        EXPECT_EQ(Buffs(), c.buffs);
        // The hero is fetched again from the fight, so the health is read from whoever holds that
        // place once the event is over. In the OldWorld rows the difference is 1.
        EXPECT_EQ(hp - Hp(Fight()[v<"Hero">]), c.hpLost);
    }
}

}  // namespace outcomes_test
}  // namespace game_test
