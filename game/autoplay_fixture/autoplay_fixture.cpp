// oAutoplay: the automatic player, a watcher in the game's first room that plays a whole run as a
// player's mouse would. Each frame it reads the screen (autoplay_screens.cpp), chooses what to do
// with its own random numbers (the game's random generator is never called) and says on the
// output the pointer for the next frame, in window pixels with the left button's state:
//   "autoplay: in <frame> <x> <y> <buttons>"   (buttons: 1 held, 2 pressed, 4 released)
// The driver (tests/e2e/autoplay_driver.h) writes each line as that frame's input into the
// runner's "-playback" stream, so the game reads it through the runner's own input, exactly as a
// recording. Started with "-autoplay <level> <hero> <seed>" it goes from the main menu to the hub,
// picks the hero on the carousel and the level on the map, plays the run to its end screen and
// back to the hub (a level of the stock that no catalogue entry names, the dark town or the test
// level, is played from the map in the place of the town's or the jungle's entry), then says one
// line:
//   "autoplay: done level=<name> hero=<name> seed=<n> floors=<n> fights=<n> cards=<n> end=<screen> frames=<n> fps=<n>"
// and ends the game. A screen it cannot leave ends the run with "autoplay: stuck on the <screen>
// screen"; a game that closes itself in the middle of a run (the dark tutorial's end does) ends it
// with end=closed. With "-autoplay-list" it says the written levels and the heroes that can start a run
// ("autoplay: level <name>", "autoplay: hero <name>") and ends. "-autoplay-potion <key>" puts
// the potion catalogue's entry in the first potion slot with the gold it costs, for the run to
// buy at its start; "-autoplay-curse <key>" gives the hero that curse when the run begins;
// "-autoplay-plus" plays in New Game Plus (the hub's Play then starts the mode's first level, and
// each won level's curse offer is said: "autoplay: curses offered <names>"). Each banner of the
// unlock fanfare is said as it comes up: "autoplay: unlock <title> <name>".
#include <cmath>
#include <cstdint>
#include <string>

