// The tutorial watched: the game's own content with one more object, the watcher
// oTutorialFixture in the first room, which changes nothing (it draws nothing, calls no random
// and writes no game state) and says on the runner's output, frame by frame, what a new
// player's first run goes through: the rooms, the run states, the lesson's stages, the fights'
// enemies, Mr Huggles' give-up countdown, the end screens' phases, the save's progress on each
// room change and where the screens' controls stand once they have settled. The end-to-end
// harness plays a recording on the game's own data file and on this one and compares their
// frames: what the watcher says is what the game's own file went through. With "-tutorial-shots"
// it saves what the window shows (screen_save) at three moments of the run: the hero stepping out
// of the level's door ("door.png"), the first card reward settled ("card_reward.png") and the
// first bubble typed out in a fight with the hand dealt ("fight.png"), the game ending after that.
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace tutorial_fixture {

using namespace zvs;
using namespace objects;

namespace fixture {
constexpr int32_t kRunRoom = 2;
// Frames a screen is given to settle before its controls are said.
constexpr int32_t kSettle = 60;
// The break-in's frame the door picture shows: the door open, the hero in it, stepping out.
constexpr int32_t kDoorShotFrame = 12;
}  // namespace fixture

ZVS_FUNCTION_OF(oTutorialFixture, Say) { ShowDebugMessage(Format("frame %d: %s", Value(self[v<"Frame">]).AsInt32(), Value(Arg(0)).Chars())); }

// Says the text when it differs from the one last said under that key.
ZVS_FUNCTION_OF(oTutorialFixture, Change) {
    const Value seen = self[v<"Seen">];
    const Value key = Arg(0), text = Arg(1);
    if (Call(fn<"variable_struct_exists">, seen, key).AsBool() && Call(fn<"variable_struct_get">, seen, key) == text) return;
    Call(fn<"variable_struct_set">, seen, key, text);
    self[v<"Since">] = self[v<"Frame">];
    Call(m::oTutorialFixture::Say, text);
}

ZVS_EVENT(oTutorialFixture, Create, 0) {
    self[v<"Frame">] = 0;
    self[v<"Since">] = 0;
    self[v<"Seen">] = Struct({});
    self[v<"Shots">] = false;
    self[v<"Shoot">] = "";
    self[v<"Taken">] = Struct({});
    for (int32_t i = 0; i < Call(fn<"parameter_count">); ++i)
        if (Call(fn<"parameter_string">, i) == text<"-tutorial-shots">) self[v<"Shots">] = true;
}

// Shoot(name): the picture of that name, taken once, in this frame's Draw GUI End (once everything
// is on the screen).
ZVS_FUNCTION_OF(oTutorialFixture, Shoot) {
    const Value shot = Arg(0);
    if (!self[v<"Shots">].AsBool() || Call(fn<"variable_struct_exists">, self[v<"Taken">], shot).AsBool()) return;
    Call(fn<"variable_struct_set">, self[v<"Taken">], shot, true);
    self[v<"Shoot">] = shot;
}

// The save's progress: the first lesson given, the tutorial level won.
ZVS_FUNCTION_OF(oTutorialFixture, Progress) {
    const Value levels = Meta[v<"Levels">];
    const Value tutorial = levels[v<"Tutorial">];
    Call(m::oTutorialFixture::Change, "progress",
         Format("progress trained %d, tutorial completed %d", Meta[v<"Trained">].AsBool() ? 1 : 0,
                Value(tutorial[v<"Completed">]).AsBool() ? 1 : 0));
}

// The run's screens: the state, the fight's enemies, the boss's countdown, the controls.
ZVS_FUNCTION_OF(oTutorialFixture, Run) {
    using namespace fixture;
    const Value machine = oControl[v<"State">];
    const Value current = machine[v<"Current">];
    Value name = "none";
    for (const char* state : {"StartGame", "Started", "Fighting", "Progress", "Banner", "GetNewCards", "GetNewArtifact", "ChangeHero",
                              "ChangePath", "Neutral", "NextFloor", "ChangeLevel", "Lose", "WinLevel"})
        if (current == Value(Call(fn<"variable_struct_get">, machine, state))) name = state;
    const Value level = Global()[v<"ThisLevel">];
    Call(m::oTutorialFixture::Change, "run",
         Format("run %s, floor %d stage %d", name.Chars(), Value(level[v<"Floor">]).AsInt32(), Value(level[v<"Stage">]).AsInt32()));
    Call(m::oTutorialFixture::Change, "game", Format("game state %d", Global()[v<"GameState">].AsInt32()));
    if (Call(fn<"instance_exists">, oDialogue).AsBool() && Call(fn<"variable_instance_exists">, oDialogue, "Type").AsBool())
        Call(m::oTutorialFixture::Change, "lesson",
             Format("lesson %s stage %d", Value(oDialogue[v<"Type">]).Chars(), Value(oDialogue[v<"stage">]).AsInt32()));
    if (name == Value("Fighting")) {
        Value names = "";
        for (Value enemy : Value(Fight[v<"Enemies">]).Call(v<"GetArray">).Elements()) names = names + Value(" ") + enemy[v<"Name">];
        Call(m::oTutorialFixture::Change, "enemies", Value("enemies") + names);
        for (Value enemy : Value(Fight[v<"Enemies">]).Call(v<"GetArray">).Elements()) {
            const Value giveUp = enemy[v<"Buffs">].Call(v<"FindByName">, "MrHugglesGiveUp");
            if (giveUp != noone)
                Call(m::oTutorialFixture::Change, "giveup", Format("give-up in %d", Call(fn<"ceil">, giveUp[v<"Time">]).AsInt32()));
        }
    }
    if (Value(oCardGiver[v<"Active">]).AsBool())
        Call(m::oTutorialFixture::Change, "picks", Format("%d picked", Value(oCardGiver[v<"Selected">]).Call(v<"Length">).AsInt32()));
    if (Call(fn<"instance_exists">, oWin).AsBool())
        Call(m::oTutorialFixture::Change, "win", Format("win screen %d", Value(oWin[v<"State">]).AsInt32()));
    if (Call(fn<"instance_exists">, oLose).AsBool())
        Call(m::oTutorialFixture::Change, "lose", Format("lose screen %d", Value(oLose[v<"stage">]).AsInt32()));
    // The door scene moves on by itself: its picture is taken at its frame, settled or not.
    if (name == Value("Started")) {
        const Value start = Fight[v<"draw_start">];
        if (start.IsStruct() && Value(start[v<"start_index">]) >= Value(kDoorShotFrame)) Call(m::oTutorialFixture::Shoot, "door");
    }
    // Where the open screen's controls stand, once it has settled.
    if (Value(self[v<"Frame">]) != Value(self[v<"Since">]) + Value(kSettle)) return;
    auto at = [&](const char* what, const Value& x, const Value& y) {
        Call(m::oTutorialFixture::Say, Format("%s at %.1f %.1f", what, x.AsReal(), y.AsReal()));
    };
    if (name == Value("GetNewCards")) {
        for (Value card : Value(oCardGiver[v<"Cards">]).Call(v<"GetArray">).Elements()) at("card", card[v<"X">], card[v<"Y">]);
        const Value fight = oCardBreak[v<"btnGet">];
        at("fight", fight[v<"X">], fight[v<"Y">]);
    }
    if (name == Value("Fighting"))
        for (Value card : Value(oHand[v<"Cards">]).Call(v<"GetArray">).Elements()) at("hand card", card[v<"X">], card[v<"Y">]);
    const auto shoot = [&](const char* shot) { Call(m::oTutorialFixture::Shoot, shot); };
    const bool bubble = Global()[v<"GameState">] == Value(2) && Call(fn<"instance_exists">, oDialogue).AsBool();
    if (name == Value("Fighting") && bubble && Value(oHand[v<"Cards">]).Call(v<"Length">) > 0) shoot("fight");
    if (name == Value("GetNewCards")) shoot("card_reward");
    if (name == Value("GetNewArtifact"))
        for (Value offer : Value(oArtifactGiver[v<"Artifacts">]).Call(v<"GetArray">).Elements()) at("artifact", offer[v<"X">], offer[v<"Y">]);
    if (Call(fn<"instance_exists">, oWin).AsBool()) at("next", oWin[v<"btn_next">][v<"X">], oWin[v<"btn_next">][v<"Y">]);
    if (Call(fn<"instance_exists">, oLose).AsBool()) at("back", oLose[v<"btn_back">][v<"X">], oLose[v<"btn_back">][v<"Y">]);
}

// Begin step: the frame's number; the room and the save on a change of room; the run.
ZVS_EVENT(oTutorialFixture, Step, 1) {
    self[v<"Frame">] += 1;
    const Value room = g<"room">;
    Call(m::oTutorialFixture::Change, "room", Format("room %d", room.AsInt32()));
    if (Call(fn<"instance_exists">, Meta).AsBool() && Call(fn<"variable_instance_exists">, Meta, "Levels").AsBool())
        Call(m::oTutorialFixture::Progress);
    Call(m::oTutorialFixture::Change, "menu", Format("menu state %d", Global()[v<"MenuState">].AsInt32()));
    // The dialogue's bubble on show.
    if (Global()[v<"GameState">] == Value(2) && Call(fn<"instance_exists">, oDialogue).AsBool()) {
        const Value texts = oDialogue[v<"showTexts">];
        Call(m::oTutorialFixture::Change, "bubble", Value("bubble: ") + Value(texts[Value(oDialogue[v<"text_number">]).AsInt32()]));
    }
    if (room == Value(fixture::kRunRoom) && Call(fn<"instance_exists">, oControl).AsBool()) Call(m::oTutorialFixture::Run);
}

// Draw GUI End: the picture asked for in this frame's step, of the whole window.
ZVS_EVENT(oTutorialFixture, Draw, 75) {
    if (self[v<"Shoot">] == Value("")) return;
    Call(fn<"screen_save">, Value(self[v<"Shoot">]) + Value(".png"));
    Call(m::oTutorialFixture::Say, Value("shot ") + Value(self[v<"Shoot">]));
    if (self[v<"Shoot">] == Value("fight")) Call(fn<"game_end">);
    self[v<"Shoot">] = "";
}

}  // namespace tutorial_fixture
