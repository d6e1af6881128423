// The neutral event screen over small pages of its own: the page opening and its text clock, the
// column of offered answers, choosing by pointer (hover sound, press and release over an answer,
// the answer seen under the pointer while the page moves) and by the gamepad, where an answer leads (a page, "Stay Here", "Function", "End",
// none), the buffs told of each page, a held run and a lost one.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>
#include <string>

#include "runner/script/code/builtin_kit.h"
#include "tests/game/reward/reward_world.h"

namespace reward_neutral_test {

using namespace zvs;

namespace {
void Record(Obj global, const Value& what) { global[v<"test_calls">] = Value(global[v<"test_calls">]) + what + Value(";"); }
}  // namespace

// A page's and an answer's functions: each says what ran (self: the page or answer).
ZVS_FUNCTION_OF(RewardPage, Start) { Record(Global(), Value("start ") + Value(self[v<"Text">])); }
ZVS_FUNCTION_OF(RewardPage, Stats) { return Value(self[v<"Text">]) + Value(" stats"); }
ZVS_FUNCTION_OF(RewardPage, Click) { Record(Global(), Value("click ") + Value(self[v<"Text">])); }
// Offered while the global test_offered is true.
ZVS_FUNCTION_OF(RewardPage, Available) { return Value(Global()[v<"test_offered">].AsBool()); }
// Leads where the answer's member Target says.
ZVS_FUNCTION_OF(RewardPage, Target) { return Value(self[v<"Target">]); }
// Switches the event to the page in the answer's member Other, as event functions do.
ZVS_FUNCTION_OF(RewardPage, Switch) {
    Record(Global(), Value("switch"));
    objects::oNeutral.Call(v<"Activate">, self[v<"Other">]);
}
ZVS_FUNCTION_OF(RewardPage, EventChoice) { Record(Global(), Value("told ") + Value(Arg(0)[v<"Text">])); }

}  // namespace reward_neutral_test

