// Time sources driven by hand: the runner tick's real time and the frame's delta are given
// directly, as the frame loop gives them from its clock.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "runner/script/code/entry_points.h"
#include "runner/script/registry/function_registry.h"
#include "runner/timesource/time_source_builtins.h"
#include "runner/timesource/time_source_manager.h"
#include "tests/script/script_runtime_fixture.h"
#include "tests/support/builtin_call.h"
#include "tests/support/script_error.h"

namespace time_source_test {
namespace {

using script_test::ConsoleText;
using script_test::ScriptRuntimeFixture;

// What the callbacks saw: one entry per call, with the first argument (or -1).
struct CallbackRun {
    int tag;
    double firstArgument;
};
// The log is a function-local static, so the Callback instantiations and the fixture's helpers
// share one vector. It outlives a test, and SetUp has to empty it.
std::vector<CallbackRun>& Calls() {
    static std::vector<CallbackRun> calls;
    return calls;
}
// Run inside a callback (by tag), after the call is logged.
std::function<void(int tag, int32_t argc, RValue** args)>& During() {
    // Empty unless a test assigns it. Assigning nullptr empties it again, and Callback checks for
    // that before it calls.
    static std::function<void(int, int32_t, RValue**)> during;
    return during;
}

// The tag is a template argument, so each one is a separate plain function and a method made from
// it needs no bound state to say which source ran. The call is logged before the hook runs, so a
// hook that destroys or reconfigures its own source cannot lose the entry.
template <int Tag>
RValue& Callback(QZObjectBase*, QZObjectBase*, RValue& result, int32_t argc, RValue** args) {
    // args is read only when argc is above 0. A logged -1 therefore stands for a call without
    // arguments, and tests here pass no real -1.
    Calls().push_back({Tag, argc > 0 ? args[0]->AsReal() : -1});
    if (During()) During()(Tag, argc, args);
    return result;
}

// Drives the manager without a clock: a test makes sources under a root, starts them, advances
// them with Frame, then reads the log or asks the manager. The manager's state, the log and the
// hook are shared by the whole process, so SetUp puts them back to a known start.
class TimeSourceTest : public ScriptRuntimeFixture, public BuiltinCaller {
protected:
    void SetUp() override {
        ScriptRuntimeFixture::SetUp();
        TimeSource_Shutdown();
        // Numbering from 3 keeps made sources clear of 0 and 1, which the tests use for built-in
        // roots, and of 2, which they expect to be refused as a parent.
        TimeSource_SetNextIndex(3);
        Calls().clear();
        During() = nullptr;
        int32_t index;
        // SetUp runs once per test in the same process, so the built-ins are registered only when
        // the look-up does not find them yet.
        if (!Function_Find("time_source_create", &index)) TimeSource_RegisterBuiltins();
    }
    void TearDown() override {
        // Hooks capture locals of the test body by reference, and those are gone by now. Clearing
        // the hook first means nothing run during the teardown can reach them.
        During() = nullptr;
        // Sources hold script values (methods, argument arrays), so they are dropped while the
        // script runtime still stands; the base fixture goes last.
        TimeSource_Shutdown();
        Release();
        ScriptRuntimeFixture::TearDown();
    }

    template <int Tag>
    RValue Method() {
        RValue m;
        m.InitUnset();
        Method_Make(&m, &Callback<Tag>, nullptr);
        return m;
    }
    // One frame: the runner tick's real time, then the pass with the frame's delta.
    static void Frame(int64_t microseconds) {
        // Both calls get the same figure, so sources under the global and the game root advance
        // alike here. A source that counts frames ignores the size, which is why tests pass 1, 5
        // or 1000 for it.
        TimeSource_TickRoots(microseconds);
        TimeSource_RunPass(microseconds);
    }
    // The callback is tag 1. The defaults make a source that fires once, on the first frame at or
    // past its period (expiry 1); reps of -1 repeats without end.
    int32_t Create(int32_t parent, double period, int32_t units, int64_t reps = 1, int32_t expiry = 1,
                   const RValue* arguments = nullptr) {
        // This local method goes when the helper returns. From then on the source's own hold on it
        // is what keeps the callback callable.
        const RValue m = Method<1>();
        return TimeSource_Create(parent, period, units, m, arguments, reps, expiry);
    }
    // For tests that must tell several sources apart in the log: same as Create, with the tag
    // chosen, no arguments and expiry fixed at 1.
    template <int Tag>
    int32_t CreateTagged(int32_t parent, double period, int32_t units, int64_t reps = 1) {
        const RValue m = Method<Tag>();
        return TimeSource_Create(parent, period, units, m, nullptr, reps, 1);
    }
    // The cast is unchecked and the callers dereference the result, so the index must be that of a
    // live source made by Create or CreateTagged, not a root's.
    CConfigurableTimeSource* Source(int32_t index) {
        return static_cast<CConfigurableTimeSource*>(TimeSource_Find(index));
    }
    size_t Fired(int tag = 1) const {
        size_t n = 0;
        for (const CallbackRun& c : Calls()) n += c.tag == tag;
        return n;
    }

