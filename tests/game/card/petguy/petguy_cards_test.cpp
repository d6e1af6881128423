// The pet hero's base cards, each made from its catalogue entry and played from the hand in a
// fight (its face, text, key-word line and what the play changed); the bigger numbers held by the
// pet hero's copies alone, the poison-and-armour card aimed elsewhere than the hero's target, the
// hand's pet cards dealt again, the added pet card, the attack that follows the count of plays,
// the poison at each blocked hit, armour and poison for each pet card, the pets' levels raised for
// the fight, cards drawn for a pet's levels and the ward on levels, speed that grows with the plays,
// armour for the enemies' poison, the pets' own cards set off or dealt again, poison for the
// highest level, the unique card that trades half the pool for a pet, levels for every pet, and
// the stock's top-level code.
#include <string>
#include <vector>

#include "tests/game/card/stock_world.h"

namespace card {
RValue& zvs_GlobalScript_CardPetGuyStock(QZObjectBase* self, QZObjectBase* other, RValue& result, int32_t argc, RValue** args);
}  // namespace card

namespace game_test {
namespace petguy_cards_test {

using namespace zvs;

class PetGuyCards : public StockWorld {
protected:
    void SetUp() override {
        StockWorld::SetUp();
        if (HasFatalFailure()) return;
        // The hand's own dealing of a pet card per pet, on the stand-in's placing.
        Value hand = Hand();
        hand[v<"AddPetCard">] = top->Method(script<"anon@AddPetCard@oHand">, hand.Object());
        Fresh();
    }
    // A fresh fight with no pet in it.
    void Petless() {
        Fresh();
        Pets().Call(v<"Clear">);
    }
    static Value Pets() { return Fight()[v<"Pets">]; }
    // A test pet at a level.
    Value PetAt(double level) {
        const Value pet = Pet();
        StatOf(pet, v<"Lvl">).Call(v<"Set">, level);
        return pet;
    }
    static double LevelOf(const Value& pet) { return Number(StatOf(pet, v<"Lvl">).Call(v<"Get">)); }
    Value HeroNow() { return Fight()[v<"Hero">]; }
    Value Rat() { return enemy.Get(); }
    void PlayNow(const Value& card) {
        Play(card);
        Step();
    }
    double Attack() { return Stat(HeroNow(), v<"Attack">); }
    // Poison stacks on a fighter (0 without the buff).
    static double PoisonOn(const Value& fighter) {
        const Value poison = BuffNamed(fighter, "Poison");
        return poison == noone ? 0 : Number(poison[v<"Stack">]);
    }
};

// Every card from its entry: the face against a hero of attack 5 aiming at a rat of 60, the text,
// the key-word line, and the fight after the play.
TEST_F(PetGuyCards, EachCardOfItsEntryShowsAndPlaysItsNumbers) {
    struct Case {
        const char* member;
        const char* face;
        const char* text;
        const VarName* keyword;  // the spell whose key-word text the card shows
        const char* after;
    };
    const Case cases[] = {
        {"PetGuyBaseAttack", "[2,5]", "Attack", nullptr, "hero 40 a0 atk5 t100 []; rat 55 []; hand []"},
        {"PetGuyBaseArmor", "[7,8]", "Armor", nullptr, "hero 40 a8 atk5 t100 []; rat 60 []; hand []"},
        {"PetGuyBasePoison", "[8,4]", "Poison", &v<"Poison">, "hero 40 a0 atk5 t100 []; rat 60 [Poison4]; hand []"},
        {"PetGuyArmor", "[7,12]", "Armor", nullptr, "hero 40 a12 atk5 t100 []; rat 60 []; hand []"},
        {"PetGuyAttackUp", "[3,3]", "AttackUp1 5 AttackUp2", nullptr, "hero 40 a0 atk8 t100 [AttackUp]; rat 60 []; hand []"},
        {"PetGuyAttackSpeed", "[5,50%]", "AttackSpeed1 6 AttackSpeed2", nullptr,
         "hero 40 a0 atk5 t66.6667 [SpdUp]; rat 60 []; hand []"},
        {"PetGuyAttacDouble", "[2,10]", "AttackDouble", nullptr, "hero 40 a0 atk5 t100 []; rat 50 []; hand []"},
        {"PoisonArmor", "[8,3,7,7]", "PoisonArmor", &v<"Poison">, "hero 40 a7 atk5 t100 []; rat 60 [Poison3]; hand []"},
        // With no pet card in the hand and no pet in the fight, only the plain part is left.
        {"PoisonRerollPetCards", "[8,3]", "PoisonRerollPetCards", &v<"Poison">, "hero 40 a0 atk5 t100 []; rat 60 [Poison3]; hand []"},
        {"ArmorRerollPetCards", "[7,12]", "ArmorRerollPetCards", nullptr, "hero 40 a12 atk5 t100 []; rat 60 []; hand []"},
        {"AddPetCard", "[]", "AddPetCard", nullptr, "hero 40 a0 atk5 t100 []; rat 60 []; hand []"},
        // Its own play is the first of the fight's count.
        {"AttackUpForCardPlay", "[3,-4]", "AttackUpForCardPlay1 6 AttackUpForCardPlay2", nullptr,
         "hero 40 a0 atk6 t100 [-,AttackUp]; rat 60 []; hand []"},
        {"BlockApplyPoison", "[8,2]", "BlockApplyPoison1 2 BlockApplyPoison2 6 BlockApplyPoison3", nullptr,
         "hero 40 a0 atk5 t100 [-]; rat 60 []; hand []"},
        // No pet card in the hand: the display of nothing, and nothing done.
        {"ArmorForPetCard", "[7,0]", "ArmorForPetCard1 10 ArmorForPetCard2", nullptr, "hero 40 a0 atk5 t100 []; rat 60 []; hand []"},
        {"PoisonForPetCard", "[8,0]", "PoisonForPetCard1 5 PoisonForPetCard2", nullptr, "hero 40 a0 atk5 t100 []; rat 60 []; hand []"},
        {"PetLvlUpForBattle", "[21,10]", "PetLvlUpForBattle", nullptr, "hero 40 a0 atk5 t100 [-]; rat 60 []; hand []"},
        {"ReducePetLvlDraw", "[9,2,22,2]", "ReducePetLvlDraw", nullptr, "hero 40 a0 atk5 t100 []; rat 60 []; hand [Attack,Attack]"},
        // Its own play is the first 0.1 of the speed.
        {"AttackSpeedForCardPlay", "[5,-4]", "AttackSpeedForCardPlay1 5 AttackSpeedForCardPlay2", nullptr,
         "hero 40 a0 atk5 t90.9091 [-,SpdUp]; rat 60 []; hand []"},
        {"ArmorForPoison", "[7,0]", "ArmorForPoison1 3 ArmorForPoison2", nullptr, "hero 40 a0 atk5 t100 []; rat 60 []; hand []"},
        {"PetsSpell", "[]", "PetsSpell", nullptr, "hero 40 a0 atk5 t100 []; rat 60 []; hand []"},
        {"DoublePetCard", "[]", "DoublePetCard", nullptr, "hero 40 a0 atk5 t100 []; rat 60 []; hand []"},
        // No pet: a poison of no stacks.
        {"PoisonForPetLvl", "[8,0]", "PoisonForPetLvl", nullptr, "hero 40 a0 atk5 t100 []; rat 60 [Poison]; hand []"},
        {"CantReducePetLvl", "[]", "CantReducePetLvl1 4 CantReducePetLvl2", nullptr,
         "hero 40 a0 atk5 t100 [CantReducePetLvl]; rat 60 []; hand []"},
        {"AllPetLvlUp", "[21,10]", "AllPetLvlUp1 10 AllPetLvlUp2", nullptr, "hero 40 a0 atk5 t100 []; rat 60 []; hand []"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.member);
        Petless();
        const Value entry = EntryOf(c.member);
        ASSERT_TRUE(Value(entry[v<"Card">]).IsMethod()) << "refused: " << Text(entry[v<"Card">]);
        const Value card = Held(c.member);
        EXPECT_TRUE(top->Call(fn<"is_instanceof">, card, Value(entry[v<"Card">])).AsBool());
        EXPECT_EQ(Text(card[v<"Name">]), Text(entry[v<"Name">]));
        EXPECT_EQ(Face(card), c.face);
        EXPECT_EQ(Text(card.Call(v<"Text">)), c.text);
        const std::string keyword = c.keyword ? Text(Spell(HeroNow(), *c.keyword).Call(v<"Text">)) : "";
        EXPECT_EQ(Text(card.Call(v<"TextStats">)), keyword);
        PlayNow(card);
        EXPECT_EQ(State(), c.after);
    }
}

// The pet hero's bigger numbers are its copies' own: the knight's cards made beside them, and
// made again after them, keep theirs.
TEST_F(PetGuyCards, TheBiggerNumbersStayOnThePetHerosCopies) {
    struct Case {
        const char* petGuy;
        const char* parent;
        const char* petGuyFace;
        const char* parentFace;
    };
    const Case cases[] = {
        {"PetGuyBaseArmor", "BaseArmor", "[7,8]", "[7,6]"},
        {"PetGuyArmor", "Armor", "[7,12]", "[7,8]"},
        {"PetGuyBasePoison", "BasePoison", "[8,4]", "[8,3]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.petGuy);
        const Value before = Make(c.parent);
        const Value first = Make(c.petGuy);
        const Value second = Make(c.petGuy);
        const Value after = Make(c.parent);
        EXPECT_EQ(Face(first), c.petGuyFace);
        EXPECT_EQ(Face(second), c.petGuyFace);
        EXPECT_EQ(Face(before), c.parentFace);
        EXPECT_EQ(Face(after), c.parentFace);
    }
}

// Aimed at another enemy, the poison goes there and the armour still to the hero.
TEST_F(PetGuyCards, ThePoisonGoesWhereTheCardIsAimedAndTheArmourToTheHero) {
    const Value crow = Join("crow", 30, 1, 100, "Evil");
    Value aimed = Held("PoisonArmor");
    aimed[v<"Target">] = crow;
    PlayNow(aimed);
    EXPECT_EQ(State(), "hero 40 a7 atk5 t100 []; rat 60 []; crow 30 [Poison3]; hand []");
}

// Each pet card of the hand is dealt again for its own pet in its own place, once, and told to
// the discard listeners; a pet card without a pet leaves nothing behind; other cards stay.
TEST_F(PetGuyCards, TheRerollDealsEveryPetCardOfTheHandAgainInItsPlace) {
    const char* const rerolls[] = {"PoisonRerollPetCards", "ArmorRerollPetCards"};
    for (const char* member : rerolls) {
        SCOPED_TRACE(member);
        Fresh();
        const Value p = Pet();
        const Value q = Pet();
        const Value first = PetCard(treat.Get(), p);
        const Value petless = PetCard(treat.Get(), noone);
        const Value third = PetCard(treat.Get(), q);
        const Value fourth = PetCard(treat.Get(), p);
        HandCards().Call(v<"Add">, first);
        InHand(strike.Get());
        for (const Value& card : {petless, third, fourth}) HandCards().Call(v<"Add">, card);
        Listener();
        Log();
        PlayNow(Held(member));
        std::string petLog;
        const std::string log = Log();
        for (size_t at = 0, end; (end = log.find(';', at)) != std::string::npos; at = end + 1)
            if (log.find("PetTest", at) < end) petLog += log.substr(at, end + 1 - at);
        EXPECT_EQ(petLog,
                  "Dealt(PetTestBite);CardDiscard(PetTestTreat);CardDiscard(PetTestTreat);Dealt(PetTestBite);"
                  "CardDiscard(PetTestTreat);Dealt(PetTestBite);CardDiscard(PetTestTreat);");
        EXPECT_EQ(Names(HandCards()), "PetTestBite,TestStrike,PetTestBite,PetTestBite");
        const Value pets[] = {p, noone, q, p};
        for (int32_t i = 0; i < 4; ++i) {
            if (i == 1) continue;
            EXPECT_EQ(Value(HandCards().Call(v<"Find">, i)[v<"Pet">]), pets[i]) << i;
        }
        const Value discarded = Hand()[v<"Discarded">];
        for (const Value& card : {first, petless, third, fourth}) EXPECT_NE(discarded.Call(v<"Find">, card), Value(-1));
    }
}

// The added card is the first of a pet's deck (its level-up card), for a pet of the fight.
TEST_F(PetGuyCards, TheAddedPetCardIsTheFirstOfAPetsDeck) {
    const Value p = Pet();
    const Value q = Pet();
    for (int32_t play = 0; play < 6; ++play) PlayNow(Held("AddPetCard"));
    EXPECT_EQ(Names(HandCards()), "PetTestBite,PetTestBite,PetTestBite,PetTestBite,PetTestBite,PetTestBite");
    for (Value card : Value(HandCards().Call(v<"GetArray">)).Elements()) {
        const Value pet = card[v<"Pet">];
        EXPECT_TRUE(pet == p || pet == q);
    }
}

// The bonus follows the fight's count of plays, pet cards' included, while it lasts; the count is
// 0 again after the fight.
TEST_F(PetGuyCards, TheAttackBonusFollowsTheCardsPlayedThisFight) {
    const Value counting = Held("AttackUpForCardPlay");
    PlayNow(counting);
    EXPECT_EQ(Attack(), 6) << "its own play";
    PlayNow(Held("PetGuyBaseArmor"));
    EXPECT_EQ(Attack(), 7);
    const Value petCard = PetCard(treat.Get(), Pet());
    HandCards().Call(v<"Add">, petCard);
    PlayNow(petCard);
    EXPECT_EQ(Attack(), 8) << "a pet card";
    Frames(370);
    EXPECT_EQ(Attack(), 5) << "6 s are over";
    EXPECT_EQ(Number(counting[v<"AttackAdd">]), 3);
    EndFight();
    Frames(1);
    EXPECT_EQ(Number(counting[v<"AttackAdd">]), 0);
}

// Each blocked hit poisons every enemy through the hero's poison, once for each buff still on;
// a hit that gets through unblocked, or one after the 6 s, poisons nobody.
TEST_F(PetGuyCards, BlockedHitsPoisonEveryEnemyWhileTheBuffLasts) {
    const Value hero = HeroNow();
    const Value crow = Join("crow", 30, 1, 100, "Evil");
    const Value bat = Join("bat", 30, 1, 100, "Evil");
    PlayNow(Held("BlockApplyPoison"));
    Spell(hero, v<"Block">).Call(v<"Play">, 1);
    hero.Call(v<"GetDamage">, 3, Rat());
    for (const Value& enemy : {Rat(), crow, bat}) EXPECT_EQ(PoisonOn(enemy), 2) << Text(enemy[v<"Name">]);
    EXPECT_EQ(PoisonOn(hero), 0);
    hero.Call(v<"GetDamage">, 3, Rat());
    EXPECT_EQ(PoisonOn(crow), 2) << "not blocked";
    PlayNow(Held("BlockApplyPoison"));
    Spell(hero, v<"Block">).Call(v<"Play">, 1);
    hero.Call(v<"GetDamage">, 3, Rat());
    EXPECT_EQ(PoisonOn(crow), 6) << "two buffs";
    Frames(370);
    const double left = PoisonOn(crow);
    Spell(hero, v<"Block">).Call(v<"Play">, 1);
    hero.Call(v<"GetDamage">, 3, Rat());
    EXPECT_EQ(PoisonOn(crow), left) << "over after 6 s";
}

// Armour and poison come once for each pet card of the hand, each gain scaled on its own, while
// the face scales the whole once; the playing card is not counted.
TEST_F(PetGuyCards, ArmourAndPoisonComeOnceForEachPetCardInTheHand) {
    struct Case {
        const char* member;
        double flatArmour;  // the hero's armour modifier added to every gain
        const char* face;
        const char* after;
    };
    const Case cases[] = {
        {"ArmorForPetCard", 0, "[7,30]", "hero 40 a30 atk5 t100 []; rat 60 []; hand [PetTestTreat,PetTestTreat,PetTestTreat]"},
        {"ArmorForPetCard", 2, "[7,32]", "hero 40 a36 atk5 t100 []; rat 60 []; hand [PetTestTreat,PetTestTreat,PetTestTreat]"},
        {"PoisonForPetCard", 0, "[8,15]",
         "hero 40 a0 atk5 t100 []; rat 60 [Poison15]; hand [PetTestTreat,PetTestTreat,PetTestTreat]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.member + std::string(" +") + std::to_string(c.flatArmour));
        Fresh();
        const Value pet = Pet();
        for (int32_t i = 0; i < 3; ++i) HandCards().Call(v<"Add">, PetCard(treat.Get(), pet));
        StatOf(HeroNow(), v<"Armor">)[v<"ExtraAdd">] = c.flatArmour;
        const Value card = Held(c.member);
        EXPECT_EQ(Face(card), c.face);
        Play(card);
        EXPECT_EQ(Stat(HeroNow(), v<"Armor">), std::string(c.member) == "ArmorForPetCard" ? 30 + 3 * c.flatArmour : 0);
        Step();
        EXPECT_EQ(State(), c.after);
    }
}

// Every pet of the fight at the play gains 10 levels; the fight's end takes back at most those,
// never below the level noted at the play and never up; two plays end at the higher raise.
TEST_F(PetGuyCards, PetLevelsRaisedForTheFightComeBackAtItsEnd) {
    struct Case {
        int32_t plays;
        double change;  // levels the pet gains (or loses) during the fight, after the plays
        double during;
        double after;
    };
    const Case cases[] = {
        {1, 0, 13, 3}, {1, 2, 15, 5}, {1, -12, 1, 1}, {2, 0, 23, 13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.plays) + " plays, change " + std::to_string(c.change));
        Fresh();
        const Value pet = Pet();
        const Value level = StatOf(pet, v<"Lvl">);
        level.Call(v<"Set">, 3);
        for (int32_t i = 0; i < c.plays; ++i) PlayNow(Held("PetLvlUpForBattle"));
        level.Call(v<"Set">, Number(level.Call(v<"Get">)) + c.change);
        EXPECT_EQ(Number(level.Call(v<"Get">)), c.during);
        const Value late = Pet();
        StatOf(late, v<"Lvl">).Call(v<"Set">, 4);
        EndFight();
        Frames(1);
        EXPECT_EQ(Number(level.Call(v<"Get">)), c.after);
        EXPECT_EQ(Number(StatOf(late, v<"Lvl">).Call(v<"Get">)), 4) << "joined after the play";
    }
}

// Two cards drawn, and two levels off one pet picked at random (a level never below 0); with no
// pet the cards still come. While a ward on levels lasts (4 s), no pet loses one.
TEST_F(PetGuyCards, CardsDrawnForTwoLevelsOfARandomPet) {
    struct Case {
        std::vector<double> levels;
        bool ward;
        std::vector<double> lost;  // the levels the pets may end at, one of them lower
        double totalAfter;
    };
    const Case cases[] = {
        {{}, false, {}, 0},
        {{5, 5, 5}, false, {}, 13},
        {{1}, false, {}, 0},
        {{5, 5}, true, {}, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.levels.size()) + (c.ward ? " pets, warded" : " pets"));
        Petless();
        std::vector<Value> pets;
        for (double level : c.levels) pets.push_back(PetAt(level));
        if (c.ward) PlayNow(Held("CantReducePetLvl"));
        PlayNow(Held("ReducePetLvlDraw"));
        EXPECT_EQ(Names(HandCards()), "Attack,Attack");
        double total = 0;
        int32_t lowered = 0;
        for (size_t i = 0; i < pets.size(); ++i) {
            total += LevelOf(pets[i]);
            if (LevelOf(pets[i]) < c.levels[i]) ++lowered;
        }
        EXPECT_EQ(total, c.totalAfter);
        EXPECT_EQ(lowered, c.ward || pets.empty() ? 0 : 1);
    }
    // The ward's 4 s over, levels go again.
    Frames(250);
    EXPECT_EQ(CountNamed(HeroNow(), "CantReducePetLvl"), 0);
    PlayNow(Held("ReducePetLvlDraw"));
    EXPECT_EQ(LevelOf(Pets().Call(v<"Find">, 0)) + LevelOf(Pets().Call(v<"Find">, 1)), 8);
}

// Attack speed 0.1 for the card's own play and 0.1 more for every card or pet card played in its
// 5 s; after them the count stays on the card, and its next play goes on from it.
TEST_F(PetGuyCards, AttackSpeedGrowsWithEveryCardPlayedMeanwhile) {
    const Value card = Held("AttackSpeedForCardPlay");
    PlayNow(card);
    EXPECT_NEAR(Stat(HeroNow(), v<"AttackTime">), 100 / 1.1, 1e-9);
    PlayNow(Held("PetGuyBaseArmor"));
    const Value petCard = PetCard(treat.Get(), Pet());
    HandCards().Call(v<"Add">, petCard);
    PlayNow(petCard);
    EXPECT_NEAR(Stat(HeroNow(), v<"AttackTime">), 100 / 1.3, 1e-9) << "a card and a pet card";
    Frames(310);
    EXPECT_EQ(Stat(HeroNow(), v<"AttackTime">), 100) << "over after 5 s";
    PlayNow(Held("PetGuyBaseArmor"));
    EXPECT_NEAR(Number(card[v<"AttackSpd">]), 0.3, 1e-9) << "no longer counting";
    HandCards().Call(v<"Add">, card);
    PlayNow(card);
    EXPECT_NEAR(Stat(HeroNow(), v<"AttackTime">), 100 / 1.4, 1e-9);
}

// Armour for the poison on the enemy side only, through the hero's armour gain.
TEST_F(PetGuyCards, ArmourForThePoisonOnTheEnemies) {
    const Value hero = HeroNow();
    const Value crow = Join("crow", 30, 1, 100, "Evil");
    Spell(hero, v<"Poison">).Call(v<"Play">, Rat(), 2);
    Spell(hero, v<"Poison">).Call(v<"Play">, crow, 3);
    Spell(hero, v<"Poison">).Call(v<"Play">, hero, 4);
    const Value card = Held("ArmorForPoison");
    EXPECT_EQ(Face(card), "[7,15]");
    PlayNow(card);
    EXPECT_EQ(Stat(hero, v<"Armor">), 15);
}

// Every pet's own card takes effect once, out of the hand (no pet-card listeners, nothing dealt);
// a pet with no own card is passed over. One more card per pet, each the first of its deck, in
// the order of the fight's pets.
TEST_F(PetGuyCards, ThePetsOwnCardsSetOffAndDealtAgain) {
    Petless();
    const Value biter = Pet();
    const Value healer = Pet();
    healer[v<"PetCard">] = treat.Get();
    const Value lone = Pet();
    lone[v<"PetCard">] = Value();
    StatOf(HeroNow(), v<"Hp">).Call(v<"Set">, 30);
    Listener();
    Log();
    PlayNow(Held("PetsSpell"));
    const std::string log = Log();
    EXPECT_NE(log.find("Play(PetTestBite);"), std::string::npos);
    EXPECT_EQ(log.find("Play(PetTestBite);"), log.rfind("Play(PetTestBite);")) << "the lone pet's bite does not come";
    EXPECT_NE(log.find("Play(PetTestTreat);"), std::string::npos);
    EXPECT_EQ(log.find("PetCardPlay"), std::string::npos);
    EXPECT_EQ(Hp(Rat()), 57);
    EXPECT_EQ(Hp(HeroNow()), 34);
    EXPECT_EQ(Names(HandCards()), "");

    Value(healer[v<"Cards">]).Call(v<"Clear">);
    Value(healer[v<"Cards">]).Call(v<"Add">, treat.Get(), bite.Get());
    PlayNow(Held("DoublePetCard"));
    const std::string dealing = Log();
    EXPECT_NE(dealing.find("Dealt(PetTestBite);Dealt(PetTestTreat);Dealt(PetTestBite);"), std::string::npos) << dealing;
    const Value dealt = HandCards().Call(v<"GetArray">);
    ASSERT_EQ(dealt.Length(), 3);
    EXPECT_EQ(Value(dealt[0][v<"Pet">]), lone) << "each put leftmost";
    EXPECT_EQ(Value(dealt[1][v<"Pet">]), healer);
    EXPECT_EQ(Value(dealt[2][v<"Pet">]), biter);
}

// Poison on the card's target as strong as the highest pet level, not their sum.
TEST_F(PetGuyCards, PoisonAsStrongAsTheHighestPetLevel) {
    struct Case {
        std::vector<double> levels;
        double poison;
    };
    for (const Case& c : {Case{{}, 0}, Case{{3, 7, 7}, 7}, Case{{9, 2}, 9}}) {
        SCOPED_TRACE(c.levels.size());
        Petless();
        for (double level : c.levels) PetAt(level);
        const Value crow = Join("crow", 30, 1, 100, "Evil");
        Value card = Held("PoisonForPetLvl");
        card[v<"Target">] = crow;
        EXPECT_EQ(Face(card), "[8," + Text(Value(c.poison)) + "]");
        PlayNow(card);
        EXPECT_EQ(PoisonOn(crow), c.poison);
        EXPECT_EQ(PoisonOn(Rat()), 0);
    }
}

// The unique card: its entry leaves the pool as it is made; its play exhausts half the pool (cut
// down), each a different entry, and equips the dodge pet's artifact, whose pet joins the fight.
TEST_F(PetGuyCards, HalfThePoolForTheDodgePet) {
    Meta()[v<"Levels">] = top->Struct({});
    Meta()[v<"Artifacts">] = New(script<"MetaArtifactStock">);
    // The dodge pet's type as the test pet, which the test world can make.
    Obj{GlobalStruct_Get()}[v<"PetDodge">] = top->Method(script<"CardTestPet">, Obj());
    const Value pool = Value(Pool()[v<"Cards">]);
    for (int32_t size : {7, 1, 0}) {
        SCOPED_TRACE(size);
        Petless();
        pool.Call(v<"Clear">);
        Value(Pool()[v<"Exhausted">]).Call(v<"Clear">);
        pool.Call(v<"Add">, EntryOf("AddPetUnique"));
        const Value card = Held("AddPetUnique");
        EXPECT_TRUE(Value(card[v<"Uniq">]).AsBool());
        EXPECT_EQ(pool.Call(v<"Length">), Value(0)) << "gone as the card is made";
        const char* const members[] = {"PetGuyArmor", "PoisonArmor", "AddPetCard", "PetsSpell", "AllPetLvlUp", "ArmorForPoison", "DoublePetCard"};
        for (int32_t i = 0; i < size; ++i) pool.Call(v<"Add">, EntryOf(members[i]));
        PlayNow(card);
        EXPECT_EQ(pool.Call(v<"Length">), Value(size - size / 2));
        const Value exhausted = Pool()[v<"Exhausted">];
        EXPECT_EQ(exhausted.Call(v<"Length">), Value(size / 2));
        for (Value entry : Value(exhausted.Call(v<"GetArray">)).Elements()) EXPECT_EQ(pool.Call(v<"Find">, entry), Value(-1));
        ASSERT_EQ(Pets().Call(v<"Length">), Value(1));
        EXPECT_TRUE(top->Call(fn<"is_instanceof">, Pets().Call(v<"Find">, 0), ScriptByName("CardTestPet")).AsBool());
        const Value artifacts = Value(HeroNow()[v<"ListArtifacts">]).Call(v<"GetArray">);
        EXPECT_TRUE(top->Call(fn<"is_instanceof">, artifacts[artifacts.Length() - 1], ScriptByName("ArtifactPetDodge")).AsBool());
    }
}

// Ten levels for every pet of the fight, each through its own level gain.
TEST_F(PetGuyCards, TenLevelsForEveryPet) {
    Petless();
    const Value low = PetAt(1);
    const Value high = PetAt(4);
    StatOf(high, v<"Lvl">)[v<"ExtraAdd">] = 1;
    PlayNow(Held("AllPetLvlUp"));
    EXPECT_EQ(LevelOf(low), 11);
    EXPECT_EQ(LevelOf(high), 15);
}

// The stock's top-level code names its constructors, each making its own card.
TEST_F(PetGuyCards, TheStocksTopLevelCodeNamesEveryCard) {
    const char* const names[] = {"CardPetGuyBaseAttack", "CardPetGuyBaseArmor", "CardPetGuyBasePoison", "CardPetGuyArmor",  "CardPetGuyAttackUp",
                                 "CardPetGuyAttackSpeed", "CardPoisonArmor",    "CardPetGuyAttacDouble",
                                 "CardPoisonRerollPetCards", "CardAddPetCard", "CardArmorRerollPetCards",
                                 "CardAttackUpForCardPlay", "CardBlockApplyPoison", "CardArmorForPetCard",
                                 "CardPetLvlUpForBattle", "CardPoisonForPetCard", "CardReducePetLvlDraw",
                                 "CardAttackSpeedForCardPlay", "CardArmorForPoison", "CardPetsSpell", "CardDoublePetCard",
                                 "CardPoisonForPetLvl", "CardCantReducePetLvl", "CardAddPetUnique", "CardAllPetLvlUp"};
    Obj global(GlobalStruct_Get());
    RValue result;
    result.InitUndefined();
    card::zvs_GlobalScript_CardPetGuyStock(global.ptr, global.ptr, result, 0, nullptr);
    for (const char* name : names) {
        const Value named = top->Call(fn<"variable_struct_get">, Value(global), name);
        ASSERT_TRUE(named.IsMethod()) << name;
        EXPECT_TRUE(top->Call(fn<"is_instanceof">, top->NewFrom(named), ScriptByName(name)).AsBool()) << name;
    }
}

}  // namespace petguy_cards_test
}  // namespace game_test
