// The artifact base through two small test artifacts: thorns that hurt whoever hits the holder
// (counting the hits on its icon), and a charm that gives armour for every card played but keeps
// the buff's default fight end, so it acts in one fight only. Creation's entry mark, playing,
// equipping and taking off (and moving to another holder), the icon and its number, the text.
#include <string>

#include "tests/game/fighter/fight_world.h"

namespace artifact_test {

using namespace zvs;

// function ArtifactTestThorns() : StructArtifact() constructor: Spikes damage back per hit taken.
ZVS_FUNCTION_OF(ArtifactTestThornsBuff, Activate) { self.Call(v<"SubGetDamage">); }
ZVS_FUNCTION_OF(ArtifactTestThornsBuff, GetDamage) {
    self[v<"Hits">] += 1;
    const Value attacker = self[v<"Owner">][v<"attacker">];
    if (attacker != noone) attacker[v<"Stat">][v<"Hp">].Call(v<"Reduce">, self[v<"Creator">][v<"Spikes">]);
}
ZVS_CONSTRUCTOR(ArtifactTestThorns) {
    Inherit(script<"StructArtifact">);
    self[v<"Spikes">] = 2;
    Value buff = New(script<"Buff">);
    buff[v<"Hits">] = 0;
    buff[v<"Activate">] = Method(m::ArtifactTestThornsBuff::Activate, buff.Object());
    buff[v<"GetDamage">] = Method(m::ArtifactTestThornsBuff::GetDamage, buff.Object());
    self[v<"ArtifactBuff">] = buff;
}
ZVS_METHOD(ArtifactTestThorns, Stat) { return Value(self[v<"ArtifactBuff">][v<"Hits">]); }
ZVS_METHOD(ArtifactTestThorns, GetNum) { return Value(self[v<"Spikes">]); }

// function ArtifactTestCharm() : StructArtifact() constructor: Armour per card played, this
// fight only.
ZVS_FUNCTION_OF(ArtifactTestCharmBuff, Activate) {
    self.Call(v<"SubCardPlay">);
    self.Call(v<"SubFightEnd">);
}
ZVS_FUNCTION_OF(ArtifactTestCharmBuff, CardPlay) {
    self[v<"Owner">][v<"Stat">][v<"Armor">].Call(v<"Add">, self[v<"Creator">][v<"Armour">]);
}
ZVS_CONSTRUCTOR(ArtifactTestCharm) {
    Inherit(script<"StructArtifact">);
    self[v<"Armour">] = 3;
    Value buff = New(script<"Buff">);
    buff[v<"Activate">] = Method(m::ArtifactTestCharmBuff::Activate, buff.Object());
    buff[v<"CardPlay">] = Method(m::ArtifactTestCharmBuff::CardPlay, buff.Object());
    self[v<"ArtifactBuff">] = buff;
}

// A text function that shows its arguments: "<a>|<b>|...".
ZVS_FUNCTION_OF(ArtifactTestText, Join) {
    Value joined = "";
    for (int32_t i = 0; i < ArgCount(); ++i) joined = joined + Value(Arg(i)).String() + Value("|");
    return joined;
}

}  // namespace artifact_test

