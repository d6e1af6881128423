// The lessons told through the dialogue, in the run room's screens between fights (the game's
// fight controller, hand, card reward and artifact reward) with the dialogue confirmed through the
// runner's real input: which lesson the room picks, the first run's lesson stage by stage with
// its scene changes and hints, a tutorial lost, the gear lesson and target practice; the levels'
// scenes (the dark tutorial's boss fight, the shotgun duel, the lag potion, the swamp's gauntlet);
// then the hub's lesson in the menu room.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "runner/script/code/builtin_kit.h"
#include "runner/script/error/error.h"
#include "tests/game/menu/menu_world.h"
#include "tests/game/reward/reward_world.h"

namespace tutorial_script_test {

using namespace zvs;

void Record(const Value& what) {
    Obj global(GlobalStruct_Get());
    global[v<"test_calls">] = Value(global[v<"test_calls">]) + what + Value(";");
}
ZVS_FUNCTION_OF(TutorialTestControl, WinLevel) { Record(Value("win level")); }
ZVS_FUNCTION_OF(TutorialTestLevel, SetEnemies) { Record(Value("set enemies")); }
ZVS_FUNCTION_OF(TutorialTestMeta, SaveData) { Record(Value("save")); }
ZVS_EVENT(TutorialTestLose, Create, 0) {}
ZVS_EVENT(TutorialTestHub, Create, 0) { self[v<"State">] = 0; }
ZVS_FUNCTION_OF(SceneTestControl, CompleteLevel) { Record(Value("complete level")); }
ZVS_FUNCTION_OF(SceneTestLevel, NextStage) { Record(Value("next stage")); }
ZVS_FUNCTION_OF(SceneTestLevel, CheckEndFloor) { return Obj(GlobalStruct_Get())[v<"test_end_floor">]; }
ZVS_FUNCTION_OF(SceneTestSkill, Init) { Record(Value("evil cards ") + Value(Arg(0)[v<"Name">])); }
ZVS_EVENT(SceneTestBanner, Create, 0) {
    self[v<"stage">] = noone;
    self[v<"spr_boss_approach">] = 0;
}
BUILTIN(FakeGameEnd) { Record(Value("game end")); }
BUILTIN(FakeStopSound) { Record(Value(("stop " + std::to_string(int(RValue_ToReal(args[0])))).c_str())); }

// The lessons' pointers by name, the gear's sprites as the fight world names them.
BUILTIN(FakeAssetIndex) {
    const char* name = argc > 0 ? RValue_StringText(args[0]) : nullptr;
    const char* names[] = {"sGearShirt", "sGearSlotWeapon", "sGearSlotHead", "sGearSlotBoots",
                           "sTutorialPointer", "sTutorialHandHint", "sTutorialShopPointer"};
    result.InitReal(-1);
    for (int i = 0; name && i < 7; ++i)
        if (std::strcmp(name, names[i]) == 0) result.InitReal(i < 4 ? 950 + i : 1200 + i - 4);
}

}  // namespace tutorial_script_test

namespace game_test {
namespace tutorial_script_test {

using namespace zvs;
using namespace objects;
namespace t = ::tutorial_script_test;

constexpr double kPointer = 1200, kHandHint = 1201;

// What the lessons reach of the run: the run controller's WinLevel, the level builder's level
// (its stage) and SetEnemies, the enemy brief's start position, a lose screen, and the meta
// object's catalogue entries, levels and lesson flags.
class TutorialScript : public RewardWorld {
protected:
    void MakeObjects() override {
        RewardWorld::MakeObjects();
        Object(oDialogue.Index(), "oDialogue",
               {{EVENT_CREATE, 0, "zvs_Object_oDialogue_Create_0"},
                {EVENT_STEP, STEP_NORMAL, "zvs_Object_oDialogue_Step_0"},
                {EVENT_STEP, STEP_END, "zvs_Object_oDialogue_Step_2"},
                {EVENT_DRAW, 0, "zvs_Object_oDialogue_Draw_0"}});
        Object(oLose.Index(), "oLose", {{EVENT_CREATE, 0, "zvs_Object_TutorialTestLose_Create_0"}});
    }
    void SetUp() override {
        RewardWorld::SetUp();
        if (HasFatalFailure()) return;
        Function_Replace("asset_get_index", t::FakeAssetIndex);
        const Value control = Of(oControl);
        control[v<"WinLevel">] = top->Method(t::m::TutorialTestControl::WinLevel, control.Object());
        const Value builder = Of(LevelControl);
        builder[v<"Level">][v<"Stage">] = 0;
        builder[v<"SetEnemies">] = top->Method(t::m::TutorialTestLevel::SetEnemies, builder.Object());
        const Value brief = Of(oBrief);
        brief[v<"BriefSetMin">] = -50;
        brief[v<"Alpha">] = 0.5;
        const Value meta = Of(Meta);
        meta[v<"SaveData">] = top->Method(t::m::TutorialTestMeta::SaveData, meta.Object());
        meta[v<"Cards">][v<"BaseAttack">] = CardEntry("BaseAttack", 0);
        meta[v<"Cards">][v<"BaseArmor">] = CardEntry("BaseArmor", 0);
        meta[v<"Gears">][v<"WeaponAttackUp">] = GearEntry("WeaponAttackUp", 0, 0);
        Value levels = meta[v<"Levels">];
        for (const char* name : {"Tutorial", "Town", "DarkTutorial", "Swamp", "Jungle"})
            top->Call(fn<"variable_struct_set">, levels, name, top->Struct({{v<"Name">, name}, {v<"GoldForEnemy">, 2}}));
        meta[v<"Trained">] = false;
        meta[v<"EquipTrained">] = false;
        meta[v<"TargetTrained">] = false;
        Choose("Tutorial");
        // The fight has an enemy for the hero to aim at: strong and slow, it outlasts the test.
        foe = Fighter("foe", 100000, 0, 9999, "Evil");
        Call(script<"AddFighter">, foe.Get());
        Hero().Call(v<"ChooseTarget">, foe.Get());
        ClearCalls();
    }
    void Choose(const char* level) {
        const Value meta = Of(Meta);
        meta[v<"LevelStructChosen">] = top->Call(fn<"variable_struct_get">, meta[v<"Levels">], level);
    }
    // The dialogue as the run room makes it when it starts.
    Value Dialogue() {
        if (!First(oDialogue.Index())) top->Call(fn<"instance_create_depth">, 0, 0, -1000, Of(oDialogue));
        return Of(oDialogue);
    }
    int32_t Stage() { return Value(Dialogue()[v<"stage">]).AsInt32(); }
    bool Showing() { return Value(top->Global()[v<"GameState">]) == Value(2); }
    // The dialogue on screen: its texts with their portrait frames, "Help6/0 Help7/0".
    std::string Said() {
        const Value texts = Dialogue()[v<"showTexts">];
        const Value frames = Dialogue()[v<"showIndex">];
        std::string out;
        for (int32_t i = 0; i < texts.Length(); ++i)
            out += (i ? " " : "") + Text(texts[i]) + "/" + Text(Value(frames[i]));
        return out;
    }
    // Clicks through the dialogue on screen until the game plays again.
    void Dismiss() {
        for (int32_t guard = 0; Showing() && guard < 200; ++guard) {
            Press();
            Release();
        }
        ASSERT_FALSE(Showing());
    }
    // Frames until the dialogue starts (at most limit); the frames it took.
    int32_t UntilShown(int32_t limit) {
        for (int32_t n = 1; n <= limit; ++n) {
            RunFrames(1);
            if (Showing()) return n;
        }
        return -1;
    }
    void FightState(const char* name) {
        const Value machine = Of(Fight)[v<"State">];
        machine[v<"Current">] = top->Call(fn<"variable_struct_get">, machine, name);
    }
    static std::string Offer() { return Names(Of(oCardGiver)[v<"Cards">]); }
    static std::string HandNames() { return Names(Of(oHand)[v<"Cards">]); }
    Value Card(const char* name) { return top->Call(script<"CreateCard">, CardEntry(name, 0)); }

