// The curse base: every catalogue entry makes its curse at the entry's level; a later take of the
// same curse replaces the held copy of a lower level and nothing else; the numbers and texts of
// every curse follow the level at the moment they are read, level 0 reading the first level's.
#include <string>
#include <vector>

#include "tests/game/curse/curse_world.h"

namespace curse {
RValue& zvs_GlobalScript_CurseStock(QZObjectBase* self, QZObjectBase* other, RValue& result, int32_t argc, RValue** args);
}  // namespace curse

namespace game_test {
namespace curse_test {

using namespace zvs;

class CurseBase : public CurseWorld {};

// The catalogue's twenty curses in its order: the icon frame is the place, the last level and the
// pool list are the entry's; each curse shows its level on its icon and is bound under its own
// name by the stock's top-level code.
TEST_F(CurseBase, EachEntryMakesItsCurseAtTheEntrysLevel) {
    struct Case {
        const char* key;
        int32_t maxLvl;
        bool enemy;
    };
    const Case cases[] = {
        {"ReduceDefense", 3, false},        {"DiscardCards", 3, false},       {"CardBlock", 3, false},
        {"WinOrDie", 3, false},             {"DeleteArtifact", 3, false},     {"ReduceCardTake", 3, false},
        {"ExhaustDeck", 3, false},          {"ReduceAttack", 3, false},       {"DegradeEquip", 2, false},
        {"Radiation", 3, false},            {"BulletTimeOff", 1, false},      {"ReduceMaxHp", 2, false},
        {"SetAttackSpeed", 3, false},       {"FpsDown", 1, false},            {"EnemiesSpdUp", 3, true},
        {"EnemiesDoubleSkill", 1, true},    {"EnemiesResurect", 3, true},     {"EnemiesCardPlay", 3, true},
        {"EnemiesTimeIncreasePower", 3, true}, {"EnemiesLoadBullets", 2, true},
    };
    Obj global(GlobalStruct_Get());
    RValue result;
    result.InitUndefined();
    curse::zvs_GlobalScript_CurseStock(global.ptr, global.ptr, result, 0, nullptr);
    int32_t frame = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const Value entry = EntryOf(c.key);
        EXPECT_EQ(Value(entry[v<"CurseEnemy">]).AsBool(), c.enemy);
        const Value curse = Make(c.key, 1);
        const Value constructor = ScriptByName((std::string("Curse") + c.key).c_str());
        ASSERT_TRUE(constructor.IsMethod());
        EXPECT_TRUE(top->Call(fn<"is_instanceof">, curse, constructor).AsBool());
        EXPECT_TRUE(curse.IsInstanceof(script<"StructCurse">));
        EXPECT_TRUE(curse.IsInstanceof(script<"StructArtifact">));
        EXPECT_EQ(Number(curse[v<"Index">]), frame++);
        EXPECT_EQ(Number(curse[v<"Sprite">]), 1255) << "the shared curse sheet";
        EXPECT_EQ(Number(curse[v<"MaxLvl">]), c.maxLvl);
        EXPECT_EQ(Text(curse[v<"Name">]), c.key);
        EXPECT_EQ(Number(curse.Call(v<"Stat">)), 1);
        EXPECT_EQ(Number(Make(c.key, c.maxLvl).Call(v<"Stat">)), c.maxLvl);
        const Value bound = top->Call(fn<"variable_struct_get">, Value(Obj(GlobalStruct_Get())), (std::string("Curse") + c.key).c_str());
        EXPECT_TRUE(bound.IsMethod()) << "bound under its own name";
    }
    const Value bare = Bare("CurseReduceDefense");
    EXPECT_EQ(Number(bare[v<"Lvl">]), 0);
    EXPECT_EQ(Number(bare[v<"MaxLvl">]), 3);
    EXPECT_EQ(Number(bare.Call(v<"Stat">)), 0);
}

// Each take of the same curse leaves one copy, at the new level, after the hero's other items; a
// copy of the same or a lower level than the held one is added beside it; other artifacts and
// other curses stay whatever their level.
TEST_F(CurseBase, ATakeReplacesOnlyTheHeldLowerCopiesOfTheSameCurse) {
    Call(script<"CreateArtifact">, top->Call(fn<"variable_struct_get">, artifacts.Get(), "NeutralDrawMore")).Call(v<"Equip">);
    Take("CardBlock", 1);
    Take("ReduceDefense", 1);
    EXPECT_EQ(Held(), "DrawMore,CardBlock1,ReduceDefense1");
    Take("ReduceDefense", 2);
    EXPECT_EQ(Held(), "DrawMore,CardBlock1,ReduceDefense2");
    const Value third = Take("ReduceDefense", 3);
    EXPECT_EQ(Held(), "DrawMore,CardBlock1,ReduceDefense3");
    EXPECT_EQ(Number(third.Call(v<"Stat">)), 3);
    Take("ReduceDefense", 3);
    Take("ReduceDefense", 2);
    EXPECT_EQ(Held(), "DrawMore,CardBlock1,ReduceDefense3,ReduceDefense3,ReduceDefense2");
    // The replaced copies' buffs leave their lists with the next clear.
    ClearPass();
    const Value updates = Value(Value(hero.Get()[v<"Buffs">])[v<"ListUpdate">]).Call(v<"GetArray">);
    int32_t defences = 0;
    for (Value buff : updates.Elements())
        if (Value(buff[v<"Creator">]).IsInstanceof(script<"CurseReduceDefense">)) ++defences;
    EXPECT_EQ(defences, 3) << "the three copies held";
}

// A New Game Plus run's pool takes every curse, the enemy curses apart, in the catalogue's order;
// the levels the takes raised go back to 1 for the next run.
TEST_F(CurseBase, TheRunsPoolHoldsEveryCurseAndANewRunStartsThemAtLevelOne) {
    Meta()[v<"Cards">][v<"All">] = New(script<"List">);
    Meta()[v<"Gears">] = top->Struct({{v<"All">, New(script<"List">)}});
    Meta()[v<"LevelStructChosen">] = noone;
    Meta()[v<"PlusMode">] = true;
    Meta()[v<"PlusRunStarted">] = false;
    const Value pool = New(script<"StructStaffControl">);
    EXPECT_EQ(Names(pool[v<"Curses">]), "ReduceDefense,DiscardCards,CardBlock,WinOrDie,DeleteArtifact,ReduceCardTake,ExhaustDeck,"
                                        "ReduceAttack,DegradeEquip,Radiation,BulletTimeOff,ReduceMaxHp,SetAttackSpeed,FpsDown");
    EXPECT_EQ(Names(pool[v<"CursesEnemy">]),
              "EnemiesSpdUp,EnemiesDoubleSkill,EnemiesResurect,EnemiesCardPlay,EnemiesTimeIncreasePower,EnemiesLoadBullets");
    EntryOf("ReduceDefense")[v<"Lvl">] = 3;
    EntryOf("EnemiesLoadBullets")[v<"Lvl">] = 2;
    artifacts.Get().Call(v<"UpdateCurses">);
    EXPECT_EQ(Number(EntryOf("ReduceDefense")[v<"Lvl">]), 1);
    EXPECT_EQ(Number(EntryOf("EnemiesLoadBullets")[v<"Lvl">]), 1);
    EXPECT_EQ(Number(Make("ReduceDefense", 1).Call(v<"Stat">)), 1);
}

// Every curse's numbers at levels 0 to its last, read through its value methods when asked: a
// curse built without its entry (level 0) reads the first level's.
TEST_F(CurseBase, TheNumbersFollowTheLevelWhenTheyAreRead) {
    struct Case {
        const char* item;
        const VarName* method;
        std::vector<double> byLevel;  // levels 0, 1, 2 (, 3)
    };
    const Case cases[] = {
        {"CurseReduceDefense", &v<"PercentReduce">, {0.2, 0.2, 0.5, 0.99}},
        {"CurseReduceDefense", &v<"GetPercent">, {0.8, 0.8, 0.5, 0.01}},
        {"CurseReduceCardTake", &v<"ReduceCount">, {1, 1, 2, 3}},
        {"CurseReduceAttack", &v<"AttackReduce">, {1, 1, 10, 99}},
        {"CurseRadiation", &v<"Radiation">, {2, 2, 5, 10}},
        {"CurseDiscardCards", &v<"PercentDiscard">, {0.2, 0.2, 0.5, 1.0}},
        {"CurseCardBlock", &v<"CardsAvailable">, {15, 15, 10, 5}},
        {"CurseExhaustDeck", &v<"ExhaustCount">, {0.2, 0.2, 0.5, 1.0}},
        {"CurseWinOrDie", &v<"TimeToDie">, {15, 15, 10, 5}},
        {"CurseDeleteArtifact", &v<"DelCount">, {1, 1, 5, 10}},
        {"CurseReduceMaxHp", &v<"PercentReduce">, {0.5, 0.5, 0.99}},
        {"CurseReduceMaxHp", &v<"GetPercent">, {0.5, 0.5, 0.01}},
        {"CurseSetAttackSpeed", &v<"SpdSet">, {1, 1, 2, 4}},
        {"CurseEnemiesSpdUp", &v<"SpdUp">, {0.5, 0.5, 1, 2}},
        {"CurseEnemiesTimeIncreasePower", &v<"IncreasePercent">, {0.01, 0.01, 0.05, 0.1}},
        {"CurseEnemiesLoadBullets", &v<"BulletLoad">, {10, 10, 100}},
        {"CurseEnemiesResurect", &v<"RecurectNum">, {1, 1, 2, 4}},
        {"CurseEnemiesCardPlay", &v<"CardPlay">, {1, 1, 3, 9}},
    };
    for (const Case& c : cases) {
        Value curse = Bare(c.item);
        for (size_t lvl = 0; lvl < c.byLevel.size(); ++lvl) {
            SCOPED_TRACE(std::string(c.item) + "." + c.method->link.name + " at " + std::to_string(lvl));
            curse[v<"Lvl">] = int32_t(lvl);
            EXPECT_NEAR(Number(curse.Call(*c.method)), c.byLevel[lvl], 1e-9);
        }
    }
}

// The descriptions: the artifact text of the key with the numbers of the level the curse has when
// the text is made; the first level of the revival and replay curses, and the curses without
// numbers, take none; the gear curse asks for one text a level.
TEST_F(CurseBase, TheTextShowsTheNumbersOfTheCurrentLevel) {
    struct Case {
        const char* item;
        int32_t lvl;
        const char* text;  // after the heading line
    };
    const Case cases[] = {
        {"CurseReduceDefense", 0, "ReduceDefense1 20 ReduceDefense2"},
        {"CurseReduceDefense", 2, "ReduceDefense1 50 ReduceDefense2"},
        {"CurseReduceDefense", 3, "ReduceDefense1 99 ReduceDefense2"},
        {"CurseReduceCardTake", 2, "ReduceCardTake1 2 ReduceCardTake2"},
        {"CurseReduceAttack", 3, "ReduceAttack1 99 ReduceAttack2"},
        {"CurseRadiation", 2, "Radiation1 5 Radiation2"},
        {"CurseDiscardCards", 3, "DiscardCards1 100 DiscardCards2"},
        {"CurseCardBlock", 2, "CardBlock1 10 CardBlock2"},
        {"CurseExhaustDeck", 1, "ExhaustDeck1 20 ExhaustDeck2"},
        {"CurseWinOrDie", 3, "WinOrDie1 5 WinOrDie2"},
        {"CurseBulletTimeOff", 1, "BulletTimeOff"},
        {"CurseDeleteArtifact", 2, "DeleteArtifact1 5 DeleteArtifact2"},
        {"CurseDegradeEquip", 1, "DegradeEquip1"},
        {"CurseDegradeEquip", 2, "DegradeEquip2"},
        {"CurseDegradeEquip", 0, "DegradeEquip0"},
        {"CurseReduceMaxHp", 0, "ReduceMaxHp1 50 ReduceMaxHp2"},
        {"CurseReduceMaxHp", 2, "ReduceMaxHp1 99 ReduceMaxHp2"},
        {"CurseSetAttackSpeed", 3, "SetAttackSpeed1 4 SetAttackSpeed2"},
        {"CurseFpsDown", 1, "FpsDown"},
        {"CurseEnemiesSpdUp", 0, "EnemiesSpdUp1 50 EnemiesSpdUp2"},
        {"CurseEnemiesSpdUp", 3, "EnemiesSpdUp1 200 EnemiesSpdUp2"},
        {"CurseEnemiesDoubleSkill", 1, "EnemiesDoubleSkill"},
        {"CurseEnemiesTimeIncreasePower", 2, "EnemiesTimeIncreasePower1 5 EnemiesTimeIncreasePower2"},
        {"CurseEnemiesLoadBullets", 2, "EnemiesLoadBullets1 100 EnemiesLoadBullets2"},
        {"CurseEnemiesResurect", 0, "EnemiesResurect1 1 EnemiesResurect2"},
        {"CurseEnemiesResurect", 1, "EnemiesResurect"},
        {"CurseEnemiesResurect", 3, "EnemiesResurect1 4 EnemiesResurect2"},
        {"CurseEnemiesCardPlay", 1, "EnemiesCardPlay"},
        {"CurseEnemiesCardPlay", 2, "EnemiesCardPlay1 3 EnemiesCardPlay2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.item) + " at " + std::to_string(c.lvl));
        Value curse = Bare(c.item);
        curse[v<"Name">] = std::string(c.item).substr(5).c_str();
        curse[v<"Lvl">] = c.lvl;
        EXPECT_EQ(Text(curse.Call(v<"Text">)), std::string("Artifact\n") + c.text);
    }
}

// A level past a curse's table is the runtime's index error, not a number.
TEST_F(CurseBase, ALevelPastTheTableIsAnIndexError) {
    Value curse = Bare("CurseReduceMaxHp");
    curse[v<"Lvl">] = 3;
    EXPECT_EQ(ScriptErrorOf([&] { curse.Call(v<"PercentReduce">); }), "index out of bounds request 3 maximum size is 3");
}

}  // namespace curse_test
}  // namespace game_test
