// The dialogue bubbles in the screen world, the confirm release faked: the game held while it
// shows, the quiet first frames, typing then completing then advancing, the end with its
// callback, per-bubble speaker points, the side a speaker talks to, the polygon and portrait, and
// a fight's floating numbers sent away as a dialogue starts.
#include "tests/game/screen/screen_world.h"

namespace game_test {
namespace dialogue_test {

using namespace zvs;

constexpr int32_t kDialogue = objects::oDialogue.Index();
constexpr int32_t kForeground = objects::oDrawForeground.Index();

// The confirm release, set from the test's own code.
const WrittenElsewhere kSetByTheTest{"ClickReleased"};

ZVS_FUNCTION_OF(DialogueTestClick, ReleasedCross) { return Global()[v<"ClickReleased">]; }
ZVS_FUNCTION_OF(DialogueTestEnd, Ended) { Global()[v<"SoundLog">] = Global()[v<"SoundLog">] + Value("ended;"); }

class DialogueTest : public ScreenWorld {
protected:
    void SetUp() override {
        ScreenWorld::SetUp();
        Begin(false);
    }
    // The dialogue in a room without a lesson of its own (neither the menu nor the run), with the
    // foreground layer of a fight's floating numbers or without.
    void Begin(bool foreground) {
        Object(kDialogue, "oDialogue",
               {{EVENT_CREATE, 0, "zvs_Object_oDialogue_Create_0"},
                {EVENT_STEP, STEP_END, "zvs_Object_oDialogue_Step_2"},
                {EVENT_DRAW, 0, "zvs_Object_oDialogue_Draw_0"}});
        SetGlobal(v<"ClickReleased">, false);
        SetGlobal(v<"MsClick">, top->Struct({{v<"ReleasedCross">, top->Method(m::DialogueTestClick::ReleasedCross)}}));
        Fake().spriteWidth = Fake().spriteHeight = 48;
        if (!foreground) return StartWith({kDialogue}, 0);
        Object(kForeground, "oDrawForeground", {{EVENT_CREATE, 0, "zvs_Object_oDrawForeground_Create_0"}});
        StartWith({kDialogue, kForeground}, 0);
    }
    Value Dialogue() { return Value(Obj{First(kDialogue)}); }
    void Show(std::initializer_list<const char*> texts) {
        Value array = top->Call(fn<"array_create">, 0);
        Value frames = top->Call(fn<"array_create">, 0);
        for (const char* t : texts) {
            array.Push(t);
            frames.Push(int32_t(frames.Length() % 9));
        }
        Dialogue().Call(v<"ShowDialogue">, array, frames);
    }
    void Confirm() {
        SetGlobal(v<"ClickReleased">, true);
        RunFrames(1);
        SetGlobal(v<"ClickReleased">, false);
    }
    int32_t GameState() { return Value(top->Global()[v<"GameState">]).AsInt32(); }
    double Real(const VarName& name) { return Value(Dialogue()[name]).AsReal(); }
};

TEST_F(DialogueTest, TypingCompletingAdvancingAndTheEnd) {
    RunFrames(1);
    EXPECT_TRUE(Take("draw_").empty()) << "idle: nothing drawn";
    Show({"Hello there", "Bye"});
    EXPECT_EQ(GameState(), 2);
    Dialogue()[v<"EndDialogueFunc">] = Value(top->Method(m::DialogueTestEnd::Ended));
    // The first six frames: no text, no input.
    Confirm();
    RunFrames(5);
    EXPECT_EQ(Real(v<"charNumber">), 0);
    EXPECT_EQ(Real(v<"text_number">), 0);
    EXPECT_TRUE(Take("draw_triangle").empty());
    // The seventh: one character; a release while typing completes the text and pops the portrait.
    RunFrames(1);
    EXPECT_EQ(Real(v<"charNumber">), 1);
    Confirm();
    EXPECT_EQ(Real(v<"charNumber">), 11);
    EXPECT_EQ(Real(v<"text_number">), 0);
    // Set in the Draw, after this frame's End Step: it eases from the next step on.
    EXPECT_NEAR(Real(v<"portrait_scale">), 1.2, 1e-9);
    // The continue marker from the next frame; a release now advances.
    Take();
    RunFrames(1);
    EXPECT_EQ(Take("draw_triangle").size(), 1u);
    Confirm();
    EXPECT_EQ(Real(v<"text_number">), 1);
    EXPECT_EQ(Real(v<"charNumber">), 0);
    // No quiet frames for a later bubble: it types at once. Complete, then end.
    RunFrames(3);
    EXPECT_EQ(Real(v<"charNumber">), 3);
    Confirm();  // charNumber reaches the length in this frame: the release advances (ends) already
    EXPECT_EQ(GameState(), 0);
    EXPECT_EQ(Sounds(), "ended;");
    RunFrames(3);
    EXPECT_EQ(Sounds(), "") << "the callback runs once";
}

class DialogueOverAFight : public DialogueTest {
protected:
    void SetUp() override {
        ScreenWorld::SetUp();
        Begin(true);
    }
};

// The floating numbers and notices of the moment before leave the foreground's lists as a
// dialogue starts (held still under it, they would stand over its bubbles); the layer's other
// items, a card's flight, stay.
TEST_F(DialogueOverAFight, ItsStartSendsTheFloatingNumbersAwayAndKeepsTheOtherItems) {
    SetGlobal(v<"FontDigital">, 2);
    const Value foreground(kForeground);
    const Value flight = top->Struct({});
    foreground[v<"ListDrawGui">].Call(v<"Add">, flight);
    foreground[v<"ListUpdate">].Call(v<"Add">, flight);
    New(script<"StructDrawDamage">, 100, 100, 12, 255, 0);
    New(script<"StructDrawDamage">, 200, 150, "Only in a fight", 16777215, 0);
    Show({"Hello"});
    for (const Value& items : {Value(foreground[v<"ListDrawGui">]), Value(foreground[v<"ListUpdate">])}) {
        ASSERT_EQ(items.Call(v<"Length">).AsInt32(), 1);
        EXPECT_TRUE(items.Call(v<"Find">, 0) == flight);
    }
}

TEST_F(DialogueTest, ACallbackSetBeforeShowIsDiscardedAndAShowDuringADialogueStartsAgain) {
    Dialogue()[v<"EndDialogueFunc">] = Value(top->Method(m::DialogueTestEnd::Ended));
    Show({"A"});
    const double stage = Real(v<"stage">);
    RunFrames(8);
    Show({"B", "C"});
    EXPECT_EQ(Real(v<"stage">), stage + 1);
    EXPECT_EQ(Real(v<"bubble_time">), 0);
    RunFrames(7);
    Confirm();
    Confirm();
    RunFrames(2);
    Confirm();
    EXPECT_EQ(GameState(), 0);
    EXPECT_EQ(Sounds(), "");
}

TEST_F(DialogueTest, SpeakerPointsSidesAndThePolygon) {
    // The speaker at the centre counts as the right half: the text stands to the left and the
    // portrait is mirrored.
    Dialogue()[v<"x">] = 227.5;
    Dialogue()[v<"y">] = 150;
    Show({"Hi"});
    Take();
    RunFrames(1);
    std::vector<std::string> portrait = Take("draw_sprite_ext");
    ASSERT_EQ(portrait.size(), 1u);
    // The pop of 1.3 has eased once (End Step) before the first draw.
    EXPECT_EQ(portrait[0], "draw_sprite_ext 645 0 227.5 150 -1.25 1.25 0 16777215 1");
    // Text 2 x 6 wide, 10 high at 0.25: 3 x 2.5; centre (227.5 - (24 + 1.5), 150 - 24); point 0
    // at the speaker, 8 to the right.
    RunFrames(6);
    Take();
    RunFrames(1);
    const std::vector<std::string> vertices = Take("draw_vertex");
    ASSERT_EQ(vertices.size(), 5u);
    EXPECT_EQ(vertices[0], "draw_vertex 235.5 150");
    EXPECT_EQ(vertices[4], vertices[0]);
    // Once settled the far points stand at the box's corners.
    RunFrames(120);
    Take();
    RunFrames(1);
    const std::vector<std::string> settled = Take("draw_vertex");
    EXPECT_EQ(settled[1], "draw_vertex 200.5 122.75");
    EXPECT_EQ(settled[2], "draw_vertex 211.5 120.75");
    EXPECT_EQ(settled[3], "draw_vertex 203.5 127.25");
    Confirm();

    // Per-bubble speaker points, set after ShowDialogue: from the second bubble on; cleared after.
    Show({"One", "Two"});
    Value xs;
    xs[0] = 50;
    xs[1] = 400;
    Dialogue()[v<"dialogue_x">] = xs;
    RunFrames(7);
    Confirm();
    Confirm();
    EXPECT_EQ(Real(v<"x">), 400);
    RunFrames(2);
    Confirm();
    EXPECT_EQ(Value(Dialogue()[v<"dialogue_x">]), noone);
    EXPECT_EQ(Real(v<"x">), 400);
}

TEST_F(DialogueTest, PausedItIsNeitherDrawnNorAdvancedAndTheVeilFollowsTheScript) {
    Show({"Held"});
    RunFrames(7);
    SetGlobal(v<"GameState">, 1);
    Take();
    Confirm();
    EXPECT_TRUE(Take("draw_").empty());
    EXPECT_EQ(Real(v<"charNumber">), 1);
    SetGlobal(v<"GameState">, 2);
    // A script's red veil, back to black at the end.
    Dialogue()[v<"c_back">] = 255;
    Take();
    RunFrames(1);
    const std::vector<std::string> veil = Take("draw_set_colour");
    ASSERT_FALSE(veil.empty());
    EXPECT_EQ(veil[0], "draw_set_colour 255");
    Confirm();
    Confirm();
    EXPECT_EQ(GameState(), 0);
    EXPECT_EQ(Real(v<"c_back">), 0);
}

}  // namespace dialogue_test
}  // namespace game_test
