// The bargains struck with the hero: RPG's lasting bonuses, ChurchEnter's three debuffs and what
// they do at every fight's start, TwoArtifacts' loan of two classes' artifacts for three fights
// and its cards, CandyTrap's half of the hit points for its boons, GetCardBuff's cards acting
// again, ReduceMaxHpIncreaseDamage's max hp traded for attack.
#include <string>
#include <utility>

#include "game/objects.h"
#include "tests/game/event/second/second_world.h"

namespace game_test {
namespace bargain_events_test {

using namespace zvs;

class BargainEvents : public SecondEventWorld {
protected:
    zvs::Value HeroFighter() { return Fight()[v<"Hero">]; }
    zvs::Value Rat() { return Value(Fight()[v<"Enemies">]).Call(v<"Find">, 0); }
};

// The hero is 40 hp, 5 attack, an attack every 100 s; each bonus outlasts the fights' ends.
TEST_F(BargainEvents, RpgsBonusesLast) {
    struct Case {
        int32_t page;
        double maxHp, hp, attack, attackTime;
    };
    const Case cases[] = {{1, 40, 40, 6, 100}, {2, 40, 40, 5, 100 / 2.25}, {3, 60, 60, 5, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        Fresh();
        Walk("RPG", {c.page - 1, 0});
        for (int32_t fight = 0; fight < 2; ++fight) {
            EXPECT_EQ(Updated(v<"MaxHp">), c.maxHp);
            EXPECT_EQ(Stat(HeroFighter(), v<"Hp">), c.hp);
            EXPECT_EQ(Stat(HeroFighter(), v<"Attack">), c.attack);
            EXPECT_NEAR(Stat(HeroFighter(), v<"AttackTime">), c.attackTime, 1e-9);
            EndFight();
        }
    }
    Fresh();
    Walk("RPG", {2, 0});
    Walk("RPG", {2, 0});
    EXPECT_EQ(Updated(v<"MaxHp">), 80);
}

// Each bargain is a debuff for good; its cost and gain hold at every update, and the two that act
// on the enemies do so at every fight's start on the enemies then present.
TEST_F(BargainEvents, ChurchEntersBargains) {
    struct Case {
        std::initializer_list<int32_t> answers;
        double maxHp, attack, cardTake;
        const char* onEnemy;
    };
    const Case cases[] = {
        {{0, 0, 0}, 30, 5, 0, "SpdDown"},
        {{2, 1}, 40, 3, 0, "Poison"},
        {{1, 0, 2}, 40, 9, -1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.maxHp + c.attack);
        Fresh();
        const double take = Stat(HeroFighter(), v<"CardTake">);
        EXPECT_EQ(Walk("ChurchEnter", c.answers).substr(0, 12), std::string(c.answers.size() == 3 ? "ChurchEnter1" : "ChurchEnter2"));
        EXPECT_EQ(Stat(HeroFighter(), v<"MaxHp">), c.maxHp);
        for (int32_t update = 0; update < 2; ++update) {
            EXPECT_EQ(Updated(v<"MaxHp">), c.maxHp);
            EXPECT_EQ(Stat(HeroFighter(), v<"Attack">), c.attack);
            EXPECT_EQ(Stat(HeroFighter(), v<"CardTake">), take + c.cardTake);
        }
        const Value debuff = Value(Value(HeroFighter()[v<"Buffs">])[v<"ListActive">]).Call(v<"Last">);
        EXPECT_EQ(Text(debuff[v<"Type">]), "2");
        StartFight();
        if (*c.onEnemy) {
            EXPECT_NE(BuffNamed(Rat(), c.onEnemy), Value(noone));
        } else {
            EXPECT_EQ(StockWorld::BuffsOf(Rat()), "[]");
        }
    }
}

// The loan: an artifact of the chosen hero's class and one of the previous hero's (of the whole
// catalogue when a class has none), worn for three fights; the cards: two of each class, from
// the whole catalogue of cards.
TEST_F(BargainEvents, TwoArtifactsLendsTwoClassesArtifactsForThreeFights) {
    const Value knight = top->Struct({{v<"Name">, "knight"}});
    const Value archer = top->Struct({{v<"Name">, "archer"}});
    const Value artifacts = Meta()[v<"Artifacts">];
    top->Call(fn<"variable_struct_set">, top->Call(fn<"variable_struct_get">, artifacts, "EventBandits"), "Class", knight);
    top->Call(fn<"variable_struct_set">, top->Call(fn<"variable_struct_get">, artifacts, "EventCardBack"), "Class", archer);
    const Value cards = New(script<"List">);
    for (const auto& [name, owner] : {std::pair{"KnightCard", knight}, std::pair{"ArcherCard", archer}}) {
        const Value entry = Entry(script<"CardTestTwin">, name);
        entry[v<"Class">] = owner;
        cards.Call(v<"Add">, entry);
    }
    const Value catalogue = Meta()[v<"Cards">];
    const Value realCards = catalogue[v<"All">];
    catalogue[v<"All">] = cards;
    struct Case {
        Value chosen, previous;
        const char* lent;
        const char* drawn;
    };
    const Case cases[] = {
        {knight, archer, "EventBandits,EventCardBack", "KnightCard,KnightCard,ArcherCard,ArcherCard"},
        {knight, knight, "EventBandits,EventBandits", "KnightCard,KnightCard,KnightCard,KnightCard"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lent);
        Fresh();
        Meta()[v<"HeroStructChosen">] = c.chosen;
        objects::oChangeHero[v<"PrevStructHero">] = c.previous;
        Walk("TwoArtifacts", {0, 0});
        EXPECT_EQ(Artifacts(), c.lent);
        const Value loan = BuffNamed(HeroFighter(), "GiveArtefacts");
        for (int32_t left = 3; left > 0; --left) {
            EXPECT_EQ(Shown(loan.Call(v<"GetDrawVar">)), "[67,1," + std::to_string(left) + "]");
            EXPECT_EQ(Artifacts(), c.lent);
            EndFight();
        }
        EXPECT_EQ(Artifacts(), "");
        EXPECT_EQ(BuffNamed(HeroFighter(), "GiveArtefacts"), Value(noone));
        Walk("TwoArtifacts", {1, 0});
        EXPECT_EQ(Names(HandCards()), c.drawn);
    }
    // A class with no artifact of its own borrows one of the whole catalogue.
    Fresh();
    Meta()[v<"HeroStructChosen">] = top->Struct({});
    Walk("TwoArtifacts", {0});
    EXPECT_EQ(Value(Value(HeroFighter()[v<"ListArtifacts">]).Call(v<"Length">)).AsInt32(), 2);
    catalogue[v<"All">] = realCards;
}

// The boons cost the smaller half of the whole hit points, once; combo and parry come at every
// fight's start, the tenfold gold at every update; the gold boon is a debuff.
TEST_F(BargainEvents, CandyTrapsBoonsCostHalfTheHitPoints) {
    struct Case {
        std::initializer_list<int32_t> answers;
        double hp, left;
        const char* name;
        const char* type;
        const char* icon;
    };
    const Case cases[] = {
        {{0}, 25, 13, "GiveCombo", "1", "[67,2,-4]"},  {{1}, 7.5, 4.5, "GiveRiposte", "1", "[67,3,-4]"},
        {{2, 0, 0}, 1, 1, "GiveEarn", "2", "[67,4,-4]"}, {{2, 1, 0}, 40, 20, "GiveEarn", "2", "[67,4,-4]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        Value(HeroFighter()[v<"Stat">][v<"Hp">]).Call(v<"Set">, c.hp);
        Walk("CandyTrap", c.answers);
        EXPECT_EQ(Stat(HeroFighter(), v<"Hp">), c.left);
        const Value boon = BuffNamed(HeroFighter(), c.name);
        ASSERT_NE(boon, Value(noone));
        EXPECT_EQ(Text(boon[v<"Type">]), c.type);
        EXPECT_EQ(Shown(boon.Call(v<"GetDrawVar">)), c.icon);
        StartFight();
        StartFight();
        EXPECT_EQ(Updated(v<"GoldEarn">), std::string(c.name) == "GiveEarn" ? 10 : 1);
        EXPECT_EQ(Stat(HeroFighter(), v<"Hp">), c.left);
    }
    Fresh();
    Walk("CandyTrap", {0});
    StartFight();
    StartFight();
    EXPECT_EQ(Text(BuffNamed(HeroFighter(), "Combo")[v<"Stack">]), "6");
    Fresh();
    EXPECT_EQ(Walk("CandyTrap", {2, 1, 1, 0}), "CandyTrap3 > CandyTrap5 > CandyTrap7 > End");
    EXPECT_EQ(Names(HandCards()), "Plain,Plain,Plain");
}

// The card acts again through its own two steps only: four more times for the next card, or
// twice more for each of the next three, the icon counting them; then the buff goes.
TEST_F(BargainEvents, GetCardBuffMakesCardsActAgain) {
    struct Case {
        int32_t page;
        std::initializer_list<int32_t> acts;  // the extra acts of each card played in turn
        const char* icons;
    };
    const Case cases[] = {{1, {4, 0}, "[728,20,0]"}, {2, {2, 2, 2, 0}, "[728,20,3][728,20,2][728,20,1]"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        Fresh();
        Walk("GetCardBuff", {c.page - 1, 0});
        const Value card = Make("NeutralAttack");
        const double before = Hp(Rat());
        card.Call(v<"PrePlay">);
        card.Call(v<"Play">);
        const double blow = before - Hp(Rat());
        ASSERT_GT(blow, 0);
        std::string icons;
        for (int32_t acts : c.acts) {
            const Value buff = BuffNamed(HeroFighter(), "NextCardMultyPlay");
            const double hp = Hp(Rat());
            if (buff != Value(noone)) {
                icons += Shown(buff.Call(v<"GetDrawVar">));
                buff.Call(v<"CardPlay">, card);
                ClearPass();
            }
            EXPECT_EQ(hp - Hp(Rat()), acts * blow);
        }
        EXPECT_EQ(icons, c.icons);
        EXPECT_EQ(BuffNamed(HeroFighter(), "NextCardMultyPlay"), Value(noone));
    }
    Fresh();
    Walk("GetCardBuff", {2, 0});
    EXPECT_EQ(Artifacts(), "EventTripleCardPlay");
}

// The max hp's percent divided, the attack's multiplied, at every update without compounding;
// the second bargain brings its card (LittlePepsi, keyed "Heal"); the third three cards.
TEST_F(BargainEvents, ReduceMaxHpIncreaseDamageTradesHpForAttack) {
    struct Case {
        int32_t page;
        double maxHp, attack;
        const char* hand;
    };
    const Case cases[] = {{1, 20, 10, ""}, {2, 10, 15, "Heal"}, {3, 40, 5, "Plain,Plain,Plain"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        Fresh();
        Walk("ReduceMaxHpIncreaseDamage", {c.page - 1, 0});
        EXPECT_EQ(Names(HandCards()), c.hand);
        for (int32_t update = 0; update < 2; ++update) {
            EXPECT_EQ(Updated(v<"MaxHp">), c.maxHp);
            EXPECT_EQ(Stat(HeroFighter(), v<"Attack">), c.attack);
        }
        if (c.page < 3) {
            EXPECT_EQ(Shown(BuffNamed(HeroFighter(), "AttackUp").Call(v<"GetDrawVar">)), "[728,3,-4]");
        }
    }
}

}  // namespace bargain_events_test
}  // namespace game_test
