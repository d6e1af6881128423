// The stance hero's base and stance-entering cards, each made from its catalogue entry and played
// from the hand in a fight: its face, text and key-word line, the stance it leaves the hero in,
// and what the play changed; then the order of each play's two steps against the stance.
#include <string>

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
        if (c.after) EXPECT_EQ(State(), c.after);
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

}  // namespace stance_cards_test
}  // namespace game_test
