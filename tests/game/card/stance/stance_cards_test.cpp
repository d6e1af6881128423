// The stance hero's base and stance-entering cards, each made from its catalogue entry and played
// from the hand in a fight: its face, text and key-word line, the stance it leaves the hero in,
// and what the play changed; then the order of each play's two steps against the stance.
#include <set>
#include <string>

#include "game/objects.h"
#include "game/spell/spell_kit.h"
#include "tests/game/card/stock_world.h"

namespace game_test {
namespace stance_cards_test {

using namespace zvs;

class StanceCards : public StockWorld {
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
    int64_t StanceNow() { return Spell(HeroNow(), v<"Stance">).Call(v<"Get">).AsInt64(); }
    void Enter(int64_t code) { Spell(HeroNow(), v<"Stance">).Call(v<"Play">, spell::kit::Int64(code)); }
};

// Every card from its entry against a hero of attack 5 (hit points 40, wounded to 30) aiming at
// a rat of 60.
TEST_F(StanceCards, EachCardOfItsEntryShowsAndPlaysItsNumbers) {
    struct Case {
        const char* member;
        const char* face;
        const char* text;
        const char* keyword;  // a key word of the stance spell ("Stance1" ...) or of parry
        int64_t stance;       // after the play (3: none)
        const char* after;
    };
    const Case cases[] = {
        {"StanceBaseAttack", "[2,5]", "Attack", "", 3, "hero 30 a0 atk5 t100 []; rat 55 []; hand []"},
        {"BaseParry", "[31,-4]", "Parry", "Parry", 3, "hero 30 a0 atk5 t100 [Parry1]; rat 60 []; hand []"},
        {"Parry", "[31,2]", "Parry", "Parry", 3, "hero 30 a0 atk5 t100 [Parry2]; rat 60 []; hand []"},
        {"StanceAttackSpeed", "[5,30%]", "AttackSpeed1 5 AttackSpeed2", "", 3,
         "hero 30 a0 atk5 t76.9231 [SpdUp]; rat 60 []; hand []"},
        {"AttackStanceAttackUp", "[35,-4,3,1]", "AttackStanceAttackUp", "Stance1", 0,
         "hero 30 a0 atk9 t100 [Stance,AttackUp]; rat 60 []; hand []"},
        {"DefenseStanceHeal", "[36,-4,18,6]", "DefenseStanceHeal", "Stance2", 1,
         "hero 36 a0 atk5 t100 [Stance]; rat 60 []; hand []"},
        {"AttackStanceAndParry", "[31,5,35,-4]", "AttackStanceAndParry", "Stance1", 0,
         "hero 30 a0 atk8 t100 [Parry5,Stance]; rat 60 []; hand []"},
        {"DefenseStanceAndAttack", "[2,15,36,-4]", "DefenseStanceAndAttack", "Stance2", 1,
         "hero 30 a0 atk5 t100 [Stance]; rat 45 []; hand []"},
        {"SecretStance", "[]", "SecretStance", "", 4, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.member);
        Fresh();
        StatOf(HeroNow(), v<"Hp">).Call(v<"Set">, 30);
        const Value card = Held(c.member);
        EXPECT_EQ(Face(card), c.face);
        EXPECT_EQ(Text(card.Call(v<"Text">)), c.text);
        std::string keyword;
        if (std::string(c.keyword) == "Parry") keyword = Text(Spell(HeroNow(), v<"Parry">).Call(v<"Text">));
        else if (*c.keyword) keyword = Text(top->Call(script<"GetTextKeyWord">, c.keyword));
        EXPECT_EQ(Text(card.Call(v<"TextStats">)), keyword);
        PlayNow(card);
        EXPECT_EQ(StanceNow(), c.stance);
        if (c.after) { EXPECT_EQ(State(), c.after); }
    }
}

// The stance changes only when it differs; the second step of each card acts in the stance the
// first one left.
TEST_F(StanceCards, EachStepActsInTheStanceOfItsMoment) {
    PlayNow(Held("AttackStanceAttackUp"));
    const Value stance = BuffNamed(HeroNow(), "Stance");
    PlayNow(Held("AttackStanceAttackUp"));
    EXPECT_TRUE(BuffNamed(HeroNow(), "Stance") == stance) << "already in it: the same stance";
    EXPECT_EQ(Stat(HeroNow(), v<"Attack">), 10) << "(5 + 2) times 1.5, rounded to even";
    PlayNow(Held("AttackStanceAndParry"));
    EXPECT_TRUE(BuffNamed(HeroNow(), "Stance") == stance);
    EXPECT_EQ(Number(BuffNamed(HeroNow(), "Parry")[v<"Stack">]), 5);

    // Three blows in the attack stance, then the defence stance takes over.
    Fresh();
    Enter(0);
    Step();
    PlayNow(Held("DefenseStanceAndAttack"));
    EXPECT_EQ(StanceNow(), 1);
    EXPECT_NEAR(Hp(Rat()), 60 - 3 * 7.5, 1.5) << "each blow with the stance's half again (and its random range)";
    EXPECT_EQ(Stat(HeroNow(), v<"Attack">), 5);

    // The heal comes after the defence stance replaced the attack stance.
    Fresh();
    StatOf(HeroNow(), v<"Hp">).Call(v<"Set">, 20);
    Enter(0);
    Step();
    PlayNow(Held("DefenseStanceHeal"));
    EXPECT_EQ(StanceNow(), 1);
    EXPECT_EQ(Hp(HeroNow()), 26);
    EXPECT_EQ(Stat(HeroNow(), v<"Attack">), 5);
    EndFight();
    Step();
    EXPECT_EQ(StanceNow(), 1) << "the fight's end leaves the stance";

    Fresh();
    PlayNow(Held("SecretStance"));
    const Value secret = BuffNamed(HeroNow(), "Stance");
    PlayNow(Held("SecretStance"));
    EXPECT_TRUE(BuffNamed(HeroNow(), "Stance") == secret);
}

// The stance-conditional cards, in no stance, the attack, defence, coolio and secret stances:
// the face, then the parry or draw of a play and the stance it leaves.
TEST_F(StanceCards, ConditionalCardsFollowTheStanceOfTheirMoment) {
    struct Case {
        const char* member;
        int64_t before;
        const char* face;
        int64_t after;
        const char* changed;
    };
    const Case cases[] = {
        {"AttackDoubleIfAttackStance", 3, "[2,5]", 3, "rat 55"},
        {"AttackDoubleIfAttackStance", 0, "[2,16]", 0, "rat 45"},
        {"AttackDoubleIfAttackStance", 1, "[2,5]", 1, "rat 55"},
        {"ParryMoreIfDefenseStance", 3, "[31,2]", 3, "parry 2"},
        {"ParryMoreIfDefenseStance", 1, "[31,5]", 1, "parry 5"},
        {"ExitStanceDraw", 3, "[38,-4,9,0]", 3, "hand 0"},
        {"ExitStanceDraw", 4, "[38,-4,9,2]", 3, "hand 2"},
        {"ExitStanceParry", 3, "[38,-4,31,0]", 3, "parry 0"},
        {"ExitStanceParry", 2, "[38,-4,31,15]", 3, "parry 15"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.member + std::string(" in ") + std::to_string(c.before));
        Fresh();
        if (c.before != 3) Enter(c.before);
        Step();
        const Value card = Held(c.member);
        EXPECT_EQ(Face(card), c.face);
        PlayNow(card);
        EXPECT_EQ(StanceNow(), c.after);
        const std::string what = c.changed;
        if (what.rfind("rat", 0) == 0) { EXPECT_NEAR(Hp(Rat()), std::stod(what.substr(4)), 2) << "with the random range"; }
        if (what.rfind("parry", 0) == 0) {
            const Value parry = BuffNamed(HeroNow(), "Parry");
            ASSERT_TRUE(parry.IsInstanceof(script<"Buff">)) << "made even with nothing";
            EXPECT_EQ(Number(parry[v<"Stack">]), std::stod(what.substr(6)));
        }
        if (what.rfind("hand", 0) == 0) { EXPECT_EQ(Number(HandCards().Call(v<"Length">)), std::stod(what.substr(5))); }
    }
    EXPECT_EQ(Text(Held("ParryMoreIfDefenseStance").Call(v<"Text">)),
              "ParryMoreIfDefenseStance1 2 ParryMoreIfDefenseStance2 3 ParryMoreIfDefenseStance3");
}

// The coolio stance from this card lasts 4 s, and 2 s more for each play while it runs; the
// multi-use cards stand for two plays.
TEST_F(StanceCards, TheCoolioStanceLengthensAndMultiUseCardsPlayTwice) {
    Enter(0);
    Step();
    const Value card = Held("CoolioStanceTimeAdd");
    EXPECT_EQ(Face(card), "[37,-4,1,2]");
    PlayNow(card);
    const Value coolio = BuffNamed(HeroNow(), "Stance");
    EXPECT_EQ(StanceNow(), 2);
    EXPECT_NEAR(Number(coolio[v<"SetTime">]), 4, 1e-9);
    EXPECT_NEAR(Number(coolio[v<"Time">]), 4, 0.05);
    Frames(180);
    PlayNow(Held("CoolioStanceTimeAdd"));
    EXPECT_TRUE(BuffNamed(HeroNow(), "Stance") == coolio);
    EXPECT_NEAR(Number(coolio[v<"Time">]), 3, 0.05);

    Fresh();
    const Value multi = Held("DefenseStanceMultyUse");
    EXPECT_EQ(Face(multi), "[36,-4,34,2]");
    EXPECT_EQ(Text(multi.Call(v<"Text">)), "DefenseStanceMultyUse1 2 DefenseStanceMultyUse2");
    PlayNow(multi);
    EXPECT_EQ(StanceNow(), 1);
    EXPECT_EQ(Names(HandCards()), "DefenseStanceMultyUse");
    EXPECT_EQ(Face(multi), "[36,-4,34,1]");
    PlayNow(multi);
    EXPECT_EQ(Names(HandCards()), "");
    for (const char* member : {"AttackStanceMultyUse", "CoolioStanceMultyUse"}) {
        Fresh();
        PlayNow(Held(member));
        EXPECT_EQ(StanceNow(), std::string(member) == "AttackStanceMultyUse" ? 0 : 2) << member;
    }
}

// Without the stance artifact the stance-count cards stand at their base; with a stance count
// on it they grow by it, the timed bonus following the count while it runs.
TEST_F(StanceCards, StanceCountCardsGrowWithTheStancesEntered) {
    const Value attack = Held("AttackForStanceChange");
    EXPECT_EQ(Face(attack), "[2,5]");
    EXPECT_EQ(Text(attack.Call(v<"Text">)), "AttackForStanceChange1 1 AttackForStanceChange2");
    EXPECT_EQ(Face(Held("ParryForStanceChange")), "[31,2]");
    const Value up = Held("AttackUpForStanceChange");
    EXPECT_EQ(Face(up), "[3,0]");
    EXPECT_EQ(Text(up.Call(v<"Text">)), "AttackUpForStanceChange1 3 AttackUpForStanceChange2 10 AttackUpForStanceChange3");
    PlayNow(up);
    EXPECT_EQ(Stat(HeroNow(), v<"Attack">), 5);

    // A stand-in for the artifact's counter: only its name and count are read.
    Fresh();
    Value control = New(script<"Buff">);
    control[v<"Name">] = "StanceControl";
    control[v<"StanceCount">] = 3.0;
    control.Call(v<"Init">, HeroNow());
    EXPECT_EQ(Face(Held("AttackForStanceChange")), "[2,20]");
    PlayNow(Held("ParryForStanceChange"));
    EXPECT_EQ(Number(BuffNamed(HeroNow(), "Parry")[v<"Stack">]), 5);
    PlayNow(Held("AttackUpForStanceChange"));
    EXPECT_EQ(Stat(HeroNow(), v<"Attack">), 14);
    control[v<"StanceCount">] = 4.0;
    Step();
    EXPECT_EQ(Stat(HeroNow(), v<"Attack">), 17);
}

// The short bonus with parry adds up over two plays; the stance draw takes two cards of the
// stance tag, or neutral attacks when the pool holds none.
TEST_F(StanceCards, TheShortBonusAndTheStanceDraw) {
    const Value card = Held("AttackUpAndParry");
    EXPECT_EQ(Face(card), "[3,3,31,-4]");
    EXPECT_EQ(Text(card.Call(v<"Text">)), "AttackUpAndParry1 3 AttackUpAndParry2");
    PlayNow(card);
    PlayNow(Held("AttackUpAndParry"));
    EXPECT_EQ(Stat(HeroNow(), v<"Attack">), 11);
    EXPECT_EQ(Number(BuffNamed(HeroNow(), "Parry")[v<"Stack">]), 2);
    Frames(190);
    EXPECT_EQ(Stat(HeroNow(), v<"Attack">), 5);

    Fresh();
    const Value draw = Held("DrawStanceCards");
    EXPECT_EQ(Face(draw), "[9,2]");
    PlayNow(draw);
    EXPECT_EQ(Number(HandCards().Call(v<"Length">)), 2);
}

// The random stance leaves the current ordinary stance for one of the other two; from no stance
// or the secret stance any of the three, never the secret one.
TEST_F(StanceCards, TheRandomStanceIsAnotherOrdinaryStance) {
    struct Case {
        int64_t before;
        std::set<int64_t> reached;
    };
    const Case cases[] = {{0, {1, 2}}, {1, {0, 2}}, {2, {0, 1}}, {3, {0, 1, 2}}, {4, {0, 1, 2}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        std::set<int64_t> reached;
        for (int i = 0; i < 40; ++i) {
            Fresh();
            if (c.before != 3) Enter(c.before);
            Step();
            PlayNow(Held("RandomStance"));
            reached.insert(StanceNow());
        }
        EXPECT_EQ(reached, c.reached);
    }
}

// Its face walks the three ordinary stances, one per 60 ticks of the game clock.
TEST_F(StanceCards, TheRandomStanceFaceWalksTheStances) {
    const Value card = Held("RandomStance");
    std::set<std::string> faces;
    for (int64_t tick : {0, 59, 60, 120, 180}) {
        objects::oTime[v<"Time">] = spell::kit::Int64(1200 + tick);
        faces.insert(Face(card));
        const int64_t s = ((1200 + tick) / 60) % 3;
        EXPECT_EQ(Face(card), "[" + std::to_string(35 + s) + ",-4]") << tick;
        EXPECT_EQ(Text(card.Call(v<"TextStats">)), Text(top->Call(script<"GetTextKeyWord">, ("Stance" + std::to_string(s + 1)).c_str())));
    }
    EXPECT_EQ(faces.size(), 3u);
}

// For 4 s every card played, the one that made the buff first, puts the hero in another stance.
TEST_F(StanceCards, CardPlaysChangeTheStanceForFourSeconds) {
    const Value card = Held("ChangeStanceByCardPlay");
    EXPECT_EQ(Text(card.Call(v<"Text">)), "ChangeStanceByCardPlay1 4 ChangeStanceByCardPlay2");
    PlayNow(card);
    EXPECT_NE(StanceNow(), 3) << "its own play changes the stance";
    for (int i = 0; i < 2; ++i) {
        const int64_t before = StanceNow();
        PlayNow(Held("BaseParry"));
        EXPECT_NE(StanceNow(), before) << i;
    }
    Frames(260);
    const int64_t late = StanceNow();
    PlayNow(Held("BaseParry"));
    EXPECT_EQ(StanceNow(), late) << "the buff has ended";
    EXPECT_TRUE(BuffNamed(HeroNow(), "ChangeStanceByCardPlay") == noone);
}

// For 4 s each attack of the hero gives one parry; an attack after that gives none.
TEST_F(StanceCards, AttacksGiveParryForFourSeconds) {
    const Value card = Held("AttacksGetParry");
    EXPECT_EQ(Face(card), "[31,-4]");
    EXPECT_EQ(Text(card.Call(v<"Text">)), "AttacksGetParry1 4 AttacksGetParry2");
    PlayNow(card);
    PlayNow(Held("StanceBaseAttack"));
    EXPECT_EQ(Number(BuffNamed(HeroNow(), "Parry")[v<"Stack">]), 1);
    Frames(260);
    EXPECT_TRUE(BuffNamed(HeroNow(), "AttacksGetParry") == noone);
    const Value parry = BuffNamed(HeroNow(), "Parry");
    const double before = parry == noone ? 0 : Number(parry[v<"Stack">]);
    PlayNow(Held("StanceBaseAttack"));
    const Value after = BuffNamed(HeroNow(), "Parry");
    EXPECT_EQ(after == noone ? 0 : Number(after[v<"Stack">]), before);
}

// Each buff doubles the power of every stance entered after it; the stance held at the play keeps
// its power, and the coolio stance keeps its length.
TEST_F(StanceCards, DoubledStancePowerAppliesToStancesEnteredLater) {
    Enter(0);
    Step();
    PlayNow(Held("DoubleStancePower"));
    EXPECT_EQ(Number(BuffNamed(HeroNow(), "Stance")[v<"Power">]), 1);
    Enter(1);
    Step();
    EXPECT_EQ(Number(BuffNamed(HeroNow(), "Stance")[v<"Power">]), 2);
    PlayNow(Held("DoubleStancePower"));
    Enter(2);
    Step();
    const Value coolio = BuffNamed(HeroNow(), "Stance");
    EXPECT_EQ(Number(coolio[v<"Power">]), 4);
    EXPECT_NEAR(Number(coolio[v<"SetTime">]), 2, 1e-9);
}

// Each worn gear is remade at its entry's highest rarity; an empty slot stays empty.
TEST_F(StanceCards, WornGearIsRemadeAtItsHighestRarity) {
    for (int32_t slot = 0; slot < 3; ++slot) {
        Value placeholder = New(script<"StructGearTemplate">, slot);
        placeholder[v<"Hero">] = HeroNow();
        placeholder.Call(v<"Equip">);
    }
    const Value gears = New(script<"MetaGearStock">);
    const Value worn = Call(script<"CreateGear">, top->Call(fn<"variable_struct_get">, gears, "WeaponAttackUp"), 1);
    worn.Call(v<"Equip">);
    PlayNow(Held("EquipGradeExhaust"));
    const Value list = HeroNow()[v<"ListGear">];
    const Value weapon = list.Call(v<"Find">, 0);
    EXPECT_FALSE(weapon == worn);
    EXPECT_FALSE(weapon.IsInstanceof(script<"StructGearTemplate">));
    EXPECT_EQ(Number(weapon[v<"Rarity">]), 5);
    EXPECT_TRUE(list.Call(v<"Find">, 2).IsInstanceof(script<"StructGearTemplate">));
}

}  // namespace stance_cards_test
}  // namespace game_test
