// The hub, the level map and the loadout in the real runner, played from input recordings on the
// hub fixture's data file (the game's own rooms, its run room too, with the menu fixture's
// watcher), with a save that has finished the tutorial and unlocked the bomb guy: the main
// menu's Play opens the hub, a drag brings the bomb guy's figure into view and a click picks
// him, Next opens the map, a level's title picked and Play start the run of the test level in
// the game's run room (the game's test level in place of the level chosen); the
// developer panel's Win Level wins it, the win screen's Next returns to
// the map and its back button to the hub. The watcher says where the controls stand, so each
// recording is made from what the run before it saw (the runs are the same each time). Golden
// pictures of the hub with its chosen hero and of the map with its chosen level, drawn on the
// OpenGL device. A title the pointer has just come onto, the map still leaning, takes its click.
// The hub's scroll bar taken follows the pointer.
// The barely-alive hero's loadout: a card taken is in the save and in the
// loadout the next start shows; a full loadout (25 cards) refuses one more.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "runner/graphics/image_decode.h"
#include "tests/e2e/game_harness.h"
#include "tests/support/golden_image.h"

namespace hub_e2e_test {

using namespace game_harness;

struct Point {
    double x, y;
};
constexpr Point kMenuPlay{128, 235};
constexpr Point kWinNext{227, 192};
constexpr Point kMapBack{16, 16};
// The developer panel's first button, Win Level (the watcher's "-hub-developer" switches the
// panel on in the run room, as the overlay's command line does).
constexpr Point kWinLevel{80, 32};

class Script {
public:
    Script& MoveTo(Point at) {
        To(at);
        Push(1, false, false, false);
        return *this;
    }
    Script& Wait(int32_t frames) {
        Push(frames, false, false, false);
        return *this;
    }
    Script& Click(Point at) {
        To(at);
        Push(2, false, false, false);
        Push(1, true, true, false);
        Push(1, false, false, true);
        return *this;
    }
    // The pointer glides from one point to another over `frames` frames: the frames before the
    // last are pushed, the next one pushed has it at `to`.
    Script& Glide(Point from, Point to, int32_t frames) {
        for (int32_t k = 1; k < frames; ++k) MoveTo({from.x + (to.x - from.x) * k / frames, from.y + (to.y - from.y) * k / frames});
        To(to);
        return *this;
    }
    // The left button pressed where the pointer is, held, and let go `held` frames later.
    Script& Press(int32_t held) {
        Push(1, true, true, false);
        Push(held - 1, true, false, false);
        Push(1, false, false, true);
        return *this;
    }
    // A drag with the button held from one point to another, ten view pixels a frame.
    Script& Drag(Point from, Point to) {
        To(from);
        Push(2, false, false, false);
        Push(1, true, true, false);
        const int32_t steps = int32_t(std::abs(to.x - from.x) / 10);
        for (int32_t i = 1; i <= steps; ++i) {
            To({from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps});
            Push(1, true, false, false);
        }
        Push(1, false, false, true);
        return *this;
    }
    // A key pushed on one frame and let go on the next.
    Script& Key(int32_t key) {
        Push(1, false, false, false);
        full_.back().keyPressed = key;
        Push(1, false, false, false);
        full_.back().keyReleased = key;
        return *this;
    }
    int32_t Length() const { return int32_t(full_.size()); }
    // The frames with the pointer where the game draws each point in its window of that size.
    std::vector<InputFrame> Frames(int32_t windowWidth = 1820, int32_t windowHeight = 1024) const {
        std::vector<InputFrame> frames = full_;
        for (size_t i = 0; i < frames.size(); ++i) {
            const WindowPixel pixel = GameWindowPixel(at_[i].x, at_[i].y, windowWidth, windowHeight);
            frames[i].mouseX = pixel.x, frames[i].mouseY = pixel.y;
        }
        return frames;
    }

private:
    void To(Point at) { pointer_ = at; }
    void Push(int32_t frames, bool down, bool pressed, bool released) {
        for (int32_t i = 0; i < frames; ++i) {
            full_.push_back(InputFrame{0, 0, down, pressed, released});
            at_.push_back(pointer_);
        }
    }
    std::vector<InputFrame> full_;
    std::vector<Point> at_;  // the pointer of each frame, in the view's pixels
    Point pointer_{0, 0};
};

class HubEndToEnd : public ::testing::Test {
protected:
    std::string Area() const { return harness.Folder() + "/qazo/"; }
    // Every run starts from the same save and window.
    void Prepare(int32_t width, int32_t height, const std::string& fields = "\"BombGuyAvailable\":3.0") {
        std::filesystem::remove_all(Area());
        harness.WindowSettings(width, height);
        const std::string save = "{\"ROOT\":[{\"Trained\":1.0," + fields + "}]}";
        std::ofstream(Area() + "save_data_release.sav", std::ios::binary) << save << '\0';
    }
    // The saved picture "<name>.png" of the last run (a window of 1280 x 720) compared with its
    // golden picture.
    void ExpectPicture(const std::string& name, const GameRun& run) {
        test_support::ExpectGoldenFile(RUNNER_E2E_GOLDEN, name, Area() + name + ".png", 1280, 720, 0, run.output);
    }
    GameRun Run(const std::string& name, const Script& script) {
        Prepare(1820, 1024);
        return harness.Run(HUB_DATA_FILE, harness.Record(name, script.Frames()), {"-hub-hero", "BombGuy", "-hub-developer"}, 120,
                           "frame " + std::to_string(script.Length() - 1) + " hash");
    }
    // The loadout hero chosen last time: the hub opens on him.
    GameRun RunLoadout(const std::string& name, const Script& script, bool fresh = true) {
        if (fresh) Prepare(1820, 1024, "\"BarelyAliveGuyAvailable\":3.0,\"HeroChosen\":13.0");
        return harness.Run(MENU_DATA_FILE, harness.Record(name, script.Frames()), {"-hub-hero", "BarelyAliveGuy"}, 120,
                           "frame " + std::to_string(script.Length() - 1) + " hash");
    }
    std::string Saved() const {
        std::ifstream in(Area() + "save_data_release.sav", std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    // The frame the watcher first saw this room and these states, or -1.
    static int32_t FirstFrame(const GameRun& run, const std::string& state) { return FrameSaid(run, state + ","); }
    // The first frame from `from` on at which the watcher said this, or -1.
    static int32_t FrameSaid(const GameRun& run, const std::string& said, int32_t from = 0) {
        for (size_t at = run.output.find(": " + said); at != std::string::npos; at = run.output.find(": " + said, at + 1)) {
            const int32_t frame = std::atoi(run.output.c_str() + run.output.rfind("frame ", at) + 6);
            if (frame >= from) return frame;
        }
        return -1;
    }
    // The recording from the main menu onto the map, the bomb guy's figure dragged into view and
    // picked and Next clicked, each where the run before saw it; those runs: the hub dragged to him,
    // him picked, the map.
    struct ToTheMap {
        Script script;
        GameRun toHero, picked, onMap;
    };
    ToTheMap OntoTheMap() {
        ToTheMap to;
        to.script.Wait(200).Click(kMenuPlay).Wait(30).Drag({400, 120}, {100, 120}).Wait(10).Drag({440, 120}, {40, 120}).Wait(60);
        to.toHero = Run("hub.rec", to.script);
        to.script.Click(LastPlace(to.toHero, "hub: figure")).Wait(90);
        to.picked = Run("pick.rec", to.script);
        to.script.Click(LastPlace(to.picked, "hub: play")).Wait(90);
        to.onMap = Run("map.rec", to.script);
        return to;
    }
    // The last place the watcher said for a control ("hub: figure" ...), in view pixels.
    static Point LastPlace(const GameRun& run, const std::string& control) {
        const size_t at = run.output.rfind(control + " at ");
        Point p{-1, -1};
        if (at != std::string::npos) std::sscanf(run.output.c_str() + at + control.size() + 4, "%lf %lf", &p.x, &p.y);
        return p;
    }
    GameHarness harness;
};

TEST_F(HubEndToEnd, HubCarouselToAHeroTheMapALevelChosenTheRunAndBackToTheHub) {
    ToTheMap to = OntoTheMap();
    Script& script = to.script;
    const GameRun &toHero = to.toHero, &picked = to.picked, &onMap = to.onMap;
    EXPECT_FALSE(toHero.Says("ERROR")) << toHero.output;
    EXPECT_GT(FirstFrame(toHero, "room 1 menu 4 game 0"), 200) << toHero.output;
    const Point hero = LastPlace(toHero, "hub: figure");
    ASSERT_GT(hero.x, 0) << toHero.output;
    ASSERT_LT(hero.x, 455) << "the drag brought the bomb guy into view\n" << toHero.output;

    const Point next = LastPlace(picked, "hub: play");
    ASSERT_GT(next.x, 0) << picked.output;
    ASSERT_LT(next.x, 455) << picked.output;

    EXPECT_FALSE(onMap.Says("ERROR")) << onMap.output;
    EXPECT_GT(FirstFrame(onMap, "room 1 menu 5 game 0"), 0) << onMap.output;
    // The map leans away from the pointer: the pointer rests on the title until the title rests
    // under it.
    Point title = LastPlace(onMap, "map: title");
    ASSERT_GT(title.x, 0) << onMap.output;
    for (int32_t i = 0; i < 3; ++i) {
        Script resting = script;
        resting.MoveTo(title).Wait(60);
        title = LastPlace(Run("lean.rec", resting), "map: title");
    }
    script.MoveTo(title).Wait(60).Click(title).Wait(90);
    const GameRun chosen = Run("level.rec", script);
    const Point play = LastPlace(chosen, "map: play");
    ASSERT_GT(play.x, 0) << chosen.output;
    ASSERT_LT(play.x, 455) << chosen.output;

    // The same, drawn (in a window of 1280 x 720): the hub with the chosen
    // hero and the map with the chosen level, once each has rested, the game ending after the map;
    // only those two frames rasterised (the watcher's shots, less one: the runner counts from 0).
    Prepare(1280, 720);
    std::vector<std::string> extra{"-hub-hero", "BombGuy", "-hub-shots"};
    for (const std::string& arg : DrawOnly({445, 694})) extra.push_back(arg);
    const GameRun drawn = harness.RunDrawn(HUB_DATA_FILE, harness.Record("shots.rec", script.Frames(1280, 720)), extra, 300);
    EXPECT_FALSE(drawn.Says("ERROR")) << drawn.output;
    ExpectPicture("hub", drawn);
    ExpectPicture("map", drawn);

    script.Click(play).Wait(312).Click(kWinLevel).Wait(400).Click(kWinNext).Wait(90).Click(kMapBack).Wait(30);
    const GameRun run = Run("run.rec", script);
    EXPECT_FALSE(run.Says("ERROR")) << run.output;
    const int32_t starting = FirstFrame(run, "room 1 menu 6 game 0");
    const int32_t inRun = FirstFrame(run, "room 2 menu 7 game 0");
    EXPECT_GT(starting, 0) << run.output;
    EXPECT_GT(inRun, starting) << run.output;
    EXPECT_TRUE(run.Says("run: level Test, hero 11")) << run.output;
    // The win screen's Next: the map again, then its back button: the hub.
    const size_t afterRun = run.output.find("room 2 menu 7 game 0");
    const size_t map = run.output.find("room 1 menu 5 game 0", afterRun);
    ASSERT_NE(map, std::string::npos) << run.output;
    const size_t hub = run.output.find("room 1 menu 4 game 0", map);
    EXPECT_NE(hub, std::string::npos) << run.output;
    // The chosen hero and level went into the save.
    std::ifstream in(Area() + "save_data_release.sav", std::ios::binary);
    const std::string saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(saved.find("\"HeroChosen\":11"), std::string::npos) << saved;
}

// A click on a level's title the pointer has just come onto picks the level however the map still
// leans: the pointer rests at the view's bottom right for 60 frames, glides onto the middle of the
// title as drawn there (in 0.3 s: 6, 9 and 18 frames at 20, 30 and 60 frames a second) and
// clicks 0 to 20 frames after it arrives, held a tenth of a second; the unselect button then lets
// the level go for the next. The map leans away from the pointer and eases on for some 30 frames
// after it stops, sliding the title half its width from under the pointer: clicks 16 to 20
// frames on at 20 and 30 frames a second, and some at 60, took nothing.
// The hub's scroll bar taken and carried 40 view pixels right goes right with the pointer, and the
// panorama the other way at its scale: the bomb guy's figure 40 x 1400 / 455 pixels to the left.
// Taken, the bar went left, the figure right, as on the panorama under the pointer.
TEST_F(HubEndToEnd, TheScrollBarTakenFollowsThePointer) {
    Script script;
    script.Wait(200).Click(kMenuPlay).Wait(60);
    const GameRun seen = Run("hub.rec", script);
    const Point bar = LastPlace(seen, "hub: scroll bar"), before = LastPlace(seen, "hub: figure");
    ASSERT_GT(bar.x, 0) << seen.output;
    ASSERT_GT(bar.y, 248) << seen.output;
    script.Drag(bar, {bar.x + 40, bar.y}).Wait(20);
    const GameRun dragged = Run("bar.rec", script);
    EXPECT_FALSE(dragged.Says("ERROR")) << dragged.output;
    EXPECT_NEAR(LastPlace(dragged, "hub: scroll bar").x, bar.x + 40, 0.5) << dragged.output;
    EXPECT_NEAR(LastPlace(dragged, "hub: figure").x, before.x - 40 * 1400 / 455.0, 0.5) << dragged.output;
}

TEST_F(HubEndToEnd, AClickOnATitleThePointerHasJustComeOntoPicksItsLevel) {
    constexpr Point kRest{440, 240};
    const ToTheMap to = OntoTheMap();
    ASSERT_GT(FirstFrame(to.onMap, "room 1 menu 5 game 0"), 0) << to.onMap.output;
    Script resting = to.script;
    resting.MoveTo(kRest).Wait(60);
    const Point title = LastPlace(Run("rest.rec", resting), "map: title");
    ASSERT_GT(title.x, 0);
    for (const int32_t rate : {20, 30, 60}) {
        Script script = to.script;
        std::vector<int32_t> pressed;
        for (int32_t after = 0; after <= 20; ++after) {
            script.MoveTo(kRest).Wait(60).Glide(kRest, title, rate * 3 / 10).Wait(after);
            pressed.push_back(script.Length() + 1);  // the watcher counts frames from 1
            script.Press(rate / 10).Wait(30).Click(kMapBack).Wait(30);
        }
        const GameRun run = Run("title.rec", script);
        EXPECT_FALSE(run.Says("ERROR")) << run.output;
        for (size_t i = 0; i < pressed.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "at " << rate << " frames a second, a click " << i << " frames after the pointer came");
            const int32_t picked = FrameSaid(run, "map: play", pressed[i]);
            EXPECT_GT(picked, 0) << run.output;
            if (i + 1 < pressed.size()) {
                EXPECT_LT(picked, pressed[i + 1]) << run.output;
            }
        }
    }
}

// The barely-alive hero picked on the hub opens his loadout; its catalogue view takes a card,
// which the count shows; back on the hub the game is closed, and the next start finds the card
// in the loadout.
TEST_F(HubEndToEnd, ALoadoutCardTakenIsKeptByTheSaveThroughARestart) {
    Script script;
    script.Wait(200).Click(kMenuPlay).Wait(60);
    const GameRun onHub = RunLoadout("hub.rec", script);
    EXPECT_FALSE(onHub.Says("ERROR")) << onHub.output;
    const Point hero = LastPlace(onHub, "hub: figure");
    ASSERT_GT(hero.x, 0) << onHub.output;
    ASSERT_LT(hero.x, 455) << onHub.output;
    script.Click(hero).Wait(90);
    const GameRun picked = RunLoadout("pick.rec", script);
    const Point loadout = LastPlace(picked, "hub: loadout");
    ASSERT_GT(loadout.x, 0) << picked.output;
    script.Click(loadout).Wait(30);
    const GameRun opened = RunLoadout("open.rec", script);
    EXPECT_FALSE(opened.Says("ERROR")) << opened.output;
    const Point view = LastPlace(opened, "loadout: 0 cards, view");
    ASSERT_GT(view.x, 0) << opened.output;
    script.Click(view).Wait(30);
    const GameRun catalogue = RunLoadout("catalogue.rec", script);
    const Point card = LastPlace(catalogue, "loadout: card");
    ASSERT_GT(card.y, 40) << catalogue.output;
    script.Click(card).Wait(30);
    const GameRun taken = RunLoadout("take.rec", script);
    EXPECT_FALSE(taken.Says("ERROR")) << taken.output;
    const Point back = LastPlace(taken, "loadout: back");
    EXPECT_TRUE(taken.Says("loadout: 1 cards")) << taken.output;
    ASSERT_GT(back.x, 0) << taken.output;
    script.Click(back).Wait(30);
    const GameRun closed = RunLoadout("back.rec", script);
    EXPECT_FALSE(closed.Says("ERROR")) << closed.output;
    const std::string saved = Saved();
    EXPECT_NE(saved.find("\"BarelyCards\":["), std::string::npos);
    EXPECT_EQ(saved.find("\"BarelyCards\":[]"), std::string::npos) << "the card was saved";
    // The next start, on the save the last one left: the card is in the loadout.
    Script again;
    again.Wait(200).Click(kMenuPlay).Wait(60).Click(hero).Wait(90).Click(loadout).Wait(30);
    const GameRun restarted = RunLoadout("again.rec", again, false);
    EXPECT_FALSE(restarted.Says("ERROR")) << restarted.output;
    EXPECT_TRUE(restarted.Says("loadout: 1 cards")) << restarted.output;
}

// The loadout's limit of 25 cards: a save holding 25 (the knight's cards but his first, and the
// hungry hero's first) opens full; the knight's first base card clicked in the catalogue view is
// refused, and the save still holds the 25.
TEST_F(HubEndToEnd, AFullLoadoutRefusesACardAndStaysFull) {
    std::string ids;
    for (int32_t id = 1; id <= 25; ++id) ids += (id > 1 ? "," : "") + std::to_string(id);
    const std::string fields = "\"BarelyAliveGuyAvailable\":3.0,\"HeroChosen\":13.0,\"BarelyCards\":[" + ids + "]";
    Script script;
    script.Wait(200).Click(kMenuPlay).Wait(60);
    Prepare(1820, 1024, fields);
    const Point hero = LastPlace(RunLoadout("hub.rec", script, false), "hub: figure");
    ASSERT_GT(hero.x, 0);
    script.Click(hero).Wait(90);
    Prepare(1820, 1024, fields);
    const Point loadout = LastPlace(RunLoadout("pick.rec", script, false), "hub: loadout");
    ASSERT_GT(loadout.x, 0);
    script.Click(loadout).Wait(30);
    Prepare(1820, 1024, fields);
    const GameRun opened = RunLoadout("open.rec", script, false);
    const Point view = LastPlace(opened, "loadout: 25 cards, view");
    ASSERT_GT(view.x, 0) << opened.output;
    script.Click(view).Wait(30);
    Prepare(1820, 1024, fields);
    const GameRun catalogue = RunLoadout("catalogue.rec", script, false);
    const Point card = LastPlace(catalogue, "loadout: card");
    ASSERT_GT(card.y, 40) << "the knight's first base card is not taken\n" << catalogue.output;
    script.Click(card).Wait(30);
    Prepare(1820, 1024, fields);
    const GameRun refused = RunLoadout("refused.rec", script, false);
    EXPECT_FALSE(refused.Says("ERROR")) << refused.output;
    EXPECT_FALSE(refused.Says("loadout: 26 cards")) << refused.output;
    EXPECT_FALSE(refused.Says("loadout: 24 cards")) << refused.output;
    const std::string saved = Saved();
    const size_t list = saved.find("\"BarelyCards\":[");
    ASSERT_NE(list, std::string::npos);
    const std::string cards = saved.substr(list, saved.find(']', list) - list);
    EXPECT_EQ(std::count(cards.begin(), cards.end(), ','), 24) << cards;
    EXPECT_EQ(cards.find("[0.0"), std::string::npos) << cards;
}

}  // namespace hub_e2e_test
