// The run room's screens between fights for tests: the game's break screen, card reward, artifact
// reward, hero change, path choice and neutral event screen, with the game's fight controller,
// hand, item pool and sprite button, among stand-ins for what they talk to:
// - the meta object: hero 11 chosen ("Bomber", no starting artifact), a hero catalogue of fifteen
//   (0 "Knight", 11 and 14 "Spare" owned, the others, 2 "Archer" among them, locked),
//   cards, gear and artifacts of heroes 11 and 0 made of the test item types, the knight's starting
//   artifact "HpRegen", SetHero and SaveData ("save;");
// - the run state machine (oControl): states by name, each with its tag, in GetNewCards; a state's
//   Event is recorded ("<name>.Event;"), NextState runs the current state's Event;
// - the gamepad layer (oGamepad): its focus machine with the tagged states CardPicking 2, Neutral 4
//   and Other 1 (each Event recorded "pad.Event;"), its buttons and arrows read from the runner's
//   real gamepad built-ins (UseRealPads) while the global Gamepad is set;
// - the view (455 x 256, ScreenShake recorded "shake <n>;"), the sound queue ("sound <n>;"), the
//   progress bar ("bloom on;", "bloom off;"), the keyword panel, the level (ThisLevel: floor 1,
//   one pair of path texts, ChangePathFunc recorded "path <n>;") and the break screen's brief
//   (BriefX off the view, BriefCenter 300, MakesRoom its test_makes_room, true), deck view
//   ("deck;") and exhausted view ("exhausted;").
// Sprites are 16 x 32 but the "Fight" plate 41 (96 x 24, origin at its centre), the hero pictures
// 81 (32 x 32) and the path pieces (20 x 16); text 6 pixels a character, 10 a line. Drawing is
// recorded (Draws()). The pointer goes through the runner's real input state, seen from the next frame.
#pragma once

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "game/objects.h"
#include "runner/input/input_state.h"
#include "tests/game/fighter/fight_world.h"

namespace game_test {

class RewardWorld : public FightWorld {
public:
    // The window's height in pixels, over the view's 256, that frames are drawn for: 720 (2.8125
    // pixels a unit) unless a case sets another.
    static void SetWindowHeight(double pixels);
    static double WindowHeight();

protected:
    static constexpr int32_t kCross = 32769;
    static constexpr int32_t kSquare = 32771;
    static constexpr int32_t kTriangle = 32772;
    static constexpr int32_t kPadUp = 32781;
    static constexpr int32_t kPadDown = 32782;
    static constexpr int32_t kPadLeft = 32783;
    static constexpr int32_t kPadRight = 32784;

    void SetUp() override;
    void TearDown() override;
    void MakeObjects() override;
    // The level played is the meat pit (the meta object's LevelStructChosen), from the start.
    virtual bool MeatPit() const { return false; }

    static zvs::Value Of(const zvs::ObjectType& object) { return zvs::Value(object.Index()); }
    static zvs::Value Hero() { return zvs::Value(Of(objects::Fight)[zvs::v<"Hero">]); }
    static zvs::Value Pool();
    // The run state machine moved to the named state (no Start or Stop runs).
    void RunState(const char* name);
    // The gamepad's focus machine put in the state of that tag (2, 4 or 1).
    void PadFocus(int32_t tag);
    // What was drawn since the last call ("ext <sprite> <frame> x y xscale yscale angle alpha;",
    // "sprite <sprite> <frame> x y;", "stretched <sprite> <frame> x y w h;", "text '<text>' x y
    // scale[ colour];"), and a fresh start.
    static std::string Draws();
    // The places of the items of the List list() gives (asked afresh each frame), X and Y of each,
    // over the next frames, run one by one from now: [0] as they stand now, [k] as the k-th frame
    // from now drew them (where a press in the frame after finds them); beside them each item's
    // place leaned by nothing (X - LeanX, Y - LeanY: where it stands as it comes in, whatever the
    // pointer does).
    struct Track {
        std::vector<std::vector<double>> drawn, unleaned;
    };
    template <class List>
    Track PlacesOverFrames(const List& list, int32_t frames);
    // The first frame of such places where item i moved under a pixel of the window from the
    // frame before (2 at the earliest: frame 1 had none drawn before it), or 0.
    static int32_t FirstStillFrame(const std::vector<std::vector<double>>& places, size_t item);
    // The first frame item i looks still: its drawn place or its place leaned by nothing moved so.
    static int32_t FirstStillFrame(const Track& track, size_t item);
    // An offer opened by open() whose items (the List list() gives) settle one by one, tapped
    // where the last frame drew them: the first item in the frame it first looks still and the
    // one after, the farthest in the first item's frame after and in its own two; each tap takes
    // that item (the one item(i) gives, among those picks() gives) only when it looked still by
    // the frame before, nothing otherwise.
    template <class Open, class List, class Item, class Picks>
    void ExpectEachItemTakesATapOnceItLooksStill(const Open& open, const List& list, const Item& item, const Picks& picks);
    // The same offer, its first and its farthest item each come onto by the pointer from where
    // open() leaves it, as a player's hand moves at 20, 30 and 60 frames a second (the game's
    // rate set so): a glide of 0.3 s (6, 9 and 18 frames) onto the item where the frame before
    // drew it, arriving in the frame after the item has come in (its place leaned by nothing first
    // moved under a pixel), then a click 0 to 20 frames later, held a tenth of a second (2, 3 and
    // 6 frames) with the pointer resting. The item leans away from the pointer all the while:
    // each click takes it.
    template <class Open, class List, class Item, class Picks>
    void ExpectAClickOnAnItemJustComeOntoTakesIt(const Open& open, const List& list, const Item& item, const Picks& picks);
    // A stat of the hero set to a value.
    static void SetStat(const zvs::VarName& stat, double value);

