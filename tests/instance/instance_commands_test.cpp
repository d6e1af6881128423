/*
 * Runs the instance and room commands in a small live room and checks what they leave behind: the
 * ordered event log, the ids in the room, the object lists and the pending room. Several commands
 * act in two stages: the instance takes its new state at once, while a later call such as
 * Run_FlushPending or RemoveDestroyedInstances settles the lists. The tests therefore check before
 * and after that call, then audit the world. Log().clear() separates the events of setting up from
 * those of the command under test.
 */
#include "runner/instance/instance_commands.h"

#include <gtest/gtest.h>

#include "runner/script/value/gc.h"
#include "runner/script/value/rvalue.h"
#include "runner/script/value/script_ref.h"
#include "tests/instance/frame_fixture.h"
#include "tests/support/script_error.h"

namespace frame_test {
namespace {

// A running room of its own (index 0) with a named layer "Walls" at depth 50; rooms 0 to 2 exist
// in that order. oBase (0) has every creation and destruction event; oChild (1) descends from it;
// oOther (2) has its own.
class CommandsTest : public FrameWorld {
protected:
    void SetUp() override {
        FrameWorld::SetUp();
        const std::initializer_list<std::pair<int32_t, int32_t>> events = {
            {EVENT_PRE_CREATE, 0}, {EVENT_CREATE, 0}, {EVENT_DESTROY, 0}, {EVENT_CLEANUP, 0}};
        Object(0, "oBase", events);
        Object(1, "oChild", {}, 0);
        Object(2, "oOther", events);
        // Linking waits until all three types exist, since oChild names its parent by index.
        LinkObjects();
        Room_AddAsset(0, "rA");
        Room_AddAsset(1, "rB");
        Room_AddAsset(2, "rC");
        Room_SetOrder({0, 1, 2});
        room = new CRoom();
        // The same room object is both registered under index 0 and made current, so lookups by
        // index and commands on the running room reach one room.
        RoomArray_Set(0, room);
        Room_SetCurrent(0, room);
        walls = room->CreateLayer(50, "Walls", false)->id;
    }
    // Other tests rely on these fixed values: the creation test reads back x 1 and depth 7, and
    // the position test needs a fresh instance at x 1, y 2, away from its point at x 100.
    CInstance* Create(int32_t object, QZObjectBase* variables = nullptr) {
        return Command_InstanceCreateDepth(object, 1, 2, 7, nullptr, variables);
    }
    // The id is the last word of a log line, as in "create oBase <id>", so a test can tell which
    // instance an event ran on.
    static std::string Tag(const CInstance* instance) { return std::to_string(instance->id); }
    CRoom* room = nullptr;
    int32_t walls = -1;
};

TEST_F(CommandsTest, CreatingRunsPreCreateVariablesAndCreateInOrder) {
    QZObjectBase* vars = NewStruct();
    RValue hp;
    hp.InitReal(12);
    Store(vars, "hp", hp);
    double seen = -1;
    // The action runs inside the create event. `seen` stays -1 if the variable is not there yet,
    // so reading 12 proves the struct's variables were stored before that event.
    EventActions()[{0, EVENT_CREATE, 0}] = [&](CInstance* self) {
        if (RValue* cell = self->FindVariable(Id("hp"))) seen = cell->AsReal();
    };
    CInstance* made = Create(0, vars);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(Events(), (std::vector<std::string>{"precreate oBase " + Tag(made), "create oBase " + Tag(made)}));
    EXPECT_EQ(seen, 12);
    EXPECT_TRUE(made->instanceFlags & INSTANCE_CREATED);
    EXPECT_EQ(made->x, 1);
    EXPECT_EQ(made->depth, 7);
    EXPECT_EQ(RoomIds(), std::vector<int32_t>{made->id});
    // The room's one named layer lies at depth 50, so an instance made at depth 7 gets a layer
    // flagged automatic instead of landing on Walls.
    const CLayer* layer = room->FindLayer(made->layerId);
    ASSERT_NE(layer, nullptr);
    EXPECT_TRUE(layer->automatic);

    // On a layer by id and by name (letter case ignored): the layer's depth.
    CInstance* onWalls = Command_InstanceCreateLayer(2, 0, 0, walls, nullptr, nullptr);
    ASSERT_NE(onWalls, nullptr);
    EXPECT_EQ(onWalls->layerId, walls);
    EXPECT_EQ(onWalls->depth, 50);
    CInstance* named = Command_InstanceCreateLayerNamed(2, 0, 0, "walls", nullptr, nullptr);
    ASSERT_NE(named, nullptr);
    EXPECT_EQ(named->layerId, walls);
    ExpectAudit();
}

TEST_F(CommandsTest, CreatingReportsWhatItCannotMake) {
    struct Case {
        const char* what;
        // The call is wrapped in a function so that it runs inside ErrorOf, where a script error
        // can be caught.
        std::function<CInstance*()> create;
        const char* error;    // "" : none
        const char* console;  // "" : none
    };
    // The missing-layer cases use object 0, which exists, so the layer is the only thing that can
    // fail. A missing id gives a console line and null, while a missing name is a script error.
    const Case cases[] = {
        {"unknown object", [] { return Command_InstanceCreateDepth(9, 0, 0, 0, nullptr, nullptr); },
         "Creating instance for non-existing object: 9", ""},
        {"unknown object on a layer", [] { return Command_InstanceCreateLayer(9, 0, 0, 1, nullptr, nullptr); },
         "Creating instance for non-existing object: 9", ""},
        {"missing layer id", [] { return Command_InstanceCreateLayer(0, 0, 0, 99, nullptr, nullptr); }, "",
         "Specified layer does not exist\n"},
        {"missing layer name", [] { return Command_InstanceCreateLayerNamed(0, 0, 0, "Sky", nullptr, nullptr); },
         "instance_create_layer :: specified layer \"Sky\" does not exist", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ConsoleText().clear();
        // A non-null marker that is never dereferenced. Starting from null would let the null
        // check below pass even if the command had returned nothing of its own.
        CInstance* made = reinterpret_cast<CInstance*>(1);
        const std::string error = ErrorOf([&] { made = c.create(); });
        if (*c.error) {
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
        } else {
            EXPECT_EQ(error, "");
            EXPECT_EQ(made, nullptr);
        }
        if (*c.console) {
            EXPECT_NE(ConsoleText().find(c.console), std::string::npos) << ConsoleText();
        }
    }
    // Neither way of failing may leave a half-made instance in the room.
    EXPECT_TRUE(RoomIds().empty());
    // Without a running room nothing is made and nothing is reported.
    Room_SetCurrent(-1, nullptr);
    // Object 9 does not exist, yet no error comes: the check for a running room is made before the
    // check of the object.
    EXPECT_EQ(ErrorOf([] { EXPECT_EQ(Command_InstanceCreateDepth(9, 0, 0, 0, nullptr, nullptr), nullptr); }), "");
    Room_SetCurrent(0, room);
}

TEST_F(CommandsTest, AMethodOfTheCreateStructIsReboundToTheInstance) {
    QZObjectBase* vars = NewStruct();
    auto* method = new CScriptRef();
    // The method starts out bound to the struct that holds it, which is the binding that creation
    // has to replace.
    method->boundSelf.InitObject(vars);
    RValue value;
    value.InitObject(method);
    Store(vars, "act", value);
    CInstance* made = Create(0, vars);
    RValue* cell = made->FindVariable(Id("act"));
    ASSERT_NE(cell, nullptr);
    // The kind is checked first because the cast below reads the cell as an object pointer.
    ASSERT_EQ(cell->Kind(), VALUE_OBJECT);
    auto* copy = static_cast<CScriptRef*>(cell->obj);
    // The instance holds its own copy of the method, but the struct's original is rebound as well.
    // Code that uses the struct after creating from it finds its method bound to the new instance.
    EXPECT_NE(copy, method);
    EXPECT_EQ(copy->boundSelf.obj, made);
    EXPECT_EQ(method->boundSelf.obj, made);
}

TEST_F(CommandsTest, DestroyingRunsItsEventsOnceAndTheEndOfStepFreesIt) {
    CInstance* doomed = Create(0);
    CInstance* kept = Create(0);
    Log().clear();
    // Both markers are cleared after the creations, so a set activeDirty further down can only
    // come from the destruction.
    g_InstanceListMarkers = InstanceListMarkers{false, false};
    // The destroy event destroys its own instance again. With the two calls below that makes three
    // requests, which must still give one destroy event, one cleanup event and a count of 1.
    EventActions()[{0, EVENT_DESTROY, 0}] = [](CInstance* self) { Command_InstanceDestroy(self); };
    Command_InstanceDestroy(doomed);
    Command_InstanceDestroy(doomed);
    EXPECT_EQ(Events(), (std::vector<std::string>{"destroy oBase " + Tag(doomed), "cleanup oBase " + Tag(doomed)}));
    EXPECT_TRUE(doomed->instanceFlags & INSTANCE_DESTROYED);
    EXPECT_EQ(g_DestroyedCount, 1);
    EXPECT_TRUE(g_InstanceListMarkers.activeDirty);
    // Still listed until the end of the step; gone from counts at once.
    EXPECT_EQ(RoomIds().size(), 2u);
    EXPECT_EQ(Command_InstanceNumber(0), 1);
    // The id is copied while the instance is still there, because the pointer must not be read
    // after the removal.
    const int32_t doomedId = doomed->id;
    room->RemoveDestroyedInstances(false);
    EXPECT_EQ(RoomIds(), std::vector<int32_t>{kept->id});
    EXPECT_EQ(CInstance::FindById(doomedId), nullptr);
    // The removal has to clear three places: the room's list, the lookup by id and the object
    // type's own list.
    EXPECT_EQ(Members(Object_Find(0)->instances), std::vector<CInstance*>{kept});
    ExpectAudit();

    EXPECT_NE(ErrorOf([] { Command_InstanceDestroy(NewStruct()); }).find("not an instance"), std::string::npos);
}

TEST_F(CommandsTest, DeferredDestructionsRunWhenTheirRollbackFrameHasPassed) {
    CInstance* withEvents = Create(0);
    CInstance* quiet = Create(0);
    CInstance* kept = Create(0);
    // The flags are set by hand to get both kinds of deferred destruction. One instance still owes
    // its destroy event, the other owes only its cleanup event.
    withEvents->instanceFlags |= INSTANCE_BEING_DESTROYED | INSTANCE_DEFERRED_DESTROY_EVENT;
    quiet->instanceFlags |= INSTANCE_BEING_DESTROYED;
    withEvents->rollbackStamp = quiet->rollbackStamp = 3;
    Log().clear();
    // Frame 3 equals the stamp, so it has not passed yet: nothing runs and all three instances
    // stay listed.
    Run_SetRollbackFrame(3);
    Run_RemoveDestroyedInstances(false);
    EXPECT_TRUE(Events().empty());
    EXPECT_EQ(RoomIds().size(), 3u);

    // Frame 4 is past stamp 3. One call now runs the owed events and takes both instances out of
    // the room, leaving the destroyed count at 0.
    Run_SetRollbackFrame(4);
    Run_RemoveDestroyedInstances(false);
    EXPECT_EQ(Events(), (std::vector<std::string>{"destroy oBase " + Tag(withEvents), "cleanup oBase " + Tag(withEvents),
                                                  "cleanup oBase " + Tag(quiet)}));
    EXPECT_EQ(RoomIds(), std::vector<int32_t>{kept->id});
    EXPECT_EQ(g_DestroyedCount, 0);
    // The rollback frame is global state, so it goes back to 0 before the audit.
    Run_SetRollbackFrame(0);
    ExpectAudit();
}

TEST_F(CommandsTest, PositionCommandsActOnTheInstancesHoldingThePoint) {
    CInstance* left = Create(0);
    CInstance* right = Create(0);
    right->x = 100;
    CInstance* other = Create(2);
    other->x = 100;
    Log().clear();
    // Without the point test nothing holds any point.
    Command_PositionDestroy(100, 2);
    EXPECT_TRUE(Events().empty());
    g_CollisionCommands.holdsPoint = [](CInstance* instance, float x, float) { return instance->x == x; };
    Command_PositionChange(100, 2, 2, false);  // `other` is already an oOther: only `right` changes
    EXPECT_EQ(g_PendingInstances.objectChanged, std::vector<CInstance*>{right});
    Command_PositionDestroy(100, 2);
    // `right` is logged as oOther although the pending lists have not been flushed: the change of
    // object takes effect at once and only the list upkeep waits.
    EXPECT_EQ(Events(), (std::vector<std::string>{"destroy oOther " + Tag(right), "cleanup oOther " + Tag(right),
                                                  "destroy oOther " + Tag(other), "cleanup oOther " + Tag(other)}));
    EXPECT_FALSE(left->instanceFlags & INSTANCE_DESTROYED);
    // No instance holds (0, 0), yet the error still comes, so the object is checked whether or not
    // there is anything to change.
    EXPECT_NE(ErrorOf([] { Command_PositionChange(0, 0, 9, false); }).find("Asking to change into non-existing object: 9"),
              std::string::npos);
    // `right` is both queued as changed and marked destroyed, so the queue is settled before the
    // room drops it.
    Run_FlushPending();
    room->RemoveDestroyedInstances(false);
    ExpectAudit();
}

TEST_F(CommandsTest, ChangingRunsTheEventsThePerformFlagAsksFor) {
    struct Case {
        const char* what;
        int32_t into;
        bool perform, destroyRunning;
        std::vector<std::string> events;  // event names, all on the changed instance
    };
    // Changing into the same object runs nothing even with the perform flag. An instance already
    // inside its destroy event skips destroy and cleanup but still gets the creation events of its
    // new object.
    const Case cases[] = {
        {"into its own object", 0, true, false, {}},
        {"without events", 2, false, false, {}},
        {"with events", 2, true, false, {"destroy oBase", "cleanup oBase", "precreate oOther", "create oOther"}},
        {"while its destroy event runs", 2, true, true, {"precreate oOther", "create oOther"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CInstance* self = Create(0);
        if (c.destroyRunning) self->instanceFlags |= INSTANCE_DESTROY_RUNNING;
        Log().clear();
        Command_InstanceChange(self, c.into, c.perform);
        std::vector<std::string> expected;
        for (const std::string& e : c.events) expected.push_back(e + " " + Tag(self));
        EXPECT_EQ(Events(), expected);
        // The new index is visible before the flush; the flush only clears the changed flag and
        // settles the lists.
        EXPECT_EQ(self->objectIndex, c.into);
        Run_FlushPending();
        EXPECT_FALSE(self->instanceFlags & INSTANCE_OBJECT_CHANGED);
    }
    ExpectAudit();
    EXPECT_NE(ErrorOf([] { Command_InstanceChange(NewStruct(), 2, false); }).find("not an instance"), std::string::npos);
    CInstance* self = Create(0);
    EXPECT_NE(ErrorOf([&] { Command_InstanceChange(self, 9, false); }).find("Asking to change into non-existing object: 9"),
              std::string::npos);
    // The failed change has left the instance on its old object.
    EXPECT_EQ(self->objectIndex, 0);
}

TEST_F(CommandsTest, CountingSeesThisPassesCreationsAndChanges) {
    CInstance* base = Create(0);
    CInstance* child = Create(1);
    CInstance* other = Create(2);
    CInstance* asleep = Create(1);
    asleep->instanceFlags |= INSTANCE_DEACTIVATED;
    struct Case {
        int32_t target, count;
    };
    auto check = [](std::initializer_list<Case> cases) {
        for (const Case& c : cases) EXPECT_EQ(Command_InstanceNumber(c.target), c.count) << c.target;
    };
    // -3 counts every active instance: base, child and other make 3. Object 0 includes its
    // descendant, so base and child make 2. The deactivated one is left out everywhere, even when
    // asked for by its own id.
    check({{-3, 3}, {0, 2}, {1, 1}, {2, 1}, {9, 0}, {base->id, 1}, {asleep->id, 0}, {123456, 0}});

    // Changed this pass: counted under its new object at once, no longer under its old one.
    Command_InstanceChange(child, 2, false);
    Command_InstanceChange(other, 1, false);
    // The two have swapped objects: oBase now counts base and `other`, oOther counts `child`.
    // Counting a changed instance under both its objects would give 3 for oBase.
    check({{0, 2}, {1, 1}, {2, 1}, {-3, 3}});
    Run_FlushPending();
    check({{0, 2}, {1, 1}, {2, 1}});
    (void)base;

    Room_SetCurrent(-1, nullptr);
    check({{-3, 0}, {0, 0}});
    Room_SetCurrent(0, room);
}

TEST_F(CommandsTest, RoomCommandsLeaveTheirRequestForTheLoop) {
    Command_RoomGoto(2);
    EXPECT_EQ(PendingRoom, 2);
    Command_RoomGotoNext();  // from the running room 0
    EXPECT_EQ(PendingRoom, 1);
    // The same room object is passed under index 1, since only the index decides which room comes
    // before it.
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
        {"negative room", 0, [] { Command_RoomGoto(-5); }, "Unexisting room number: -5"},
        {"next after the last", 2, [] { Command_RoomGotoNext(); }, "Moving to next room after the last room."},
        {"previous before the first", 0, [] { Command_RoomGotoPrevious(); },
         "Moving to previous room before the first room."},
    };
    for (const Case& c : failures) {
        // Cleared for each case, so the failure value seen below was set by this command.
        PendingRoom = kPendingNone;
        Room_SetCurrent(c.current, room);
        // Caught by a script or not, the room that does not exist never becomes the pending room.
        EXPECT_NE(ErrorOf(c.command).find(c.error), std::string::npos) << c.what;
        EXPECT_EQ(PendingRoom, kPendingFailureEnd) << c.what;
    }
    Room_SetCurrent(0, room);

    // While the game ends a room change is refused with a console line.
    PendingRoom = kPendingNone;
    Command_GameEnd();
    Command_RoomGoto(1);
    EXPECT_EQ(PendingRoom, kPendingGameEnd);
    EXPECT_NE(ConsoleText().find("Unable to change room when exiting the game"), std::string::npos);
    // A pending game end blocks a room change but not a restart, which replaces it.
    Command_GameRestart();
    EXPECT_EQ(PendingRoom, kPendingRestart);

    // A debugger-requested restart makes game_end do nothing.
    PendingRoom = kPendingNone;
    g_DebuggerRestartInProgress = true;
    Command_GameEnd();
    EXPECT_EQ(PendingRoom, kPendingNone);
}

}  // namespace
}  // namespace frame_test
