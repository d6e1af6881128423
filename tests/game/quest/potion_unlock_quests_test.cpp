// The later potion quests on the game's catalogue: what shows each and arms it for a run, what
// its run hook, its hub update or its outside caller counts, and what its award unlocks or
// raises (given again where the award checks that it still holds).
#include <functional>
#include <string>

#include "tests/game/quest/quest_world.h"

namespace game_test {
namespace {

using namespace zvs;

// Adds shortcuts that write the saved state straight into MetaObject, so a row can set up or
// withhold one condition without playing for it. The helpers look things up at the time of the
// call and so keep working across the rebuilds between rows.
class PotionUnlockQuestTest : public QuestWorld {
protected:
    // The returned Value refers to the stored potion: SetPotion writes through it and later
    // lookups see the change.
    Value Potion(const char* name) { return top->Call(fn<"variable_struct_get">, MetaObject()[v<"Potions">], name); }
    void SetPotion(const char* name, const VarName& field, int64_t value) { Potion(name)[field] = top->Call(fn<"int64">, value); }
    void Tickets(int n) { MetaObject()[v<"Tickets">] = n; }
    // Flags come back from a save as numbers.
    void PotionsOn() { MetaObject()[v<"Potion">] = 1; }
    // Sets the first n heroes to 3, the value a hero award leaves, and the rest to 0, so exactly n
    // are open whatever the world held before. An n beyond the list opens the whole list.
    void Heroes(int n) {
        const Value all = Value(MetaObject()[v<"Heroes">][v<"All">]).Call(v<"GetArray">);
        for (int i = 0; i < all.Length(); ++i) all[i][v<"Available">] = top->Call(fn<"int64">, i < n ? 3 : 0);
    }
    // Takes the caster as an argument so that a row can show that an enemy's summons leave the
    // quest at 0.
    void Summons(const Value& caster, int n) {
        for (int i = 0; i < n; ++i) Value(caster[v<"Buffs">]).Call(v<"TriggerSpellSummon">, top->Struct({}));
    }
    void Play(bool curse) { Walk("ListBuffCardPlay", v<"CardPlay">, top->Struct({{v<"Curse">, curse}})); }
    // Goes through Died and lets one frame pass, instead of firing the death trigger by hand, so
    // the hooks are tested against the hero's own way of dying.
    void HeroDies() {
        hero.Get().Call(v<"Died">);
        Frames(1);
    }
    // The level won with that hero class, as the save writes it back (a number) or a win does.
    void WonBy(const char* level, int heroClass, const Value& won) {
        const Value entry = top->Call(fn<"variable_struct_get">, MetaObject()[v<"Levels">], level);
        // The array is read, changed and written back: should the local hold a copy, the change
        // would be lost without the last line.
        Value completed = entry[v<"CompletedByHero">];
        completed[heroClass] = won;
        entry[v<"CompletedByHero">] = completed;
    }
    bool Shown(const char* quest) { return Quest(quest).Call(v<"ShowFunc">).AsBool(); }
};

// A row proves two things: that a nearly complete set of conditions keeps the quest hidden, and
// that the missing one shows it. Some quests appear twice with a different condition held back, so
// that neither can be dropped unnoticed.
TEST_F(PotionUnlockQuestTest, EachQuestShowsOnlyWhenItsOwnConditionsAllHold) {
    struct Case {
        const char* quest;
        std::function<void()> almost;  // every condition but one
        std::function<void()> last;    // the one left
    };
    // Some rows are near misses, not plain omissions. RebornPotionSecondUpgrade is hidden at Lvl 3
    // and shows at 2, so a potion already raised does not offer the step. Open with 2 does not
    // count as open. RoboPotionUpgrade looks at Available: Lvl 2 alone does not show it. Ticket
    // rows stand one under the threshold and then on it, as 19 and 20 for EquipPotion.
    // EventPotionUpgrade turns on the DarkTutorial entry being put at the front of the level list.
    const Case cases[] = {
        {"RebornPotionSecondUpgrade", [this] { SetPotion("RebornPotion", v<"Lvl">, 3); },
         [this] { SetPotion("RebornPotion", v<"Lvl">, 2); }},
        {"EventPotion", [this] { Open("Levels", "Dungeon"); }, [this] { PotionsOn(); }},
        {"EventPotion", [this] { PotionsOn(); Open("Levels", "Dungeon", 2); }, [this] { Open("Levels", "Dungeon"); }},
        {"EventPotionUpgrade", [this] { SetPotion("EventPotion", v<"Available">, 1); },
         [this] { Value(MetaObject()[v<"Levels">][v<"All">]).Call(v<"Insert">, 0, MetaObject()[v<"Levels">][v<"DarkTutorial">]); }},
        {"DamagePotion", [] {}, [this] { PotionsOn(); }},
        {"DamagePotionUpgrade", [this] { Open("Levels", "Nursery"); }, [this] { SetPotion("DamagePotion", v<"Available">, 1); }},
        {"DamagePotionUpgrade", [this] { SetPotion("DamagePotion", v<"Available">, 1); }, [this] { Open("Levels", "Nursery"); }},
        {"DamagePotionSecondUpgrade", [this] { SetPotion("DamagePotion", v<"Lvl">, 3); },
         [this] { SetPotion("DamagePotion", v<"Lvl">, 2); }},
        {"EarnPotion", [] {}, [this] { PotionsOn(); }},
        {"RerollPotion", [this] { Open("Levels", "Maintenance", 2); }, [this] { Open("Levels", "Maintenance"); }},
        {"RoboPotion", [this] { Open("Levels", "Lab", 2); }, [this] { Open("Levels", "Lab"); }},
        {"RoboPotionUpgrade", [this] { SetPotion("RoboPotion", v<"Lvl">, 2); }, [this] { SetPotion("RoboPotion", v<"Available">, 1); }},
        {"BulletTimePotion", [this] { Tickets(12); }, [this] { MetaObject()[v<"BulletTime">] = true; }},
        {"BulletTimePotion", [this] { Tickets(9); MetaObject()[v<"BulletTime">] = true; }, [this] { Tickets(10); }},
        {"ArtifactsPullPotion", [this] { PotionsOn(); Heroes(3); }, [this] { Heroes(4); }},
        {"ArtifactsPullPotion", [this] { Heroes(7); }, [this] { PotionsOn(); }},
        {"SheepPotion", [this] { Open("Levels", "Town"); }, [this] { PotionsOn(); }},
        {"SheepPotion", [this] { PotionsOn(); }, [this] { Open("Levels", "Town"); }},
        {"ZevivuPotion", [this] { Open("Levels", "DarkTutorial", 2); }, [this] { Open("Levels", "DarkTutorial"); }},
        {"EquipPotion", [this] { Tickets(19); }, [this] { Tickets(20); }},
        {"PetPotion", [this] { Tickets(29); }, [this] { Tickets(30); }},
        {"TimeSpeedPotion", [this] { Tickets(39); }, [this] { Tickets(40); }},
        {"ChangeHeroPotion", [this] { Tickets(49); }, [this] { Tickets(50); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.quest);
        TearDown();
        SetUp();
        // The negative check sits between the two steps; without it, a quest that shows from the
        // start would pass.
        c.almost();
        EXPECT_FALSE(Shown(c.quest));
        c.last();
        EXPECT_TRUE(Shown(c.quest));
    }
    // The potions being on shows neither the bullet-time nor the ticket quests by itself.
    TearDown();
    // The last row leaves 50 tickets behind, enough to show EquipPotion, so the world is rebuilt
    // before the flag is tried by itself.
    SetUp();
    PotionsOn();
    for (const char* quest : {"BulletTimePotion", "EquipPotion", "RerollPotion", "RoboPotion"}) EXPECT_FALSE(Shown(quest)) << quest;
}

// The rows share a world, but each sets both the level and the hero, so nothing from the row
// before decides the answer.
TEST_F(PotionUnlockQuestTest, TwoQuestsAreArmedOnlyForTheirOwnLevelAndHero) {
    struct Case {
        const char* quest;
        const char* level;
        int heroClass;
        bool armed;
    };
    // ZevivuPotion needs the level and the hero class together: its two false rows change one of
    // them at a time from the row that passes. RerollPotion is tried with the same class on both
    // levels, so the level alone makes the difference.
    const Case cases[] = {
        {"RerollPotion", "Maintenance", 0, true}, {"RerollPotion", "Lab", 0, false},
        {"ZevivuPotion", "DarkTutorial", 3, true}, {"ZevivuPotion", "DarkTutorial", 2, false},
        {"ZevivuPotion", "Tutorial", 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.quest) + " on " + c.level);
        Choose(c.level);
        MetaObject()[v<"HeroChosen">] = c.heroClass;
        EXPECT_EQ(Quest(c.quest).Call(v<"ActivateCheckFunc">).AsBool(), c.armed);
    }
}

// Three routes lead to a count here: the run hook after Arm, the hub update, and a direct call of
// Set or Add on the quest, which is how outside callers report to it.
TEST_F(PotionUnlockQuestTest, RunHooksHubUpdatesAndOutsideCallersCountTowardsTheGoal) {
    struct Case {
        const char* label;
        const char* quest;
        double before;
        std::function<void()> play;
        double progress;
        bool completed;
    };
    // Arms the quest in the row's own world just before the action. Hub and direct rows stay
    // unwrapped, so that no run hook adds to their result.
    const auto armed = [this](const char* quest, std::function<void()> then) {
        return [this, quest, then] {
            Arm(quest);
            then();
        };
    };
    // Progress stops at the goal: 1500 and 700 spent make 2000, not 2200, and 80 tickets give 25,
    // 40, 50 or 75 depending on the quest. It does not fall either: 21 tickets leave a 22 alone.
    // ChangeHeroPotion counts 0 at 49, one short of showing. For DamagePotionSecondUpgrade the
    // last card before the hero's death must be a curse: curse, card, death gives 0, while card,
    // curse, death gives 1. Event quests count one exact page: Sheeps1 counts, Sheeps0 and Sheeps2
    // do not.
    const Case cases[] = {
        {"the corpse dies", "EventPotion", 0, armed("EventPotion", [this] { Dies("Corpse", "Boss"); }), 1, true},
        {"another boss dies", "EventPotion", 0, armed("EventPotion", [this] { Dies("Fractal", "Boss"); }), 0, false},
        {"the hero dies", "EventPotion", 0, armed("EventPotion", [this] { HeroDies(); }), 0, false},
        {"the selling-soul page", "EventPotionUpgrade", 0, armed("EventPotionUpgrade", [this] { EventChoice("SellingSoul1"); }), 1, true},
        {"another page", "EventPotionUpgrade", 0, armed("EventPotionUpgrade", [this] { EventChoice("SellingSoul0"); }), 0, false},
        {"3 tickets in the hub", "DamagePotion", 0, [this] { PotionsOn(); Tickets(3); Hub("DamagePotion"); }, 3, false},
        {"9 tickets in the hub", "DamagePotion", 0, [this] { PotionsOn(); Tickets(9); Hub("DamagePotion"); }, 5, true},
        {"fewer tickets", "DamagePotion", 4, [this] { PotionsOn(); Tickets(2); Hub("DamagePotion"); }, 4, false},
        {"the fifth ticket at a win", "DamagePotion", 4, armed("DamagePotion", [this] { Tickets(5); LevelWin(); }), 5, true},
        {"the candy man's answer", "DamagePotionUpgrade", 0, [this] { Quest("DamagePotionUpgrade").Call(v<"Set">, 1); }, 1, true},
        {"a curse, a card, a death", "DamagePotionSecondUpgrade", 0,
         armed("DamagePotionSecondUpgrade", [this] { Play(true); Play(false); HeroDies(); }), 0, false},
        {"a card, a curse, a death", "DamagePotionSecondUpgrade", 0,
         armed("DamagePotionSecondUpgrade", [this] { Play(false); Play(true); HeroDies(); }), 1, true},
        {"a curse, an enemy's death", "DamagePotionSecondUpgrade", 0,
         armed("DamagePotionSecondUpgrade", [this] { Play(true); Dies("Rat"); }), 0, false},
        {"a death with nothing played", "DamagePotionSecondUpgrade", 0, armed("DamagePotionSecondUpgrade", [this] { HeroDies(); }), 0,
         false},
        {"1500 then 700 spent", "EarnPotion", 0,
         [this] { Quest("EarnPotion").Call(v<"Add">, 1500); Quest("EarnPotion").Call(v<"Add">, 700); }, 2000, true},
        {"the maintenance won", "RerollPotion", 0, armed("RerollPotion", [this] { LevelWin(); }), 1, true},
        {"the maintenance won before", "RerollPotion", 0,
         [this] { Open("Levels", "Maintenance"); Complete("Maintenance"); Hub("RerollPotion"); }, 1, true},
        {"the maintenance not won", "RerollPotion", 0, [this] { Open("Levels", "Maintenance"); Hub("RerollPotion"); }, 0, false},
        {"the philosopher's page", "RoboPotion", 0, armed("RoboPotion", [this] { EventChoice("RobotPhilosopherAlived0"); }), 1, true},
        {"his next page", "RoboPotion", 0, armed("RoboPotion", [this] { EventChoice("RobotPhilosopherAlived1"); }), 0, false},
        {"three hero summons", "RoboPotionUpgrade", 0, armed("RoboPotionUpgrade", [this] { Summons(hero.Get(), 3); }), 3, false},
        {"an enemy's summons", "RoboPotionUpgrade", 0,
         armed("RoboPotionUpgrade", [this] { Summons(Join("Shaman", 10, 1, 999, "Evil"), 3); }), 0, false},
        {"the fiftieth summon", "RoboPotionUpgrade", 49, armed("RoboPotionUpgrade", [this] { Summons(hero.Get(), 1); }), 50, true},
        {"12 tickets in the hub", "BulletTimePotion", 0,
         [this] { Tickets(12); MetaObject()[v<"BulletTime">] = true; Hub("BulletTimePotion"); }, 12, false},
        {"the fifteenth ticket at a win", "BulletTimePotion", 12, armed("BulletTimePotion", [this] { Tickets(15); LevelWin(); }), 15,
         true},
        {"four heroes", "ArtifactsPullPotion", 0, [this] { PotionsOn(); Heroes(4); Hub("ArtifactsPullPotion"); }, 4, false},
        {"the fifth hero", "ArtifactsPullPotion", 4, [this] { PotionsOn(); Heroes(5); Hub("ArtifactsPullPotion"); }, 5, true},
        {"the sheep's page", "SheepPotion", 0, armed("SheepPotion", [this] { EventChoice("Sheeps1"); }), 1, true},
        {"the sheep's other pages", "SheepPotion", 0, armed("SheepPotion", [this] { EventChoice("Sheeps0"); EventChoice("Sheeps2"); }), 0,
         false},
        {"the dark tutorial won", "ZevivuPotion", 0, armed("ZevivuPotion", [this] { LevelWin(); }), 1, true},
        {"won before with class 3", "ZevivuPotion", 0,
         [this] {
             // The level is opened first because the quest stays hidden without it. The win is
             // then stored as the number 1, which must count just as a boolean would.
             Open("Levels", "DarkTutorial");
             WonBy("DarkTutorial", 3, 1);
             Hub("ZevivuPotion");
         },
         1, true},
        {"won before with class 2", "ZevivuPotion", 0,
         [this] {
             Open("Levels", "DarkTutorial");
             // Here the win is a real boolean but under class 2, so the 0 comes from the class and
             // not from the form of the value.
             WonBy("DarkTutorial", 2, true);
             Hub("ZevivuPotion");
         },
         0, false},
        {"20 tickets in the hub", "EquipPotion", 0, [this] { Tickets(20); Hub("EquipPotion"); }, 20, false},
        {"fewer tickets at a win", "EquipPotion", 22, armed("EquipPotion", [this] { Tickets(21); LevelWin(); }), 22, false},
        {"the win that makes 25", "EquipPotion", 22, armed("EquipPotion", [this] { Tickets(25); LevelWin(); }), 25, true},
        {"80 tickets", "EquipPotion", 0, [this] { Tickets(80); Hub("EquipPotion"); }, 25, true},
        {"80 tickets", "PetPotion", 0, [this] { Tickets(80); Hub("PetPotion"); }, 40, true},
        {"80 tickets", "TimeSpeedPotion", 0, [this] { Tickets(80); Hub("TimeSpeedPotion"); }, 50, true},
        {"80 tickets", "ChangeHeroPotion", 0, [this] { Tickets(80); Hub("ChangeHeroPotion"); }, 75, true},
        {"49 tickets", "ChangeHeroPotion", 0, [this] { Tickets(49); Hub("ChangeHeroPotion"); }, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.quest) + ": " + c.label);
        // Rows leave tickets, flags and hooks behind, so each starts in a new world, and its
        // earlier progress is written there ahead of play.
        TearDown();
        SetUp();
        Quest(c.quest)[v<"NumCurrent">] = c.before;
        c.play();
        EXPECT_EQ(Progress(c.quest), c.progress);
        EXPECT_EQ(Completed(c.quest), c.completed);
    }
}

// Gives an award by hand, compares the potion and the banner, then undoes it to see whether
// IsAwarded notices. Where it does, a second Award must restore the value.
TEST_F(PotionUnlockQuestTest, AnAwardUnlocksOrRaisesItsPotionAndIsGivenAgainWhereItChecksThatItHolds) {
    struct Case {
        const char* quest;
        const char* potion;
        const char* title;
        bool level;  // the award raises Lvl (else it unlocks)
        // What the award must leave in the field it writes: 1 for an unlock, 2 or 3 for a raised
        // level.
        int64_t value;
        bool checked;  // a lost award is noticed
    };
    // Quest and potion are listed apart because their names can differ: upgrades act on the base
    // potion, and ArtifactsPullPotion unlocks ChangeArtifactsPullPotion.
    const Case cases[] = {
        {"RebornPotionSecondUpgrade", "RebornPotion", "PotionUpgrade", true, 3, false},
        {"EventPotion", "EventPotion", "PotionUnlock", false, 1, false},
        {"EventPotionUpgrade", "EventPotion", "PotionUpgrade", true, 2, false},
        {"DamagePotion", "DamagePotion", "PotionUnlock", false, 1, false},
        {"DamagePotionUpgrade", "DamagePotion", "PotionUpgrade", true, 2, false},
        {"DamagePotionSecondUpgrade", "DamagePotion", "PotionUpgrade", true, 3, true},
        {"EarnPotion", "EarnPotion", "PotionUnlock", false, 1, false},
        {"RerollPotion", "RerollPotion", "PotionUnlock", false, 1, false},
        {"RoboPotion", "RoboPotion", "PotionUnlock", false, 1, false},
        {"RoboPotionUpgrade", "RoboPotion", "PotionUpgrade", true, 2, true},
        {"BulletTimePotion", "BulletTimePotion", "PotionUnlock", false, 1, true},
        {"ArtifactsPullPotion", "ChangeArtifactsPullPotion", "PotionUnlock", false, 1, true},
        {"SheepPotion", "SheepPotion", "PotionUnlock", false, 1, false},
        {"ZevivuPotion", "ZevivuPotion", "PotionUnlock", false, 1, false},
        {"EquipPotion", "EquipPotion", "PotionUnlock", false, 1, false},
        {"PetPotion", "PetPotion", "PotionUnlock", false, 1, false},
        {"TimeSpeedPotion", "TimeSpeedPotion", "PotionUnlock", false, 1, false},
        {"ChangeHeroPotion", "ChangeHeroPotion", "PotionUnlock", false, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.quest);
        TearDown();
        SetUp();
        const Value unlocks = Value(45)[v<"Unlocks">];
        const VarName& lvl = v<"Lvl">;
        const VarName& available = v<"Available">;
        // field is the one the award is expected to write and the one undone later; other is
        // compared once, to catch side effects.
        const VarName& field = c.level ? lvl : available;
        const VarName& other = c.level ? available : lvl;
        // An upgrade writes its level whatever the potion holds.
        if (c.level) SetPotion(c.potion, v<"Lvl">, 1);
        const Value quest = Quest(c.quest);
        quest[v<"Completed">] = true;
        quest.Call(v<"Award">);
        // Upgrade rows start at level 1, which tells writing from adding: a second upgrade must
        // reach 3, where one step up would give 2.
        EXPECT_TRUE(Value(Potion(c.potion)[field]) == c.value);
        // An upgrade leaves Available at 0, so it does not unlock the potion by itself; an unlock
        // also brings Lvl to 1.
        EXPECT_EQ(Value(Potion(c.potion)[other]).AsReal(), c.level ? 0 : 1);
        const Value banner = unlocks.Call(v<"Find">, unlocks.Call(v<"Length">) - 1);
        EXPECT_EQ(Text(banner[v<"Title">]), c.title);
        EXPECT_EQ(Text(banner[v<"Name">]), c.potion);
        EXPECT_EQ(Value(banner[v<"Sprite">]).AsInt32(), 1180);
        EXPECT_TRUE(quest.Call(v<"IsAwarded">).AsBool());
        // Takes the award back while Completed stays true, with Lvl at 1 or Available at 0. Quests
        // whose row says checked is false must still answer that they are awarded.
        SetPotion(c.potion, field, c.level ? 1 : 0);
        EXPECT_EQ(quest.Call(v<"IsAwarded">).AsBool(), !c.checked);
        if (!c.checked) continue;
        // The next hub pass gives it again.
        quest.Call(v<"Award">);
        EXPECT_TRUE(Value(Potion(c.potion)[field]) == c.value);
    }
}

}  // namespace
}  // namespace game_test
