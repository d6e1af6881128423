// The dark tutorial's enemies in a fight: each one's numbers as it is made; the armour rack taking
// the gear of the fighter it strikes; the plague doctor's ally for the fight; the mirror king's
// signal and the mirror's stolen copy; the boss's evil cards and its closing talks; and the
// area's names.
#include <algorithm>
#include <string>

#include "tests/game/enemy/enemy_world.h"

namespace enemy {
RValue& zvs_GlobalScript_EnemyDarkTutorial(QZObjectBase* self, QZObjectBase* other, RValue& result, int32_t argc, RValue** args);
}  // namespace enemy

namespace game_test {
namespace dark_tutorial_enemies_test {

using namespace zvs;

// The real selector's one-copy removal: queued for the end step, which takes one copy.
ZVS_FUNCTION_OF(DarkTestSelector, DeleteFromHand) {
    const Value card = Arg(0);
    const Value hand = Value(4);
    const Value queue = hand[v<"RemoveCards">];
    if (Value(hand[v<"Cards">]).Call(v<"Find">, card) != Value(-1) && queue.Call(v<"Find">, card) == Value(-1))
        queue.Call(v<"Add">, card);
}
ZVS_FUNCTION_OF(DarkTestSelector, DeleteFromHandAll) {
    const Value card = Arg(0);
    const Value hand = Value(4);
    if (Value(hand[v<"Cards">]).Call(v<"Find">, card) == Value(-1)) return;
    card[v<"Number">] -= 1;
    Value(hand[v<"RemoveCardsAll">]).Call(v<"Add">, card);
}
// A test item's effect: 3 more attack for its wearer, frame by frame.
ZVS_FUNCTION_OF(DarkTestGear, Activate) { self.Call(v<"SubUpdate">); }
ZVS_FUNCTION_OF(DarkTestGear, Update) { self[v<"Owner">][v<"Stat">][v<"Attack">][v<"Extra">] += 3; }

class DarkTutorialEnemies : public EnemyWorld {
protected:
    void SetUp() override {
        EnemyWorld::SetUp();
        if (HasFatalFailure()) return;
        const Value selector = Hand()[v<"Selector">];
        selector[v<"DeleteFromHand">] = top->Method(m::DarkTestSelector::DeleteFromHand, selector.Object());
        selector[v<"DeleteFromHandAll">] = top->Method(m::DarkTestSelector::DeleteFromHandAll, selector.Object());
        EmptySlots(hero.Get());
    }
    // Three empty slots, as a hero's are.
    void EmptySlots(const Value& fighter) {
        Value slots = New(script<"List">);
        for (int32_t i = 0; i < 3; ++i) slots.Call(v<"Add">, noone);
        fighter[v<"ListGear">] = slots;
        for (int32_t i = 0; i < 3; ++i) {
            const Value empty = New(script<"StructGearTemplate">, i);
            empty[v<"Hero">] = fighter;
            empty.Call(v<"Equip">);
        }
    }
    Value Exact(const Value& enemy) {
        enemy[v<"Stat">][v<"Attack">].Call(v<"SetRange">, 0);
        return Joined(enemy);
    }
    // A real item of the slot, worn by the fighter.
    Value Worn(const Value& fighter, int32_t type) {
        const Value gear = New(script<"StructGear">);
        gear[v<"Type">] = type;
        gear[v<"Hero">] = fighter;
        const Value buff = gear[v<"GearBuff">];
        buff[v<"Activate">] = top->Method(m::DarkTestGear::Activate, buff.Object());
        buff[v<"Update">] = top->Method(m::DarkTestGear::Update, buff.Object());
        gear.Call(v<"Equip">);
        return gear;
    }
    static Value Slot(const Value& fighter, int32_t type) { return Value(fighter[v<"ListGear">]).Call(v<"Find">, type); }
    static bool Empty(const Value& slot) { return slot.IsInstanceof(script<"StructGearTemplate">); }
    static bool InHandNow(const Value& card) { return HandCards().Call(v<"Find">, card) != Value(-1); }
};

TEST_F(DarkTutorialEnemies, EachEnemyIsMadeWithItsOwnNumbers) {
    struct Case {
        const char* constructor;
        Value argument;
        const char* name;
        double sprite, sound, hurtSound, hp, attackTime, attack, spread;
        const char* type;
        const char* rows;
    };
    Value p = Params(20, 3, 4);
    p[v<"ef_power">] = 2;
    const Case cases[] = {
        {"EnemyDarkArmorRack", p, "ArmorRackBuff", 692, -4, 9, 20, 3, 4, 2, "Fighter", "[728,23,ArmorRackBuff]"},
        {"EnemyDarkPlagueDoctor", p, "PlagueDoctor", 381, 28, 9, 20, 3, 4, 2, "Fighter", "[728,0,PlagueDoctor]"},
        {"EnemyMirror2", p, "Mirror", 1009, -4, 96, 20, 3, 4, 1, "Fighter", ""},
        {"EnemyMirrorKing", p, "MirrorKing", 183, -4, 9, 20, 3, 0, 0, "Fighter", "[1093,4,MirrorKing]"},
        {"ZadedOdavid", Value(0), "Zevivu", 49, 77, 9, 150, 2, 7, 2, "Boss", "[1093,12,Noone ^-^]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.constructor);
        const Value enemy = Make(c.constructor, c.argument);
        EXPECT_TRUE(enemy.IsInstanceof(script<"EnemyTemplate">));
        EXPECT_EQ(Text(enemy[v<"Name">]), c.name);
        EXPECT_EQ(Number(enemy[v<"Draw">][v<"Sprite">]), c.sprite);
        EXPECT_EQ(Number(enemy[v<"SoundAttack">]), c.sound);
        EXPECT_EQ(Number(enemy[v<"SoundGetDamage">]), c.hurtSound);
        EXPECT_EQ(Text(enemy[v<"Type">]), c.type);
        EXPECT_EQ(Hp(enemy), c.hp);
        EXPECT_EQ(Stat(enemy, v<"AttackTime">), c.attackTime);
        EXPECT_EQ(Stat(enemy, v<"Attack">), c.attack);
        EXPECT_EQ(StatOf(enemy, v<"Attack">).Call(v<"GetRangeMax">).AsReal(), c.spread);
        EXPECT_EQ(Rows(enemy), c.rows);
    }
    const Value doctor = Make("EnemyDarkPlagueDoctor", p);
    EXPECT_TRUE(doctor.IsInstanceof(script<"EnemyPlagueDoctor">));
    EXPECT_TRUE(doctor[v<"Lvl">] == p);
    // The small deck: 5 hit points, attack 1, a pace of its own in [1, 5) whatever it is given.
    double low = 5, high = 1;
    for (int32_t i = 0; i < 60; ++i) {
        const Value deck = Make("EnemyMiniCursedDeck", p);
        const double pace = Stat(deck, v<"AttackTime">);
        low = std::min(low, pace);
        high = std::max(high, pace);
        ASSERT_EQ(Hp(deck), 5);
        ASSERT_EQ(Stat(deck, v<"Attack">), 1);
        ASSERT_EQ(Text(deck[v<"Name">]), "CursedDeck");
        ASSERT_EQ(Number(deck[v<"Draw">][v<"Sprite">]), 388);
    }
    EXPECT_GE(low, 1);
    EXPECT_LT(high, 5);
    EXPECT_LT(low, 2);
    EXPECT_GT(high, 4);
    EXPECT_EQ(Rows(Make("EnemyMiniCursedDeck", Value())), "");
}

// Its first blow moves every real item of its target onto itself, effects and all; the target
// keeps empty slots; an item the rack wore in that slot is lost; a second blow finds nothing.
TEST_F(DarkTutorialEnemies, TheDarkArmorRackTakesTheGear) {
    const Value rack = Exact(Make("EnemyDarkArmorRack", Params(40, kIdle, 2)));
    EmptySlots(rack);
    const Value older = Worn(rack, 0);
    const Value weapon = Worn(hero.Get(), 0);
    const Value boots = Worn(hero.Get(), 2);
    Frames(1);
    EXPECT_EQ(Stat(hero.Get(), v<"Attack">), 6);
    EXPECT_EQ(Stat(rack, v<"Attack">), 5);
    Strike(rack);
    for (int32_t type : {0, 1, 2}) EXPECT_TRUE(Empty(Slot(hero.Get(), type))) << type;
    EXPECT_TRUE(Slot(rack, 0) == weapon);
    EXPECT_TRUE(Slot(rack, 2) == boots);
    EXPECT_TRUE(weapon[v<"Hero">] == rack);
    Frames(2);
    EXPECT_EQ(Stat(hero.Get(), v<"Attack">), 0);
    EXPECT_EQ(Stat(rack, v<"Attack">), 8) << "the older weapon's effect is gone";
    EXPECT_FALSE(older[v<"Hero">] == hero.Get());
    Strike(rack);
    EXPECT_TRUE(Slot(rack, 0) == weapon);
    Frames(1);
    EXPECT_EQ(Stat(rack, v<"Attack">), 8);
}

// The dark doctor runs no skill itself; a doctor like it fights on the hero's side with the
// doctor's skill until the fight ends, even when the dark one is killed first.
TEST_F(DarkTutorialEnemies, TheDarkPlagueDoctorBringsTheHeroAnAlly) {
    Value params = Params(30, kIdle, 3);
    params[v<"ef_power">] = 1;
    const Value dark = Joined(Make("EnemyDarkPlagueDoctor", params));
    EXPECT_TRUE(Value(dark[v<"Skill">])[v<"Owner">] == noone);
    const Value buddies = Fight()[v<"Buddies">];
    ASSERT_EQ(Length(buddies), 2);
    const Value ally = buddies.Call(v<"Find">, 1);
    EXPECT_TRUE(ally.IsInstanceof(script<"EnemyPlagueDoctor">));
    EXPECT_EQ(Text(ally[v<"Side">]), "Good");
    EXPECT_EQ(Hp(ally), 30);
    EXPECT_TRUE(Value(ally[v<"Skill">])[v<"Owner">] == ally);
    EXPECT_TRUE(Value(dark[v<"EnemyBuff">])[v<"Owner">] == ally);
    dark.Call(v<"GetDamage">, 100, hero.Get());
    Frames(2);
    EXPECT_FALSE(Dead(ally));
    EndFight();
    EXPECT_TRUE(Dead(ally));
}

// Each blow of the king tells every mirror of its side, church mirrors too, to steal; the dark
// mirror takes one copy, plays it as its own a second later and gives nothing back; killed while
// holding, it returns the card at once.
TEST_F(DarkTutorialEnemies, TheMirrorKingsSignal) {
    const Value king = Exact(Make("EnemyMirrorKing", Params(30, kIdle, 9)));
    Strike(king);
    EXPECT_EQ(Hp(hero.Get()), 500) << "no mirrors, no blow";
    const Value dark = Exact(Make("EnemyMirror2", Params(20, kIdle, 4)));
    const Value skill = dark[v<"Skill">];
    const Value card = InHand(strike.Get());
    card[v<"Number">] = 3;
    Strike(king);
    EXPECT_TRUE(skill[v<"StealedCard">] == card);
    EXPECT_EQ(Number(skill[v<"Time">]), 1);
    Step();
    EXPECT_TRUE(InHandNow(card));
    EXPECT_EQ(Number(card[v<"Number">]), 2);
    Frames(60);
    EXPECT_EQ(Hp(hero.Get()), 492) << "its strike, the mirror's two blows";
    EXPECT_TRUE(card[v<"Hero">] == dark);
    EXPECT_TRUE(skill[v<"StealedCard">] == noone);
    Step();
    EXPECT_EQ(Number(card[v<"Number">]), 1);
    EXPECT_TRUE(InHandNow(card));

    // Killed while holding: the card comes back at once.
    HandCards().Call(v<"Clear">);
    const Value other = InHand(twin.Get());
    skill.Call(v<"Steal">);
    Step();
    ASSERT_FALSE(InHandNow(other));
    dark.Call(v<"GetDamage">, 100, hero.Get());
    EXPECT_TRUE(InHandNow(other));
    EXPECT_TRUE(skill[v<"StealedCard">] == noone);

    // A church mirror obeys the same signal.
    const Value church = Exact(Make("EnemyMirror", Params(20, kIdle, 4)));
    Frames(1);
    Strike(king);
    EXPECT_TRUE(Value(church[v<"Skill">])[v<"StealedCard">] == other);
}

// The boss takes its place in the dialogue; its evil cards make the hand's cards its own until the
// player plays one, then the rest are the hero's again.
TEST_F(DarkTutorialEnemies, TheBossesEvilCards) {
    const Value boss = Exact(Make("ZadedOdavid", Value(0)));
    EXPECT_TRUE(Value(kDialogue)[v<"Boss">] == boss);
    const Value evil = boss[v<"SkillEvilCards">];
    EXPECT_TRUE(evil[v<"Owner">] == noone) << "set going by the dialogue, not at fight start";
    const Value played = InHand(strike.Get());
    const Value kept = InHand(twin.Get());
    evil.Call(v<"Init">, boss);
    EXPECT_TRUE(played[v<"Hero">] == boss);
    EXPECT_TRUE(kept[v<"Hero">] == boss);
    Play(played);
    EXPECT_EQ(Hp(hero.Get()), 500 - 14) << "the boss's two blows on its target";
    EXPECT_TRUE(kept[v<"Hero">] == hero.Get());
    Step();
    const Value later = InHand(strike.Get());
    later[v<"Hero">] = hero.Get();
    Play(later);
    EXPECT_EQ(Hp(boss), 150 - 2 * Stat(hero.Get(), v<"Attack">)) << "ended: the hero's own";
}

// Its death opens a talk of thirteen lines for the hero of class 3 and of three for any other,
// that one from the fourth step of the script.
TEST_F(DarkTutorialEnemies, TheBossesClosingTalk) {
    struct Case {
        double heroClass;
        const char* said;
        double stage;
    };
    const Case cases[] = {
        {3,
         "Say(MDarkZevivu1|MDarkZevivu2|MDarkZevivu3|MDarkZevivu4|MDarkZevivu5|MDarkZevivu7|Megachad1|MDarkZevivu8|"
         "MDarkZevivu9|Megachad2|MDarkZevivu10|MDarkZevivu11|MDarkZevivu12;0,0,0,2,4,4,5,4,4,5,2,2,1)",
         -1},
        {0, "Say(DarkZevivu12|DarkZevivu13|DarkZevivu14;0,0,0)", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.heroClass);
        Meta()[v<"HeroChosen">] = c.heroClass;
        const Value dialogue(kDialogue);
        dialogue[v<"stage">] = -1;
        const Value boss = Joined(Make("ZadedOdavid", Value()));
        Said();
        boss.Call(v<"GetDamage">, 1000, hero.Get());
        EXPECT_EQ(Said(), c.said);
        EXPECT_EQ(Number(Value(kDialogue)[v<"stage">]), c.stage);
        Call(script<"RemoveEnemies">);
    }
}

TEST_F(DarkTutorialEnemies, TheCatalogueScriptNamesEveryConstructor) {
    Obj global(GlobalStruct_Get());
    RValue result;
    result.InitUndefined();
    enemy::zvs_GlobalScript_EnemyDarkTutorial(global.ptr, global.ptr, result, 0, nullptr);
    Value params = Params(10, 2, 1);
    params[v<"ef_power">] = 1;
    for (const char* name :
         {"EnemyMiniCursedDeck", "EnemyDarkArmorRack", "EnemyDarkPlagueDoctor", "EnemyMirror2", "EnemyMirrorKing", "ZadedOdavid"}) {
        SCOPED_TRACE(name);
        const Value named = top->Call(fn<"variable_struct_get">, Value(global), name);
        ASSERT_TRUE(named.IsMethod());
        EXPECT_TRUE(top->Call(fn<"is_instanceof">, top->NewFrom(named, params), ScriptByName(name)).AsBool());
    }
}

}  // namespace dark_tutorial_enemies_test
}  // namespace game_test
