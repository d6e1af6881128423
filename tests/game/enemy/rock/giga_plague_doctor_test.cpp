// The giga plague doctor in a fight: the cards it may play (the catalogue less four), the card it
// shows and plays for itself, one owed card a frame, the attacks a tenth slower each time, and the
// good one's death at the fight's end.
#include <string>
#include <vector>

#include "tests/game/enemy/rock/rock_world.h"

namespace game_test {
namespace giga_plague_doctor_test {

using namespace zvs;

class GigaPlagueDoctor : public RockWorld {
protected:
    void SetUp() override {
        RockWorld::SetUp();
        if (HasFatalFailure()) return;
        // The catalogue: the three test cards and the four an enemy never plays, each a card of
        // its own name.
        const Value cards = Meta()[v<"Cards">];
        const Value all = cards[v<"All">];
        for (const char* never : {"EatEnemy", "EnemyIsBro", "FlipHpApplyRot", "SecretStance"}) {
            const Value entry = Entry(script<"CardTestTwin">, never);
            top->Call(fn<"variable_struct_set">, cards, never, entry);
            all.Call(v<"Insert">, 1, entry);
        }
    }
    Value Doctor(const char* constructor = "EnemyGigaPlagueDoctor", double atTime = 1) {
        const Value doctor = Joined(Make(constructor, Params(50, atTime, 4)));
        doctor[v<"Stat">][v<"Attack">].Call(v<"SetRange">, 0);
        return doctor;
    }
    static Value Next(const Value& doctor) { return Value(doctor[v<"Skill">])[v<"NextCard">]; }
};

TEST_F(GigaPlagueDoctor, ItMayPlayEveryCardButFour) {
    const Value doctor = Make("EnemyGigaPlagueDoctor", Params(50, 1, 4));
    EXPECT_EQ(Names(doctor[v<"CardsList">]), "TestStrike,TestTwin,TestWard");
    EXPECT_EQ(Number(doctor[v<"PlayCard">]), 0);
}

// The card shown over its head is played for the doctor (the strike card's two blows of its
// attack at the hero), outside the hand, and a new one is shown at once.
TEST_F(GigaPlagueDoctor, ItPlaysTheCardItShowsAsItsOwn) {
    const Value doctor = Doctor();
    doctor[v<"CardsList">] = New(script<"List">);
    Value(doctor[v<"CardsList">]).Call(v<"Add">, strike.Get());
    Value(doctor[v<"Skill">]).Call(v<"AddCard">);
    const Value shown = Next(doctor);
    EXPECT_TRUE(Value(shown[v<"Hero">]) == doctor);
    EXPECT_NE(Value(Instance(7)[v<"ListDrawGui">]).Call(v<"FindIndex">, doctor[v<"Skill">]).AsInt32(), -1);
    Strike(doctor);
    EXPECT_EQ(Hp(hero.Get()), 500) << "the attack itself strikes nobody";
    Frames(1);
    EXPECT_EQ(Hp(hero.Get()), 500 - 2 * 4);
    EXPECT_FALSE(Next(doctor) == shown);
    EXPECT_EQ(Length(HandCards()), 0);
    EXPECT_EQ(Number(doctor[v<"AttackBox">][v<"Index">]), 11);
    EXPECT_EQ(Number(doctor[v<"AttackBox">][v<"Number">]), 0);
}

// At one second a blow: the cards come at 1, 2.1 and 3.31 seconds; three owed at once are paid on
// three frames, a fresh card drawn between.
TEST_F(GigaPlagueDoctor, EachCardMakesTheNextComeATenthLater) {
    const Value doctor = Doctor();
    std::vector<int32_t> changes;
    Value last = Next(doctor);
    for (int32_t frame = 1; frame <= 210; ++frame) {
        Frames(1);
        if (!(Next(doctor) == last)) changes.push_back(frame);
        last = Next(doctor);
    }
    ASSERT_EQ(changes.size(), 3u);
    const double expected[] = {60, 126, 198.6};
    for (size_t i = 0; i < 3; ++i) EXPECT_NEAR(changes[i], expected[i], 2.0) << i;
    EXPECT_NEAR(Number(doctor[v<"Stat">][v<"AttackTime">][v<"Value">]), 1.331, 1e-9);

    for (int32_t i = 0; i < 3; ++i) Strike(doctor);
    for (double owed : {2.0, 1.0, 0.0}) {
        last = Next(doctor);
        Frames(1);
        EXPECT_EQ(Number(doctor[v<"PlayCard">]), owed);
        EXPECT_FALSE(Next(doctor) == last);
    }
}

// The good one fights for the hero and dies when the fight ends; dead already, it is left alone.
TEST_F(GigaPlagueDoctor, TheGoodOneDiesAtTheFightsEnd) {
    const Value good = Doctor("EnemyGigaPlagueDoctorGood");
    EXPECT_TRUE(InList(v<"Buddies">, good));
    EXPECT_TRUE(Value(Value(good[v<"DieBuff">])[v<"Owner">]) == good);
    EndFight();
    EXPECT_TRUE(Dead(good));
}

}  // namespace giga_plague_doctor_test
}  // namespace game_test
