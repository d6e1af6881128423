// The chad hero's block, combo and trade-off cards, each catalogue card made from its entry and
// played from the hand in a fight (its face, text, key-word line and what the play changed), the
// others made by their constructors; then what lasts beyond the play (the attack that rises and
// falls, the growing combo, speed fixed from block, one card fewer to take, the next card three
// times and the one after it not at all, the strong fight and the weak one after it), the hand's
// first card upgraded, and the stock's top-level code.
#include <functional>
#include <string>

#include "tests/game/card/stock_world.h"

namespace card {
RValue& zvs_GlobalScript_CardChadStock(QZObjectBase* self, QZObjectBase* other, RValue& result, int32_t argc, RValue** args);
}  // namespace card

namespace chad_cards_test {

using namespace zvs;

// The hand's removal of one copy, and the pool's draws by rarity, each noting the rarity asked for
// and dealing the base armour card: what the hand and pool stand-ins lack.
ZVS_FUNCTION_OF(ChadCardTestHand, RemoveCard) { Value(self[v<"Cards">]).Call(v<"Remove">, Arg(0)); }
ZVS_FUNCTION_OF(ChadCardTestPool, Draw) {
    Global()[v<"test_rarity_asked">] = Arg(0);
    return Call(script<"CreateCard">, Value(Value(Global()[v<"test_entries">])[v<"BaseArmor">]));
}
ZVS_FUNCTION_OF(ChadCardTestPool, GetBaseCard) { return Call(m::ChadCardTestPool::Draw, "base"); }
ZVS_FUNCTION_OF(ChadCardTestPool, GetCommonCard) { return Call(m::ChadCardTestPool::Draw, "common"); }
ZVS_FUNCTION_OF(ChadCardTestPool, GetRareCard) { return Call(m::ChadCardTestPool::Draw, "rare"); }
ZVS_FUNCTION_OF(ChadCardTestPool, GetMythicalCard) { return Call(m::ChadCardTestPool::Draw, "mythical"); }
ZVS_FUNCTION_OF(ChadCardTestPool, GetEpicCard) { return Call(m::ChadCardTestPool::Draw, "epic"); }
ZVS_FUNCTION_OF(ChadCardTestPool, GetLegendaryCard) { return Call(m::ChadCardTestPool::Draw, "legendary"); }

}  // namespace chad_cards_test

