// The knight's twenty-five cards, each made from its catalogue entry and played from the hand in
// a fight: its face, its text and key-word line, and what the play changed; then what lasts
// beyond the play (timed buffs, growth kept on the entry, the next attack card replayed), the
// targets read afresh, a card derived from a base card, and the stock's top-level code.
#include <functional>
#include <string>

#include "tests/game/card/stock_world.h"

namespace card {
RValue& zvs_GlobalScript_CardKnightStock(QZObjectBase* self, QZObjectBase* other, RValue& result, int32_t argc, RValue** args);
}  // namespace card

namespace knight_cards_test {

using namespace zvs;

// function KnightCardTestPlate() : CardBaseArmor() constructor: a base armour card of another
// hero that sets only Armor.
ZVS_CONSTRUCTOR(KnightCardTestPlate) {
    Inherit(script<"CardBaseArmor">);
    self[v<"Armor">] = 8;
}

}  // namespace knight_cards_test

namespace game_test {
namespace knight_cards_test {

using namespace zvs;

class KnightCards : public StockWorld {
protected:
    void SetUp() override {
        StockWorld::SetUp();
        if (HasFatalFailure()) return;
        Fresh();
    }
    Value HeroNow() { return Fight()[v<"Hero">]; }
    // A second enemy (not the hero's target) carrying a mark.
    Value MarkedCrow() {
        const Value crow = Join("crow", 30, 1, 100, "Evil");
        Spell(HeroNow(), v<"Mark">).Call(v<"Play">, crow, 1);
        return crow;
    }
    void Armour(double amount) { Spell(HeroNow(), v<"ArmorUp">).Call(v<"Play">, amount); }
    void PlayNow(const Value& card) {
        Play(card);
        Step();
    }
    double Armor() { return Stat(HeroNow(), v<"Armor">); }
};

// Every card of the stock from its entry (no longer refused by name): the face against a hero of
// attack 5 aiming at a rat of 60, the text, the key-word line, and the fight after the play.
TEST_F(KnightCards, EachCardOfItsEntryShowsAndPlaysItsNumbers) {
    struct Case {
        const char* member;
        std::function<void()> before;
        const char* face;
        const char* text;
        const VarName* keyword;  // the spell whose key-word text the card shows
        const char* after;
    };
    const auto marked = [this] { MarkedCrow(); };
    const auto armour = [this](double n) { return [this, n] { Armour(n); }; };
    const char* const kQuiet = "hero 40 a0 atk5 t100 []; rat 60 []; hand []";
    const Case cases[] = {
        {"BaseAttack", nullptr, "[2,5]", "Attack", nullptr, "hero 40 a0 atk5 t100 []; rat 55 []; hand []"},
        {"BaseArmor", nullptr, "[7,6]", "Armor", nullptr, "hero 40 a6 atk5 t100 []; rat 60 []; hand []"},
        {"BaseMark", nullptr, "[12,-4]", "Mark", &v<"Mark">, "hero 40 a0 atk5 t100 []; rat 60 [Mark1]; hand []"},
        {"Armor", nullptr, "[7,8]", "Armor", nullptr, "hero 40 a8 atk5 t100 []; rat 60 []; hand []"},
        {"AttackArmor", nullptr, "[2,5,7,5]", "AttackArmor", nullptr, "hero 40 a5 atk5 t100 []; rat 55 []; hand []"},
        {"AttackMark", nullptr, "[2,5,12,-4]", "AttackMark", &v<"Mark">, "hero 40 a0 atk5 t100 []; rat 55 [Mark1]; hand []"},
        {"AttackUp", nullptr, "[3,3]", "AttackUp1 5 AttackUp2", nullptr, "hero 40 a0 atk8 t100 [AttackUp]; rat 60 []; hand []"},
        {"AttackSpeed", nullptr, "[5,50%]", "AttackSpeed1 6 AttackSpeed2", nullptr,
         "hero 40 a0 atk5 t66.6667 [SpdUp]; rat 60 []; hand []"},
        {"ArmorCheckMarkArmor", nullptr, "[7,7,13,-4]", "ArmorCheckMarkArmor", &v<"Mark">,
         "hero 40 a7 atk5 t100 []; rat 60 []; hand []"},
        {"ArmorCheckMarkArmor", marked, "[7,14]", "ArmorCheckMarkArmor", &v<"Mark">,
         "hero 40 a14 atk5 t100 []; rat 60 []; crow 30 [Mark1]; hand []"},
        {"MetaArmor", nullptr, "[7,4]", "MetaArmor1 4 MetaArmor2", nullptr, "hero 40 a4 atk5 t100 []; rat 60 []; hand []"},
        {"AttackCheckMarkAttack", nullptr, "[2,5,13,-4]", "AttackCheckMarkAttack", &v<"Mark">,
         "hero 40 a0 atk5 t100 []; rat 55 []; hand []"},
        {"AttackCheckMarkAttack", marked, "[2,10]", "AttackCheckMarkAttack", &v<"Mark">,
         "hero 40 a0 atk5 t100 []; rat 50 []; crow 30 [Mark1]; hand []"},
        {"AttackAndDraw", nullptr, "[2,5,9,-4]", "AttackAndDraw", nullptr, "hero 40 a0 atk5 t100 []; rat 55 []; hand [Attack]"},
        {"ArmorDouble", armour(5), "[7,X2]", "ArmorDouble", nullptr, "hero 40 a10 atk5 t100 []; rat 60 []; hand []"},
        {"AttacksGetArmor", nullptr, "[]", "AttacksGetArmor1 4 AttacksGetArmor2", nullptr,
         "hero 40 a0 atk5 t100 [AttacksGetArmor]; rat 60 []; hand []"},
        {"MarkAndDraw", nullptr, "[12,-4,9,-4]", "MarkAndDraw", &v<"Mark">,
         "hero 40 a0 atk5 t100 []; rat 60 [Mark1]; hand [AttackCheckMarkAttack]"},
        {"AttackAndBash", nullptr, "[2,5,14,2]", "AttackAndBash1 2 AttackAndBash2", nullptr,
         "hero 40 a0 atk5 t100 []; rat 55 [Stun]; hand []"},
        {"DrawArmorCheckMarkDraw", nullptr, "[9,1,13,-4]", "DrawArmorCheckMarkDraw", &v<"Mark">,
         "hero 40 a0 atk5 t100 []; rat 60 []; hand [Armor]"},
        {"DrawArmorCheckMarkDraw", marked, "[9,2]", "DrawArmorCheckMarkDraw", &v<"Mark">,
         "hero 40 a0 atk5 t100 []; rat 60 []; crow 30 [Mark1]; hand [Armor,Armor]"},
        {"GetBerserk", nullptr, "[15,-4,7,10]", "GetBerserk", &v<"Berserk">, "hero 40 a10 atk5 t50 [Berserk]; rat 60 []; hand []"},
        {"ArmorTrick", nullptr, "[7,20,10,-4]", "ArmorTrick1 5 ArmorTrick2", nullptr,
         "hero 40 a20 atk5 t100 [ArmorTrick]; rat 60 []; hand []"},
        {"MarkForArmor", nullptr, "[12,-4]", "MarkForArmor1 4 MarkForArmor2", &v<"Mark">,
         "hero 40 a0 atk5 t100 []; rat 60 [Mark1]; hand []"},
        {"MarkForArmor", armour(8), "[12,3]", "MarkForArmor1 4 MarkForArmor2", &v<"Mark">,
         "hero 40 a8 atk5 t100 []; rat 60 [Mark3]; hand []"},
        {"MarkForArmor", armour(11.9), "[12,3]", "MarkForArmor1 4 MarkForArmor2", &v<"Mark">,
         "hero 40 a11.9 atk5 t100 []; rat 60 [Mark3]; hand []"},
        {"MetaAttack", nullptr, "[2,5]", "MetaAttack1 1 MetaAttack2", nullptr, "hero 40 a0 atk5 t100 []; rat 55 []; hand []"},
        {"AttackUpDie", nullptr, "[3,15]", "AttackUpDie1 15 AttackUpDie2 5 AttackUpDie3", nullptr,
         "hero 40 a0 atk20 t100 [AttackUpDie]; rat 60 []; hand []"},
        {"ArmorIfNoArmor", nullptr, "[7,25]", "ArmorIfNoArmor", nullptr, "hero 40 a25 atk5 t100 []; rat 60 []; hand []"},
        {"ArmorIfNoArmor", armour(1), "[]", "ArmorIfNoArmor", nullptr, "hero 40 a1 atk5 t100 []; rat 60 []; hand []"},
        {"NextAttackCardTriple", nullptr, "[]", "NextAttackCardTriple1 3 NextAttackCardTriple2", nullptr,
         "hero 40 a0 atk5 t100 [NextAttackCardTriple]; rat 60 []; hand []"},
        {"MegaAttackUp", nullptr, "[3,50]", "AttackUp1 2 AttackUp2", nullptr, "hero 40 a0 atk55 t100 [AttackUp]; rat 60 []; hand []"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.member + std::string(c.before ? " (prepared)" : ""));
        Fresh();
        ASSERT_EQ(State(), kQuiet);
        cards.Get().Call(v<"Update">);
        if (c.before) c.before();
        const Value entry = EntryOf(c.member);
        ASSERT_TRUE(Value(entry[v<"Card">]).IsMethod()) << "refused: " << Text(entry[v<"Card">]);
        const Value card = Held(c.member);
        EXPECT_TRUE(top->Call(fn<"is_instanceof">, card, Value(entry[v<"Card">])).AsBool());
        EXPECT_TRUE(card.IsInstanceof(script<"StructCard">));
        EXPECT_EQ(Text(card[v<"Name">]), Text(entry[v<"Name">]));
        EXPECT_EQ(Face(card), c.face);
        EXPECT_EQ(Text(card.Call(v<"Text">)), c.text);
        const std::string keyword = c.keyword ? Text(Spell(HeroNow(), *c.keyword).Call(v<"Text">)) : "";
        EXPECT_EQ(Text(card.Call(v<"TextStats">)), keyword);
        PlayNow(card);
        EXPECT_EQ(State(), c.after);
    }
}

}  // namespace knight_cards_test
}  // namespace game_test
