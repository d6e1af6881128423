// The fight controller: its creation, its frame (frozen while play is suspended), the run start
// with its potions and New Game Plus artifact, the fight start, and the state machine from the
// run through the approach and the fight to victory, death, the post-fight hand-over and the next
// floor.
#include <algorithm>
#include <string>

#include "tests/game/fight/fight_scene_world.h"

namespace fight_controller_test {

using namespace zvs;

// A potion whose Equip is recorded with its level.
ZVS_CONSTRUCTOR(ScenePotion) {}
ZVS_METHOD(ScenePotion, Init) {}
ZVS_METHOD(ScenePotion, Equip) {
    Obj global = Global();
    global[v<"test_calls">] = Value(global[v<"test_calls">]) + Value("potion ") + Value(self[v<"Name">]) + Value(";");
}
// The C4 artifact, equipped on a hero without its buff.
ZVS_CONSTRUCTOR(SceneC4) {}
ZVS_METHOD(SceneC4, Init) {}
ZVS_METHOD(SceneC4, Equip) {
    Obj global = Global();
    global[v<"test_calls">] = Value(global[v<"test_calls">]) + Value("c4;");
}
// The rebirth buff: back with 7 hit points.
ZVS_FUNCTION_OF(SceneRebirth, GetHp) { return Value(7); }
// The run lost with a dialogue starting at once, as the tutorial's last lesson starts one: play
// stands still from the fall's own step on.
ZVS_FUNCTION_OF(SceneDialogue, LoseLevel) { Global()[v<"GameState">] = 2; }
// A card of the hand that draws nothing.
ZVS_CONSTRUCTOR(SceneCard) { Inherit(script<"StructCard">); }
ZVS_METHOD(SceneCard, DrawGui) {}
ZVS_METHOD(SceneCard, DrawGuiPointed) {}

}  // namespace fight_controller_test

