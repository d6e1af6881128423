#include "runner/instance/event_dispatch.h"

#include <gtest/gtest.h>

#include "tests/instance/frame_fixture.h"
#include "tests/support/script_error.h"

namespace frame_test {
namespace {

// A running room of its own (index 0) holding the instances a test makes.
class DispatchTest : public FrameWorld {
protected:
    void SetUp() override {
        FrameWorld::SetUp();
        room = new CRoom();
        RoomArray_Set(0, room);
        Room_SetCurrent(0, room);
    }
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
    ASSERT_TRUE(Object_Link());
    int32_t seenObject = -1;
    EventActions()[{2, EVENT_STEP, 0}] = [&](CInstance*) { seenObject = g_CurrentEvent.object; };
    CInstance* grandchild = Make(2);

    PerformEvent(grandchild, grandchild, 2, EVENT_STEP, 0);
    EXPECT_EQ(seenObject, 0);
    PerformEvent(grandchild, grandchild, 2, EVENT_CREATE, 0);
    EXPECT_EQ(Object_Find(2)->GetEvent(EVENT_CREATE, 0)->ownerIndex, 1);
    // Outside any event the current event is back to where it was.
    EXPECT_EQ(g_CurrentEvent.object, 0);
    EXPECT_EQ(g_CurrentEvent.type, 0);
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
    EventActions()[{0, EVENT_OTHER, 10}] = [&](CInstance* i) {
        ++runs;
        PerformEvent(i, i, 0, EVENT_OTHER, 10);
    };
    const std::string error = ErrorOf([&] { PerformEvent(self, self, 0, EVENT_OTHER, 10); });
    EXPECT_NE(error.find("PerformEvent recursion depth failure"), std::string::npos) << error;
    EXPECT_EQ(runs, kMaxEventDepth);
    // The unwound handlers gave their nesting back.
    EXPECT_EQ(Event_Depth(), 0);
}

TEST_F(DispatchTest, OnlyInstancesTakeEvents) {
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
    const Case cases[] = {
        {kept, EVENT_STEP, 0, false, false},  {kept, EVENT_OTHER, 5, false, true},
        {kept, EVENT_CREATE, 0, false, true}, {plain, EVENT_OTHER, 5, false, false},
        {plain, EVENT_OTHER, 5, true, true},  {plain, EVENT_STEP, 0, true, false},
        {plain, EVENT_CLEANUP, 0, false, true},
    };
    PendingRoom = 3;
    for (const Case& c : cases) {
        Log().clear();
        room->persistent = c.roomPersistent;
        PerformEvent(c.self, c.self, c.self->objectIndex, c.type, c.subtype);
        EXPECT_EQ(Log().size(), c.runs ? 1u : 0u) << c.self->objectIndex << " " << c.type << "." << c.subtype;
    }
    // PerformEventAll does nothing at all while a change is pending.
    Log().clear();
    PerformEventAll(EVENT_OTHER, 5);
    EXPECT_TRUE(Log().empty());
    PendingRoom = kPendingNone;
    PerformEventAll(EVENT_OTHER, 5);
    EXPECT_EQ(Log().size(), 2u);
}

TEST_F(DispatchTest, StepPassSkipsInstancesMadeThisFrameAndInactiveOnes) {
    Object(0, "oWalker", {{EVENT_STEP, STEP_BEGIN}});
    CInstance* old = Make(0);
    CInstance* asleep = Make(0);
    asleep->instanceFlags |= INSTANCE_DEACTIVATED;
    g_InstanceFrame = 5;
    CInstance* fresh = Make(0);
    EventActions()[{0, EVENT_STEP, STEP_BEGIN}] = [&](CInstance*) { Make(0); };
    Run_StepEvents(STEP_BEGIN);
    EXPECT_EQ(Log(), (std::vector<std::string>{"begin oWalker " + std::to_string(old->id)}));
    (void)fresh;
}

TEST_F(DispatchTest, AnimationWrapsOverTheFrameCountAndSignalsTheEnd) {
    Object(0, "oAnim", {{EVENT_OTHER, OTHER_ANIMATION_END}});
    struct Case {
        int32_t frames;
        double index, speed, expected;
        bool ended;
    };
    const Case cases[] = {
        {4, 1.0, 1.0, 2.0, false},  {4, 3.0, 1.0, 0.0, true},  // reaching the count exactly wraps
        {4, 3.5, 1.0, 0.5, true},   {4, 0.0, -1.0, 3.0, true}, {4, 2.0, 0.0, 2.0, false},
        {0, 7.0, 1.0, 8.0, false},  // no sprite: nothing to wrap over
    };
    for (const Case& c : cases) {
        Log().clear();
        CInstance* instance = Make(0);
        instance->imageNumber = c.frames;
        instance->imageIndex = c.index;
        instance->imageSpeed = c.speed;
        instance->AdvanceAnimation();
        EXPECT_DOUBLE_EQ(instance->imageIndex, c.expected) << c.index << " + " << c.speed;
        EXPECT_EQ(Lines("animationend").size(), c.ended ? 1u : 0u) << c.index << " + " << c.speed;
    }
}

TEST_F(DispatchTest, RoomCommandsLeaveTheirRequestForTheLoop) {
    Room(0, "rA", {});
    Room(1, "rB", {});
    Room(2, "rC", {});
    Room_SetOrder({0, 1, 2});

    Command_RoomGoto(2);
    EXPECT_EQ(PendingRoom, 2);
    Command_RoomGotoNext();  // from the running room 0
    EXPECT_EQ(PendingRoom, 1);
    Room_SetCurrent(1, room);
    Command_RoomGotoPrevious();
    EXPECT_EQ(PendingRoom, 0);

    struct Case {
        const char* what;
        int32_t current;
        std::function<void()> command;
        const char* error;
    };
    const Case failures[] = {
        {"unknown room", 0, [] { Command_RoomGoto(7); }, "Unexisting room number: 7"},
        {"next after the last", 2, [] { Command_RoomGotoNext(); }, "Moving to next room after the last room."},
        {"previous before the first", 0, [] { Command_RoomGotoPrevious(); },
         "Moving to previous room before the first room."},
    };
    for (const Case& c : failures) {
        PendingRoom = kPendingNone;
        Room_SetCurrent(c.current, room);
        EXPECT_NE(ErrorOf(c.command).find(c.error), std::string::npos) << c.what;
        EXPECT_EQ(PendingRoom, kPendingFailureEnd) << c.what;
    }

    // While the game ends a room change is refused with a console line.
    PendingRoom = kPendingNone;
    Command_GameEnd();
    Command_RoomGoto(1);
    EXPECT_EQ(PendingRoom, kPendingGameEnd);
    EXPECT_NE(ConsoleText().find("Unable to change room when exiting the game"), std::string::npos);
    Command_GameRestart();
    EXPECT_EQ(PendingRoom, kPendingRestart);
}

TEST_F(DispatchTest, TheGameFamilyRegistersTheCommandsAsBuiltins) {
    Room(0, "rA", {});
    Room(1, "rB", {});
    ASSERT_NE(g_Registrar_Game, nullptr);
    g_Registrar_Game();
    int32_t index = -1;
    ASSERT_TRUE(Function_Find("room_goto", &index));
    const BuiltinFunctionEntry* entry = Function_Entry(index);
    ASSERT_NE(entry, nullptr);
    RValue result, argument;
    result.InitUndefined();
    argument.InitReal(1);
    entry->routine(result, nullptr, nullptr, 1, &argument);
    EXPECT_EQ(PendingRoom, 1);
    for (const char* name : {"game_end", "game_restart", "room_goto_next", "room_goto_previous"})
        EXPECT_TRUE(Function_Find(name, &index)) << name;
}

TEST_F(DispatchTest, TheSeamShowsScriptsTheRoomsInstances) {
    Object(0, "oBase", {});
    Object(1, "oChild", {}, 0);
    ASSERT_TRUE(Object_Link());
    CInstance* base = Make(0);
    CInstance* child = Make(1);
    CInstance* asleep = Make(1);
    asleep->instanceFlags |= INSTANCE_DEACTIVATED;
    ASSERT_EQ(g_InstanceSeam->findById(asleep->id), asleep);
    EXPECT_EQ(g_InstanceSeam->state(asleep), uint32_t(InstanceSeam::DEACTIVATED));
    EXPECT_EQ(g_InstanceSeam->objectIndex(child), 1);
    EXPECT_STREQ(g_InstanceSeam->objectName(1), "oChild");
    EXPECT_EQ(g_InstanceSeam->objectName(9), nullptr);

    auto visit = [](QZObjectBase* o, void* ids) {
        static_cast<std::vector<int32_t>*>(ids)->push_back(static_cast<CInstance*>(o)->id);
        return true;
    };
    std::vector<int32_t> ids;
    EXPECT_TRUE(g_InstanceSeam->forEachOfObject(0, 0, visit, &ids));  // a parent covers its children
    EXPECT_EQ(ids, (std::vector<int32_t>{base->id, child->id}));
    ids.clear();
    EXPECT_TRUE(g_InstanceSeam->forEachInRoom(visit, &ids));
    EXPECT_EQ(ids, (std::vector<int32_t>{base->id, child->id}));
    EXPECT_FALSE(g_InstanceSeam->forEachOfObject(9, 0, visit, &ids));

    // A freed instance leaves the id map and its object's lists.
    room->TakeOutInstance(child);
    Instance_Free(child);
    EXPECT_EQ(CInstance::FindById(child->id), nullptr);
    EXPECT_EQ(Object_Find(0)->familyInstances, (std::vector<CInstance*>{base, asleep}));
    EXPECT_EQ(Object_Find(1)->instances, (std::vector<CInstance*>{asleep}));
}

TEST_F(DispatchTest, RoomInstancesOutliveCollectionsUntilFreed) {
    Object(0, "oA", {});
    CInstance* kept = Make(0);
    CInstance* freed = Make(0);
    CWeakRef* keptProbe = Probe(kept);
    CWeakRef* freedProbe = Probe(freed);
    room->TakeOutInstance(freed);
    Instance_Free(freed);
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
    g_PendingInstances.depthChanged = {a, b, c};
    g_PendingInstances.objectChanged = {b, c};
    g_PendingInstances.activated = {c, a};
    Run_RemovePending(b);
    EXPECT_EQ(g_PendingInstances.depthChanged, (std::vector<CInstance*>{a, c}));
    EXPECT_EQ(g_PendingInstances.objectChanged, (std::vector<CInstance*>{c}));
    EXPECT_EQ(g_PendingInstances.activated, (std::vector<CInstance*>{c, a}));
    g_PendingInstances = PendingInstanceLists{};
}

}  // namespace
}  // namespace frame_test
