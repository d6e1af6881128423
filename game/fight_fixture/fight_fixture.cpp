// oFightFixture: a run of two fight stages played by the game's own fight controller (Fight) and
// hand (oHand), for a person to watch (./play --fight) and for the end-to-end harness
// (tests/e2e/fight_test.cpp). The fixture stands in for the run controller and the level builder,
// whose own code is not built yet: it makes the fight controller as the run controller's creation
// does, starts the run, moves the fight from the break-in to the run and into each stage's
// approach, and answers the fight's hand-overs (NextState after a fight, LoseLevel when the hero
// falls), dealing the opening hand when the break-in ends. The objects the fight talks to whose
// code is not built either (the break screen, the light system) get here the members the fight
// reads of them, and the screen's shake and zoom are kept still; the gamepad layer is the game's
// own (it takes over once one of its buttons is let go), its focus kept on the hand while the pad
// drives. The deck, the pet and the card listener are fixture_cards.cpp. It says
// what happens on the runner's output ("frame 120: fight 1 begins", "frame 300: the hero aims at
// Slime", "the fight is in Fighting", "played Spark", "hand: Bite 170,264 ...", "the hero won")
// and ends the game a while after the run is won or lost.
//
// On the command line: "-fight-fault" writes every enemy's reward as a text, as a faulty catalogue
// entry could have it (the first kill then stops the game with the runtime's error from the earn
// spell); "-fight-lose" makes the second stage's enemy too strong for the hero.
#include <string>

#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace fight_fixture {

using namespace zvs;
using namespace objects;

namespace fixture {
constexpr int32_t kFontMain = 0;
constexpr int32_t kFontDigital = 2;
constexpr int32_t kWhite = 16777215;
// The barely alive hero with an empty loadout: no starting artifact to make.
constexpr int32_t kHero = 13;
// Frames of running between stages, and how far right each stage's enemies start.
constexpr int32_t kRunFrames = 40;
constexpr double kEnemiesStart = 240;
// Frames the result stays on screen before the game ends.
constexpr int32_t kShowResult = 120;
constexpr int32_t kBossStage = 2;
// Where the enemies stand: their feet, in room pixels.
constexpr int32_t kGround = 200;
// The pad: the hand's focus tag (kHandFocus), the d-pad's left and right.
constexpr int32_t kHandFocus = 1;
// Frames after a change of the hand before it is said again.
constexpr int32_t kHandSettles = 40;
constexpr int32_t kPadLeft = 32783;
constexpr int32_t kPadRight = 32784;
}  // namespace fixture

// The screen's and the light system's effects: nothing to show in the fixture.
ZVS_FUNCTION_OF(oFightFixture, Ignore) {}
ZVS_FUNCTION_OF(oFightFixture, No) { return Value(false); }
ZVS_FUNCTION_OF(oFightFixture, LevelName) { return Value("Level"); }

// FixtureSay(text): said on the runner's output with the fixture's frame.
ZVS_SCRIPT(FixtureSay) {
    ShowDebugMessage(Format("frame %d: %s", Global()[v<"Fixture">][v<"Frame">].AsInt32(), Value(Arg(0)).Chars()));
    return Value();
}
ZVS_FUNCTION_OF(oFightFixture, Say) { Call(script<"FixtureSay">, Arg(0)); }

// The hand as it stands: each card's name and place in room pixels.
ZVS_FUNCTION_OF(oFightFixture, SayHand) {
    std::string said = "hand:";
    const Value cards = Value(oHand[v<"Cards">]).Call(v<"GetArray">);
    for (Value card : cards.Elements())
        said += Format(" %s %d,%d", Value(card[v<"Name">]).Chars(), int(Value(card[v<"X">]).AsReal()), int(Value(card[v<"Y">]).AsReal()))
                    .Chars();
    Call(m::oFightFixture::Say, said.c_str());
}

// The run's pool as the run ends: its deck and its exhausted and hyper-exhausted entries.
ZVS_FUNCTION_OF(oFightFixture, SayPool) {
    const Value pool = Global()[v<"StaffControl">];
    std::string said;
    auto list = [&](const char* name, const Value& entries) {
        said += said.empty() ? "" : "; ";
        said += name;
        said += ":";
        const Value all = entries.Call(v<"GetArray">);
        for (Value entry : all.Elements()) said += std::string(" ") + Value(entry[v<"Name">]).Chars();
    };
    list("deck", pool[v<"Cards">]);
    list("exhausted", pool[v<"Exhausted">]);
    list("hyper-exhausted", pool[v<"HyperExhausted">]);
    Call(m::oFightFixture::Say, said.c_str());
}

