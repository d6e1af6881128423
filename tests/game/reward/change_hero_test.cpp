// The hero change: which heroes are offered, their rows, picking and confirming by pointer and by
// the gamepad's triangle and square, keeping the current hero, and the fighter exchange at the
// next floor (items, buffs and hand moved to the new fighter).
#include <string>

#include "tests/game/reward/reward_world.h"

namespace game_test {
namespace {

using namespace zvs;
using namespace objects;

class HeroChange : public RewardWorld {
protected:
    void SetUp() override {
        RewardWorld::SetUp();
        RunState("ChangeHero");
    }
    static Value Screen() { return Of(oChangeHero); }
    static Value Buttons() { return Value(Screen()[v<"ListBtnHero">]); }
    static Value Button(int32_t i) { return Buttons().Call(v<"Find">, i); }
    // The heroes offered, by their names.
    static std::string Offered() {
        std::string names;
        for (int32_t i = 0; i < Buttons().Call(v<"Length">).AsInt32(); ++i)
            names += (names.empty() ? "" : " ") + Text(Button(i)[v<"Content">][v<"Name">]);
        return names;
    }
    static void Own(int32_t heroClass) {
        Value(Value(Of(Meta)[v<"Heroes">][v<"Save">]).Call(v<"Find">, heroClass))[v<"Available">] = 3;
    }
    void Open(int32_t frames = 3) {
        Screen().Call(v<"Activate">);
        RunFrames(frames);
    }
    void ClickButton(const Value& button) { ClickAt(Value(button[v<"X">]).AsReal(), Value(button[v<"Y">]).AsReal()); }
    // The two action buttons, bottom right and bottom left.
    void ClickNext() { ClickButton(Screen()[v<"btn_play">]); }
    void ClickKeep() { ClickButton(Screen()[v<"btn_current">]); }
};

// Offered: the owned heroes of the built classes (0 to 13) not played in this run; once each has
// been played nothing is offered and the run goes on with the current hero at once.
TEST_F(HeroChange, OnlyOwnedHeroesNotYetPlayedAreOffered) {
    Open();
    EXPECT_EQ(Offered(), "Knight") << "not the locked archer, the hero played, nor the spare beyond the built classes";
    ClickButton(Button(0));
    ClickNext();
    EXPECT_EQ(Calls().find("ChangeHero.Event;") != std::string::npos, true);
    ClearCalls();
    Screen().Call(v<"Activate">);
    EXPECT_FALSE(Screen()[v<"Active">].AsBool());
    EXPECT_TRUE(Screen()[v<"CurrentHero">].AsBool());
    EXPECT_EQ(Calls(), "ChangeHero.Event;");
}

// Up to five in one row on the view's middle; six fill the row one button higher; the seventh on
// start a second row under the first button and keep going right.
TEST_F(HeroChange, HeroesStandInAFirstRowOfSixAndOneSecondRow) {
    struct Case {
        int offered;  // the first heroes of the catalogue owned, the hero played (11) aside
        int button;   // the index checked
        double x, y;
    } cases[] = {{1, 0, 223.5, 128}, {5, 4, 303.5, 128}, {6, 0, 123.5, 96}, {6, 5, 323.5, 96}, {7, 6, 123.5, 136}, {13, 12, 363.5, 136}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.offered << " offered, button " << c.button);
        for (int32_t h = 0, owned = 0; h < 14; ++h) {
            if (h == 11) continue;
            Value(Value(Of(Meta)[v<"Heroes">][v<"Save">]).Call(v<"Find">, h))[v<"Available">] = owned++ < c.offered ? 3 : 0;
        }
        Open();
        EXPECT_EQ(Buttons().Call(v<"Length">).AsInt32(), c.offered);
        EXPECT_DOUBLE_EQ(Value(Button(c.button)[v<"X">]).AsReal(), c.x);
        EXPECT_DOUBLE_EQ(Value(Button(c.button)[v<"Y">]).AsReal(), c.y);
    }
}

// A pick shows the hero's name and lights "Next"; "Next" makes it the run's hero at once (the
// pools rebuilt for its class) but leaves the fighter for the floor change.
TEST_F(HeroChange, NextAppliesThePickedHeroToTheMetaStateAndThePools) {
    Own(2);
    Open();
    EXPECT_EQ(Offered(), "Knight Archer");
    const Value fighter = Hero();
    EXPECT_DOUBLE_EQ(Value(Screen()[v<"btn_play">][v<"Color">]).AsReal(), 0x808080);
    ClickNext();
    EXPECT_EQ(Calls().find("ChangeHero.Event;"), std::string::npos) << "nothing picked: Next does nothing";
    ClickButton(Button(0));
    EXPECT_TRUE(Value(Screen()[v<"SelectedBtn">]) == Button(0));
    RunFrames(1);
    EXPECT_DOUBLE_EQ(Value(Button(0)[v<"Scale">]).AsReal(), 1.2);
    EXPECT_DOUBLE_EQ(Value(Screen()[v<"btn_play">][v<"Color">]).AsReal(), 0xFFFFFF);
    EXPECT_NE(Draws().find("text 'Knight' 227.5 179.2 0.25;"), std::string::npos);
    ClickButton(Button(1));  // the pick moves
    EXPECT_TRUE(Value(Screen()[v<"SelectedBtn">]) == Button(1));
    ClickButton(Button(0));
    ClearCalls();
    ClickNext();
    EXPECT_FALSE(Screen()[v<"Active">].AsBool());
    EXPECT_EQ(Calls(), "ChangeHero.Event;");
    EXPECT_EQ(Value(Of(Meta)[v<"HeroChosen">]).AsInt32(), 0);
    EXPECT_EQ(Names(Pool()[v<"Cards">]), "Lance");
    EXPECT_EQ(Names(Pool()[v<"Artifacts">]), "Shield");
    EXPECT_EQ(Names(Screen()[v<"UsedPull">]), "Bomber Knight");
    EXPECT_TRUE(Hero() == fighter);
    EXPECT_FALSE(Screen()[v<"CurrentHero">].AsBool());
}

// "CurrentHero" keeps the hero even with a pick: nothing of the pick is applied.
TEST_F(HeroChange, KeepingTheCurrentHeroAppliesNothing) {
    Open();
    ClickButton(Button(0));
    ClickKeep();
    EXPECT_FALSE(Screen()[v<"Active">].AsBool());
    EXPECT_TRUE(Screen()[v<"CurrentHero">].AsBool());
    EXPECT_EQ(Value(Of(Meta)[v<"HeroChosen">]).AsInt32(), 11);
    EXPECT_EQ(Names(Screen()[v<"UsedPull">]), "Bomber");
    const Value fighter = Hero();
    Screen().Call(v<"SetNewHero">);
    EXPECT_TRUE(Hero() == fighter);
}

// The gamepad: the triangle confirms only with a pick, the square keeps the hero at any time; both
// prompts stand 12 left of their buttons.
TEST_F(HeroChange, TheTriangleConfirmsAPickAndTheSquareKeeps) {
    Own(2);
    UseRealPads();
    Open();
    const Value play = Screen()[v<"btn_play">];
    const std::string drawn = Draws();
    const std::string triangle = "sprite 934 3 " + std::to_string(int(Value(play[v<"X">]).AsReal() - Value(play[v<"Width">]).AsReal() / 2 - 12));
    EXPECT_NE(drawn.find(triangle), std::string::npos) << drawn;
    EXPECT_NE(drawn.find("sprite 934 2 "), std::string::npos);
    PadTap(kTriangle);
    EXPECT_TRUE(Screen()[v<"Active">].AsBool());
    MoveTo(Value(Button(1)[v<"X">]).AsReal(), Value(Button(1)[v<"Y">]).AsReal());
    PadTap(kCross);  // the pointer the stick moves, and the pad's confirm
    EXPECT_TRUE(Value(Screen()[v<"SelectedBtn">]) == Button(1));
    PadTap(kTriangle);
    EXPECT_FALSE(Screen()[v<"Active">].AsBool());
    EXPECT_EQ(Value(Of(Meta)[v<"HeroChosen">]).AsInt32(), 2);
    Open();
    PadTap(kSquare);
    EXPECT_FALSE(Screen()[v<"Active">].AsBool());
    EXPECT_TRUE(Screen()[v<"CurrentHero">].AsBool());
}

// At the floor change the confirmed hero's fighter takes the old one's place with its artifacts,
// gear, active buffs and hand.
TEST_F(HeroChange, TheNewFighterTakesOverItemsBuffsAndHand) {
    const Value old = Hero();
    const Value charm = Call(script<"CreateArtifact">, ArtifactEntry("Charm", 11));
    charm.Call(v<"Equip">);
    const Value helmet = Call(script<"CreateGear">, GearEntry("Helmet", 11, 1));
    helmet.Call(v<"Equip">);
    const Value buff = top->New(script<"Buff">);
    buff[v<"Name">] = "Lasting";
    buff[v<"Owner">] = old;
    buff.Call(v<"SubActvie">);
    const Value card = Call(script<"CreateCard">, CardEntry("Slash", 11));
    card[v<"Hero">] = old;
    Of(oHand).Call(v<"AddToHand">, card);
    Open();
    ClickButton(Button(0));
    ClickNext();
    Screen().Call(v<"SetNewHero">);
    const Value hero = Hero();
    ASSERT_FALSE(hero == old);
    EXPECT_EQ(Text(hero[v<"Name">]), "KnightGuy");
    EXPECT_TRUE(Value(Screen()[v<"old_hero">]) == old);
    EXPECT_TRUE(Value(Screen()[v<"new_hero">]) == hero);
    EXPECT_EQ(Value(Of(Fight)[v<"Fighters">]).Call(v<"Find">, old).AsInt32(), -1);
    EXPECT_NE(Value(Of(Fight)[v<"Fighters">]).Call(v<"Find">, hero).AsInt32(), -1);
    EXPECT_EQ(Names(hero[v<"ListArtifacts">]), "HpRegen Charm") << "its own starting artifact, then the old hero's";
    EXPECT_TRUE(Value(charm[v<"Hero">]) == hero);
    EXPECT_TRUE(Value(hero[v<"ListGear">]).Call(v<"Find">, 1) == helmet);
    EXPECT_TRUE(Value(helmet[v<"Hero">]) == hero);
    EXPECT_TRUE(Value(buff[v<"Owner">]) == hero);
    EXPECT_NE(Value(hero[v<"Buffs">][v<"ListActive">]).Call(v<"Find">, buff).AsInt32(), -1);
    EXPECT_TRUE(Value(card[v<"Hero">]) == hero);
}

// While the run is held nothing reacts, yet the screen is drawn.
TEST_F(HeroChange, AHeldRunFreezesTheScreen) {
    Open();
    top->Global()[v<"GameState">] = 3;
    ClickButton(Button(0));
    EXPECT_TRUE(Value(Screen()[v<"SelectedBtn">]) == Value(noone));
    EXPECT_NE(Draws().find("text 'PickGuy' 227.5 25.6 0.5;"), std::string::npos);
}

}  // namespace
}  // namespace game_test
