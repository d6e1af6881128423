// The general artifacts' third group, each made from its artifact catalogue entry and held by a
// hero in a fight: its numbers and text, and what it does on the events it answers.
#include <string>

#include "tests/game/artifact/artifact_world.h"

namespace general_artifacts_3_test {

using namespace zvs;

// A pet or summon type, a plain fighter.
ZVS_CONSTRUCTOR(ArtifactTestMob) {
    Inherit(script<"StructFighter">);
    self[v<"Name">] = "mob";
    self[v<"Type">] = "Pet";
}
// irandom_range(a, b) as the test sets it: test_whole, noting the range asked for.
void FakeRange(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    Obj global(GlobalStruct_Get());
    global[v<"asked_range">] = Value(argc > 1 ? args[0].AsReal() * 100 + args[1].AsReal() : -1);
    result.InitReal(Value(global[v<"test_whole">]).AsReal());
}

// The level builder's insertion of a stage, as the test sees it: "<floor> <stage> <type> <page>".
ZVS_FUNCTION_OF(ArtifactTestBuilder, AddEncounterToLevel) {
    Obj global(GlobalStruct_Get());
    global[v<"test_stage">] = Value(Arg(0)).String() + Value(" ") + Value(Arg(1)).String() + Value(" ") + Value(Arg(2)).String() +
                              Value(" ") + Value(Arg(3)[v<"Text">]);
}

}  // namespace general_artifacts_3_test

namespace game_test {
namespace general_artifacts_3_test {

using namespace zvs;
namespace t = ::general_artifacts_3_test;

constexpr double kIdle = 100;

class GeneralArtifacts3 : public ArtifactWorld {
protected:
    void SetUp() override {
        SpellWorld::SetUp();
        if (HasFatalFailure()) return;
        SetUpCatalogueAndHero(100, kIdle);
        Obj global(GlobalStruct_Get());
        level = top->Struct({{v<"Floor">, 0}});
        global[v<"ThisLevel">] = level.Get();
        ClearCalls();
    }
    void CardPlayed() {
        const Value card = top->Struct({});
        const Value listeners = Value(Fight()[v<"ListBuffCardPlay">]).Call(v<"GetArray">);
        for (Value buff : listeners.Elements()) buff.Call(v<"CardPlay">, card);
    }
    void Dead(const Value& fighter) {
        const Value listeners = Value(Fight()[v<"ListBuffDeadInBattle">]).Call(v<"GetArray">);
        for (Value buff : listeners.Elements()) buff.Call(v<"DeadInBattle">, fighter);
    }
    void PreFight() { Value(hero.Get()[v<"Buffs">]).Call(v<"TriggerPreFightStart">); }
    Value Rat(const char* name = "rat") { return Join(name, 100, 1, kIdle, "Evil"); }