// The gamepad layer's share: the pad's focus is on the hand while it drives the game, and the
// d-pad's presses of the frame step along it.
ZVS_FUNCTION_OF(oFightFixture, PadDrives) { return Value(Global()[v<"Gamepad">].AsBool()); }
ZVS_FUNCTION_OF(oFightFixture, FocusIs) { return Value(Global()[v<"Gamepad">].AsBool() && Arg(0) == Value(fixture::kHandFocus)); }
ZVS_FUNCTION_OF(oFightFixture, PadHorizontal) {
    const Value pad = Global()[v<"Pad">];
    return Call(fn<"gamepad_button_check_pressed">, pad, fixture::kPadRight).AsInt32() -
           Call(fn<"gamepad_button_check_pressed">, pad, fixture::kPadLeft).AsInt32();
}

ZVS_SCRIPT(FixtureFighter) {
    const Value fighter = New(script<"StructFighter">);
    fighter[v<"Name">] = Arg(0);
    fighter[v<"Side">] = Arg(1);
    const Value stat = fighter[v<"Stat">];
    stat[v<"Hp">].Call(v<"Init">, Arg(2));
    stat[v<"Attack">].Call(v<"Set">, Arg(3));
    stat[v<"AttackTime">].Call(v<"Set">, Arg(4));
    fighter.Call(v<"SetY">, fixture::kGround);
    if (Global()[v<"FixtureFault">].AsBool() && Arg(1) == text<"Evil">) fighter[v<"reward">] = text<"ten">;
    return fighter;
}

// The level builder's next stage: its enemies in place of the last ones, to the right of the
// view, and the approach begins.
ZVS_FUNCTION_OF(oFightFixture, NextStage) {
    self[v<"Stage">] += 1;
    const int32_t stage = self[v<"Stage">].AsInt32();
    Call(script<"RemoveEnemies">);
    LevelControl[v<"CurrentEvent">] = Struct({{v<"Type">, stage == 2 ? fixture::kBossStage : 0}});
    if (stage == 1) {
        Call(script<"AddFighter">, Call(script<"FixtureFighter">, "Rat", "Evil", 8, 1, 1.3));
        Call(script<"AddFighter">, Call(script<"FixtureFighter">, "Bat", "Evil", 8, 1, 1.6));
    } else {
        const bool lose = self[v<"Lose">].AsBool();
        Call(script<"AddFighter">, Call(script<"FixtureFighter">, "Slime", "Evil", lose ? 400 : 14, lose ? 6 : 1, 1.9));
    }
    const Value enemies = Value(Fight[v<"Enemies">]).Call(v<"GetArray">);
    for (Value enemy : enemies.Elements()) enemy[v<"Draw">][v<"XOffset">] = fixture::kEnemiesStart;
    Call(m::oFightFixture::Say, Format("fight %d begins", stage));
    oControl[v<"State">][v<"Current">] = oControl[v<"State">][v<"Fighting">];
    Fight[v<"State">].Call(v<"Change">, Value(Fight[v<"State">][v<"PreFight">]));
    oHand[v<"CanSelect">] = true;
}

// NextState(): after a fight, the next stage or, after the last, the level won (the fight runs
// off to the right). Asked again every frame until the fight has moved on.
ZVS_FUNCTION_OF(oFightFixture, NextState) {
    const Value run = oControl[v<"State">];
    if (Value(run[v<"Current">]) != Value(run[v<"Fighting">])) return;
    oHand[v<"CanUse">] = false;
    if (Global()[v<"Fixture">][v<"Stage">] == Value(1)) {
        run[v<"Current">] = run[v<"Progress">];
        Global()[v<"Fixture">][v<"RunLeft">] = fixture::kRunFrames;
        Fight[v<"State">].Call(v<"Change">, Value(Fight[v<"State">][v<"Run">]));
        return;
    }
    run[v<"Current">] = run[v<"WinLevel">];
    Global()[v<"Fixture">][v<"Winner">] = "the hero";
    Call(m::oFightFixture::Say, "the hero won");
    Call(m::oFightFixture::SayPool);
    Fight[v<"State">].Call(v<"Change">, Value(Fight[v<"State">][v<"Run">]));
}

ZVS_FUNCTION_OF(oFightFixture, LoseLevel) {
    oControl[v<"State">][v<"Current">] = oControl[v<"State">][v<"Lose">];
    Global()[v<"Fixture">][v<"Winner">] = "the enemies";
    Call(m::oFightFixture::Say, "the enemies won");
    Call(m::oFightFixture::SayPool);
}

