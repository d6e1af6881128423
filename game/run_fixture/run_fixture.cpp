// The run fixture: the game's test level (LevelTest: four satyr pokers and a chest, the hero
// change and the path choice, then a chest and the event Memories, which ends in the hero's death
// or the level rewound, before the giant hand of the path) played by the game's own run room (the
// run controller, the level builder, the fight, the hand and the screens between fights), for a
// person to watch (./play --run) and for the end-to-end harness (tests/e2e/run_test.cpp). The
// watcher oRunFixture, beside the meta object in the first room, chooses the bomb guy and the
// test level, goes straight to the run room and says on the runner's output, frame by frame, each
// run state entered ("frame 250: run Fighting, floor 0 stage 0"), whom a fight is against and
// who joins it later, where the screens' controls stand once they open (each page of an event
// too), the break screen's view as it changes, the win and lose screens' phases, the path taken
// (the boss it put at the second floor's end), the hero taken at the hero change once it fights,
// and the room
// changes. It keeps every hero of the run quick and strong, so that each fight is short.
//
// "-run-shot-at <frame>" (any number of times) saves what the window shows at that frame into
// "run_<frame>.png" in the save area, the game ending after the last one.
// "-run-plus" makes the run a New Game Plus final (the catalogue's last level, index 15) from its
// first step on, so that each floor's end and the win upload the run's standing (the New Game
// Plus scaling of the level and the hero's C4 keeper, set up at the room's start, are left out:
// their content is not the fixture's). "-run-developer" switches the developer panel on.
// "-run-foes <A,B,...>" puts the enemies of those constructors (each made without arguments, as
// a level makes its bosses) in the first fight in place of the pokers; "-run-shot <name>" saves
// what the window shows as "<name>.png" once that fight has stood for a moment, and ends the game.
#include <initializer_list>
#include <string>

#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace run_fixture {

using namespace zvs;
using namespace objects;

namespace fixture {
constexpr int32_t kHero = 11;  // the bomb guy: no starting artifact to make
constexpr int32_t kRunRoom = 2;
constexpr int32_t kFinalPlusLevel = 15;
constexpr int32_t kSeed = 7;
// Frames a screen is given to settle before its controls are said.
constexpr int32_t kSettle = 60;
// The lose screen's phase whose back button stands still.
constexpr int32_t kLoseSettled = 3;
constexpr double kHeroAttackTime = 0.5;
constexpr double kHeroAttack = 20;
constexpr double kHeroHp = 300;
// Frames of the first fight before its picture: every fighter in its place, before the first blow.
constexpr int32_t kShotAfter = 12;
}  // namespace fixture

// Say(text): on the output with the watcher's frame (without the watcher, as another fixture
// plays the test level in place of the level chosen, the text alone).
ZVS_FUNCTION_OF(oRunFixture, Say) {
    const Value watcher = Call(fn<"variable_global_exists">, "RunFixture").AsBool() ? Value(Global()[v<"RunFixture">]) : Value();
    if (!watcher.IsStruct()) ShowDebugMessage(Arg(0));
    else ShowDebugMessage(Format("frame %d: %s", Value(watcher[v<"Frame">]).AsInt32(), Value(Arg(0)).Chars()));
}

// RunFixtureInPlace(): every level of the catalogue but the tutorial played as the test level, for
// the fixtures whose runs are chosen on the map (the hub's): the map offers those levels, and the
// run room plays the test level in their place (the levels have runs of their own elsewhere).
ZVS_SCRIPT(RunFixtureInPlace) {
    const Value levels = Value(Meta[v<"Levels">][v<"Save">]).Call(v<"GetArray">);
    for (Value entry : levels.Elements())
        if (Value(entry[v<"Name">]) != Value(text<"Tutorial">)) entry[v<"Level">] = Method(script<"LevelTest">, Obj());
}

