// The mage hero's cards, each made from its catalogue entry and played from the hand in a fight
// (its face, text, key-word line and what the play changed); the summon cards with test bodies
// in the summons' place (the barricade, which waits for its enemy, by its constructor); then the casts
// spent and called for, the Nothing cards dealt, the speed that grows with every card, the next
// summon card three times, the stronger and more numerous meteorites, the hero's copy, and the
// stock's top-level code.
#include <functional>
#include <string>

#include "tests/game/card/stock_world.h"

namespace card {
RValue& zvs_GlobalScript_CardMageStock(QZObjectBase* self, QZObjectBase* other, RValue& result, int32_t argc, RValue** args);
}  // namespace card

namespace mage_cards_test {

using namespace zvs;

// function MageCardTestBody(hp = 1) : SummonTemplate() constructor: a body that never attacks, in
// the place of the scarecrow, the stool and the smoke bomb.
ZVS_CONSTRUCTOR(MageCardTestBody) {
    Inherit(script<"SummonTemplate">);
    self[v<"Name">] = "Body";
    const Value stat = self[v<"Stat">];
    stat[v<"Hp">].Call(v<"Init">, Arg(0).IsUndefined() ? Value(1) : Value(Arg(0)));
    stat[v<"AttackTime">].Call(v<"Set">, 100);
}
// function MageCardTestBarricade(record) : SummonTemplate() constructor, in the barricade's place.
ZVS_CONSTRUCTOR(MageCardTestBarricade) {
    Inherit(script<"SummonTemplate">);
    self[v<"Name">] = "Barricade";
    const Value stat = self[v<"Stat">];
    stat[v<"Hp">].Call(v<"Init">, Value(Arg(0)[v<"hp">]));
    stat[v<"Attack">].Call(v<"Set">, Value(Arg(0)[v<"attack">]));
    stat[v<"AttackTime">].Call(v<"Set">, 100);
}

}  // namespace mage_cards_test