ZVS_EVENT(oFightFixture, Create, 0) {
    using namespace fixture;
    Global()[v<"GameState">] = 0;
    Global()[v<"Gamepad">] = false;
    Global()[v<"Gold">] = 0;
    Global()[v<"FontGeneral">] = kFontMain;
    Global()[v<"FontDigital">] = kFontDigital;
    Global()[v<"FixtureFault">] = false;
    Global()[v<"Fixture">] = Value(self);
    self[v<"Lose">] = false;
    for (int32_t i = 0; i < Call(fn<"parameter_count">); ++i) {
        if (Call(fn<"parameter_string">, i) == text<"-fight-fault">) Global()[v<"FixtureFault">] = true;
        if (Call(fn<"parameter_string">, i) == text<"-fight-lose">) self[v<"Lose">] = true;
    }
    New(script<"StructLanguage">);
    Global()[v<"MsClick">] = New(script<"StructClick">);
    Global()[v<"ThisLevel">] = Struct({{v<"Floor">, 0}, {v<"cur_spr_door">, Call(fn<"asset_get_index">, "sDoorStart")},
                                       {v<"toString">, Method(m::oFightFixture::LevelName)}});
    Meta[v<"CardsPick">] = 4;
    Meta[v<"PlusMode">] = false;
    Meta[v<"SfxValume">] = 1;
    Meta[v<"BulletTime">] = false;
    Meta[v<"ShaderOn">] = false;  // the light system stays dark: the fight is drawn as it is
    Meta[v<"Potion">] = false;
    Meta[v<"HeroChosen">] = kHero;
    Screen[v<"Width">] = g<"room_width">;
    Screen[v<"CenterY">] = g<"room_height">.AsReal() / 2;
    Screen[v<"XRight">] = g<"room_width">;
    Screen[v<"ScreenShake">] = Method(m::oFightFixture::Ignore);
    Screen[v<"Zoom">] = Method(m::oFightFixture::Ignore);
    oLightSystem[v<"glitch">] = 0;
    oLightSystem[v<"SetGlitch">] = Method(m::oFightFixture::Ignore);
    const Value no = Method(m::oFightFixture::No);
    Global()[v<"Pad">] = 0;
    self[v<"PadShown">] = false;
    // The gamepad layer's own: its buttons, their pulse and the take-over. Its focus machine stays
    // too (its room start reads its states); only where the focus is answers the fixture's way: on
    // the hand while the pad drives the game, the d-pad stepping along it.
    for (Obj pad : With(oGamepad)) {
        pad[v<"SetVibration">] = Method(m::oFightFixture::Ignore);
        pad[v<"IsIntegrate">] = Method(m::oFightFixture::PadDrives);
        pad[v<"CheckHor">] = Method(m::oFightFixture::PadHorizontal);
        pad[v<"HiddenCards">] = false;
        pad[v<"State">][v<"Is">] = Method(m::oFightFixture::FocusIs);
    }
    oCardBreak[v<"Active">] = false;
    oCardBreak[v<"State">] = "Cards";

    // What the run controller's creation makes: its states, the run's item pool, the bloom layer
    // of the cards, the fight controller and the level builder's first stage.
    for (Obj control : With(oControl)) {
        const Value states = Struct({{v<"Started">, Struct({{v<"Name">, "Started"}})},
                                     {v<"Fighting">, Struct({{v<"Name">, "Fighting"}})},
                                     {v<"Progress">, Struct({{v<"Name">, "Progress"}})},
                                     {v<"WinLevel">, Struct({{v<"Name">, "WinLevel"}})},
                                     {v<"Lose">, Struct({{v<"Name">, "Lose"}})},
                                     {v<"GetNewCards">, Struct({{v<"Name">, "GetNewCards"}})}});
        states[v<"Current">] = states[v<"Started">];
        states[v<"Is">] = no;  // no state of the run's is tagged here
        control[v<"State">] = states;
        control[v<"NextState">] = Method(m::oFightFixture::NextState);
        control[v<"LoseLevel">] = Method(m::oFightFixture::LoseLevel);
        control[v<"swapStage">] = "No";
        control[v<"yOffset">] = 0;
    }
    Global()[v<"StaffControl">] = New(script<"StructStaffControl">);
    Global()[v<"BloomCard">] = Call(fn<"instance_create_depth">, 0, 0, 0, oBloom);
    LevelControl[v<"Level">] = Struct({{v<"CardChances">, Call(fn<"array_create">, 6, 1)},
                                       {v<"GearChances">, Call(fn<"array_create">, 6, 1)}});
    LevelControl[v<"CurrentEvent">] = Struct({{v<"Type">, 0}});
    Call(fn<"instance_create_layer">, 0, 0, self[v<"layer">], Fight);
    // The fixture's hero is sturdier than the class's: the fights are there to be watched to the end.
    const Value hero = Fight[v<"Hero">];
    hero[v<"Stat">][v<"Hp">].Call(v<"Init">, 40);
    hero[v<"Stat">][v<"Attack">].Call(v<"Set">, 6);
    // The deck, played one card at a time: nothing merges, no number keys.
    Meta[v<"Autosort">] = 0;
    Meta[v<"PlayCardsByNum">] = false;
    Meta[v<"CardsSorting">] = false;
    Call(script<"FixtureDeck">);
    // The meta object made before this one seeds the generator from the clock, as the game does;
    // the fixture's run starts from the runner's first seed, so every run draws the same.
    Call(fn<"random_set_seed">, 0);
    self[v<"Frame">] = 0;
    self[v<"Stage">] = 0;
    self[v<"RunLeft">] = kRunFrames;
    self[v<"Aim">] = noone;
    self[v<"ShownState">] = noone;
    self[v<"HandCount">] = 0;
    self[v<"HandSettles">] = -1;
    self[v<"Winner">] = "";
    self[v<"Shown">] = 0;
    // The run starts: the hero joins the fight and breaks into the floor.
    Fight.Call(v<"GameStart">);
    Fight[v<"State">].Call(v<"Change">, Value(Fight[v<"State">][v<"Started">]));
}