ZVS_EVENT(oRunFixture, Create, 0) {
    using namespace fixture;
    Global()[v<"RunFixture">] = Value(self);
    self[v<"Frame">] = 0;
    self[v<"Seen">] = "";
    self[v<"Since">] = 0;
    self[v<"Quick">] = noone;
    self[v<"Kept">] = false;
    self[v<"Choosing">] = false;
    self[v<"Page">] = noone;
    self[v<"Known">] = Call(fn<"array_create">, 0);
    self[v<"Picks">] = 0;
    self[v<"View">] = "";
    self[v<"ViewSince">] = 0;
    self[v<"WinState">] = -2;
    self[v<"LoseStage">] = -2;
    self[v<"LoseSince">] = -1;
    self[v<"Room">] = -1;
    self[v<"Plus">] = false;
    self[v<"Developer">] = false;
    self[v<"Foes">] = "";
    self[v<"Shot">] = "";
    self[v<"FightingSince">] = -1;
    self[v<"Shots">] = Call(fn<"array_create">, 0);
    self[v<"Shoot">] = "";
    const int32_t parameters = Call(fn<"parameter_count">).AsInt32();
    for (int32_t i = 0; i < parameters; ++i) {
        if (Call(fn<"parameter_string">, i) == text<"-run-plus">) self[v<"Plus">] = true;
        if (Call(fn<"parameter_string">, i) == text<"-run-developer">) self[v<"Developer">] = true;
        if (Call(fn<"parameter_string">, i) == text<"-run-foes"> && i + 1 < parameters) self[v<"Foes">] = Call(fn<"parameter_string">, i + 1);
        if (Call(fn<"parameter_string">, i) == text<"-run-shot"> && i + 1 < parameters) self[v<"Shot">] = Call(fn<"parameter_string">, i + 1);
        if (Call(fn<"parameter_string">, i) == text<"-run-shot-at"> && i + 1 < parameters)
            Call(fn<"array_push">, self[v<"Shots">], Call(fn<"real">, Call(fn<"parameter_string">, i + 1)));
    }
    // The test level's entry, made as the level catalogue makes one but kept out of it (and so
    // out of the save).
    const Value shelf = Struct({{v<"LevelIndex">, Value(self[v<"Plus">]).AsBool() ? kFinalPlusLevel : 1},
                                {v<"GoldForEnemy">, 1},
                                {v<"All">, New(script<"List">)},
                                {v<"Save">, New(script<"List">)}});
    Value entry;
    for (Obj made : With(shelf)) {
        (void)made;
        entry = New(script<"StructMetaLevel">, Method(script<"LevelTest">, Obj()), "Test", 0);
    }
    self[v<"Level">] = entry;
    Meta.Call(v<"SetLevel">, entry);
    Meta.Call(v<"SetHero">, kHero);
    Call(fn<"random_set_seed">, kSeed);
}

// The run's pool keeps only the items whose code this program holds (many catalogue entries
// name cards, artifacts and gear still to be written), and offers three written artifacts.
ZVS_FUNCTION_OF(oRunFixture, KeepWritten) {
    const Value pool = Global()[v<"StaffControl">];
    const Value names = Call(fn<"variable_struct_get_names">, pool);
    for (Value name : names.Elements()) {
        const Value list = Call(fn<"variable_struct_get">, pool, name);
        if (!list.IsStruct() || !list.IsInstanceof(script<"List">)) continue;
        for (Value entry : list.Call(v<"GetArray">).Elements()) {
            if (!entry.IsStruct()) continue;
            for (const char* made : {"Card", "Artifact", "Gear"}) {
                const Value maker = Call(fn<"variable_struct_get">, entry, made);
                if (Call(fn<"variable_struct_exists">, entry, made).AsBool() && !maker.IsMethod()) list.Call(v<"Remove">, entry);
            }
        }
    }
    // Written artifacts the levels of the catalogue would drop, and only those, for the floor's
    // reward: the recording takes the one at its place.
    const Value artifacts = pool[v<"Artifacts">];
    artifacts.Call(v<"Clear">);
    for (const char* name : {"NeutralHpRegenMore", "NeutralDrawMore", "NeutralAllMarks"})
        artifacts.Call(v<"Add">, Call(fn<"variable_struct_get">, Meta[v<"Artifacts">], name));
}

// "-run-foes": the first stage's enemies made anew from the constructors named.
ZVS_FUNCTION_OF(oRunFixture, PutFoes) {
    const Value names = self[v<"Foes">];
    if (names == Value("")) return;
    const Value enemies = New(script<"List">);
    for (Value name : Call(fn<"string_split">, names, ",").Elements()) {
        const Value made = ScriptByName(name.Chars());
        if (made.IsUndefined()) {
            Call(m::oRunFixture::Say, Value("no enemy ") + name);
            continue;
        }
        enemies.Call(v<"Add">, NewFrom(made));
    }
    const Value stages = Value(Global()[v<"ThisLevel">][v<"ArrayEvents">])[0];
    stages.Call(v<"Find">, 0)[v<"Enemies">] = enemies;
}

