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
    // from now drew them (where a press in the frame after finds them).
    template <class List>
    std::vector<std::vector<double>> PlacesOverFrames(const List& list, int32_t frames);
    // The first frame of such a track where item i is drawn moving under a pixel of the window from
    // the frame drawn before (2 at the earliest: frame 1 had none drawn before it), or 0.
    static int32_t FirstStillFrame(const std::vector<std::vector<double>>& track, size_t item);
    // An offer opened by open() whose items (the List list() gives) settle one by one, tapped
    // where the last frame drew them: the first item in the frame it first looks still and the
    // one after, the farthest in the first item's frame after and in its own two; each tap takes
    // that item (the one item(i) gives, among those picks() gives) only when the frame before drew
    // it still, nothing otherwise.
    template <class Open, class List, class Item, class Picks>
    void ExpectEachItemTakesATapOnceItLooksStill(const Open& open, const List& list, const Item& item, const Picks& picks);
    // A stat of the hero set to a value.
    static void SetStat(const zvs::VarName& stat, double value);

    // The pointer moved to (x, y), the left button pressed or released; one frame each.
    void MoveTo(double x, double y);
    void Press();
    void Release();
    // Press and release over (x, y).
    void ClickAt(double x, double y);
    // The pointer jumps to (x, y) and the left button is pressed and let go there, all in one
    // frame: a touch screen's tap, or a quick click.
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
std::vector<std::vector<double>> RewardWorld::PlacesOverFrames(const List& list, int32_t frames) {
    std::vector<std::vector<double>> track;
    for (int32_t frame = 0; frame < frames; ++frame) {
        if (frame > 0) RunFrames(1);
        std::vector<double>& now = track.emplace_back();
        const zvs::Value items = list();
        for (int32_t i = 0; i < items.Call(zvs::v<"Length">).AsInt32(); ++i) {
            const zvs::Value item = items.Call(zvs::v<"Find">, i);
            now.push_back(zvs::Value(item[zvs::v<"X">]).AsReal());
            now.push_back(zvs::Value(item[zvs::v<"Y">]).AsReal());
        }
    }
    return track;
}

template <class Open, class List, class Item, class Picks>
void RewardWorld::ExpectEachItemTakesATapOnceItLooksStill(const Open& open, const List& list, const Item& item, const Picks& picks) {
    // The frames of an opening, and the first where each item moved under a pixel.
    open();
    const std::vector<std::vector<double>> track = PlacesOverFrames(list, 90);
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
        TapAt(track[size_t(tap - 1)][2 * i], track[size_t(tap - 1)][2 * i + 1]);
        ASSERT_EQ(picks().Call(zvs::v<"Length">).AsInt32(), taken ? 1 : 0);
        if (taken) {
            EXPECT_TRUE(picks().Call(zvs::v<"Find">, 0) == item(int32_t(i)));
        }
    }
}

inline int32_t RewardWorld::FirstStillFrame(const std::vector<std::vector<double>>& track, size_t item) {
    for (size_t frame = 2; frame < track.size(); ++frame) {
        const std::vector<double>& before = track[frame - 1];
        const std::vector<double>& now = track[frame];
        if (now.size() < 2 * item + 2 || before.size() != now.size()) continue;
        const double moved = std::max(std::fabs(now[2 * item] - before[2 * item]), std::fabs(now[2 * item + 1] - before[2 * item + 1]));
        if (moved * WindowHeight() / 256 < 1) return int32_t(frame);
    }
    return 0;
}

}  // namespace game_test