#include "game/hub/hub_kit.h"
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace autoplay_fixture {

using namespace zvs;
using namespace objects;

namespace player {
constexpr int32_t kHeld = 1;
constexpr int32_t kPressed = 2;
constexpr int32_t kReleased = 4;
// Frames a new screen is given before the first move on it, and the pause after a move.
constexpr int32_t kSettle = 30;
constexpr int32_t kPauseLeast = 8;
constexpr int32_t kPauseMost = 40;
// How close (room pixels) the pointer must stand to its target before it presses, and for how
// long it may chase a target that keeps moving.
constexpr double kOnTarget = 2.5;
constexpr int32_t kChaseFrames = 45;
// The window pixels between two pointer places that measure the runner's mapping afresh.
constexpr double kMeasureSpan = 40;
// A drag: frames of the move and frames held still at its end (so the panorama is not thrown).
constexpr int32_t kLiftFrames = 8;
constexpr int32_t kScrollFrames = 20;
constexpr int32_t kScrollRest = 10;
// Where a card is let go: well above the hand, in the view's upper half.
constexpr double kPlayHeight = 0.45;
// Simulated seconds a screen may last before the run is called stuck, and the whole run.
constexpr double kFightLimit = 180;
// The stock's levels that no catalogue entry names, each played from the map in the place of the
// entry it stands beside in the game: the dark town (the town's event leads there) and the test
// level (no screen reaches it).
struct InPlace {
    const char* level;
    const char* entry;
};
constexpr InPlace kInPlace[] = {{"DarkTown", "Town"}, {"Test", "Jungle"}};
constexpr double kScreenLimit = 60;
constexpr double kRunLimit = 1800;
}  // namespace player

ZVS_DECLARE_METHOD(oAutoplay, Read);
ZVS_DECLARE_METHOD(oAutoplay, RunState);
ZVS_DECLARE_METHOD(oAutoplay, Report);

// Random(n): 0..n-1 from the player's own generator (xorshift32, kept in the instance).
ZVS_FUNCTION_OF(oAutoplay, Random) {
    uint32_t x = uint32_t(Value(self[v<"Rng">]).AsReal());
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    self[v<"Rng">] = double(x);
    const int32_t n = Arg(0).AsInt32();
    return n > 0 ? Value(int32_t(x % uint32_t(n))) : Value(0);
}

// HeroWritten(hero): a hero of the catalogue can start a run: its class has cards, and every
// artifact it starts with (its class's artifacts that never drop and are owned from the start)
// is written. The class without cards, PetGuy2's, is one the hero factory has no row for either:
// it fights as a new fighter, nameless and with no hit points, and falls at its first step with
// the three neutral attacks its empty draws dealt still in hand. No quest opens it, only a save
// that says so or the developer panel. The loadout hero starts only with a full loadout, which
// the player does not fill.
ZVS_FUNCTION_OF(oAutoplay, HeroWritten) {
    const Value hero = Arg(0);
    if (Value(hero[v<"Index">]) == Value(hub::kLoadoutHero)) return false;
    bool hasCards = false;
    for (Value entry : Value(Meta[v<"Cards">][v<"All">]).Call(v<"GetArray">).Elements())
        if (Call(script<"check_val">, Value(Value(entry[v<"Class">])[v<"Class">]), hero[v<"Class">]).AsBool()) {
            hasCards = true;
            break;
        }
    if (!hasCards) return false;
    const Value artifacts = Value(Meta[v<"Artifacts">][v<"All">]).Call(v<"GetArray">);
    for (Value entry : artifacts.Elements()) {
        if (Value(entry[v<"Class">]) != hero || Value(entry[v<"CanDrop">]).AsBool() || Value(entry[v<"Available">]) != Value(3)) continue;
        if (!Value(entry[v<"Artifact">]).IsMethod()) return false;
    }
    return true;
}

// PlaceLevel(): a level no catalogue entry names takes the constructor of the entry it is played
// in the place of, which stays open on the map (each frame until the run begins, so a save
// loaded meanwhile changes nothing).
ZVS_FUNCTION_OF(oAutoplay, PlaceLevel) {
    if (Value(self[v<"RunState">]) != Value("none")) return;
    for (const player::InPlace& in : player::kInPlace) {
        if (Value(self[v<"Level">]) != Value(in.level) || !Call(fn<"instance_exists">, Meta).AsBool()) continue;
        const Value entry = Call(fn<"variable_struct_get">, Meta[v<"Levels">], in.entry);
        if (!entry.IsStruct()) continue;
        entry[v<"Level">] = ScriptByName((std::string("Level") + in.level).c_str());
        entry[v<"Available">] = 3;
        self[v<"MapLevel">] = in.entry;
    }
}

// List(): the written levels (their constructor is built) and the heroes that can start.
ZVS_FUNCTION_OF(oAutoplay, List) {
    const Value levels = Value(Meta[v<"Levels">][v<"All">]).Call(v<"GetArray">);
    for (Value level : levels.Elements())
        if (Value(level[v<"Level">]).IsMethod()) ShowDebugMessage(Value("autoplay: level ") + level[v<"Name">]);
    // The dark tutorial stands outside the map's list until eight levels are completed.
    const Value dark = Meta[v<"Levels">][v<"DarkTutorial">];
    if (Value(dark[v<"Level">]).IsMethod()) ShowDebugMessage(Value("autoplay: level ") + dark[v<"Name">]);
    for (const player::InPlace& in : player::kInPlace)
        if (ScriptByName((std::string("Level") + in.level).c_str()).IsMethod()) ShowDebugMessage(Value("autoplay: level ") + Value(in.level));
    const Value heroes = Value(Meta[v<"Heroes">][v<"All">]).Call(v<"GetArray">);
    for (Value hero : heroes.Elements())
        if (Call(m::oAutoplay::HeroWritten, hero).AsBool()) ShowDebugMessage(Value("autoplay: hero ") + hero[v<"Name">]);
}

// Window(x, y): the window pixel that shows a room point, from the runner's mapping of window
// pixels to room points as the game reads it (measured on the pointer's own places, so it follows
// the camera's zoom); an array [x, y] within the window.
ZVS_FUNCTION_OF(oAutoplay, Window) {
    const double x = (Arg(0).AsReal() - Value(self[v<"BX">]).AsReal()) / Value(self[v<"AX">]).AsReal();
    const double y = (Arg(1).AsReal() - Value(self[v<"BY">]).AsReal()) / Value(self[v<"AY">]).AsReal();
    const double w = Call(fn<"window_get_width">).AsReal() - 1, h = Call(fn<"window_get_height">).AsReal() - 1;
    Value at;
    at[0] = std::round(std::fmin(std::fmax(x, 0.0), w));
    at[1] = std::round(std::fmin(std::fmax(y, 0.0), h));
    return at;
}

// Measure(): this frame's pointer (the window pixel sent for it) against the room point the game
// reads for it: the offset from every frame, the scale from two places far enough apart.
ZVS_FUNCTION_OF(oAutoplay, Measure) {
    const double wx = Value(self[v<"SentX">]).AsReal(), wy = Value(self[v<"SentY">]).AsReal();
    const double rx = Value(g<"mouse_x">).AsReal(), ry = Value(g<"mouse_y">).AsReal();
    if (!Value(self[v<"Measured">]).AsBool()) {
        self[v<"Measured">] = true;
        self[v<"CalWX">] = wx;
        self[v<"CalRX">] = rx;
        self[v<"CalWY">] = wy;
        self[v<"CalRY">] = ry;
    }
    if (std::fabs(wx - Value(self[v<"CalWX">]).AsReal()) >= player::kMeasureSpan) {
        self[v<"AX">] = (rx - Value(self[v<"CalRX">]).AsReal()) / (wx - Value(self[v<"CalWX">]).AsReal());
        self[v<"CalWX">] = wx;
        self[v<"CalRX">] = rx;
    }
    if (std::fabs(wy - Value(self[v<"CalWY">]).AsReal()) >= player::kMeasureSpan) {
        self[v<"AY">] = (ry - Value(self[v<"CalRY">]).AsReal()) / (wy - Value(self[v<"CalWY">]).AsReal());
        self[v<"CalWY">] = wy;
        self[v<"CalRY">] = ry;
    }
    if (std::fabs(Value(self[v<"AX">]).AsReal()) < 1e-6) self[v<"AX">] = 1;
    if (std::fabs(Value(self[v<"AY">]).AsReal()) < 1e-6) self[v<"AY">] = 1;
    self[v<"BX">] = rx - Value(self[v<"AX">]).AsReal() * wx;
    self[v<"BY">] = ry - Value(self[v<"AY">]).AsReal() * wy;
}

// Send(x, y, buttons): the next frame's pointer in window pixels.
ZVS_FUNCTION_OF(oAutoplay, Send) {
    self[v<"NextX">] = Arg(0);
    self[v<"NextY">] = Arg(1);
    self[v<"NextButtons">] = Arg(2);
}
// Aim(x, y): the pointer moved onto a room point, no button.
ZVS_FUNCTION_OF(oAutoplay, Aim) {
    const Value at = Call(m::oAutoplay::Window, Arg(0), Arg(1));
    Call(m::oAutoplay::Send, at[0], at[1], 0);
}
// Stay(buttons): the pointer where it is.
ZVS_FUNCTION_OF(oAutoplay, Stay) { Call(m::oAutoplay::Send, self[v<"SentX">], self[v<"SentY">], Arg(0)); }

// The gesture's offer among the screen's now: the one about the same thing (a card of the hand
// keeps its card while the hand around it changes), else the one of the same name; or noone.
ZVS_FUNCTION_OF(oAutoplay, Find) {
    const Value offers = Arg(0), gesture = Arg(1);
    const Value item = gesture[v<"Item">];
    for (Value offer : offers.Elements()) {
        if (item.IsStruct() ? Value(offer[v<"Item">]) == item : Value(offer[v<"Name">]) == Value(gesture[v<"Name">])) return offer;
    }
    return Value(noone);
}

// OnTarget(offer): the pointer the game reads stands on the offer, by the control's own test when
// it has one.
ZVS_FUNCTION_OF(oAutoplay, OnTarget) {
    const Value offer = Arg(0);
    const double tolerance = Value(offer[v<"Kind">]) == Value("anywhere") ? 1e9 : player::kOnTarget;
    if (std::fabs(Value(g<"mouse_x">).AsReal() - Value(offer[v<"X">]).AsReal()) > tolerance) return false;
    if (std::fabs(Value(g<"mouse_y">).AsReal() - Value(offer[v<"Y">]).AsReal()) > tolerance) return false;
    const Value check = offer[v<"Check">];
    return !check.IsMethod() || Invoke(check).AsBool();
}

// Done(): the gesture over; the next one waits a little.
ZVS_FUNCTION_OF(oAutoplay, Done) {
    self[v<"Gesture">] = noone;
    self[v<"ReadyAt">] = self[v<"Frame">] + player::kPauseLeast + Call(m::oAutoplay::Random, player::kPauseMost - player::kPauseLeast);
}

// Start(offer): a gesture for the offer.
ZVS_FUNCTION_OF(oAutoplay, Start) {
    const Value offer = Arg(0);
    const Value kind = offer[v<"Kind">];
    Value gesture = Struct({{v<"Kind">, kind}, {v<"Name">, offer[v<"Name">]}, {v<"Phase">, Value("aim")}, {v<"T">, 0}, {v<"Item">, offer[v<"Item">]}});
    if (kind == Value("wait")) gesture[v<"T">] = -(20 + Call(m::oAutoplay::Random, 70).AsInt32());
    self[v<"Gesture">] = gesture;
    if (Value(self[v<"Screen">]) == Value("shop")) self[v<"ShopMoves">] += 1;
    ShowDebugMessage(Format("autoplay: %s: %s", Value(self[v<"Screen">]).Chars(), Value(offer[v<"Name">]).Chars()));
}

// Choose(offers): what to do next. In a fight a card is played more often than a target is
// changed or the hand is left to wait; elsewhere every offer is as likely.
ZVS_FUNCTION_OF(oAutoplay, Choose) {
    const Value offers = Arg(0);
    Value plays = Call(fn<"array_create">, 0), clicks = Call(fn<"array_create">, 0), waits = Call(fn<"array_create">, 0);
    for (Value offer : offers.Elements()) {
        const Value kind = offer[v<"Kind">];
        if (kind == Value("play")) plays.Push(offer);
        else if (kind == Value("wait")) waits.Push(offer);
        else clicks.Push(offer);
    }
    const auto any = [&](const Value& among) { return Value(among[Call(m::oAutoplay::Random, among.Length()).AsInt32()]); };
    if (waits.Length() == 0) return any(offers);
    const int32_t roll = Call(m::oAutoplay::Random, 100).AsInt32();
    if (plays.Length() > 0 && roll < 60) return any(plays);
    if (clicks.Length() > 0 && roll < 75) return any(clicks);
    return Value(waits[0]);
}

// Go(offers): one frame of the gesture under way.
ZVS_FUNCTION_OF(oAutoplay, Go) {
    using namespace player;
    Value gesture = self[v<"Gesture">];
    const Value kind = gesture[v<"Kind">], phase = gesture[v<"Phase">];
    gesture[v<"T">] += 1;
    const int32_t t = Value(gesture[v<"T">]).AsInt32();
    const Value offer = Call(m::oAutoplay::Find, Arg(0), gesture);
    if (kind == Value("wait")) {
        Call(m::oAutoplay::Stay, 0);
        if (t >= 0) Call(m::oAutoplay::Done);
        return;
    }
    if (phase == Value("aim")) {
        if (offer == noone || t > kChaseFrames) {
            Call(m::oAutoplay::Stay, 0);
            ShowDebugMessage(Format("autoplay: %s: %s out of reach", Value(self[v<"Screen">]).Chars(), Value(gesture[v<"Name">]).Chars()));
            Call(m::oAutoplay::Done);
            return;
        }
        bool ready = t >= 2 && Call(m::oAutoplay::OnTarget, offer).AsBool();
        // A card is taken once the hand's selector points at it.
        if (ready && kind == Value("play")) {
            const Value selector = oHand[v<"Selector">];
            ready = Value(selector[v<"State">]) == Value("Point") && Value(selector[v<"Pointed">]) == Value(gesture[v<"Item">]);
        }
        if (!ready) {
            Call(m::oAutoplay::Aim, offer[v<"X">], offer[v<"Y">]);
            return;
        }
        Call(m::oAutoplay::Stay, kHeld | kPressed);
        gesture[v<"FromX">] = self[v<"SentX">];
        gesture[v<"FromY">] = self[v<"SentY">];
        const Value width = Screen[v<"Width">], height = Screen[v<"Height">];
        Value to;
        if (kind == Value("play")) to = Call(m::oAutoplay::Window, offer[v<"X">], height * kPlayHeight);
        if (kind == Value("scroll")) to = Call(m::oAutoplay::Window, Value(offer[v<"X">]) < width / Value(2) ? width * 0.8 : width * 0.2, offer[v<"Y">]);
        if (!to.IsUndefined()) {
            gesture[v<"ToX">] = to[0];
            gesture[v<"ToY">] = to[1];
        }
        gesture[v<"Phase">] = kind == Value("play") || kind == Value("scroll") ? Value("drag") : Value("release");
        gesture[v<"T">] = 0;
        return;
    }
    if (phase == Value("release")) {
        Call(m::oAutoplay::Stay, kReleased);
        if (kind == Value("click") && Value(self[v<"Screen">]) == Value("win")) self[v<"End">] = "win";
        if (kind == Value("click") && Value(self[v<"Screen">]) == Value("lose")) self[v<"End">] = "lose";
        if (kind == Value("play")) {
            const Value card = gesture[v<"Item">];
            gesture[v<"Number">] = card[v<"Number">];
            gesture[v<"Phase">] = "played";
            return;
        }
        Call(m::oAutoplay::Done);
        return;
    }
    // The frame the release is read in plays the card; the frame after, the hand shows it.
    if (phase == Value("played")) {
        Call(m::oAutoplay::Stay, 0);
        gesture[v<"Phase">] = "check";
        return;
    }
    if (phase == Value("check")) {
        // Played: the card left the hand, or one copy of it did.
        const Value card = gesture[v<"Item">];
        if (Value(oHand[v<"Cards">]).Call(v<"Find">, card) == Value(-1) || Value(card[v<"Number">]) < Value(gesture[v<"Number">]))
            self[v<"Cards">] += 1;
        Call(m::oAutoplay::Stay, 0);
        Call(m::oAutoplay::Done);
        return;
    }
    // The drag: along the line, then held still at its end, then let go.
    const int32_t frames = kind == Value("play") ? kLiftFrames : kScrollFrames;
    const int32_t rest = kind == Value("play") ? 1 : kScrollRest;
    const double share = std::fmin(1.0, double(t) / frames);
    const double fx = Value(gesture[v<"FromX">]).AsReal(), fy = Value(gesture[v<"FromY">]).AsReal();
    const double x = fx + (Value(gesture[v<"ToX">]).AsReal() - fx) * share, y = fy + (Value(gesture[v<"ToY">]).AsReal() - fy) * share;
    Call(m::oAutoplay::Send, std::round(x), std::round(y), kHeld);
    if (t >= frames + rest) gesture[v<"Phase">] = "release";
}

// Give(state): before the run, the potion slotted with its price in gold (again each frame, so
// that the hub's loading does not undo it); once the run has begun, the curse.
ZVS_FUNCTION_OF(oAutoplay, Give) {
    if (Arg(0) == Value("none") && Value(self[v<"Plus">]).AsBool() && Call(fn<"instance_exists">, Meta).AsBool()) Meta[v<"PlusMode">] = true;
    const Value potion = self[v<"GivePotion">];
    if (Arg(0) == Value("none") && potion != Value("") && !Value(self[v<"Given">]).AsBool() && Call(fn<"instance_exists">, Meta).AsBool()) {
        const Value entry = Call(fn<"variable_struct_get">, Meta[v<"Potions">], potion);
        Value slots = Call(fn<"array_create">, 3, noone);
        slots[0] = entry;
        Meta[v<"PotionPull">] = slots;
        Meta[v<"Potion">] = true;
        const Value price = Value(entry[v<"Price">])[Value(entry[v<"SelectedLvl">] - 1).AsInt32()];
        if (Value(Global()[v<"Gold">]) < price) Global()[v<"Gold">] = price;
    }
    if (Arg(0) == Value("none") || Value(self[v<"Given">]).AsBool()) return;
    self[v<"Given">] = true;
    const Value curse = self[v<"GiveCurse">];
    if (curse != Value("")) {
        const Value entry = Call(fn<"variable_struct_get">, Meta[v<"Artifacts">], Value("MetaCurse") + curse);
        Call(script<"CreateArtifact">, entry).Call(v<"Equip">);
    }
    Value held = "";
    for (Value item : Value(Fight[v<"Hero">][v<"ListArtifacts">]).Call(v<"GetArray">).Elements()) held = held + Value(" ") + Value(item[v<"Name">]);
    ShowDebugMessage(Format("autoplay: holds%s", held.Chars()));
}

// Track(): what the run has come to: the floors reached, the fights won (a fight left for
// anything but the hero's fall).
ZVS_FUNCTION_OF(oAutoplay, Track) {
    const Value state = Call(m::oAutoplay::RunState);
    Call(m::oAutoplay::Give, state);
    const Value before = self[v<"RunState">];
    if (before == Value("Fighting") && state != Value("Fighting") && state != Value("Lose") && state != Value("none")) self[v<"Fights">] += 1;
    self[v<"RunState">] = state;
    if (state != Value("none") && Call(fn<"variable_global_exists">, "ThisLevel").AsBool()) {
        const Value level = Global()[v<"ThisLevel">];
        // The level the builder made, by its own name: the one asked for, in place or not.
        if (before == Value("none") && level.IsStruct()) ShowDebugMessage(Value("autoplay: level made ") + level.String());
        if (level.IsStruct() && Value(level[v<"Floor">]) + Value(1) > Value(self[v<"Floors">])) self[v<"Floors">] = Value(level[v<"Floor">]) + Value(1);
    }
}

// Finish(end): the report line, then the game ends.
ZVS_FUNCTION_OF(oAutoplay, Finish) {
    Call(m::oAutoplay::Report, Arg(0));
    Call(fn<"game_end">);
}

// Report(end): the report line; the run is over.
ZVS_FUNCTION_OF(oAutoplay, Report) {
    ShowDebugMessage(Format("autoplay: done level=%s hero=%s seed=%d floors=%d fights=%d cards=%d end=%s frames=%d fps=%d",
                            Value(self[v<"Level">]).Chars(), Value(self[v<"Hero">]).Chars(), Value(self[v<"Seed">]).AsInt32(),
                            Value(self[v<"Floors">]).AsInt32(), Value(self[v<"Fights">]).AsInt32(), Value(self[v<"Cards">]).AsInt32(),
                            Value(Arg(0)).Chars(), Value(self[v<"Frame">]).AsInt32(), Call(fn<"game_get_speed">, 0).AsInt32()));
    self[v<"Finished">] = true;
}

// Game End: the game closed while a run was played, by the game's own doing.
ZVS_EVENT(oAutoplay, Other, 3) {
    if (Value(self[v<"Mode">]) == Value("play") && !Value(self[v<"Finished">]).AsBool()) Call(m::oAutoplay::Report, "closed");
}

ZVS_EVENT(oAutoplay, Create, 0) {
    self[v<"Mode">] = "";
    self[v<"GivePotion">] = "";
    self[v<"GiveCurse">] = "";
    self[v<"Plus">] = false;
    self[v<"Given">] = false;
    self[v<"Banner">] = noone;
    self[v<"Level">] = "";
    self[v<"Hero">] = "";
    self[v<"Seed">] = 0;
    const int32_t count = Call(fn<"parameter_count">).AsInt32();
    for (int32_t i = 0; i < count; ++i) {
        const Value p = Call(fn<"parameter_string">, i);
        if (p == text<"-autoplay-list">) self[v<"Mode">] = "list";
        if (p == text<"-autoplay"> && i + 3 < count) {
            self[v<"Mode">] = "play";
            self[v<"Level">] = Call(fn<"parameter_string">, i + 1);
            self[v<"Hero">] = Call(fn<"parameter_string">, i + 2);
            self[v<"Seed">] = Call(fn<"real">, Call(fn<"parameter_string">, i + 3));
        }
        if (p == text<"-autoplay-potion"> && i + 1 < count) self[v<"GivePotion">] = Call(fn<"parameter_string">, i + 1);
        if (p == text<"-autoplay-curse"> && i + 1 < count) self[v<"GiveCurse">] = Call(fn<"parameter_string">, i + 1);
        if (p == text<"-autoplay-plus">) self[v<"Plus">] = true;
    }
    // The title the map is to show for the level: its own, or the entry it is played in the place of.
    self[v<"MapLevel">] = self[v<"Level">];
    self[v<"Frame">] = 0;
    // The generator never starts at 0, which xorshift cannot leave.
    self[v<"Rng">] = double(uint32_t(Value(self[v<"Seed">]).AsReal()) * 2654435761u | 1u);
    // The mapping's first guess: the view over the whole window; the pointer's first moves
    // measure it.
    self[v<"AX">] = Value(Screen[v<"Width">]) / Call(fn<"max">, 1, Call(fn<"window_get_width">));
    self[v<"AY">] = Value(Screen[v<"Height">]) / Call(fn<"max">, 1, Call(fn<"window_get_height">));
    self[v<"BX">] = 0;
    self[v<"BY">] = 0;
    self[v<"Measured">] = false;
    self[v<"CalWX">] = 0;
    self[v<"CalRX">] = 0;
    self[v<"CalWY">] = 0;
    self[v<"CalRY">] = 0;
    self[v<"SentX">] = 0;
    self[v<"SentY">] = 0;
    self[v<"NextX">] = 0;
    self[v<"NextY">] = 0;
    self[v<"NextButtons">] = 0;
    self[v<"Gesture">] = noone;
    self[v<"Screen">] = "";
    self[v<"Since">] = 0;
    self[v<"ReadyAt">] = 0;
    self[v<"RunState">] = "none";
    self[v<"Floors">] = 0;
    self[v<"Fights">] = 0;
    self[v<"Cards">] = 0;
    self[v<"End">] = "";
    self[v<"Finished">] = false;
    self[v<"ShopSeen">] = false;
    self[v<"ShopMoves">] = 0;
}

// Begin Step: this frame read and played, and the next frame's pointer said.
ZVS_EVENT(oAutoplay, Step, 1) {
    using namespace player;
    const Value mode = self[v<"Mode">];
    if (mode == Value("list")) {
        if (!Value(self[v<"Finished">]).AsBool()) Call(m::oAutoplay::List);
        self[v<"Finished">] = true;
        Call(fn<"game_end">);
        return;
    }
    if (mode != Value("play") || Value(self[v<"Finished">]).AsBool()) return;
    self[v<"Frame">] += 1;
    const int32_t frame = Value(self[v<"Frame">]).AsInt32();
    Call(m::oAutoplay::PlaceLevel);
    Call(m::oAutoplay::Measure);
    Call(m::oAutoplay::Track);
    const Value read = Call(m::oAutoplay::Read);
    const Value screen = read[v<"Screen">];
    const Value offers = read[v<"Offers">];
    if (screen != Value(self[v<"Screen">])) {
        ShowDebugMessage(Format("autoplay: screen %s", screen.Chars()));
        if (screen == Value("shop")) self[v<"ShopSeen">] = true;
        if (screen == Value("artifact reward") && Value(oArtifactGiver[v<"CurseMode">]).AsBool()) {
            Value offered = "";
            for (Value item : Value(oArtifactGiver[v<"Artifacts">]).Call(v<"GetArray">).Elements())
                offered = offered + Value(" ") + Value(item[v<"Name">]);
            ShowDebugMessage(Format("autoplay: curses offered%s", offered.Chars()));
        }
        self[v<"Screen">] = screen;
        self[v<"Since">] = frame;
        // A gesture of the last screen is dropped; a button held for it is let go.
        if (Value(self[v<"Gesture">]) != noone) {
            self[v<"Gesture">] = noone;
            self[v<"ReadyAt">] = frame + kSettle;
        }
    }
    // Each banner of the unlock fanfare as it comes to the front: what a completed quest gave.
    if (screen == Value("unlocks")) {
        const Value front = Value(oUnlocks[v<"Unlocks">]).Call(v<"Find">, 0);
        if (front.IsStruct() && !(front == Value(self[v<"Banner">]))) {
            self[v<"Banner">] = front;
            ShowDebugMessage(Format("autoplay: unlock %s %s", Value(front[v<"Title">]).Chars(), Value(front[v<"Name">]).Chars()));
        }
    }
    const double fps = Call(fn<"game_get_speed">, 0).AsReal();
    const double shown = (frame - Value(self[v<"Since">]).AsInt32()) / fps;
    const double limit = screen == Value("fight") ? kFightLimit : kScreenLimit;
    if (shown > limit || frame / fps > kRunLimit) {
        ShowDebugMessage(Format("autoplay: stuck on the %s screen for %.0f simulated seconds", screen.Chars(), shown));
        Call(m::oAutoplay::Finish, Format("stuck(%s)", screen.Chars()));
        return;
    }
    // Back on the hub after the end screen: the run is over.
    if (Value(self[v<"End">]) != Value("") && screen == Value("hub")) {
        Call(m::oAutoplay::Finish, self[v<"End">]);
        return;
    }
    const bool held = (Value(self[v<"NextButtons">]).AsInt32() & kHeld) != 0;
    if (Value(self[v<"Gesture">]) != noone) {
        Call(m::oAutoplay::Go, offers);
    } else if (held) {
        Call(m::oAutoplay::Stay, kReleased);
    } else if (offers.Length() > 0 && frame >= Value(self[v<"ReadyAt">]).AsInt32() && frame - Value(self[v<"Since">]).AsInt32() >= kSettle) {
        Call(m::oAutoplay::Start, Call(m::oAutoplay::Choose, offers));
        Call(m::oAutoplay::Go, offers);
    } else {
        Call(m::oAutoplay::Stay, 0);
    }
    ShowDebugMessage(Format("autoplay: in %d %d %d %d", frame + 1, Value(self[v<"NextX">]).AsInt32(), Value(self[v<"NextY">]).AsInt32(),
                            Value(self[v<"NextButtons">]).AsInt32()));
    self[v<"SentX">] = self[v<"NextX">];
    self[v<"SentY">] = self[v<"NextY">];
}

}  // namespace autoplay_fixture