// "-run-shot": the picture of the first fight, once it has stood for kShotAfter frames, taken in
// that frame's Draw GUI End.
ZVS_FUNCTION_OF(oRunFixture, AimShot) {
    if (self[v<"Shot">] == Value("") || !Call(fn<"instance_exists">, Fight).AsBool()) return;
    const Value state = Fight[v<"State">];
    if (Value(state[v<"Current">]) != Value(state[v<"Fighting">])) return;
    if (Value(self[v<"FightingSince">]) < Value(0)) self[v<"FightingSince">] = self[v<"Frame">];
}

// Begin step: the frame's number; the first room moves on to the run room; what changed.
ZVS_EVENT(oRunFixture, Step, 1) {
    using namespace fixture;
    self[v<"Frame">] += 1;
    const Value shots = self[v<"Shots">];
    for (int32_t i = 0; i < shots.Length(); ++i)
        if (Value(shots[i]) == self[v<"Frame">]) self[v<"Shoot">] = Format("run_%d.png", self[v<"Frame">].AsInt32());
    const Value room = g<"room">;
    if (room != Value(self[v<"Room">])) {
        self[v<"Room">] = room;
        Call(m::oRunFixture::Say, Format("room %d", room.AsInt32()));
    }
    if (room == Value(0)) {
        // Chosen again: a save loaded at the game's start has put its own hero and level back.
        Meta.Call(v<"SetLevel">, self[v<"Level">]);
        Meta.Call(v<"SetHero">, kHero);
        Call(fn<"room_goto">, kRunRoom);
        return;
    }
    if (room != Value(kRunRoom) || !Call(fn<"instance_exists">, oControl).AsBool()) return;
    if (Value(self[v<"Plus">]).AsBool()) Meta[v<"PlusMode">] = true;
    // "-run-developer": the developer panel switched on, as the debug overlay's command line does.
    if (Value(self[v<"Developer">]).AsBool()) oDebug[v<"Debug">] = true;
    if (!Value(self[v<"Kept">]).AsBool()) {
        Call(m::oRunFixture::KeepWritten);
        Call(m::oRunFixture::PutFoes);
        self[v<"Kept">] = true;
    }
    // The hero (the bomb guy throws his bombs from cards; a hero taken at the hero change too)
    // strikes hard twice a second and holds out, so that each fight is short and the giant hand
    // falls.
    const Value hero = Fight[v<"Hero">];
    if (hero.IsStruct() && hero != Value(self[v<"Quick">])) {
        const Value stat = hero[v<"Stat">];
        stat[v<"AttackTime">].Call(v<"Set">, kHeroAttackTime);
        stat[v<"Attack">].Call(v<"Set">, kHeroAttack);
        stat[v<"Hp">].Call(v<"Init">, kHeroHp);
        if (Value(self[v<"Quick">]) != Value(noone)) Call(m::oRunFixture::Say, Format("hero %s", Value(hero[v<"Name">]).Chars()));
        self[v<"Quick">] = hero;
    }
    Call(m::oRunFixture::AimShot);
    const Value machine = oControl[v<"State">];
    const Value current = machine[v<"Current">];
    Value name = "none";
    for (const char* state : {"StartGame", "Started", "Fighting", "Progress", "Banner", "GetNewCards", "GetNewArtifact", "ChangeHero",
                              "ChangePath", "Neutral", "NextFloor", "ChangeLevel", "Lose", "WinLevel"})
        if (current == Value(Call(fn<"variable_struct_get">, machine, state))) name = state;
    const Value level = Global()[v<"ThisLevel">];
    const Value seen = Format("run %s, floor %d stage %d, game %d", name.Chars(), Value(level[v<"Floor">]).AsInt32(),
                              Value(level[v<"Stage">]).AsInt32(), Global()[v<"GameState">].AsInt32());
    if (seen != self[v<"Seen">]) {
        self[v<"Seen">] = seen;
        self[v<"Since">] = self[v<"Frame">];
        Call(m::oRunFixture::Say, seen);
        // Whom a fight is against, as it starts.
        if (name == Value("Fighting")) {
            Value names = "fighting";
            for (Value enemy : Value(Fight[v<"Enemies">]).Call(v<"GetArray">).Elements()) names = names + ", " + Value(enemy[v<"Name">]);
            Call(m::oRunFixture::Say, names);
            self[v<"Known">] = Value(Fight[v<"Enemies">]).Call(v<"GetArray">);
        }
    }
    // An enemy come into the fight after its start.
    if (name == Value("Fighting")) {
        Value known = self[v<"Known">];
        for (Value enemy : Value(Fight[v<"Enemies">]).Call(v<"GetArray">).Elements()) {
            bool seen = false;
            for (Value k : known.Elements()) seen = seen || k == enemy;
            if (seen) continue;
            known.Push(enemy);
            Call(m::oRunFixture::Say, Value("joins, ") + Value(enemy[v<"Name">]));
        }
        self[v<"Known">] = known;
    }
    // The win screen's phases, and the quest review's.
    if (Call(fn<"instance_exists">, oWin).AsBool() && Value(oWin[v<"State">]) != Value(self[v<"WinState">])) {
        self[v<"WinState">] = oWin[v<"State">];
        Call(m::oRunFixture::Say, Format("win screen %d, gold %d", Value(oWin[v<"State">]).AsInt32(), Global()[v<"Gold">].AsInt32()));
    }
    // The lose screen's phases, and its back button once the summary stands.
    if (Call(fn<"instance_exists">, oLose).AsBool()) {
        if (Value(oLose[v<"stage">]) != Value(self[v<"LoseStage">])) {
            self[v<"LoseStage">] = oLose[v<"stage">];
            self[v<"LoseSince">] = self[v<"Frame">];
            Call(m::oRunFixture::Say, Format("lose screen %d", Value(oLose[v<"stage">]).AsInt32()));
        }
        const Value back = oLose[v<"btn_back">];
        if (Value(oLose[v<"stage">]) == Value(kLoseSettled) && Value(self[v<"Frame">]) == Value(self[v<"LoseSince">]) + Value(kSettle))
            Call(m::oRunFixture::Say, Format("lose back at %.1f %.1f", Value(back[v<"X">]).AsReal(), Value(back[v<"Y">]).AsReal()));
    }
    // The card reward's picks, as they change.
    if (Value(oCardGiver[v<"Active">]).AsBool()) {
        const Value picks = Value(oCardGiver[v<"Selected">]).Call(v<"Length">);
        if (picks != Value(self[v<"Picks">])) Call(m::oRunFixture::Say, Format("%d picked", picks.AsInt32()));
        self[v<"Picks">] = picks;
    }
    // The break screen's view as it changes (the reward, the deck, the exhausted cards), and the
    // back button of a view once it has settled there.
    if (Value(oCardBreak[v<"Active">]).AsBool()) {
        const Value view = oCardBreak[v<"State">];
        if (view != Value(self[v<"View">])) {
            self[v<"View">] = view;
            self[v<"ViewSince">] = self[v<"Frame">];
            Call(m::oRunFixture::Say, Value("break view ") + view);
        }
        const Value back = oCardBreak[v<"btnBack">];
        if (view != Value("Cards") && Value(self[v<"Frame">]) == Value(self[v<"ViewSince">]) + Value(kSettle))
            Call(m::oRunFixture::Say, Format("back at %.1f %.1f", Value(back[v<"X">]).AsReal(), Value(back[v<"Y">]).AsReal()));
    } else {
        self[v<"View">] = "";
    }
    // The path just taken: the boss it put at the second floor's end.
    const bool choosing = Value(oChangePath[v<"Active">]).AsBool();
    if (Value(self[v<"Choosing">]).AsBool() && !choosing) {
        const Value stages = Value(level[v<"ArrayEvents">])[Value(level[v<"Floor">]).AsInt32()];
        const Value bosses = Value(Value(stages.Call(v<"Find">, stages.Call(v<"Length">) - 1))[v<"Enemies">]).Call(v<"GetArray">);
        Value names = "";
        for (Value boss : bosses.Elements()) names = names + " " + Value(boss[v<"Name">]);
        Call(m::oRunFixture::Say, Value("path taken, boss") + names);
    }
    self[v<"Choosing">] = choosing;
    // A new page of the neutral event is a new screen to settle.
    if (name == Value("Neutral") && Value(oNeutral[v<"Event">]) != Value(self[v<"Page">])) {
        self[v<"Page">] = oNeutral[v<"Event">];
        self[v<"Since">] = self[v<"Frame">];
    }
    // Where the open screen's controls stand, once it has settled.
    if (Value(self[v<"Frame">]) != Value(self[v<"Since">]) + Value(kSettle)) return;
    auto at = [&](const char* what, const Value& x, const Value& y) {
        Call(m::oRunFixture::Say, Format("%s at %.1f %.1f", what, x.AsReal(), y.AsReal()));
    };
    if (name == Value("Neutral")) {
        const Value ys = oNeutral[v<"btnY">];
        for (int32_t i = 0; i < Value(oNeutral[v<"btnNum">]).AsInt32(); ++i) {
            const std::string what = i == 0 ? "answer" : "answer " + std::to_string(i + 1);
            at(what.c_str(), Value(oNeutral[v<"btnX">])[i], Value(ys[i]) + Value(Value(oNeutral[v<"btnHeight">])[i]) / 2);
        }
    }
    if (name == Value("GetNewCards")) {
        const Value cards = Value(oCardGiver[v<"Cards">]).Call(v<"GetArray">);
        for (Value card : cards.Elements()) at("card", card[v<"X">], card[v<"Y">]);
        const Value fight = oCardBreak[v<"btnGet">];
        at("fight", fight[v<"X">], fight[v<"Y">]);
        // The deck view's button, drawn once the first lesson is behind the player.
        if (Meta[v<"Trained">].AsBool()) at("deck", oCardBreak[v<"btnDeck">][v<"X">], oCardBreak[v<"btnDeck">][v<"Y">]);
    }
    if (name == Value("GetNewArtifact")) {
        const Value offers = Value(oArtifactGiver[v<"Artifacts">]).Call(v<"GetArray">);
        for (Value offer : offers.Elements()) at("artifact", offer[v<"X">], offer[v<"Y">]);
    }
    if (name == Value("ChangePath")) {
        const Value path = oChangePath[v<"path_first">];
        at("path", Value(path[v<"X">]) + Value(path[v<"Width">]) / 2, Value(path[v<"Y">]) - Value(path[v<"Height">]) / 2);
        const Value second = oChangePath[v<"path_second">];
        at("second path", Value(second[v<"X">]) + Value(second[v<"Width">]) / 2, Value(second[v<"Y">]) + Value(second[v<"Height">]) / 2);
    }
    if (name == Value("ChangeHero")) {
        for (Value button : Value(oChangeHero[v<"ListBtnHero">]).Call(v<"GetArray">).Elements()) at("hero", button[v<"X">], button[v<"Y">]);
        at("next", oChangeHero[v<"btn_play">][v<"X">], oChangeHero[v<"btn_play">][v<"Y">]);
        at("keep", oChangeHero[v<"btn_current">][v<"X">], oChangeHero[v<"btn_current">][v<"Y">]);
    }
}

// Draw GUI End: the first fight's picture, of the whole window, and the game's end ("-run-shot");
// the window at a frame "-run-shot-at" names, the game ending after the last of them.
ZVS_EVENT(oRunFixture, Draw, 75) {
    const Value since = self[v<"FightingSince">];
    if (since >= Value(0) && Value(self[v<"Frame">]) == since + Value(fixture::kShotAfter)) {
        Call(fn<"screen_save">, Value(self[v<"Shot">]) + Value(".png"));
        Call(m::oRunFixture::Say, Value("shot ") + Value(self[v<"Shot">]));
        Call(fn<"game_end">);
        return;
    }
    if (self[v<"Shoot">] == Value("")) return;
    Call(fn<"screen_save">, self[v<"Shoot">]);
    Call(m::oRunFixture::Say, Value("shot ") + Value(self[v<"Shoot">]));
    self[v<"Shoot">] = "";
    const Value shots = self[v<"Shots">];
    bool later = false;
    for (int32_t i = 0; i < shots.Length(); ++i) later = later || Value(shots[i]) > self[v<"Frame">];
    if (!later) Call(fn<"game_end">);
}

}  // namespace run_fixture
