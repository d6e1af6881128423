// The pool's draws: which roll picks which entry under the level's weights (every occurrence
// counted, negative weights as none), what an empty or weightless list gives, the uniform draws,
// gear raised over what the hero wears; and, with the seeded generator, the shares the weights
// promise. A draw never changes the pool.
#include <deque>
#include <map>
#include <string>

#include "runner/script/registry/function_registry.h"
#include "tests/game/pool/pool_world.h"

namespace game_test {
namespace pool_draws_test {

using namespace zvs;

// irandom answering the rolls a test queues, each call's argument kept.
std::deque<double>& Rolls() {
    static std::deque<double> rolls;
    return rolls;
}
std::vector<double>& Asked() {
    static std::vector<double> asked;
    return asked;
}
void ScriptedIrandom(RValue& result, QZObjectBase*, QZObjectBase*, int32_t, RValue* args) {
    Asked().push_back(args[0].AsReal());
    double roll = 0;
    if (!Rolls().empty()) {
        roll = Rolls().front();
        Rolls().pop_front();
    }
    result.InitReal(roll);
}

class PoolDraws : public PoolWorld {
protected:
    void SetUp() override {
        PoolWorld::SetUp();
        pool = NewPool();
    }
    void ScriptRolls(std::initializer_list<double> rolls) {
        Function_Replace("irandom", ScriptedIrandom);
        Rolls().assign(rolls);
        Asked().clear();
    }
    // The name of the drawn item's entry, "undefined" for no item.
    std::string Drawn(const Value& item) {
        if (item.IsUndefined()) return "undefined";
        if (item == Value(noone)) return "noone";
        const Value entry = top->Call(fn<"variable_struct_exists">, item, "MetaGear").AsBool() ? Value(item[v<"MetaGear">])
                                                                                           : Value(item[v<"MetaCard">]);
        return Text(entry[v<"Name">]);
    }
    Value Deck(std::initializer_list<std::pair<const char*, int32_t>> entries) {
        Value list = top->New(script<"List">);
        for (const auto& [name, rarity] : entries) list.Call(v<"Add">, Card(name, Value(noone), rarity, Value(2)));
        return list;
    }
    Rooted pool;
};

// The weighted walk: each roll lands on the entry whose weight band holds it; the roll is drawn
// below the total; an entry of a rarity weighing 0 (or less) is never reached.
TEST_F(PoolDraws, ARollLandsOnTheEntryWhoseWeightBandHoldsIt) {
    CardChances({50, 30, 15, 5, 0, 0});
    struct Case {
        std::initializer_list<std::pair<const char*, int32_t>> deck;
        double total;
        std::map<double, const char*> rolls;
    } cases[] = {
        {{{"base", 0}, {"rare", 2}, {"epic", 4}}, 65, {{0, "base"}, {49, "base"}, {50, "rare"}, {64, "rare"}, {65, "undefined"}}},
        {{{"base", 0}, {"base", 0}, {"rare", 2}, {"epic", 4}}, 115, {{0, "base"}, {99, "base"}, {100, "rare"}, {114, "rare"}}},
        {{{"mythical", 3}, {"common", 1}}, 35, {{4, "mythical"}, {5, "common"}, {34, "common"}}},
    };
    for (const Case& c : cases) {
        const Value deck = Deck(c.deck);
        for (const auto& [roll, expected] : c.rolls) {
            ScriptRolls({roll});
            EXPECT_EQ(Drawn(pool.Get().Call(v<"GetCard">, deck)), expected) << "roll " << roll;
            ASSERT_EQ(Asked().size(), 1u);
            EXPECT_EQ(Asked()[0], c.total - 1);
        }
    }
    // A weight of -5 weighs nothing in the total and in the walk.
    CardChances({10, -5, 0, 0, 0, 0});
    ScriptRolls({9});
    EXPECT_EQ(Drawn(pool.Get().Call(v<"GetCard">, Deck({{"common", 1}, {"base", 0}}))), "base");
    EXPECT_EQ(Asked()[0], 9);
}

// Nothing to weigh: the weighted draws give undefined (the roll is then -1 or 0); the uniform
// draw of an empty rarity list gives the neutral attack; a pet without cards gives noone.
TEST_F(PoolDraws, AnEmptyOrWeightlessListDrawsNothing) {
    CardChances({0, 0, 0, 0, 0, 10});
    GearChances({0, 0, 0, 0, 0, 0});
    pool.Get().Call(v<"AddCard">, Card("armor", Value(noone), 1, Codes({4, 12})));
    pool.Get().Call(v<"AddGear">, Gear("staff", Value(7), {1, 2}));
    for (double roll : {-1.0, 0.0}) {
        for (const VarName* draw : std::initializer_list<const VarName*>{&v<"GetCard">, &v<"GetAttackCard">, &v<"GetArmorCard">, &v<"GetMarkTriggerCard">,
                                    &v<"GetPoisonCard">, &v<"GetDodgeCard">, &v<"GetGear">}) {
            ScriptRolls({roll});
            EXPECT_EQ(Drawn(pool.Get().Call(*draw)), "undefined") << roll;
        }
        ScriptRolls({roll});
        EXPECT_EQ(Drawn(pool.Get().Call(v<"GetTagCard">, 4)), "undefined");
        ScriptRolls({roll});
        EXPECT_EQ(Drawn(pool.Get().Call(v<"GetBaseCard">)), "NeutralAttack");
    }
    const Value pet = top->Struct({{v<"Cards">, top->New(script<"List">)}});
    EXPECT_EQ(Drawn(pool.Get().Call(v<"GetPetCard">, pet)), "noone");
}

// The tag draw weighs the deck's entries of that code, alone or among others; the tag getters
// draw from their lists; the uniform draws pick by index.
TEST_F(PoolDraws, TagAndUniformDrawsPickFromTheirLists) {
    CardChances({1, 1, 1, 1, 1, 1});
    pool.Get().Call(v<"AddCard">, Card("armor", Value(noone), 0, Value(4)));
    pool.Get().Call(v<"AddCard">, Card("hit", Value(noone), 1, Value(2)));
    pool.Get().Call(v<"AddCard">, Card("guard", Value(noone), 2, Codes({4, 2})));
    pool.Get().Call(v<"AddCard">, Card("poke", Value(noone), 1, Codes({10, 2})));
    struct Case {
        double roll;
        const char* drawn;
    };
    for (const Case& c : {Case{0, "hit"}, Case{1, "guard"}, Case{2, "poke"}}) {
        ScriptRolls({c.roll});
        EXPECT_EQ(Drawn(pool.Get().Call(v<"GetTagCard">, 2)), c.drawn);
        EXPECT_EQ(Asked()[0], 2);
    }
    ScriptRolls({1});
    EXPECT_EQ(Drawn(pool.Get().Call(v<"GetArmorCard">)), "guard");
    ScriptRolls({0});
    EXPECT_EQ(Drawn(pool.Get().Call(v<"GetPoisonCard">)), "poke");
    ScriptRolls({3});
    EXPECT_EQ(Drawn(pool.Get().Call(v<"GetRandomCard">)), "poke");
    EXPECT_EQ(Asked()[0], 3);
    ScriptRolls({1});
    EXPECT_EQ(Drawn(pool.Get().Call(v<"GetCommonCard">)), "poke");
    const Value drawn = pool.Get().Call(v<"GetRareCard">);
    EXPECT_EQ(Drawn(drawn), "guard");
    EXPECT_EQ(Value(drawn[v<"Inits">]).AsInt32(), 1);
    // The pool is as it was: nothing drawn left it.
    EXPECT_EQ(Names(v<"Cards">), "armor hit guard poke");
    EXPECT_EQ(Names(v<"CardsAttack">), "hit guard poke");
}

// Gear: a tier's entries weigh its weight; a copy of what the hero wears comes out at the first
// listed rarity above the worn one when drawn at or below it.
TEST_F(PoolDraws, GearDrawnAtOrBelowTheWornRarityIsRaised) {
    const Value staff = Gear("staff", Value(7), {1, 2, 3}, 1);
    pool.Get().Call(v<"AddGear">, staff);
    GearChances({0, 10, 10, 10, 0, 0});
    const Value slots = Value(2)[v<"Hero">][v<"ListGear">];
    slots.Call(v<"Add">, top->Struct({{v<"MetaGear">, Value(noone)}, {v<"Rarity">, 0}}));
    const Value worn = top->Struct({{v<"MetaGear">, staff}, {v<"Rarity">, 1}});
    slots.Call(v<"Add">, worn);
    struct Case {
        int32_t wornAt;
        double roll;
        int32_t rarity;
    } cases[] = {{1, 0, 2}, {1, 9, 2}, {1, 10, 2}, {1, 29, 3}, {3, 15, 2}, {3, 25, 3}, {2, 5, 3}, {2, 15, 3}};
    for (const Case& c : cases) {
        worn[v<"Rarity">] = c.wornAt;
        ScriptRolls({c.roll});
        const Value gear = pool.Get().Call(v<"GetGear">);
        EXPECT_EQ(Drawn(gear), "staff");
        EXPECT_EQ(Value(gear[v<"Rarity">]).AsInt32(), c.rarity) << "worn " << c.wornAt << " roll " << c.roll;
        EXPECT_EQ(Asked()[0], 29);
    }
    // Another item in the slot: no raise.
    slots.Call(v<"Write">, 1, top->Struct({{v<"MetaGear">, Gear("other", Value(7), {1})}, {v<"Rarity">, 3}}));
    ScriptRolls({0});
    EXPECT_EQ(Value(pool.Get().Call(v<"GetGear">)[v<"Rarity">]).AsInt32(), 1);
}

// With the seeded generator the draws follow the weights: [50, 30, 15, 5, 0, 0] over one base,
// one rare and one epic card gives the base 50/65 of the draws, the rare 15/65, the epic none;
// a second base entry raises the base's share to 100/115. Gear weighed to rarity 2 alone comes
// out at rarity 2.
TEST_F(PoolDraws, SeededDrawsFollowTheWeights) {
    CardChances({50, 30, 15, 5, 0, 0});
    constexpr int32_t kDraws = 6500;
    struct Case {
        std::initializer_list<std::pair<const char*, int32_t>> deck;
        double baseShare;
    } cases[] = {{{{"base", 0}, {"rare", 2}, {"epic", 4}}, 50.0 / 65}, {{{"base", 0}, {"rare", 2}, {"epic", 4}, {"base", 0}}, 100.0 / 115}};
    for (const Case& c : cases) {
        const Value deck = Deck(c.deck);
        std::map<std::string, int32_t> counts;
        for (int32_t i = 0; i < kDraws; ++i) ++counts[Drawn(pool.Get().Call(v<"GetCard">, deck))];
        EXPECT_EQ(counts["epic"], 0);
        EXPECT_EQ(counts["undefined"], 0);
        EXPECT_EQ(counts["base"] + counts["rare"], kDraws);
        EXPECT_NEAR(double(counts["base"]) / kDraws, c.baseShare, 0.02);
    }
    GearChances({0, 0, 10, 0, 0, 0});
    pool.Get().Call(v<"AddGear">, Gear("staff", Value(7), {1, 2, 3}));
    pool.Get().Call(v<"AddGear">, Gear("ring", Value(7), {2}));
    std::map<std::string, int32_t> gear;
    for (int32_t i = 0; i < 200; ++i) {
        const Value item = pool.Get().Call(v<"GetGear">);
        EXPECT_EQ(Value(item[v<"Rarity">]).AsInt32(), 2);
        ++gear[Drawn(item)];
    }
    EXPECT_GT(gear["staff"], 70);
    EXPECT_GT(gear["ring"], 70);
}

}  // namespace pool_draws_test
}  // namespace game_test
