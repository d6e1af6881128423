// The knight's twenty-five cards, each made from its catalogue entry and played from the hand in
// a fight: its face, its text and key-word line, and what the play changed; then what lasts
// beyond the play (timed buffs, growth kept on the entry, the next attack card replayed), the
// targets read afresh, a card derived from a base card, and the stock's top-level code.
#include <functional>
#include <string>

#include "tests/game/card/stock_world.h"

namespace card {
RValue& zvs_GlobalScript_CardKnightStock(QZObjectBase* self, QZObjectBase* other, RValue& result, int32_t argc, RValue** args);
}  // namespace card

namespace knight_cards_test {

using namespace zvs;

// function KnightCardTestPlate() : CardBaseArmor() constructor: a base armour card of another
// hero that sets only Armor.
ZVS_CONSTRUCTOR(KnightCardTestPlate) {
    Inherit(script<"CardBaseArmor">);
    self[v<"Armor">] = 8;
}

// A buff of the hero that turns it to the global test_next_target after each of its attacks.
ZVS_FUNCTION_OF(KnightCardTestRetarget, Activate) { self.Call(v<"SubPostAttack">); }
ZVS_FUNCTION_OF(KnightCardTestRetarget, PostAttack) {
    self[v<"Owner">].Call(v<"ChooseTarget">, Value(Global()[v<"test_next_target">]));
}

}  // namespace knight_cards_test

