// The church's enemies in a fight: each one's numbers as it is made; the weeping angel frozen
// while watched; the mirror and the wardrobe taking cards from the hand (played a second later,
// or kept until death); the battle pope's and the mega pope's shifts of their target's attack;
// the confession booth's kills; the cultist hiding the hand; the demons' cycles for everyone; and
// the area's names.
#include <set>
#include <string>

#include "tests/game/enemy/enemy_world.h"

namespace enemy {
RValue& zvs_GlobalScript_EnemyChurch(QZObjectBase* self, QZObjectBase* other, RValue& result, int32_t argc, RValue** args);
}  // namespace enemy

namespace game_test {
namespace church_enemies_test {

using namespace zvs;

// The real selector's whole-stack removal: one copy less now, the entry gone at the end step.
ZVS_FUNCTION_OF(ChurchTestSelector, DeleteFromHandAll) {
    const Value card = Arg(0);
    const Value hand = Value(4);
    if (Value(hand[v<"Cards">]).Call(v<"Find">, card) == Value(-1)) return;
    card[v<"Number">] -= 1;
    Value(hand[v<"RemoveCardsAll">]).Call(v<"Add">, card);
}

class ChurchEnemies : public EnemyWorld {
protected:
    static constexpr int32_t kScreen = 26;
    static constexpr double kBottom = 256;

