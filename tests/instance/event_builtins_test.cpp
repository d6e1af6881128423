// The event built-ins through the dispatcher: user events and performed events found through
// the parent chain, another object's handler run on self, event_inherited inside a handler, and
// the async event queued with its map.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runner/instance/event_builtins.h"
#include "runner/net/async_builtins.h"
#include "runner/net/async_requests.h"
#include "tests/instance/frame_fixture.h"
#include "tests/support/builtin_call.h"

namespace event_builtins_test {

using frame_test::EventActions;

class EventBuiltins : public frame_test::FrameWorld, protected BuiltinCaller {
protected:
    void SetUp() override {
        FrameWorld::SetUp();
        Builtins_Register(kEventBuiltins);
        Builtins_Register(kAsyncEventBuiltins);
        room = new CRoom();
        RoomArray_Set(0, room);
        Room_SetCurrent(0, room);
    }
    void TearDown() override {
        Release();
        AsyncRequests_Reset();
        FrameWorld::TearDown();
    }
    CInstance* Make(int32_t object) {
        CInstance* instance = CInstance::Create(object, 0, 0);
        room->AddInstance(instance);
        return instance;
    }
    // Calls the built-in with the instance as self and other.
    void Run(const char* name, QZObjectBase* self, std::vector<RValue> args) { Call(name, std::move(args), self, self); }
    // Each run of (object, type, subtype) on an instance of `on` records the handler's owner.
    void Record(int32_t on, int32_t type, int32_t subtype) {
        EventActions()[{on, type, subtype}] = [this, type, subtype](CInstance*) {
            seen.push_back(std::to_string(type) + "." + std::to_string(subtype) + " owner " +
                           std::to_string(g_CurrentEvent.object));
        };
    }
    CRoom* room = nullptr;
    std::vector<std::string> seen;
};

TEST_F(EventBuiltins, UserAndPerformedEventsRunThroughTheParentChain) {
    Object(0, "oBase", {{EVENT_OTHER, 13}, {EVENT_STEP, 0}});
    Object(1, "oChild", {{EVENT_STEP, 0}}, 0);
    LinkObjects();
    CInstance* child = Make(1);
    Record(1, EVENT_OTHER, 13);
    Record(1, EVENT_STEP, 0);
    Run("event_user", child, {Num(3)});
    Run("event_perform", child, {Num(EVENT_STEP), Num(0)});
    // Another object's handler on self: the base's step, not the child's own.
    Run("event_perform_object", child, {Num(0), Num(EVENT_STEP), Num(0)});
    // A user event nobody has runs nothing.
    Run("event_user", child, {Num(4)});
    EXPECT_EQ(seen, (std::vector<std::string>{"7.13 owner 0", "3.0 owner 1", "3.0 owner 0"}));
}

TEST_F(EventBuiltins, InheritedRunsTheParentsHandlerOfTheCurrentEvent) {
    Object(0, "oBase", {{EVENT_STEP, 0}});
    Object(1, "oChild", {{EVENT_STEP, 0}, {EVENT_OTHER, 10}}, 0);
    LinkObjects();
    CInstance* child = Make(1);
    int32_t inheritedCalls = 0;
    EventActions()[{1, EVENT_STEP, 0}] = [&](CInstance* self) {
        seen.push_back("step owner " + std::to_string(g_CurrentEvent.object));
        if (g_CurrentEvent.object == 1) {
            ++inheritedCalls;
            Run("event_inherited", self, {});
        }
    };
    // The child's user event 0: the base has none, so event_inherited does nothing there.
    EventActions()[{1, EVENT_OTHER, 10}] = [&](CInstance* self) {
        seen.push_back("user0");
        Run("event_inherited", self, {});
    };
    PerformEvent(child, child, 1, EVENT_STEP, 0);
    PerformEvent(child, child, 1, EVENT_OTHER, 10);
    EXPECT_EQ(inheritedCalls, 1);
    EXPECT_EQ(seen, (std::vector<std::string>{"step owner 1", "step owner 0", "user0"}));
}

TEST_F(EventBuiltins, InheritedOutsideADefinedObjectRaises) {
    CInstance* self = Make(0);
    g_CurrentEvent.object = 77;
    EXPECT_EQ(Error("event_inherited", {}, self, self), "Attempt to dispatch event on non-instance object");
}

TEST_F(EventBuiltins, PerformAsyncQueuesTheMapUnderTheSubtype) {
    CInstance* self = Make(0);
    Run("event_perform_async", self, {Num(70), Num(5)});
    HTTP_REQ_CONTEXT* head = AsyncRequests_Head();
    ASSERT_NE(head, nullptr);
    const auto* posted = static_cast<const AsyncMapEvent*>(head->userData);
    ASSERT_NE(posted, nullptr);
    EXPECT_EQ(posted->map, 5);
    EXPECT_EQ(posted->subtype, 70);
}

}  // namespace event_builtins_test
