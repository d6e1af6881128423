// The stance hero's artifacts, each made from its catalogue entry and held by a hero in a fight:
// the stance control's count and lunge, and what each does when stances are entered.
#include <string>

#include "tests/game/artifact/artifact_world.h"

namespace stance_artifacts_test {

using namespace zvs;

// A card as the extra plays see it: its own two steps, counted.
ZVS_FUNCTION_OF(StanceTestCard, PrePlay) { self[v<"log">] = Value(self[v<"log">]) + Value("pre;"); }
ZVS_FUNCTION_OF(StanceTestCard, Play) { self[v<"log">] = Value(self[v<"log">]) + Value("play;"); }

}  // namespace stance_artifacts_test

namespace game_test {
namespace stance_artifacts_test {

using namespace zvs;
namespace t = ::stance_artifacts_test;

constexpr double kIdle = 100;

class StanceArtifacts : public ArtifactWorld {
protected:
    void SetUp() override {
        SpellWorld::SetUp();
        if (HasFatalFailure()) return;
        SetUpCatalogueAndHero(100, kIdle);
        ClearCalls();
    }
    void Stance(double kind) { Spell(hero.Get(), v<"Stance">).Call(v<"Play">, kind); }
    Value Rat() { return Join("rat", 100, 1, kIdle, "Evil"); }
};

TEST_F(StanceArtifacts, EachEntryMakesItsArtifactWithItsNumbersAndText) {
    struct Case {
        const char* member;
        const char* item;
        const char* text;  // after the heading line
        const char* buff;  // the name of its buff once held
    };
    const Case cases[] = {
        {"Stances", "ArtifactStances", "Stances1 50 Stances2 2 Stances3 300 Stances4 2 Stances5", "StanceControl"},
        {"AttackAndDodgeForAttackStance", "ArtifactAttackAndDodgeForAttackStance",
         "AttackAndDodgeForAttackStance1 3 AttackAndDodgeForAttackStance2", ""},
        {"BuffCoolStance", "ArtifactBuffCoolStance", "BuffCoolStance", ""},
        {"BuffParry", "ArtifactBuffParry", "BuffParry", ""},
        {"BuffDefense", "ArtifactBuffDefense", "BuffDefense", ""},
        {"SpdUpForChangeStance", "ArtifactSpdUpForChangeStance", "SpdUpForChangeStance1 100 SpdUpForChangeStance2 2 SpdUpForChangeStance3", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        const Value entry = Entry(c.member);
        ASSERT_TRUE(Value(entry[v<"Artifact">]).IsMethod()) << "no longer refused by name";
        const Value artifact = Hold(c.member);
        EXPECT_TRUE(top->Call(fn<"is_instanceof">, artifact, ScriptByName(c.item)).AsBool());
        EXPECT_EQ(Text(artifact.Call(v<"Text">)), std::string("Artifact\n") + c.text);
        EXPECT_EQ(Text(Value(artifact[v<"ArtifactBuff">])[v<"Name">]), c.buff);
    }
}

// Every stance entered counts, a repeat or a leave does not; the fight's end starts it again.
// A parried attacker draws the hero's lunge onto it.
TEST_F(StanceArtifacts, TheStanceControlCountsTheStancesOfAFight) {
    Hold("Stances");
    const Value control = BuffNamed(hero.Get(), "StanceControl");
    ASSERT_NE(control, Value(noone));
    struct Step {
        double kind, count;
    };
    for (const Step& s : {Step{0, 1}, Step{1, 2}, Step{1, 2}, Step{2, 3}, Step{3, 3}}) {
        SCOPED_TRACE(s.kind);
        Stance(s.kind);
        EXPECT_EQ(Number(control[v<"StanceCount">]), s.count);
    }
    EndFight();
    EXPECT_EQ(Number(control[v<"StanceCount">]), 0);
    Value rat = Rat();
    rat[v<"x">] = 300;
    rat[v<"y">] = 120;
    Value owner = hero.Get();
    owner[v<"attacker">] = rat;
    Value(owner[v<"Buffs">]).Call(v<"TriggerParry">);
    EXPECT_EQ(Number(Value(owner[v<"Draw">])[v<"XDraw">]), 300);
    EXPECT_EQ(Number(Value(owner[v<"Draw">])[v<"YDraw">]), 120);
    owner[v<"attacker">] = noone;
    Value(owner[v<"Buffs">]).Call(v<"TriggerParry">);
    EXPECT_EQ(Number(Value(owner[v<"Draw">])[v<"XDraw">]), 300) << "no attacker, no lunge";
}

// The attack stance alone brings dodge and an attack; the others nothing.
TEST_F(StanceArtifacts, TheAttackStanceBringsDodgeAndAnAttack) {
    Spy(hero.Get(), "Dodge");
    Spy(hero.Get(), "Attack");
    Hold("AttackAndDodgeForAttackStance");
    struct Step {
        double kind;
        const char* cast;
    };
    for (const Step& s : {Step{1, ""}, Step{2, ""}, Step{0, "Dodge(3);Attack();"}, Step{4, ""}}) {
        SCOPED_TRACE(s.kind);
        Stance(s.kind);
        EXPECT_EQ(Casts(), s.cast);
    }
}

// In the coolio stance every card acts twice; in any other, or in none, once.
TEST_F(StanceArtifacts, TheCoolStanceDoublesEveryCard) {
    Hold("BuffCoolStance");
    Value card = top->Struct({{v<"log">, ""}});
    card[v<"PrePlay">] = top->Method(t::m::StanceTestCard::PrePlay, card.Object());
    card[v<"Play">] = top->Method(t::m::StanceTestCard::Play, card.Object());
    struct Step {
        double kind;
        const char* extra;
    };
    for (const Step& s : {Step{3, ""}, Step{0, ""}, Step{2, "pre;play;"}}) {
        SCOPED_TRACE(s.kind);
        Stance(s.kind);
        card[v<"log">] = "";
        const Value listeners = Value(Fight()[v<"ListBuffCardPlay">]).Call(v<"GetArray">);
        for (Value buff : listeners.Elements()) buff.Call(v<"CardPlay">, card);
        EXPECT_EQ(Text(card[v<"log">]), s.extra);
    }
}

// While parrying, an attacker's hit is cancelled for a point of attack that lasts the fight;
// a hit with no attacker, or with no parry, is not.
TEST_F(StanceArtifacts, ParriedHitsAreCancelledForAttack) {
    Hold("BuffParry");
    const Value rat = Rat();
    struct Case {
        const char* what;
        bool parrying, byRat;
        double hp, attack;
    };
    const Case cases[] = {
        {"no parry", false, true, 97, 5},
        {"parrying", true, true, 97, 6},
        {"no attacker", true, false, 94, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.parrying && BuffNamed(hero.Get(), "Parry") == Value(noone)) NamedBuff(hero.Get(), "Parry");
        if (c.byRat) hero.Get().Call(v<"GetDamage">, 3, rat);
        else hero.Get().Call(v<"GetDamage">, 3);
        Frames(1);
        EXPECT_EQ(Hp(hero.Get()), c.hp);
        EXPECT_EQ(Stat(hero.Get(), v<"Attack">), c.attack);
    }
}

// Parry gains doubled in the defense stance only.
TEST_F(StanceArtifacts, TheDefenseStanceDoublesParryGains) {
    Hold("BuffDefense");
    for (double kind : {0.0, 1.0}) {
        SCOPED_TRACE(kind);
        Stance(kind);
        Frames(1);
        EXPECT_EQ(Number(StatOf(hero.Get(), v<"Parry">).Call(v<"ColculateAdd">, 2)), kind == 1 ? 4 : 2);
    }
}

// Every stance entered gives its own two-second burst of speed; bursts add up.
TEST_F(StanceArtifacts, EveryStanceEnteredSpeedsTheHeroUp) {
    Spy(hero.Get(), "AttackSpeedUp");
    Hold("SpdUpForChangeStance");
    Stance(0);
    Stance(1);
    EXPECT_EQ(Casts(), "AttackSpeedUp(1,2,1);AttackSpeedUp(1,2,1);");
}

}  // namespace stance_artifacts_test
}  // namespace game_test
