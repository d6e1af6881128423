// Types written as the game writes its cards: each constructor runs its parent's, sets what
// differs and has its methods bound for it; a child's method replaces its parent's, which it can
// still call.
#include <string>

#include "tests/game/test_world.h"

namespace card_game {

using namespace zvs;

// function Card(_name, _cost) constructor {
//     name = _name; cost = _cost;
//     Play = function(_target) { return 0; };
//     Describe = function() { return name + " (" + string(cost) + ")"; };
// }
ZVS_CONSTRUCTOR(Card) {
    self[v<"name">] = Arg(0);
    self[v<"cost">] = Arg(1);
}
ZVS_METHOD(Card, Play) { return Value(0); }
ZVS_METHOD(Card, Describe) { return self[v<"name">] + Value(" (") + Value(self[v<"cost">]).String() + Value(")"); }

// function AttackCard(_damage) : Card("attack", 1) constructor {
//     damage = _damage;
//     Play = function(_target) { _target.hp -= damage; return damage; };
// }
ZVS_CONSTRUCTOR(AttackCard) {
    Inherit(script<"Card">, "attack", 1);
    self[v<"damage">] = Arg(0);
}
ZVS_METHOD(AttackCard, Play) {
    Arg(0)[v<"hp">] -= self[v<"damage">];
    return self[v<"damage">];
}

// function HeavyCard() : AttackCard(5) constructor {
//     name = "heavy"; cost = 3;
//     Play = function(_target) { return AttackCard's Play(_target) + AttackCard's Play(_target); };
//     preview = Describe();
// }
ZVS_CONSTRUCTOR(HeavyCard) {
    Inherit(script<"AttackCard">, 5);
    self[v<"name">] = "heavy";
    self[v<"cost">] = 3;
    // Its own methods first: the preview calls one.
    BindMethods();
    self[v<"preview">] = self.Call(v<"Describe">);
}
ZVS_METHOD(HeavyCard, Play) { return Call(m::AttackCard::Play, Arg(0)) + Call(m::AttackCard::Play, Arg(0)); }

}  // namespace card_game

namespace game_test {
namespace card_types_test {

using CardTypes = TestWorld;

TEST_F(CardTypes, EachTypePlaysItsOwnMethodAndKeepsWhatItDoesNotOverride) {
    struct Case {
        const char* what;
        Value card;
        double dealt;
        double hpLeft;
        const char* description;
    };
    const Case cases[] = {
        {"base", New(script<"Card">, "plain", 0), 0, 20, "plain (0)"},
        {"child overriding Play", New(script<"AttackCard">, 4), 4, 16, "attack (1)"},
        {"grandchild overriding it again", New(script<"HeavyCard">), 10, 10, "heavy (3)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Value target = top->Struct({{v<"hp">, 20}});
        EXPECT_EQ(c.card.Call(v<"Play">, target).AsReal(), c.dealt);
        EXPECT_EQ(Value(target[v<"hp">]).AsReal(), c.hpLeft);
        EXPECT_EQ(Text(c.card.Call(v<"Describe">)), c.description);
    }
}

TEST_F(CardTypes, MethodsAreBoundToTheirCard) {
    Value weak = New(script<"AttackCard">, 2);
    Value strong = New(script<"AttackCard">, 7);
    // A method value taken off a card still plays that card, whoever calls it.
    const Value play = strong[v<"Play">];
    Value target = top->Struct({{v<"hp">, 20}});
    top->Invoke(play, target);
    EXPECT_EQ(Value(target[v<"hp">]).AsReal(), 13);
    // Each card holds its own members: replacing one card's method leaves the other's.
    weak[v<"Play">] = strong[v<"Describe">];
    EXPECT_EQ(Text(weak.Call(v<"Play">)), "attack (1)");
    EXPECT_EQ(strong.Call(v<"Play">, target).AsReal(), 7);
}

TEST_F(CardTypes, ABodyThatBindsEarlyCanCallItsMethodsAndIsNotRebound) {
    Value heavy = New(script<"HeavyCard">);
    EXPECT_EQ(Text(heavy[v<"preview">]), "heavy (3)");
    EXPECT_TRUE(heavy.IsInstanceof(script<"Card">));
    EXPECT_TRUE(heavy.IsInstanceof(script<"AttackCard">));
    Value target = top->Struct({{v<"hp">, 20}});
    EXPECT_EQ(heavy.Call(v<"Play">, target).AsReal(), 10);
}

}  // namespace card_types_test
}  // namespace game_test
