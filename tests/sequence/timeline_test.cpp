// Timelines: the store with its names and empty slots, moments kept in step order, and the
// timeline built-ins with their refusals.
#include <gtest/gtest.h>

#include "runner/instance/object_type.h"
#include "runner/sequence/timeline.h"
#include "runner/sequence/timeline_builtins.h"
#include "tests/sequence/curve_world.h"

namespace frame_test {
namespace timeline_test {

// Drives timelines both through the script built-ins, called by name, and through CTimeLine
// directly, then checks the steps, actions and names left behind. A timeline keeps its moments in
// two parallel vectors, steps and actions, where an action is an owned event pointer, a script
// entry or 0. The store is global and slots are numbered from 0, so set-up releases all timelines
// before registering the built-ins, and the tests can rely on the first new timeline being index
// 0.
class TimelineTest : public CurveWorld {
protected:
    void SetUp() override {
        CurveWorld::SetUp();
        TimeLine_ReleaseAll();
        TimeLine_RegisterFunctions();
    }
    void TearDown() override {
        TimeLine_ReleaseAll();
        CurveWorld::TearDown();
    }
    static std::vector<int32_t> Steps(const CTimeLine* t) { return t->steps; }
};

TEST_F(TimelineTest, ScriptMomentsStayInStepOrderAndReplaceAtTheirStep) {
    const RValue t = Call("timeline_add", {});
    ASSERT_EQ(t.Kind(), uint32_t(VALUE_REF));
    // The upper 32 bits of a reference hold its kind.
    EXPECT_EQ(uint32_t(t.bits >> 32), uint32_t(REFTYPE_TIMELINE));
    CTimeLine* timeline = TimeLine_FromIndex(0);
    Call("timeline_moment_add_script", {t, Num(30), Num(100003)});
    // Step 10 arrives after 30 but goes in front of it, moving 30 to index 1. The next call finds
    // 30 there and replaces its script, so three calls leave two moments.
    Call("timeline_moment_add_script", {t, Num(10), Num(100004)});
    Call("timeline_moment_add_script", {t, Num(30), Num(100005)});
    EXPECT_EQ(Steps(timeline), (std::vector<int32_t>{10, 30}));
    EXPECT_EQ(timeline->MomentEntry(1), TimeLine_ScriptEntry(100005)) << "the second script replaced the first";
    EXPECT_EQ(Call("timeline_size", {t}).real, 2);
    EXPECT_EQ(Call("timeline_max_moment", {t}).real, 30);
    EXPECT_EQ(timeline->FirstMomentAtOrAfter(11), 1);
    // Both searches return an index, not a step. With nothing at or after the position the result
    // is the moment count, here 2; with nothing at or before it the result is -1.
    EXPECT_EQ(timeline->FirstMomentAtOrAfter(31), 2);
    EXPECT_EQ(timeline->LastMomentAtOrBefore(9), -1);
    EXPECT_EQ(timeline->LastMomentAtOrBefore(30), 1);

    Call("timeline_clear", {t});
    EXPECT_EQ(Call("timeline_size", {t}).real, 0);
    EXPECT_EQ(Call("timeline_max_moment", {t}).real, 0);
}

TEST_F(TimelineTest, EventMomentsAreDeletedOnceAndScriptEntriesNever) {
    CTimeLine* timeline = TimeLine_FromIndex(TimeLine_CreateNew());
    timeline->steps = {0, 5, 9};
    // The timeline takes ownership of these events, so they must come from new and must not be
    // deleted by the test. Both vectors need the same length.
    timeline->actions = {reinterpret_cast<uintptr_t>(new CEvent(-1, -1)), TimeLine_ScriptEntry(3),
                         reinterpret_cast<uintptr_t>(new CEvent(-1, -1))};
    timeline->SetScriptMoment(9, 4);  // replaces an event: deleted here
    timeline->ClearMoment(0);
    // Steps 5 and 9 moved down over the cleared 0, and the last place kept its 9.
    EXPECT_EQ(Steps(timeline), (std::vector<int32_t>{5, 9, 9}));
    timeline->steps.push_back(12);
    timeline->actions.push_back(reinterpret_cast<uintptr_t>(new CEvent(-1, -1)));
    // The timeline now holds two script entries, one empty action and one event, so deleting it
    // has to tell all three apart. A double delete would show as heap corruption, most clearly
    // under a memory checker, not as a failed expectation.
    EXPECT_TRUE(TimeLine_Delete(0));
    EXPECT_FALSE(TimeLine_Delete(0));
}

// Clearing a moment keeps the count: the later moments move down and the last one is left with
// its step and no action.
TEST_F(TimelineTest, ClearingAMomentKeepsTheCount) {
    const RValue t = Call("timeline_add", {});
    CTimeLine* timeline = TimeLine_FromIndex(0);
    // Kept to compare the stored address while the event is alive; clearing step 0 below deletes
    // it.
    auto* a = new CEvent(-1, -1);
    timeline->steps = {0, 10, 20};
    timeline->actions = {reinterpret_cast<uintptr_t>(a), TimeLine_ScriptEntry(7), TimeLine_ScriptEntry(8)};
    Call("timeline_moment_clear", {t, Num(5)});  // no moment there
    EXPECT_EQ(Steps(timeline), (std::vector<int32_t>{0, 10, 20}));
    Call("timeline_moment_clear", {t, Num(10)});
    // Index 1 took over step 20 and script 8 from index 2, which keeps its own step 20 with action
    // 0. Script 7 is gone.
    EXPECT_EQ(Steps(timeline), (std::vector<int32_t>{0, 20, 20}));
    EXPECT_EQ(timeline->actions, (std::vector<uintptr_t>{reinterpret_cast<uintptr_t>(a), TimeLine_ScriptEntry(8), 0}));
    EXPECT_EQ(Call("timeline_size", {t}).real, 3);
    EXPECT_EQ(Call("timeline_max_moment", {t}).real, 20);
    // A script added at the doubled step goes to the later of the two.
    Call("timeline_moment_add_script", {t, Num(20), Num(9)});
    EXPECT_EQ(timeline->actions[2], TimeLine_ScriptEntry(9));
    EXPECT_EQ(timeline->actions[1], TimeLine_ScriptEntry(8));
    Call("timeline_moment_clear", {t, Num(99)});  // past the last step
    Call("timeline_moment_clear", {t, Num(0)});   // deletes the event
    // Again each moment moves down one: script 8 to index 0, script 9 to index 1, and the last
    // place is emptied.
    EXPECT_EQ(Steps(timeline), (std::vector<int32_t>{20, 20, 20}));
    EXPECT_EQ(timeline->actions, (std::vector<uintptr_t>{TimeLine_ScriptEntry(8), TimeLine_ScriptEntry(9), 0}));
}

TEST_F(TimelineTest, MomentSearchWithDoubledSteps) {
    CTimeLine* timeline = TimeLine_FromIndex(TimeLine_CreateNew());
    // On an empty timeline the count is 0, so "none after" and "first moment" are both 0; callers
    // must check the count before using the index.
    EXPECT_EQ(timeline->FirstMomentAtOrAfter(3), 0);
    EXPECT_EQ(timeline->LastMomentAtOrBefore(3), -1);
    timeline->steps = {0, 10, 10, 20};
    timeline->actions = {0, 0, 0, 0};
    // Positions may be fractions. At 10.5 the next moment is index 3 (step 20) and the previous is
    // index 2, the later of the doubled tens; at exactly 10 the two searches give 1 and 2.
    const struct {
        double at;
        int32_t first, last;
    } cases[] = {{10, 1, 2}, {10.5, 3, 2}, {20, 3, 3}, {20.5, 4, 3}, {-5, 0, -1}, {9.9, 1, 0}, {25, 4, 3}};
    for (const auto& c : cases) {
        EXPECT_EQ(timeline->FirstMomentAtOrAfter(c.at), c.first) << c.at;
        EXPECT_EQ(timeline->LastMomentAtOrBefore(c.at), c.last) << c.at;
    }
    // An exact search gives the earlier of two equal steps, whereas adding a script replaces the
    // later one.
    EXPECT_EQ(timeline->FindMoment(10), 1);
    // Adding at an existing step replaces; between steps inserts in order.
    timeline->steps = {0, 10, 20};
    timeline->actions = {0, 0, 0};
    timeline->SetScriptMoment(15, 4);
    EXPECT_EQ(Steps(timeline), (std::vector<int32_t>{0, 10, 15, 20}));
    EXPECT_EQ(timeline->actions, (std::vector<uintptr_t>{0, 0, TimeLine_ScriptEntry(4), 0}));
}

// Deleting a timeline moves the later ones down one index with their names; the last slot is
// left empty and the table keeps its length.
TEST_F(TimelineTest, DeletingMovesLaterTimelinesDown) {
    for (int i = 0; i < 3; ++i) Call("timeline_add", {});
    // Deleting moves the pointers between slots, not the objects, so these stay valid and can be
    // compared afterwards.
    CTimeLine* b = TimeLine_FromIndex(1);
    CTimeLine* c = TimeLine_FromIndex(2);
    EXPECT_STREQ(RValue_StringText(Call("timeline_get_name", {Num(1)})), "__newtimeline1");
    EXPECT_EQ(TimeLine_FindByName("__newtimeline1"), 1);
    // The message check below compares the whole console text, so earlier output must go first.
    ConsoleText().clear();
    EXPECT_EQ(Call("timeline_delete", {Num(0)}).real, 1);
    EXPECT_EQ(TimeLine_FromIndex(0), b);
    EXPECT_EQ(TimeLine_FromIndex(1), c);
    EXPECT_EQ(TimeLine_FromIndex(2), nullptr);
    EXPECT_EQ(TimeLine_Count(), 3);
    EXPECT_STREQ(TimeLine_GetName(0), "__newtimeline1");
    EXPECT_STREQ(TimeLine_GetName(1), "__newtimeline2");
    EXPECT_STREQ(TimeLine_GetName(2), "<undefined>");
    EXPECT_EQ(TimeLine_FindByName("__newtimeline1"), 0) << "a name finds its new index";
    // Index 2 is still inside the table of 3 but empty, so the call prints a message and returns
    // 0. An index outside the table raises an error instead.
    EXPECT_EQ(Call("timeline_delete", {Num(2)}).real, 0);
    EXPECT_EQ(ConsoleText(), "Trying to delete non-existing timeline.\n");
    EXPECT_STREQ(RValue_StringText(Call("timeline_get_name", {Num(9)})), "<undefined>");
    const struct {
        double index;
        double exists;
    } cases[] = {{0, 1}, {1, 1}, {2, 0}, {-1, 0}};
    for (const auto& c : cases) EXPECT_EQ(Call("timeline_exists", {Num(c.index)}).real, c.exists) << c.index;
    EXPECT_EQ(TimeLine_CountExisting(), 2);
    // An empty slot answers -1, which tells it apart from an existing timeline with no moments,
    // which answers 0.
    EXPECT_EQ(Call("timeline_size", {Num(2)}).real, -1);
    EXPECT_EQ(Call("timeline_max_moment", {Num(2)}).real, -1);
    Call("timeline_moment_add_script", {Num(2), Num(1), Num(2)});  // an empty slot: nothing
    EXPECT_EQ(TimeLine_FromIndex(2), nullptr);
    EXPECT_EQ(TimeLine_CreateNew(), 3) << "new timelines go after the empty slot";
    // The number in a default name is the index at creation. Names move with their timelines, so
    // after a delete the number and the index can differ.
    EXPECT_STREQ(TimeLine_GetName(3), "__newtimeline3");
}

TEST_F(TimelineTest, IndicesOutsideTheTableRaise) {
    Call("timeline_add", {});
    RValue sprite;
    // Index 0 is a valid timeline here, so only the kind of the reference can cause the refusal.
    sprite.InitRef(REFTYPE_OBJECT + 1, 0);
    const struct {
        const char* name;
        std::vector<RValue> args;
        const char* error;
    } cases[] = {
        {"timeline_delete", {Num(3)}, "timeline_delete argument 1 invalid reference to (timeline) - requested 3 max is 1"},
        {"timeline_size", {Num(-1)}, "timeline_size argument 1 invalid reference to (timeline) - requested -1 max is 1"},
        {"timeline_clear", {sprite}, "timeline_clear argument 1 incorrect type (sprite) expecting a timeline"},
    };
    // The "max" in the messages is the table length, 1 here, so the highest valid index is one
    // less.
    for (const auto& c : cases) EXPECT_EQ(Error(c.name, c.args), c.error) << c.name;
    EXPECT_EQ(Call("timeline_exists", {sprite}).real, 0) << "lenient: another kind of reference reads as none";
}

}  // namespace timeline_test
}  // namespace frame_test
