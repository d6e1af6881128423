// The mage hero's artifacts, each made from its catalogue entry (the replay one by its
// constructor) and held by a hero in a fight: what each does to the meteorite spell.
#include <string>

#include "tests/game/artifact/artifact_world.h"

namespace game_test {
namespace mage_artifacts_test {

using namespace zvs;

constexpr double kIdle = 100;

class MageArtifacts : public ArtifactWorld {
protected:
    void SetUp() override {
        // A fatal assertion only leaves the function it stands in, so the failure check after this
        // call is what keeps the rest from running on a half-built world.
        SpellWorld::SetUp();
        if (HasFatalFailure()) return;
        SetUpCatalogueAndHero(100, kIdle);
        Obj{GlobalStruct_Get()}[v<"TimeCoefficient">] = 1;
        ClearCalls();
    }
    // Calls CardPlay on the fight's own listeners with an empty struct as the card, so a held
    // artifact hears a play although no real card acts.
    void CardPlayed() {
        const Value card = top->Struct({});
        const Value listeners = Value(Fight()[v<"ListBuffCardPlay">]).Call(v<"GetArray">);
        for (Value buff : listeners.Elements()) buff.Call(v<"CardPlay">, card);
    }
    // Raises only the launch event on the hero's buffs, with noone as its argument; the Meteorite
    // spell itself is not played.
    void Launched() { Value(hero.Get()[v<"Buffs">]).Call(v<"TriggerSpellMeteorite">, noone); }
    Value Meteor() { return StatOf(hero.Get(), v<"MeteorBoy">); }
};

TEST_F(MageArtifacts, EachArtifactHasItsNumbersAndText) {
    struct Case {
        const char* member;  // null: made by its constructor
        const char* item;
        const char* text;  // after the heading line
        bool meteorText;
    };
    // The empty text of the constructor-made entry means its whole text is the heading line.
    const Case cases[] = {
        {"CastForCard", "ArtifactCastForCard", "CastForCard", true},
        {nullptr, "ArtifactMeteorPlayLeftCard", "", true},
        {"IncreaseTargetCastPassiveAdd", "ArtifactIncreaseTargetCastPassiveAdd",
         "IncreaseTargetCastPassiveAdd1 100 IncreaseTargetCastPassiveAdd2", true},
        {"MeteorDamageUp", "ArtifactMeteorDamageUp", "MeteorDamageUp1 100 MeteorDamageUp2", true},
        {"IncreaseCastMeteorOneTarget", "ArtifactIncreaseCastMeteorOneTarget",
         "IncreaseCastMeteorOneTarget1 1 IncreaseCastMeteorOneTarget2", true},
        {"MeteorAttackAdd", "ArtifactMeteorAttackAdd", "MeteorAttackAdd", true},
        {"NothingToCard", "ArtifactNothingToCard", "NothingToCard1 25 NothingToCard2", false},
    };
    // Taken from the hero's own spell before any artifact is made, so the stats text is compared
    // with what the spell says rather than with a copied string.
    const std::string meteor = Text(Spell(hero.Get(), v<"Meteorite">).Call(v<"Text">));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        Value artifact;
        if (c.member) {
            ASSERT_TRUE(Value(Entry(c.member)[v<"Artifact">]).IsMethod()) << "no longer refused by name";
            artifact = Make(c.member);
        } else {
            artifact = Built(c.item);
        }
        EXPECT_TRUE(top->Call(fn<"is_instanceof">, artifact, ScriptByName(c.item)).AsBool());
        EXPECT_EQ(Text(artifact.Call(v<"Text">)), std::string("Artifact\n") + c.text);
        EXPECT_EQ(Text(artifact.Call(v<"TextStats">)), c.meteorText ? meteor : "");
    }
}

// Each card played adds a charge; with one more per cast, two.
TEST_F(MageArtifacts, CardsChargeMeteorites) {
    Spy(hero.Get(), "Meteorite");
    Hold("CastForCard");
    CardPlayed();
    EXPECT_EQ(Casts(), "Meteorite(1);");
    const Value artifact = Hold("IncreaseCastMeteorOneTarget");
    // Splash changes on equipping and on taking off, without a frame in between; ExtraAdd is read
    // only after a frame has run.
    EXPECT_FALSE(Value(Meteor()[v<"Splash">]).AsBool()) << "one target";
    Frames(1);
    EXPECT_EQ(Number(Meteor()[v<"ExtraAdd">]), 1);
    artifact.Call(v<"TakeOff">);
    EXPECT_TRUE(Value(Meteor()[v<"Splash">]).AsBool()) << "taken off, every target again";
}

// Twice the charges, a charge every half second of fight; doubled damage.
TEST_F(MageArtifacts, SlowerMeteoritesChargeThemselvesAndStrongerOnesHitHarder) {
    Spy(hero.Get(), "Meteorite");
    Hold("IncreaseTargetCastPassiveAdd");
    Hold("MeteorDamageUp");
    // At 60 frames a second half a second is 30 frames: 29 fall just short, and two more reach 31,
    // enough for one charge but not for a second at 60.
    Frames(29);
    EXPECT_EQ(Casts(), "");
    Frames(2);
    EXPECT_EQ(Casts(), "Meteorite();") << "half a second of fight";
    EXPECT_DOUBLE_EQ(Number(Meteor()[v<"TargetPercent">]), 2);
    EXPECT_DOUBLE_EQ(Number(Meteor()[v<"CritDamagePercent">]), 2);
    EndFight();
    // Casts() hands over the recorded calls and starts afresh, so this expects exactly one new
    // charge. The total is now 62 frames, past the charge due at 60 and short of the one at 90.
    Frames(31);
    EXPECT_EQ(Casts(), "Meteorite();") << "not ended by the fight";
}

// Each launch adds a point of attack until the run leaves its next-floor state.
TEST_F(MageArtifacts, LaunchesGatherAttackForTheFloor) {
    Hold("MeteorAttackAdd");
    Value states = Instance(6)[v<"State">];
    const Value nextFloor = top->Struct({{v<"Name">, "NextFloor"}});
    // The same struct is passed to stateEnded below, so the state that ends is the very one the
    // run holds as its next floor.
    states[v<"NextFloor">] = nextFloor;
    for (int32_t i = 0; i < 3; ++i) Launched();
    // The fight ends before the attack is read, which shows that the gain outlasts it: 5 of the
    // hero's own and 3 launches make 8.
    EndFight();
    Frames(1);
    EXPECT_EQ(Stat(hero.Get(), v<"Attack">), 8);
    const auto stateEnded = [&](const Value& state) {
        const Value listeners = Value(Fight()[v<"ListBuffStateEnd">]).Call(v<"GetArray">);
        for (Value buff : listeners.Elements()) buff.Call(v<"StateEnd">, state);
    };
    // Another state's end must leave the gain alone; the next-floor state's end then takes all 3
    // points at once, back to 5.
    stateEnded(Value(states[v<"ChangeLevel">]));
    Frames(1);
    EXPECT_EQ(Stat(hero.Get(), v<"Attack">), 8);
    stateEnded(nextFloor);
    Frames(1);
    EXPECT_EQ(Stat(hero.Get(), v<"Attack">), 5);
}

}  // namespace mage_artifacts_test
}  // namespace game_test