namespace game_test {
namespace knight_cards_test {

using namespace zvs;

class KnightCards : public StockWorld {
protected:
    void SetUp() override {
        StockWorld::SetUp();
        if (HasFatalFailure()) return;
        Fresh();
    }
    Value HeroNow() { return Fight()[v<"Hero">]; }
    // A second enemy (not the hero's target) carrying a mark.
    Value MarkedCrow() {
        const Value crow = Join("crow", 30, 1, 100, "Evil");
        Spell(HeroNow(), v<"Mark">).Call(v<"Play">, crow, 1);
        return crow;
    }
    void Armour(double amount) { Spell(HeroNow(), v<"ArmorUp">).Call(v<"Play">, amount); }
    void PlayNow(const Value& card) {
        Play(card);
        Step();
    }
    double Armor() { return Stat(HeroNow(), v<"Armor">); }
    double Attack() { return Stat(HeroNow(), v<"Attack">); }
    double AttackTime() { return Stat(HeroNow(), v<"AttackTime">); }
    Value Rat() { return enemy.Get(); }
    // The additions of the hero's armour gained, scaled by this factor.
    void ArmourGain(double percent) { StatOf(HeroNow(), v<"Armor">)[v<"PercentAdd">] = percent; }
};

// Every card of the stock from its entry (no longer refused by name): the face against a hero of
// attack 5 aiming at a rat of 60, the text, the key-word line, and the fight after the play.
TEST_F(KnightCards, EachCardOfItsEntryShowsAndPlaysItsNumbers) {
    struct Case {
        const char* member;
        std::function<void()> before;
        const char* face;
        const char* text;
        const VarName* keyword;  // the spell whose key-word text the card shows
        const char* after;
    };
    const auto marked = [this] { MarkedCrow(); };
    const auto armour = [this](double n) { return [this, n] { Armour(n); }; };
    const char* const kQuiet = "hero 40 a0 atk5 t100 []; rat 60 []; hand []";
    const Case cases[] = {
        {"BaseAttack", nullptr, "[2,5]", "Attack", nullptr, "hero 40 a0 atk5 t100 []; rat 55 []; hand []"},
        {"BaseArmor", nullptr, "[7,6]", "Armor", nullptr, "hero 40 a6 atk5 t100 []; rat 60 []; hand []"},
        {"BaseMark", nullptr, "[12,-4]", "Mark", &v<"Mark">, "hero 40 a0 atk5 t100 []; rat 60 [Mark1]; hand []"},
        {"Armor", nullptr, "[7,8]", "Armor", nullptr, "hero 40 a8 atk5 t100 []; rat 60 []; hand []"},
        {"AttackArmor", nullptr, "[2,5,7,5]", "AttackArmor", nullptr, "hero 40 a5 atk5 t100 []; rat 55 []; hand []"},
        {"AttackMark", nullptr, "[2,5,12,-4]", "AttackMark", &v<"Mark">, "hero 40 a0 atk5 t100 []; rat 55 [Mark1]; hand []"},
        {"AttackUp", nullptr, "[3,3]", "AttackUp1 5 AttackUp2", nullptr, "hero 40 a0 atk8 t100 [AttackUp]; rat 60 []; hand []"},
        {"AttackSpeed", nullptr, "[5,50%]", "AttackSpeed1 6 AttackSpeed2", nullptr,
         "hero 40 a0 atk5 t66.6667 [SpdUp]; rat 60 []; hand []"},
        {"ArmorCheckMarkArmor", nullptr, "[7,7,13,-4]", "ArmorCheckMarkArmor", &v<"Mark">,
         "hero 40 a7 atk5 t100 []; rat 60 []; hand []"},
        {"ArmorCheckMarkArmor", marked, "[7,14]", "ArmorCheckMarkArmor", &v<"Mark">,
         "hero 40 a14 atk5 t100 []; rat 60 []; crow 30 [Mark1]; hand []"},
        {"MetaArmor", nullptr, "[7,4]", "MetaArmor1 4 MetaArmor2", nullptr, "hero 40 a4 atk5 t100 []; rat 60 []; hand []"},
        {"AttackCheckMarkAttack", nullptr, "[2,5,13,-4]", "AttackCheckMarkAttack", &v<"Mark">,
         "hero 40 a0 atk5 t100 []; rat 55 []; hand []"},
        {"AttackCheckMarkAttack", marked, "[2,10]", "AttackCheckMarkAttack", &v<"Mark">,
         "hero 40 a0 atk5 t100 []; rat 50 []; crow 30 [Mark1]; hand []"},
        {"AttackAndDraw", nullptr, "[2,5,9,-4]", "AttackAndDraw", nullptr, "hero 40 a0 atk5 t100 []; rat 55 []; hand [Attack]"},
        {"ArmorDouble", armour(5), "[7,X2]", "ArmorDouble", nullptr, "hero 40 a10 atk5 t100 []; rat 60 []; hand []"},
        {"AttacksGetArmor", nullptr, "[]", "AttacksGetArmor1 4 AttacksGetArmor2", nullptr,
         "hero 40 a0 atk5 t100 [AttacksGetArmor]; rat 60 []; hand []"},
        {"MarkAndDraw", nullptr, "[12,-4,9,-4]", "MarkAndDraw", &v<"Mark">,
         "hero 40 a0 atk5 t100 []; rat 60 [Mark1]; hand [AttackCheckMarkAttack]"},
        {"AttackAndBash", nullptr, "[2,5,14,2]", "AttackAndBash1 2 AttackAndBash2", nullptr,
         "hero 40 a0 atk5 t100 []; rat 55 [Stun]; hand []"},
        {"DrawArmorCheckMarkDraw", nullptr, "[9,1,13,-4]", "DrawArmorCheckMarkDraw", &v<"Mark">,
         "hero 40 a0 atk5 t100 []; rat 60 []; hand [Armor]"},
        {"DrawArmorCheckMarkDraw", marked, "[9,2]", "DrawArmorCheckMarkDraw", &v<"Mark">,
         "hero 40 a0 atk5 t100 []; rat 60 []; crow 30 [Mark1]; hand [Armor,Armor]"},
        {"GetBerserk", nullptr, "[15,-4,7,10]", "GetBerserk", &v<"Berserk">, "hero 40 a10 atk5 t50 [Berserk]; rat 60 []; hand []"},
        {"ArmorTrick", nullptr, "[7,20,10,-4]", "ArmorTrick1 5 ArmorTrick2", nullptr,
         "hero 40 a20 atk5 t100 [ArmorTrick]; rat 60 []; hand []"},
        {"MarkForArmor", nullptr, "[12,-4]", "MarkForArmor1 4 MarkForArmor2", &v<"Mark">,
         "hero 40 a0 atk5 t100 []; rat 60 [Mark1]; hand []"},
        {"MarkForArmor", armour(8), "[12,3]", "MarkForArmor1 4 MarkForArmor2", &v<"Mark">,
         "hero 40 a8 atk5 t100 []; rat 60 [Mark3]; hand []"},
        {"MarkForArmor", armour(11.9), "[12,3]", "MarkForArmor1 4 MarkForArmor2", &v<"Mark">,
         "hero 40 a11.9 atk5 t100 []; rat 60 [Mark3]; hand []"},
        {"MetaAttack", nullptr, "[2,5]", "MetaAttack1 1 MetaAttack2", nullptr, "hero 40 a0 atk5 t100 []; rat 55 []; hand []"},
        {"AttackUpDie", nullptr, "[3,15]", "AttackUpDie1 15 AttackUpDie2 5 AttackUpDie3", nullptr,
         "hero 40 a0 atk20 t100 [AttackUpDie]; rat 60 []; hand []"},
        {"ArmorIfNoArmor", nullptr, "[7,25]", "ArmorIfNoArmor", nullptr, "hero 40 a25 atk5 t100 []; rat 60 []; hand []"},
        {"ArmorIfNoArmor", armour(1), "[]", "ArmorIfNoArmor", nullptr, "hero 40 a1 atk5 t100 []; rat 60 []; hand []"},
        {"NextAttackCardTriple", nullptr, "[]", "NextAttackCardTriple1 3 NextAttackCardTriple2", nullptr,
         "hero 40 a0 atk5 t100 [NextAttackCardTriple]; rat 60 []; hand []"},
        {"MegaAttackUp", nullptr, "[3,50]", "AttackUp1 2 AttackUp2", nullptr, "hero 40 a0 atk55 t100 [AttackUp]; rat 60 []; hand []"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.member + std::string(c.before ? " (prepared)" : ""));
        Fresh();
        ASSERT_EQ(State(), kQuiet);
        cards.Get().Call(v<"Update">);
        if (c.before) c.before();
        const Value entry = EntryOf(c.member);
        ASSERT_TRUE(Value(entry[v<"Card">]).IsMethod()) << "refused: " << Text(entry[v<"Card">]);
        const Value card = Held(c.member);
        EXPECT_TRUE(top->Call(fn<"is_instanceof">, card, Value(entry[v<"Card">])).AsBool());
        EXPECT_TRUE(card.IsInstanceof(script<"StructCard">));
        EXPECT_EQ(Text(card[v<"Name">]), Text(entry[v<"Name">]));
        EXPECT_EQ(Face(card), c.face);
        EXPECT_EQ(Text(card.Call(v<"Text">)), c.text);
        const std::string keyword = c.keyword ? Text(Spell(HeroNow(), *c.keyword).Call(v<"Text">)) : "";
        EXPECT_EQ(Text(card.Call(v<"TextStats">)), keyword);
        PlayNow(card);
        EXPECT_EQ(State(), c.after);
    }
}


// The timed bonuses and buffs end with their time, or with the fight when it ends first; the
// plays add up while they overlap.
TEST_F(KnightCards, TimedCardsLastTheirSecondsOrTheFight) {
    // Two attack bonuses a second apart: +6 until the first ends after 5 s, then +3 for a second.
    PlayNow(Held("AttackUp"));
    Frames(59);
    PlayNow(Held("AttackUp"));
    EXPECT_EQ(Attack(), 11);
    Frames(235);
    EXPECT_EQ(Attack(), 11) << "4.9 s after the first";
    Frames(10);
    EXPECT_EQ(Attack(), 8);
    Frames(60);
    EXPECT_EQ(Attack(), 5);
    // The speed bonus, 6 s; and neither bonus outlives the fight.
    PlayNow(Held("AttackSpeed"));
    Frames(350);
    EXPECT_NEAR(AttackTime(), 100 / 1.5, 1e-9);
    Frames(20);
    EXPECT_EQ(AttackTime(), 100);
    PlayNow(Held("AttackUp"));
    PlayNow(Held("AttackSpeed"));
    EndFight();
    Frames(1);
    EXPECT_EQ(State(), "hero 40 a0 atk5 t100 []; rat 60 []; hand []");
}

// Two berserks: the divisor +2 and the vulnerability +1 on every update, until the fight ends.
TEST_F(KnightCards, BerserksAddUpUntilTheFightEnds) {
    PlayNow(Held("GetBerserk"));
    PlayNow(Held("GetBerserk"));
    Frames(60);
    EXPECT_NEAR(AttackTime(), 100 / 3.0, 1e-9);
    EXPECT_EQ(Stat(HeroNow(), v<"Vulnerability">), 2);
    EXPECT_EQ(Armor(), 20);
    EndFight();
    Frames(1);
    EXPECT_EQ(AttackTime(), 100);
    EXPECT_EQ(Stat(HeroNow(), v<"Vulnerability">), 1);
}

// The armour trick takes back exactly the 20 it lent, 5 s later, never below 0; not when the
// fight ends first.
TEST_F(KnightCards, TheArmourTrickTakesBackWhatItLent) {
    struct Case {
        const char* name;
        double gain;       // the armour stat's scaling of additions
        double spent;      // armour lost in between
        bool fightEnds;    // before the 5 s
        double kept;
    };
    const Case cases[] = {
        {"plain", 1, 0, false, 0},
        {"boosted gain: the difference stays", 1.5, 0, false, 10},
        {"a penalty: it can cost more than it gave", 0.5, 0, false, 0},
        {"armour spent below 20", 1, 15, false, 0},
        {"the fight ends first", 1, 0, true, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        ArmourGain(c.gain);
        PlayNow(Held("ArmorTrick"));
        EXPECT_EQ(Armor(), 20 * c.gain);
        StatOf(HeroNow(), v<"Armor">).Call(v<"Reduce">, c.spent);
        if (c.fightEnds) EndFight();
        Frames(310);
        EXPECT_EQ(Armor(), c.kept);
        EXPECT_EQ(CountNamed(HeroNow(), "ArmorTrick"), 0);
    }
    // Two tricks, each taking its own 20 back at its own end.
    Fresh();
    PlayNow(Held("ArmorTrick"));
    Frames(60);
    PlayNow(Held("ArmorTrick"));
    EXPECT_EQ(Armor(), 40);
    Frames(250);
    EXPECT_EQ(Armor(), 20);
    Frames(60);
    EXPECT_EQ(Armor(), 0);
}

// The deadly attack bonus: +15 for 5 s, then the hero dies at full health; a fight won before
// that leaves it alive.
TEST_F(KnightCards, TheDeadlyBonusKillsTheHeroUnlessTheFightEndsFirst) {
    PlayNow(Held("AttackUpDie"));
    EXPECT_EQ(Attack(), 20);
    Frames(290);
    EXPECT_FALSE(Value(HeroNow()[v<"IsDead">]).AsBool());
    Frames(20);
    EXPECT_TRUE(Value(HeroNow()[v<"IsDead">]).AsBool());
    EXPECT_EQ(Hp(HeroNow()), 40) << "dead at full health";
    EXPECT_EQ(CountNamed(HeroNow(), "AttackUpDie"), 0);

    Fresh();
    PlayNow(Held("AttackUpDie"));
    PlayNow(Held("AttackUpDie"));
    EXPECT_EQ(Attack(), 35);
    EndFight();
    Frames(400);
    EXPECT_FALSE(Value(HeroNow()[v<"IsDead">]).AsBool());
    EXPECT_EQ(State(), "hero 40 a0 atk5 t100 []; rat 60 []; hand []");
}

// For 4 s every attack of the hero, its own or a card's, gives its damage figure as armour;
// two plays give it twice.
TEST_F(KnightCards, AttacksGiveArmourWhileTheBuffLasts) {
    PlayNow(Held("AttacksGetArmor"));
    HeroNow().Call(v<"Attack">);
    EXPECT_EQ(Armor(), 5);
    PlayNow(Held("BaseAttack"));
    EXPECT_EQ(Armor(), 10);
    Frames(58);
    PlayNow(Held("AttacksGetArmor"));
    HeroNow().Call(v<"Attack">);
    EXPECT_EQ(Armor(), 20);
    Frames(190);
    HeroNow().Call(v<"Attack">);
    EXPECT_EQ(Armor(), 25) << "the first has ended";
    Frames(60);
    HeroNow().Call(v<"Attack">);
    EXPECT_EQ(Armor(), 25);
}

// The growing cards keep their growth on their entry, shared by every copy, until the
// catalogue's update at the next room start.
TEST_F(KnightCards, GrowthIsSharedByTheCopiesUntilTheNextRoom) {
    ArmourGain(2);
    const Value first = Held("MetaArmor");
    const Value second = Held("MetaArmor");
    EXPECT_EQ(Face(first), "[7,8]") << "scaled";
    EXPECT_EQ(Text(first.Call(v<"Text">)), "MetaArmor1 4 MetaArmor2") << "unscaled";
    PlayNow(first);
    EXPECT_EQ(Armor(), 8);
    EXPECT_EQ(Face(second), "[7,8]") << "the stats' scaling is gone with the frame, the entry has grown";
    EXPECT_EQ(Text(second.Call(v<"Text">)), "MetaArmor1 8 MetaArmor2");
    PlayNow(second);
    EXPECT_EQ(Armor(), 16);
    cards.Get().Call(v<"Update">);
    EXPECT_EQ(Face(Held("MetaArmor")), "[7,4]");
    // Even a play that grants nothing grows it.
    ArmourGain(0);
    PlayNow(Held("MetaArmor"));
    EXPECT_EQ(Armor(), 16);
    EXPECT_EQ(Number(EntryOf("MetaArmor")[v<"Armor">]), 8);

    const Value a = Held("MetaAttack");
    const Value b = Held("MetaAttack");
    PlayNow(a);
    EXPECT_EQ(Hp(Rat()), 55);
    EXPECT_EQ(Face(b), "[2,10]");
    EXPECT_EQ(Text(b.Call(v<"Text">)), "MetaAttack1 2 MetaAttack2");
    PlayNow(b);
    EXPECT_EQ(Hp(Rat()), 45);
    PlayNow(Held("MetaAttack"));
    EXPECT_EQ(Hp(Rat()), 30);
    cards.Get().Call(v<"Update">);
    PlayNow(Held("MetaAttack"));
    EXPECT_EQ(Hp(Rat()), 25);
}

// The next attack card plays three times in all: its own play and two replays of its own steps,
// which no listener hears; other cards pass; two such buffs both fire; one that has not fired
// waits into the next fight.
TEST_F(KnightCards, TheNextAttackCardIsPlayedThreeTimes) {
    Listener();
    PlayNow(Held("NextAttackCardTriple"));
    PlayNow(Held("BaseArmor"));
    EXPECT_EQ(Armor(), 6);
    Log();
    PlayNow(Held("BaseAttack"));
    EXPECT_EQ(Hp(Rat()), 45);
    EXPECT_EQ(Log(), "PrePreCardPlay(Attack);PreCardPlay(Attack);CardPlay(Attack);");
    PlayNow(Held("BaseAttack"));
    EXPECT_EQ(Hp(Rat()), 40) << "spent";
    EXPECT_EQ(CountNamed(HeroNow(), "NextAttackCardTriple"), 0);

    PlayNow(Held("NextAttackCardTriple"));
    PlayNow(Held("NextAttackCardTriple"));
    EndFight();
    PlayNow(Held("AttackMark"));
    EXPECT_EQ(Hp(Rat()), 15) << "1 + 2 + 2 plays, after the fight's end";
    EXPECT_EQ(Number(BuffNamed(Rat(), "Mark")[v<"Number">]), 5);
    EXPECT_EQ(CountNamed(HeroNow(), "NextAttackCardTriple"), 0);
}

// What the cards read when they play: the attack-armour's figure before its blow (with the
// target's vulnerability), the attack-mark's target after its blow, the base attack's hero's
// target whatever target the card holds; and the draws of a play the hand defers come first.
TEST_F(KnightCards, TargetsAndFiguresAreReadWhenThePlayRuns) {
    StatOf(Rat(), v<"Vulnerability">).Call(v<"Set">, 2);
    const Value armourCard = Held("AttackArmor");
    EXPECT_EQ(Face(armourCard), "[2,10,7,5]");
    PlayNow(armourCard);
    EXPECT_EQ(Armor(), 10);
    EXPECT_EQ(Hp(Rat()), 50);

    Fresh();
    StatOf(Rat(), v<"Hp">).Call(v<"Set">, 3);
    PlayNow(Held("AttackArmor"));
    EXPECT_TRUE(Value(Rat()[v<"IsDead">]).AsBool());
    EXPECT_EQ(Armor(), 5) << "a target the blow killed still yields the armour";

    Fresh();
    const Value crow = Join("crow", 30, 1, 100, "Evil");
    Obj{GlobalStruct_Get()}[v<"test_next_target">] = crow;
    Value retarget = New(script<"Buff">);
    retarget[v<"Activate">] = top->Method(::knight_cards_test::m::KnightCardTestRetarget::Activate, retarget.Object());
    retarget[v<"PostAttack">] = top->Method(::knight_cards_test::m::KnightCardTestRetarget::PostAttack, retarget.Object());
    retarget.Call(v<"Init">, HeroNow());
    PlayNow(Held("AttackMark"));
    EXPECT_EQ(State(), "hero 40 a0 atk5 t100 [-]; rat 55 []; crow 30 [Mark1]; hand []");

    Fresh();
    const Value other = Join("crow", 30, 1, 100, "Evil");
    Value aimed = Held("BaseAttack");
    aimed[v<"Target">] = other;
    EXPECT_EQ(Face(aimed), "[2,5]");
    PlayNow(aimed);
    EXPECT_EQ(Hp(Rat()), 55);
    EXPECT_EQ(Hp(other), 30);

    // Deferred: the drawn card is in the hand before the blow; an empty list deals the neutral
    // attack instead.
    Fresh();
    Value(Pool()[v<"CardsAttack">]).Call(v<"Clear">);
    Hand()[v<"CanPlay">] = false;
    PlayNow(Held("AttackAndDraw"));
    EXPECT_EQ(State(), "hero 40 a0 atk5 t100 []; rat 60 []; hand [Attack]");
    Hand()[v<"CanPlay">] = true;
    Step();
    EXPECT_EQ(State(), "hero 40 a0 atk5 t100 []; rat 55 []; hand [Attack]");
    Value(Pool()[v<"CardsTriggerMark">]).Call(v<"Clear">);
    PlayNow(Held("MarkAndDraw"));
    EXPECT_EQ(State(), "hero 40 a0 atk5 t100 []; rat 55 [Mark1]; hand [Attack,Attack]");
}

// Armour scaled to nothing is no armour and no event; a base armour card of another hero that
// sets only Armor shows and grants its own, scaled.
TEST_F(KnightCards, ArmourCardsGrantTheirFieldScaled) {
    const Value ear = Ear(HeroNow());
    ArmourGain(0);
    PlayNow(Held("Armor"));
    EXPECT_EQ(Armor(), 0);
    EXPECT_EQ(Heard(ear), "");
    ArmourGain(1.5);
    Value plate = New(script<"KnightCardTestPlate">);
    EXPECT_TRUE(plate.IsInstanceof(script<"CardBaseArmor">));
    EXPECT_EQ(Face(plate), "[7,12]");
    plate.Call(v<"PlayCard">);
    EXPECT_EQ(Armor(), 12);
    EXPECT_EQ(Heard(ear), "SpellArmor(12);");
}

// The stock's top-level code names the twenty-five constructors, each making its own card.
TEST_F(KnightCards, TheStocksTopLevelCodeNamesEveryCard) {
    const char* const names[] = {
        "CardBaseAttack",  "CardBaseArmor",          "CardBaseMark",         "CardArmor",
        "CardAttackArmor", "CardAttackMark",         "CardAttackUp",         "CardAttackSpeed",
        "CardArmorCheckMarkArmor", "CardMetaArmor",  "CardAttackAndDraw",    "CardArmorDouble",
        "CardAttackCheckMarkAttack", "CardAttacksGetArmor", "CardMarkAndDraw", "CardAttackAndBash",
        "CardDrawArmorCheckMarkDraw", "CardGetBerserk", "CardArmorTrick",    "CardMarkForArmor",
        "CardMetaAttack",  "CardAttackUpDie",        "CardArmorIfNoArmor",   "CardNextAttackCardTriple",
        "CardMegaAttackUp"};
    Obj global(GlobalStruct_Get());
    RValue result;
    result.InitUndefined();
    card::zvs_GlobalScript_CardKnightStock(global.ptr, global.ptr, result, 0, nullptr);
    for (const char* name : names) {
        const Value named = top->Call(fn<"variable_struct_get">, Value(global), name);
        ASSERT_TRUE(named.IsMethod()) << name;
        EXPECT_TRUE(top->Call(fn<"is_instanceof">, top->NewFrom(named), ScriptByName(name)).AsBool()) << name;
    }
}

}  // namespace knight_cards_test
}  // namespace game_test