    // Builds the kind of value time_source_create returns: a reference whose type says time source
    // and whose low 32 bits are the index.
    static RValue Handle(int32_t index) {
        RValue r;
        r.InitRef(REFTYPE_TIME_SOURCE, uint32_t(index));
        return r;
    }
};

// --- counting and firing ---

TEST_F(TimeSourceTest, SecondsAndFramesPeriods) {
    // fired and elapsed are read after the last frame. elapsed is what the source has counted
    // towards its next firing, in microseconds or in frames by its units.
    struct Case {
        const char* what;
        int32_t parent;
        double period;
        int32_t units;
        std::vector<int64_t> frames;  // microseconds per frame
        size_t fired;
        int64_t elapsed;
        const char* warning;
    };
    // A frame fires a source at most once, however many periods it spans: 35000 over a period of
    // 10000 gives one call and keeps 35000 mod 10000 = 5000. With 2.7 cut to 2, five frames fire
    // at the second and fourth and leave 1. The global case sums 60000 against 50000, so 10000
    // stays.
    const Case cases[] = {
        {"0.01 s in a 35 ms frame fires once, 5 ms left", kTimeSourceGame, 0.01, TS_SECONDS, {35000}, 1, 5000, ""},
        {"the global root counts real time", kTimeSourceGlobal, 0.05, TS_SECONDS, {20000, 20000, 20000}, 1, 10000, ""},
        {"2.7 frames counts whole frames", kTimeSourceGame, 2.7, TS_FRAMES, {1, 1, 1, 1, 1}, 2, 1,
         "Warning: Non-integral period for a frame-based time source will be converted to an integer.\n"},
        {"0 s becomes 1 microsecond", kTimeSourceGame, 0, TS_SECONDS, {10}, 1, 0,
         "Warning: Second-based time source period was too low and will be clipped (min: 1e-6).\n"},
        {"0 frames becomes 1", kTimeSourceGame, 0, TS_FRAMES, {5, 5}, 2, 0,
         "Warning: Frame-based time source period was too low and will be clipped (min: 1).\n"},
        {"a NaN period is the least one", kTimeSourceGame, std::numeric_limits<double>::quiet_NaN(), TS_FRAMES,
         {5}, 1, 0, "Warning: Frame-based time source period was too low and will be clipped (min: 1).\n"},
    };
    for (const Case& c : cases) {
        // Drops the previous case's source, which repeats without end and would add its calls to
        // this case's count.
        TimeSource_Shutdown();
        Calls().clear();
        // Cleared right before Create, so the text compared is what creating the source printed.
        ConsoleText().clear();
        const int32_t s = Create(c.parent, c.period, c.units, -1);
        EXPECT_EQ(ConsoleText(), c.warning) << c.what;
        TimeSource_Start(s);
        for (int64_t f : c.frames) Frame(f);
        EXPECT_EQ(Fired(), c.fired) << c.what;
        EXPECT_EQ(Source(s)->elapsed, c.elapsed) << c.what;
    }
    // A huge period saturates rather than overflowing.
    const int32_t huge = Create(kTimeSourceGame, 1e300, TS_SECONDS);
    // 1e300 seconds in microseconds is far beyond int64_t, and converting such a double is
    // undefined. The expected value is 2^63 - 1024, the largest double below 2^63.
    EXPECT_EQ(Source(huge)->period, 9223372036854774784);
}

TEST_F(TimeSourceTest, RepetitionsStopAndStartAgain) {
    const int32_t s = Create(kTimeSourceGame, 1, TS_FRAMES, 3);
    Frame(1000);
    EXPECT_EQ(Fired(), 0u) << "a new source is inactive";
    TimeSource_Start(s);
    // Two frames more than the three repetitions, to show that the source stops by itself.
    for (int i = 0; i < 5; ++i) Frame(1000);
    EXPECT_EQ(Fired(), 3u);
    EXPECT_EQ(TimeSource_GetState(s), TS_STOPPED);
    EXPECT_EQ(TimeSource_GetRepsCompleted(s), 3);
    EXPECT_EQ(TimeSource_GetRepsRemaining(s), 0);
    EXPECT_EQ(TimeSource_GetTimeRemaining(s), 0);
    TimeSource_Start(s);  // finished: all repetitions again from 0
    EXPECT_EQ(TimeSource_GetRepsRemaining(s), 3);
    Frame(1000);
    // The three calls of the first run plus one of the second; the log is not cleared in between.
    EXPECT_EQ(Fired(), 4u);

    const int32_t forever = Create(kTimeSourceGame, 1, TS_FRAMES, -1);
    TimeSource_Start(forever);
    for (int i = 0; i < 10; ++i) Frame(1000);
    // For an endless source the remaining count stays -1 and does not count down, while the
    // completed count keeps rising.
    EXPECT_EQ(TimeSource_GetRepsRemaining(forever), -1);
    EXPECT_EQ(TimeSource_GetRepsCompleted(forever), 10);
    EXPECT_EQ(TimeSource_GetState(forever), TS_ACTIVE);
}

TEST_F(TimeSourceTest, ExpiryZeroFiresOnTheNearestFrame) {
    // Two sources of the same period differ only in expiry: 0 may fire a frame early when that is
    // nearer to the due time, 1 waits until the period has passed.
    const int32_t nearest = Create(kTimeSourceGame, 0.1, TS_SECONDS, -1, 0);
    const int32_t after = CreateTagged<2>(kTimeSourceGame, 0.1, TS_SECONDS, -1);
    TimeSource_Start(nearest);
    TimeSource_Start(after);
    Frame(30000);
    Frame(30000);
    EXPECT_EQ(Fired(1), 0u);
    Frame(30000);  // 10 ms remain, nearer than the 20 ms after the next frame
    EXPECT_EQ(Fired(1), 1u);
    // Fired at 90 ms of 100, so the count goes to 90 - 100 = -10 ms. The debt makes the next wait
    // longer and keeps early firings from adding up to a faster rate.
    EXPECT_EQ(Source(nearest)->elapsed, -10000);
    EXPECT_EQ(Fired(2), 0u);
    Frame(30000);
    EXPECT_EQ(Fired(2), 1u);
    // The fourth frame brings 120 ms, past the period, and the 20 ms over carry into the next one.
    EXPECT_EQ(Source(after)->elapsed, 20000);
    // Paid back: 20 ms counted after the fourth frame, and 110 ms after the seventh.
    for (int i = 0; i < 2; ++i) Frame(30000);
    // At 80 ms the source is 20 ms short, and one more frame would end 10 ms past. Waiting is
    // nearer, so it does not fire yet.
    EXPECT_EQ(Fired(1), 1u);
    Frame(30000);
    EXPECT_EQ(Fired(1), 2u);
}

TEST_F(TimeSourceTest, PauseResumeAndNesting) {
    const int32_t parent = Create(kTimeSourceGame, 1, TS_FRAMES, -1);
    const int32_t child = CreateTagged<2>(parent, 2, TS_FRAMES, -1);
    const int32_t stopped = CreateTagged<3>(kTimeSourceGame, 1, TS_FRAMES, 5);
    // A child counts by its own state, under an inactive parent too.
    TimeSource_Start(child);
    Frame(1000);
    Frame(1000);
    EXPECT_EQ(Fired(1), 0u);
    // The child's period is two frames, so the two frames give one call; its parent has not been
    // started and fires nothing.
    EXPECT_EQ(Fired(2), 1u);

    // Started and then stopped, so that the pause and resume of the root below meet a source that
    // is neither active nor paused. Both must leave it stopped.
    TimeSource_Start(stopped);
    TimeSource_Stop(stopped);
    TimeSource_Start(parent);  // and its descendants
    EXPECT_EQ(TimeSource_GetState(child), TS_ACTIVE);
    TimeSource_Pause(kTimeSourceGame);
    EXPECT_EQ(TimeSource_GetState(kTimeSourceGame), TS_PAUSED);
    EXPECT_EQ(TimeSource_GetState(parent), TS_PAUSED);
    EXPECT_EQ(TimeSource_GetState(child), TS_PAUSED);
    EXPECT_EQ(TimeSource_GetState(stopped), TS_STOPPED);
    // Four frames would fire the parent four times and the child twice were they running. Paused,
    // they also save nothing up: the single frame after the resume gives the parent one call.
    for (int i = 0; i < 4; ++i) Frame(1000);
    EXPECT_EQ(Fired(1), 0u);
    EXPECT_EQ(Fired(2), 1u);
    TimeSource_Resume(kTimeSourceGame);
    EXPECT_EQ(TimeSource_GetState(child), TS_ACTIVE);
    EXPECT_EQ(TimeSource_GetState(stopped), TS_STOPPED);
    Frame(1000);
    EXPECT_EQ(Fired(1), 1u);
    EXPECT_EQ(Fired(3), 0u);

    // Reset on the parent makes the subtree inactive; its own counters restart.
    TimeSource_Reset(parent);
    EXPECT_EQ(TimeSource_GetState(child), TS_INACTIVE);
    EXPECT_EQ(TimeSource_GetRepsCompleted(parent), 0);

    std::vector<int32_t> children;
    EXPECT_TRUE(TimeSource_GetChildren(parent, &children));
    EXPECT_EQ(children, std::vector<int32_t>{child});
    EXPECT_EQ(TimeSource_GetParent(child), parent);
    EXPECT_EQ(TimeSource_GetParent(parent), kTimeSourceGame);
}

// --- changes made by callbacks ---

TEST_F(TimeSourceTest, DestroyingFromInsideACallback) {
    const int32_t first = Create(kTimeSourceGame, 1, TS_FRAMES, -1);
    const int32_t second = CreateTagged<2>(kTimeSourceGame, 1, TS_FRAMES, -1);
    const int32_t third = CreateTagged<3>(kTimeSourceGame, 1, TS_FRAMES, -1);
    // Starting a root starts its descendants, so the three siblings need no calls of their own.
    TimeSource_Start(kTimeSourceGame);
    During() = [&](int tag, int32_t, RValue**) {
        if (tag != 1) return;
        TimeSource_Destroy(first);   // itself: only marked, but out of the map at once
        EXPECT_FALSE(TimeSource_Exists(first));
        // Its callback is still running, so the object must stay in the tree until that returns.
        // After the frame the same look-up gives null.
        EXPECT_NE(TimeSource_Root(kTimeSourceGame)->ChildByIndex(first), nullptr);
        TimeSource_Destroy(second);  // a later sibling: gone now, and skipped
    };
    Frame(1000);
    EXPECT_EQ(Fired(1), 1u);
    // The first sibling runs before the second in the same pass and destroys it, so a pass must
    // cope with its list of children shrinking under it.
    EXPECT_EQ(Fired(2), 0u);
    EXPECT_EQ(Fired(3), 1u);
    EXPECT_EQ(TimeSource_Root(kTimeSourceGame)->ChildByIndex(first), nullptr);
    EXPECT_EQ(TimeSource_Root(kTimeSourceGame)->Children().size(), 1u);
    // The third source is the one left; the built-in roots are not counted.
    EXPECT_EQ(TimeSource_Count(), 1);
    (void)third;
}

TEST_F(TimeSourceTest, DestroyingATreeWhileADescendantRuns) {
    // The period of 5 keeps the parent from firing in the single frame below. The child fires and
    // destroys the tree above itself, while the grandchild, also due in that frame, must not run.
    const int32_t parent = Create(kTimeSourceGame, 5, TS_FRAMES, -1);
    const int32_t child = CreateTagged<2>(parent, 1, TS_FRAMES, -1);
    const int32_t grandchild = CreateTagged<3>(child, 1, TS_FRAMES, -1);
    TimeSource_Start(kTimeSourceGame);
    During() = [&](int tag, int32_t, RValue**) {
        if (tag == 2) TimeSource_DestroyTree(parent);
    };
    Frame(1000);
    EXPECT_EQ(Fired(2), 1u);
    EXPECT_EQ(Fired(3), 0u) << "marked with its tree";
    for (int32_t s : {parent, child, grandchild}) EXPECT_FALSE(TimeSource_Exists(s));
    // Marked sources are gone once the pass is over, with no second frame needed.
    EXPECT_TRUE(TimeSource_Root(kTimeSourceGame)->Children().empty());
    EXPECT_EQ(TimeSource_Count(), 0);
}

TEST_F(TimeSourceTest, ReconfiguringInsideItsOwnCallbackKeepsTheRunningArguments) {
    RefArray* array = RefArray_NewSized(3);
    for (int i = 0; i < 3; ++i) array->elements[i].InitReal(10 + i);
    RValue arguments;
    RValue_InitArray(&arguments, array);
    const int32_t s = Create(kTimeSourceGame, 1, TS_FRAMES, -1, 1, &arguments);
    // The source keeps its own copy: later changes to the script's array do not reach it.
    array->elements[0].real = 99;
    // Let go before the collection below: nothing roots this array, so it is swept.
    arguments.Free();
    TimeSource_Start(s);
    std::vector<double> seenAfter;
    During() = [&](int tag, int32_t argc, RValue** args) {
        if (tag != 1) return;
        const RValue m = Method<2>();
        TimeSource_Reconfigure(s, 2, TS_FRAMES, m, nullptr, 1, 1);
        // The source has just let go of its old arguments, so a collection at this point sweeps
        // them unless the running call itself keeps them alive. The loop below then reads through
        // args.
        GC_Collect(-1);
        for (int32_t i = 0; i < argc; ++i) seenAfter.push_back(args[i]->AsReal());
    };
    Frame(1000);
    EXPECT_EQ(seenAfter, (std::vector<double>{10, 11, 12}));
    // An assertion that ends the test, since the next line indexes the log.
    ASSERT_EQ(Calls().size(), 1u);
    EXPECT_EQ(Calls()[0].firstArgument, 10);
    // The new configuration: inactive, period 2, the new callback, no arguments.
    EXPECT_EQ(TimeSource_GetState(s), TS_INACTIVE);
    TimeSource_Start(s);
    During() = nullptr;
    // The new period is 2, so the first of these frames only counts and the second fires.
    Frame(1000);
    Frame(1000);
    EXPECT_EQ(Fired(2), 1u);
    EXPECT_EQ(Calls().back().firstArgument, -1);
}

TEST_F(TimeSourceTest, TheSourceKeepsItsCallbackAndArgumentsAlive) {
    // Nothing but the source refers to the method or the arguments once made.
    RefArray* array = RefArray_NewSized(1);
    array->elements[0].InitReal(42);
    RValue arguments;
    RValue_InitArray(&arguments, array);
    int32_t s;
    {
        // The braces end this method value's life before the collections, leaving the source as
        // its sole holder.
        const RValue m = Method<1>();
        s = TimeSource_Create(kTimeSourceGame, 1, TS_FRAMES, m, &arguments, -1, 1);
    }
    arguments.Free();
    TimeSource_Start(s);
    // If the source did not report its callback and arguments to the collector, they would be
    // swept here and the frame below would call through freed objects.
    for (int i = 0; i < 3; ++i) GC_CollectFull();
    Frame(1000);
    ASSERT_EQ(Fired(1), 1u);
    EXPECT_EQ(Calls()[0].firstArgument, 42);
    // Destroyed, the source lets both go to the collector.
    const int64_t before = GC_LiveObjectCount();
    TimeSource_Destroy(s);
    for (int i = 0; i < 3; ++i) GC_CollectFull();
    EXPECT_LT(GC_LiveObjectCount(), before);
}

TEST_F(TimeSourceTest, CallLaterFiresOnceAndGoes) {
    const RValue once = Method<1>(), again = Method<2>();
    const int32_t a = TimeSource_CallLater(2, TS_FRAMES, once, false);
    const int32_t b = TimeSource_CallLater(1, TS_FRAMES, again, true);
    // A call_later source has an index and is counted, yet it does not exist for the created
    // sources' interface. Cancel is the call that accepts it.
    EXPECT_FALSE(TimeSource_Exists(a));
    EXPECT_EQ(TimeSource_Count(), 2);
    Frame(1000);
    Frame(1000);
    EXPECT_EQ(Fired(1), 1u);
    // Repeating each frame, this one has fired on both, while the one-shot with a period of 2
    // fired on the second and then left the tree.
    EXPECT_EQ(Fired(2), 2u);
    EXPECT_EQ(TimeSource_Root(kTimeSourceCallLater)->FindDescendant(a), nullptr);
    ConsoleText().clear();
    TimeSource_Cancel(b);
    EXPECT_EQ(ConsoleText(), "");
    Frame(1000);
    EXPECT_EQ(Fired(2), 2u);
    EXPECT_EQ(TimeSource_Count(), 0);

    // A call_later source cancelling itself is removed after its callback.
    const RValue self = Method<3>();
    const int32_t c = TimeSource_CallLater(1, TS_FRAMES, self, true);
    During() = [&](int tag, int32_t, RValue**) {
        if (tag == 3) TimeSource_Cancel(c);
    };
    Frame(1000);
    // The source repeats, so without the cancel in its first callback this second frame would call
    // it again.
    Frame(1000);
    EXPECT_EQ(Fired(3), 1u);
    EXPECT_EQ(TimeSource_Count(), 0);
}

// --- the manager's refusals and the built-ins ---

TEST_F(TimeSourceTest, ManagerRefusalsPrintOneLine) {
    // The child is there so that destroying its parent alone is refused, and it must outlive the
    // cases just as the parent does.
    const int32_t made = Create(kTimeSourceGame, 1, TS_FRAMES);
    const int32_t child = Create(made, 1, TS_FRAMES);
    struct Case {
        const char* what;
        std::function<void()> call;
        std::string line;
    };
    // A refusal prints a line and raises no script error; calls with a result answer -1. Asking a
    // root for its period also gives -1, but prints nothing, unlike an unknown index.
    const std::vector<Case> cases = {
        {"pause the global root", [] { TimeSource_Pause(0); },
         "Error: Cannot change the state of a stateless built-in time source\n"},
        {"stop the game root", [] { TimeSource_Stop(1); }, "Error: Cannot stop a built-in time source\n"},
        {"reset the global root", [] { TimeSource_Reset(0); }, "Error: Cannot reset a built-in time source\n"},
        {"destroy a root", [] { TimeSource_Destroy(1); }, "Error: Cannot destroy a built-in time source\n"},
        {"parent 2", [this] { EXPECT_EQ(Create(2, 1, TS_FRAMES), -1); },
         "Error: Index 2 does not correspond to an existing time source\n"},
        {"cancel a created source", [made] { TimeSource_Cancel(made); },
         "Error: Index " + std::to_string(made) + " does not correspond to an existing time source\n"},
        {"destroy with children", [made] { TimeSource_Destroy(made); },
         "Error: Cannot destroy the time source (index " + std::to_string(made) +
             ") until its children have been destroyed\n"},
        {"query an unknown index", [] { EXPECT_EQ(TimeSource_GetPeriod(77), -1); },
         "Error: Index 77 does not correspond to an existing time source\n"},
        {"query a root's period", [] { EXPECT_EQ(TimeSource_GetPeriod(0), -1); }, ""},
    };
    for (const Case& c : cases) {
        ConsoleText().clear();
        c.call();
        EXPECT_EQ(ConsoleText(), c.line) << c.what;
    }
    // No refused call may have changed anything: both sources are still there, and the tree form
    // then removes them together, where the plain destroy was refused.
    EXPECT_TRUE(TimeSource_Exists(made));
    EXPECT_TRUE(TimeSource_Exists(child));
    TimeSource_DestroyTree(made);
    EXPECT_FALSE(TimeSource_Exists(made));
    EXPECT_FALSE(TimeSource_Exists(child));

    // The tree form on a root empties it and leaves the root a parent scripts can name.
    Create(kTimeSourceGlobal, 1, TS_FRAMES);
    // Plain destroy refuses a root, but the tree form accepts one and removes what hangs below it.
    TimeSource_DestroyTree(kTimeSourceGlobal);
    EXPECT_TRUE(TimeSource_Root(kTimeSourceGlobal)->Children().empty());
    EXPECT_TRUE(TimeSource_Exists(kTimeSourceGlobal));
    EXPECT_EQ(TimeSource_Count(), 0);
}

TEST_F(TimeSourceTest, ConfigurationErrorsLeaveNothingBehind) {
    RValue notCallable;
    notCallable.InitUndefined();
    const RValue m = Method<1>();
    const RValue number = Num(4);
    struct Case {
        const char* what;
        std::function<void()> call;
        std::string error;
    };
    // Each case has one bad value among good ones, so the message can only come from that check.
    // These raise script errors where the manager's refusals above print. Zero repetitions is an
    // error, though -1 is a legal count.
    const std::vector<Case> cases = {
        {"units", [&] { TimeSource_Create(1, 1, 5, m, nullptr, 1, 1); }, "Illegal time source unit type: 5"},
        {"callback", [&] { TimeSource_Create(1, 1, 0, notCallable, nullptr, 1, 1); },
         "Time source callback must be a method or function"},
        {"arguments", [&] { TimeSource_Create(1, 1, 0, m, &number, 1, 1); },
         "Time source callback arguments must be an array"},
        {"repetitions", [&] { TimeSource_Create(1, 1, 0, m, nullptr, 0, 1); }, "Illegal time source repetition value: 0"},
        {"expiry", [&] { TimeSource_Create(1, 1, 0, m, nullptr, 1, 2); }, "Illegal time source expiry type: 2"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ErrorOf(c.call), c.error) << c.what;
        // Checked after each error, so a source attached to the root before its settings were
        // validated would show up under the case that left it.
        EXPECT_TRUE(TimeSource_Root(kTimeSourceGame)->Children().empty()) << c.what;
    }
    EXPECT_EQ(TimeSource_Count(), 0);
}

TEST_F(TimeSourceTest, BuiltinsAnswerWithHandlesAndNeutralValues) {
    const RValue callback = Method<1>();
    const RValue made = Call("time_source_create", {Num(1), Num(0.5), Num(0), callback});
    // Ends the test on another kind, because the index is taken from the value's bits next.
    ASSERT_EQ(made.Kind(), uint32_t(VALUE_REF));
    const int32_t index = int32_t(uint32_t(made.bits));
    // The period comes back in the unit it was given in, seconds, although the source counts in
    // microseconds.
    EXPECT_EQ(Call("time_source_get_period", {Handle(index)}).real, 0.5);
    // The global root has no state to report, so the answer is undefined, while the game root
    // answers 1, active.
    EXPECT_EQ(Call("time_source_get_state", {Num(0)}).Kind(), uint32_t(VALUE_UNDEFINED));
    EXPECT_EQ(Call("time_source_get_state", {Num(1)}).real, 1);
    EXPECT_EQ(Call("time_source_exists", {Handle(index)}).real, 1);
    RValue wrongType;
    // The right index under another reference type: the existence check answers 0 quietly, but an
    // operation on it raises an error.
    wrongType.InitRef(REFTYPE_PATH, uint32_t(index));
    EXPECT_EQ(Call("time_source_exists", {wrongType}).real, 0);
    EXPECT_NE(ErrorOf([&] { Call("time_source_start", {wrongType}); }).find("incorrect type"), std::string::npos);

    const RValue failed = Call("time_source_create", {Num(2), Num(1), Num(0), callback});
    EXPECT_EQ(failed.Kind(), uint32_t(VALUE_REF));
    // A refused create still returns a time source reference, with -1 as its index, so the kind of
    // the value alone does not tell a script that it failed.
    EXPECT_EQ(int32_t(uint32_t(failed.bits)), -1);
    EXPECT_EQ(ErrorOf([&] { Call("time_source_create", {Num(1), Num(1), Num(0)}); }),
              "time_source_create: 4-7 arguments are required");
    EXPECT_EQ(ErrorOf([&] { Call("time_source_reconfigure", {Num(1)}); }),
              "time_source_reconfigure: 4-7 arguments are required");

    const RValue children = Call("time_source_get_children", {Num(1)});
    ASSERT_EQ(children.Kind(), uint32_t(VALUE_ARRAY));
    // Just the source made first: the refused create attached nothing. The element is a plain
    // number, not a reference.
    ASSERT_EQ(children.arr->length, 1);
    EXPECT_EQ(children.arr->elements[0].real, index);

    const RValue later = Call("call_later", {Num(1), Num(1), callback});
    EXPECT_EQ(later.Kind(), uint32_t(VALUE_REF));
    EXPECT_EQ(Call("time_source_exists", {later}).real, 0);

    // Both conversions are 60 divided by the argument: 60 / 120 = 0.5. Zero gives infinity, and so
    // does a negative tempo, where the bare division would give -12.
    EXPECT_EQ(Call("time_bpm_to_seconds", {Num(120)}).real, 0.5);
    EXPECT_EQ(Call("time_seconds_to_bpm", {Num(0)}).real, std::numeric_limits<double>::infinity());
    EXPECT_EQ(Call("time_bpm_to_seconds", {Num(-5)}).real, std::numeric_limits<double>::infinity());
}

}  // namespace
}  // namespace time_source_test