    void SetUp() override {
        EnemyWorld::SetUp();
        if (HasFatalFailure()) return;
        const Value selector = Hand()[v<"Selector">];
        selector[v<"DeleteFromHandAll">] = top->Method(m::ChurchTestSelector::DeleteFromHandAll, selector.Object());
        const Value screen(kScreen);
        screen[v<"YBottom">] = kBottom;
    }
    // Made with the common struct and one key of its own.
    Value With(const char* constructor, double hp, double atTime, double attack, const char* key = nullptr, double value = 0) {
        Value params = Params(hp, atTime, attack);
        if (key) top->Call(fn<"variable_struct_set">, params, key, value);
        return Make(constructor, params);
    }
    // Joined with its blows made exact.
    Value Exact(const Value& enemy) {
        enemy[v<"Stat">][v<"Attack">].Call(v<"SetRange">, 0);
        return Joined(enemy);
    }
    // A card of the test strike in the hand with the given stack.
    Value Held(double copies = 1) {
        const Value card = InHand(strike.Get());
        card[v<"Number">] = copies;
        return card;
    }
    static bool InHandNow(const Value& card) { return HandCards().Call(v<"Find">, card) != Value(-1); }
    static bool OnForeground(const Value& skill) {
        return Value(Value(7)[v<"ListDrawGui">]).Call(v<"Find">, skill) != Value(-1);
    }
    static Value SkillOf(const Value& enemy) { return enemy[v<"Skill">]; }
};

TEST_F(ChurchEnemies, EachEnemyIsMadeWithItsOwnNumbers) {
    struct Case {
        const char* constructor;
        Value argument;
        const char* name;
        double sprite, sound, hurtSound, hp, attackTime, attack, spread;
        const char* type;
        const char* rows;
    };
    const Value p = Params(20, 3, 4);
    Value pope = Params(20, 1.5, 2);
    pope[v<"change_attack">] = 2;
    Value booth = Params(30, 1.5, 7);
    booth[v<"attack_up">] = 1;
    Value demon = Params(35, 2, 5);
    demon[v<"speed_up">] = 1.5;
    const Case cases[] = {
        {"EnemyWeepingAngel", p, "WeepingAngel", 666, 77, 9, 20, 3, 4, 2, "Fighter", "[1093,16,WeepingAngel]"},
        {"EnemyMirror", p, "Mirror", 353, 28, 96, 20, 3, 4, 1, "Fighter", "[1093,4,Mirror]"},
        {"EnemyCursedMirror", p, "CursedMirror", 1009, 28, 96, 20, 3, 4, 1, "Fighter", "[1093,4,CursedMirror]"},
        {"EnemyEvilWardrobe", p, "EvilWardrobe", 511, 77, 9, 20, 3, 4, 1, "Fighter", "[1093,4,EvilWardrobe]"},
        {"EnemyBattlePope", pope, "BattlePope", 1145, 77, 9, 20, 1.5, 2, 1, "Fighter", "[1093,5,BattlePope]"},
        {"EnemyConfessionBooth", booth, "ConfessionBooth", 744, 77, 9, 30, 1.5, 1, 1, "Fighter",
         "[1093,5,ConfessionBooth1 1 ConfessionBooth2]"},
        {"EnemyCultist", p, "Cultist", 1260, 77, 9, 20, 3, 4, 2, "Fighter", "[728,21,Cultist]"},
        {"EnemyDemon1", demon, "Demon1", 1178, 28, 9, 35, 2, 5, 1, "Fighter", "[728,1,Demon11 150 Demon12]"},
        {"EnemyDemon2", p, "Demon2", 1197, 77, 9, 20, 3, 4, 1, "Fighter", "[728,3,Demon2]"},
        {"EnemyDemon3", p, "Demon3", 587, 77, 9, 20, 3, 4, 2, "Fighter", "[728,15,Demon3]"},
        {"EnemyMegaPope", Value(), "MegaPope", 641, 77, 9, 80, 3, 8, 3, "Boss", "[1093,5,MegaPope]"},
        {"EnemyGigaWeepingAngel", Params(75, 3, 20), "WeepingAngel", 1224, 77, 9, 75, 3, 20, 2, "Boss",
         "[1093,16,WeepingAngel]"},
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
        EXPECT_EQ(StatOf(enemy, v<"Attack">).Call(v<"GetRangeMin">).AsReal(), c.spread);
        EXPECT_EQ(Rows(enemy), c.rows);
    }
    EXPECT_TRUE(Make("EnemyGigaWeepingAngel", p).IsInstanceof(script<"EnemyWeepingAngel">));
    EXPECT_TRUE(Make("EnemyCursedMirror", p).IsInstanceof(script<"EnemyMirror">));
}

// The skills as each fight makes them: their tooltip keys, kinds and icons over the enemy.
TEST_F(ChurchEnemies, EachSkillHasItsNameKindAndIcon) {
    struct Case {
        const char* constructor;
        const char* key;
        const char* skill;
        double type;
        const char* icons;
    };
    const Case cases[] = {
        {"EnemyWeepingAngel", nullptr, "WeepingAngel", 2, "[1093,16,-4]"},
        {"EnemyGigaWeepingAngel", nullptr, "WeepingAngel", 2, "[1093,16,-4]"},
        {"EnemyMirror", nullptr, "Mirror", 0, "[1093,4,-4]"},
        {"EnemyCursedMirror", nullptr, "CursedMirror", 0, "[1093,4,-4]"},
        {"EnemyEvilWardrobe", nullptr, "EvilWardrobe", 0, "[1093,4,-4]"},
        {"EnemyBattlePope", "change_attack", "BattlePope", 1, "[1093,5,0]"},
        {"EnemyConfessionBooth", "attack_up", "AttackUp", 1, ""},
        {"EnemyCultist", nullptr, "Cultist", 1, "[728,21,-4]"},
        {"EnemyDemon1", "speed_up", "", 1, ""},
        {"EnemyDemon2", nullptr, "", 1, ""},
        {"EnemyDemon3", nullptr, "", 1, ""},
        {"EnemyMegaPope", nullptr, "MegaPope", 1, "[728,4,0]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.constructor);
        const Value enemy = Joined(With(c.constructor, 20, kIdle, 2, c.key, 1));
        const Value skill = SkillOf(enemy);
        EXPECT_EQ(Text(skill[v<"Name">]), c.skill);
        EXPECT_EQ(Number(skill[v<"Type">]), c.type);
        EXPECT_TRUE(skill[v<"Owner">] == enemy);
        EXPECT_EQ(Icons(enemy), c.icons);
        Call(script<"RemoveEnemies">);
    }
}

// Watched by its target, the angel never strikes and its charge drains at a quarter of its fill
// rate down to 0; once the target looks elsewhere it strikes every at_time again from there.
TEST_F(ChurchEnemies, TheWeepingAngelFreezesWhileWatched) {
    const Value decoy = Join("decoy", 50, 0, kIdle, "Evil");
    const Value angel = Exact(Make("EnemyWeepingAngel", Params(20, 1, 10)));
    ASSERT_TRUE(hero.Get()[v<"Target">] == angel);
    ASSERT_TRUE(angel[v<"Target">] == hero.Get());
    angel[v<"attackTime">] = 0.5;
    Frames(60);
    EXPECT_EQ(Stat(angel, v<"AttackTime">), 9999);
    EXPECT_NEAR(Number(angel[v<"attackTime">]), 0.25, 1e-3);
    Frames(600);
    EXPECT_NEAR(Number(angel[v<"attackTime">]), 0, 1e-5) << "what fills at 9999 seconds";
    EXPECT_EQ(Hp(hero.Get()), 500);

    hero.Get().Call(v<"ChooseTarget">, decoy);
    Frames(58);
    EXPECT_EQ(Stat(angel, v<"AttackTime">), 1);
    EXPECT_EQ(Hp(hero.Get()), 500);
    Frames(4);
    EXPECT_EQ(Hp(hero.Get()), 490);
    Frames(60);
    EXPECT_EQ(Hp(hero.Get()), 480);
    // Watched again at 32 frames of charge: it falls from where it stood.
    Frames(30);
    hero.Get().Call(v<"ChooseTarget">, angel);
    Frames(60);
    EXPECT_NEAR(Number(angel[v<"attackTime">]), 32.0 / 60 - 0.25, 1e-3);
    EXPECT_EQ(Hp(hero.Get()), 480);
}

// A giga angel is a weeping angel with the same struct in every skill.
TEST_F(ChurchEnemies, TheGigaWeepingAngelFreezesToo) {
    const Value giga = Exact(Make("EnemyGigaWeepingAngel", Params(75, 3, 20)));
    Frames(600);
    EXPECT_EQ(Hp(hero.Get()), 500);
    EXPECT_EQ(Number(giga[v<"stat_attack_time1">]), 3);
    EXPECT_EQ(Stat(giga, v<"AttackTime">), 9999);
}

// After its blow the mirror takes a card out of the hand, holds it a second, then plays it as its
// own (its strike hits the mirror's target); a stack with copies left after the play comes back.
TEST_F(ChurchEnemies, TheMirrorPlaysTheCardsItTakes) {
    struct Case {
        double copies;
        bool back;
        double left;
    };
    for (const Case& c : {Case{1, false, 0}, Case{2, false, 0}, Case{3, true, 1}}) {
        SCOPED_TRACE(c.copies);
        const Value mirror = Exact(Make("EnemyMirror", Params(20, kIdle, 4)));
        const Value skill = SkillOf(mirror);
        const Value card = Held(c.copies);
        const double before = Hp(hero.Get());
        Strike(mirror);
        EXPECT_EQ(Hp(hero.Get()), before - 4);
        EXPECT_TRUE(skill[v<"StealedCard">] == card);
        EXPECT_EQ(Number(skill[v<"Time">]), 1);
        Step();
        EXPECT_FALSE(InHandNow(card));
        Frames(58);
        EXPECT_EQ(Hp(hero.Get()), before - 4) << "held for a second";
        Frames(3);
        EXPECT_EQ(Hp(hero.Get()), before - 12) << "its two blows, the mirror's";
        EXPECT_TRUE(card[v<"Hero">] == mirror);
        EXPECT_TRUE(skill[v<"StealedCard">] == noone);
        EXPECT_EQ(InHandNow(card), c.back);
        if (c.back) { EXPECT_EQ(Number(card[v<"Number">]), c.left); }
        HandCards().Call(v<"Clear">);
        Call(script<"RemoveEnemies">);
    }
}

// A second steal while holding drops the first card for good and keeps the running countdown;
// an empty hand starts none; dying while holding gives the card back whatever its stack.
TEST_F(ChurchEnemies, TheMirrorsHeldCard) {
    const Value mirror = Exact(Make("EnemyMirror", Params(20, kIdle, 0)));
    const Value skill = SkillOf(mirror);
    EXPECT_TRUE(OnForeground(skill));
    Strike(mirror);
    EXPECT_EQ(Number(skill[v<"Time">]), 0) << "nothing to take";
    const Value first = Held();
    Strike(mirror);
    Frames(30);
    const Value second = Held();
    Strike(mirror);
    EXPECT_TRUE(skill[v<"StealedCard">] == second);
    EXPECT_NEAR(Number(skill[v<"Time">]), 0.5, 1e-9);
    Frames(31);
    EXPECT_TRUE(skill[v<"StealedCard">] == noone) << "played when the first countdown ended";
    EXPECT_FALSE(InHandNow(first));
    EXPECT_TRUE(second[v<"Hero">] == mirror);
    EXPECT_TRUE(first[v<"Hero">] != mirror);

    const Value last = Held();
    Strike(mirror);
    Step();
    ASSERT_FALSE(InHandNow(last));
    mirror.Call(v<"GetDamage">, 100, hero.Get());
    EXPECT_TRUE(InHandNow(last));
    EXPECT_EQ(Number(last[v<"Number">]), 0);
    EXPECT_TRUE(skill[v<"StealedCard">] == noone);
    EXPECT_FALSE(OnForeground(skill));
}

// Every blow loots a card, kept out of the hand while the wardrobe lives and drawn only while it
// is bigger than a quarter; its death gives them all back at once, in the order taken.
TEST_F(ChurchEnemies, TheEvilWardrobeKeepsItsLootUntilItDies) {
    const Value wardrobe = Exact(Make("EnemyEvilWardrobe", Params(15, kIdle, 1)));
    const Value skill = SkillOf(wardrobe);
    Strike(wardrobe);
    EXPECT_EQ(Length(skill[v<"LootCards">]), 0) << "an empty hand";
    Held();
    Held();
    InHand(ward.Get());
    Strike(wardrobe);
    Step();
    Strike(wardrobe);
    Step();
    EXPECT_EQ(Length(HandCards()), 1);
    const std::string taken = Names(skill[v<"LootCards">]);
    Frames(300);
    EXPECT_EQ(Length(HandCards()), 1);
    EXPECT_TRUE(OnForeground(skill));
    // Drawn while they shrink, gone from sight at a quarter of their size.
    const Value first = Value(skill[v<"LootCards">]).Call(v<"Find">, 0);
    const Value second = Value(skill[v<"LootCards">]).Call(v<"Find">, 1);
    first[v<"Scale">] = 0.3;
    second[v<"Scale">] = 0.25;
    Drawn();
    skill.Call(v<"Draw">);
    const std::string bigger = Drawn();
    EXPECT_NE(bigger, "");
    first[v<"Scale">] = 0.25;
    skill.Call(v<"Draw">);
    EXPECT_EQ(Drawn(), "");
    HandCards().Call(v<"Clear">);
    wardrobe.Call(v<"GetDamage">, 100, hero.Get());
    EXPECT_EQ(Names(HandCards()), taken);
    EXPECT_EQ(Length(skill[v<"LootCards">]), 0);
    EXPECT_FALSE(OnForeground(skill));
}

// From its first blow on, the pope's target has -2 to 2 more attack, each seen; two popes add up;
// the shift follows the pope's target.
TEST_F(ChurchEnemies, TheBattlePopeShiftsItsTargetsAttack) {
    const double base = Stat(hero.Get(), v<"Attack">);
    const Value pope = Exact(With("EnemyBattlePope", 20, kIdle, 0, "change_attack", 2));
    const Value skill = SkillOf(pope);
    Frames(1);
    EXPECT_EQ(Stat(hero.Get(), v<"Attack">), base);
    std::set<double> seen;
    for (int32_t i = 0; i < 80; ++i) {
        Strike(pope);
        Frames(1);
        const double shift = Number(skill[v<"ChangeAttack">]);
        seen.insert(shift);
        ASSERT_EQ(Stat(hero.Get(), v<"Attack">), base + shift);
    }
    EXPECT_EQ(seen, (std::set<double>{-2, -1, 0, 1, 2}));

    const Value other = Exact(With("EnemyBattlePope", 20, kIdle, 0, "change_attack", 2));
    skill[v<"ChangeAttack">] = 2;
    SkillOf(other)[v<"ChangeAttack">] = -1;
    Frames(1);
    EXPECT_EQ(Stat(hero.Get(), v<"Attack">), base + 1);
    EXPECT_EQ(Icons(pope), "[1093,5,2]");
    const Value ally = Join("ally", 50, 3, kIdle, "Good");
    pope[v<"Target">] = ally;
    Frames(1);
    EXPECT_EQ(Stat(ally, v<"Attack">), 5);
    EXPECT_EQ(Stat(hero.Get(), v<"Attack">), base - 1);
}

// The booth's attack is 1, its rise and its target's kills, frame by frame.
TEST_F(ChurchEnemies, TheConfessionBoothPunishesKills) {
    const Value booth = Exact(With("EnemyConfessionBooth", 30, kIdle, 99, "attack_up", 1));
    Frames(1);
    EXPECT_EQ(Stat(booth, v<"Attack">), 2);
    hero.Get()[v<"Stat">][v<"KillStreak">].Call(v<"Add">, 3);
    Frames(1);
    EXPECT_EQ(Stat(booth, v<"Attack">), 5);
    Strike(booth);
    EXPECT_EQ(Hp(hero.Get()), 495);
}

// The hand stays until the first blow, then sits under the screen for 2 seconds after each blow
// (a later blow starts them again), and never again once the cultist is dead.
TEST_F(ChurchEnemies, TheCultistHidesTheHand) {
    const Value cultist = Exact(Make("EnemyCultist", Params(40, kIdle, 3)));
    const Value card = Held();
    card[v<"Y">] = 0;
    Frames(1);
    EXPECT_EQ(Number(card[v<"Y">]), 0);
    Strike(cultist);
    Frames(1);
    EXPECT_EQ(Number(card[v<"Y">]), kBottom + 100);
    Frames(60);
    Strike(cultist);
    Frames(100);
    card[v<"Y">] = 0;
    Frames(1);
    EXPECT_EQ(Number(card[v<"Y">]), kBottom + 100) << "two seconds from the second blow";
    Frames(20);
    card[v<"Y">] = 0;
    Frames(1);
    EXPECT_EQ(Number(card[v<"Y">]), 0);
    Strike(cultist);
    cultist.Call(v<"GetDamage">, 100, hero.Get());
    Frames(1);
    card[v<"Y">] = 0;
    Frames(1);
    EXPECT_EQ(Number(card[v<"Y">]), 0) << "its death ends the hiding";
}

// Each demon's cycle, as its timer fills: every fighter of the fight (the demon too) gets a new
// speed-up or a parry, or strikes its target once more, before the demon's own blow.
TEST_F(ChurchEnemies, TheDemonsActOnEveryFighter) {
    {
        const Value foe = Join("foe", 50, 0, kIdle, "Evil");
        const Value demon = Exact(With("EnemyDemon1", 35, 1, 0, "speed_up", 1.5));
        Frames(62);
        for (const Value& fighter : {hero.Get(), foe, demon}) {
            ASSERT_EQ(CountNamed(fighter, "SpdUp"), 1);
            EXPECT_EQ(Number(BuffNamed(fighter, "SpdUp")[v<"SetTime">]), 2);
        }
        SkillOf(demon).Call(v<"AutoAttack">);
        EXPECT_EQ(CountNamed(foe, "SpdUp"), 2) << "never merged";
        Call(script<"RemoveEnemies">);
    }
    {
        const Value foe = Join("foe", 50, 0, kIdle, "Evil");
        const Value demon = Exact(Make("EnemyDemon2", Params(20, 1, 0)));
        const Value ears[] = {Ear(hero.Get()), Ear(foe), Ear(demon)};
        Frames(62);
        for (const Value& ear : ears) EXPECT_NE(Heard(ear).find("SpellParry"), std::string::npos);
        EXPECT_EQ(Number(BuffNamed(foe, "Parry")[v<"Stack">]), 1) << "nobody struck the foe";
        Call(script<"RemoveEnemies">);
    }
    const Value foe = Join("foe", 50, 3, kIdle, "Evil");
    const Value demon = Exact(Make("EnemyDemon3", Params(40, 1, 10)));
    ClearCalls();
    Frames(62);
    EXPECT_EQ(Hp(hero.Get()), 500 - 3 - 10 - 10) << "the foe once, the demon twice";
    EXPECT_NE(Calls().find("shake 15;zoom 0.90;"), std::string::npos);
}

// Its target has one attack less for every blow of the mega pope so far, without a floor; a
// fighter that is no longer its target has its whole attack back.
TEST_F(ChurchEnemies, TheMegaPopeDrainsItsTargetsAttack) {
    const double base = Stat(hero.Get(), v<"Attack">);
    const Value pope = Exact(Make("EnemyMegaPope", Value()));
    Frames(1);
    EXPECT_EQ(Stat(hero.Get(), v<"Attack">), base);
    for (int32_t i = 0; i < 5; ++i) Strike(pope);
    Frames(1);
    EXPECT_EQ(Stat(hero.Get(), v<"Attack">), base - 5);
    EXPECT_EQ(Icons(pope), "[728,4,5]");
    const Value ally = Join("ally", 50, 3, kIdle, "Good");
    pope[v<"Target">] = ally;
    Frames(1);
    EXPECT_EQ(Stat(ally, v<"Attack">), -2);
    EXPECT_EQ(Stat(hero.Get(), v<"Attack">), base);
}

TEST_F(ChurchEnemies, TheCatalogueScriptNamesEveryConstructor) {
    Obj global(GlobalStruct_Get());
    RValue result;
    result.InitUndefined();
    enemy::zvs_GlobalScript_EnemyChurch(global.ptr, global.ptr, result, 0, nullptr);
    Value params = Params(10, 2, 1);
    params[v<"change_attack">] = 1;
    params[v<"attack_up">] = 1;
    params[v<"speed_up">] = 1;
    for (const char* name : {"EnemyWeepingAngel", "EnemyMirror", "EnemyEvilWardrobe", "EnemyBattlePope", "EnemyConfessionBooth",
                             "EnemyCultist", "EnemyDemon1", "EnemyDemon2", "EnemyDemon3", "EnemyMegaPope",
                             "EnemyGigaWeepingAngel"}) {
        SCOPED_TRACE(name);
        const Value named = top->Call(fn<"variable_struct_get">, Value(global), name);
        ASSERT_TRUE(named.IsMethod());
        EXPECT_TRUE(top->Call(fn<"is_instanceof">, top->NewFrom(named, params), ScriptByName(name)).AsBool());
    }
}

}  // namespace church_enemies_test
}  // namespace game_test
