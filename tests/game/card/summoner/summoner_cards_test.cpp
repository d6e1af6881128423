// The summoner's base, party and attack cards, each made from its catalogue entry and played from
// the hand in a fight: its face, its text and what the play changed, alone and with two
// squirrels on the hero's side; then the buffs that count hits or seconds, and the summons.
#include <map>
#include <string>

#include "tests/game/card/stock_world.h"

namespace card {
RValue& zvs_GlobalScript_CardSummonerStock2(QZObjectBase* self, QZObjectBase* other, RValue& result, int32_t argc, RValue** args);
}  // namespace card

namespace game_test {
namespace summoner_cards_test {

using namespace zvs;

class SummonerCards : public StockWorld {
protected:
    void SetUp() override {
        StockWorld::SetUp();
        if (HasFatalFailure()) return;
        Fresh();
    }
    Value HeroNow() { return Fight()[v<"Hero">]; }
    Value Rat() { return enemy.Get(); }
    void PlayNow(const Value& card) {
        Play(card);
        Step();
    }
    Value Squirrel() { return Spell(HeroNow(), v<"Summon">).Call(v<"Play">, New(script<"MobSquirrel">)); }
    int32_t SideSize() { return static_cast<int32_t>(Number(Value(Fight()[v<"Buddies">]).Call(v<"Length">))); }
};

// Every card from its entry against a hero of attack 5 aiming at a rat of 60: alone, and with
// two squirrels (2 hp, attack 2) beside it.
TEST_F(SummonerCards, EachCardOfItsEntryShowsAndPlaysItsNumbers) {
    struct Case {
        const char* member;
        bool squirrels;
        const char* face;
        const char* text;
        const char* after;
    };
    const Case cases[] = {
        {"SummonerBaseAttack", false, "[2,5]", "Attack", "hero 40 a0 atk5 t100 []; rat 55 []; hand []"},
        {"ArmorUpAllSummons", false, "[7,4]", "ArmorUpAllSummons1 4 ArmorUpAllSummons2", "hero 40 a4 atk5 t100 []; rat 60 []; hand []"},
        {"ArmorUpAllSummons", true, "[7,4]", "ArmorUpAllSummons1 4 ArmorUpAllSummons2",
         "hero 40 a4 atk5 t100 []; rat 60 []; Squirrel 2 ally [-]; Squirrel 2 ally [-]; hand []"},
        {"BaseSquirrel", false, "[2,2,18,2]", "Squirrel", "hero 40 a0 atk5 t100 []; rat 60 []; Squirrel 2 ally [-]; hand []"},
        {"AttackUpSummons", true, "[3,3]", "AttackUpSummons1 3 AttackUpSummons2",
         "hero 40 a0 atk8 t100 [AttackUp]; rat 60 []; Squirrel 2 ally [-,AttackUp]; Squirrel 2 ally [-,AttackUp]; hand []"},
        {"AttackSpeedSummon", true, "[5,50%]", "AttackSpeedSummon1 2 AttackSpeedSummon2",
         "hero 40 a0 atk5 t66.6667 [SpdUp]; rat 60 []; Squirrel 2 ally [-,SpdUp]; Squirrel 2 ally [-,SpdUp]; hand []"},
        {"Companion", false, "[30,-4]", "Companion", nullptr},
        {"AttackDrawSummons", false, "[2,5,9,-4]", "AttackDrawSummons", "hero 40 a0 atk5 t100 []; rat 55 []; hand [Attack]"},
        {"AttackUpAllForHit", true, "[3,4]", "AttackUpAllForHit1 4 AttackUpAllForHit2",
         "hero 40 a0 atk9 t100 [AttackUp]; rat 60 []; Squirrel 2 ally [-,AttackUp]; Squirrel 2 ally [-,AttackUp]; hand []"},
        {"BuddiesAttack", false, "[2,-4]", "BuddiesAttack", "hero 40 a0 atk5 t100 []; rat 55 []; hand []"},
        {"BuddiesAttack", true, "[2,-4]", "BuddiesAttack", "hero 40 a0 atk5 t100 []; rat 51 []; Squirrel 2 ally [-]; Squirrel 2 ally [-]; hand []"},
        {"AttackOtherAttack", true, "[2,-4]", "AttackOtherAttack1 4 AttackOtherAttack2",
         "hero 40 a0 atk5 t100 [AttackOtherAttack]; rat 60 []; Squirrel 2 ally [-]; Squirrel 2 ally [-]; hand []"},
        {"SummonAttacksArmorUp", true, "[]", "SummonAttacksArmorUp1 5 SummonAttacksArmorUp2",
         "hero 40 a0 atk5 t100 [AttacksGetArmor]; rat 60 []; Squirrel 2 ally [-,AttacksGetArmor]; Squirrel 2 ally [-,AttacksGetArmor]; hand []"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.member + std::string(c.squirrels ? " with squirrels" : ""));
        Fresh();
        if (c.squirrels) {
            Squirrel();
            Squirrel();
        }
        Step();
        const Value entry = EntryOf(c.member);
        ASSERT_TRUE(Value(entry[v<"Card">]).IsMethod()) << "refused: " << Text(entry[v<"Card">]);
        const Value card = Held(c.member);
        EXPECT_EQ(Face(card), c.face);
        EXPECT_EQ(Text(card.Call(v<"Text">)), c.text);
        EXPECT_EQ(Text(card.Call(v<"TextStats">)), "");
        PlayNow(card);
        if (c.after) { EXPECT_EQ(State(), c.after); }
    }
}

// What the party cards give each fighter of the side, each after its own modifiers; the hit bonus
// of two plays adds up and the next attack ends both; the volleys follow each attack of the hero.
TEST_F(SummonerCards, PartyCardsActOnEveryFighterOfTheSide) {
    const Value first = Squirrel();
    const Value second = Squirrel();
    Step();
    StatOf(second, v<"Armor">)[v<"PercentAdd">] = 0.0;
    PlayNow(Held("ArmorUpAllSummons"));
    EXPECT_EQ(Stat(HeroNow(), v<"Armor">), 4);
    EXPECT_EQ(Stat(first, v<"Armor">), 4);
    EXPECT_EQ(Stat(second, v<"Armor">), 0) << "its modifiers bring 4 to nothing";

    Fresh();
    const Value squirrel = Squirrel();
    Play(Held("AttackUpAllForHit"));
    Play(Held("AttackUpAllForHit"));
    Step();
    EXPECT_EQ(Stat(HeroNow(), v<"Attack">), 13);
    EXPECT_EQ(Stat(squirrel, v<"Attack">), 10);
    HeroNow().Call(v<"Attack">);
    Frames(2);
    EXPECT_EQ(Hp(Rat()), 47);
    EXPECT_EQ(Stat(HeroNow(), v<"Attack">), 5) << "one attack ends both";
    EXPECT_EQ(Stat(squirrel, v<"Attack">), 10) << "the squirrel has not attacked";
    EndFight();
    Step();
    EXPECT_EQ(CountNamed(HeroNow(), "AttackUp"), 0);

    Fresh();
    PlayNow(Held("AttackOtherAttack"));
    HeroNow().Call(v<"Attack">);
    Step();
    EXPECT_EQ(Hp(Rat()), 55) << "no one else on the side";
    const Value late = Squirrel();
    Step();
    const Value crow = Join("crow", 30, 1, 100, "Evil");
    HeroNow().Call(v<"Attack">, crow);
    Step();
    EXPECT_EQ(Hp(crow), 25);
    EXPECT_EQ(Hp(Rat()), 53) << "the volley goes to the hero's target";
    PlayNow(Held("AttackOtherAttack"));
    HeroNow().Call(v<"Attack">);
    Step();
    EXPECT_EQ(Hp(Rat()), 44) << "two volleys";
    Frames(250);
    const double before = Hp(Rat());
    HeroNow().Call(v<"Attack">);
    Step();
    EXPECT_EQ(Hp(Rat()), before - 5) << "both over after 4 s";

    Fresh();
    const Value guard = Squirrel();
    Step();
    PlayNow(Held("SummonAttacksArmorUp"));
    HeroNow().Call(v<"Attack">);
    guard.Call(v<"Attack">, Rat());
    Step();
    EXPECT_EQ(Stat(HeroNow(), v<"Armor">), 5);
    EXPECT_EQ(Stat(guard, v<"Armor">), 2);
}

// The squirrels summoned by a card and the companion: one each per play, gone with the fight.
TEST_F(SummonerCards, SummonsJoinForTheFight) {
    PlayNow(Held("Companion"));
    ASSERT_EQ(SideSize(), 2);
    const Value companion = Value(Fight()[v<"Buddies">]).Call(v<"Find">, 1);
    const std::string name = Text(companion[v<"Name">]);
    EXPECT_TRUE(companion.IsInstanceof(script<"MobMisha">) || companion.IsInstanceof(script<"MobWolf">) ||
                companion.IsInstanceof(script<"MobCoffee">))
        << name;
    Value squirrels = Held("BaseSquirrel");
    squirrels[v<"Squirrel">] = 2.5;
    EXPECT_EQ(Face(squirrels), "[2,5,18,5]");
    PlayNow(squirrels);
    EXPECT_EQ(SideSize(), 4);
    EndFight();
    Frames(2);
    EXPECT_EQ(SideSize(), 1);
}

// The side-count cards count the side when asked (the hero included, pets not): the attack bonus
// is fixed at the play; the draw gives two to a hero alone.
TEST_F(SummonerCards, SideCountCardsCountTheSideWhenPlayed) {
    struct Case {
        int squirrels;
        const char* attackFace;
        double attack;
        const char* drawFace;
        const char* hand;
    };
    const Case cases[] = {
        {0, "[3,1]", 6, "[9,2]", "Attack,Attack"},
        {2, "[3,3]", 8, "[9,1]", "Attack"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.squirrels);
        Fresh();
        Pet();
        Value last;
        for (int i = 0; i < c.squirrels; ++i) last = Squirrel();
        Step();
        const Value up = Held("AttackUpForSummons");
        EXPECT_EQ(Face(up), c.attackFace);
        EXPECT_EQ(Text(up.Call(v<"Text">)), "AttackUpForSummons1 4 AttackUpForSummons2");
        PlayNow(up);
        EXPECT_EQ(Stat(HeroNow(), v<"Attack">), c.attack);
        if (c.squirrels > 0) {
            last.Call(v<"Died">);
            Frames(2);
            EXPECT_EQ(Stat(HeroNow(), v<"Attack">), c.attack) << "fixed at the play";
        }
        Frames(240);
        EXPECT_EQ(Stat(HeroNow(), v<"Attack">), 5) << "after 4 s";
        if (c.squirrels > 0) Squirrel();
        Step();
        HandCards().Call(v<"Clear">);
        const Value draw = Held("DrawAnotherIfSolo");
        EXPECT_EQ(Face(draw), c.drawFace);
        PlayNow(draw);
        EXPECT_EQ(Names(HandCards()), c.hand);
    }
}

// The rat card's face passes the hero's summon modifiers; its rat lives its 5 s. The card-play
// buff makes the rest of the side strike at its own play and every later one, not the hero.
TEST_F(SummonerCards, TheRatAndTheCardPlayStrikes) {
    const Value card = Held("SummonCardRat");
    EXPECT_EQ(Face(card), "[2,1,18,10]");
    EXPECT_EQ(Text(card.Call(v<"Text">)), "SummonCardRat1 5 SummonCardRat2");
    PlayNow(card);
    PlayNow(Held("SummonCardRat"));
    EXPECT_EQ(SideSize(), 3);
    Frames(320);
    EXPECT_EQ(SideSize(), 1) << "each rat gone after its 5 s";

    Fresh();
    const Value alone = Held("CardSummonAttack");
    EXPECT_EQ(Face(alone), "[30,-4]");
    PlayNow(alone);
    EXPECT_EQ(Hp(Rat()), 60) << "no one to strike";
    EXPECT_EQ(Shown(Value(alone[v<"CardBuff">]).Call(v<"GetDrawVar">)), "[728,20,-4]");
    Squirrel();
    Step();
    PlayNow(Held("BaseArmor"));
    EXPECT_EQ(Hp(Rat()), 58) << "a squirrel that joined later strikes too";
    PlayNow(Held("CardSummonAttack"));
    EXPECT_EQ(Hp(Rat()), 54) << "at its own play: two buffs, two strikes";
    Frames(370);
    const double before = Hp(Rat());
    PlayNow(Held("BaseArmor"));
    EXPECT_EQ(Hp(Rat()), before) << "both over after 6 s";
}

// Parry for the rest of the side, not the hero; coffee slimes two a play; hit points for the
// side's summons until the fight ends, the present ones healed by as much.
TEST_F(SummonerCards, ParrySlimesAndHitPointsForTheSide) {
    const Value parry = Held("ParrySummons");
    EXPECT_EQ(Face(parry), "[31,2]");
    EXPECT_EQ(Text(parry.Call(v<"TextStats">)), Text(Spell(HeroNow(), v<"Parry">).Call(v<"Text">)));
    PlayNow(parry);
    EXPECT_EQ(CountNamed(HeroNow(), "Parry"), 0);
    const Value squirrel = Squirrel();
    Step();
    PlayNow(Held("ParrySummons"));
    EXPECT_EQ(CountNamed(HeroNow(), "Parry"), 0);
    EXPECT_EQ(Number(BuffNamed(squirrel, "Parry")[v<"Stack">]), 2);

    // The coffee slime is made on the enemy template, which reads run data this world lacks:
    // only its face here (the catalogue sweep plays it in the real runner).
    EXPECT_EQ(Face(Held("SummonCoffeeSlime")), "[30,2]");

    Fresh();
    const Value whole = Squirrel();
    const Value wounded = Squirrel();
    Step();
    StatOf(wounded, v<"Hp">).Call(v<"Set">, 1);
    const Value hp = Held("SummonHpUp");
    EXPECT_EQ(Face(hp), "[18,10]");
    PlayNow(hp);
    EXPECT_EQ(Hp(whole), 12);
    EXPECT_EQ(Stat(whole, v<"MaxHp">), 12);
    EXPECT_EQ(Hp(wounded), 11);
    EXPECT_EQ(Shown(Value(hp[v<"CardBuff">]).Call(v<"GetDrawVar">)), "[728,11,10]");
    const Value later = Squirrel();
    Step();
    EXPECT_EQ(Hp(later), 12);
    EXPECT_EQ(Stat(later, v<"MaxHp">), 12);
    Frames(60);
    EXPECT_EQ(Stat(whole, v<"MaxHp">), 12) << "raised again every frame";
    EndFight();
    Step();
    EXPECT_EQ(CountNamed(HeroNow(), "HpUp"), 0);
    EXPECT_EQ(Hp(Squirrel()), 2) << "after the fight's end";
}

// A fighter of the side killed by the rat.
class SummonerFallen : public SummonerCards {
protected:
    Value KilledSquirrel() {
        const Value squirrel = Squirrel();
        Step();
        StatOf(Rat(), v<"Attack">).Call(v<"Set">, 10);
        Rat().Call(v<"Attack">, squirrel);
        Step();
        return squirrel;
    }
};

// The revival: nothing without a fallen fighter of the side; a fallen squirrel comes back with
// twice its health and attack, and leaves the dead.
TEST_F(SummonerFallen, AFallenFighterComesBackDoubled) {
    PlayNow(Held("ResurrectBuddyIncreaseStats"));
    EXPECT_EQ(SideSize(), 1);
    const Value crow = Join("crow", 1, 1, 100, "Evil");
    HeroNow().Call(v<"Attack">, crow);
    Step();
    PlayNow(Held("ResurrectBuddyIncreaseStats"));
    EXPECT_TRUE(Value(crow[v<"IsDead">]).AsBool()) << "an enemy is not brought back";
    const Value squirrel = KilledSquirrel();
    ASSERT_TRUE(Value(squirrel[v<"IsDead">]).AsBool());
    EXPECT_EQ(Face(Held("ResurrectBuddyIncreaseStats")), "[30,-4]");
    PlayNow(Held("ResurrectBuddyIncreaseStats"));
    EXPECT_FALSE(Value(squirrel[v<"IsDead">]).AsBool());
    EXPECT_EQ(Stat(squirrel, v<"MaxHp">), 4);
    EXPECT_EQ(Hp(squirrel), 4);
    EXPECT_EQ(Stat(squirrel, v<"Attack">), 4);
    PlayNow(Held("ResurrectBuddyIncreaseStats"));
    EXPECT_EQ(Stat(squirrel, v<"MaxHp">), 4) << "no longer among the dead";
}

// The companions' window: opened by a killed fighter of the side for 1.5 s, for every copy at
// once; closed again by time or by the fight's end; a death with no killer opens nothing.
TEST_F(SummonerFallen, CompanionsComeOnlyJustAfterADeath) {
    const Value early = Held("SummonCompanionIfBuddyDead");
    EXPECT_EQ(Face(early), "[30,0]");
    PlayNow(early);
    EXPECT_EQ(SideSize(), 1);
    const Value lone = Squirrel();
    Step();
    lone.Call(v<"Died">);
    Step();
    EXPECT_EQ(Face(Held("SummonCompanionIfBuddyDead")), "[30,0]") << "no killer";

    const Value first = Held("SummonCompanionIfBuddyDead");
    const Value second = Held("SummonCompanionIfBuddyDead");
    KilledSquirrel();
    EXPECT_EQ(Face(first), "[30,2]");
    EXPECT_EQ(Face(second), "[30,2]");
    const int32_t before = SideSize();
    PlayNow(first);
    EXPECT_EQ(SideSize(), before + 2);
    Frames(90);
    EXPECT_EQ(Face(second), "[30,0]") << "after 1.5 s";
    PlayNow(second);
    EXPECT_EQ(SideSize(), before + 2);
    KilledSquirrel();
    EXPECT_EQ(Face(second), "[30,2]");
    EndFight();
    EXPECT_EQ(Face(second), "[30,0]");
}

// Every fallen fighter of the side back at full health; enemies stay dead; the face counts them.
TEST_F(SummonerFallen, EveryFallenFighterOfTheSideComesBack) {
    const Value card = Held("ResurrectBuddies");
    EXPECT_EQ(Face(card), "[30,0]");
    PlayNow(card);
    const Value first = KilledSquirrel();
    const Value second = KilledSquirrel();
    const Value crow = Join("crow", 1, 1, 100, "Evil");
    HeroNow().Call(v<"Attack">, crow);
    Step();
    const Value again = Held("ResurrectBuddies");
    EXPECT_EQ(Face(again), "[30,2]");
    PlayNow(again);
    for (const Value& squirrel : {first, second}) {
        EXPECT_FALSE(Value(squirrel[v<"IsDead">]).AsBool());
        EXPECT_EQ(Hp(squirrel), 2);
    }
    EXPECT_TRUE(Value(crow[v<"IsDead">]).AsBool());
    EXPECT_EQ(Face(again), "[30,0]");
}

// The frenzy: the rest of the side doubles its attack (triples with two) and dies at its first
// hit, armour or not; the hero is left as it is.
TEST_F(SummonerFallen, TheFrenzyDoublesTheAttackUntilTheFirstHit) {
    const Value squirrel = Squirrel();
    const Value armoured = Squirrel();
    Step();
    PlayNow(Held("DoubleSummonAttackDeadByHit"));
    EXPECT_EQ(Stat(squirrel, v<"Attack">), 4);
    EXPECT_EQ(Stat(HeroNow(), v<"Attack">), 5);
    PlayNow(Held("DoubleSummonAttackDeadByHit"));
    EXPECT_EQ(Stat(squirrel, v<"Attack">), 6);
    Spell(armoured, v<"ArmorUp">).Call(v<"Play">, 50);
    Rat().Call(v<"Attack">, armoured);
    Step();
    EXPECT_TRUE(Value(armoured[v<"IsDead">]).AsBool()) << "armour kept the whole hit";
    EXPECT_FALSE(Value(squirrel[v<"IsDead">]).AsBool());
}

// Squirrels for every fallen fighter of the side that is no squirrel, per running buff; enemies'
// deaths bring none.
TEST_F(SummonerFallen, FallenAlliesLeaveSquirrels) {
    const Value card = Held("DeathRattleSummonSquirrels");
    EXPECT_EQ(Text(card.Call(v<"Text">)), "DeathRattleSummonSquirrels1 2 DeathRattleSummonSquirrels2");
    PlayNow(card);
    StatOf(Rat(), v<"Attack">).Call(v<"Set">, 10);
    const Value dog = Join("dog", 1, 1, 100, "Good");
    Step();
    Rat().Call(v<"Attack">, dog);
    Frames(2);
    EXPECT_EQ(SideSize(), 3) << "the hero and two squirrels";
    const Value squirrel = Value(Fight()[v<"Buddies">]).Call(v<"Find">, 1);
    Rat().Call(v<"Attack">, squirrel);
    Frames(2);
    EXPECT_EQ(SideSize(), 2) << "a squirrel leaves none";
    const Value crow = Join("crow", 1, 1, 100, "Evil");
    HeroNow().Call(v<"Attack">, crow);
    Frames(2);
    EXPECT_EQ(SideSize(), 2);
    PlayNow(Held("DeathRattleSummonSquirrels"));
    const Value cat = Join("cat", 1, 1, 100, "Good");
    Step();
    Rat().Call(v<"Attack">, cat);
    Frames(2);
    EXPECT_EQ(SideSize(), 6) << "two buffs, four squirrels";
    EndFight();
    Frames(2);
    const Value bird = Join("bird", 1, 1, 100, "Good");
    Step();
    const int32_t before = SideSize();
    Rat().Call(v<"Attack">, bird);
    Frames(2);
    EXPECT_EQ(SideSize(), before - 1) << "over with the fight";
}

// The turncoat fights for the hero's side for 30 s and then goes back; the fight's end does not
// end it; a boss is not turned.
TEST_F(SummonerFallen, AnEnemyFightsForTheHeroForThirtySeconds) {
    const Value crow = Join("crow", 30, 1, 100, "Evil");
    Step();
    const Value card = Held("EnemyIsBro");
    PlayNow(card);
    EXPECT_EQ(Text(Rat()[v<"Side">]), "Good");
    EXPECT_EQ(SideSize(), 2);
    EXPECT_EQ(Number(Value(Fight()[v<"Enemies">]).Call(v<"Length">)), 1);
    EXPECT_TRUE(Value(crow[v<"Target">]) == Rat()) << "the enemies turn on the taunting turncoat";
    EXPECT_TRUE(Value(Rat()[v<"Target">]) == crow);
    EndFight();
    Step();
    EXPECT_EQ(Text(Rat()[v<"Side">]), "Good") << "the fight's end leaves it";
    Frames(1800);
    EXPECT_EQ(Text(Rat()[v<"Side">]), "Evil");
    EXPECT_EQ(SideSize(), 1);
    EXPECT_EQ(CountNamed(Rat(), "EnemyIsBro"), 0);

    Fresh();
    Rat()[v<"Type">] = "Boss";
    PlayNow(Held("EnemyIsBro"));
    EXPECT_EQ(Text(Rat()[v<"Side">]), "Evil");
    EXPECT_EQ(CountNamed(Rat(), "EnemyIsBro"), 0);
}

// The stock's top-level code names the twenty-four constructors, each making its own card.
TEST_F(SummonerCards, TheStocksTopLevelCodeNamesEveryCard) {
    const char* const names[] = {
        "CardSummonerBaseAttack", "CardArmorUpAllSummons", "CardBaseSquirrel", "CardAttackUpForSummons",
        "CardAttackSpeedSummons", "CardCompanion", "CardAttackDrawSummons", "CardAttackUpAllForHit",
        "CardBuddiesAttack", "CardAttackOtherAttack", "CardSummonAttacksArmorUp", "CardResurrectBuddyIncreaseStats",
        "CardSummonCompanionIfBuddyDead", "CardSummonCardRat", "CardAttackUpSummons", "CardDrawAnotherIfSolo",
        "CardCardSummonAttack", "CardParrySummons", "CardSummonCoffeeSlime", "CardSummonHpUp",
        "CardDoubleSummonAttackDeadByHit", "CardDeathRattleSummonSquirrels", "CardResurrectBuddies", "CardEnemyIsBro"};
    Obj global(GlobalStruct_Get());
    RValue result;
    result.InitUndefined();
    card::zvs_GlobalScript_CardSummonerStock2(global.ptr, global.ptr, result, 0, nullptr);
    for (const char* name : names) {
        const Value named = top->Call(fn<"variable_struct_get">, Value(global), name);
        ASSERT_TRUE(named.IsMethod()) << name;
        EXPECT_TRUE(top->Call(fn<"is_instanceof">, top->NewFrom(named), ScriptByName(name)).AsBool()) << name;
    }
}

}  // namespace summoner_cards_test
}  // namespace game_test