namespace game_test {
namespace artifact_test {

using namespace zvs;
namespace t = ::artifact_test;

class Artifact : public FightWorld {
protected:
    void SetUp() override {
        FightWorld::SetUp();
        hero = Fighter("hero", 60, 5, 1);
        FightObject()[v<"Hero">] = hero.Get();
    }
    // An artifact as the artifact factory makes it: its entry, then Init.
    Value Make(const ScriptName& type, int32_t available = 3) {
        Value artifact = New(type);
        artifact[v<"MetaArtifact">] = top->Struct({{v<"Available">, available}});
        artifact[v<"Sprite">] = 70;
        artifact[v<"Name">] = "Test";
        artifact.Call(v<"Init">);
        return artifact;
    }
    Value Held(const Value& holder) { return holder[v<"ListArtifacts">]; }
    int32_t Count(const Value& list, const Value& what) {
        int32_t n = 0;
        const Value items = list.Call(v<"GetArray">);
        for (int32_t i = 0; i < items.Length(); ++i) n += items[i] == what;
        return n;
    }
    void ClearBuffs() {
        const Value queue = FightObject()[v<"ListBuffClear">];
        const Value queued = queue.Call(v<"GetArray">);
        for (int32_t i = 0; i < queued.Length(); ++i) {
            queued[i].Call(v<"Clear">);
            queue.Call(v<"Remove">, queued[i]);
        }
    }
    void PlayCard() {
        const Value card = top->Struct({{v<"Type">, 2}});
        const Value listeners = FightObject()[v<"ListBuffCardPlay">].Call(v<"GetArray">);
        for (int32_t i = 0; i < listeners.Length(); ++i) listeners[i].Call(v<"CardPlay">, card);
    }
    void FightEnd() {
        const Value listeners = FightObject()[v<"ListBuffFightEnd">].Call(v<"GetArray">);
        for (int32_t i = 0; i < listeners.Length(); ++i) listeners[i].Call(v<"FightEnd">);
    }
    double Armour() { return Value(hero.Get()[v<"Stat">][v<"Armor">]).Call(v<"Get">).AsReal(); }
    Rooted hero;
};

// Made in the fight, an artifact points at the fight's hero; its entry is marked (and saved at
// once) only from state 2.
TEST_F(Artifact, CreationMarksANewEntryOnce) {
    struct Case {
        int32_t available, after;
        const char* calls;
    };
    for (const Case& c : {Case{2, 3, "save 1;"}, Case{3, 3, ""}, Case{0, 0, ""}}) {
        ClearCalls();
        const Value artifact = Make(script<"ArtifactTestCharm">, c.available);
        EXPECT_EQ(Value(artifact[v<"MetaArtifact">][v<"Available">]).AsInt32(), c.after);
        EXPECT_EQ(Calls(), c.calls);
        EXPECT_TRUE(Value(artifact[v<"Hero">]) == hero.Get());
        EXPECT_EQ(Text(artifact.Call(v<"toString">)), "StructDraw");
    }
}

// An artifact is a drawable item: the glide towards its place and the pointed pop-up are the
// drawable base's, the icon and its number its own.
TEST_F(Artifact, AnArtifactIsADrawableItem) {
    Value thorns = Make(script<"ArtifactTestThorns">);
    EXPECT_TRUE(thorns.IsInstanceof(script<"StructDraw">));
    thorns.Call(v<"Update">, 100, 50, 0, 2);
    EXPECT_DOUBLE_EQ(Value(thorns[v<"X">]).AsReal(), 10) << "a tenth of the way";
    EXPECT_DOUBLE_EQ(Value(thorns[v<"Y">]).AsReal(), 5);
    EXPECT_DOUBLE_EQ(Value(thorns[v<"Scale">]).AsReal(), 1.2) << "a fifth of the way";
    EXPECT_TRUE(Value(thorns[v<"DrawGuiPointed">]).IsMethod());
}

// Equip plays the buff on the holder (found there by name) and lists the artifact; with
// Activated set it is listed but its buff stays off; equipped twice, it is listed and heard twice;
// TakeOff queues the buff and unlists one occurrence.
TEST_F(Artifact, EquipPlaysAndListsAndTakeOffQueuesTheBuff) {
    Value thorns = Make(script<"ArtifactTestThorns">);
    Value buff = thorns[v<"ArtifactBuff">];
    buff[v<"Name">] = "Thorns";
    thorns.Call(v<"Equip">);
    EXPECT_TRUE(Value(buff[v<"Creator">]) == thorns);
    EXPECT_TRUE(Value(buff[v<"Owner">]) == hero.Get());
    EXPECT_TRUE(Value(hero.Get()[v<"Buffs">]).Call(v<"FindByName">, "Thorns") == buff);
    EXPECT_EQ(Count(Held(hero.Get()), thorns), 1);

    Value idle = Make(script<"ArtifactTestThorns">);
    idle[v<"Activated">] = true;
    idle.Call(v<"Equip">);
    EXPECT_EQ(Count(Held(hero.Get()), idle), 1);
    EXPECT_EQ(Value(idle[v<"ArtifactBuff">][v<"Owner">]).AsInt32(), noone) << "its buff never started";

    thorns.Call(v<"Equip">);
    const Value hits = hero.Get()[v<"Buffs">][v<"ListGetDamage">];
    EXPECT_EQ(Count(Held(hero.Get()), thorns), 2);
    EXPECT_EQ(Count(hits, buff), 2);
    thorns.Call(v<"TakeOff">);
    EXPECT_EQ(Count(Held(hero.Get()), thorns), 1);
    EXPECT_EQ(Count(FightObject()[v<"ListBuffClear">], buff), 1);
    EXPECT_EQ(Count(hits, buff), 2) << "still subscribed until the fight's clear";
    ClearBuffs();
    EXPECT_EQ(Count(hits, buff), 0);
}

// A mover takes off, clears the fight's queue, sets the new holder and equips; one that skips the
// clear loses the new subscriptions at the next clear.
TEST_F(Artifact, MovingToAnotherHolderNeedsTheClearBetween) {
    const Value thief = Fighter("thief", 30, 1, 1, "Evil");
    Value thorns = Make(script<"ArtifactTestThorns">);
    const Value buff = thorns[v<"ArtifactBuff">];
    thorns.Call(v<"Equip">);
    thorns.Call(v<"TakeOff">);
    ClearBuffs();
    thorns[v<"Hero">] = thief;
    thorns.Call(v<"Equip">);
    EXPECT_EQ(Count(thief[v<"Buffs">][v<"ListGetDamage">], buff), 1);
    EXPECT_EQ(Count(hero.Get()[v<"Buffs">][v<"ListGetDamage">], buff), 0);
    EXPECT_EQ(Count(Held(thief), thorns), 1);
    EXPECT_EQ(Count(Held(hero.Get()), thorns), 0);

    thorns.Call(v<"TakeOff">);
    thorns[v<"Hero">] = hero.Get();
    thorns.Call(v<"Equip">);
    ClearBuffs();
    EXPECT_EQ(Count(Held(hero.Get()), thorns), 1) << "held";
    EXPECT_EQ(Count(hero.Get()[v<"Buffs">][v<"ListGetDamage">], buff), 0) << "but deaf";
}

// In a fight: the thorns answer each hit the holder takes once (not a dodged one) and hurt the
// attacker; the charm gives armour per card in its one fight and nothing after its end.
TEST_F(Artifact, HeldArtifactsAnswerTheFightsEventsOncePerOccasion) {
    Value thorns = Make(script<"ArtifactTestThorns">);
    thorns.Call(v<"Equip">);
    const Value enemy = Fighter("enemy", 100, 4, 1, "Evil");
    top->Call(script<"AddFighter">, hero.Get());
    top->Call(script<"AddFighter">, enemy);
    RunFrames(121);
    EXPECT_EQ(Value(thorns[v<"ArtifactBuff">][v<"Hits">]).AsInt32(), 2);
    EXPECT_EQ(Value(enemy[v<"Stat">][v<"Hp">]).Call(v<"Get">).AsReal(), 100 - 2 * 5 - 2 * 2);
    Value(hero.Get()[v<"Stat">][v<"Dodge">]).Call(v<"Set">, 1);
    RunFrames(60);
    EXPECT_EQ(Value(thorns[v<"ArtifactBuff">][v<"Hits">]).AsInt32(), 2) << "a dodged hit";

    Value charm = Make(script<"ArtifactTestCharm">);
    charm.Call(v<"Equip">);
    PlayCard();
    PlayCard();
    EXPECT_EQ(Armour(), 6);
    FightEnd();
    PlayCard();
    EXPECT_EQ(Armour(), 9) << "ended, it answers until the clear";
    ClearBuffs();
    PlayCard();
    EXPECT_EQ(Armour(), 9) << "then no more, for the rest of the run";
    EXPECT_EQ(Count(Held(hero.Get()), charm), 1) << "still held";
}

// The icon, then its number unless Stat gives noone; 0 is a number.
TEST_F(Artifact, TheIconShowsItsNumberUnlessStatIsNoone) {
    Value charm = Make(script<"ArtifactTestCharm">);
    charm[v<"X">] = 30;
    charm[v<"Y">] = 40;
    charm[v<"Scale">] = 2;
    Drawn();
    charm.Call(v<"DrawGui">);
    EXPECT_EQ(Drawn(), "ext 70 0 30 40 2 2 0 1;");
    Value thorns = Make(script<"ArtifactTestThorns">);
    thorns[v<"X">] = 30;
    thorns[v<"Y">] = 40;
    thorns[v<"Scale">] = 2;
    thorns.Call(v<"DrawGui">);
    const std::string drawn = Drawn();
    EXPECT_EQ(drawn.substr(0, drawn.find(';') + 1), "ext 70 0 30 40 2 2 0 1;");
    EXPECT_NE(drawn.find("text '0' 50 60 0.6 1.67772e+07;"), std::string::npos) << drawn;
}

// The text: the name with up to four numbers (a lone number counts as one); five give none.
TEST_F(Artifact, TheTextTakesUpToFourNumbers) {
    Value thorns = Make(script<"ArtifactTestThorns">);
    thorns[v<"TextFunc">] = top->Method(t::m::ArtifactTestText::Join, Obj());
    struct Case {
        Value numbers;
        const char* text;
    };
    const Case cases[] = {{Value(2), "Test|2|"},
                          {top->Call(fn<"array_create">, 4, 1), "Test|1|1|1|1|"},
                          {top->Call(fn<"array_create">, 5, 1), ""}};
    for (const Case& c : cases) {
        thorns[v<"Spikes">] = c.numbers;
        EXPECT_EQ(Text(thorns.Call(v<"Text">)), c.text);
    }
}

}  // namespace artifact_test
}  // namespace game_test