namespace game_test {
namespace {

using namespace zvs;
using namespace objects;
namespace page = reward_neutral_test::m::RewardPage;

// Text 40 pixels a line: a line is 10 high at the screen's scale of 0.25.
BUILTIN(TallLines) {
    const std::string text = ArgView(argc, args).String(0);
    result.SetReal(40.0 * double(1 + std::count(text.begin(), text.end(), '\n')));
}

// The page's places as the last frame recorded drew them: the box's top, then each answer
// button's left, top, right and bottom, and its frame (0 at rest, 1 selected, 2 pressed).
struct PageDrawn {
    double boxTop = 0;
    struct Button {
        int frame;
        double left, top, right, bottom;
    };
    std::vector<Button> buttons;
};
PageDrawn Parse(const std::string& drawn) {
    PageDrawn d;
    const size_t box = drawn.rfind("stretched 1110 0 ");
    if (box == std::string::npos) return d;
    double x = 0;
    EXPECT_EQ(std::sscanf(drawn.c_str() + box, "stretched 1110 0 %lf %lf", &x, &d.boxTop), 2);
    for (size_t at = drawn.find("stretched 960 ", box); at != std::string::npos; at = drawn.find("stretched 960 ", at + 1)) {
        int frame = 0;
        double x = 0, y = 0, w = 0, h = 0;
        EXPECT_EQ(std::sscanf(drawn.c_str() + at, "stretched 960 %d %lf %lf %lf %lf", &frame, &x, &y, &w, &h), 5);
        d.buttons.push_back({frame, x, y, x + w, y + h});
    }
    return d;
}
// How far the page's box and answers moved between two frames, in the window's pixels: a button
// taken at its resting size (a selected one grows by a tenth, a held one dips to 0.95).
double PixelsMoved(const PageDrawn& before, const PageDrawn& after) {
    const auto bottom = [](const PageDrawn::Button& b) { return b.top + (b.bottom - b.top) / (b.frame == 1 ? 1.1 : b.frame == 2 ? 0.95 : 1); };
    double moved = std::fabs(after.boxTop - before.boxTop);
    for (size_t i = 0; i < after.buttons.size() && i < before.buttons.size(); ++i)
        moved = std::max({moved, std::fabs(after.buttons[i].top - before.buttons[i].top), std::fabs(bottom(after.buttons[i]) - bottom(before.buttons[i]))});
    return moved * RewardWorld::WindowHeight() / 256;
}

class NeutralEvent : public RewardWorld {
protected:
    void SetUp() override {
        RewardWorld::SetUp();
        Function_Replace("string_height", TallLines);
        RunState("Neutral");
        top->Global()[v<"TimeCoefficient">] = 1;
        top->Global()[v<"test_offered">] = true;
    }
    static Value Screen() { return Of(oNeutral); }
    // A page with its start function and keyword text.
    Value Page(const char* text) {
        const Value p = top->Struct({{v<"Text">, text}, {v<"Answers">, top->Call(fn<"array_create">, 0)}});
        p[v<"StartFunc">] = top->Method(page::Start, p.Object());
        p[v<"TextStats">] = top->Method(page::Stats, p.Object());
        return p;
    }
    // An answer leading to goTo, with a click function unless bare.
    Value Answer(const Value& on, const char* text, const Value& goTo, bool bare = false) {
        const Value a = top->Struct({{v<"Text">, text}, {v<"Goto">, goTo}});
        if (!bare) a[v<"ClickFunc">] = top->Method(page::Click, a.Object());
        Value answers = on[v<"Answers">];
        answers.Push(a);
        on[v<"Answers">] = answers;
        return a;
    }
    void Open(const Value& first, int32_t frames = 80) {
        Screen().Call(v<"Activate">, first);
        RunFrames(frames);
    }
    // The middle of answer i of three offered once the page has opened (the box 100 high, centred
    // on 128; answers 14 high, a label of 10 with 2 above and below, 4 apart, from 112).
    static double AnswerY(int32_t i) { return 119 + 18 * i; }
    static constexpr double kAnswerX = 318;
};

// The page drops in: scale 1 - 0.9^n after n steps, the text clock still for six steps and then
// counting the game speed; the box holds every answer, the offered ones stacked without a gap,
// each button its label's lines and a margin above and below them.
TEST_F(NeutralEvent, ThePageOpensAndItsAnswersStackWithoutGaps) {
    const Value first = Page("First");
    Answer(first, "One", Value("End"));
    const Value hidden = Answer(first, "Two", Value("End"));
    hidden[v<"AvailableFunc">] = top->Method(page::Available, hidden.Object());
    Answer(first, "Three", Value("End"));
    Screen().Call(v<"Activate">, first);
    EXPECT_EQ(Calls(), "start First;bloom on;");
    struct Step {
        int after;
        double scale, clock;
    } steps[] = {{1, 0.1, 0}, {2, 0.19, 0}, {6, 0.468559, 0}, {7, 0.5217031, 1}, {9, 0.61257951, 3}};
    int ran = 0;
    for (const Step& s : steps) {
        RunFrames(s.after - ran);
        ran = s.after;
        EXPECT_NEAR(Value(Screen()[v<"scale">]).AsReal(), s.scale, 1e-6) << s.after;
        EXPECT_DOUBLE_EQ(Value(Screen()[v<"charNumber">]).AsReal(), s.clock) << s.after;
    }
    EXPECT_DOUBLE_EQ(Value(Screen()[v<"boxHeight">]).AsReal(), 100);
    EXPECT_DOUBLE_EQ(Value(Value(Screen()[v<"btnHeight">])[0]).AsReal(), 14);
    top->Global()[v<"test_offered">] = false;
    RunFrames(80);
    const Value ys = Screen()[v<"btnY">];
    EXPECT_NEAR(Value(ys[0]).AsReal(), 112, 0.05);
    EXPECT_NEAR(Value(ys[2]).AsReal(), 130, 0.05) << "the third takes the second's place";
    EXPECT_EQ(Text(Of(oKeyWords)[v<"BottomText">]), "First stats");
    const std::string drawn = Draws();
    EXPECT_NE(drawn.find("stretched 1110 0 204.75 "), std::string::npos);
    EXPECT_EQ(drawn.find("text 'Two'"), std::string::npos);
}

// The pointer: the hover sound when an answer is reached from none, the button lit (frame 1) and
// pressed (frame 2 at 0.95); a release over an answer chooses it only when its press began on it
// (one begun away from the answers chooses nothing): its function runs, then its target, then
// the shake and the choice sound.
TEST_F(NeutralEvent, ThePointerChoosesOnTheReleaseOfAPressBegunOnTheAnswer) {
    const Value first = Page("First");
    const Value second = Page("Second");
    Answer(first, "One", Value("End"));
    Answer(first, "Two", second);
    Answer(first, "Three", Value("End"));
    Answer(second, "Done", Value("End"));
    Open(first);
    MoveTo(kAnswerX, AnswerY(0));
    EXPECT_EQ(Sounds(), "sound 8;");
    MoveTo(kAnswerX, AnswerY(0) + 1);
    EXPECT_EQ(Sounds(), "") << "still on it";
    MoveTo(kAnswerX, AnswerY(0) + 9);  // the 4-unit gap between two answers: none
    MoveTo(kAnswerX, AnswerY(1));
    EXPECT_EQ(Sounds(), "sound 8;");
    Draws();
    RunFrames(1);
    EXPECT_NE(Draws().find("stretched 960 1 "), std::string::npos);
    MoveTo(10, 10);
    Press();
    MoveTo(kAnswerX, AnswerY(1));
    Draws();
    RunFrames(1);
    const std::string held = Draws();
    EXPECT_NE(held.find("stretched 960 2 "), std::string::npos) << held;
    ClearCalls();
    Release();
    EXPECT_EQ(Calls(), "") << "a press begun away from the answers";
    Press();
    Release();
    EXPECT_EQ(Calls(), "click Two;start Second;shake 5;sound 148;");
    EXPECT_TRUE(Value(Screen()[v<"Event">]) == second);
    EXPECT_DOUBLE_EQ(Value(Screen()[v<"scale">]).AsReal(), 0) << "the new page opens from the top";
}

// A page takes input once it looks still: a press begun as it drops in and let go over an answer
// once it is in chooses nothing; a click then chooses.
TEST_F(NeutralEvent, APressBegunAsThePageDropsInChoosesNothing) {
    struct Case {
        const char* what;
        int32_t press, release;  // the steps of the opening page they fall in
        bool chosen;
    };
    const Case cases[] = {{"pressed as it drops in, let go once in", 5, 85, false}, {"clicked once in", 85, 86, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        const Value first = Page("First");
        for (const char* text : {"One", "Two", "Three"}) Answer(first, text, Value("End"));
        Open(first);
        MoveTo(kAnswerX, AnswerY(0));
        Screen().Call(v<"Activate">, first);
        RunFrames(c.press - 1);
        Press();
        RunFrames(c.release - c.press - 1);
        ClearCalls();
        Release();
        EXPECT_EQ(Calls().find("click One;") != std::string::npos, c.chosen) << Calls();
    }
}

// A page takes a press from the first frame it looks still, moving under a pixel from the frame
// before: a tap on an answer's middle in the next step chooses it, one a step before (after a
// frame that moved a pixel or more) nothing. In a window 720 and 560 high; a page entered from
// an answer opens the same way.
TEST_F(NeutralEvent, APageTakesAPressFromTheFirstFrameItLooksStill) {
    for (const double height : {720.0, 560.0}) {
        for (const bool entered : {false, true}) {
            SCOPED_TRACE(testing::Message() << "a window " << height << " high" << (entered ? ", a page entered from an answer" : ""));
            SetWindowHeight(height);
            const Value first = Page("First\npage");
            const Value result = Page("Result");
            top->Global()[v<"test_first">] = first;  // kept from the collector while another page shows
            Answer(first, "One\nof two lines", result);
            Answer(first, "Two", Value("End"));
            Answer(result, "Keep running", Value("End"));
            // The page opened, and the frames since cleared; a page entered is chosen from the first.
            const auto open = [&] {
                if (entered) {
                    Open(first);
                    const PageDrawn shown = Parse(Draws());
                    ASSERT_FALSE(shown.buttons.empty());
                    const PageDrawn::Button& one = shown.buttons[0];
                    ClickAt((one.left + one.right) / 2, (one.top + one.bottom) / 2);
                    ASSERT_TRUE(Value(Screen()[v<"Event">]) == result);
                } else {
                    Screen().Call(v<"Activate">, first);
                }
                Draws();
                MoveTo(10, 10);
            };
            // The frames of an opening with the pointer away, and the first that moved under a pixel.
            open();
            PageDrawn before = Parse(Draws());
            int32_t still = 0;
            for (int32_t frame = 2; frame <= 90 && still == 0; ++frame) {
                RunFrames(1);
                const PageDrawn drawn = Parse(Draws());
                if (PixelsMoved(before, drawn) < 1) still = frame;
                before = drawn;
            }
            ASSERT_GT(still, 2);
            const PageDrawn rest = before;
            ASSERT_FALSE(rest.buttons.empty());
            const PageDrawn::Button b = rest.buttons[0];
            for (const int32_t tap : {still, still + 1}) {
                open();
                RunFrames(tap - 2);
                ClearCalls();
                TapAt(std::floor((b.left + b.right) / 2), std::floor((b.top + b.bottom) / 2));
                const bool chosen = Calls().find("sound 148;") != std::string::npos;
                EXPECT_EQ(chosen, tap > still) << "a tap at step " << tap << ", the page still from frame " << still << ": " << Calls();
            }
        }
    }
}

// A press held near an answer's edge, where the held button's dip leaves the pointer outside what
// it draws, keeps the answer selected and pressed, and its release chooses it.
TEST_F(NeutralEvent, APressHeldAtAnAnswersEdgeKeepsItAndItsReleaseChoosesIt) {
    const Value first = Page("First");
    for (const char* text : {"One", "Two", "Three"}) Answer(first, text, Value("End"));
    Open(first);
    const PageDrawn rest = Parse(Draws());
    ASSERT_EQ(rest.buttons.size(), 3u);
    const double right = rest.buttons[0].right;  // its right edge at rest
    const double width = right - rest.buttons[0].left;
    for (const double x : {right - width * 0.01, rest.buttons[0].left + width * 0.02}) {
        SCOPED_TRACE(testing::Message() << "at x " << x);
        MoveTo(x, AnswerY(0));
        MoveTo(x, AnswerY(0));
        Press();
        for (int32_t frame = 0; frame < 4; ++frame) {
            Draws();
            RunFrames(1);
            const PageDrawn held = Parse(Draws());
            ASSERT_EQ(held.buttons.size(), 3u);
            EXPECT_EQ(held.buttons[0].frame, 2) << "held, frame " << frame;
        }
        ClearCalls();
        Release();
        EXPECT_NE(Calls().find("click One;"), std::string::npos) << Calls();
        Open(first);
    }
}

// As the page drops in, a press takes the answer the player saw under the pointer, or nothing.
// The answers move down each step, so that a tap on the top row of the lower answer or on the
// bottom row of the upper one, as drawn a frame before, or two (a screen may show a frame late),
// or twelve (the fifth of a second a player takes to see and press), could find the neighbour
// there by the step's own layout: it never takes the neighbour (aimed twelve frames late, while
// the page moves a pixel a frame or more: once it looks still, a press takes what the last frame
// drew). A tap inside an answer as last drawn takes it at every step after the first frame that
// moved under a pixel, and nothing is taken before. Upper answers of two lines and of three, the taller moving its neighbour further.
TEST_F(NeutralEvent, APressOnTheMovingPageTakesTheAnswerSeenUnderThePointerOrNothing) {
    struct Box {
        double left, top, right, bottom;
    };
    // The answers' buttons as the frame drew them, in order.
    const auto boxes = [](const std::string& drawn) {
        std::vector<Box> found;
        for (size_t at = drawn.find("stretched 960 "); at != std::string::npos; at = drawn.find("stretched 960 ", at + 1)) {
            int frame = 0;
            double x = 0, y = 0, w = 0, h = 0;
            EXPECT_EQ(std::sscanf(drawn.c_str() + at, "stretched 960 %d %lf %lf %lf %lf", &frame, &x, &y, &w, &h), 5);
            found.push_back({x, y, x + w, y + h});
        }
        return found;
    };
    enum Row { kTopRow, kMiddle, kBottomRow };
    struct Case {
        const char* what;
        int32_t answer;
        Row row;
        int32_t late;  // frames between the one drawn and the tap
        bool always;   // the tap takes the answer at every step the page takes input
    };
    const Case cases[] = {
        {"the lower answer's top row, a frame late", 1, kTopRow, 1, false},
        {"the lower answer's top row, two frames late", 1, kTopRow, 2, false},
        {"the lower answer's top row, a fifth of a second late", 1, kTopRow, 12, false},
        {"the upper answer's bottom row, a frame late", 0, kBottomRow, 1, false},
        {"the upper answer's bottom row, two frames late", 0, kBottomRow, 2, false},
        {"the lower answer's middle", 1, kMiddle, 1, true},
    };
    constexpr int32_t kFirstTap = 23;  // the step after the page's scale first reaches 0.9
    for (const char* upper : {"One\nof two lines", "One\nof\nthree lines"}) {
        const Value first = Page("First\npage");
        const std::string names[] = {upper, "Two"};
        for (const std::string& name : names) Answer(first, name.c_str(), Value("Stay Here"));
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.what << ", " << upper);
            Screen().Call(v<"Activate">, first);
            std::vector<std::vector<Box>> seen;
            PageDrawn before;
            for (int32_t step = 1; step < kFirstTap; ++step) {
                MoveTo(10, 10);
                const std::string drawn = Draws();
                seen.push_back(boxes(drawn));
                before = Parse(drawn);
            }
            int32_t still = 0;  // the first frame drawn moving under a pixel
            for (int32_t step = kFirstTap; step <= 90; ++step) {
                const std::vector<Box> shown = seen[size_t(step - 1 - c.late)];
                ASSERT_EQ(shown.size(), 2u);
                const Box& b = shown[size_t(c.answer)];
                const double y = c.row == kTopRow ? std::ceil(b.top) : c.row == kBottomRow ? std::floor(b.bottom) : std::floor((b.top + b.bottom) / 2);
                ClearCalls();
                TapAt(std::floor((b.left + b.right) / 2), y);
                const std::string drawn = Draws();
                seen.push_back(boxes(drawn));
                if (still == 0 && step > kFirstTap && PixelsMoved(before, Parse(drawn)) < 1) still = step;
                before = Parse(drawn);
                const std::string calls = Calls();
                if (c.late <= 2 || still == 0 || step <= still) {
                    EXPECT_EQ(calls.find("click " + names[1 - c.answer] + ";"), std::string::npos) << "step " << step << " at y " << y << ": " << calls;
                }
                if (still == 0 || step <= still) {
                    EXPECT_EQ(calls.find("click "), std::string::npos) << "step " << step << ": " << calls;
                } else if (c.always) {
                    EXPECT_NE(calls.find("click " + names[c.answer] + ";"), std::string::npos) << "step " << step << ": " << calls;
                }
            }
        }
    }
}

// Where an answer leads.
TEST_F(NeutralEvent, AnAnswerLeadsToAPageStaysOrEnds) {
    struct Case {
        const char* name;
        int target;  // 0 "End", 1 the other page, 2 "Stay Here", 3 none, 4 its own page
        bool function;
        const char* calls;
        int event;  // 0 none, 1 the first page, 2 the other
    } cases[] = {
        {"End", 0, false, "click Go;bloom off;Neutral.Event;shake 5;sound 148;", 0},
        {"a page", 1, false, "click Go;start Other;shake 5;sound 148;", 2},
        {"Stay Here", 2, false, "click Go;shake 5;sound 148;", 1},
        {"Function to a page", 1, true, "click Go;start Other;shake 5;sound 148;", 2},
        {"Function to Stay Here", 2, true, "click Go;shake 5;sound 148;", 1},
        {"Function to none", 3, true, "click Go;bloom off;Neutral.Event;shake 5;sound 148;", 0},
        {"its own page", 4, false, "click Go;start First;shake 5;sound 148;", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Value first = Page("First");
        const Value other = Page("Other");
        const Value targets[] = {Value("End"), other, Value("Stay Here"), Value(noone), first};
        const Value answer = Answer(first, "Go", c.function ? Value("Function") : targets[c.target]);
        answer[v<"Target">] = targets[c.target];
        answer[v<"GotoFunc">] = top->Method(page::Target, answer.Object());
        Answer(first, "B", Value("End"));
        Answer(first, "C", Value("End"));
        Open(first);
        MoveTo(kAnswerX, AnswerY(0));
        Press();
        const double clock = Value(Screen()[v<"charNumber">]).AsReal();
        ClearCalls();
        Release();
        EXPECT_EQ(Calls(), c.calls);
        const Value shown = Screen()[v<"Event">];
        EXPECT_TRUE(shown == (c.event == 0 ? Value(noone) : c.event == 1 ? first : other));
        EXPECT_EQ(Screen()[v<"Active">].AsBool(), c.event != 0);
        if (c.target == 2) {
            EXPECT_GT(Value(Screen()[v<"charNumber">]).AsReal(), clock) << "no new opening";
        }
        Draws();
        RunFrames(1);
        if (c.event == 0) {
            EXPECT_EQ(Draws().find("stretched 1110"), std::string::npos) << "nothing drawn once ended";
        }
    }
}

// A click function may switch the event to another page: the answer's target is still followed.
TEST_F(NeutralEvent, AClickFunctionMaySwitchThePage) {
    const Value first = Page("First");
    const Value other = Page("Other");
    Answer(other, "Next", Value("End"));
    const Value answer = Answer(first, "Switch", Value("Stay Here"), true);
    answer[v<"ClickFunc">] = top->Method(page::Switch, answer.Object());
    answer[v<"Other">] = other;
    Open(first);
    MoveTo(kAnswerX, AnswerY(0) + 14);  // the only answer of a box 28 shorter: 14 lower
    Press();
    ClearCalls();
    Release();
    EXPECT_EQ(Calls(), "switch;start Other;bloom on;shake 5;sound 148;");
    EXPECT_TRUE(Value(Screen()[v<"Event">]) == other);
}

// A start function may open another page while its own is being entered (an event that finds
// the hand empty opens NoCards): that page is entered in its place, and only it is told.
TEST_F(NeutralEvent, AStartFunctionMayOpenAnotherPageInItsPlace) {
    const Value buff = top->New(script<"Buff">);
    buff[v<"EventChoice">] = top->Method(page::EventChoice, buff.Object());
    Value(Of(Fight)[v<"ListBuffEventChoice">]).Call(v<"Add">, buff);
    const Value first = Page("First");
    const Value other = Page("Other");
    Answer(first, "Go", Value("End"));
    Answer(other, "Next", Value("End"));
    Answer(other, "Stay", Value("Stay Here"));
    first[v<"StartFunc">] = top->Method(page::Switch, first.Object());
    first[v<"Other">] = other;
    Screen().Call(v<"Activate">, first);
    EXPECT_EQ(Calls(), "switch;start Other;told Other;bloom on;bloom on;");
    EXPECT_TRUE(Value(Screen()[v<"Event">]) == other);
    EXPECT_EQ(Screen()[v<"btnNum">].AsInt32(), 2);
}

// Each page entered is told to the buffs that watch event choices.
TEST_F(NeutralEvent, TheEventChoiceBuffsAreToldOfEveryPage) {
    const Value buff = top->New(script<"Buff">);
    buff[v<"EventChoice">] = top->Method(page::EventChoice, buff.Object());
    Value(Of(Fight)[v<"ListBuffEventChoice">]).Call(v<"Add">, buff);
    const Value first = Page("First");
    const Value other = Page("Other");
    Answer(first, "Go", other);
    Screen().Call(v<"Activate">, first);
    EXPECT_EQ(Calls(), "start First;told First;bloom on;");
}

// The gamepad in the event's focus: the first step selects the last answer with the selection
// sound, up and down move within the answers, Cross chooses; the pointer selects nothing.
TEST_F(NeutralEvent, TheGamepadSelectsFromTheLastAnswer) {
    UseRealPads();
    PadFocus(4);
    MoveTo(kAnswerX, AnswerY(0));
    // Made after the frames above: a page held only here is the collector's between frames.
    const Value first = Page("First");
    Answer(first, "One", Value("End"));
    Answer(first, "Two", Value("Stay Here"));
    Answer(first, "Three", Value("Stay Here"));
    Open(first, 1);
    EXPECT_EQ(Value(Screen()[v<"btnSel">]).AsInt32(), 2);
    EXPECT_EQ(Sounds(), "sound 8;");
    RunFrames(80);
    struct Move {
        int32_t button;
        int selected;
        const char* sounds;
    } moves[] = {{kPadDown, 2, ""}, {kPadUp, 1, "sound 8;"}, {kPadUp, 0, "sound 8;"}, {kPadUp, 0, ""}, {kPadDown, 1, "sound 8;"}};
    for (const Move& m : moves) {
        SCOPED_TRACE(testing::Message() << "button " << m.button);
        PadButton(m.button, true);
        RunFrames(1);
        PadButton(m.button, false);
        EXPECT_EQ(Value(Screen()[v<"btnSel">]).AsInt32(), m.selected);
        EXPECT_EQ(Sounds(), m.sounds);
        RunFrames(1);
    }
    PadTap(kCross);
    EXPECT_NE(Calls().find("click Two;shake 5;sound 148;"), std::string::npos) << Calls();
    PadFocus(1);  // the focus on the hand
    RunFrames(1);
    EXPECT_EQ(Value(Screen()[v<"btnSel">]).AsInt32(), -1);
}

// A page without answers shows its text alone; the gamepad selects nothing on it.
TEST_F(NeutralEvent, APageWithoutAnswersShowsItsTextAlone) {
    UseRealPads();
    PadFocus(4);
    Open(Page("Alone"), 3);
    EXPECT_EQ(Value(Screen()[v<"btnNum">]).AsInt32(), 0);
    EXPECT_EQ(Value(Screen()[v<"btnSel">]).AsInt32(), -1);
    EXPECT_EQ(Sounds(), "");
    EXPECT_EQ(Draws().find("stretched 960"), std::string::npos);
}

// A held run keeps the page drawn and still (even one entered while held, whose answers are not
// placed yet); a lost run hides it.
TEST_F(NeutralEvent, AHeldRunFreezesThePageAndALostOneHidesIt) {
    const Value first = Page("First");
    Answer(first, "One", Value("End"));
    top->Global()[v<"GameState">] = 3;
    Open(first, 3);
    EXPECT_DOUBLE_EQ(Value(Screen()[v<"scale">]).AsReal(), 0);
    std::string drawn = Draws();
    EXPECT_NE(drawn.find("stretched 1110 0 "), std::string::npos);
    EXPECT_EQ(drawn.find("stretched 960"), std::string::npos);
    top->Global()[v<"GameState">] = 0;
    RunFrames(3);
    EXPECT_NE(Draws().find("stretched 960 0 "), std::string::npos);
    RunState("Lose");
    RunFrames(1);
    EXPECT_EQ(Draws().find("stretched"), std::string::npos);
    EXPECT_TRUE(Screen()[v<"Active">].AsBool());
}

// The event catalogue's own NoCards page: its one answer draws two cards into the hand and ends the
// event, handing the run on.
TEST_F(NeutralEvent, TheCataloguesNoCardsPageDrawsTwoCardsAndEnds) {
    top->Global()[v<"test_events">] = top->New(script<"EventStock">);
    const Value first = Value(top->Global()[v<"test_events">][v<"NoCards">])[0];
    Open(first);
    EXPECT_EQ(Text(Screen()[v<"text">]), "NoCards0");
    EXPECT_EQ(Text(Value(Screen()[v<"btnText">])[0]), "NoCards0_A1");
    EXPECT_EQ(Text(Of(oKeyWords)[v<"BottomText">]), "");
    ClearCalls();
    ClickAt(kAnswerX, 137);
    EXPECT_EQ(Value(Of(oHand)[v<"Cards">]).Call(v<"Length">).AsInt32(), 2);
    EXPECT_NE(Calls().find("bloom off;Neutral.Event;shake 5;sound 148;"), std::string::npos) << Calls();
    EXPECT_FALSE(Screen()[v<"Active">].AsBool());
}

}  // namespace
}  // namespace game_test