namespace game_test {
namespace mage_cards_test {

using namespace zvs;

class MageCards : public StockWorld {
protected:
    void SetUp() override {
        StockWorld::SetUp();
        if (HasFatalFailure()) return;
        Obj global(GlobalStruct_Get());
        for (const VarName* body : std::initializer_list<const VarName*>{&v<"MobScarecrow">, &v<"MobStool">, &v<"MobSmokeBomb">})
            global[*body] = top->Method(script<"MageCardTestBody">, Obj());
        global[v<"EnemyBarricade">] = top->Method(script<"MageCardTestBarricade">, Obj());
        Fresh();
    }
    Value HeroNow() { return Fight()[v<"Hero">]; }
    Value Rat() { return enemy.Get(); }
    void PlayNow(const Value& card) {
        Play(card);
        Step();
    }
    Value Meteorite() { return Spell(HeroNow(), v<"Meteorite">); }
    double Casts() { return Number(Meteorite().Call(v<"Count">)); }
    void Cast(double n) { Meteorite().Call(v<"Play">, n); }
    // The fighters on the hero's side of that name.
    int32_t OnHeroSide(const char* name) {
        int32_t n = 0;
        for (Value fighter : Value(Value(Fight()[v<"Fighters">]).Call(v<"GetArray">)).Elements())
            if (Text(fighter[v<"Side">]) == "Good" && Text(fighter[v<"Name">]) == name) ++n;
        return n;
    }
    // A card of no entry (or one that waits), in the hand.
    Value Made(const ScriptName& card) {
        Value made = New(card);
        HandCards().Call(v<"Add">, made);
        return made;
    }
};

// Every catalogued card of the stock from its entry: the face against a hero of attack 5 (40 of
// 40 health, no casts) aiming at a rat of 60, the text, the key-word line, and the fight after.
TEST_F(MageCards, EachCardOfItsEntryShowsAndPlaysItsNumbers) {
    struct Case {
        const char* member;
        const char* face;
        const char* text;
        const VarName* keyword;
        const char* after;
    };
    const Case cases[] = {
        {"MageBaseAttack", "[2,5]", "Attack", nullptr, "hero 40 a0 atk5 t100 []; rat 55 []; hand []"},
        {"Nothing", "[]", "Nothing", nullptr, "hero 40 a0 atk5 t100 []; rat 60 []; hand []"},
        {"SpendCastDoubleAttack", "[2,10]", "SpendCastDoubleAttack", nullptr, "hero 40 a0 atk5 t100 []; rat 50 []; hand []"},
        {"AttackDrawNothing", "[2,5,9,1]", "AttackDrawNothing", &v<"Block">, "hero 40 a0 atk5 t100 []; rat 55 []; hand [Nothing]"},
        {"MageAttackSpeed", "[5,300%]", "AttackSpeed1 2 AttackSpeed2", nullptr, "hero 40 a0 atk5 t25 [SpdUp]; rat 60 []; hand []"},
        {"PlayCardDrawNothing", "[]", "PlayCardDrawNothing", nullptr,
         "hero 40 a0 atk5 t100 [PlayCardDrawNothing]; rat 60 []; hand [Nothing]"},
        {"SpendCastDrawCard", "[9,2]", "SpendCastDrawCard", nullptr, "hero 40 a0 atk5 t100 []; rat 60 []; hand [Attack,Attack]"},
        {"MageAttackSpeedForCardPlay", "[5,-4]", "MageAttackSpeedForCardPlay1 30 MageAttackSpeedForCardPlay2 10 MageAttackSpeedForCardPlay3",
         nullptr, "hero 40 a0 atk5 t76.9231 [-,SpdUp]; rat 60 []; hand []"},
        {"SpendCastAttackForEach", "[2,0]", "SpendCastAttackForEach1 2 SpendCastAttackForEach2", nullptr,
         "hero 40 a0 atk5 t100 []; rat 60 []; hand []"},
        {"CastIfSpellCast", "[29,2]", "CastIfSpellCast1 2 CastIfSpellCast2 5 CastIfSpellCast3", &v<"Meteorite">,
         "hero 40 a0 atk5 t100 [Meteorite2]; rat 60 []; hand []"},
        {"CastDrawSummon", "[29,3,9,-4]", "CastDrawSummon", &v<"Meteorite">, "hero 40 a0 atk5 t100 [Meteorite3]; rat 60 []; hand [Attack]"},
        {"AttackUpForCast", "[3,0]", "AttackUpForCast1 5 AttackUpForCast2", &v<"Meteorite">,
         "hero 40 a0 atk5 t100 [AttackUp]; rat 60 []; hand []"},
        {"SpdUpForCast", "[5,0%]", "SpdUpForCast1 50 SpdUpForCast2 3 SpdUpForCast3", nullptr,
         "hero 40 a0 atk5 t100 [SpdUp]; rat 60 []; hand []"},
        {"AttackBySpellCast", "[2,-4]", "AttackBySpellCast1 4 AttackBySpellCast2", nullptr, "hero 40 a0 atk5 t100 [-]; rat 60 []; hand []"},
        {"MeteorDamageUp", "[]", "MeteorDamageUp", nullptr, "hero 40 a0 atk5 t100 [NextMeteorDamageUp]; rat 60 []; hand []"},
        {"DrawNothing", "[9,8]", "DrawNothing1 8 DrawNothing2", nullptr,
         "hero 40 a0 atk5 t100 []; rat 60 []; hand [Nothing,Nothing,Nothing,Nothing,Nothing,Nothing,Nothing,Nothing]"},
        {"NextSummonCardTriple", "[]", "NextSummonCardTriple1 3 NextSummonCardTriple2", nullptr,
         "hero 40 a0 atk5 t100 [-]; rat 60 []; hand []"},
        {"CastUp", "[]", "CastUp1 2 CastUp2 4 CastUp3", nullptr, "hero 40 a0 atk5 t100 [CastUp]; rat 60 []; hand []"},
        {"AttacksSpellMeteor", "[29,-4]", "AttacksSpellMeteor1 3 AttacksSpellMeteor2", &v<"Meteorite">,
         "hero 40 a0 atk5 t100 [AttacksSpellMeteor]; rat 60 []; hand []"},
        {"BunchNothing", "[]", "BunchNothing1 0 BunchNothing2", nullptr, "hero 40 a0 atk5 t100 []; rat 60 []; hand []"},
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
        EXPECT_EQ(State(), c.after);
    }
}

// The summon cards, with test bodies in the summons' place: faces from the hero's summon stat
// and texts; the bodies on the hero's side; the barricade taunts. (The barricade waits for its
// enemy: made by its constructor.)
TEST_F(MageCards, SummonCardsPutTheirBodiesOnTheHerosSide) {
    struct Case {
        const char* member;
        const char* face;
        const char* text;
        const char* body;
        int32_t bodies;
        double hp;
    };
    const Case cases[] = {
        {"BaseScarecrow", "[18,8]", "Scarecrow1 8 Scarecrow2", "Body", 1, 8},
        {"Stool", "[18,12]", "Stool1 12 Stool2", "Body", 1, 12},
        {"SummonSmoke", "[30,2]", "SummonSmoke1 2 SummonSmoke2", "Body", 2, 1},
        {"SpendCastSummonSmoke", "[30,-4]", "SpendCastSummonSmoke1 1 SpendCastSummonSmoke2 2 SpendCastSummonSmoke3", "Body", 1, 1},
        {nullptr, "[2,3,18,8]", "Barricade1 3 Barricade2 8 Barricade3", "Barricade", 1, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.face);
        Fresh();
        Value card = c.member ? Held(c.member) : Made(script<"CardBarricade">);
        if (!c.member) card[v<"Name">] = "Barricade";
        EXPECT_EQ(Face(card), c.face);
        EXPECT_EQ(Text(card.Call(v<"Text">)), c.text);
        PlayNow(card);
        EXPECT_EQ(OnHeroSide(c.body), c.bodies);
        for (Value fighter : Value(Value(Fight()[v<"Fighters">]).Call(v<"GetArray">)).Elements())
            if (Text(fighter[v<"Name">]) == c.body) { EXPECT_EQ(Hp(fighter), c.hp); }
    }
    EXPECT_EQ(Text(Value(Rat()[v<"Target">])[v<"Name">]), "Barricade") << "the enemies turn on the barricade";
}

// The copy: the chosen hero's class (here the one without a starting artifact), in the copy's
// body, on the hero's side and taunting; the face shows 6 and 30 whatever it copies.
TEST_F(MageCards, TheCopyOfTheChosenHeroTaunts) {
    Meta()[v<"HeroChosen">] = 11;
    const Value card = Made(script<"CardSummonCopy">);
    EXPECT_EQ(Face(card), "[2,6,18,30]");
    PlayNow(card);
    const Value copy = Rat()[v<"Target">];
    ASSERT_TRUE(copy.IsStruct());
    EXPECT_NE(copy, HeroNow());
    EXPECT_EQ(Text(copy[v<"Side">]), "Good");
    EXPECT_EQ(Hp(copy), 30);
    EXPECT_EQ(Value(copy[v<"Draw">][v<"Sprite">]), top->Call(fn<"asset_get_index">, "sHeroCopy"));
    EXPECT_EQ(Value(copy[v<"Draw">][v<"SpriteIdle">]), Value(noone));
}

// Spending the casts: blows for every 2 gathered, bombs for every 2 (and one more), each leaving
// none; casts that call for more casts only when they dropped a meteorite.
TEST_F(MageCards, CastsAreSpentAndCalledFor) {
    struct Blows {
        double casts;
        double rat;
    };
    for (const Blows& c : {Blows{7, 45}, Blows{1, 60}}) {
        SCOPED_TRACE(c.casts);
        Fresh();
        Cast(c.casts);
        const Value card = Held("SpendCastAttackForEach");
        EXPECT_EQ(Face(card), "[2," + std::to_string(static_cast<int>(5 * (static_cast<int>(c.casts) / 2))) + "]");
        PlayNow(card);
        EXPECT_EQ(Hp(Rat()), c.rat);
        EXPECT_EQ(Casts(), 0);
    }
    struct Bombs {
        double casts;  // -1: no casts buff at all
        int32_t bombs;
    };
    for (const Bombs& c : {Bombs{-1, 1}, Bombs{0, 1}, Bombs{1, 1}, Bombs{2, 2}, Bombs{7, 4}, Bombs{7.5, 4}}) {
        SCOPED_TRACE(c.casts);
        Fresh();
        if (c.casts >= 0) Cast(c.casts);
        PlayNow(Made(script<"CardSpendCastSummonSmoke">));
        EXPECT_EQ(OnHeroSide("Body"), c.bombs);
        EXPECT_EQ(Casts(), 0);
        EXPECT_EQ(CountNamed(HeroNow(), "Meteorite"), c.casts >= 0 ? 1 : 0);
    }
    struct Calls {
        double before, after;
    };
    for (const Calls& c : {Calls{8, 5}, Calls{7, 9}, Calls{0, 2}}) {
        SCOPED_TRACE(c.before);
        Fresh();
        if (c.before > 0) Cast(c.before);
        PlayNow(Held("CastIfSpellCast"));
        EXPECT_EQ(Casts(), c.after);
    }
}

// The Nothing cards dealt at every card played but a Nothing card, from this card's own play
// until the fight's end; the speed that grows by 0.3 with every card played for 10 s.
TEST_F(MageCards, EveryCardPlayedFeedsTheBuffsThatCountThem) {
    PlayNow(Held("PlayCardDrawNothing"));
    EXPECT_EQ(Names(HandCards()), "Nothing");
    PlayNow(HandCards().Call(v<"Find">, 0));
    EXPECT_EQ(Names(HandCards()), "");
    PlayNow(Held("MageBaseAttack"));
    EXPECT_EQ(Names(HandCards()), "Nothing");
    EndFight();
    Frames(1);
    PlayNow(Held("MageBaseAttack"));
    EXPECT_EQ(Names(HandCards()), "Nothing");

    Fresh();
    const Value speed = Held("MageAttackSpeedForCardPlay");
    PlayNow(speed);
    PlayNow(Held("Nothing"));
    PlayNow(Held("MageBaseAttack"));
    EXPECT_NEAR(Number(speed[v<"AttackSpd">]), 0.9, 1e-9);
    EXPECT_NEAR(Stat(HeroNow(), v<"AttackTime">), 100 / 1.9, 1e-9);
    Frames(600);
    EXPECT_EQ(Stat(HeroNow(), v<"AttackTime">), 100);
    EXPECT_EQ(BuffsOf(HeroNow()), "[]");
}

// The next summon card plays three times in all (two buffs: five), the casts counted once; it
// waits through the fight's end for a summon card, whatever else is played.
TEST_F(MageCards, TheNextSummonCardIsPlayedThreeTimes) {
    Cast(6);
    PlayNow(Held("NextSummonCardTriple"));
    PlayNow(Held("MageBaseAttack"));
    Value smoke = Made(script<"CardSpendCastSummonSmoke">);
    smoke[v<"Type">] = 21;
    PlayNow(smoke);
    EXPECT_EQ(OnHeroSide("Body"), 6) << "4 for the 6 casts, then 1 and 1";

    Fresh();
    PlayNow(Held("NextSummonCardTriple"));
    PlayNow(Held("NextSummonCardTriple"));
    EndFight();
    Value summon = Made(script<"CardStool">);
    summon[v<"Type">] = Array({8, 21});
    PlayNow(summon);
    EXPECT_EQ(OnHeroSide("Body"), 5);
    EXPECT_EQ(BuffsOf(HeroNow()), "[]");
}

// What the casts gathered give at the play (fixed after it); an attack at every cast; more casts
// per cast; meteorites twice and four times as strong for the fight; casts at every attack.
TEST_F(MageCards, CastsFeedAttackSpeedAndMeteorites) {
    Cast(4);
    PlayNow(Held("AttackUpForCast"));
    Cast(4);
    Frames(1);
    EXPECT_EQ(Stat(HeroNow(), v<"Attack">), 9) << "the 4 of the play";
    Fresh();
    Cast(2);
    PlayNow(Held("SpdUpForCast"));
    EXPECT_NEAR(Stat(HeroNow(), v<"AttackTime">), 50, 1e-9);

    Fresh();
    PlayNow(Held("AttackBySpellCast"));
    Cast(1);
    Cast(1);
    EXPECT_EQ(Hp(Rat()), 50);
    Frames(250);
    Cast(1);
    EXPECT_EQ(Hp(Rat()), 50) << "over after 4 s";

    Fresh();
    PlayNow(Held("CastUp"));
    Cast(1);
    EXPECT_EQ(Casts(), 3);
    Fresh();
    const Value meteor = StatOf(HeroNow(), v<"MeteorBoy">);
    const double base = Number(meteor.Call(v<"GetCrit">));
    PlayNow(Held("MeteorDamageUp"));
    PlayNow(Held("MeteorDamageUp"));
    EXPECT_EQ(Number(meteor.Call(v<"GetCrit">)), 4 * base);
    EndFight();
    Frames(1);
    EXPECT_EQ(Number(meteor.Call(v<"GetCrit">)), base);

    Fresh();
    PlayNow(Held("AttacksSpellMeteor"));
    const Value ear = Ear(HeroNow());
    HeroNow().Call(v<"Attack">);
    EXPECT_EQ(Casts(), 0) << "one meteorite's worth, dropped at once";
    EXPECT_NE(Heard(ear).find("SpellMeteorite"), std::string::npos);
}

// The stock's top-level code names its twenty-six constructors, each making its own card.
TEST_F(MageCards, TheStocksTopLevelCodeNamesEveryCard) {
    const char* const names[] = {
        "CardMageBaseAttack", "CardBaseScarecrow", "CardNothing", "CardStool", "CardSpendCastDoubleAttack", "CardAttackDrawNothing",
        "CardMageAttackSpeed", "CardPlayCardDrawNothing", "CardSummonSmoke", "CardSpendCastDrawCard", "CardMageAttackSpeedForCardPlay",
        "CardBarricade", "CardCastIfSpellCast", "CardCastDrawSummon", "CardSpendCastAttackForEach", "CardAttackUpForCast",
        "CardSpdUpForCast", "CardAttackBySpellCast", "CardSpendCastSummonSmoke", "CardMeteorDamageUp", "CardDrawNothing",
        "CardNextSummonCardTriple", "CardCastUp", "CardSummonCopy", "CardAttacksSpellMeteor", "CardBunchNothing"};
    Obj global(GlobalStruct_Get());
    RValue result;
    result.InitUndefined();
    card::zvs_GlobalScript_CardMageStock(global.ptr, global.ptr, result, 0, nullptr);
    for (const char* name : names) {
        const Value named = top->Call(fn<"variable_struct_get">, Value(global), name);
        ASSERT_TRUE(named.IsMethod()) << name;
        EXPECT_TRUE(top->Call(fn<"is_instanceof">, top->NewFrom(named), ScriptByName(name)).AsBool()) << name;
    }
}

}  // namespace mage_cards_test
}  // namespace game_test
