// The general artifacts' first group, each made from its artifact catalogue entry (the block
// counter-attack, which has none, by its constructor) and held by a hero in a fight: its numbers
// and text, and what it does on the events it answers, fight after fight.
#include <string>

#include "tests/game/artifact/artifact_world.h"

namespace general_artifacts_1_test {

using namespace zvs;

// A stand-in for the card spell Draw: it counts the cards it was asked for.
ZVS_FUNCTION_OF(ArtifactTestDraw, Play) { self[v<"asked">] += 1; }

}  // namespace general_artifacts_1_test

namespace game_test {
namespace general_artifacts_1_test {

using namespace zvs;
namespace t = ::general_artifacts_1_test;

constexpr double kIdle = 100;

class GeneralArtifacts : public ArtifactWorld {
protected:
    void SetUp() override {
        SpellWorld::SetUp();
        if (HasFatalFailure()) return;
        SetUpCatalogueAndHero(100, kIdle);
        Obj global(GlobalStruct_Get());
        level = top->Struct({{v<"Floor">, 1}});
        global[v<"ThisLevel">] = level.Get();
        ClearCalls();
    }
    // A stand-in Draw spell on the hero.
    Value DrawSpell() {
        Value draw = top->Struct({{v<"asked">, 0}});
        draw[v<"Play">] = top->Method(t::m::ArtifactTestDraw::Play, draw.Object());
        Value spells = hero.Get()[v<"Spell">];
        spells[v<"Draw">] = draw;
        return draw;
    }
    // A card played, and the run state machine leaving a state: each listener of the fight hears it.
    void CardPlayed(const Value& card) {
        const Value listeners = Value(Fight()[v<"ListBuffCardPlay">]).Call(v<"GetArray">);
        for (Value buff : listeners.Elements()) buff.Call(v<"CardPlay">, card);
    }
    void StateEnded(const Value& state) {
        const Value listeners = Value(Fight()[v<"ListBuffStateEnd">]).Call(v<"GetArray">);
        for (Value buff : listeners.Elements()) buff.Call(v<"StateEnd">, state);
    }
    void PreFight() { Value(hero.Get()[v<"Buffs">]).Call(v<"TriggerPreFightStart">); }
    static double AttackNow(const Value& fighter) { return StatOf(fighter, v<"Attack">).Call(v<"Get">).AsReal(); }