    static double Number(const Value& value) { return value.AsReal(); }
    // The calls of the lessons' own among those recorded: "set enemies;save;win level;".
    std::string Noted() {
        const std::string calls = Calls();
        std::string out;
        for (size_t at = 0; at < calls.size();) {
            const size_t end = calls.find(';', at);
            const std::string call = calls.substr(at, end - at + 1);
            if (call == "set enemies;" || call == "save;" || call == "win level;") out += call;
            at = end == std::string::npos ? calls.size() : end + 1;
        }
        return out;
    }
    // A number as the drawing records show it.
    static std::string Shown(double value) {
        char text[32];
        std::snprintf(text, sizeof text, "%.6g", value);
        return text;
    }

    Rooted foe;
};

// The run room's lesson: the tutorial until the hub's lesson is done, then the gear lesson until
// it is given, target practice in the town; the dark tutorial's and the swamp's scenes win over
// them; nothing for a trained player elsewhere.
TEST_F(TutorialScript, TheRunRoomPicksItsLessonFromTheLevelAndTheFlags) {
    struct Case {
        const char* level;
        bool trained, equipTrained, targetTrained;
        const char* type;
    };
    const Case cases[] = {
        {"Tutorial", false, false, false, "Tutorial"},  {"Tutorial", true, false, false, "TutorialEquip"},
        {"Tutorial", true, true, false, "Noone"},       {"Jungle", false, false, false, "Noone"},
        {"Jungle", true, false, true, "TutorialEquip"}, {"Town", true, false, false, "Target"},
        {"Town", true, true, true, "Noone"},            {"DarkTutorial", false, false, false, "Dark"},
        {"Swamp", true, false, false, "Swamp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.level) + (c.trained ? " trained" : "") + (c.equipTrained ? " equip" : "") +
                     (c.targetTrained ? " target" : ""));
        Choose(c.level);
        const Value meta = Of(Meta);
        meta[v<"Trained">] = c.trained;
        meta[v<"EquipTrained">] = c.equipTrained;
        meta[v<"TargetTrained">] = c.targetTrained;
        EXPECT_EQ(Text(Dialogue()[v<"Type">]), c.type);
        top->Call(fn<"instance_destroy">, Of(oDialogue));
        RunFrames(1);
    }
}

// Before its first dialogue the lesson keeps the hand empty, fighting or not; it waits 200 scaled
// steps of the run's fighting with the first enemy off the view, then the opening dialogue; a
// pause holds its clock, and at half speed the wait lasts 400 frames.
TEST_F(TutorialScript, TheOpeningWaitsTwoHundredStepsOfFighting) {
    Dialogue();
    Of(oHand).Call(v<"AddToHand">, Card("Slash"));
    RunFrames(1);
    EXPECT_EQ(HandNames(), "");
    EXPECT_EQ(Stage(), -1);
    RunFrames(100);
    EXPECT_FALSE(Showing()) << "not fighting yet";
    EXPECT_EQ(Number(Dialogue()[v<"time">]), 0);

    RunState("Fighting");
    RunFrames(50);
    EXPECT_EQ(Number(foe.Get()[v<"Draw">][v<"XOffset">]), 455);
    top->Global()[v<"GameState">] = 1;
    RunFrames(100);
    EXPECT_EQ(Number(Dialogue()[v<"time">]), 50) << "held under the pause";
    top->Global()[v<"GameState">] = 0;
    top->Global()[v<"TimeCoefficient">] = 0.5;
    Of(oHand).Call(v<"AddToHand">, Card("Slash"));
    // 150 steps are left: 300 frames at half speed, and the dialogue in the next.
    EXPECT_EQ(UntilShown(400), 301);
    EXPECT_EQ(HandNames(), "");
    EXPECT_EQ(Said(), "Help1/0 Help2/0 Help3/0 Help4/1");
    EXPECT_EQ(Stage(), 0);
    EXPECT_EQ(Number(Dialogue()[v<"time">]), 0);
    top->Global()[v<"TimeCoefficient">] = 1;
    Dismiss();
    Of(oHand).Call(v<"AddToHand">, Card("Slash"));
    RunFrames(1);
    EXPECT_EQ(HandNames(), "Slash") << "the hand is the player's from the first dialogue on";
}

// The first run's lesson from the first fight to the level's end, each stage on its moment:
// the card rewards replaced (once per reward), the hand lesson dealing six attacks under a red
// veil, the artifact pointed at, the boss's reward with three cards to take and the brief shown,
// and the level's end handing out the artifact picked.
TEST_F(TutorialScript, TheFirstRunsLessonsInOrder) {
    Dialogue()[v<"stage">] = 0;
    RunState("Fighting");
    RunFrames(5);
    EXPECT_FALSE(Showing());
    FightState("Fighting");
    RunFrames(1);
    EXPECT_EQ(Said(), "Help5/0");
    Dismiss();

    // The first card reward: three attacks and an armour, in its first step only.
    FightState("PostFight");
    RunState("GetNewCards");
    RunFrames(1);
    EXPECT_EQ(Offer(), "BaseAttack BaseAttack BaseAttack BaseArmor");
    Value(Of(oCardGiver)[v<"Cards">]).Call(v<"Remove">, Value(Of(oCardGiver)[v<"Cards">]).Call(v<"Find">, 0));
    EXPECT_EQ(UntilShown(40), 30);
    EXPECT_EQ(Offer(), "BaseAttack BaseAttack BaseArmor") << "the player's picks are left alone";
    EXPECT_EQ(Said(), "Help6/0 Help7/0");
    EXPECT_EQ(Number(Dialogue()[v<"y">]), 200);
    Dismiss();

    // The hand lesson: bubble 1 deals six attacks, bubble 2 turns the veil red till the end.
    RunState("Fighting");
    FightState("Fighting");
    RunFrames(1);
    EXPECT_EQ(Said(), "Help8/0 Help9/0 Help10/1 Help11/1");
    EXPECT_EQ(Number(Dialogue()[v<"y">]), 100);
    EXPECT_EQ(Stage(), 3);
    for (int32_t guard = 0; Number(Dialogue()[v<"text_number">]) < 1 && guard < 50; ++guard) {
        Press();
        Release();
    }
    EXPECT_EQ(HandNames(), "BaseAttack BaseAttack BaseAttack BaseAttack BaseAttack BaseAttack");
    EXPECT_EQ(Number(Dialogue()[v<"c_back">]), 0);
    for (int32_t guard = 0; Number(Dialogue()[v<"text_number">]) < 2 && guard < 50; ++guard) {
        Press();
        Release();
    }
    EXPECT_EQ(Number(Dialogue()[v<"c_back">]), 255);
    EXPECT_EQ(Draws().find("ext 1201"), std::string::npos) << "no hand hint under the dialogue";
    Dismiss();
    EXPECT_EQ(Number(Dialogue()[v<"c_back">]), 0);
    // Outside the dialogue, while fighting with more than three cards: the hand hint, its frame
    // moving on at the sprite's speed.
    Draws();
    const double index = Number(Dialogue()[v<"index">]);
    RunFrames(2);
    const std::string drawn = Draws();
    EXPECT_NE(drawn.find("ext 1201 " + Shown(index) + " 227.5 217.6 1 1 0 1;"), std::string::npos) << drawn;
    EXPECT_NE(drawn.find("ext 1201 " + Shown(index + 0.2) + " 227.5 217.6 1 1 0 1;"), std::string::npos) << drawn;

    // The second reward: two attacks and two armours, and straight on.
    RunState("GetNewCards");
    RunFrames(1);
    EXPECT_EQ(Offer(), "BaseAttack BaseAttack BaseArmor BaseArmor");
    EXPECT_EQ(Stage(), 4);
    EXPECT_FALSE(Showing());
    RunFrames(1);
    EXPECT_EQ(Draws().find("ext 1201"), std::string::npos) << "the hint belongs to stage 3";

    // After the next fight: the artifact lesson, the hero's first artifact pointed at.
    const Value charm = top->Call(script<"CreateArtifact">, ArtifactEntry("Charm", 11));
    charm.Call(v<"Equip">);
    charm[v<"X">] = 40;
    charm[v<"Y">] = 30;
    RunState("Fighting");
    FightState("PostFight");
    EXPECT_EQ(UntilShown(30), 26);
    EXPECT_EQ(Said(), "Help16/0 Help17/0 Help18/0");
    ClearCalls();
    Draws();
    RunFrames(1);
    const std::string pointed = Draws();
    EXPECT_NE(pointed.find("ext 1200 " + Shown(Number(Dialogue()[v<"index">]) - 0.2) + " 40 22 1 1 0 1;"), std::string::npos)
        << pointed;
    EXPECT_NE(Calls().find("details Charm"), std::string::npos);
    Dismiss();

    // The boss's reward: only at the level's stage 3; three cards to take; the brief restarts.
    FightState("Started");
    RunState("GetNewCards");
    RunFrames(40);
    EXPECT_FALSE(Showing()) << "not the boss's stage";
    Of(LevelControl)[v<"Level">][v<"Stage">] = 3;
    Value(Of(oBrief))[v<"BriefX">] = 600;
    RunFrames(1);
    EXPECT_EQ(Offer(), "BaseAttack BaseAttack BaseAttack BaseArmor");
    EXPECT_EQ(Value(Hero()[v<"Stat">][v<"CardTake">]).Call(v<"Get">).AsReal(), 3);
    EXPECT_EQ(UntilShown(40), 30);
    EXPECT_EQ(Said(), "Help20/0 Help21/0 Help22/0 Help23/0");
    EXPECT_EQ(Number(Of(oBrief)[v<"BriefX">]), -50);
    EXPECT_EQ(Number(Of(oBrief)[v<"Alpha">]), 1);
    Dismiss();
    Value(Of(oBrief))[v<"BriefX">] = 600;
    RunFrames(1);
    EXPECT_EQ(Number(Of(oBrief)[v<"BriefX">]), 600) << "only in the step the dialogue starts";

    // The level won: the last dialogue, and the artifact picked is handed out.
    const Value ring = top->Call(script<"CreateArtifact">, ArtifactEntry("Ring", 11));
    Value(Of(oArtifactGiver)[v<"Selected">]).Call(v<"Add">, ring);
    RunState("WinLevel");
    EXPECT_EQ(UntilShown(40), 31);
    EXPECT_EQ(Said(), "Help24/0 Help25/0 Help26/0");
    EXPECT_NE(Value(Hero()[v<"ListArtifacts">]).Call(v<"Find">, ring), Value(-1));
    Dismiss();
    EXPECT_EQ(Stage(), 7);
    RunState("GetNewCards");
    RunFrames(60);
    EXPECT_FALSE(Showing()) << "the lesson is over";
}

// The boss's reward dialogue names the pad's button when a pad is in use.
TEST_F(TutorialScript, TheBossRewardSpeaksOfThePadWhenOneIsUsed) {
    Dialogue()[v<"stage">] = 5;
    Of(LevelControl)[v<"Level">][v<"Stage">] = 3;
    top->Global()[v<"Gamepad">] = true;
    EXPECT_EQ(UntilShown(40), 31);
    EXPECT_EQ(Said(), "Help20/0 Help21/0 GP_Help23/0 Help23/0");
}

// A tutorial lost before its last stage is an ordinary loss; lost in the last stage, the lose
// screen goes and the level is won.
TEST_F(TutorialScript, ATutorialLostAtItsLastStageIsWon) {
    top->Call(fn<"instance_create_depth">, 0, 0, 0, Of(oLose));
    Dialogue()[v<"stage">] = 4;
    RunState("Lose");
    RunFrames(60);
    EXPECT_FALSE(Showing());
    EXPECT_NE(First(oLose.Index()), nullptr);
    EXPECT_EQ(Noted(), "");
    Dialogue()[v<"stage">] = 6;
    RunFrames(1);
    EXPECT_TRUE(Showing());
    EXPECT_EQ(Said(), "Help27/0 Help28/0 Help29/0");
    EXPECT_EQ(First(oLose.Index()), nullptr);
    EXPECT_EQ(Noted(), "win level;");
}

// The gear lesson: on the first card reward a weapon of rarity 1 joins the offer (once), then the
// lesson, marked done and saved at once; never again after.
TEST_F(TutorialScript, TheGearLessonAddsAWeaponToTheFirstReward) {
    Of(Meta)[v<"Trained">] = true;
    EXPECT_EQ(Text(Dialogue()[v<"Type">]), "TutorialEquip");
    RunState("Fighting");
    RunFrames(40);
    EXPECT_FALSE(Showing());
    const std::string before = Offer();
    RunState("GetNewCards");
    RunFrames(1);
    EXPECT_EQ(Offer(), before + (before.empty() ? "" : " ") + "WeaponAttackUp");
    const Value weapon = Value(Of(oCardGiver)[v<"Cards">]).Call(v<"Last">);
    EXPECT_EQ(Number(weapon[v<"Rarity">]), 1);
    ClearCalls();  // the weapon's entry saves as it is met
    EXPECT_EQ(UntilShown(40), 30);
    EXPECT_EQ(Offer(), before + (before.empty() ? "" : " ") + "WeaponAttackUp") << "added once";
    EXPECT_EQ(Said(), "HelpGear1/0 HelpGear2/0 HelpGear3/0 HelpGear4/0 HelpGear5/0 HelpGear6/0");
    EXPECT_TRUE(Value(Of(Meta)[v<"EquipTrained">]).AsBool());
    EXPECT_EQ(Noted(), "save;");
    Dismiss();
    RunFrames(60);
    EXPECT_FALSE(Showing());
    EXPECT_EQ(Noted(), "save;");
}

// The reward a lesson's dialogue comes up over, 30 steps after it opens (the first run's first
// reward, the gear lesson's): its items stand at their places in the grid, the first run's four in
// the middle of the view, grown, while the dialogue holds the reward still and after it, the
// pointer resting below the grid's middle (it pushes the items apart alike). The reward's
// dialogue caught them on their way in from the view's corner.
TEST_F(TutorialScript, TheRewardALessonTalksOverStandsInPlaceWithItsDialogueUpAndAfter) {
    struct Case {
        const char* what;
        bool equip;  // the gear lesson; else the first run's first reward
    };
    const double middle = 455 * 0.495;  // of the four columns
    for (const Case& c : {Case{"the first run's first reward", false}, Case{"the gear lesson's reward", true}}) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        SetStat(v<"CardNumber">, 4);
        Of(Meta)[v<"Trained">] = c.equip;
        if (!c.equip) Dialogue()[v<"stage">] = 1;
        ASSERT_EQ(Text(Dialogue()[v<"Type">]), c.equip ? "TutorialEquip" : "Tutorial");
        RunState("Fighting");
        MoveTo(middle, 250);
        Of(oCardBreak).Call(v<"Activate">);
        RunState("GetNewCards");
        ASSERT_GT(UntilShown(40), 0);
        const Value cards = Of(oCardGiver)[v<"Cards">];
        const int32_t n = cards.Call(v<"Length">).AsInt32();
        std::vector<double> xs, ys;
        double row = 0;
        for (int32_t i = 0; i < n; ++i) {
            const Value item = cards.Call(v<"Find">, i);
            xs.push_back(Number(item[v<"X">]));
            ys.push_back(Number(item[v<"Y">]));
            if (i < 4) row += xs.back() / 4;
            EXPECT_NEAR(Number(item[v<"Scale">]), 1, 0.01) << "item " << i << " not grown";
        }
        if (!c.equip) {
            EXPECT_NEAR(row, middle, 1) << "the first row with the dialogue up";
        }
        Dismiss();
        RunFrames(60);
        for (int32_t i = 0; i < n; ++i) {
            const Value item = cards.Call(v<"Find">, i);
            EXPECT_NEAR(Number(item[v<"X">]), xs[size_t(i)], 1) << "item " << i << " moves once the dialogue is over";
            EXPECT_NEAR(Number(item[v<"Y">]), ys[size_t(i)], 1) << "item " << i << " moves once the dialogue is over";
        }
    }
}

// Target practice: the first fight's enemies give way, once, to a chest of 1000 and its key, the
// hand is put aside; the lesson when the fight starts; after it the cards come back in their
// order, the practice is marked done and saved.
TEST_F(TutorialScript, TargetPracticeSwapsTheFirstFightAndGivesTheCardsBack) {
    Of(Meta)[v<"Trained">] = true;
    Of(Meta)[v<"EquipTrained">] = true;
    Choose("Town");
    EXPECT_EQ(Text(Dialogue()[v<"Type">]), "Target");
    for (const char* name : {"Slash", "Guard", "Blast"}) Of(oHand).Call(v<"AddToHand">, Card(name));
    RunFrames(1);
    EXPECT_EQ(Names(Of(Fight)[v<"Enemies">]), "TreasureChest Key");
    EXPECT_EQ(Value(Value(Of(Fight)[v<"Enemies">]).Call(v<"Find">, 0)[v<"Stat">][v<"Hp">]).Call(v<"Get">).AsReal(), 1000);
    EXPECT_EQ(Noted(), "set enemies;");
    EXPECT_EQ(HandNames(), "");
    EXPECT_EQ(Names(Dialogue()[v<"loot_cards">]), "Blast Guard Slash");
    EXPECT_TRUE(Value(Dialogue()[v<"start">]).AsBool());
    Call(script<"AddFighter">, Fighter("late", 10, 0, 9999, "Evil"));
    RunFrames(1);
    EXPECT_EQ(Names(Of(Fight)[v<"Enemies">]), "TreasureChest Key late") << "replaced once only";
    EXPECT_FALSE(Showing());

    FightState("Fighting");
    top->Global()[v<"Gamepad">] = true;
    RunFrames(1);
    EXPECT_EQ(Said(), "HelpTarget1/0 HelpTarget2/0 HelpTarget3/0 GP_HelpTarget4/0 HelpTarget5/0");
    top->Global()[v<"Gamepad">] = false;
    Dismiss();
    EXPECT_EQ(Noted(), "set enemies;");
    FightState("PostFight");
    RunFrames(1);
    EXPECT_EQ(HandNames(), "Slash Guard Blast");
    EXPECT_EQ(Names(Dialogue()[v<"loot_cards">]), "");
    EXPECT_TRUE(Value(Of(Meta)[v<"TargetTrained">]).AsBool());
    EXPECT_EQ(Noted(), "set enemies;save;");
}

// --- the levels' scenes, in the same run room ---

// What the scenes reach besides the lessons': the level of the run (ThisLevel: floor, stage,
// stage kinds, encounters, music), the level control's current encounter, floor end and next
// stage, the run's level completion, the banner, the game's end and the sounds stopped.
class LevelScenes : public TutorialScript {
protected:
    void MakeObjects() override {
        TutorialScript::MakeObjects();
        Object(oBanner.Index(), "oBanner", {{EVENT_CREATE, 0, "zvs_Object_SceneTestBanner_Create_0"}});
    }
    void SetUp() override {
        TutorialScript::SetUp();
        if (HasFatalFailure()) return;
        Function_Replace("game_end", t::FakeGameEnd);
        Function_Replace("audio_stop_sound", t::FakeStopSound);
        top->Call(fn<"instance_create_depth">, 0, 0, 0, Of(oBanner));
        const Value control = Of(oControl);
        control[v<"CompleteLevel">] = top->Method(t::m::SceneTestControl::CompleteLevel, control.Object());
        const Value builder = Of(LevelControl);
        builder[v<"NextStage">] = top->Method(t::m::SceneTestLevel::NextStage, builder.Object());
        builder[v<"CheckEndFloor">] = top->Method(t::m::SceneTestLevel::CheckEndFloor, builder.Object());
        top->Global()[v<"test_end_floor">] = true;
        // Two floors, the second ending on its boss at stage 2; fight and boss tracks per floor.
        Value kinds = top->Call(fn<"array_create">, 0);
        for (const std::vector<int32_t>& floor : std::vector<std::vector<int32_t>>{{0, 2}, {0, 1, 2}}) {
            Value row = top->Call(fn<"array_create">, 0);
            for (int32_t kind : floor) row.Push(top->Call(fn<"int64">, kind));
            kinds.Push(row);
        }
        Value music = top->Call(fn<"array_create">, 0);
        music.Push(10);
        music.Push(11);
        for (int32_t floor = 0; floor < 2; ++floor) {
            Value pair = top->Call(fn<"array_create">, 0);
            pair.Push(20 + floor * 2);
            pair.Push(21 + floor * 2);
            music.Push(pair);
        }
        Value level = top->Global()[v<"ThisLevel">];
        level[v<"Floor">] = 1;
        level[v<"Stage">] = 2;
        level[v<"StageTypes">] = kinds;
        level[v<"Music">] = music;
        level[v<"Events">] = New(script<"List">);
        for (const char* name : {"first", "neutral", "last boss"})
            Value(level[v<"Events">]).Call(v<"Add">, top->Struct({{v<"Name">, name}}));
        Boss(true);
        Of(Meta)[v<"PlayDark">] = false;
        Of(Meta)[v<"PlayedSwamp">] = false;
        Of(Meta)[v<"HeroChosen">] = 0;
        Value(Of(Meta)[v<"Cards">])[v<"HitSelf">] = CardEntry("HitSelf", 0);
    }
    void Boss(bool boss) { Value(Of(LevelControl)[v<"CurrentEvent">])[v<"Type">] = boss ? 2 : 0; }
    // Clicks through the bubbles until bubble number shows.
    void ToBubble(int32_t number) {
        for (int32_t guard = 0; Number(Dialogue()[v<"text_number">]) < number && guard < 50; ++guard) {
            Press();
            Release();
        }
    }
    // The dark tutorial at its boss fight, the introduction seen.
    void DarkBossFight() {
        Of(Meta)[v<"PlayDark">] = true;
        Choose("DarkTutorial");
        Dialogue();
        RunState("Fighting");
        RunFrames(1);
        ASSERT_EQ(Stage(), 0);
    }
    // The swamp's last boss announced: its banner finishing.
    void SwampBanner() {
        RunState("Banner");
        Of(oBanner)[v<"stage">] = "ending";
    }
    std::string Kinds() {
        const Value row = Value(top->Global()[v<"ThisLevel">][v<"StageTypes">])[1];
        std::string out;
        for (int32_t i = 0; i < row.Length(); ++i) out += (i ? " " : "") + Text(Value(row[i]));
        return out;
    }
};

// The dark tutorial's introduction: the enemies held off the view while the guide waits 200
// scaled steps of fighting, then his five lines, and the save flag set; seen once, it is skipped
// and the enemies stay where they are.
TEST_F(LevelScenes, TheDarkTutorialIntroductionPlaysOnceAndIsSkippedOnceSeen) {
    Choose("DarkTutorial");
    EXPECT_EQ(Text(Dialogue()[v<"Type">]), "Dark");
    RunState("Fighting");
    RunFrames(100);
    EXPECT_EQ(Number(foe.Get()[v<"Draw">][v<"XOffset">]), 455);
    EXPECT_FALSE(Showing());
    EXPECT_EQ(UntilShown(200), 101);
    EXPECT_EQ(Said(), "DarkZevivu1/0 DarkZevivu2/2 DarkZevivu3/3 DarkZevivu4/3 DarkZevivu5/3");
    EXPECT_TRUE(Value(Of(Meta)[v<"PlayDark">]).AsBool());
    Dismiss();
    EXPECT_EQ(Stage(), 0);

    top->Call(fn<"instance_destroy">, Of(oDialogue));
    RunFrames(1);
    foe.Get()[v<"Draw">][v<"XOffset">] = 0;
    Dialogue();
    RunFrames(1);
    EXPECT_EQ(Stage(), 0) << "skipped at once";
    EXPECT_EQ(Number(foe.Get()[v<"Draw">][v<"XOffset">]), 0);
    EXPECT_FALSE(Showing());
}

// The dark boss fight: the guide waits for a selected card in the boss fight and takes exactly
// that card as his second line opens; with the boss known he starts its deck-stealing skill after
// 120 steps; after 200 more he floods the hand with thirty self-hitting cards.
TEST_F(LevelScenes, TheDarkBossFightTakesTheSelectedCardTurnsTheDeckAndFloodsTheHand) {
    DarkBossFight();
    const Value slash = Card("Slash"), guard = Card("Guard");
    Of(oHand).Call(v<"AddToHand">, slash);
    Of(oHand).Call(v<"AddToHand">, guard);
    const Value selector = Of(oHand)[v<"Selector">];
    Boss(false);
    selector[v<"Selected">] = guard;
    RunFrames(5);
    EXPECT_FALSE(Showing()) << "not the boss fight";
    Boss(true);
    selector[v<"Selected">] = noone;
    RunFrames(5);
    EXPECT_FALSE(Showing()) << "no card selected";
    selector[v<"Selected">] = guard;
    RunFrames(1);
    EXPECT_EQ(Said(), "DarkZevivu6/1 DarkZevivu7/1 DarkZevivu8/1");
    EXPECT_EQ(HandNames(), "Slash Guard");
    ToBubble(1);
    EXPECT_EQ(Names(Of(oHand)[v<"RemoveCards">]), "Guard") << "queued for the hand to let go";
    Dismiss();
    RunFrames(1);
    EXPECT_EQ(HandNames(), "Slash");

    // Rooted: nothing else holds the boss over the frames before the dialogue knows it.
    Rooted boss = Fighter("ZadedOdavid", 150, 0, 9999, "Evil");
    Value skill = top->Struct({});
    skill[v<"Init">] = top->Method(t::m::SceneTestSkill::Init, skill.Object());
    boss.Get()[v<"SkillEvilCards">] = skill;
    RunFrames(150);
    EXPECT_FALSE(Showing()) << "no boss known yet";
    Dialogue()[v<"Boss">] = boss.Get();
    ClearCalls();
    EXPECT_EQ(UntilShown(200), 121);
    EXPECT_NE(Calls().find("evil cards ZadedOdavid;"), std::string::npos) << Calls();
    EXPECT_EQ(Said(), "DarkZevivu9/1");
    Dismiss();

    EXPECT_EQ(UntilShown(300), 201);
    EXPECT_EQ(Said(), "DarkZevivu10/1 DarkZevivu11/1");
    ToBubble(1);
    EXPECT_EQ(Value(Of(oHand)[v<"Cards">]).Call(v<"Length">).AsReal(), 31);
    EXPECT_EQ(Text(Value(Value(Of(oHand)[v<"Cards">]).Call(v<"Last">))[v<"Name">]), "HitSelf");
    Dismiss();
    RunFrames(300);
    EXPECT_FALSE(Showing()) << "nothing more until the boss dies";
}

// The boss's death talk ending at stage 4 completes the level and closes the game, for every hero
// but the one with the long talk; a talk ending below stage 4 completes nothing.
TEST_F(LevelScenes, TheDarkTutorialsLastTalkCompletesTheLevelAndClosesTheGameButForOneHero) {
    struct Case {
        int32_t hero, stageBefore;
        const char* calls;
    };
    const Case cases[] = {{0, 3, "complete level;game end;"}, {5, 3, "complete level;game end;"}, {3, 3, "complete level;"}, {3, 1, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE("hero " + std::to_string(c.hero) + " from stage " + std::to_string(c.stageBefore));
        top->Call(fn<"instance_destroy">, Of(oDialogue));
        RunFrames(1);
        DarkBossFight();
        Of(Meta)[v<"HeroChosen">] = c.hero;
        Dialogue()[v<"stage">] = c.stageBefore;
        Dialogue().Call(v<"ShowDialogue">, top->Call(fn<"array_create">, 1, "Bye"), top->Call(fn<"array_create">, 1, 0));
        ClearCalls();
        Dismiss();
        std::string ours;
        for (const char* call : {"complete level;", "game end;"})
            if (Calls().find(call) != std::string::npos) ours += call;
        EXPECT_EQ(ours, c.calls);
    }
}

// The shotgun duel: once the fight fights, eighteen lines, the hero's on frame 6 and the shotgun
// enemy's on frame 7, each bubble over the speaker the enemy placed; the places are cleared at
// the end and the duel is not repeated.
TEST_F(LevelScenes, TheShotgunDuelSpeaksEachLineOverItsSpeaker) {
    Dialogue()[v<"Type">] = "Shotgun";
    const bool heroSpeaks[] = {1, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 1, 1, 1, 0, 0, 0, 1};
    Value xs = top->Call(fn<"array_create">, 0), ys = top->Call(fn<"array_create">, 0);
    for (bool hero : heroSpeaks) {
        xs.Push(hero ? 60 : 300);
        ys.Push(hero ? 120 : 110);
    }
    Dialogue()[v<"dialogue_x">] = xs;
    Dialogue()[v<"dialogue_y">] = ys;
    RunFrames(3);
    EXPECT_FALSE(Showing()) << "the fight is not fighting";
    FightState("Fighting");
    RunFrames(1);
    EXPECT_EQ(Said(), "GunGuy1/6 GunGuy2/6 ShotGunGuy1/7 ShotGunGuy2/7 GunGuy3/6 ShotGunGuy3/7 ShotGunGuy4/7 GunGuy4/6 "
                      "ShotGunGuy5/7 ShotGunGuy6/7 GunGuy5/6 GunGuy6/6 GunGuy7/6 GunGuy8/6 ShotGunGuy7/7 ShotGunGuy8/7 "
                      "ShotGunGuy9/7 GunGuy9/6");
    for (int32_t line : {0, 2, 7, 17}) {
        SCOPED_TRACE("line " + std::to_string(line));
        ToBubble(line);
        EXPECT_EQ(Number(Dialogue()[v<"x">]), heroSpeaks[line] ? 60 : 300);
        EXPECT_EQ(Number(Dialogue()[v<"y">]), heroSpeaks[line] ? 120 : 110);
    }
    Dismiss();
    EXPECT_EQ(Value(Dialogue()[v<"dialogue_x">]), Value(noone));
    RunFrames(3);
    EXPECT_FALSE(Showing());
}

// The lag potion's talk in a fight, then its joke: the game stops with the "Boooom!" error.
TEST_F(LevelScenes, TheLagPotionsTalkEndsInTheGamesDeliberateError) {
    Dialogue()[v<"Type">] = "LagPotion";
    FightState("Fighting");
    RunFrames(1);
    EXPECT_EQ(Said(), "ZevivuLagPotion1/1 ZevivuLagPotion2/0 ZevivuLagPotion3/1 ZevivuLagPotion4/1");
    ToBubble(3);
    // Held as the runner's error report would show it (unsuppressed, it ends the program).
    ScriptErrorSuppressor held;
    Script_ClearErrorRaised();
    for (int32_t guard = 0; Showing() && guard < 50; ++guard) {
        Press();
        Release();
    }
    ASSERT_TRUE(Script_ErrorRaised());
    EXPECT_STREQ(Script_LastErrorText(), "Boooom!");
    Script_ClearErrorRaised();
}

// The swamp's introduction waits for the hero's flight in and is given once; seen before, the
// scene goes straight to the gauntlet.
TEST_F(LevelScenes, TheSwampIntroductionWaitsForTheFlightIn) {
    Choose("Swamp");
    EXPECT_EQ(Text(Dialogue()[v<"Type">]), "Swamp");
    Of(Fight)[v<"draw_start">] = top->Struct({{v<"flying">, false}});
    RunFrames(10);
    EXPECT_FALSE(Showing());
    EXPECT_EQ(Stage(), -1);
    SwampBanner();
    RunFrames(3);
    EXPECT_FALSE(Showing()) << "no gauntlet before the introduction";
    RunState("Fighting");
    Value(Of(Fight)[v<"draw_start">])[v<"flying">] = true;
    RunFrames(1);
    EXPECT_EQ(Said(), "ZevivuSwampStart1/0 ZevivuSwampStart2/0 ZevivuSwampStart3/0");
    EXPECT_TRUE(Value(Of(Meta)[v<"PlayedSwamp">]).AsBool());
    Dismiss();
    EXPECT_EQ(Stage(), 0);

    top->Call(fn<"instance_destroy">, Of(oDialogue));
    RunFrames(1);
    Dialogue();
    RunFrames(1);
    EXPECT_EQ(Stage(), 0) << "seen before: skipped";
    EXPECT_FALSE(Showing());
}

// The gauntlet: only on the banner's end of a boss of the floor's last stage; each of the first
// three talks stops the floor's boss track and inserts its boss fight at the current stage (the
// stage kinds and encounters moved on, the stage stepped back for the next, the boss banner
// again); the fight moves the scene on; the fourth talk lets the last boss come.
TEST_F(LevelScenes, TheSwampGauntletInsertsThreeBossFightsBeforeTheLastBoss) {
    Of(Meta)[v<"PlayedSwamp">] = true;
    Choose("Swamp");
    Dialogue();
    RunFrames(1);
    ASSERT_EQ(Stage(), 0);
    struct Gate {
        bool banner, boss, ending, endFloor;
    };
    for (const Gate& gate : {Gate{false, true, true, true}, Gate{true, false, true, true}, Gate{true, true, false, true},
                             Gate{true, true, true, false}}) {
        RunState(gate.banner ? "Banner" : "Progress");
        Boss(gate.boss);
        Of(oBanner)[v<"stage">] = gate.ending ? "ending" : "show";
        top->Global()[v<"test_end_floor">] = gate.endFloor;
        RunFrames(2);
        EXPECT_FALSE(Showing()) << gate.banner << gate.boss << gate.ending << gate.endFloor;
    }
    Boss(true);
    top->Global()[v<"test_end_floor">] = true;
    struct Round {
        const char* said;
        const char* fought;
        const char* kinds;
    };
    const Round rounds[] = {
        {"ZevivuBossOne1/3 ZevivuBossOne2/3 ZevivuBossOne3/1", "HangedBag HangedBag HangedTree HangedBag HangedBag", "0 1 2 2"},
        {"ZevivuBossTwo1/0 ZevivuBossTwo2/1", "ParryMaster ParryMaster Bag", "0 1 2 2 2"},
        {"ZevivuBossThree1/3 ZevivuBossThree2/3", "Invulnerable InvulnerableTotem InvulnerableTotem InvulnerableTotem InvulnerableTotem",
         "0 1 2 2 2 2"},
    };
    Value level = top->Global()[v<"ThisLevel">];
    for (const Round& round : rounds) {
        SCOPED_TRACE(round.said);
        SwampBanner();
        ClearCalls();
        RunFrames(1);
        EXPECT_EQ(Said(), round.said);
        EXPECT_NE(Calls().find("stop 23;"), std::string::npos) << "the second floor's boss track: " << Calls();
        Dismiss();
        EXPECT_EQ(Kinds(), round.kinds);
        const Value inserted = Value(level[v<"Events">]).Call(v<"Find">, 2);
        EXPECT_EQ(Number(inserted[v<"Type">]), 2);
        EXPECT_EQ(Names(inserted[v<"Enemies">]), round.fought);
        if (std::string(round.fought).rfind("ParryMaster", 0) == 0) {
            // Each parry master draws its own attack time in [3, 5).
            double times[2];
            for (int32_t i = 0; i < 2; ++i) {
                const Value stat = Value(Value(inserted[v<"Enemies">]).Call(v<"Find">, i))[v<"Stat">];
                times[i] = Value(stat[v<"AttackTime">]).Call(v<"Get">).AsReal();
                EXPECT_GE(times[i], 3);
                EXPECT_LT(times[i], 5);
            }
            EXPECT_NE(times[0], times[1]);
        }
        EXPECT_EQ(Number(level[v<"Stage">]), 1) << "stepped back for the next stage";
        EXPECT_NE(Calls().find("next stage;"), std::string::npos);
        EXPECT_EQ(Text(Of(oBanner)[v<"stage">]), "start");
        EXPECT_EQ(Number(Of(oBanner)[v<"spr_boss_approach">]), 1003);
        level[v<"Stage">] = 2;
        RunState("Fighting");
        RunFrames(1);
        EXPECT_EQ(Stage() % 2, 0) << "the inserted fight moves the scene on";
    }
    SwampBanner();
    RunFrames(1);
    EXPECT_EQ(Said(), "ZevivuBossFour1/2 ZevivuBossFour2/3 ZevivuBossFour3/1");
    const int32_t before = Value(level[v<"Events">]).Call(v<"Length">).AsInt32();
    Dismiss();
    EXPECT_EQ(Value(level[v<"Events">]).Call(v<"Length">).AsInt32(), before) << "the last boss is not pushed back again";
    EXPECT_EQ(Stage(), 7);
}

// --- the hub's lesson, in the menu room ---

class TutorialHub : public MenuWorld {
protected:
    static constexpr int32_t kDialogue = objects::oDialogue.Index();
    static constexpr int32_t kHub = objects::oHub.Index();
    void SetUp() override {
        MenuWorld::SetUp();
        if (HasFatalFailure()) return;
        Object(kDialogue, "oDialogue",
               {{EVENT_CREATE, 0, "zvs_Object_oDialogue_Create_0"},
                {EVENT_STEP, STEP_NORMAL, "zvs_Object_oDialogue_Step_0"},
                {EVENT_STEP, STEP_END, "zvs_Object_oDialogue_Step_2"},
                {EVENT_DRAW, 0, "zvs_Object_oDialogue_Draw_0"}});
        Object(kHub, "oHub", {{EVENT_CREATE, 0, "zvs_Object_TutorialTestHub_Create_0"}});
        Fake().spriteSpeed = 12;
        StartWith({kHub}, 1);
        SetGlobal(v<"GameText">, top->Call(fn<"ds_map_create">));
        SetGlobal(v<"TargetLanguage">, "EN");
        SetGlobal(v<"FontGeneral">, 0);
        SetGlobal(v<"GameState">, 0);
        SetGlobal(v<"MenuState">, 1);
        SetGlobal(v<"test_calls">, "");
        const Value meta = MetaObject();
        meta[v<"Trained">] = false;
        meta[v<"SaveData">] = top->Method(t::m::TutorialTestMeta::SaveData, meta.Object());
        meta[v<"GameplayStuff">] =
            top->Struct({{v<"EquipAvailable">, top->Struct({{v<"Available">, 0}})}});
        top->Call(fn<"instance_create_depth">, 0, 0, -1000, kDialogue);
    }
    Value Dialogue() { return Of(kDialogue); }
    bool Showing() { return Value(top->Global()[v<"GameState">]) == Value(2); }
    std::string Said() {
        const Value texts = Dialogue()[v<"showTexts">];
        const Value frames = Dialogue()[v<"showIndex">];
        std::string out;
        for (int32_t i = 0; i < texts.Length(); ++i) out += (i ? " " : "") + Text(texts[i]) + "/" + Text(Value(frames[i]));
        return out;
    }
    void Confirm() {
        Press();
        Release();
    }
    void Dismiss() {
        for (int32_t guard = 0; Showing() && guard < 200; ++guard) Confirm();
        ASSERT_FALSE(Showing());
    }
    // The lessons' pointers drawn since the last call, "pointer x y yscale;".
    std::string Pointers() {
        std::string out;
        for (const std::string& call : Take("draw_sprite_ext")) {
            for (const char* name : {"sTutorialPointer", "sTutorialShopPointer"}) {
                const std::string prefix = "draw_sprite_ext " + std::to_string(Asset(name)) + " ";
                if (call.rfind(prefix, 0) == 0) out += std::string(name) + " " + call.substr(prefix.size()) + ";";
            }
        }
        return out;
    }
    std::string Calls() { return Text(top->Global()[v<"test_calls">]); }
};

// The first visit to the hub: its welcome three steps after the hub opens; the shop's lesson
// once the shop is open, spoken from (150, 160); the last lesson once the equipment is bought,
// which marks the lessons done and saves; the pointers at the shop door and at the equipment,
// hidden under the first bubbles of each dialogue.
TEST_F(TutorialHub, TheHubsLessonLeadsToTheShopAndTheEquipment) {
    EXPECT_EQ(Text(Dialogue()[v<"Type">]), "TutorialHub");
    RunFrames(30);
    EXPECT_FALSE(Showing()) << "the main menu";
    SetGlobal(v<"MenuState">, 4);
    RunFrames(3);
    EXPECT_FALSE(Showing());
    RunFrames(1);
    EXPECT_TRUE(Showing());
    EXPECT_EQ(Said(), "HelpHub1/0 HelpHub2/0 HelpHub3/0 HelpHub4/0");
    // The pointer at the shop door: hidden under the first three bubbles, shown from the fourth.
    Take();
    for (int32_t guard = 0; Value(Dialogue()[v<"text_number">]) < Value(3) && guard < 50; ++guard) Confirm();
    const std::string early = Pointers();
    EXPECT_EQ(early.find("sTutorialPointer"), early.rfind("sTutorialPointer")) << "only after bubble 3 opened: " << early;
    RunFrames(1);
    EXPECT_NE(Pointers().find("sTutorialPointer "), std::string::npos);
    Dismiss();
    RunFrames(1);
    const std::string door = Pointers();
    EXPECT_NE(door.find("sTutorialPointer"), std::string::npos) << door;
    EXPECT_NE(door.find(" 439 36 1 -1 "), std::string::npos) << door;

    Of(kHub)[v<"State">] = 1;
    RunFrames(1);
    EXPECT_EQ(Said(), "HelpHub5/1 HelpHub6/1 HelpHub7/0");
    EXPECT_EQ(Real(Dialogue()[v<"x">]), 150);
    EXPECT_EQ(Real(Dialogue()[v<"y">]), 160);
    Take();
    RunFrames(1);
    EXPECT_EQ(Pointers(), "") << "the shop's first bubble";
    Confirm();
    Confirm();
    Confirm();
    Confirm();
    Confirm();
    EXPECT_NE(Pointers().find("sTutorialShopPointer"), std::string::npos);
    Dismiss();
    RunFrames(1);
    const std::string shop = Pointers();
    EXPECT_NE(shop.find(" 84 60 1 -1 "), std::string::npos) << shop;
    EXPECT_EQ(shop.find("sTutorialPointer "), std::string::npos) << "the door's pointer is for the plain hub";

    RunFrames(30);
    EXPECT_FALSE(Showing());
    MetaObject()[v<"GameplayStuff">][v<"EquipAvailable">][v<"Available">] = 3;
    RunFrames(1);
    EXPECT_EQ(Said(), "HelpHub8/0 HelpHub9/0 HelpHub10/0");
    EXPECT_TRUE(Value(MetaObject()[v<"Trained">]).AsBool());
    EXPECT_EQ(Calls(), "save;");
    Dismiss();
    Take();
    RunFrames(1);
    EXPECT_EQ(Pointers(), "") << "the lessons are over";
}

}  // namespace tutorial_script_test
}  // namespace game_test
