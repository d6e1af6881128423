// Hero creation: every class's numbers, sprites, sound and starting artifact; the empty gear slots
// and the random height every hero gets; the placement and break-in sprite of the current hero;
// and the VidezariViv class's card-type tracking buff answering card plays and fight ends.
#include <functional>
#include <set>
#include <string>

#include "tests/game/fighter/fight_world.h"

namespace hero_creation_test {

using namespace zvs;

// A get-buff listener: counts what its owner is given.
ZVS_FUNCTION_OF(HeroTest, GetBuff) { self[v<"Heard">] += 1; }
// The block artifact's buff, as the owner's "BlockForDifferentTypeCard": counts its procs.
ZVS_FUNCTION_OF(HeroTest, BlockProc) { self[v<"Procs">] += 1; }

}  // namespace hero_creation_test

namespace game_test {
namespace hero_creation_test {

using namespace zvs;
namespace t = ::hero_creation_test;

constexpr const char* kStartingEntries[] = {"KnightHpRegen",     "AttackSpeedForHp",       "BowDodgeByCard",
                                            "BlockByDifferentTypeCard", "GunKillShotHealByDamage", "ExhaustAttackByExhaust",
                                            "PetguyPetSweety",   "CastForCard",            "FightStartCompanion",
                                            "Rally",             "BlockForDebuff",         "Stances"};

class HeroCreation : public FightWorld {
protected:
    void SetUp() override {
        FightWorld::SetUp();
        // The artifact catalogue: every starting entry makes a plain artifact; the loadout of the
        // barely alive hero holds two entries.
        Value artifacts = top->Struct({});
        for (const char* name : kStartingEntries) top->Call(fn<"variable_struct_set">, artifacts, name, Entry(name));
        Value loadout = New(script<"List">);
        loadout.Call(v<"Add">, Entry("LoadoutFirst"), Entry("LoadoutSecond"));
        artifacts[v<"BarelyArtifacts">] = loadout;
        Meta()[v<"Artifacts">] = artifacts;
        Meta()[v<"HeroChosen">] = 0;
        FightObject()[v<"Hero">] = Fighter("placeholder", 1, 1, 1);
    }
    static Value Meta() { return Value(32); }
    Value Entry(const char* name) {
        return top->Struct({{v<"Artifact">, Value(script<"StructArtifact">.Id())},
                            {v<"Name">, name},
                            {v<"Sprite">, 7},
                            {v<"Index">, 0},
                            {v<"Id">, 0},
                            {v<"Available">, 3},
                            {v<"Curse">, false}});
    }
    Value Hero(int32_t cls) { return Call(script<"CreateHero">, cls); }
    static Value Artifacts(const Value& hero) { return hero[v<"ListArtifacts">]; }
};

// The table of classes: name, hit points, damage and time between attacks, the spread, the attack
// sound, the body and run sprites (BarelyAliveGuy borrows BowGuy's run and idle), the starting
// artifact's entry, and the drawing's changes.
TEST_F(HeroCreation, EveryClassIsBuiltFromItsRow) {
    struct Row {
        int32_t cls;
        const char* name;
        double hp, attack, attackTime, rangeMin, rangeMax;
        int32_t sound, sprite, run, runStart, runStop, idle;
        const char* artifact;
        int32_t direction, height;
    };
    const Row rows[] = {
        {0, "KnightGuy", 50, 4, 1.5, 1, 1, 28, 1060, 992, 494, 450, 31, "KnightHpRegen", 1, 96},
        {1, "HungryGuy", 50, 3, 2, 1, 1, 77, 1246, 314, 204, 74, 715, "AttackSpeedForHp", 1, 96},
        {2, "BowGuy", 30, 3, 1, 1, 1, 28, 1159, 595, 956, 523, 296, "BowDodgeByCard", -1, 96},
        {3, "VidezariViv", 40, 4, 1.5, 1, 1, 77, 506, 1208, 219, 791, 1244, "BlockByDifferentTypeCard", 1, 112},
        {4, "GunGuy", 40, 5, 1.6, 1, 0, 156, 3, 1103, 64, 1209, 1086, "GunKillShotHealByDamage", -1, 96},
        {5, "ExhaustGuy", 40, 5, 2, 1, 1, 77, 224, 438, 962, 289, 536, "ExhaustAttackByExhaust", 1, 96},
        {6, "PetGuy", 40, 5, 1.7, 1, 1, 28, 1024, 338, 411, 760, 112, "PetguyPetSweety", 1, 96},
        {7, "MageGuy", 35, 6, 2.5, 2, 2, 77, 1288, 1150, 499, 468, 675, "CastForCard", 1, 96},
        {8, "SummonerGuy", 25, 4, 1.7, 1, 1, 77, 842, 1233, 140, 932, 1136, "FightStartCompanion", 1, 96},
        {9, "EngineerGuy", 40, 4, 1.4, 1, 1, 77, 1090, 17, 616, 916, 787, "Rally", 1, 96},
        {10, "NegativeGuy", 60, 5, 1.8, 1, 1, 77, 106, 135, 1290, 574, 995, "BlockForDebuff", 1, 96},
        {11, "BombGuy", 30, 30, 10, 0, 0, 205, 311, 929, 1250, 889, 1081, nullptr, 1, 96},
        {12, "StanceGuy", 50, 4, 1.5, 1, 1, 28, 819, 111, 1232, 172, 886, "Stances", 1, 96},
        {13, "BarelyAliveGuy", 10, 4, 2, 1, 1, 28, 1295, 595, 956, 523, 296, "LoadoutFirst", 1, 96},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const Value hero = Hero(r.cls);
        EXPECT_EQ(Text(hero[v<"Name">]), r.name);
        EXPECT_EQ(Text(hero[v<"Side">]), "Good");
        EXPECT_EQ(Text(hero[v<"Type">]), "Fighter");
        EXPECT_EQ(Value(hero[v<"SoundAttack">]).AsInt32(), r.sound);
        const Value stat = hero[v<"Stat">];
        EXPECT_EQ(stat[v<"Hp">].Call(v<"Get">).AsReal(), r.hp);
        EXPECT_EQ(stat[v<"MaxHp">].Call(v<"Get">).AsReal(), r.hp);
        EXPECT_EQ(Value(stat[v<"Attack">][v<"Value">]).AsReal(), r.attack);
        EXPECT_EQ(stat[v<"AttackTime">].Call(v<"Get">).AsReal(), r.attackTime);
        EXPECT_EQ(stat[v<"Attack">].Call(v<"GetRangeMin">).AsReal(), r.rangeMin);
        EXPECT_EQ(stat[v<"Attack">].Call(v<"GetRangeMax">).AsReal(), r.rangeMax);
        const Value draw = hero[v<"Draw">];
        EXPECT_EQ(Value(draw[v<"Sprite">]).AsInt32(), r.sprite);
        EXPECT_EQ(Value(draw[v<"SpriteRun">]).AsInt32(), r.run);
        EXPECT_EQ(Value(draw[v<"SpriteRunStart">]).AsInt32(), r.runStart);
        EXPECT_EQ(Value(draw[v<"SpriteRunStop">]).AsInt32(), r.runStop);
        EXPECT_EQ(Value(draw[v<"SpriteIdle">]).AsInt32(), r.idle);
        EXPECT_EQ(Value(draw[v<"AttackDirection">]).AsInt32(), r.direction);
        EXPECT_EQ(Value(draw[v<"SpriteHeight">]).AsInt32(), r.height);
        const Value held = Artifacts(hero);
        if (!r.artifact) {
            EXPECT_EQ(held.Call(v<"Length">).AsInt32(), 0);
            continue;
        }
        ASSERT_EQ(held.Call(v<"Length">).AsInt32(), 1);
        const Value artifact = held.Call(v<"Find">, 0);
        EXPECT_EQ(Text(artifact[v<"MetaArtifact">][v<"Name">]), r.artifact);
        EXPECT_TRUE(Value(artifact[v<"Hero">]) == hero) << "the artifact points at the new hero, not the fight's";
        EXPECT_TRUE(Value(artifact[v<"ArtifactBuff">][v<"Owner">]) == hero);
        const bool tracking = hero[v<"Buffs">].Call(v<"FindByName">, "DifferentTypeCard") != noone;
        EXPECT_EQ(tracking, r.cls == 3);
    }
}

// Whatever the index, three placeholders fill the slots, the hero stands between 160 and 176 on a
// whole number, and it carries its components, its spell book included; an index without a row
// gives that plain fighter alone.
TEST_F(HeroCreation, EveryHeroHasEmptySlotsAndAWholeHeightAndAnUnknownClassStopsThere) {
    std::set<int32_t> heights;
    for (const Value& cls : {Value(0), Value(11), Value(14), Value(-1), Value()}) {
        for (int32_t round = 0; round < 12; ++round) {
            const Value hero = Call(script<"CreateHero">, cls);
            const Value slots = hero[v<"ListGear">];
            ASSERT_EQ(slots.Call(v<"Length">).AsInt32(), 3);
            for (int32_t slot = 0; slot < 3; ++slot) {
                const Value placeholder = slots.Call(v<"Find">, slot);
                EXPECT_EQ(Text(placeholder.Call(v<"toString">)), "StructGearTemplate");
                EXPECT_EQ(Text(placeholder[v<"Name">]), "Template");
                EXPECT_EQ(Value(placeholder[v<"Type">]).AsInt32(), slot);
                EXPECT_EQ(Value(placeholder[v<"Sprite">]).AsInt32(), 951 + slot);
                EXPECT_TRUE(Value(placeholder[v<"GearBuff">][v<"Owner">]) == hero);
            }
            const double y = Value(hero[v<"y">]).AsReal();
            EXPECT_EQ(y, std::floor(y));
            EXPECT_GE(y, 160);
            EXPECT_LE(y, 176);
            EXPECT_EQ(Value(hero[v<"Draw">][v<"YDraw">]).AsReal(), y);
            heights.insert(int32_t(y));
            for (const char* part : {"Stat", "Spell", "Buffs", "Draw", "AttackBox"})
                EXPECT_TRUE(top->Call(fn<"variable_struct_get">, hero, part)[v<"Fighter">] == hero) << part;
            EXPECT_FALSE(Value(hero[v<"Spell">][v<"Attack">]).IsUndefined()) << "the attack spell is in the book";
        }
        if (cls.IsNumber() && cls.AsReal() >= 0 && cls.AsReal() < 14) continue;
        const Value plain = Call(script<"CreateHero">, cls);
        EXPECT_EQ(Text(plain[v<"Name">]), "");
        EXPECT_EQ(Value(plain[v<"SoundAttack">]).AsInt32(), noone);
        EXPECT_EQ(Value(plain[v<"Draw">][v<"Sprite">]).AsInt32(), 813) << "a new fighter's body";
        EXPECT_EQ(Artifacts(plain).Call(v<"Length">).AsInt32(), 0);
    }
    EXPECT_GT(heights.size(), 5u) << "the height is drawn, not fixed";
}

// Two heroes of one class are independent; neither joins the fight nor becomes its hero.
TEST_F(HeroCreation, TwoHeroesOfOneClassShareNothingAndStayOutOfTheFight) {
    const Value a = Hero(13), b = Hero(13);
    EXPECT_FALSE(Artifacts(a).Call(v<"Find">, 0) == Artifacts(b).Call(v<"Find">, 0));
    EXPECT_FALSE(Value(a[v<"ListGear">]).Call(v<"Find">, 0) == Value(b[v<"ListGear">]).Call(v<"Find">, 0));
    EXPECT_EQ(Text(Artifacts(b).Call(v<"Find">, 0)[v<"MetaArtifact">][v<"Name">]), "LoadoutFirst");
    EXPECT_EQ(Value(FightObject()[v<"Fighters">]).Call(v<"Length">).AsInt32(), 0);
    EXPECT_EQ(Text(Value(FightObject()[v<"Hero">])[v<"Name">]), "placeholder");
    EXPECT_EQ(Value(a[v<"x">]).AsInt32(), 0);
}

// The current hero stands at 152, 168, drawn first 8 pixels right of it; the break-in sprite is the
// chosen class's, whatever fighter is given, and stays as it was for a class without a row.
TEST_F(HeroCreation, TheCurrentHeroIsPlacedAndTheBreakInFollowsTheChosenClass) {
    struct Case {
        int32_t chosen, given;
        int32_t breakIn;
    };
    const Case cases[] = {{0, 0, 669}, {4, 4, 1036}, {13, 2, 754}, {7, 11, 195}, {14, 3, 195}, {-4, 0, 195}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        Meta()[v<"HeroChosen">] = c.chosen;
        const Value hero = Hero(c.given);
        Call(script<"SetCurrentHero">, hero);
        EXPECT_TRUE(Value(FightObject()[v<"Hero">]) == hero);
        EXPECT_EQ(Value(hero[v<"x">]).AsReal(), 152);
        EXPECT_EQ(Value(hero[v<"y">]).AsReal(), 168);
        EXPECT_EQ(Value(hero[v<"Draw">][v<"XDraw">]).AsReal(), 160);
        EXPECT_EQ(Value(hero[v<"Draw">][v<"YDraw">]).AsReal(), 168);
        EXPECT_EQ(Value(FightObject()[v<"SpriteHeroBreakIn">]).AsInt32(), c.breakIn);
    }
    // An enemy put on the player's side becomes the hero the same way.
    const Value enemy = Fighter("enemy", 10, 1, 1, "Evil");
    Call(script<"SetCurrentHero">, enemy);
    EXPECT_TRUE(Value(FightObject()[v<"Hero">]) == enemy);
    enemy[v<"Draw">].Call(v<"Update">);
    EXPECT_NEAR(Value(enemy[v<"Draw">][v<"XDraw">]).AsReal(), 160 - 0.8, 1e-9) << "a tenth of the way each frame";
}

// The barely alive hero with an empty loadout starts without an artifact, everything else as its
// row says.
TEST_F(HeroCreation, AnEmptyLoadoutLeavesTheBarelyAliveHeroWithoutAnArtifact) {
    Value(Meta()[v<"Artifacts">][v<"BarelyArtifacts">]).Call(v<"Clear">);
    const Value hero = Hero(13);
    EXPECT_EQ(Artifacts(hero).Call(v<"Length">).AsInt32(), 0);
    EXPECT_EQ(Text(hero[v<"Name">]), "BarelyAliveGuy");
}

// The one fight event the items raise: GetBuff, once for each buff started on the hero, from the
// hero's own items and from a hero made by CreateHero alike.
TEST_F(HeroCreation, EveryBuffStartedByAnItemIsAnnouncedOnce) {
    const Value hero = Hero(3);
    Value listener = New(script<"Buff">);
    listener[v<"Heard">] = 0;
    listener[v<"GetBuff">] = top->Method(t::m::HeroTest::GetBuff, listener.Object());
    listener.Call(v<"Init">, hero);
    listener.Call(v<"SubGetBuff">);
    const Value entry = Value(Meta()[v<"Artifacts">])[v<"Rally">];
    struct Step {
        const char* occasion;
        std::function<void()> act;
        int32_t heard;
    };
    Rooted artifact = Call(script<"CreateArtifact">, entry), idle = Call(script<"CreateArtifact">, entry);
    Rooted gear = New(script<"StructGear">);
    gear.Get()[v<"Type">] = 1;
    const Step steps[] = {
        {"an artifact equipped", [&] {
             artifact.Get()[v<"Hero">] = hero;
             artifact.Get().Call(v<"Equip">);
         }, 1},
        {"an artifact without its buff", [&] {
             idle.Get()[v<"Activated">] = true;
             idle.Get()[v<"Hero">] = hero;
             idle.Get().Call(v<"Equip">);
         }, 0},
        {"an artifact taken off", [&] { artifact.Get().Call(v<"TakeOff">); }, 0},
        {"gear into a placeholder's slot", [&] {
             gear.Get()[v<"Hero">] = hero;
             gear.Get().Call(v<"Equip">);
         }, 2},
        {"gear taken off", [&] { gear.Get().Call(v<"TakeOff">); }, 1},
        {"a card played", [&] {
             const Value card = top->Struct({{v<"Type">, 2}});
             hero[v<"Buffs">].Call(v<"FindByName">, "DifferentTypeCard").Call(v<"CardPlay">, card);
         }, 0},
    };
    for (const Step& step : steps) {
        listener[v<"Heard">] = 0;
        step.act();
        EXPECT_EQ(Value(listener[v<"Heard">]).AsInt32(), step.heard) << step.occasion;
    }
}

class CardTypeTracking : public HeroCreation {
protected:
    void SetUp() override {
        HeroCreation::SetUp();
        hero = Hero(3);
        tracking = hero[v<"Buffs">].Call(v<"FindByName">, "DifferentTypeCard");
    }
    // A buff on the hero under a name, as an artifact gives one.
    Value GiveBuff(const char* name) {
        Value buff = New(script<"Buff">);
        buff[v<"Name">] = name;
        buff.Call(v<"Init">, hero.Get());
        return buff;
    }
    Value GiveBlock() {
        Value block = GiveBuff("BlockForDifferentTypeCard");
        block[v<"Procs">] = 0;
        block[v<"Proc">] = top->Method(t::m::HeroTest::BlockProc, block.Object());
        return block;
    }
    // A card played: every buff of the fight's card-play list hears it.
    void Play(const Value& type) {
        const Value card = top->Struct({{v<"Type">, type}});
        const Value listeners = FightObject()[v<"ListBuffCardPlay">].Call(v<"GetArray">);
        for (int32_t i = 0; i < listeners.Length(); ++i) listeners[i].Call(v<"CardPlay">, card);
    }
    void FightEnd() {
        const Value listeners = FightObject()[v<"ListBuffFightEnd">].Call(v<"GetArray">);
        for (int32_t i = 0; i < listeners.Length(); ++i) listeners[i].Call(v<"FightEnd">);
    }
    // The fight controller's clear pass: each queued buff cleared, then taken off the queue.
    void ClearBuffs() {
        const Value queue = FightObject()[v<"ListBuffClear">];
        const Value queued = queue.Call(v<"GetArray">);
        for (int32_t i = 0; i < queued.Length(); ++i) {
            queued[i].Call(v<"Clear">);
            queue.Call(v<"Remove">, queued[i]);
        }
    }
    int32_t Count() { return tracking.Get().Call(v<"CountType">).AsInt32(); }
    Value Tags(std::initializer_list<double> tags) {
        Value array = top->Call(fn<"array_create">, 0);
        for (double t : tags) array.Push(t);
        return array;
    }
    Rooted hero, tracking;
};

// Kinds per card (a tag, or an array of tags), each new kind of the fight recorded once with one
// proc; universal cards record "Universal" every time and nothing else.
TEST_F(CardTypeTracking, EachNewKindOfTheFightIsRecordedOnceAndUniversalCardsEveryTime) {
    const Value block = GiveBlock();
    struct Step {
        Value type;
        int32_t count, procs;
    };
    const Step steps[] = {
        {Value(2), 1, 1},               // attack
        {Value(3), 1, 1},               // attack again: nothing
        {Value(19), 2, 2},              // universal
        {Value(19), 3, 3},              // universal again counts
        {Tags({13, 8}), 5, 5},          // defend and support in one play: two procs
        {Value(7), 5, 5},               // no kind
        {Value(noone), 5, 5},           // no type at all
        {Tags({19, 2}), 6, 6},          // universal with an attack tag: universal alone
    };
    for (const Step& s : steps) {
        Play(s.type);
        EXPECT_EQ(Count(), s.count);
        EXPECT_EQ(Value(block[v<"Procs">]).AsInt32(), s.procs);
    }
    // The fight's end empties the kinds; the buff stays, and the next attack procs again.
    FightEnd();
    EXPECT_EQ(Count(), 0);
    ClearBuffs();
    Play(Value(2));
    EXPECT_EQ(Count(), 1);
    EXPECT_EQ(Value(block[v<"Procs">]).AsInt32(), 7);
}

// With "CardsUniversal" (goal 3) every third card is universal whatever its tags, counted across
// fights; without the block buff the kinds are recorded all the same.
TEST_F(CardTypeTracking, EveryThirdCardIsUniversalWithTheUniversalArtifactAcrossFights) {
    Value counter = GiveBuff("CardsUniversal");
    counter[v<"CardNum">] = 0;
    counter[v<"CardGoal">] = 3;
    Play(Value(2));
    Play(Value(4));
    EXPECT_EQ(Count(), 2);
    Play(Value(2));  // the third: universal, though an attack
    EXPECT_EQ(Count(), 3);
    EXPECT_EQ(Value(counter[v<"CardNum">]).AsInt32(), 0);
    Play(Value(8));
    FightEnd();
    Play(Value(2));
    Play(Value(2));  // the sixth, in the next fight
    EXPECT_EQ(Count(), 2) << "attack, then universal";
    EXPECT_EQ(Text(Value(tracking.Get()[v<"ListType">]).Call(v<"Find">, 1)), "Universal");
}

}  // namespace hero_creation_test
}  // namespace game_test
