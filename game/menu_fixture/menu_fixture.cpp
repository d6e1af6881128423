// oMenuFixture: the game's own rooms with a watcher beside the meta object in the first room, for
// the end-to-end harness (tests/e2e/menu_test.cpp). It says on the output, frame by frame, each
// change of the room, of MenuState and of GameState (and of the hand-sorting setting), when the
// settings screen has rested, and with "-menu-shots" saves pictures of the main menu, the pause
// menu and the lose and win screens once each has settled, the game ending after the run room's
// picture. In the run room it stands in for the run, so that an end screen comes at once: the run
// controller's stand-in leaves the state a finished run leaves and makes the end screen that run's
// end makes ("-menu-lose": the hero died
// on the third stage of the second floor; "-menu-win": a level won, a ticket and 90 gold earned;
// "-menu-ending": the final level won); the quest control's stand-in closes its review at once
// and the killed-by panel's stand-in shows nobody. A level chosen on the map, the tutorial aside,
// is played as the run fixture's test level (RunFixtureInPlace); "-hub-developer" switches
// the developer panel on in the run room.
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace menu_fixture {

using namespace zvs;
using namespace objects;

namespace fixture {
constexpr int32_t kRunRoom = 2;
constexpr int32_t kSettle = 60;
}  // namespace fixture

// Shot(name): what the window shows, saved as "<name>.png" in the save area at the end of this
// frame's drawing (the watcher's Draw GUI End).
ZVS_FUNCTION_OF(oMenuFixture, Shot) { self[v<"Shoot">] = Value(Arg(0)); }

ZVS_DECLARE_METHOD(oMenuFixture, Say);

ZVS_EVENT(oMenuFixture, Create, 0) {
    self[v<"Frame">] = 0;
    self[v<"Seen">] = "";
    self[v<"Shots">] = false;
    self[v<"Mode">] = "";
    self[v<"MenuSince">] = -1;
    self[v<"PauseSince">] = -1;
    self[v<"LoseSince">] = -1;
    self[v<"SettingsSince">] = -1;
    self[v<"Autosort">] = Value();
    self[v<"WinSince">] = -1;
    for (int32_t i = 0; i < Call(fn<"parameter_count">); ++i) {
        const Value p = Call(fn<"parameter_string">, i);
        if (p == text<"-menu-shots">) self[v<"Shots">] = true;
        if (p == text<"-menu-lose">) self[v<"Mode">] = "lose";
        if (p == text<"-menu-win">) self[v<"Mode">] = "win";
        if (p == text<"-menu-ending">) self[v<"Mode">] = "ending";
    }
    Global()[v<"FixtureMode">] = Value(self[v<"Mode">]);
    self[v<"Shot">] = Method(m::oMenuFixture::Shot);
    self[v<"Shoot">] = "";
    self[v<"HubSaid">] = Struct({{v<"Said">, true}});
    self[v<"RunSaid">] = false;
    self[v<"HubHero">] = "HungryGuy";
    self[v<"HubShots">] = false;
    self[v<"HubDeveloper">] = false;
    self[v<"HubSince">] = -1;
    self[v<"MapSince">] = -1;
    for (int32_t i = 0; i < Call(fn<"parameter_count">); ++i) {
        const Value p = Call(fn<"parameter_string">, i);
        if (p == text<"-hub-shots">) self[v<"HubShots">] = true;
        if (p == text<"-hub-hero"> && i + 1 < Call(fn<"parameter_count">).AsInt32()) self[v<"HubHero">] = Call(fn<"parameter_string">, i + 1);
        if (p == text<"-hub-developer">) self[v<"HubDeveloper">] = true;
    }
    self[v<"Say">] = Method(m::oMenuFixture::Say);
    // A level chosen on the map (the tutorial aside) is played as the run fixture's test level.
    Call(script<"RunFixtureInPlace">);
    // The room it is made in: the game's first.
    ShowDebugMessage(Format("the watcher made in room %d", Value(g<"room">).AsInt32()));
}

// Begin Step: the frame's number and what changed since the last.
ZVS_EVENT(oMenuFixture, Step, 1) {
    self[v<"Frame">] += 1;
    const Value seen = Format("room %d menu %d game %d", Value(g<"room">).AsInt32(), Global()[v<"MenuState">].AsInt32(),
                              Global()[v<"GameState">].AsInt32());
    if (seen != self[v<"Seen">]) {
        ShowDebugMessage(Format("frame %d: %s, mouse %.0f, %.0f", self[v<"Frame">].AsInt32(), seen.Chars(),
                                Call(fn<"device_mouse_x">, 0).AsReal(), Call(fn<"device_mouse_y">, 0).AsReal()));
        self[v<"Seen">] = seen;
    }
    // The hand-sorting setting, said when it changes (its row's arrows on the settings screen).
    const Value autosort = Meta[v<"Autosort">];
    if (autosort != self[v<"Autosort">]) {
        ShowDebugMessage(Format("frame %d: autosort %d", self[v<"Frame">].AsInt32(), autosort.AsInt32()));
        self[v<"Autosort">] = autosort;
    }
}

// Draw GUI End: the pictures, once each screen has rested 60 frames (again at each return).
ZVS_EVENT(oMenuFixture, Draw, 75) {
    const int32_t frame = self[v<"Frame">].AsInt32();
    const auto settle = [&](const VarName& since, bool showing, const char* name) {
        if (!showing) {
            self[since] = -1;
            return;
        }
        if (Value(self[since]) == -1) self[since] = frame;
        if (Value(self[since]) == frame - fixture::kSettle && self[v<"Shots">].AsBool()) self.Call(v<"Shot">, name);
        if (Value(self[since]) == frame - fixture::kSettle) ShowDebugMessage(Format("frame %d: %s settled", frame, name));
    };
    settle(v<"MenuSince">, Value(g<"room">) == 1 && Global()[v<"MenuState">] == 1, "main_menu");
    if (Value(self[v<"MenuSince">]) != -1 && Value(self[v<"MenuSince">]) == frame - fixture::kSettle) {
        // Where the main menu's buttons rest, and the height of a line of the menus' font.
        const Value xs = oMenu[v<"btn_x">], ys = oMenu[v<"btn_y">], ws = oMenu[v<"btn_widths">];
        Call(fn<"draw_set_font">, Global()[v<"FontGeneral">]);
        ShowDebugMessage(Format("main menu: buttons at %.1f %.1f %.1f %.1f, y %.1f, width %.1f; line %.1f", xs[0].AsReal(),
                                xs[1].AsReal(), xs[2].AsReal(), xs[3].AsReal(), ys[0].AsReal(), ws[0].AsReal(),
                                Call(fn<"string_height">, "M").AsReal()));
    }
    // The settings screen slid in from the left: said once it has rested, never pictured.
    const bool settings = Value(g<"room">) == 1 && Global()[v<"MenuState">] == 8;
    if (!settings) self[v<"SettingsSince">] = -1;
    else if (Value(self[v<"SettingsSince">]) == -1) self[v<"SettingsSince">] = frame;
    if (settings && Value(self[v<"SettingsSince">]) == frame - fixture::kSettle) ShowDebugMessage(Format("frame %d: settings settled", frame));
    settle(v<"PauseSince">, Value(g<"room">) == 2 && Global()[v<"GameState">] == 1, "pause_menu");
    settle(v<"LoseSince">, Call(fn<"instance_exists">, oLose).AsBool() && Value(oLose[v<"stage">]) == 3, "lose_screen");
    settle(v<"WinSince">, Call(fn<"instance_exists">, oWin).AsBool() && Value(oWin[v<"State">]) == 4, "win_screen");
    if (Value(self[v<"LoseSince">]) != -1 && Value(self[v<"LoseSince">]) == frame - fixture::kSettle) {
        const Value back = oLose[v<"btn_back">];
        ShowDebugMessage(Format("lose: back at %.1f %.1f", back[v<"X">].AsReal(), back[v<"Y">].AsReal()));
        // The progress summary: the death stage of all, where the strip stands, the share shown.
        ShowDebugMessage(Format("lose: summary of stage %d of %d, strip at y %.1f, share %.0f%%", Value(oLose[v<"dead_stage">]).AsInt32(),
                                Value(oLose[v<"progress_stage_num">]).AsInt32(), Value(oLose[v<"progress_y">]).AsReal(),
                                Call(fn<"round">, oLose[v<"percent_num">]).AsReal()));
    }
    // The picture asked for in this frame. Each drawn run ends on its run room's picture or on the
    // map's: the game ends there instead of idling on.
    if (self[v<"Shoot">] != Value("")) {
        const Value name = self[v<"Shoot">];
        self[v<"Shoot">] = "";
        Call(fn<"screen_save">, name + Value(".png"));
        ShowDebugMessage(Format("frame %d: shot %s", frame, name.Chars()));
        if (Value(g<"room">) == fixture::kRunRoom || name == Value("map")) Call(fn<"game_end">);
    }
}

// End Step, in the menu room: where the hub's and the map's controls stand, in the view's own
// pixels (what a recording points at), said when it changes: the figure of the hero "-hub-hero"
// names (HungryGuy unless given) and the title of the first level after the tutorial while
// nothing is chosen, each screen's play button once something is (the hub's loadout button for
// the barely-alive hero; on the loadout screen its card count and controls, the first base card
// not taken among them). With "-hub-shots" the chosen
// hero's hub and the chosen level's map are saved as "hub" and "map" once each has rested 60
// frames, and the game ends after the map.
ZVS_FUNCTION_OF(oMenuFixture, Say) {
    const Value shownX = (Value(Arg(1)) - Screen.Call(v<"GetX">)) * Screen[v<"Width">] / Screen.Call(v<"GetWidth">);
    const Value shownY = (Value(Arg(2)) - Screen.Call(v<"GetY">)) * Screen[v<"Height">] / Screen.Call(v<"GetHeight">);
    const Value line = Format("%s at %.1f %.1f", Value(Arg(0)).Chars(), shownX.AsReal(), shownY.AsReal());
    // Each control's place said again only when it changes.
    const Value said = self[v<"HubSaid">];
    if (Call(fn<"variable_struct_exists">, said, Arg(0)).AsBool() && Call(fn<"variable_struct_get">, said, Arg(0)) == line) return;
    Call(fn<"variable_struct_set">, said, Arg(0), line);
    ShowDebugMessage(Format("frame %d: %s, pointer %.1f %.1f", self[v<"Frame">].AsInt32(), line.Chars(), Value(g<"mouse_x">).AsReal(),
                            Value(g<"mouse_y">).AsReal()));
}
ZVS_EVENT(oMenuFixture, Step, 2) {
    // In the run room, once a run: the level the run controller plays and the hero.
    const Value level = Call(fn<"variable_global_exists">, "ThisLevel").AsBool() ? Value(Global()[v<"ThisLevel">]) : Value();
    if (Value(g<"room">) == 2 && !Value(self[v<"RunSaid">]).AsBool() && level.IsStruct() && Call(fn<"instance_exists">, oControl).AsBool()) {
        self[v<"RunSaid">] = true;
        ShowDebugMessage(Format("frame %d: run: level %s, hero %d", self[v<"Frame">].AsInt32(), Call(fn<"string">, level).Chars(),
                                Meta[v<"HeroChosen">].AsInt32()));
    }
    // "-hub-developer": the developer panel switched on in the run room, as the debug overlay's
    // command line switches it.
    if (Value(g<"room">) == 2 && Value(self[v<"HubDeveloper">]).AsBool() && Call(fn<"instance_exists">, oDebug).AsBool())
        oDebug[v<"Debug">] = true;
    if (Value(g<"room">) != 1) return;
    self[v<"RunSaid">] = false;
    const Value state = Global()[v<"MenuState">];
    const int32_t frame = self[v<"Frame">].AsInt32();
    if (state == 4 && Call(fn<"instance_exists">, oHub).AsBool()) {
        const Value select = oHub[v<"Select">];
        if (select == noone) {
            self[v<"HubSince">] = -1;
            const Value list = oHub[v<"ListHeroBtn">];
            for (int32_t i = 0; i < list.Call(v<"Length">).AsInt32(); ++i) {
                const Value figure = list.Call(v<"Find">, i);
                if (Value(figure[v<"Name">]) == self[v<"HubHero">]) self.Call(v<"Say">, "hub: figure", figure[v<"X">], figure[v<"Y">]);
            }
        } else if (Value(oHub[v<"State">]) == 5) {
            // The loadout screen: its card count, its catalogue button, the first base card of
            // the filter's hero not taken yet and its back button.
            const Value deck = oBarelyDeck;
            const Value taken = Meta[v<"Cards">][v<"BarelyCards">];
            Value card = deck[v<"btnBack">];
            for (Value item : Value(deck[v<"ContentList">]).Call(v<"GetArray">).Elements()) {
                const Value owner = item[v<"Class">];
                if (owner.IsStruct() && Value(owner[v<"Class">]) == deck[v<"SelectedCardHero">] && Value(item[v<"Rarity">]) == 0 &&
                    taken.Call(v<"Find">, item[v<"MetaCard">]) == Value(-1)) {
                    card = item;
                    break;
                }
            }
            const Value content = deck[v<"BtnContent">], back = deck[v<"btnBack">];
            const Value cards = Meta[v<"Cards">][v<"BarelyCards">].Call(v<"Length">);
            self.Call(v<"Say">, Format("loadout: %d cards, view", cards.AsInt32()), content[v<"X">], content[v<"Y">]);
            self.Call(v<"Say">, "loadout: card", card[v<"X">], card[v<"Y">]);
            self.Call(v<"Say">, "loadout: back", back[v<"X">], back[v<"Y">]);
        } else if (Meta[v<"HeroChosen">] == 13) {
            const Value deck = oHub[v<"btn_barely_deck">];
            self.Call(v<"Say">, "hub: loadout", deck[v<"X">], deck[v<"Y">]);
        } else {
            const Value play = oHub[v<"btn_play">];
            self.Call(v<"Say">, "hub: play", play[v<"X">], play[v<"Y">]);
            if (Value(self[v<"HubSince">]) == -1) self[v<"HubSince">] = frame;
            if (Value(self[v<"HubSince">]) == frame - 60 && self[v<"HubShots">].AsBool()) self.Call(v<"Shot">, "hub");
        }
    }
    if (state == 5 && Call(fn<"instance_exists">, oMap).AsBool()) {
        const Value select = oMap[v<"Select">];
        if (select == noone) {
            self[v<"MapSince">] = -1;
            const Value titles = oMap[v<"LevelBtnList">];
            if (titles.Call(v<"Length">) > 1) {
                const Value title = titles.Call(v<"Find">, 1);
                self.Call(v<"Say">, "map: title", title[v<"X">] + title[v<"Width">] / Value(2), title[v<"Y">]);
            }
        } else {
            const Value play = oMap[v<"btn_play">];
            self.Call(v<"Say">, "map: play", play[v<"X">], play[v<"Y">]);
            if (Value(self[v<"MapSince">]) == -1) self[v<"MapSince">] = frame;
            if (Value(self[v<"MapSince">]) == frame - 60 && self[v<"HubShots">].AsBool()) self.Call(v<"Shot">, "map");
        }
    }
}

// --- stand-ins of the run's objects ---

ZVS_FUNCTION_OF(MenuFixtureControl, EndPlusRun) { ShowDebugMessage("the run's score upload was asked"); }
ZVS_FUNCTION_OF(MenuFixtureQuests, Activate) { self.Call(v<"End">); }
// End(): the review closed, the end screen moves on, as the quest control's closing does.
ZVS_FUNCTION_OF(MenuFixtureQuests, End) {
    if (Value(g<"room">) != fixture::kRunRoom) return;
    if (Call(fn<"instance_exists">, oLose).AsBool()) oLose[v<"stage">] += 1;
    if (Call(fn<"instance_exists">, oWin).AsBool()) oWin[v<"State">] += 1;
}

// UpdateQuests(): the hub's quest awards; the fixture's quests award nothing.
ZVS_FUNCTION_OF(MenuFixtureQuests, UpdateQuests) { ShowDebugMessage("the hub's quests were updated"); }

ZVS_EVENT(MenuFixtureQuests, Create, 0) {
    self[v<"Activate">] = Method(m::MenuFixtureQuests::Activate);
    self[v<"End">] = Method(m::MenuFixtureQuests::End);
    self[v<"UpdateQuests">] = Method(m::MenuFixtureQuests::UpdateQuests);
}

// The run controller's stand-in: the state a finished run leaves, then the end screen.
constexpr int32_t kArtifactlessHero = 11;
ZVS_EVENT(MenuFixtureControl, Create, 0) {
    Global()[v<"GameState">] = Call(fn<"int64">, 0);
    self[v<"EndPlusRun">] = Method(m::MenuFixtureControl::EndPlusRun);
    self[v<"VisualGold">] = 10;
    Value floor;
    for (int32_t i = 0; i < 5; ++i) floor[i] = i == 4 ? 2 : (i == 1 ? 1 : 0);
    Value floors;
    floors[0] = floor;
    floors[1] = floor;
    const Value level = Struct({{v<"StageTypes">, floors}, {v<"Floor">, 1}, {v<"Stage">, 2}, {v<"ChangeHero">, false}});
    // After the level builder's creation, which builds a level of its own.
    const Value levelControl = Call(fn<"instance_create_depth">, 0, 0, 0, LevelControl);
    levelControl[v<"Level">] = level;
    Global()[v<"ThisLevel">] = level;
    // The fight controller makes the chosen hero: the bomb guy, who starts with no artifact, so
    // that the end screens show none.
    Meta[v<"HeroChosen">] = kArtifactlessHero;
    Call(fn<"instance_create_depth">, 0, 0, 0, Fight);
    // The run controller keeps the bloom object the drawn items subscribe their glow to.
    Global()[v<"BloomCard">] = Call(fn<"instance_create_depth">, 0, 0, 0, oBloom);
    const Value mode = Global()[v<"FixtureMode">];
    // The run's state as the end screens' panels read it: lost, or nowhere in particular.
    self[v<"State">] = Struct({{v<"Lose">, 1}, {v<"Current">, mode == text<"lose"> ? 1 : 0}});
    if (mode == text<"lose">) {
        Call(fn<"instance_create_layer">, 0, 0, "ButtonsUI", oLose);
        self.Call(v<"EndPlusRun">);
    }
    if (mode == text<"win"> || mode == text<"ending">) {
        Meta.Call(v<"SetLevel">, mode == text<"win"> ? Value(Meta[v<"Levels">][v<"Jungle">]) : Value(Meta[v<"Levels">][v<"MeatPit">]));
        Global()[v<"Gold">] = 100;
        Call(fn<"instance_create_layer">, 0, 0, "UI", oWin);
        // The level completed after the screen's creation: a ticket more.
        Meta[v<"Tickets">] += 1;
    }
}

}  // namespace menu_fixture