// The run controller's part of each frame: the break-in done, the run; the run's time over, the
// next stage. The player's choice of target is said when it changes.
ZVS_EVENT(oFightFixture, Step, 0) {
    self[v<"Frame">] += 1;
    const Value fight = Fight[v<"State">];
    const Value current = fight[v<"Current">];
    if (current == Value(fight[v<"Started">])) {
        const Value start = Fight[v<"draw_start">];
        if (Value(start[v<"start_index">]) > Value(start[v<"endHeroFrame">])) {
            oHand[v<"CardShow">] = "Yes";
            if (Value(Global()[v<"ThisLevel">][v<"Floor">]) == Value(0)) oHand.Call(v<"StartGame">);
            fight.Call(v<"Change">, Value(fight[v<"Run">]));
        }
    } else if (current == Value(fight[v<"Run">]) && self[v<"Winner">] == text<"">) {
        self[v<"RunLeft">] -= 1;
        if (self[v<"RunLeft">] <= Value(0)) Call(m::oFightFixture::NextStage);
    }
    // The pad takes over (the gamepad layer's begin step) when one of its buttons is let go.
    if (Global()[v<"Gamepad">].AsBool() && !Value(self[v<"PadShown">]).AsBool()) {
        self[v<"PadShown">] = true;
        Call(m::oFightFixture::Say, "the pad takes over");
    }
    // Each state of the fight as it begins; the hand as the fighting begins.
    const char* const names[] = {"Started", "Run", "PreFight", "Fighting", "PostFight", "Dead", "Win", "NextFloor"};
    const VarName* const states[] = {&v<"Started">, &v<"Run">, &v<"PreFight">, &v<"Fighting">, &v<"PostFight">, &v<"Dead">, &v<"Win">, &v<"NextFloor">};
    if (Value(fight[v<"Current">]) != Value(self[v<"ShownState">])) {
        self[v<"ShownState">] = fight[v<"Current">];
        for (int32_t i = 0; i < 8; ++i)
            if (Value(fight[v<"Current">]) == Value(fight[*states[i]])) Call(m::oFightFixture::Say, Format("the fight is in %s", names[i]));
    }
    // The hand again once a change has settled (new cards glide in from the corner).
    const Value count = Value(oHand[v<"Cards">]).Call(v<"Length">);
    if (count != Value(self[v<"HandCount">])) {
        self[v<"HandCount">] = count;
        self[v<"HandSettles">] = self[v<"Frame">] + Value(fixture::kHandSettles);
    }
    if (Value(self[v<"HandSettles">]) == Value(self[v<"Frame">])) Call(m::oFightFixture::SayHand);
    const Value aim = Fight[v<"Hero">][v<"Target">];
    if (aim != self[v<"Aim">] && Value(Fight[v<"Enemies">]).Call(v<"Find">, aim) != Value(-1)) {
        self[v<"Aim">] = aim;
        Call(m::oFightFixture::Say, Format("the hero aims at %s", aim[v<"Name">].Read().Chars()));
    }
    if (self[v<"Winner">] == text<"">) return;
    self[v<"Shown">] += 1;
    if (self[v<"Shown">] >= fixture::kShowResult) Call(fn<"game_end">);
}

ZVS_EVENT(oFightFixture, Draw, 0) {
    if (self[v<"Winner">] == text<"">) return;
    Call(fn<"draw_set_font">, fixture::kFontMain);
    Call(fn<"draw_text_color">, 8, 8, self[v<"Winner">] + Value(" won"), fixture::kWhite, fixture::kWhite, fixture::kWhite,
         fixture::kWhite, 1);
}

}  // namespace fight_fixture