namespace game_test {
namespace chad_cards_test {

using namespace zvs;
namespace m = ::chad_cards_test::m;

class ChadCards : public StockWorld {
protected:
    void SetUp() override {
        StockWorld::SetUp();
        if (HasFatalFailure()) return;
        Value hand = Hand();
        hand[v<"RemoveCard">] = top->Method(m::ChadCardTestHand::RemoveCard, hand.Object());
        Value pool = Pool();
        pool[v<"GetBaseCard">] = top->Method(m::ChadCardTestPool::GetBaseCard, pool.Object());
        pool[v<"GetCommonCard">] = top->Method(m::ChadCardTestPool::GetCommonCard, pool.Object());
        pool[v<"GetRareCard">] = top->Method(m::ChadCardTestPool::GetRareCard, pool.Object());
        pool[v<"GetMythicalCard">] = top->Method(m::ChadCardTestPool::GetMythicalCard, pool.Object());
        pool[v<"GetEpicCard">] = top->Method(m::ChadCardTestPool::GetEpicCard, pool.Object());
        pool[v<"GetLegendaryCard">] = top->Method(m::ChadCardTestPool::GetLegendaryCard, pool.Object());
        Obj{GlobalStruct_Get()}[v<"test_entries">] = cards.Get();
        Fresh();
    }
    Value HeroNow() { return Fight()[v<"Hero">]; }
    Value Rat() { return enemy.Get(); }
    void PlayNow(const Value& card) {
        Play(card);
        Step();
    }
    std::string Now() { return State() + "; block " + std::to_string(static_cast<int>(Stat(HeroNow(), v<"Block">))); }
    // The hero's counter of the kinds of card played this fight, as hero creation makes it for the
    // chad hero.
    void KindCounter() {
        const Value tracking = New(script<"Buff">);
        tracking[v<"Name">] = "DifferentTypeCard";
        const Obj bound = tracking.Object();
        tracking[v<"Activate">] = top->Method(script<"anon@Activate@DifferentTypeCard">, bound);
        tracking[v<"CardPlay">] = top->Method(script<"anon@CardPlay@DifferentTypeCard">, bound);
        tracking[v<"Proc">] = top->Method(script<"anon@Proc@DifferentTypeCard">, bound);
        tracking[v<"FightEnd">] = top->Method(script<"anon@FightEnd@DifferentTypeCard">, bound);
        tracking[v<"CountType">] = top->Method(script<"anon@CountType@DifferentTypeCard">, bound);
        tracking.Call(v<"Init">, HeroNow());
    }
    // A card without a catalogue entry, for the fight's hero, in the hand.
    Value Made(const ScriptName& card) {
        Value made = New(card);
        HandCards().Call(v<"Add">, made);
        return made;
    }
};

// Every catalogued card of the stock from its entry: the face against a hero of attack 5 (40 of
// 40 health) aiming at a rat of 60, the text, the key-word line, and the fight after the play.
TEST_F(ChadCards, EachCardOfItsEntryShowsAndPlaysItsNumbers) {
    struct Case {
        const char* member;
        const char* face;
        const char* text;
        const VarName* keyword;
        const char* after;
    };
    const Case cases[] = {
        {"ChadBaseAttack", "[2,5]", "Attack", nullptr, "hero 40 a0 atk5 t100 []; rat 55 []; hand []; block 0"},
        {"BaseBlock", "[28,2]", "Block", &v<"Block">, "hero 40 a0 atk5 t100 [Block]; rat 60 []; hand []; block 2"},
        {"Block", "[28,3]", "Block", &v<"Block">, "hero 40 a0 atk5 t100 [Block]; rat 60 []; hand []; block 3"},
        {"BaseCombo", "[27,2]", "Combo", &v<"Combo">, "hero 40 a0 atk5 t99 [Combo2]; rat 60 []; hand []; block 0"},
        {"Combo", "[27,4]", "Combo", &v<"Combo">, "hero 40 a0 atk5 t99 [Combo4]; rat 60 []; hand []; block 0"},
        {"ChadAttackUp", "[3,3]", "AttackUp1 5 AttackUp2", nullptr, "hero 40 a0 atk8 t100 [AttackUp]; rat 60 []; hand []; block 0"},
        {"ChadAttackSpeed", "[5,50%]", "AttackSpeed1 6 AttackSpeed2", nullptr,
         "hero 40 a0 atk5 t66.6667 [SpdUp]; rat 60 []; hand []; block 0"},
        {"AttackBlock", "[2,5,28,1]", "AttackBlock", &v<"Block">, "hero 40 a0 atk5 t100 [Block]; rat 55 []; hand []; block 1"},
        {"AttackForType", "[2,5]", "AttackForType1 1 AttackForType2", nullptr, "hero 40 a0 atk5 t100 []; rat 55 []; hand []; block 0"},
        {"AttackDoubleUniversal", "[2,10]", "AttackDoubleUniversal", nullptr, "hero 40 a0 atk5 t100 []; rat 50 []; hand []; block 0"},
        {"AttacksGetBlock", "[]", "AttacksGetBlock1 5 AttacksGetBlock2", nullptr,
         "hero 40 a0 atk5 t100 [AttacksGetBlock]; rat 60 []; hand []; block 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.member);
        Fresh();
        const Value entry = EntryOf(c.member);
        ASSERT_TRUE(Value(entry[v<"Card">]).IsMethod()) << "refused: " << Text(entry[v<"Card">]);
        const Value card = Held(c.member);
        EXPECT_TRUE(top->Call(fn<"is_instanceof">, card, Value(entry[v<"Card">])).AsBool());
        EXPECT_EQ(Face(card), c.face);
        EXPECT_EQ(Text(card.Call(v<"Text">)), c.text);
        const std::string keyword = c.keyword ? Text(Spell(HeroNow(), *c.keyword).Call(v<"Text">)) : "";
        EXPECT_EQ(Text(card.Call(v<"TextStats">)), keyword);
        PlayNow(card);
        EXPECT_EQ(Now(), c.after);
    }
}

// The hand's first card leaves for one a rarity up (legendary stays legendary, an unknown rarity
// gives a base card); the card copies itself into the hand, each copy 0.3 less likely to copy
// again; an empty hand only copies. The card plays from outside the hand, as the hand's selector
// takes it out before its play.
TEST_F(ChadCards, TheFirstCardGoesUpARarityAndTheCardCopiesItself) {
    struct Case {
        double rarity;
        const char* asked;
    };
    const Case cases[] = {{0, "common"}, {1, "rare"}, {2, "mythical"}, {3, "epic"}, {4, "legendary"}, {5, "legendary"}, {7, "base"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rarity);
        Fresh();
        Value first = Held("Block");
        first[v<"Rarity">] = c.rarity;
        Held("ChadBaseAttack");
        Make("RarityUpLeftCard").Call(v<"PlayCard">);
        EXPECT_EQ(Text(Obj(GlobalStruct_Get())[v<"test_rarity_asked">]), c.asked);
        EXPECT_EQ(Names(HandCards()), "Armor,Attack,RarityUpLeftCard");
    }
    // The first play nearly always copies (a chance of 1); a chance of 0 or less never does.
    Fresh();
    const Value card = Make("RarityUpLeftCard");
    card.Call(v<"PlayCard">);
    EXPECT_NEAR(Number(card[v<"Chance">]), 0.7, 1e-9);
    const Value copy = HandCards().Call(v<"Find">, 0);
    EXPECT_NEAR(Number(copy[v<"Chance">]), 0.7, 1e-9);
    EXPECT_EQ(Text(copy.Call(v<"Text">)), "RarityUpLeftCard1 70 RarityUpLeftCard2");
    for (double chance : {0.0, -0.2}) {
        HandCards().Call(v<"Clear">);
        card[v<"Chance">] = chance;
        card.Call(v<"PlayCard">);
        EXPECT_EQ(Names(HandCards()), "") << chance;
        EXPECT_EQ(Number(card[v<"Chance">]), chance);
    }
    EXPECT_EQ(Text(card.Call(v<"Text">)), "RarityUpLeftCard1 -20 RarityUpLeftCard2");
}

// The rise of the attack's percent for 6 s and its fall for 6 s more, the fall starting early when
// the fight ends first.
TEST_F(ChadCards, TheAttackRisesThenFalls) {
    const Value card = Made(script<"CardAttackUpAttackDown">);
    EXPECT_EQ(Face(card), "[3,100%]");
    PlayNow(card);
    EXPECT_EQ(Stat(HeroNow(), v<"Attack">), 10);
    Frames(365);
    EXPECT_EQ(Stat(HeroNow(), v<"Attack">), 2) << "half of 5, as the attack stat gives it whole";
    Frames(365);
    EXPECT_EQ(Stat(HeroNow(), v<"Attack">), 5);
    PlayNow(Made(script<"CardAttackUpAttackDown">));
    EndFight();
    Frames(1);
    EXPECT_EQ(Stat(HeroNow(), v<"Attack">), 2) << "the fall begins with the fight's end";
}

// The growing combo: as many stacks as the counter, one every 10 frames (5 at double speed); the
// counter grows by one a play; its text shows what the next play gives.
TEST_F(ChadCards, TheGrowingComboGivesAStackEveryTenFrames) {
    struct Case {
        double speed;
        int32_t step;
    };
    for (const Case& c : {Case{1, 10}, Case{2, 5}}) {
        SCOPED_TRACE(c.speed);
        Fresh();
        Obj{GlobalStruct_Get()}[v<"TimeCoefficient">] = c.speed;
        Value card = Made(script<"CardMetaCombo">);
        EXPECT_FALSE(top->Call(fn<"variable_struct_exists">, card, "Counter").AsBool()) << "no member beyond the card's own";
        card[v<"Combo">] = 3;
        EXPECT_EQ(Text(card.Call(v<"GetNum">)), "3");
        PlayNow(card);
        const Value combo = Spell(HeroNow(), v<"Combo">);
        EXPECT_EQ(Number(combo.Call(v<"Count">)), 1);
        Frames(c.step);
        EXPECT_EQ(Number(combo.Call(v<"Count">)), 2);
        Frames(c.step);
        EXPECT_EQ(Number(combo.Call(v<"Count">)), 3);
        Frames(5 * c.step);
        EXPECT_EQ(Number(combo.Call(v<"Count">)), 3) << "spent";
        EXPECT_EQ(Text(card.Call(v<"GetNum">)), "4");
    }
    Obj{GlobalStruct_Get()}[v<"TimeCoefficient">] = 1;
    // A card made without an entry keeps its own counter, from 1.
    Fresh();
    const Value fresh = Made(script<"CardMetaCombo">);
    EXPECT_EQ(Face(fresh), "[27,-4]");
    PlayNow(fresh);
    EXPECT_EQ(Number(Spell(HeroNow(), v<"Combo">).Call(v<"Count">)), 1);
    EXPECT_EQ(Text(fresh.Call(v<"GetNum">)), "2");
}

// Block and combo turned into one another: speed fixed from the block at the play for the whole
// fight; block as large as the combo now.
TEST_F(ChadCards, BlockAndComboFeedEachOther) {
    Spell(HeroNow(), v<"Block">).Call(v<"Play">, 8);
    const Value speed = Made(script<"CardSpdUpForBlock">);
    EXPECT_EQ(Face(speed), "[5,200%]");
    PlayNow(speed);
    StatOf(HeroNow(), v<"Block">).Call(v<"Set">, 0);
    Frames(600);
    EXPECT_NEAR(Stat(HeroNow(), v<"AttackTime">), 100 / 3.0, 1e-9);
    EndFight();
    Frames(1);
    EXPECT_EQ(Stat(HeroNow(), v<"AttackTime">), 100);

    Fresh();
    const Value block = Made(script<"CardBlockForCombo">);
    EXPECT_EQ(Face(block), "[28,0]");
    Spell(HeroNow(), v<"Combo">).Call(v<"Play">, 6);
    EXPECT_EQ(Face(block), "[28,6]");
    PlayNow(block);
    EXPECT_EQ(Stat(HeroNow(), v<"Block">), 6);
}

// Three cards at once and, for each play, one card fewer to take until the next fight starts; a
// stun of 2 s and the hero's stun bonus.
TEST_F(ChadCards, CardsNowForFewerAtTheRewardAndAStun) {
    PlayNow(Made(script<"CardDrawReduceCardTake">));
    PlayNow(Made(script<"CardDrawReduceCardTake">));
    EXPECT_EQ(HandCards().Call(v<"Length">), Value(6));
    EXPECT_EQ(Stat(HeroNow(), v<"CardTake">), 1);
    Value(HeroNow()[v<"Buffs">]).Call(v<"TriggerFightStart">);
    Frames(2);
    EXPECT_EQ(Stat(HeroNow(), v<"CardTake">), 3);

    Fresh();
    StatOf(HeroNow(), v<"StunBoy">).Call(v<"Set">, 1);
    const Value stun = Made(script<"CardStun">);
    EXPECT_EQ(Face(stun), "[14,3]");
    PlayNow(stun);
    EXPECT_EQ(CountNamed(Rat(), "Stun"), 1);
    Frames(170);
    EXPECT_EQ(CountNamed(Rat(), "Stun"), 1);
    Frames(20);
    EXPECT_EQ(CountNamed(Rat(), "Stun"), 0);
}

// The next card plays three times in all (the replays heard by no listener); the card after it
// leaves the hand without effect; then all is normal. One that finds no card waits into the next
// fight.
TEST_F(ChadCards, TheNextCardThriceAndTheOneAfterItNotAtAll) {
    Listener();
    PlayNow(Made(script<"CardNextCardTripleNextNoPlay">));
    Log();
    PlayNow(Held("ChadBaseAttack"));
    EXPECT_EQ(Hp(Rat()), 45);
    EXPECT_EQ(Log(), "PrePreCardPlay(Attack);PreCardPlay(Attack);CardPlay(Attack);");
    EXPECT_EQ(BuffsOf(HeroNow()), "[-]") << "the no-play debuff waits";
    PlayNow(Held("BaseBlock"));
    EXPECT_EQ(Stat(HeroNow(), v<"Block">), 0);
    EXPECT_EQ(Names(HandCards()), "");
    PlayNow(Held("BaseBlock"));
    EXPECT_EQ(Stat(HeroNow(), v<"Block">), 2);

    Fresh();
    PlayNow(Made(script<"CardNextCardTripleNextNoPlay">));
    EndFight();
    PlayNow(Held("ChadBaseAttack"));
    EXPECT_EQ(Hp(Rat()), 45) << "after the fight's end";
}

// A card per debuff and then every debuff cleared; ethereal cards for combo stacks, kept; attack
// for the kinds of card played; attacks that give block for 5 s.
TEST_F(ChadCards, DebuffsComboAndKindsTurnIntoCardsAttackAndBlock) {
    const Value hero = HeroNow();
    Spell(hero, v<"Poison">).Call(v<"Play">, hero, 2);
    Spell(hero, v<"Maim">).Call(v<"Play">, hero, 1);
    Spell(hero, v<"AttackAdd">).Call(v<"Play">, 1, 5, false);
    const Value dispel = Made(script<"CarddDispelling">);
    EXPECT_EQ(Face(dispel), "[9,2]");
    PlayNow(dispel);
    EXPECT_EQ(Names(HandCards()), "Attack,Attack");
    EXPECT_EQ(BuffsOf(hero), "[AttackUp]");

    struct Combo {
        double stacks;
        int32_t drawn;
    };
    for (const Combo& c : {Combo{5, 2}, Combo{1, 0}}) {
        SCOPED_TRACE(c.stacks);
        Fresh();
        Spell(HeroNow(), v<"Combo">).Call(v<"Play">, c.stacks);
        PlayNow(Made(script<"CardDrawForCombo">));
        EXPECT_EQ(HandCards().Call(v<"Length">), Value(c.drawn));
        for (Value drawn : Value(HandCards().Call(v<"GetArray">)).Elements()) EXPECT_TRUE(Value(drawn[v<"Ethereal">]).AsBool());
        EXPECT_EQ(Number(Spell(HeroNow(), v<"Combo">).Call(v<"Count">)), c.stacks);
    }

    Fresh();
    PlayNow(Made(script<"CardAttackUpForType">));
    EXPECT_EQ(Stat(HeroNow(), v<"Attack">), 5) << "no kind counter on this hero";
    Fresh();
    PlayNow(Held("AttacksGetBlock"));
    PlayNow(Held("AttackDoubleUniversal"));
    EXPECT_EQ(Stat(HeroNow(), v<"Block">), 2);
    Frames(300);
    HeroNow().Call(v<"Attack">);
    EXPECT_EQ(Stat(HeroNow(), v<"Block">), 2) << "over after 5 s";
}

// Steroids at 50 of 100: healed to 150 and 400 most for the first update, then 150 of 200 with
// double attack and half the attack time; the next fight two thirds and one and a half; then
// normal. A second play clears the first one's weakness.
TEST_F(ChadCards, SteroidsForTheFightThenWeaknessForTheNext) {
    StatOf(HeroNow(), v<"MaxHp">).Call(v<"Set">, 100);
    StatOf(HeroNow(), v<"Hp">).Call(v<"Set">, 50);
    PlayNow(Made(script<"CardSteroids">));
    EXPECT_EQ(Stat(HeroNow(), v<"MaxHp">), 400);
    EXPECT_EQ(Hp(HeroNow()), 150);
    Frames(1);
    EXPECT_EQ(Stat(HeroNow(), v<"MaxHp">), 200);
    EXPECT_EQ(Hp(HeroNow()), 150);
    EXPECT_EQ(Stat(HeroNow(), v<"Attack">), 10);
    EXPECT_EQ(Stat(HeroNow(), v<"AttackTime">), 50);
    EndFight();
    Frames(1);
    EXPECT_NEAR(Stat(HeroNow(), v<"MaxHp">), 200 / 3.0, 1e-9);
    EXPECT_EQ(Stat(HeroNow(), v<"Attack">), 3) << "two thirds of 5, whole";
    EXPECT_EQ(Stat(HeroNow(), v<"AttackTime">), 150);
    PlayNow(Made(script<"CardSteroids">));
    Frames(1);
    EXPECT_EQ(Stat(HeroNow(), v<"Attack">), 10) << "the weakness went before the new strength";
    EndFight();
    Frames(1);
    EndFight();
    Frames(1);
    EXPECT_EQ(Stat(HeroNow(), v<"Attack">), 5);
    EXPECT_EQ(Stat(HeroNow(), v<"AttackTime">), 100);
}

// The kinds of card the hero's counter has noted this fight: one more blow each for the attack
// (it shows them), 3 more attack each for the attack-up, counted again at every frame.
TEST_F(ChadCards, KindsOfCardPlayedRaiseBlowsAndAttack) {
    KindCounter();
    PlayNow(Held("ChadBaseAttack"));
    PlayNow(Held("BaseBlock"));
    const Value blows = Held("AttackForType");
    EXPECT_EQ(Face(blows), "[2,15]");
    PlayNow(blows);
    EXPECT_EQ(Hp(Rat()), 40) << "one blow of the plain attack, then three";
    PlayNow(Made(script<"CardAttackUpForType">));
    EXPECT_EQ(Stat(HeroNow(), v<"Attack">), 11);
    Value support = Made(script<"CardNothing">);
    support[v<"Type">] = 8;
    PlayNow(support);
    EXPECT_EQ(Stat(HeroNow(), v<"Attack">), 14) << "a third kind within the 8 s";
    Frames(480);
    EXPECT_EQ(Stat(HeroNow(), v<"Attack">), 5);
}

// The stock's top-level code names its twenty-three constructors, each making its own card.
TEST_F(ChadCards, TheStocksTopLevelCodeNamesEveryCard) {
    const char* const names[] = {
        "CardChadBaseAttack", "CardBaseBlock", "CardBaseCombo", "CardBlock", "CardChadAttackUp", "CardChadAttackSpeed", "CardCombo",
        "CardAttackBlock", "CardStun", "CardAttackUpAttackDown", "CardAttackForType", "CardMetaCombo", "CardSpdUpForBlock",
        "CardBlockForCombo", "CardDrawReduceCardTake", "CardRarityUpLeftCard", "CardAttackDoubleUniversal",
        "CardNextCardTripleNextNoPlay", "CarddDispelling", "CardAttacksGetBlock", "CardDrawForCombo", "CardAttackUpForType",
        "CardSteroids"};
    Obj global(GlobalStruct_Get());
    RValue result;
    result.InitUndefined();
    card::zvs_GlobalScript_CardChadStock(global.ptr, global.ptr, result, 0, nullptr);
    for (const char* name : names) {
        const Value named = top->Call(fn<"variable_struct_get">, Value(global), name);
        ASSERT_TRUE(named.IsMethod()) << name;
        EXPECT_TRUE(top->Call(fn<"is_instanceof">, top->NewFrom(named), ScriptByName(name)).AsBool()) << name;
    }
}

}  // namespace chad_cards_test
}  // namespace game_test
