// The exhaust hero's artifacts, each made from its catalogue entry and held by a hero in a
// fight: what exhausting, bringing cards back and bashes set off.
#include <string>

#include "tests/game/artifact/artifact_world.h"

namespace exhaust_artifacts_test {

using namespace zvs;

// A card as the second play sees it: its own Play, counted.
ZVS_FUNCTION_OF(ExhaustTestCard, Play) { self[v<"plays">] += 1; }
// A card the factory makes from an entry.
ZVS_CONSTRUCTOR(ExhaustTestCopy) { self[v<"inited">] = false; }
ZVS_METHOD(ExhaustTestCopy, Init) { self[v<"inited">] = true; }

}  // namespace exhaust_artifacts_test

namespace game_test {
namespace exhaust_artifacts_test {

using namespace zvs;
namespace t = ::exhaust_artifacts_test;

constexpr double kIdle = 100;

class ExhaustArtifacts : public ArtifactWorld {
protected:
    void SetUp() override {
        SpellWorld::SetUp();
        if (HasFatalFailure()) return;
        SetUpCatalogueAndHero(100, kIdle);
        Obj{GlobalStruct_Get()}[v<"TimeCoefficient">] = 1;
        rat = Join("rat", 100, 1, kIdle, "Evil");
        hero.Get().Call(v<"ChooseTarget">, rat.Get());
        ClearCalls();
    }
    void Exhausted() { Value(hero.Get()[v<"Buffs">]).Call(v<"TriggerExhaust">, noone); }
    Value Card(bool exhausting) {
        Value card = top->Struct({{v<"plays">, 0}, {v<"Exhaust">, exhausting}});
        card[v<"Play">] = top->Method(t::m::ExhaustTestCard::Play, card.Object());
        return card;
    }
    void CardPlayed(const Value& card) {
        const Value listeners = Value(Fight()[v<"ListBuffCardPlay">]).Call(v<"GetArray">);
        for (Value buff : listeners.Elements()) buff.Call(v<"CardPlay">, card);
    }
    Rooted rat;
};

TEST_F(ExhaustArtifacts, EachEntryMakesItsArtifactWithItsNumbersAndText) {
    struct Case {
        const char* member;
        const char* item;
        const char* text;  // after the heading line
        const char* buff;
    };
    const Case cases[] = {
        {"ExhaustAttackByExhaust", "ArtifactAttackByExhaust", "AttackByExhaust", ""},
        {"UnexhaustGiveCardForSec", "ArtifactUnexhaustGiveCardForSec", "UnexhaustGiveCardForSec1 5 UnexhaustGiveCardForSec2", ""},
        {"ExhaustGiveAttackForExhausted", "ArtifactGiveAttackForExhausted", "GiveAttackForExhausted1 2 GiveAttackForExhausted2", ""},
        {"ExhaustDoubleExhaust", "ArtifactDoubleExhaust", "DoubleExhaust", ""},
        {"ExhaustStunByExhaust", "ArtifactStunByExhaust", "StunByExhaust1 1 StunByExhaust2", ""},
        {"ExhaustReflectBash", "ArtifactReflectBash", "ReflectBash", "BashImunne"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        ASSERT_TRUE(Value(Entry(c.member)[v<"Artifact">]).IsMethod()) << "no longer refused by name";
        const Value artifact = Make(c.member);
        EXPECT_TRUE(top->Call(fn<"is_instanceof">, artifact, ScriptByName(c.item)).AsBool());
        EXPECT_EQ(Text(artifact.Call(v<"Text">)), std::string("Artifact\n") + c.text);
        EXPECT_EQ(Text(Value(artifact[v<"ArtifactBuff">])[v<"Name">]), c.buff);
    }
}

// Every exhausted card: an attack on the target and a stun of a second; none with no target.
TEST_F(ExhaustArtifacts, ExhaustedCardsAttackAndStun) {
    Spy(hero.Get(), "Attack");
    Spy(hero.Get(), "Bash");
    Hold("ExhaustAttackByExhaust");
    Hold("ExhaustStunByExhaust");
    Exhausted();
    EXPECT_EQ(Casts(), "Attack(rat);Bash(rat,1);");
    Value owner = hero.Get();
    owner[v<"Target">] = noone;
    Exhausted();
    EXPECT_EQ(Casts(), "");
}

// A card brought back in the first 5 seconds of a fight puts a copy in the hand; later, none;
// the next fight opens the window again.
TEST_F(ExhaustArtifacts, EarlyUnexhaustsGiveACopy) {
    Spy(hero.Get(), "Draw");
    Hold("UnexhaustGiveCardForSec");
    // Held by the hand's pool in a run; rooted here across the frames.
    Rooted entry = top->Struct({{v<"Card">, ScriptByName("ExhaustTestCopy")}, {v<"Name">, "Back"}, {v<"Rarity">, 1},
                                     {v<"Sprite">, 0}, {v<"Index">, 0}, {v<"Type">, 0}, {v<"Id">, 0}});
    const auto unexhausted = [&] { Value(hero.Get()[v<"Buffs">]).Call(v<"TriggerUnexhaust">, entry.Get()); };
    unexhausted();
    EXPECT_EQ(Casts(), "") << "before the first fight";
    for (int32_t fight = 0; fight < 2; ++fight) {
        SCOPED_TRACE(fight);
        Value(hero.Get()[v<"Buffs">]).Call(v<"TriggerPreFightStart">);
        Frames(4 * 60);
        unexhausted();
        EXPECT_EQ(Casts(), "Draw(Back);");
        Frames(2 * 60);
        unexhausted();
        EXPECT_EQ(Casts(), "");
        EndFight();
    }
}

// Bashes neither stun the hero nor restart its attack; each passes to its target.
TEST_F(ExhaustArtifacts, BashesPassToTheTarget) {
    Hold("ExhaustReflectBash");
    Value owner = hero.Get();
    owner[v<"attackTime">] = 0.5;
    Spell(rat.Get(), v<"Bash">).Call(v<"Play">, hero.Get(), 2);
    EXPECT_EQ(BuffNamed(hero.Get(), "Stun"), Value(noone));
    EXPECT_EQ(Number(owner[v<"attackTime">]), 0.5);
    EXPECT_NE(BuffNamed(rat.Get(), "Stun"), Value(noone));
}

// A point of attack for every two cards exhausted in the run.
TEST_F(ExhaustArtifacts, ExhaustedCardsGiveAttack) {
    const Value exhausted = PoolStandIn()[v<"Exhausted">];
    Hold("ExhaustGiveAttackForExhausted");
    struct Case {
        int32_t cards;
        double attack;
    };
    for (const Case& c : {Case{0, 5}, Case{1, 5}, Case{5, 7}}) {
        SCOPED_TRACE(c.cards);
        exhausted.Call(v<"Clear">);
        for (int32_t i = 0; i < c.cards; ++i) exhausted.Call(v<"Add">, i);
        Frames(1);
        EXPECT_EQ(Stat(hero.Get(), v<"Attack">), c.attack);
    }
}

// The first exhausting card of a fight acts twice; a plain card does not use the double up.
TEST_F(ExhaustArtifacts, TheFirstExhaustingCardOfAFightActsTwice) {
    Hold("ExhaustDoubleExhaust");
    struct Step {
        bool exhausting, fightEnds;
        double plays;
    };
    for (const Step& s : {Step{false, false, 0}, Step{true, false, 1}, Step{true, true, 0}, Step{true, false, 1}}) {
        const Value card = Card(s.exhausting);
        CardPlayed(card);
        EXPECT_EQ(Number(card[v<"plays">]), s.plays);
        if (s.fightEnds) EndFight();
    }
}

}  // namespace exhaust_artifacts_test
}  // namespace game_test
