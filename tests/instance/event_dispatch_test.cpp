/*
 * Runs events on small made-up objects and compares what a handler sees while it runs with what
 * the dispatcher's globals read once the call is back. DispatchTest gives each test a running
 * room; FoundDispatchTest adds error hooks that record the unhandled path and leave it by a C++
 * exception, so that three ways of running one handler can be compared as text. The current event,
 * error context, pending room and nesting depth are globals, so tests set them just before a
 * dispatch. Objects are declared first, then linked where a parent counts, then instances are
 * made. The last tests cover timeline moments, the instance seam, collection and the pending
 * lists.
 */
#include "runner/instance/event_dispatch.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "runner/instance/game_builtins.h"
#include "runner/instance/instance_commands.h"
#include "runner/script/registry/function_registry.h"
#include "tests/instance/frame_fixture.h"
#include "tests/support/script_error.h"

namespace frame_test {
namespace {

// A running room of its own (index 0) holding the instances a test makes.
class DispatchTest : public FrameWorld {
protected:
    void SetUp() override {
        // The base set-up goes first, so the room put in place below is the one the test body
        // finds.
        FrameWorld::SetUp();
        room = new CRoom();
        RoomArray_Set(0, room);
        Room_SetCurrent(0, room);
    }
    // Create takes no room, so AddInstance is what places the instance in this one. No create
    // event runs here, which lets tests count log lines from zero.
    CInstance* Make(int32_t object) {
        CInstance* instance = CInstance::Create(object, 0, 0);
        room->AddInstance(instance);
        return instance;
    }
    CRoom* room = nullptr;
};

TEST_F(DispatchTest, AChildRunsItsParentsEventAsTheParent) {
    Object(0, "oBase", {{EVENT_STEP, 0}, {EVENT_CREATE, 0}});
    Object(1, "oChild", {{EVENT_CREATE, 0}}, 0);
    Object(2, "oGrandchild", {}, 1);
    LinkObjects();
    int32_t seenObject = -1;
    // Actions are keyed by the object of the instance that runs (2), while g_CurrentEvent.object
    // names the object that owns the handler found.
    EventActions()[{2, EVENT_STEP, 0}] = [&](CInstance*) { seenObject = g_CurrentEvent.object; };
    CInstance* grandchild = Make(2);

    // Neither object 2 nor its parent 1 has a step event, so the search goes 2, 1, 0 and the
    // handler runs with 0 as its owner.
    PerformEvent(grandchild, grandchild, 2, EVENT_STEP, 0);
    EXPECT_EQ(seenObject, 0);
    PerformEvent(grandchild, grandchild, 2, EVENT_CREATE, 0);
    // Both 1 and 0 have a create event; the nearest ancestor wins, so the owner is 1.
    EXPECT_EQ(Object_Find(2)->GetEvent(EVENT_CREATE, 0)->ownerIndex, 1);
    // Outside any event the current event is back to where it was.
    EXPECT_EQ(g_CurrentEvent.object, 0);
    EXPECT_EQ(g_CurrentEvent.type, 0);
    // One step and one create: each call ran a single handler, and the create found on oChild did
    // not go on to oBase's.
    EXPECT_EQ(Lines("step").size() + Lines("create").size(), 2u);
    // Nothing for an event no ancestor has, nor for an object that does not exist.
    PerformEvent(grandchild, grandchild, 2, EVENT_DESTROY, 0);
    PerformEvent(grandchild, grandchild, 9, EVENT_STEP, 0);
    EXPECT_EQ(Log().size(), 2u);
}

TEST_F(DispatchTest, NestingStopsAtThirtyTwoEvents) {
    Object(0, "oLoop", {{EVENT_OTHER, 10}});
    CInstance* self = Make(0);
    int32_t runs = 0;
    // The handler performs its own event again, so nothing but the depth limit ends the chain.
    EventActions()[{0, EVENT_OTHER, 10}] = [&](CInstance* i) {
        ++runs;
        PerformEvent(i, i, 0, EVENT_OTHER, 10);
    };
    const std::string error = ErrorOf([&] { PerformEvent(self, self, 0, EVENT_OTHER, 10); });
    EXPECT_NE(error.find("PerformEvent recursion depth failure"), std::string::npos) << error;
    // The count equals the limit because the call that would go one level deeper raises before its
    // handler runs.
    EXPECT_EQ(runs, kMaxEventDepth);
    // The unwound handlers gave their nesting back.
    EXPECT_EQ(Event_Depth(), 0);
}

TEST_F(DispatchTest, ACaughtErrorLeavesNoDepthOrEventBehind) {
    Object(0, "oOuter", {{EVENT_OTHER, 10}});
    Object(1, "oThrower", {{EVENT_OTHER, 11}});
    CInstance* outer = Make(0);
    CInstance* thrower = Make(1);
    // A value no object has, so the last checks can tell that the context went back to what it was
    // before the outer event.
    g_ErrorContext.objectIndex = -1;
    // Filled while the outer handler is still running; once it returns, the globals hold the
    // values from before it.
    struct Seen {
        int32_t depth;
        CurrentEvent event;
        int32_t contextObject;
    } after{};
    int32_t caught = 0;
    EventActions()[{1, EVENT_OTHER, 11}] = [](CInstance*) { Script_RuntimeError("boom"); };
    EventActions()[{0, EVENT_OTHER, 10}] = [&](CInstance*) {
        // A try block in the outer event catches what the inner one threw, many times over.
        for (int32_t i = 0; i < 2 * kMaxEventDepth; ++i) {
            // Starting at depth 1, a level left behind by each throw would reach the limit of 32
            // about halfway through these 64 calls. ErrorOf would count a depth error as caught
            // too, so it is the depth read after the loop that shows nothing was left.
            if (!ErrorOf([&] { PerformEvent(thrower, thrower, 1, EVENT_OTHER, 11); }).empty()) ++caught;
        }
        after = {Event_Depth(), g_CurrentEvent, g_ErrorContext.objectIndex};
    };
    PerformEvent(outer, outer, 0, EVENT_OTHER, 10);
    EXPECT_EQ(caught, 2 * kMaxEventDepth);
    // The one level is the outer event's own.
    EXPECT_EQ(after.depth, 1);
    EXPECT_EQ(after.event.type, EVENT_OTHER);
    EXPECT_EQ(after.event.subtype, 10);
    EXPECT_EQ(after.event.object, 0);
    // The context names oOuter (0) again and not oThrower (1), whose event was the last to fail.
    EXPECT_EQ(after.contextObject, 0);
    EXPECT_EQ(Event_Depth(), 0);
    EXPECT_EQ(g_ErrorContext.objectIndex, -1);
    EXPECT_EQ(g_CurrentEvent.type, 0);
}

TEST_F(DispatchTest, OnlyInstancesTakeEvents) {
    // The global object is an object to scripts but not an instance. The dispatcher raises an
    // error for it instead of skipping it quietly.
    const std::string error = ErrorOf([&] { PerformEvent(global, global, 0, EVENT_STEP, 0); });
    EXPECT_NE(error.find("Attempt to dispatch event on non-instance object"), std::string::npos) << error;
}

TEST_F(DispatchTest, APendingRoomChangeLetsOnlyKeptInstancesRunCreationAndOtherEvents) {
    Object(0, "oKept", {{EVENT_STEP, 0}, {EVENT_OTHER, 5}, {EVENT_CREATE, 0}, {EVENT_CLEANUP, 0}}, -1, true);
    Object(1, "oPlain", {{EVENT_STEP, 0}, {EVENT_OTHER, 5}, {EVENT_CREATE, 0}, {EVENT_CLEANUP, 0}});
    CInstance* kept = Make(0);
    CInstance* plain = Make(1);
    struct Case {
        CInstance* self;
        int32_t type, subtype;
        bool roomPersistent;
        bool runs;
    };
    // While a change is pending, a create or other event runs if the instance or its room is
    // persistent: plain's 'other' is blocked in a normal room and runs in a persistent one. A step
    // is blocked even for those kept, and clean-up runs for an instance that is not kept.
    const Case cases[] = {
        {kept, EVENT_STEP, 0, false, false},  {kept, EVENT_OTHER, 5, false, true},
        {kept, EVENT_CREATE, 0, false, true}, {plain, EVENT_OTHER, 5, false, false},
        {plain, EVENT_OTHER, 5, true, true},  {plain, EVENT_STEP, 0, true, false},
        {plain, EVENT_CLEANUP, 0, false, true},
    };
    // Room 3 is not set up here; that a change is pending is enough for the dispatcher.
    PendingRoom = 3;
    for (const Case& c : cases) {
        // Cleared for each case, so the size is 1 or 0 for this dispatch alone.
        Log().clear();
        room->persistent = c.roomPersistent;
        PerformEvent(c.self, c.self, c.self->objectIndex, c.type, c.subtype);
        EXPECT_EQ(Log().size(), c.runs ? 1u : 0u) << c.self->objectIndex << " " << c.type << "." << c.subtype;
    }
    // The unchecked entry (async deliveries) runs whatever is pending.
    Log().clear();
    // Back to a normal room, so neither persistence nor the event type would let this step through
    // the checked entry.
    room->persistent = false;
    PerformEventUnchecked(plain, plain, 1, EVENT_STEP, 0);
    EXPECT_EQ(Log().size(), 1u);
    // PerformEventAll does nothing at all while a change is pending.
    Log().clear();
    PerformEventAll(EVENT_OTHER, 5);
    EXPECT_TRUE(Log().empty());
    PendingRoom = kPendingNone;
    PerformEventAll(EVENT_OTHER, 5);
    // One line each from oKept and oPlain, which both have this event; the same call gave none
    // while the change was pending.
    EXPECT_EQ(Log().size(), 2u);
}

// What an event saw while it ran, and what the dispatcher's globals read afterwards.
struct Seen {
    // Stays 0 when the dispatcher blocks the event; Text then leaves out the inside values, which
    // would be mere defaults.
    int32_t runs = 0;
    CurrentEvent inside{};
    int32_t depthInside = -1;
    // Event type, subtype and object index of g_ErrorContext, in that order.
    int32_t contextInside[3] = {};
    // Starts as true, the opposite of what a handler should see, so a check for false also fails
    // if the handler did not run.
    bool relativeInside = true;
    bool errorRaisedInside = true;
    // The unhandled path ran (the game end hook) and what it saw.
    bool unhandled = false;
    CurrentEvent atUnhandled{};
    int32_t depthAtUnhandled = -1;
    CurrentEvent after{};
    int32_t depthAfter = -1;
    int32_t contextAfter[3] = {};
    bool relativeAfter = false;
    std::string console;

