// The exhaust hero's cards, each made from its catalogue entry and played from the hand in a
// fight, its entry in the run's pool: its face, its text and key-word line, the fight after the
// play and where the entries stand (pool, exhausted, exhausted for good); then the counts that
// follow the record as it changes, the next card hyperexhausted after two replays, the redraws
// and returns, and the stock's top-level code.
#include <initializer_list>
#include <string>

#include "tests/game/card/stock_world.h"

namespace card {
RValue& zvs_GlobalScript_CardExhaustStock(QZObjectBase* self, QZObjectBase* other, RValue& result, int32_t argc, RValue** args);
}  // namespace card

namespace game_test {
namespace exhaust_cards_test {

using namespace zvs;

class ExhaustCards : public StockWorld {
protected:
    void SetUp() override {
        StockWorld::SetUp();
        if (HasFatalFailure()) return;
        Restart();
    }
    // A fresh fight and an empty run: nothing in the pool, nothing exhausted.
    void Restart() {
        Fresh();
        const Value pool = Pool();
        for (const VarName* list : std::initializer_list<const VarName*>{&v<"Cards">, &v<"Exhausted">, &v<"HyperExhausted">})
            Value(pool[*list]).Call(v<"Clear">);
        Pool()[v<"CardsExhaust">] = New(script<"List">);
    }
    Value HeroNow() { return Fight()[v<"Hero">]; }
    Value Rat() { return enemy.Get(); }
    void PlayNow(const Value& card) {
        Play(card);
        Step();
    }
    // A card dealt from the pool: its entry is in the pool when it is played.
    Value Dealt(const char* member) {
        Value(Pool()[v<"Cards">]).Call(v<"Add">, EntryOf(member));
        return Held(member);
    }
    void Exhausted(std::initializer_list<const char*> members) {
        for (const char* member : members) Value(Pool()[v<"Exhausted">]).Call(v<"Add">, EntryOf(member));
    }
    std::string Records() {
        const Value pool = Pool();
        return "pool [" + Names(pool[v<"Cards">]) + "]; exhausted [" + Names(pool[v<"Exhausted">]) + "]; hyper [" +
               Names(pool[v<"HyperExhausted">]) + "]";
    }
    std::string Word(bool hyper = false) { return Text(Spell(HeroNow(), v<"Exhaust">).Call(v<"Text">, hyper)); }
    std::string Back() { return Text(Spell(HeroNow(), v<"Unexhaust">).Call(v<"Text">)); }
    double AttackTime() { return Stat(HeroNow(), v<"AttackTime">); }
};

enum Keyword { kNone, kExhaust, kHyper, kUnexhaust, kBoth };

// Every card of the stock from its entry: the face against a hero of attack 5 (40 of 40 health)
// aiming at a rat of 60, the text, the key-word line, the fight and the records after the play.
TEST_F(ExhaustCards, EachCardOfItsEntryShowsAndPlaysItsNumbers) {
    struct Case {
        const char* member;
        std::initializer_list<const char*> exhausted;  // before the play
        const char* face;
        const char* text;
        Keyword keyword;
        const char* after;
        const char* records;
    };
    const Case cases[] = {
        {"BaseAttackExhaust", {}, "[2,5]", "AttackExhaust", kExhaust, "hero 40 a0 atk5 t100 []; rat 55 []; hand []",
         "pool []; exhausted [AttackExhaust]; hyper []"},
        {"BaseArmorExhaust", {}, "[7,8]", "ArmorExhaust", kExhaust, "hero 40 a8 atk5 t100 []; rat 60 []; hand []",
         "pool []; exhausted [ArmorExhaust]; hyper []"},
        {"BaseDrawExhaust", {}, "[9,-4]", "DrawExhaust", kExhaust, "hero 40 a0 atk5 t100 []; rat 60 []; hand [DrawExhaust]",
         "pool []; exhausted [DrawExhaust]; hyper []"},
        {"ExhaustGuyAttack", {}, "[2,5]", "Attack", kNone, "hero 40 a0 atk5 t100 []; rat 55 []; hand []",
         "pool [Attack]; exhausted []; hyper []"},
        {"ExhaustGuyArmor", {}, "[7,8]", "Armor", kNone, "hero 40 a8 atk5 t100 []; rat 60 []; hand []",
         "pool [Armor]; exhausted []; hyper []"},
        {"Unexhaust", {"BashExhaust"}, "[17,1]", "Unexhaust", kUnexhaust, "hero 40 a0 atk5 t100 []; rat 60 []; hand []",
         "pool [Unexhaust,BashExhaust]; exhausted []; hyper []"},
        {"Unexhaust", {}, "[17,1]", "Unexhaust", kUnexhaust, "hero 40 a0 atk5 t100 []; rat 60 []; hand []",
         "pool [Unexhaust]; exhausted []; hyper []"},
        {"AttackAndBashExhaust", {}, "[2,5,14,2]", "AttackAndBashExhaust", kExhaust, "hero 40 a0 atk5 t100 []; rat 55 [Stun]; hand []",
         "pool []; exhausted [AttackAndBashExhaust]; hyper []"},
        {"BashExhaust", {}, "[14,4]", "BashExhaust", kExhaust, "hero 40 a0 atk5 t100 []; rat 60 [Stun]; hand []",
         "pool []; exhausted [BashExhaust]; hyper []"},
        {"DrawExhaustAndStunHero", {}, "[9,2]", "DrawExhaustAndStunHero1 2 DrawExhaustAndStunHero2 2 DrawExhaustAndStunHero3", kNone,
         "hero 40 a0 atk5 t100 [Stun]; rat 60 []; hand [BashExhaust,BashExhaust]", "pool [DrawExhaustAndStunHero]; exhausted []; hyper []"},
        {"ArmorAndUpForExhaustExhaust", {}, "[7,2]", "ArmorAndUpForExhaust1 2 ArmorAndUpForExhaust2 2 ArmorAndUpForExhaust3", kExhaust,
         "hero 40 a2 atk5 t100 []; rat 60 []; hand []", "pool []; exhausted [ArmorAndUpForExhaust]; hyper []"},
        {"ArmorAndUpForExhaustExhaust", {"BashExhaust", "ArmorExhaust", "HealExhaust"}, "[7,8]",
         "ArmorAndUpForExhaust1 2 ArmorAndUpForExhaust2 2 ArmorAndUpForExhaust3", kExhaust, "hero 40 a8 atk5 t100 []; rat 60 []; hand []",
         "pool []; exhausted [BashExhaust,ArmorExhaust,HealExhaust,ArmorAndUpForExhaust]; hyper []"},
        {"ArmorEqualHeroAttackExhaust", {}, "[7,10]", "ArmorEqualHeroAttackExhaust1 2 ArmorEqualHeroAttackExhaust2", kExhaust,
         "hero 40 a10 atk5 t100 []; rat 60 []; hand []", "pool []; exhausted [ArmorEqualHeroAttackExhaust]; hyper []"},
        {"AttackSpeedExhaust", {}, "[5,50%]", "AttackSpeedExhaust1 10 AttackSpeedExhaust2", kExhaust,
         "hero 40 a0 atk5 t66.6667 [SpdUp]; rat 60 []; hand []", "pool []; exhausted [AttackSpeedExhaust]; hyper []"},
        {"AttackAndUpForExhaustExhaust", {}, "[2,5]", "AttackAndUpForExhaust1 1 AttackAndUpForExhaust2", kExhaust,
         "hero 40 a0 atk5 t100 []; rat 55 []; hand []", "pool []; exhausted [AttackAndUpForExhaust]; hyper []"},
        {"AttackAndUpForExhaustExhaust", {"BashExhaust", "ArmorExhaust", "HealExhaust"}, "[2,8]",
         "AttackAndUpForExhaust1 1 AttackAndUpForExhaust2", kExhaust, "hero 40 a0 atk5 t100 []; rat 52 []; hand []",
         "pool []; exhausted [BashExhaust,ArmorExhaust,HealExhaust,AttackAndUpForExhaust]; hyper []"},
        {"AttackDoubleExhaust", {}, "[2,10]", "AttackDoubleExhaust", kExhaust, "hero 40 a0 atk5 t100 []; rat 50 []; hand []",
         "pool []; exhausted [AttackDoubleExhaust]; hyper []"},
        {"AttackUpBashSelfExhaust", {}, "[3,10]", "AttackUpExhaust1 4 AttackUpExhaust2", kExhaust,
         "hero 40 a0 atk15 t100 [AttackUp,Stun]; rat 60 []; hand []", "pool []; exhausted [AttackUpExhaust]; hyper []"},
        {"HealExhaust", {}, "[18,16]", "HealExhaust1 40 HealExhaust2", kExhaust, "hero 26 a0 atk5 t100 []; rat 60 []; hand []",
         "pool []; exhausted [HealExhaust]; hyper []"},
        {"ArmorExhaust", {}, "[7,15]", "ArmorExhaust", kExhaust, "hero 40 a15 atk5 t100 []; rat 60 []; hand []",
         "pool []; exhausted [ArmorExhaust]; hyper []"},
        {"DrawExhausted", {"BashExhaust"}, "[9,2]", "DrawExhausted1 2 DrawExhausted2", kExhaust,
         "hero 40 a0 atk5 t100 []; rat 60 []; hand [BashExhaust,BashExhaust]", "pool []; exhausted [BashExhaust,DrawExhausted]; hyper []"},
        {"DrawExhausted", {}, "[9,2]", "DrawExhausted1 2 DrawExhausted2", kExhaust, "hero 40 a0 atk5 t100 []; rat 60 []; hand []",
         "pool []; exhausted [DrawExhausted]; hyper []"},
        {"BashAllExhaust", {}, "[14,3]", "BashAllExhaust", kExhaust, "hero 40 a0 atk5 t100 []; rat 60 [Stun]; hand []",
         "pool []; exhausted [BashAllExhaust]; hyper []"},
        {"UnexhaustExhaust", {"BashExhaust"}, "[17,3]", "UnexhaustExhaust1 3 UnexhaustExhaust2", kBoth,
         "hero 40 a0 atk5 t100 []; rat 60 []; hand []", "pool [BashExhaust]; exhausted [UnexhaustExhaust]; hyper []"},
        {"AttackFourTimesHyperexhaust", {}, "[2,25]", "AttackFourTimesHyperexhaust1 5 AttackFourTimesHyperexhaust2", kHyper,
         "hero 40 a0 atk5 t100 []; rat 35 []; hand []", "pool []; exhausted []; hyper [AttackFourTimesHyperexhaust]"},
        {"AttackSpeedForExhaustedExhaust", {}, "[5,0%]", "AttackSpeedForExhausted1 20 AttackSpeedForExhausted2", kExhaust,
         "hero 40 a0 atk5 t83.3333 [SpdUp]; rat 60 []; hand []", "pool []; exhausted [AttackSpeedForExhausted]; hyper []"},
        {"HyperexhaustNextCard", {}, "[]", "HyperexhaustNextCard", kHyper, "hero 40 a0 atk5 t100 [-]; rat 60 []; hand []",
         "pool [HyperexhaustNextCard]; exhausted []; hyper []"},
        {"ArmorAndBashSelfExhaust", {}, "[7,25]", "ArmorAndBashSelfExhaust1 3 ArmorAndBashSelfExhaust2", kExhaust,
         "hero 40 a25 atk5 t100 [Stun]; rat 60 []; hand []", "pool []; exhausted [ArmorAndBashSelfExhaust]; hyper []"},
        {"DrawAndUnexhaustAll", {"BashExhaust"}, "[9,1]", "DrawAndUnexhaustAll", kUnexhaust,
         "hero 40 a0 atk5 t100 []; rat 60 []; hand [BashExhaust]", "pool [DrawAndUnexhaustAll,BashExhaust]; exhausted []; hyper []"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.member + std::string(c.exhausted.size() ? " (exhausted before)" : ""));
        Restart();
        Value(Pool()[v<"CardsExhaust">]).Call(v<"Add">, EntryOf("BashExhaust"));
        if (std::string(c.member) == "HealExhaust") StatOf(HeroNow(), v<"Hp">).Call(v<"Set">, 10);
        Exhausted(c.exhausted);
        const Value entry = EntryOf(c.member);
        ASSERT_TRUE(Value(entry[v<"Card">]).IsMethod()) << "refused: " << Text(entry[v<"Card">]);
        const Value card = Dealt(c.member);
        EXPECT_TRUE(top->Call(fn<"is_instanceof">, card, Value(entry[v<"Card">])).AsBool());
        EXPECT_EQ(Face(card), c.face);
        EXPECT_EQ(Text(card.Call(v<"Text">)), c.text);
        const std::string words[] = {"", Word(), Word(true), Back(), Back() + Word()};
        EXPECT_EQ(Text(card.Call(v<"TextStats">)), words[c.keyword]);
        PlayNow(card);
        EXPECT_EQ(State(), c.after);
        EXPECT_EQ(Records(), c.records);
    }
}

// The speed for exhausted cards counts the record every frame until the fight ends: its own entry
// from its first update, one more for each card exhausted later, one less for each returned.
TEST_F(ExhaustCards, SpeedForExhaustedCardsFollowsTheRecordAllFight) {
    PlayNow(Dealt("AttackSpeedForExhaustedExhaust"));
    EXPECT_NEAR(AttackTime(), 100 / 1.2, 1e-9);
    PlayNow(Dealt("BaseAttackExhaust"));
    EXPECT_NEAR(AttackTime(), 100 / 1.4, 1e-9);
    PlayNow(Dealt("Unexhaust"));
    EXPECT_NEAR(AttackTime(), 100 / 1.2, 1e-9);
    EndFight();
    Frames(1);
    EXPECT_EQ(AttackTime(), 100);
    // The plain speed card: two plays add up, each for its 10 s.
    PlayNow(Dealt("AttackSpeedExhaust"));
    PlayNow(Dealt("AttackSpeedExhaust"));
    EXPECT_NEAR(AttackTime(), 50, 1e-9);
    Frames(600);
    EXPECT_EQ(AttackTime(), 100);
}

// The raise of the attack for exhausted cards serves only the attacks before the hero's next
// reset of its stats.
TEST_F(ExhaustCards, TheRaiseForExhaustedCardsLastsUntilTheNextReset) {
    Exhausted({"BashExhaust", "ArmorExhaust", "HealExhaust"});
    Play(Dealt("AttackAndUpForExhaustExhaust"));
    HeroNow().Call(v<"Attack">);
    EXPECT_EQ(Hp(Rat()), 44) << "8 by the card, 8 before the reset";
    Step();
    HeroNow().Call(v<"Attack">);
    EXPECT_EQ(Hp(Rat()), 39);
    EXPECT_EQ(Face(Dealt("AttackAndUpForExhaustExhaust")), "[2,9]") << "its own entry counts now";
}

// The next card of another kind plays three times in all (replays heard by no listener) and
// leaves the run for good, exhausting or not; a second such card is not replayed but waits too;
// one that has not fired waits into the next fight.
TEST_F(ExhaustCards, TheNextCardOfAnotherKindIsReplayedAndHyperexhausted) {
    Listener();
    PlayNow(Dealt("HyperexhaustNextCard"));
    PlayNow(Dealt("HyperexhaustNextCard"));
    Log();
    PlayNow(Dealt("ExhaustGuyAttack"));
    EXPECT_EQ(Hp(Rat()), 35) << "1 + 2 + 2 blows";
    EXPECT_EQ(Log(), "PrePreCardPlay(Attack);PreCardPlay(Attack);CardPlay(Attack);SpellExhaust(Attack);");
    EXPECT_EQ(Records(), "pool [HyperexhaustNextCard,HyperexhaustNextCard]; exhausted []; hyper [Attack]");
    PlayNow(Dealt("BaseAttackExhaust"));
    EXPECT_EQ(Hp(Rat()), 30) << "spent";

    Restart();
    PlayNow(Held("HyperexhaustNextCard"));
    EndFight();
    PlayNow(Dealt("BaseDrawExhaust"));
    EXPECT_EQ(Names(HandCards()), "DrawExhaust,DrawExhaust,DrawExhaust") << "three draws, after the fight's end";
    EXPECT_EQ(Records(), "pool []; exhausted []; hyper [DrawExhaust]");
}

// The cards that return exhausted cards: all of them when there are fewer than asked, never one
// exhausted for good, and with a copy each into the hand for the one that returns all.
TEST_F(ExhaustCards, ReturnsTakeOnlyWhatIsExhausted) {
    Exhausted({"BashExhaust", "ArmorExhaust"});
    Value(Pool()[v<"HyperExhausted">]).Call(v<"Add">, EntryOf("HealExhaust"));
    PlayNow(Dealt("UnexhaustExhaust"));
    EXPECT_EQ(Names(Value(Pool()[v<"Exhausted">])), "UnexhaustExhaust");
    EXPECT_EQ(Names(Value(Pool()[v<"HyperExhausted">])), "HealExhaust");
    EXPECT_EQ(Value(Pool()[v<"Cards">]).Call(v<"Length">), Value(2));

    Restart();
    Exhausted({"BashExhaust", "ArmorExhaust", "BaseDrawExhaust"});
    Value(Pool()[v<"HyperExhausted">]).Call(v<"Add">, EntryOf("HealExhaust"));
    PlayNow(Dealt("DrawAndUnexhaustAll"));
    EXPECT_EQ(HandCards().Call(v<"Length">), Value(3));
    EXPECT_EQ(Value(Pool()[v<"Exhausted">]).Call(v<"Length">), Value(0));
    EXPECT_EQ(Value(Pool()[v<"Cards">]).Call(v<"Length">), Value(4));
    EXPECT_EQ(Names(Value(Pool()[v<"HyperExhausted">])), "HealExhaust");

    // The attack that returns one has no entry of its own: made by its constructor.
    Restart();
    Exhausted({"BashExhaust"});
    Value card = New(script<"CardAttackUnexhaust">);
    EXPECT_EQ(Face(card), "[2,5,17,-4]");
    EXPECT_EQ(Text(card.Call(v<"Text">)), "AttackUnexhaust");
    card.Call(v<"PlayCard">);
    EXPECT_EQ(Hp(Rat()), 55);
    EXPECT_EQ(Records(), "pool [BashExhaust]; exhausted []; hyper []");
}

// The heal of a share of the maximum: the face rounds the bare share (ties to even), the heal
// takes it whole; nothing at 0 health.
TEST_F(ExhaustCards, TheHealIsAShareOfTheMaximum) {
    struct Case {
        double maxHp, hp;
        const char* face;
        double after;
    };
    const Case cases[] = {{55, 10, "[18,22]", 32}, {51, 10, "[18,20]", 30.4}, {40, 0, "[18,16]", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.maxHp);
        Restart();
        StatOf(HeroNow(), v<"MaxHp">).Call(v<"Set">, c.maxHp);
        StatOf(HeroNow(), v<"Hp">).Call(v<"Set">, c.hp);
        const Value card = Dealt("HealExhaust");
        EXPECT_EQ(Face(card), c.face);
        PlayNow(card);
        EXPECT_NEAR(Hp(HeroNow()), c.after, 1e-9);
    }
}

// A hero immune to bashes gets the armour or the attack of the self-stunning cards, and no stun.
TEST_F(ExhaustCards, AHeroImmuneToBashesKeepsTheGainWithoutTheStun) {
    const char* const members[] = {"ArmorAndBashSelfExhaust", "AttackUpBashSelfExhaust", "DrawExhaustAndStunHero"};
    for (const char* member : members) {
        SCOPED_TRACE(member);
        Restart();
        NamedBuff(HeroNow(), "BashImunne");
        PlayNow(Dealt(member));
        EXPECT_EQ(CountNamed(HeroNow(), "Stun"), 0);
    }
    EXPECT_EQ(Names(HandCards()), "Attack,Attack") << "no exhaust card left to draw: neutral attacks";
}

// Two copies dealt while the entry was in the pool: the second still strikes five times after the
// first took the entry out for good, and the entry is recorded once.
TEST_F(ExhaustCards, ASecondCopyOfAGoneCardStillPlays) {
    const Value first = Dealt("AttackFourTimesHyperexhaust");
    const Value second = Held("AttackFourTimesHyperexhaust");
    PlayNow(first);
    PlayNow(second);
    EXPECT_EQ(Hp(Rat()), 10);
    EXPECT_EQ(Records(), "pool []; exhausted []; hyper [AttackFourTimesHyperexhaust]");
}

// The stock's top-level code names its twenty-six constructors, each making its own card.
TEST_F(ExhaustCards, TheStocksTopLevelCodeNamesEveryCard) {
    const char* const names[] = {
        "CardBaseAttackExhaust", "CardBaseArmorExhaust", "CardBaseDrawExhaust", "CardExhaustGuyAttack", "CardExhaustGuyArmor",
        "CardUnexhaust", "CardAttackAndBashExhaust", "CardAttackUnexhaust", "CardArmorAndUpForExhaustExhaust",
        "CardArmorEqualHeroAttackExhaust", "CardBashExhaust", "CardAttackSpeedExhaust", "CardAttackAndUpForExhaustExhaust",
        "CardDrawExhaustAndStunHero", "CardAttackDoubleExhaust", "CardAttackUpBashSelfExhaust", "CardHealExhaust", "CardArmorExhaust",
        "CardDrawExhausted", "CardBashAllExhaust", "CardUnexhaustExhaust", "CardAttackFourTimesHyperexhaust",
        "CardAttackSpeedForExhaustedExhaust", "CardHyperexhaustNextCard", "CardArmorAndBashSelfExhaust", "CardDrawAndUnexhaustAll"};
    Obj global(GlobalStruct_Get());
    RValue result;
    result.InitUndefined();
    card::zvs_GlobalScript_CardExhaustStock(global.ptr, global.ptr, result, 0, nullptr);
    for (const char* name : names) {
        const Value named = top->Call(fn<"variable_struct_get">, Value(global), name);
        ASSERT_TRUE(named.IsMethod()) << name;
        EXPECT_TRUE(top->Call(fn<"is_instanceof">, top->NewFrom(named), ScriptByName(name)).AsBool()) << name;
    }
}

}  // namespace exhaust_cards_test
}  // namespace game_test