    Rooted level;
};


// The ten entries of the group now make their own artifacts (the entry met and saved at once);
// each artifact's numbers and text; the block counter-attack, which no entry names, by its
// constructor.
TEST_F(GeneralArtifacts, EachEntryMakesItsArtifactWithItsNumbersAndText) {
    struct Case {
        const char* member;  // null: made by its constructor
        const char* item;
        const char* text;  // after the heading line
    };
    const Case cases[] = {
        {"NeutralHpRegenMore", "ArtifactHpRegenMore", "HpRegen1 30 HpRegen2"},
        {"NeutralDrawMore", "ArtifactDrawMore", "DrawMore"},
        {nullptr, "ArtifactBlockAttack", "BlockAttack"},
        {"NeutralDrawCardForPlay", "ArtifactDrawCardForPlay", "DrawCardForDraw1 25 DrawCardForDraw2"},
        {"NeutralAllMarks", "ArtifactAllMarks", "AllMarks1 2 AllMarks2"},
        {"NeutralRebirthPerFight", "ArtifactRebirthPerFight", "RebirthPerFight1 50 RebirthPerFight2"},
        {"NeutralHalfHpAttacksHeal", "ArtifactHalfHpAttacksHeal", "HalfHpAttacksHeal1 30 HalfHpAttacksHeal2 4 HalfHpAttacksHeal3"},
        {"DoubleAttackForFloor", "ArtifactDoubleAttackForFloor", "DoubleAttackForFloor"},
        {"AttackForRadiation", "ArtifactAttackForRadiation", "AttackForRadiation"},
        {"GoldEarnUp", "ArtifactGoldEarnUp", "GoldEarnUp1 100 GoldEarnUp2"},
        {"RandomCardChance", "ArtifactRandomCardChance", "RandomCardChance"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        const Value constructor = ScriptByName(c.item);
        ASSERT_TRUE(constructor.IsMethod());
        Value artifact;
        if (c.member) {
            const Value entry = Entry(c.member);
            EXPECT_TRUE(Value(entry[v<"Artifact">]).IsMethod()) << "no longer refused by name";
            ClearCalls();
            artifact = Make(c.member);
            EXPECT_EQ(Calls(), "save 1;");
            EXPECT_EQ(Number(entry[v<"Available">]), 3);
            EXPECT_TRUE(Value(artifact[v<"Name">]) == Value(entry[v<"Name">]));
            EXPECT_TRUE(Value(artifact[v<"Index">]) == Value(entry[v<"Index">]));
        } else {
            artifact = top->NewFrom(constructor);
            artifact[v<"Hero">] = hero.Get();
        }
        EXPECT_TRUE(top->Call(fn<"is_instanceof">, artifact, constructor).AsBool());
        EXPECT_TRUE(artifact.IsInstanceof(script<"StructArtifact">));
        EXPECT_EQ(Text(artifact.Call(v<"Text">)), std::string("Artifact\n") + c.text);
        EXPECT_EQ(Number(artifact.Call(v<"Stat">)), noone);
    }
}


// Healing after every fight of the run, not the first alone: a share of the maximum, rounded,
// before the heal stat.
TEST_F(GeneralArtifacts, TheRegenArtifactHealsAfterEveryFight) {
    Hold("NeutralHpRegenMore");
    StatOf(hero.Get(), v<"Hp">).Call(v<"Set">, 10);
    EndFight();
    EXPECT_EQ(Hp(hero.Get()), 40);
    StatOf(hero.Get(), v<"Heal">)[v<"PercentAdd">] = 2;
    EndFight();
    EXPECT_EQ(Hp(hero.Get()), 100) << "30, doubled by the heal stat";
    StatOf(hero.Get(), v<"Heal">)[v<"PercentAdd">] = 1;
    struct Case {
        double maxHp, healed;
    };
    for (const Case& c : {Case{105, 32}, Case{115, 34}}) {
        SCOPED_TRACE(c.maxHp);
        StatOf(hero.Get(), v<"MaxHp">).Call(v<"Set">, c.maxHp);
        StatOf(hero.Get(), v<"Hp">).Call(v<"Set">, 10);
        EndFight();
        EXPECT_EQ(Hp(hero.Get()), 10 + c.healed) << "halves round to the even neighbour";
    }
}

// One more card from each reward while held, with no buff: equipped twice, two; taken off, one
// less, and the artifact stays listed.
TEST_F(GeneralArtifacts, TheDrawMoreArtifactChangesTheCardTakeForGood) {
    const Value take = StatOf(hero.Get(), v<"CardTake">);
    const double before = take.Call(v<"Get">).AsReal();
    const Value artifact = Hold("NeutralDrawMore");
    EXPECT_EQ(take.Call(v<"Get">).AsReal(), before + 1);
    EXPECT_EQ(Number(Value(Value(hero.Get()[v<"Buffs">])[v<"ListActive">]).Call(v<"Length">)), 0) << "no buff";
    artifact.Call(v<"Equip">);
    EXPECT_EQ(take.Call(v<"Get">).AsReal(), before + 2);
    artifact.Call(v<"TakeOff">);
    EXPECT_EQ(take.Call(v<"Get">).AsReal(), before + 1);
    EXPECT_EQ(Number(Value(hero.Get()[v<"ListArtifacts">]).Call(v<"Length">)), 2);
}

// A blocked hit (a block charge, or damage landing on armour) brings the holder's attack at its
// next attack update.
TEST_F(GeneralArtifacts, TheBlockArtifactAttacksAtOnceAfterABlockedHit) {
    Value artifact = top->NewFrom(ScriptByName("ArtifactBlockAttack"));
    artifact[v<"Hero">] = hero.Get();
    artifact.Call(v<"Equip">);
    const Value rat = Join("rat", 100, 1, kIdle, "Evil");
    hero.Get().Call(v<"ChooseTarget">, rat);
    Frames(1);
    hero.Get().Call(v<"GetDamage">, 3);
    Frames(1);
    EXPECT_EQ(Hp(rat), 100) << "a plain hit is no block";
    StatOf(hero.Get(), v<"Block">).Call(v<"Set">, 1);
    hero.Get().Call(v<"GetDamage">, 3);
    Frames(1);
    EXPECT_EQ(Hp(rat), 95);
    StatOf(hero.Get(), v<"Armor">).Call(v<"Set">, 10);
    hero.Get().Call(v<"GetDamage">, 3);
    Frames(1);
    EXPECT_EQ(Hp(rat), 90);
    EXPECT_EQ(Text(artifact.Call(v<"TextStats">)), "Block\n");
}

// A card played draws a card when the chance comes up: below 0.25, not at it.
TEST_F(GeneralArtifacts, TheDrawArtifactDrawsWhenItsChanceComesUp) {
    Function_Replace("random", FakeRandom);
    const Value draw = DrawSpell();
    Hold("NeutralDrawCardForPlay");
    const Value card = top->Struct({{v<"Type">, 2}});
    struct Case {
        double roll, drawn;
    };
    for (const Case& c : {Case{0.1, 1}, Case{0.2499, 1}, Case{0.25, 0}, Case{0.9, 0}}) {
        SCOPED_TRACE(c.roll);
        draw[v<"asked">] = 0;
        Roll(c.roll);
        CardPlayed(card);
        EXPECT_EQ(Number(draw[v<"asked">]), c.drawn);
    }
}

// Before each fight every enemy gets two marks, in the order of the enemy list; with no enemies
// nothing happens.
TEST_F(GeneralArtifacts, TheMarksArtifactMarksEveryEnemyBeforeTheFight) {
    Hold("NeutralAllMarks");
    const Value ear = Ear(hero.Get());
    PreFight();
    EXPECT_EQ(Heard(ear), "");
    Join("rat", 100, 1, kIdle, "Evil");
    Join("bat", 100, 1, kIdle, "Evil");
    Join("ant", 100, 1, kIdle, "Evil");
    PreFight();
    EXPECT_EQ(Heard(ear), "SpellMark(rat,Mark);SpellMark(bat,Mark);SpellMark(ant,Mark);");
    const Value enemies = Value(Fight()[v<"Enemies">]).Call(v<"GetArray">);
    for (Value enemy : enemies.Elements()) EXPECT_EQ(Number(BuffNamed(enemy, "Mark")[v<"Number">]), 2);
}

// Every pre-fight gives the holder a "Rebirth" buff, made by the artifact, worth half the maximum
// health; it ends with the fight and comes again with the next one.
TEST_F(GeneralArtifacts, TheRebirthArtifactGivesOneRevivalAFight) {
    const Value artifact = Hold("NeutralRebirthPerFight");
    EXPECT_EQ(BuffNamed(hero.Get(), "Rebirth"), Value(noone));
    for (int32_t fight = 0; fight < 2; ++fight) {
        SCOPED_TRACE(fight);
        PreFight();
        const Value rebirth = BuffNamed(hero.Get(), "Rebirth");
        ASSERT_NE(rebirth, Value(noone));
        EXPECT_TRUE(Value(rebirth[v<"Creator">]) == artifact);
        StatOf(hero.Get(), v<"MaxHp">).Call(v<"Set">, 101);
        EXPECT_EQ(Number(rebirth.Call(v<"GetHp">)), 50.5);
        EXPECT_EQ(Shown(rebirth.Call(v<"GetDrawVar">)), "[728,12,-4]");
        EndFight();
        EXPECT_EQ(BuffNamed(hero.Get(), "Rebirth"), Value(noone));
    }
}

// A smaller maximum (divided by 1.3) for a heal of 4 before every attack.
TEST_F(GeneralArtifacts, TheHalfHealthArtifactTradesMaximumForHealsBeforeAttacks) {
    StatOf(hero.Get(), v<"MaxHp">).Call(v<"Set">, 130);
    Hold("NeutralHalfHpAttacksHeal");
    const Value rat = Join("rat", 100, 1, kIdle, "Evil");
    Frames(1);
    EXPECT_DOUBLE_EQ(Stat(hero.Get(), v<"MaxHp">), 100);
    StatOf(hero.Get(), v<"Hp">).Call(v<"Set">, 50);
    hero.Get().Call(v<"Attack">, rat);
    hero.Get().Call(v<"Attack">, rat);
    EXPECT_EQ(Hp(hero.Get()), 58);
    EXPECT_EQ(Shown(Make("NeutralHalfHpAttacksHeal").Call(v<"GetNum">)), "[30,4]");
}

// Double attack through the floor it was taken on and the next; it ends in the first update on
// the floor after, which still doubles.
TEST_F(GeneralArtifacts, TheDoubleAttackArtifactLastsUntilTheNextFloorIsOver) {
    Hold("DoubleAttackForFloor");
    struct Step {
        double floor, attack;
    };
    for (const Step& s : {Step{1, 10}, Step{2, 10}, Step{3, 10}, Step{3, 5}}) {
        SCOPED_TRACE(s.floor);
        Value(level.Get())[v<"Floor">] = s.floor;
        Frames(1);
        EXPECT_EQ(AttackNow(hero.Get()), s.attack);
    }
}

// A point of attack for every three radiation stacks on the holder, whole stacks only.
TEST_F(GeneralArtifacts, TheRadiationArtifactTurnsStacksIntoAttack) {
    Hold("AttackForRadiation");
    Frames(1);
    EXPECT_EQ(AttackNow(hero.Get()), 5) << "no radiation";
    Value radiation = NamedBuff(hero.Get(), "Radiation");
    struct Case {
        double stacks, attack;
    };
    for (const Case& c : {Case{2, 5}, Case{3, 6}, Case{5, 6}, Case{7, 7}}) {
        SCOPED_TRACE(c.stacks);
        radiation[v<"Stack">] = c.stacks;
        Frames(1);
        EXPECT_EQ(AttackNow(hero.Get()), c.attack);
    }
}

// Gold gains doubled while held.
TEST_F(GeneralArtifacts, TheGoldArtifactDoublesEveryGain) {
    Hold("GoldEarnUp");
    Frames(1);
    Spell(hero.Get(), v<"Earn">).Call(v<"Play">, 10);
    EXPECT_EQ(Number(Obj(GlobalStruct_Get())[v<"Gold">]), 20);
    EXPECT_EQ(Text(Make("GoldEarnUp").Call(v<"GetNum">)), "100");
}

// Even chances for every rarity of card and gear, set again each time the run leaves its
// Started state; the level's own tables never come back.
TEST_F(GeneralArtifacts, TheRandomChanceArtifactEvensTheRewardTables) {
    Value control = Instance(6);
    Value states = control[v<"State">];
    const Value started = top->Struct({{v<"Name">, "Started"}});
    states[v<"Started">] = started;
    Value table = top->Call(fn<"array_create">, 6, 10);
    Value(level.Get())[v<"CardChances">] = table;
    Value(level.Get())[v<"GearChances">] = table;
    Hold("RandomCardChance");
    const std::string even = "[100,100,100,100,100,100]";
    EXPECT_EQ(Shown(Value(level.Get())[v<"CardChances">]), even);
    EXPECT_EQ(Shown(Value(level.Get())[v<"GearChances">]), even);
    Value(level.Get())[v<"CardChances">] = table;
    StateEnded(Value(states[v<"ChangeLevel">]));
    EXPECT_EQ(Shown(Value(level.Get())[v<"CardChances">]), "[10,10,10,10,10,10]");
    StateEnded(started);
    EXPECT_EQ(Shown(Value(level.Get())[v<"CardChances">]), even);
}

}  // namespace general_artifacts_1_test
}  // namespace game_test