namespace game_test {
namespace fight_controller_test {

using namespace zvs;

class FightController : public FightSceneWorld {
protected:
    void SetUp() override {
        FightSceneWorld::SetUp();
        hero = Fight()[v<"Hero">].Read();
    }
    void Change(const VarName& state) { States().Call(v<"Change">, StateOf(state)); }
    Value Rebirth() {
        const Value buff = top->New(script<"Buff">);
        buff[v<"Name">] = "Rebirth";
        buff[v<"GetHp">] = top->Method(::fight_controller_test::m::SceneRebirth::GetHp, buff.Object());
        buff.Call(v<"Init">, hero.Get());
        return buff;
    }
    static double Number(const Value& v) { return v.AsReal(); }
    // A fallen fighter, still aiming at the hero (the dead are updated with the living).
    Value Body(const char* name) {
        const Value body = Fighter(name, 1, 1, 1, "Evil");
        body[v<"Target">] = hero.Get();
        return body;
    }
    Rooted hero;
};

// Creation: the chosen class's hero, placed and alone; the lists empty; a dead placeholder; no
// state yet, and a frame without one still drains the clear queue.
TEST_F(FightController, CreateBuildsTheHeroListsAndAMachineWithoutAState) {
    EXPECT_EQ(Text(hero.Get()[v<"Name">]), "BombGuy");
    EXPECT_EQ(Number(hero.Get()[v<"x">]), 152);
    EXPECT_EQ(Number(Fight()[v<"Fighters">].Call(v<"Length">)), 0);
    EXPECT_TRUE(Value(Fight()[v<"dead_dummy">][v<"IsDead">]).AsBool());
    EXPECT_EQ(Number(States()[v<"Current">]), noone);
    const Value queued = Listener("queued");
    Fight()[v<"ListBuffClear">].Call(v<"Add">, queued);
    RunFrames(1);
    EXPECT_EQ(Calls(), "queued:PostClear;");
    EXPECT_EQ(Number(Fight()[v<"ListBuffClear">].Call(v<"Length">)), 0);
}

// Suspended play freezes the fight: no state update, no timeless buff, the queue kept; in the
// death and victory screens the timeless buffs rest.
TEST_F(FightController, TheStepFreezesWhilePlayIsSuspended) {
    const Value timeless = Listener("clock");
    timeless.Call(v<"SubTimelessUpdate">);
    top->Call(script<"AddFighter">, hero.Get());
    Change(v<"Run">);
    Obj global(GlobalStruct_Get());
    global[v<"GameState">] = 1;
    const Value background = Value(11);
    const double x = Number(background[v<"x">]);
    Fight()[v<"ListBuffClear">].Call(v<"Add">, Listener("queued"));
    RunFrames(2);
    EXPECT_EQ(Calls(), "");
    EXPECT_EQ(Number(background[v<"x">]), x);
    global[v<"GameState">] = 0;
    RunFrames(1);
    EXPECT_EQ(Calls(), "clock:TimelessUpdate;queued:PostClear;");
    ClearCalls();
    Change(v<"Win">);
    RunFrames(1);
    EXPECT_EQ(Calls(), "");
}

// GameStart: the hero joins; the potions are paid slot by slot while the gold lasts (or always,
// under communism); New Game Plus gives the C4 artifact back on every update without its buff.
TEST_F(FightController, GameStartPaysForPotionsAndKeepsTheC4Artifact) {
    Obj global(GlobalStruct_Get());
    const Value meta = Value(32);
    auto potion = [&](const char* name, double price) {
        Value prices = top->Call(fn<"array_create">, 0);
        prices.Push(price);
        return top->Struct({{v<"Artifact">, Value(script<"ScenePotion">.Id())},
                            {v<"Sprite">, 1},
                            {v<"Name">, name},
                            {v<"Description">, Value("Description") + Value(name)},
                            {v<"SelectedLvl">, 1},
                            {v<"Price">, prices}});
    };
    struct Case {
        bool potions, communism;
        double gold;
        const char* bought;
        double left;
    } cases[] = {{false, false, 30, "", 30},
                 {true, false, 30, "potion DescriptionA1;", 10},
                 {true, false, 20, "potion DescriptionA1;", 0},
                 {true, true, 10, "potion DescriptionA1;potion DescriptionB1;", -30}};
    for (const Case& c : cases) {
        Value slots = top->Call(fn<"array_create">, 0);
        slots.Push(potion("A", 20));
        slots.Push(Value(noone));
        slots.Push(potion("B", 20));
        meta[v<"PotionPull">] = slots;
        meta[v<"Potion">] = c.potions;
        meta[v<"Communism">] = c.communism;
        global[v<"Gold">] = c.gold;
        ClearCalls();
        Fight().Call(v<"GameStart">);
        EXPECT_EQ(Calls(), c.bought);
        EXPECT_EQ(Number(global[v<"Gold">]), c.left);
    }
    EXPECT_EQ(Number(Fight()[v<"Fighters">].Call(v<"Length">)), 1);

    meta[v<"Potion">] = false;
    meta[v<"PlusMode">] = true;
    meta[v<"Artifacts">][v<"C4">] = top->Struct({{v<"Artifact">, Value(script<"SceneC4">.Id())}, {v<"Sprite">, 1}, {v<"Name">, "C4"},
                                                {v<"Index">, 0}, {v<"Id">, 0}, {v<"Curse">, false}});
    Fight().Call(v<"GameStart">);
    EXPECT_EQ(Number(Fight()[v<"ListActiveEvent">].Call(v<"Length">)), 1);
    Change(v<"Run">);
    ClearCalls();
    RunFrames(2);
    EXPECT_EQ(Calls(), "c4;c4;");
}

// Run: the hero speeds up by 0.2 a frame to 3 once its run is under way; the background scrolls
// at its speed times the time scale; a body exactly a view's width off stays, one past it goes.
TEST_F(FightController, RunScrollsTheSceneAndDropsBodiesOffTheView) {
    top->Call(script<"AddFighter">, hero.Get());
    Change(v<"Run">);
    hero.Get()[v<"Spd">] = 0;
    Obj global(GlobalStruct_Get());
    global[v<"TimeCoefficient">] = 0.5;
    const Value background = Value(11);
    const Value near = Body("near"), far = Body("far");
    near[v<"Draw">][v<"XOffset">] = -455 + 0.25;
    far[v<"Draw">][v<"XOffset">] = -455 + 0.2;
    for (const Value& body : {near, far}) {
        Fight()[v<"Deads">].Call(v<"Add">, body);
        top->Call(script<"AddFighterDraw">, body);
    }
    double speeds[16];
    for (double& speed : speeds) {
        hero.Get()[v<"Draw">][v<"run_index">] = 5;
        const double x = Number(background[v<"x">]);
        RunFrames(1);
        speed = Number(hero.Get()[v<"Spd">]);
        EXPECT_NEAR(x - Number(background[v<"x">]), speed * 0.5, 1e-5);  // the background's x is single precision
    }
    for (int i = 1; i < 15; ++i) EXPECT_NEAR(speeds[i], std::min(3.0, speeds[i - 1] + 0.2), 1e-9) << i;
    EXPECT_EQ(speeds[15], 3);
    EXPECT_EQ(Number(Fight()[v<"Deads">].Call(v<"Length">)), 0);
    global[v<"TimeCoefficient">] = 1;
}

// The run ends itself: the level won moves to Win; a hero dead without a rebirth loses the run
// once; with one it lies 60 frames and comes back in the 61st with the buff's hit points.
TEST_F(FightController, TheRunEndsInVictoryDeathOrRebirth) {
    top->Call(script<"AddFighter">, hero.Get());
    Change(v<"Run">);
    const Value control = Control()[v<"State">];
    control[v<"Current">] = control[v<"WinLevel">];
    RunFrames(1);
    EXPECT_TRUE(In(v<"Win">));

    control[v<"Current">] = control[v<"Fighting">];
    Change(v<"Run">);
    Rebirth();
    Fight()[v<"time">] = 0;
    hero.Get().Call(v<"Died">);
    RunFrames(60);
    EXPECT_TRUE(Value(hero.Get()[v<"IsDead">]).AsBool());
    RunFrames(1);
    EXPECT_FALSE(Value(hero.Get()[v<"IsDead">]).AsBool());
    EXPECT_TRUE(In(v<"Run">));

    ClearCalls();
    hero.Get().Call(v<"Died">);
    RunFrames(3);
    EXPECT_TRUE(In(v<"Dead">));
    EXPECT_EQ(Calls().find("lose;"), Calls().rfind("lose;"));
    EXPECT_NE(Calls().find("lose;"), std::string::npos);
}

// A hero who falls for good takes his cards off the scene with him: the card pointed at or held
// goes back to the hand (the selector idle, its glow gone) and the animations of his cards end,
// even when play stands still from the fall on (a dialogue, which holds the hand's and the
// foreground's steps). A hero a rebirth brings back keeps them.
TEST_F(FightController, AHeroWhoFallsLetsGoOfHisCardsAndEndsTheirAnimations) {
    struct Case {
        const char* state;
        bool rebirth;
    } cases[] = {{"Select", false}, {"Point", false}, {"Select", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.state) + (c.rebirth ? " with a rebirth" : ""));
        hero.Get()[v<"IsDead">] = false;
        top->Call(script<"AddFighter">, hero.Get());
        const Value enemy = Enemy("boss");
        Change(v<"PreFight">);
        Change(v<"Fighting">);
        if (c.rebirth) Rebirth();
        const Value card = top->New(script<"SceneCard">);
        card[v<"X">] = 200;
        card[v<"Y">] = 200;
        Value(Hand()[v<"Cards">]).Call(v<"Add">, card);
        const Value selector = Hand()[v<"Selector">];
        selector[v<"Pointed">] = card;
        if (std::string(c.state) == "Select") selector[v<"Selected">] = card;
        selector[v<"State">] = c.state;
        card.Call(v<"SubBloom">);
        const Value played = top->New(script<"SceneCard">);
        // Held through the frames below, where nothing of the game's may hold it any more.
        const Rooted animation = top->New(script<"StructCardPlayAnimation">, played, 589);
        const Value foreground = Value(7);
        const Value bloom = top->Global()[v<"BloomCard">][v<"BloomList">];

        const Rooted lose = Value(Control()[v<"LoseLevel">]);
        Control()[v<"LoseLevel">] = top->Method(::fight_controller_test::m::SceneDialogue::LoseLevel, Obj());
        hero.Get()[v<"Stat">][v<"Hp">].Call(v<"Set">, 0);
        hero.Get().Call(v<"Died">);
        RunFrames(c.rebirth ? 1 : 4);
        Control()[v<"LoseLevel">] = lose.Get();
        const bool kept = c.rebirth;
        EXPECT_EQ(Text(selector[v<"State">]), kept ? c.state : "Idle");
        EXPECT_EQ(Value(selector[v<"Pointed">]) == card, kept);
        EXPECT_EQ(Value(selector[v<"Selected">]) == card, kept && std::string(c.state) == "Select");
        EXPECT_EQ(bloom.Call(v<"Find">, card) != Value(-1), kept);
        for (const VarName* list : std::initializer_list<const VarName*>{&v<"ListDrawGui">, &v<"ListUpdate">})
            EXPECT_EQ(Value(foreground[*list]).Call(v<"Find">, animation) != Value(-1), kept);
        EXPECT_EQ(Value(Hand()[v<"Cards">]).Call(v<"Find">, card) != Value(-1), true);

        top->Global()[v<"GameState">] = 0;
        for (const VarName* list : std::initializer_list<const VarName*>{&v<"ListDrawGui">, &v<"ListUpdate">}) Value(foreground[*list]).Call(v<"Remove">, animation);
        if (Value(selector[v<"Pointed">]) != Value(noone)) selector.Call(v<"Unpointed">, Value(selector[v<"Pointed">]));
        Value(Hand()[v<"Cards">]).Call(v<"Clear">);
        top->Call(script<"RemoveFighter">, enemy);
        top->Call(script<"RemoveFighter">, hero.Get());
        const Value rebirth = hero.Get()[v<"Buffs">].Call(v<"FindByName">, "Rebirth");
        if (rebirth != Value(noone)) rebirth.Call(v<"End">);
    }
}

// The approach: the hero takes the enemy picked on the break screen, cards may be played, the
// fallen of the last fight go; the enemies scroll in at the hero's speed and the fight begins
// when the target stands in its place. An encounter over before it starts goes to PostFight and
// never into Fighting.
TEST_F(FightController, TheApproachBringsTheEnemiesInAndStartsTheFight) {
    top->Call(script<"AddFighter">, hero.Get());
    const Value rat = Enemy("rat"), bat = Enemy("bat");
    Value(9)[v<"SelectedFighter">] = 1;
    for (const Value& enemy : {rat, bat}) enemy[v<"Draw">][v<"XOffset">] = 9;
    const Value body = Body("old");
    Fight()[v<"Deads">].Call(v<"Add">, body);
    hero.Get()[v<"Spd">] = 3;
    Change(v<"PreFight">);
    EXPECT_TRUE(Value(hero.Get()[v<"Target">]) == bat);
    EXPECT_TRUE(Value(Hand()[v<"CanUse">]).AsBool());
    EXPECT_EQ(Number(Fight()[v<"Deads">].Call(v<"Length">)), 0);
    RunFrames(2);
    EXPECT_EQ(Number(bat[v<"Draw">][v<"XOffset">]), 3);
    EXPECT_TRUE(In(v<"PreFight">));
    EXPECT_FALSE(Value(Hand()[v<"CanPlay">]).AsBool());
    RunFrames(1);
    EXPECT_TRUE(In(v<"Fighting">));
    EXPECT_TRUE(Value(Hand()[v<"CanPlay">]).AsBool());
    EXPECT_EQ(Number(hero.Get()[v<"Spd">]), 0);

    for (const Value& enemy : {rat, bat}) top->Call(script<"RemoveFighter">, enemy);
    Change(v<"PreFight">);
    RunFrames(1);
    EXPECT_TRUE(In(v<"PostFight">));
    RunFrames(2);
    EXPECT_TRUE(In(v<"PostFight">));
}

// The fight's end: the last enemy down stops the fight (the good side disarmed, the fight-end
// buffs told, plays held), a boss stage heals half the most hit points rounded up, the pause
// hands over after 30 frames and then every frame; a hero falling with the last enemy ends in
// Dead, or comes back at once with a rebirth.
TEST_F(FightController, TheFightEndsInThePostFightPauseOrInDeath) {
    struct Case {
        int stageType;
        bool heroFalls, rebirth;
        const char* end;
        double hp;
    } cases[] = {{0, false, false, "PostFight", 10}, {2, false, false, "PostFight", 25}, {0, true, false, "Dead", 0},
                 {0, true, true, "PostFight", 7}};
    for (const Case& c : cases) {
        Value(33)[v<"CurrentEvent">][v<"Type">] = c.stageType;
        top->Call(script<"AddFighter">, hero.Get());
        hero.Get()[v<"Stat">][v<"Hp">].Call(v<"Init">, 30);
        hero.Get()[v<"Stat">][v<"Hp">].Call(v<"Set">, 10);
        hero.Get()[v<"IsDead">] = false;
        hero.Get()[v<"Stat">][v<"Armor">].Call(v<"Set">, 5);
        const Value enemy = Enemy("last");
        Change(v<"PreFight">);
        Change(v<"Fighting">);
        const Value listener = Listener("end");
        listener.Call(v<"SubFightEnd">);
        if (c.rebirth) Rebirth();
        ClearCalls();
        top->Call(script<"RemoveFighter">, enemy);
        if (c.heroFalls) {
            hero.Get()[v<"Stat">][v<"Hp">].Call(v<"Set">, 0);
            hero.Get().Call(v<"Died">);
        }
        RunFrames(1);
        EXPECT_EQ(Text(Value(States()[v<"Current">]) == StateOf(v<"Dead">) ? Value("Dead") : Value("PostFight")), c.end);
        EXPECT_TRUE(In(v<"PostFight">) || In(v<"Dead">));
        EXPECT_NE(Calls().find("end:FightEnd;"), std::string::npos) << Calls();
        EXPECT_EQ(Calls().find("lose;") != std::string::npos, std::string(c.end) == "Dead");
        if (!c.heroFalls) {
            EXPECT_EQ(Number(hero.Get()[v<"Stat">][v<"Armor">].Call(v<"Get">)), 0);
        }
        EXPECT_FALSE(Value(Hand()[v<"CanPlay">]).AsBool());
        if (std::string(c.end) == "PostFight") {
            EXPECT_NEAR(Number(hero.Get()[v<"Stat">][v<"Hp">].Call(v<"Get">)), c.hp, 1e-9);
            EXPECT_FALSE(Value(Hand()[v<"CanUse">]).AsBool());
            ClearCalls();
            RunFrames(29);
            EXPECT_EQ(Calls(), "");
            RunFrames(3);
            EXPECT_EQ(Calls(), "next;next;next;");
        }
        top->Call(script<"RemoveFighter">, hero.Get());
    }
}

// The death sequence: slow motion held for 59 frames, the scene still for 30, then the veil
// reaching full black 10 frames later with the hero at the view's centre.
TEST_F(FightController, DeathHoldsSlowMotionThenDrawsTheVeil) {
    top->Call(script<"AddFighter">, hero.Get());
    Change(v<"Dead">);
    ClearCalls();
    RunFrames(29);
    EXPECT_EQ(Number(Fight()[v<"dead_alpha">]), 0);
    RunFrames(1);
    EXPECT_NEAR(Number(Fight()[v<"dead_alpha">]), 0.1, 1e-9);
    RunFrames(9);
    EXPECT_NEAR(Number(Fight()[v<"dead_alpha">]), 1, 1e-9);
    EXPECT_EQ(Number(hero.Get()[v<"x">]), 227.5);
    RunFrames(30);
    std::string slows = Calls();
    size_t count = 0;
    for (size_t at = slows.find("slow 0.20;"); at != std::string::npos; at = slows.find("slow 0.20;", at + 1)) ++count;
    EXPECT_EQ(count, 59u) << slows.substr(0, 200);
    Drawn();
    RunFrames(1);
    EXPECT_NE(Drawn().find("rect 0 0 455 256 0;"), std::string::npos);
}

// The next floor: bodies scroll off at 3 a frame and go in the frame their offset passes minus
// the view's width; fighters and background follow the run controller's vertical offset.
TEST_F(FightController, TheNextFloorScrollsTheFallenAway) {
    const Value body = Body("old");
    Fight()[v<"Deads">].Call(v<"Add">, body);
    top->Call(script<"AddFighterDraw">, body);
    Control()[v<"yOffset">] = 12;
    Change(v<"NextFloor">);
    RunFrames(151);
    EXPECT_EQ(Number(Fight()[v<"Deads">].Call(v<"Length">)), 1);
    EXPECT_EQ(Number(body[v<"Draw">][v<"YOffset">]), 12);
    EXPECT_EQ(Number(Value(11)[v<"y">]), 12);
    RunFrames(1);
    EXPECT_EQ(Number(Fight()[v<"Deads">].Call(v<"Length">)), 0);
    EXPECT_EQ(Value(Fight()[v<"draw_fighters">]).Length(), 0);
}

// The clear queue: each queued buff cleared once and dropped; one queued meanwhile waits for the
// next step.
ZVS_FUNCTION_OF(SceneChain, PostClear) { Value(self[v<"next">]).Call(v<"End">); }
TEST_F(FightController, ClearBuffDrainsTheQueueAsItStood) {
    const Value first = top->New(script<"Buff">);
    const Value second = Listener("second");
    first[v<"next">] = second;
    first[v<"PostClear">] = top->Method(m::SceneChain::PostClear, first.Object());
    first.Call(v<"SubCardPlay">);
    second.Call(v<"SubCardPlay">);
    first.Call(v<"End">);
    Fight().Call(v<"ClearBuff">);
    EXPECT_EQ(Number(Fight()[v<"ListBuffCardPlay">].Call(v<"Length">)), 1);
    EXPECT_EQ(Number(Fight()[v<"ListBuffClear">].Call(v<"Length">)), 1);
    Fight().Call(v<"ClearBuff">);
    EXPECT_EQ(Number(Fight()[v<"ListBuffCardPlay">].Call(v<"Length">)), 0);
    Fight().Call(v<"ClearBuff">);
    EXPECT_EQ(Number(Fight()[v<"ListBuffClear">].Call(v<"Length">)), 0);
}

}  // namespace fight_controller_test
}  // namespace game_test