    // Puts the whole record into one string, so a single comparison covers every field and a
    // mismatch prints both sides. A plain step on object 0 begins with "runs 1 inside 3.0@0 depth
    // 1": type, subtype, owner, then nesting.
    std::string Text() const {
        auto event = [](const CurrentEvent& e) {
            return std::to_string(e.type) + "." + std::to_string(e.subtype) + "@" + std::to_string(e.object);
        };
        auto context = [](const int32_t (&c)[3]) {
            return std::to_string(c[0]) + "." + std::to_string(c[1]) + "@" + std::to_string(c[2]);
        };
        std::string text = "runs " + std::to_string(runs);
        if (runs)
            text += " inside " + event(inside) + " depth " + std::to_string(depthInside) + " context " +
                    context(contextInside) + " relative " + std::to_string(relativeInside) + " raised " +
                    std::to_string(errorRaisedInside);
        if (unhandled) text += " unhandled at " + event(atUnhandled) + " depth " + std::to_string(depthAtUnhandled);
        return text + " after " + event(after) + " depth " + std::to_string(depthAfter) + " context " +
               context(contextAfter) + " relative " + std::to_string(relativeAfter) + " console [" + console + "]";
    }
};

// Thrown by the process-exit hook: the unhandled path does not return.
struct ProcessEnded {};

// The entries with the handler looked up once must do what the general entry does in every
// case: each case runs with the direct function withheld (the general path), through the direct
// call for one instance, and through a pass's walk over the instance's object list; all three
// must see the same.
class FoundDispatchTest : public DispatchTest {
protected:
    void SetUp() override {
        DispatchTest::SetUp();
        // Kept so that TearDown can undo the headless setting made next.
        savedSettings = g_ErrorSettings;
        g_ErrorSettings.headless = true;
        // The hook captures nothing and reaches the test's record through Current(). It notes the
        // globals as they stand when the error turns out to be unhandled, which is how a test sees
        // whether the outer event was already back by then.
        g_ErrorHooks.gameEnd = [] {
            if (!Current()) return;
            Current()->unhandled = true;
            Current()->atUnhandled = g_CurrentEvent;
            Current()->depthAtUnhandled = Event_Depth();
        };
        // Throwing gets control back to the test, so each dispatch that may fail this way needs a
        // catch for ProcessEnded around it.
        g_ErrorHooks.exitProcess = [](int32_t) { throw ProcessEnded{}; };
    }
    void TearDown() override {
        // The instances' clean-up events run after the last record is gone.
        Current() = nullptr;
        g_ErrorSettings = savedSettings;
        Error_ResetState();
        g_ArgumentRelative = false;
        g_OldExec = false;
        Script_ClearErrorRaised();
        // Goes last, so the clean-up events it runs meet reset globals and not those of the last
        // case.
        DispatchTest::TearDown();
    }
    // Returns the pointer by reference so that callers can set it; null means nothing is recorded.
    // It points at a local Seen of the test, so it has to be replaced or nulled before another
    // event runs once that local is gone.
    static Seen*& Current() {
        static Seen* seen = nullptr;
        return seen;
    }
    // Records what the event sees, then runs the case's own action.
    static Action Recording(Action then) {
        // The action is copied into the lambda, which is stored in EventActions and outlives this
        // call.
        return [then](CInstance* self) {
            if (!Current()) return;
            Seen& seen = *Current();
            // The record is filled before the action runs, so a run that goes on to throw is still
            // counted.
            ++seen.runs;
            seen.inside = g_CurrentEvent;
            seen.depthInside = Event_Depth();
            seen.contextInside[0] = g_ErrorContext.eventType;
            seen.contextInside[1] = g_ErrorContext.eventSubtype;
            seen.contextInside[2] = g_ErrorContext.objectIndex;
            seen.relativeInside = g_ArgumentRelative;
            seen.errorRaisedInside = Script_ErrorRaised();
            // An empty action is allowed and means that the case just records.
            if (then) then(self);
        };
    }
    ErrorSettings savedSettings;
};

TEST_F(FoundDispatchTest, TheDirectCallKeepsEveryRuleOfTheGeneralEntry) {
    Object(0, "oBase", {{EVENT_STEP, 0}, {EVENT_OTHER, 10}, {EVENT_CLEANUP, 0}});
    Object(1, "oChild", {}, 0);
    Object(2, "oKept", {{EVENT_STEP, 0}, {EVENT_OTHER, 10}}, -1, true);
    Object(3, "oNest", {{EVENT_OTHER, 11}});
    LinkObjects();
    CInstance* base = Make(0);
    CInstance* child = Make(1);
    CInstance* kept = Make(2);
    CInstance* nest = Make(3);

    // Runs fn from inside events nested to the given depth.
    std::function<void()> deepest;
    EventActions()[{3, EVENT_OTHER, 11}] = [&](CInstance* self) {
        // Nests until the depth is 32 and calls deepest from there, so an event performed by
        // deepest would be the 33rd.
        if (Event_Depth() < kMaxEventDepth)
            PerformEvent(self, self, 3, EVENT_OTHER, 11);
        else
            deepest();
    };

    struct Case {
        const char* what;
        CInstance* self;
        int32_t type, subtype;
        std::function<void()> before;  // the world the call finds
        Action action;                 // what the event does besides recording
        bool atLimit = false;          // called from inside 32 nested events
    };
    const Case cases[] = {
        {"plain step", base, EVENT_STEP, 0, nullptr, nullptr},
        {"inherited step", child, EVENT_STEP, 0, nullptr, nullptr},
        {"an error raised earlier", base, EVENT_STEP, 0,
         [] {
             // The suppressor keeps the error from ending this set-up, so the dispatch that
             // follows starts with an error already raised.
             ScriptErrorSuppressor suppress;
             Script_RuntimeError("earlier");
         },
         nullptr},
        {"room change pending", base, EVENT_STEP, 0, [] { PendingRoom = 1; }, nullptr},
        {"room change pending, kept, step", kept, EVENT_STEP, 0, [] { PendingRoom = 1; }, nullptr},
        {"room change pending, kept, other", kept, EVENT_OTHER, 10, [] { PendingRoom = 1; }, nullptr},
        {"no running room", base, EVENT_STEP, 0, [] { Room_SetCurrent(-1, nullptr); }, nullptr},
        {"clean-up", base, EVENT_CLEANUP, 0, nullptr, nullptr},
        {"clean-up after a suppressed error", base, EVENT_CLEANUP, 0,
         [] {
             ScriptErrorSuppressor suppress;
             Script_RuntimeError("earlier");
         },
         nullptr},
        {"entries switched off", base, EVENT_STEP, 0, [] { g_OldExec = true; }, nullptr},
        {"the event throws", base, EVENT_STEP, 0, nullptr, [](CInstance*) { Script_RuntimeError("boom"); }},
        {"the event runs a nested event", base, EVENT_STEP, 0, nullptr,
         [](CInstance* self) { PerformEvent(self, self, 0, EVENT_OTHER, 10); }},
        {"at the nesting limit", base, EVENT_STEP, 0, nullptr, nullptr, true},
    };
    for (const Case& c : cases) {
        // The values double as indexes into seenBy.
        enum Way { kGeneral, kDirect, kWalk };
        std::string seenBy[3];
        for (const Way way : {kGeneral, kDirect, kWalk}) {
            SCOPED_TRACE(std::string(c.what) + (way == kGeneral ? " (general)" : way == kDirect ? " (direct)" : " (walk)"));
            Seen seen;
            Current() = &seen;
            // Each way has to start from the same world. The way before it may have left an error,
            // a pending change, no running room or switched-off entries, and any of these would
            // show up as a false difference.
            Error_ResetState();
            Script_ClearErrorRaised();
            ConsoleText().clear();
            Room_SetCurrent(0, room);
            PendingRoom = kPendingNone;
            g_OldExec = false;
            // Keyed by the instance's own object even when the handler is inherited: for child the
            // key is 1 though oBase owns the step.
            EventActions()[{c.self->objectIndex, c.type, c.subtype}] = Recording(c.action);
            // The values of an event further out, which the call must leave as it found them.
            g_CurrentEvent = {EVENT_ALARM, 4, 3};
            g_ErrorContext.eventType = EVENT_ALARM;
            g_ErrorContext.eventSubtype = 4;
            g_ErrorContext.objectIndex = 3;
            // Set to true so that both halves of the rule show: the handler sees false, and the
            // caller gets its true back.
            g_ArgumentRelative = true;
            // Comes after the resets, because a case may undo one of them, such as setting
            // g_OldExec again or taking the running room away.
            if (c.before) c.before();
            // A lambda because the same call is made either straight from the loop or from inside
            // the deepest nested handler.
            auto call = [&] {
                // Looked up after the case's set-up, since g_OldExec decides whether a direct
                // function is handed out.
                FoundEvent found = Event_Found(Object_Find(c.self->objectIndex)->GetEvent(c.type, c.subtype));
                // Switched-off entries have no direct function to call.
                ASSERT_EQ(found.direct == nullptr, g_OldExec);
                // Without the direct function the guarded call has to take the general path, which
                // the other two ways are measured against.
                if (way == kGeneral) found.direct = nullptr;
                // A case whose error goes unhandled leaves through ProcessEnded. It is swallowed
                // here so that the values afterwards can still be recorded.
                try {
                    // Each object here has one instance of its own, so the walk makes one run just
                    // as the single calls do, and the run counts can be compared.
                    if (way == kWalk)
                        PerformEventOnList(Object_Find(c.self->objectIndex)->instances, c.self->objectIndex, found,
                                           c.type, c.subtype, g_EventPassCounter);
                    else
                        PerformEventGuardedFound(c.self, found, c.type, c.subtype);
                } catch (const ProcessEnded&) {
                }
            };
            if (c.atLimit) {
                // Stored afresh for each way, as the lambda refers to this iteration's locals.
                deepest = call;
                PerformEvent(nest, nest, 3, EVENT_OTHER, 11);
            } else {
                call();
            }
            // Read after every nested event has returned, so for the case at the limit too these
            // should be the alarm values planted above, at depth 0.
            seen.after = g_CurrentEvent;
            seen.depthAfter = Event_Depth();
            seen.contextAfter[0] = g_ErrorContext.eventType;
            seen.contextAfter[1] = g_ErrorContext.eventSubtype;
            seen.contextAfter[2] = g_ErrorContext.objectIndex;
            seen.relativeAfter = g_ArgumentRelative;
            seen.console = ConsoleText();
            seenBy[way] = seen.Text();
        }
        // Any difference in the event, depth, context, flags or console text fails here, with the
        // case named.
        EXPECT_EQ(seenBy[kDirect], seenBy[kGeneral]) << c.what;
        EXPECT_EQ(seenBy[kWalk], seenBy[kGeneral]) << c.what;
    }
    // The cases do show the rules: spot checks of what the general path gave.
    auto runsOf = [&](CInstance* self, int32_t type, int32_t subtype, std::function<void()> before) {
        // Makes one guarded call from a reset state and returns a copy of the record, so each
        // check below stands alone.
        Seen seen;
        Current() = &seen;
        PendingRoom = kPendingNone;
        Error_ResetState();
        Script_ClearErrorRaised();
        EventActions()[{self->objectIndex, type, subtype}] = Recording(nullptr);
        if (before) before();
        // Here the entry is used just as Event_Found gives it.
        PerformEventGuardedFound(self, Event_Found(Object_Find(self->objectIndex)->GetEvent(type, subtype)), type,
                                 subtype);
        // Put back at once, so that a change set by one check does not block the next.
        PendingRoom = kPendingNone;
        return seen;
    };
    EXPECT_EQ(runsOf(base, EVENT_STEP, 0, nullptr).runs, 1);
    // The instance is of object 1, but the event in progress shows object 0, which owns the step.
    EXPECT_EQ(runsOf(child, EVENT_STEP, 0, nullptr).inside.object, 0);
    // The same pending change stops a step of a plain instance and, in the next check, lets an
    // 'other' event of a persistent one run.
    EXPECT_EQ(runsOf(base, EVENT_STEP, 0, [] { PendingRoom = 1; }).runs, 0);
    EXPECT_EQ(runsOf(kept, EVENT_OTHER, 10, [] { PendingRoom = 1; }).runs, 1);
    // The flag is true when the call is made, so false inside shows that the dispatcher cleared
    // it.
    EXPECT_FALSE(runsOf(base, EVENT_STEP, 0, [] { g_ArgumentRelative = true; }).relativeInside);
    EXPECT_EQ(Event_Depth(), 0);
}

TEST_F(FoundDispatchTest, AWalkPutsTheOuterEventBackAroundEveryRun) {
    Object(0, "oA", {{EVENT_STEP, 0}});
    Object(1, "oB", {{EVENT_STEP, 0}});
    LinkObjects();
    CInstance* first = Make(0);
    CInstance* changed = Make(0);
    CInstance* last = Make(0);
    // The instance becomes an oB, yet the walk below still meets it in oA's list, between first
    // and last. It is the one that the handler found for oA does not fit.
    Command_InstanceChange(changed, 1, false);
    struct Run {
        int32_t id;
        CurrentEvent event;
        int32_t depth;
        int32_t contextObject;
        bool relative;
    };
    std::vector<Run> runs;
    auto record = [&](CInstance* self) {
        runs.push_back({self->id, g_CurrentEvent, Event_Depth(), g_ErrorContext.objectIndex, g_ArgumentRelative});
        // Leaves the globals changed: the walk must not carry that over to the next run.
        g_ArgumentRelative = true;
        g_ErrorContext.objectIndex = 77;
    };
    EventActions()[{0, EVENT_STEP, 0}] = record;
    EventActions()[{1, EVENT_STEP, 0}] = record;
    g_CurrentEvent = {EVENT_ALARM, 4, 3};
    g_ErrorContext.objectIndex = 3;
    g_ArgumentRelative = true;

    // Looked up once for object 0 and used for the whole walk.
    const FoundEvent found = Event_Found(Object_Find(0)->GetEvent(EVENT_STEP, 0));
    // With no direct function all three runs would take the general path, and the mix this test is
    // about would not occur.
    ASSERT_NE(found.direct, nullptr);
    PerformEventOnList(Object_Find(0)->instances, 0, found, EVENT_STEP, 0, g_EventPassCounter);
    // An ASSERT, because the loop below indexes three records.
    ASSERT_EQ(runs.size(), 3u);
    const int32_t ids[] = {first->id, changed->id, last->id};
    // The middle run shows object 1: the walk noticed the changed instance and ran oB's handler
    // for it.
    const int32_t objects[] = {0, 1, 0};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(runs[i].id, ids[i]);
        EXPECT_EQ(runs[i].event.type, EVENT_STEP);
        EXPECT_EQ(runs[i].event.object, objects[i]);
        // Still 1 in the second and third runs, so no run leaves its level to the next.
        EXPECT_EQ(runs[i].depth, 1);
        EXPECT_EQ(runs[i].contextObject, objects[i]);
        EXPECT_FALSE(runs[i].relative);
    }
    // The alarm planted before the walk is back, although each handler changed the flag and the
    // context object.
    EXPECT_EQ(g_CurrentEvent.type, EVENT_ALARM);
    EXPECT_EQ(g_CurrentEvent.subtype, 4);
    EXPECT_EQ(g_CurrentEvent.object, 3);
    EXPECT_EQ(g_ErrorContext.objectIndex, 3);
    EXPECT_TRUE(g_ArgumentRelative);
    EXPECT_EQ(Event_Depth(), 0);
}

// A walk leaves the outer values in place between its runs only while nothing else can look at
// them: whatever ends a run early (a script error in a direct run or in a run through the general
// path, or any other exception) meets the outer event, and the walk's end leaves it there.
TEST_F(FoundDispatchTest, ARunThatEndsAWalkEarlyFindsTheOuterEvent) {
    Object(0, "oA", {{EVENT_STEP, 0}});
    Object(1, "oB", {{EVENT_STEP, 0}});
    LinkObjects();
    CInstance* first = Make(0);
    CInstance* second = Make(0);
    CInstance* changed = Make(0);  // runs oB's event, through the general path
    CInstance* last = Make(0);
    Command_InstanceChange(changed, 1, false);
    // A type the dispatcher does not know, so it cannot be handled as a script error.
    struct ForeignError {};
    // The list order is first, second, changed, last, and the failing run counts itself before it
    // throws. wantRuns is therefore the position of the failing instance: 2 for second, 3 for
    // changed, 4 for last.
    const struct {
        const char* what;
        CInstance* failing;
        bool scriptError;  // else a foreign exception, which passes through the walk
        int32_t wantRuns;
    } cases[] = {
        {"a direct run after another raises a script error", second, true, 2},
        {"the general run after a direct one raises a script error", changed, true, 3},
        {"a direct run after another throws something else", second, false, 2},
        {"the last run raises a script error", last, true, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Seen seen;
        Current() = &seen;
        Error_ResetState();
        Script_ClearErrorRaised();
        Room_SetCurrent(0, room);
        PendingRoom = kPendingNone;
        const Action fail = [&](CInstance* self) {
            if (self != c.failing) return;
            if (c.scriptError) Script_RuntimeError("boom");
            throw ForeignError{};
        };
        // Both objects get the action, because changed runs under key 1 and the others under key
        // 0.
        EventActions()[{0, EVENT_STEP, 0}] = Recording(fail);
        EventActions()[{1, EVENT_STEP, 0}] = Recording(fail);
        g_CurrentEvent = {EVENT_ALARM, 4, 3};
        g_ErrorContext.eventType = EVENT_ALARM;
        g_ErrorContext.eventSubtype = 4;
        g_ErrorContext.objectIndex = 3;
        g_ArgumentRelative = true;
        const FoundEvent found = Event_Found(Object_Find(0)->GetEvent(EVENT_STEP, 0));
        ASSERT_NE(found.direct, nullptr);
        bool foreign = false;
        // A script error comes out as ProcessEnded through the exit hook, while a foreign
        // exception passes through the walk unchanged.
        try {
            PerformEventOnList(Object_Find(0)->instances, 0, found, EVENT_STEP, 0, g_EventPassCounter);
        } catch (const ProcessEnded&) {
        } catch (const ForeignError&) {
            foreign = true;
        }
        EXPECT_EQ(seen.runs, c.wantRuns);
        EXPECT_EQ(foreign, !c.scriptError);
        // The game end hook runs for script errors and not for a foreign exception.
        EXPECT_EQ(seen.unhandled, c.scriptError);
        if (c.scriptError) {
            // By the time the hook runs, the globals show the outer alarm again and not the step
            // that failed.
            EXPECT_EQ(seen.atUnhandled.type, EVENT_ALARM);
            EXPECT_EQ(seen.atUnhandled.subtype, 4);
            EXPECT_EQ(seen.atUnhandled.object, 3);
            // The failing run has already given its level back. The outer event is just planted in
            // the globals, so it has no level of its own.
            EXPECT_EQ(seen.depthAtUnhandled, 0);
        }
        // Holds for both kinds of failure: the walk restores the outer values on its way out,
        // whatever ended it.
        EXPECT_EQ(g_CurrentEvent.type, EVENT_ALARM);
        EXPECT_EQ(g_CurrentEvent.subtype, 4);
        EXPECT_EQ(g_CurrentEvent.object, 3);
        EXPECT_EQ(g_ErrorContext.eventType, EVENT_ALARM);
        EXPECT_EQ(g_ErrorContext.eventSubtype, 4);
        EXPECT_EQ(g_ErrorContext.objectIndex, 3);
        EXPECT_TRUE(g_ArgumentRelative);
        EXPECT_EQ(Event_Depth(), 0);
    }
    (void)first;
}

// One timeline (3) whose moments 0 and 1 are at times 4 and 9: moment 0 an event of object 0,
// moment 1 missing.
struct FakeTimeline {
    // The services below capture nothing, so the event reaches them through this static. It is
    // read when a moment is looked up, so it has to be set before the first PerformMoment.
    static CEvent*& Event() {
        static CEvent* event = nullptr;
        return event;
    }
    static void Install() {
        g_TimelineServices.exists = [](int32_t t) { return t == 3; };
        g_TimelineServices.momentCount = [](int32_t) { return 2; };
        // Entries are pointers passed as integers. Moment 1 answers 0, meaning no event, although
        // it still counts and has a time.
        g_TimelineServices.momentEntry = [](int32_t, int32_t m) {
            return m == 0 ? reinterpret_cast<uintptr_t>(Event()) : uintptr_t(0);
        };
        g_TimelineServices.momentTime = [](int32_t, int32_t m) { return m == 0 ? 4.0f : 9.0f; };
    }
};

TEST_F(DispatchTest, AMomentShowsItsTimelineAsTheCurrentEventWithoutNesting) {
    CObjectType* type = Object(0, "oTimed", {});
    // The event is added to an object just to have one with code; the moment finds it through the
    // service's pointer, not by its type and subtype.
    FakeTimeline::Event() = Object_AddEvent(type, EVENT_OTHER, 30, eventCode);
    FakeTimeline::Install();
    CInstance* self = Make(0);
    struct {
        CurrentEvent event;
        int32_t depth;
    } seen{};
    // The key uses the moment's time (4) as the subtype, not its index (0).
    EventActions()[{0, kTimelineEventType, 4}] = [&](CInstance*) { seen = {g_CurrentEvent, Event_Depth()}; };

    PerformMoment(self, self, 3, 0);
    EXPECT_EQ(seen.event.type, kTimelineEventType);
    EXPECT_EQ(seen.event.subtype, 4);
    // The object field holds the timeline's index, 3, and not the instance's object 0.
    EXPECT_EQ(seen.event.object, 3);
    // Unlike PerformEvent, a moment takes no nesting level.
    EXPECT_EQ(seen.depth, 0);
    EXPECT_EQ(g_CurrentEvent.type, 0);

    // A missing moment or timeline runs nothing; nor does anything while a room change is pending.
    Log().clear();
    PerformMoment(self, self, 3, 1);
    PerformMoment(self, self, 4, 0);
    // Room 0 is a real target, so 0 counts as a pending change.
    PendingRoom = 0;
    PerformMoment(self, self, 3, 0);
    EXPECT_TRUE(Log().empty());
}

TEST_F(DispatchTest, InstallConnectsTheGameFamilyRegistrar) {
    // Emptied first, so that a registrar left by an earlier install cannot pass the check.
    g_Registrar_Game = nullptr;
    Instance_Install();
    EXPECT_EQ(g_Registrar_Game, &Game_RegisterFunctions);
}

TEST_F(DispatchTest, TheSeamShowsScriptsTheRoomsInstances) {
    Object(0, "oBase", {});
    Object(1, "oChild", {}, 0);
    ASSERT_TRUE(Object_Link());
    CInstance* base = Make(0);
    CInstance* child = Make(1);
    CInstance* asleep = Make(1);
    asleep->instanceFlags |= INSTANCE_DEACTIVATED;
    // A deactivated instance can still be found by its id, and its state tells scripts that it is
    // asleep.
    ASSERT_EQ(g_InstanceSeam->findById(asleep->id), asleep);
    EXPECT_EQ(g_InstanceSeam->state(asleep), uint32_t(InstanceSeam::DEACTIVATED));
    EXPECT_EQ(g_InstanceSeam->objectIndex(child), 1);
    EXPECT_STREQ(g_InstanceSeam->objectName(1), "oChild");
    EXPECT_EQ(g_InstanceSeam->objectName(9), nullptr);

    // Captures nothing; the list to fill comes in through the untyped pointer.
    auto visit = [](QZObjectBase* o, void* ids) {
        static_cast<std::vector<int32_t>*>(ids)->push_back(static_cast<CInstance*>(o)->id);
        return true;
    };
    std::vector<int32_t> ids;
    EXPECT_TRUE(g_InstanceSeam->forEachOfObject(0, 0, visit, &ids));  // a parent covers its children
    // asleep is of object 1 too, but it is left out because it is deactivated; the room visit
    // below skips it as well.
    EXPECT_EQ(ids, (std::vector<int32_t>{base->id, child->id}));
    ids.clear();
    EXPECT_TRUE(g_InstanceSeam->forEachInRoom(visit, &ids));
    EXPECT_EQ(ids, (std::vector<int32_t>{base->id, child->id}));
    // An object that does not exist gives false.
    EXPECT_FALSE(g_InstanceSeam->forEachOfObject(9, 0, visit, &ids));

    // A freed instance leaves the id map and its object's lists.
    room->TakeOutInstance(child);
    Instance_Free(child);
    EXPECT_EQ(CInstance::FindById(child->id), nullptr);
    // The lists still hold asleep: deactivation hides an instance from the visits above but does
    // not remove it from its object's lists.
    EXPECT_EQ(Members(Object_Find(0)->familyInstances), (std::vector<CInstance*>{base, asleep}));
    EXPECT_EQ(Members(Object_Find(1)->instances), (std::vector<CInstance*>{asleep}));
}

TEST_F(DispatchTest, RoomInstancesOutliveCollectionsUntilFreed) {
    Object(0, "oA", {});
    CInstance* kept = Make(0);
    CInstance* freed = Make(0);
    // The probes are weak references, so they can tell whether an instance survived without
    // keeping it alive themselves.
    CWeakRef* keptProbe = Probe(kept);
    CWeakRef* freedProbe = Probe(freed);
    room->TakeOutInstance(freed);
    Instance_Free(freed);
    // Both instances were made alike and the test's plain pointers do not count as references, so
    // what differs at this point is that one was taken out and freed.
    GC_CollectFull();
    EXPECT_TRUE(Alive(keptProbe));
    EXPECT_FALSE(Alive(freedProbe));
    EXPECT_EQ(CInstance::FindById(kept->id), kept);
}

TEST_F(DispatchTest, RemovingAPendingInstanceKeepsTheOthersInOrder) {
    Object(0, "oA", {});
    CInstance* a = Make(0);
    CInstance* b = Make(0);
    CInstance* c = Make(0);
    // The three lists cover the positions that matter: b in the middle, b at the front, and b
    // absent.
    g_PendingInstances.depthChanged = {a, b, c};
    g_PendingInstances.objectChanged = {b, c};
    g_PendingInstances.activated = {c, a};
    Run_RemovePending(b);
    EXPECT_EQ(g_PendingInstances.depthChanged, (std::vector<CInstance*>{a, c}));
    EXPECT_EQ(g_PendingInstances.objectChanged, (std::vector<CInstance*>{c}));
    // The list without b is untouched and keeps c before a.
    EXPECT_EQ(g_PendingInstances.activated, (std::vector<CInstance*>{c, a}));
    // The lists are global and hold plain pointers, so they are emptied before this test's
    // instances go away.
    g_PendingInstances = PendingInstanceLists{};
}

}  // namespace
}  // namespace frame_test