    // The pointer moved to (x, y), the left button pressed or released; one frame each.
    void MoveTo(double x, double y);
    void Press();
    void Release();
    // Press and release over (x, y).
    void ClickAt(double x, double y);
    // The pointer jumps to (x, y) and a tap there, pressed and let go within the next frame (a touch
    // screen's tap or a quick click, as that frame shows it with the release alone).
    void TapAt(double x, double y);
    // The left button pressed on an item on screen (a card, a gear item, an artifact; noone: on
    // the floor, at the view's top left), held while the pointer moves onto another, let go there.
    void PressOnLetGoOver(const zvs::Value& pressed, const zvs::Value& released);

    // The runner's gamepad built-ins over a null pad in slot 0, and gamepad mode on.
    void UseRealPads();
    // A pad button pressed for one frame and let go in the next.
    void PadTap(int32_t code);
    static void PadButton(int32_t code, bool down);

    // A catalogue entry of a card, gear piece or artifact of hero class heroClass (noone for none).
    zvs::Value CardEntry(const char* name, int32_t heroClass, int32_t rarity = 1);
    zvs::Value GearEntry(const char* name, int32_t heroClass, int32_t slot);
    zvs::Value ArtifactEntry(const char* name, int32_t heroClass);
    zvs::Value CurseEntry(const char* name, bool enemy, int32_t level = 0);
    // The sounds among the calls recorded ("sound 182;sound 75;"), the record cleared.
    std::string Sounds();
    // The names of the items of a List ("a b c").
    static std::string Names(const zvs::Value& list);
};

template <class List>
RewardWorld::Track RewardWorld::PlacesOverFrames(const List& list, int32_t frames) {
    Track track;
    for (int32_t frame = 0; frame < frames; ++frame) {
        if (frame > 0) RunFrames(1);
        std::vector<double>& drawn = track.drawn.emplace_back();
        std::vector<double>& unleaned = track.unleaned.emplace_back();
        const zvs::Value items = list();
        for (int32_t i = 0; i < items.Call(zvs::v<"Length">).AsInt32(); ++i) {
            const zvs::Value item = items.Call(zvs::v<"Find">, i);
            const double x = zvs::Value(item[zvs::v<"X">]).AsReal(), y = zvs::Value(item[zvs::v<"Y">]).AsReal();
            drawn.push_back(x);
            drawn.push_back(y);
            unleaned.push_back(x - zvs::Value(item[zvs::v<"LeanX">]).AsReal());
            unleaned.push_back(y - zvs::Value(item[zvs::v<"LeanY">]).AsReal());
        }
    }
    return track;
}

template <class Open, class List, class Item, class Picks>
void RewardWorld::ExpectEachItemTakesATapOnceItLooksStill(const Open& open, const List& list, const Item& item, const Picks& picks) {
    // The frames of an opening, and the first where each item moved under a pixel.
    open();
    const Track track = PlacesOverFrames(list, 90);
    size_t far = 0;
    for (size_t i = 1; i < size_t(list().Call(zvs::v<"Length">).AsInt32()); ++i) {
        if (FirstStillFrame(track, i) > FirstStillFrame(track, far)) far = i;
    }
    const int32_t first = FirstStillFrame(track, 0), last = FirstStillFrame(track, far);
    ASSERT_GT(first, 2);
    ASSERT_LT(first + 1, last) << "the farthest item still moves once the first stands";
    const std::pair<size_t, int32_t> taps[] = {{0, first}, {0, first + 1}, {far, first + 1}, {far, last}, {far, last + 1}};
    for (const auto& [i, tap] : taps) {
        const bool taken = tap > FirstStillFrame(track, i);
        SCOPED_TRACE(testing::Message() << "a tap on item " << i << " in frame " << tap << ", the first still from frame " << first
                                        << ", the farthest from " << last);
        open();
        RunFrames(tap - 1);
        TapAt(track.drawn[size_t(tap - 1)][2 * i], track.drawn[size_t(tap - 1)][2 * i + 1]);
        ASSERT_EQ(picks().Call(zvs::v<"Length">).AsInt32(), taken ? 1 : 0);
        if (taken) {
            EXPECT_TRUE(picks().Call(zvs::v<"Find">, 0) == item(int32_t(i)));
        }
    }
}

template <class Open, class List, class Item, class Picks>
void RewardWorld::ExpectAClickOnAnItemJustComeOntoTakesIt(const Open& open, const List& list, const Item& item, const Picks& picks) {
    open();
    const int32_t last = list().Call(zvs::v<"Length">).AsInt32() - 1;
    const Track track = PlacesOverFrames(list, 90);
    for (const int32_t i : {0, last}) {
        const int32_t in = FirstStillFrame(track.unleaned, size_t(i));
        ASSERT_GT(in, 20) << "item " << i << " comes in";
        for (const int32_t rate : {20, 30, 60}) {
            const int32_t glide = rate * 3 / 10, hold = rate / 10;
            for (int32_t after = 0; after <= 20; ++after) {
                SCOPED_TRACE(testing::Message() << "item " << i << " come in at frame " << in << ", at " << rate << " frames a second, a click "
                                                << after << " frames after the pointer came onto it");
                open();
                top->Call(zvs::fn<"game_set_speed">, rate, 0);
                const double fromX = top->Call(zvs::fn<"device_mouse_x">, 0).AsReal(), fromY = top->Call(zvs::fn<"device_mouse_y">, 0).AsReal();
                const int32_t arrive = in + 1, start = arrive - glide, press = arrive + after, release = press + hold;
                RunFrames(start);
                for (int32_t frame = start + 1; frame <= release; ++frame) {
                    if (frame <= arrive) {
                        const zvs::Value aim = item(i);
                        const double part = double(frame - start) / glide;
                        Input_HandleMouseMove(int32_t(fromX + (zvs::Value(aim[zvs::v<"X">]).AsReal() - fromX) * part),
                                              int32_t(fromY + (zvs::Value(aim[zvs::v<"Y">]).AsReal() - fromY) * part));
                    }
                    if (frame == press) Input_HandleMouseDown(1, 0, 0);
                    if (frame == release) Input_HandleMouseUp(1, 0, 0);
                    RunFrames(1);
                }
                ASSERT_EQ(picks().Call(zvs::v<"Length">).AsInt32(), 1);
                EXPECT_TRUE(picks().Call(zvs::v<"Find">, 0) == item(i));
            }
        }
    }
}

inline int32_t RewardWorld::FirstStillFrame(const std::vector<std::vector<double>>& places, size_t item) {
    for (size_t frame = 2; frame < places.size(); ++frame) {
        const std::vector<double>& before = places[frame - 1];
        const std::vector<double>& now = places[frame];
        if (now.size() < 2 * item + 2 || before.size() != now.size()) continue;
        const double moved = std::max(std::fabs(now[2 * item] - before[2 * item]), std::fabs(now[2 * item + 1] - before[2 * item + 1]));
        if (moved * WindowHeight() / 256 < 1) return int32_t(frame);
    }
    return 0;
}

inline int32_t RewardWorld::FirstStillFrame(const Track& track, size_t item) {
    const int32_t drawn = FirstStillFrame(track.drawn, item), unleaned = FirstStillFrame(track.unleaned, item);
    return drawn == 0 || unleaned == 0 ? std::max(drawn, unleaned) : std::min(drawn, unleaned);
}

}  // namespace game_test