    Rooted level;
};

// Each entry makes its own artifact: the type, the text with its numbers, the stats text.
TEST_F(GeneralArtifacts3, EachEntryMakesItsArtifactWithItsNumbersAndText) {
    struct Case {
        const char* member;
        const char* item;
        const char* text;  // after the heading line
        const char* stats;
    };
    const Case cases[] = {
        {"BladeMail", "ArtifactBladeMail", "BladeMail", ""},
        {"GivePetBullet", "ArtifactPetBullet", "PetBullet1 2 PetBullet2", ""},
        {"AttackAttackUpAll", "ArtifactAttackAttackUpAll", "AttackAttackUpAll", ""},
        {"CardForKill", "ArtifactCardForKill", "CardForKill", ""},
        {"RandomCardTake", "ArtifactRandomCardTake", "RandomCardTake1 0 RandomCardTake2 8 RandomCardTake3", ""},
        {"ChanceReborn", "ArtifactChanceReborn", "ChanceReborn1 100 ChanceReborn2", ""},
        {"FirstPartWin", "ArtifactFirstPartWin", "FirstPartWin", ""},
        {"SecondPartWin", "ArtifactSecondPartWin", "FirstPartWin", ""},
        {"ThirdPartWin", "ArtifactThirdPartWin", "FinalPartWin", ""},
        {"AttackForArmor", "ArtifactAttackForArmor", "AttackForArmor1 10 AttackForArmor2", ""},
        {"HpUp", "ArtifactHpUp", "HpUp1 25 HpUp2", ""},
        {"GetDamageGiveDodge", "ArtifactGetDamageGiveDodge", "GetDamageGiveDodge1 1 GetDamageGiveDodge2", ""},
        {"PlayCardSummonSquirrel", "ArtifactPlayCardSummonSquirrel", "PlayCardSummonSquirrel", ""},
        {"PlayCardSummonStunBomb", "ArtifactPlayCardSummonStunBomb", "PlayCardSummonStunBomb", ""},
        {"PoisonUp", "ArtifactPoisonUp", "PoisonUp1 200 PoisonUp2", "Poison1 1.50 Poison2\n"},
        {"MarkApplyAccurate", "ArtifactMarkApplyAccurate", "MarkApplyAccurate", ""},
        {"FightStartBlockForExhaust", "ArtifactFightStartBlockForExhaust", "FightStartBlockForExhaust", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        const Value constructor = ScriptByName(c.item);
        ASSERT_TRUE(constructor.IsMethod());
        const Value entry = Entry(c.member);
        ASSERT_TRUE(Value(entry[v<"Artifact">]).IsMethod()) << "no longer refused by name";
        const Value artifact = Make(c.member);
        EXPECT_TRUE(top->Call(fn<"is_instanceof">, artifact, constructor).AsBool());
        EXPECT_TRUE(Value(artifact[v<"Name">]) == Value(entry[v<"Name">]));
        EXPECT_EQ(Text(artifact.Call(v<"Text">)), std::string("Artifact\n") + c.text);
        EXPECT_EQ(Text(artifact.Call(v<"TextStats">)), c.stats);
        EXPECT_EQ(Number(artifact.Call(v<"Stat">)), noone);
    }
}

// One attack of the hero gives each fighter of the fight, both sides and itself, one more
// attack until the fight ends.
TEST_F(GeneralArtifacts3, EachAttackRaisesEveryFightersAttack) {
    Hold("AttackAttackUpAll");
    const Value rats[] = {Rat("rat"), Rat("bat"), Rat("ant")};
    for (int32_t i = 0; i < 2; ++i) hero.Get().Call(v<"Attack">, rats[0]);
    EXPECT_EQ(CountNamed(hero.Get(), "AttackUp"), 2);
    for (const Value& rat : rats) EXPECT_EQ(CountNamed(rat, "AttackUp"), 2);
    EndFight();
    EXPECT_EQ(CountNamed(rats[1], "AttackUp"), 0);
}

// A fighter the owner killed gives a card; one killed by another, or by nobody, gives none.
TEST_F(GeneralArtifacts3, AKillOfTheOwnersGivesACard) {
    Spy(hero.Get(), "Draw");
    Hold("CardForKill");
    Value rat = Rat();
    const Value pet = Join("pup", 10, 1, kIdle);
    struct Case {
        Value killer;
        const char* drawn;
    };
    for (const Case& c : {Case{hero.Get(), "Draw();"}, Case{pet, ""}, Case{Value(noone), ""}}) {
        rat[v<"killedBy">] = c.killer;
        Dead(rat);
        EXPECT_EQ(Casts(), c.drawn);
    }
}

// Each fight's end draws the card pick from 0 to 8; it stays when the artifact comes off.
TEST_F(GeneralArtifacts3, TheCardPickIsDrawnAfterEveryFight) {
    Function_Replace("irandom_range", t::FakeRange);
    Obj global(GlobalStruct_Get());
    const Value artifact = Hold("RandomCardTake");
    for (double roll : {0.0, 8.0, 5.0}) {
        SCOPED_TRACE(roll);
        global[v<"test_whole">] = roll;
        EndFight();
        EXPECT_EQ(Number(global[v<"asked_range">]), 8);
        EXPECT_EQ(Stat(hero.Get(), v<"CardTake">), roll);
    }
    artifact.Call(v<"TakeOff">);
    ClearPass();
    EXPECT_EQ(Stat(hero.Get(), v<"CardTake">), 5);
}

// The first revival is sure and at the full maximum; each one used takes 0.1 off the chance and
// rolls again; a failed roll leaves no revival; after ten the chance is spent.
TEST_F(GeneralArtifacts3, TheRevivalsChanceFallsWithEachUse) {
    Function_Replace("random", FakeRandom);
    Roll(0.999);
    const Value artifact = Hold("ChanceReborn");
    Value rebirth = BuffNamed(hero.Get(), "Rebirth");
    ASSERT_NE(rebirth, Value(noone));
    StatOf(hero.Get(), v<"MaxHp">).Call(v<"Set">, 120);
    EXPECT_EQ(Number(rebirth.Call(v<"GetHp">)), 120);
    EXPECT_EQ(Shown(rebirth.Call(v<"GetDrawVar">)), "[728,12,-4]");
    Roll(0.85);
    rebirth.Call(v<"End">);
    ClearPass();
    EXPECT_EQ(Text(artifact.Call(v<"GetNum">)), "90");
    rebirth = BuffNamed(hero.Get(), "Rebirth");
    ASSERT_NE(rebirth, Value(noone)) << "0.85 is below 0.9";
    Roll(0.85);
    rebirth.Call(v<"End">);
    ClearPass();
    EXPECT_EQ(BuffNamed(hero.Get(), "Rebirth"), Value(noone)) << "0.85 is not below 0.8";
    Roll(0);
    for (int32_t used = 2; used < 10; ++used) {
        artifact[v<"ArtifactBuff">].Call(v<"AddResurect">);
        rebirth = BuffNamed(hero.Get(), "Rebirth");
        ASSERT_NE(rebirth, Value(noone)) << used;
        rebirth.Call(v<"End">);
        ClearPass();
        while (BuffNamed(hero.Get(), "Rebirth") != Value(noone)) {
            BuffNamed(hero.Get(), "Rebirth").Call(v<"End">);
            ClearPass();
            ++used;
        }
    }
    EXPECT_EQ(Text(artifact.Call(v<"GetNum">)), "0");
    artifact[v<"ArtifactBuff">].Call(v<"AddResurect">);
    EXPECT_EQ(BuffNamed(hero.Get(), "Rebirth"), Value(noone)) << "spent";
}

// Each part of the win set brings the next into the run's pool at every equip.
TEST_F(GeneralArtifacts3, EachPartOfTheWinSetBringsTheNext) {
    const Value pieces = PoolStandIn()[v<"Artifacts">];
    struct Case {
        const char* part;
        const char* next;
    };
    for (const Case& c : {Case{"FirstPartWin", "SecondPartWin"}, Case{"SecondPartWin", "ThirdPartWin"}}) {
        SCOPED_TRACE(c.part);
        pieces.Call(v<"Clear">);
        Hold(c.part).Call(v<"Equip">);
        EXPECT_EQ(Number(pieces.Call(v<"Length">)), 2);
        EXPECT_TRUE(pieces.Call(v<"Find">, 1) == Entry(c.next));
    }
}

// The last part puts the win's event page on the next floor, as its second stage, at every equip.
TEST_F(GeneralArtifacts3, TheLastPartOfTheWinSetPutsTheWinOnTheNextFloor) {
    Object(33, "LevelControl", {});
    ASSERT_TRUE(Object_Link());
    Object_BuildEventLists();
    top->Call(fn<"instance_create_depth">, 0, 0, 0, 33);
    const Value builder = Instance(33);
    Value pages = top->Call(fn<"array_create">, 0);
    pages.Push(top->Struct({{v<"Text">, "MeatPitWin0"}}));
    builder[v<"EventFactory">] = top->Struct({{v<"MeatPitWin">, pages}});
    builder[v<"AddEncounterToLevel">] = top->Method(t::m::ArtifactTestBuilder::AddEncounterToLevel);
    for (double floor : {0, 3}) {
        SCOPED_TRACE(floor);
        Value(level.Get())[v<"Floor">] = floor;
        Hold("ThirdPartWin");
        EXPECT_EQ(Text(Obj(GlobalStruct_Get())[v<"test_stage">]), std::to_string(int(floor) + 1) + " 1 1 MeatPitWin0");
    }
}

// A point of attack for every ten armour, whole points of armour only, read every frame.
TEST_F(GeneralArtifacts3, ArmourTurnsIntoAttack) {
    Hold("AttackForArmor");
    struct Case {
        double armor, attack;
    };
    for (const Case& c : {Case{9, 5}, Case{10, 6}, Case{29.9, 7}, Case{25, 7}, Case{0, 5}}) {
        SCOPED_TRACE(c.armor);
        StatOf(hero.Get(), v<"Armor">).Call(v<"Set">, c.armor);
        Frames(1);
        EXPECT_EQ(Stat(hero.Get(), v<"Attack">), c.attack);
    }
}

// 25 more maximum and current health on the first floor; the maximum bonus doubles with each
// floor, the current health rises only once.
TEST_F(GeneralArtifacts3, TheHealthBonusGrowsWithTheFloor) {
    StatOf(hero.Get(), v<"Hp">).Call(v<"Set">, 60);
    const Value artifact = Hold("HpUp");
    EXPECT_EQ(Hp(hero.Get()), 85);
    struct Step {
        double floor, maxHp;
        const char* shown;
    };
    for (const Step& s : {Step{0, 125, "25"}, Step{1, 150, "50"}, Step{2, 200, "100"}}) {
        SCOPED_TRACE(s.floor);
        Value(level.Get())[v<"Floor">] = s.floor;
        Frames(1);
        EXPECT_EQ(Stat(hero.Get(), v<"MaxHp">), s.maxHp);
        EXPECT_EQ(Hp(hero.Get()), 85);
        EXPECT_EQ(Text(artifact.Call(v<"GetNum">)), s.shown);
    }
}

// A hit that costs health gives a second of dodge, unless armour soaked it whole or the owner
// is dodging already.
TEST_F(GeneralArtifacts3, AHurtingHitGivesDodge) {
    Hold("GetDamageGiveDodge");
    struct Case {
        const char* what;
        double armor;
        bool dodging;
        const char* cast;
    };
    const Case cases[] = {
        {"soaked", 10, false, ""},
        {"dodging already", 0, true, ""},
        {"hurt", 0, false, "Dodge(1);"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Spy(hero.Get(), "Dodge");
        StatOf(hero.Get(), v<"Armor">).Call(v<"Set">, c.armor);
        const Value held = c.dodging ? NamedBuff(hero.Get(), "Dodge") : Value(noone);
        hero.Get().Call(v<"GetDamage">, 3);
        EXPECT_EQ(Casts(), c.cast);
        if (held != Value(noone)) {
            held.Call(v<"End">);
            ClearPass();
        }
    }
}

// Every card played summons: a squirrel on the owner's side, a stun bomb on its target's side
// (none with no target).
TEST_F(GeneralArtifacts3, EveryCardPlayedSummons) {
    Obj global(GlobalStruct_Get());
    global[v<"MobSquirrel">] = top->Method(script<"ArtifactTestMob">, Obj());
    global[v<"MobStunBomb">] = top->Method(script<"ArtifactTestMob">, Obj());
    Spy(hero.Get(), "Summon");
    Hold("PlayCardSummonSquirrel");
    CardPlayed();
    EXPECT_EQ(Casts(), "Summon(mob);");
    Hold("PlayCardSummonStunBomb");
    Value owner = hero.Get();
    owner[v<"Target">] = noone;
    CardPlayed();
    EXPECT_EQ(Casts(), "Summon(mob);") << "the squirrel alone";
    hero.Get().Call(v<"ChooseTarget">, Rat());
    CardPlayed();
    EXPECT_EQ(Casts(), "Summon(mob);Summon(mob,Evil);");
}

// Poison three times as strong and three times as quick while held.
TEST_F(GeneralArtifacts3, PoisonGrowsStrongerAndQuicker) {
    Hold("PoisonUp");
    Frames(1);
    const Value poisonous = StatOf(hero.Get(), v<"Poisonous">);
    EXPECT_DOUBLE_EQ(Number(poisonous[v<"PercentAdd">]), 3);
    EXPECT_DOUBLE_EQ(Number(poisonous[v<"TimePercent">]), 1.0 / 3);
    Frames(1);
    EXPECT_DOUBLE_EQ(Number(poisonous[v<"TimePercent">]), 1.0 / 3) << "set again, not compounded";
}

// A mark brings Accurate: as many stacks as the mark buff's, at least one.
TEST_F(GeneralArtifacts3, AMarkBringsAccurate) {
    Spy(hero.Get(), "Accurate");
    Hold("MarkApplyAccurate");
    const Value rat = Rat();
    for (double stack : {0.0, 3.0}) {
        SCOPED_TRACE(stack);
        const Value mark = top->Struct({{v<"Name">, "Mark"}, {v<"Stack">, stack}});
        Value(hero.Get()[v<"Buffs">]).Call(v<"TriggerMark">, rat, mark);
        EXPECT_EQ(Casts(), stack == 0 ? "Accurate(rat,1);" : "Accurate(rat,3);");
    }
}

// A block for every card exhausted in the run before each fight; with none the spell is still
// cast, with 0.
TEST_F(GeneralArtifacts3, BlockForTheRunsExhaustedCards) {
    const Value exhausted = PoolStandIn()[v<"Exhausted">];
    Spy(hero.Get(), "Block");
    Hold("FightStartBlockForExhaust");
    PreFight();
    EXPECT_EQ(Casts(), "Block(0);");
    exhausted.Call(v<"Add">, 1);
    exhausted.Call(v<"Add">, 2);
    PreFight();
    EXPECT_EQ(Casts(), "Block(2);");
}

// Two bullet pets, once: played again, still two; taken off, they stay.
TEST_F(GeneralArtifacts3, TheBulletPetsComeOnce) {
    const Value pets = Fight()[v<"Pets">];
    Value artifact = Built("ArtifactPetBullet");
    artifact[v<"Pet">] = top->Method(script<"ArtifactTestMob">, Obj());
    artifact.Call(v<"Equip">);
    artifact.Call(v<"Play">);
    artifact.Call(v<"TakeOff">);
    EXPECT_EQ(Number(pets.Call(v<"Length">)), 2);
    EXPECT_FALSE(Value(artifact[v<"PetId">]) == Value(artifact[v<"PetId2">]));
}

}  // namespace general_artifacts_3_test
}  // namespace game_test
