// The instance built-ins: creating, copying, changing, destroying, finding, counting and
// (de)activating instances.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runner/instance/instance_services.h"
#include "runner/script/value/ref_array.h"
#include "runner/script/registry/variable_registry.h"
#include "tests/instance/builtins_fixture.h"
#include "tests/instance/test_sprites.h"

namespace builtins_test {
namespace {

// Objects 0 and 1 are parent and child while 2 stands apart, so a test can tell whether a target
// takes in descendants and leaves unrelated objects alone. Tests call MakeObjects first, then make
// instances by these indices.
class InstanceBuiltinsTest : public BuiltinsWorld {
protected:
    // oBase (0) with the recorded creation and destruction events, oChild (1) under it, oOther (2).
    void MakeObjects() {
        // All three objects get the same four events, so a log line names the event, the object
        // and the instance, and an event missing from the log did not run.
        const std::initializer_list<std::pair<int32_t, int32_t>> events = {
            {EVENT_PRE_CREATE, 0}, {EVENT_CREATE, 0}, {EVENT_DESTROY, 0}, {EVENT_CLEANUP, 0}};
        Object(0, "oBase", events);
        // The last argument is the parent's index, which makes instances of oChild count as oBase
        // too.
        Object(1, "oChild", events, 0);
        Object(2, "oOther", events);
        LinkObjects();
    }
    // Looks at the flag alone, which changes at once; whether the instance has left the room's
    // active list is a separate matter, settled after Flush.
    static bool Deactivated(const CInstance* i) { return (i->instanceFlags & INSTANCE_DEACTIVATED) != 0; }
};

TEST_F(InstanceBuiltinsTest, CreateByDepthRunsTheCreationEventsAndReturnsAHandle) {
    MakeObjects();
    const RValue made = Call("instance_create_depth", {Num(10), Num(20), Num(-5), Ref(REFTYPE_OBJECT, 1)});
    // The built-in returns a handle, so the id is taken out of it and looked up to reach the
    // instance itself.
    CInstance* instance = CInstance::FindById(HandleId(made));
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance->objectIndex, 1);
    EXPECT_EQ(instance->x, 10);
    EXPECT_EQ(instance->y, 20);
    EXPECT_EQ(instance->depth, -5);
    const std::string id = std::to_string(instance->id);
    // Both events carry the name oChild although the parent has them as well, and pre-create comes
    // before create.
    EXPECT_EQ(Events(), (std::vector<std::string>{"precreate oChild " + id, "create oChild " + id}));
    ExpectAudit();
}

TEST_F(InstanceBuiltinsTest, TheFifthArgumentOfACreateMustBeAStruct) {
    MakeObjects();
    // Both creating built-ins refuse a number in that place with the same words, which do not name
    // the function.
    for (const char* name : {"instance_create_depth", "instance_create_layer"}) {
        EXPECT_EQ(Error(name, {Num(0), Num(0), Num(0), Num(0), Num(3)}), "argument 5 needs to be a struct") << name;
    }
    // While errors are suppressed the creation goes on without the struct.
    ScriptErrorSuppressor quiet;
    const RValue made = Call("instance_create_depth", {Num(0), Num(0), Num(0), Num(0), Num(3)});
    EXPECT_NE(CInstance::FindById(HandleId(made)), nullptr);
}

TEST_F(InstanceBuiltinsTest, ACreatedInstanceTakesTheStructsVariables) {
    MakeObjects();
    RValue vars;
    vars.InitUndefined();
    Struct_New(&vars);
    Keep(vars);
    // The same variable id is used to write to the struct and to read from the instance, so the
    // value can only be found if it was carried over under that id.
    const int32_t hp = Variable_GetIdForName("hp");
    RValue seven = Num(7);
    Object_SetVariable(vars.obj, hp, ARRAY_NO_INDEX, &seven);
    const RValue made = Call("instance_create_depth", {Num(0), Num(0), Num(0), Num(0), vars});
    CInstance* instance = CInstance::FindById(HandleId(made));
    ASSERT_NE(instance, nullptr);
    RValue read;
    // Starts out unset, so the check of the kind below fails if the read finds no value.
    read.InitUnset();
    Object_GetVariableValue(instance, hp, ARRAY_NO_INDEX, &read, false, false);
    EXPECT_EQ(read.Kind(), uint32_t(VALUE_REAL));
    EXPECT_EQ(read.real, 7);
    read.Free();
}

TEST_F(InstanceBuiltinsTest, AFailedCreateReturnsTheHandleOfItsFailureId) {
    MakeObjects();
    // No layer 42: a console line, no error, the handle of id -4.
    EXPECT_EQ(HandleId(Call("instance_create_layer", {Num(0), Num(0), Num(42), Num(0)})), -4);
    // The layer is named "Instances" and asked for as "instances", so the name is matched without
    // regard to case. Its depth of 100 is what the new instance must take.
    room->CreateLayer(100, "Instances", false);
    const RValue layerName = Str("instances");
    const RValue onLayer = Call("instance_create_layer", {Num(1), Num(2), layerName, Num(2)});
    CInstance* instance = CInstance::FindById(HandleId(onLayer));
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance->depth, 100);
    // Without a running room nothing is made: the handle of id -1.
    Room_SetCurrent(-1, nullptr);
    // The two built-ins fail with different ids when no room runs: -1 when creating by depth, -4
    // when creating on a layer.
    EXPECT_EQ(HandleId(Call("instance_create_depth", {Num(0), Num(0), Num(0), Num(0)})), -1);
    EXPECT_EQ(HandleId(Call("instance_create_layer", {Num(0), Num(0), Num(0), Num(0)})), -4);
}

TEST_F(InstanceBuiltinsTest, ACopyTakesTheStateAndANewIdAndRunsEventsOnlyWhenAsked) {
    MakeObjects();
    CInstance* source = Make(1, 30, 40);
    // Set by hand so that the check further down means something: a copy that simply took over the
    // source's flags would have it too.
    source->instanceFlags |= INSTANCE_CREATED;
    // The source must be on a layer, or the copy would have none to be placed on.
    room->AddInstanceToLayer(source);
    source->SetSpeed(3);
    const int32_t hp = Variable_GetIdForName("hp");
    RValue five = Num(5);
    Object_SetVariable(source, hp, ARRAY_NO_INDEX, &five);

    // The source is the calling instance, not an argument; the argument 0 asks for no events.
    CInstance* quiet = CInstance::FindById(HandleId(Call("instance_copy", {Num(0)}, source)));
    ASSERT_NE(quiet, nullptr);
    EXPECT_NE(quiet->id, source->id);
    EXPECT_EQ(quiet->objectIndex, 1);
    EXPECT_EQ(quiet->x, 30);
    EXPECT_EQ(quiet->speed, 3);
    // The flag tells that the creation events have run. It is clear on this copy and set on the
    // one made with 1.
    EXPECT_EQ(quiet->instanceFlags & INSTANCE_CREATED, 0u);
    // The room puts the copy on its source's layer.
    EXPECT_NE(quiet->instanceFlags & INSTANCE_ON_LAYER, 0u);
    EXPECT_EQ(quiet->layerId, source->layerId);
    EXPECT_TRUE(Events().empty());
    // Script variables are copied as well as the built-in ones: hp must read 5.
    RValue read;
    read.InitUnset();
    Object_GetVariableValue(quiet, hp, ARRAY_NO_INDEX, &read, false, false);
    EXPECT_EQ(read.real, 5);
    read.Free();

    CInstance* loud = CInstance::FindById(HandleId(Call("instance_copy", {Num(1)}, source)));
    ASSERT_NE(loud, nullptr);
    const std::string id = std::to_string(loud->id);
    EXPECT_EQ(Events(), (std::vector<std::string>{"precreate oChild " + id, "create oChild " + id}));
    EXPECT_NE(loud->instanceFlags & INSTANCE_CREATED, 0u);
    // The copies follow the source in the room's list, in the order they were made.
    EXPECT_EQ(RoomIds(), (std::vector<int32_t>{source->id, quiet->id, loud->id}));
    ExpectAudit();

    // A struct can be the calling object too, but it has no place in a room, so the copy is
    // refused with an error.
    RValue structSelf;
    structSelf.InitUndefined();
    Struct_New(&structSelf);
    Keep(structSelf);
    EXPECT_EQ(Error("instance_copy", {Num(0)}, structSelf.obj), "instance_copy : source is not an instance");
    Room_SetCurrent(-1, nullptr);
    EXPECT_EQ(Number("instance_copy", {Num(0)}, source), -1);
}

TEST_F(InstanceBuiltinsTest, DestroySelectsByTargetAndRunsTheEventsAsked) {
    MakeObjects();
    CInstance* a = Make(0);
    CInstance* b = Make(1);
    CInstance* c = Make(2);
    CInstance* d = Make(2);
    // The expected log lines contain the ids as text, so they are prepared before the first
    // instance is destroyed.
    const std::string ida = std::to_string(a->id), idb = std::to_string(b->id);
    const std::string idc = std::to_string(c->id), idd = std::to_string(d->id);

    // Without arguments the caller is destroyed and both events run, destroy before clean-up.
    Call("instance_destroy", {}, a);  // self
    EXPECT_EQ(Events(), (std::vector<std::string>{"destroy oBase " + ida, "cleanup oBase " + ida}));
    frame_test::Log().clear();
    // With a target given, the caller c is left alone. The instance a also matches oBase, but it
    // is already destroyed and its events do not run again.
    Call("instance_destroy", {Num(0)}, c);  // oBase and its descendants: a already gone, b
    EXPECT_EQ(Events(), (std::vector<std::string>{"destroy oChild " + idb, "cleanup oChild " + idb}));
    frame_test::Log().clear();
    // A second argument of 0 leaves out the destroy event, yet clean-up still runs and the
    // instance is still marked destroyed.
    Call("instance_destroy", {Handle(c), Num(0)});  // only the clean-up event
    EXPECT_EQ(Events(), (std::vector<std::string>{"cleanup oOther " + idc}));
    EXPECT_NE(c->instanceFlags & INSTANCE_DESTROYED, 0u);
    frame_test::Log().clear();
    d->instanceFlags |= INSTANCE_DEACTIVATED;  // deactivated ones are skipped
    Call("instance_destroy", {Num(2)});
    EXPECT_TRUE(Events().empty());
    // a, b and c make three; the skipped d is not counted.
    EXPECT_EQ(g_DestroyedCount, 3);

    // The direct form takes the same defaults.
    d->instanceFlags &= ~uint32_t(INSTANCE_DEACTIVATED);
    // No arguments and a null array: the direct form must fall back to the caller and to running
    // the events.
    instance_destroy_direct(d, d, 0, nullptr);
    EXPECT_EQ(Events(), (std::vector<std::string>{"destroy oOther " + idd, "cleanup oOther " + idd}));
}

TEST_F(InstanceBuiltinsTest, AManagedInstanceAfterTheRollbackStartIsOnlyMarked) {
    MakeObjects();
    // The test sets the managed flag on the object and on the instance, since Make is called here
    // without any rollback running.
    Object_Find(2)->flags |= OBJECT_MANAGED;
    CInstance* managed = Make(2);
    managed->instanceFlags |= INSTANCE_MANAGED;
    Run_SetRollbackStarted(true);
    // The frame is set apart from 0 so that the stamp checked below can be recognised: it must be
    // 12, the frame in which the instance was marked.
    Run_SetRollbackFrame(12);
    Call("instance_destroy", {Handle(managed), Num(1)});
    EXPECT_TRUE(Events().empty());
    // The mask picks three flags and compares them together, which also proves that
    // INSTANCE_DESTROYED is still clear: the instance waits, with its destroy event put off.
    EXPECT_EQ(managed->instanceFlags & (INSTANCE_DESTROYED | INSTANCE_BEING_DESTROYED | INSTANCE_DEFERRED_DESTROY_EVENT),
              uint32_t(INSTANCE_BEING_DESTROYED | INSTANCE_DEFERRED_DESTROY_EVENT));
    EXPECT_EQ(managed->rollbackStamp, 12);
    EXPECT_EQ(g_Instance_DeferredDestroyCount, 1);
    // A second request, even with another choice of events, finds the mark in place, so the count
    // stays at 1.
    Call("instance_destroy", {Handle(managed), Num(0)});  // marked once
    EXPECT_EQ(g_Instance_DeferredDestroyCount, 1);

    // While managed objects are read-only neither destroying nor changing them is allowed.
    g_ManagedObjectLock.writeLockCount = 1;
    g_ManagedObjectLock.reason = "Draw event";
    EXPECT_EQ(Error("instance_destroy", {Handle(managed)}),
              "Unable to destroy managed object during draw or destroy event and before the rollback start event.");
    EXPECT_EQ(Error("instance_change", {Num(0), Num(0)}, managed), "Unable to change managed object: Draw event");
    // The refused change left the object index at 2.
    EXPECT_EQ(managed->objectIndex, 2);
    // Nor creating one; an unmanaged object is made all the same.
    EXPECT_EQ(Error("instance_create_depth", {Num(0), Num(0), Num(0), Num(2)}),
              "Unable to create managed object during draw or destroy event and before the rollback start event. "
              "Draw event");
    EXPECT_EQ(Error("instance_create_depth", {Num(0), Num(0), Num(0), Num(0)}), "");
}

TEST_F(InstanceBuiltinsTest, ChangeGoesThroughTheChangeCommand) {
    MakeObjects();
    CInstance* self = Make(2);
    // The instance is changed in place: the same pointer goes from object 2 to object 0, and the
    // second argument 0 keeps the events from running.
    Call("instance_change", {Num(0), Num(0)}, self);
    EXPECT_EQ(self->objectIndex, 0);
    EXPECT_TRUE(Events().empty());
}

TEST_F(InstanceBuiltinsTest, ExistsAcceptsObjectsAndInstancesOnly) {
    MakeObjects();
    CInstance* child = Make(1);
    CInstance* gone = Make(2);
    // Marked by hand, so the instance can still be named by handle and by object while it must
    // count as not existing.
    gone->instanceFlags |= INSTANCE_DESTROYED;
    RValue array;
    RValue_InitArray(&array, RefArray_New());
    Keep(array);
    struct Case {
        RValue obj;
        double expected;
    };
    // Values that name no object or instance give 0 without an error. Num(2) gives 0 because the
    // one instance of oOther is destroyed, and -3, which stands for all instances, gives 1 because
    // the child is alive.
    const Case cases[] = {
        {Undefined(), 0},
        {array, 0},
        {Ref(REFTYPE_SPRITE, 0), 0},  // no error for another handle type
        {Ref(REFTYPE_OBJECT, 0), 1},  // a child instance counts for its parent
        {Handle(child), 1},
        {Handle(gone), 0},
        {Num(2), 0},
        {Num(-3), 1},
        {Num(child->id), 1},
    };
    for (const Case& c : cases) EXPECT_EQ(Number("instance_exists", {c.obj}), c.expected) << RValue_KindName(c.obj);

    // -1 means the caller and -2 the other instance. The caller is alive and the other is
    // destroyed, so the answers are 1 and 0; an object index needs neither, so null is accepted
    // for both.
    EXPECT_EQ(instance_exists_direct(child, gone, -1), 1);
    EXPECT_EQ(instance_exists_direct(child, gone, -2), 0);
    EXPECT_EQ(instance_exists_direct(nullptr, nullptr, 0), 1);
}

TEST_F(InstanceBuiltinsTest, FindCountsOnlyLiveInstances) {
    MakeObjects();
    // The order of making matters here: destroyed, live, deactivated, live (a child), live.
    // Skipping the first and third leaves first, second and third at positions 0, 1 and 2.
    CInstance* gone = Make(0);
    gone->instanceFlags |= INSTANCE_DESTROYED;
    CInstance* first = Make(0);
    CInstance* off = Make(0);
    off->instanceFlags |= INSTANCE_DEACTIVATED;
    CInstance* second = Make(1);
    CInstance* third = Make(0);
    struct Case {
        int32_t n;
        int32_t expected;
    };
    // Position 5 is past the three live ones and gives -4. A negative position skips the counting
    // and gives the first instance made, even though it is destroyed.
    const Case cases[] = {{0, first->id}, {1, second->id}, {2, third->id}, {5, -4}, {-1, gone->id}};
    for (const Case& c : cases)
        EXPECT_EQ(HandleOrNoone(Call("instance_find", {Num(0), Num(c.n)})), c.expected) << c.n;
}

TEST_F(InstanceBuiltinsTest, NumberCountsLiveInstancesOfTheTarget) {
    MakeObjects();
    CInstance* a = Make(0);
    Make(1);
    Make(2);
    // Object 0 takes in the child, so two; -3 takes in all three.
    EXPECT_EQ(Number("instance_number", {Num(0)}), 2);
    EXPECT_EQ(Number("instance_number", {Num(-3)}), 3);
    EXPECT_EQ(Number("instance_number", {Num(-1)}, a), 1);
    // There is no other instance, so -2 counts 0 and raises no error.
    EXPECT_EQ(Number("instance_number", {Num(-2)}, a, nullptr), 0);
    // Once a is destroyed the caller counts 0 for itself, and for object 0 the child alone
    // remains.
    a->instanceFlags |= INSTANCE_DESTROYED;
    EXPECT_EQ(Number("instance_number", {Num(-1)}, a), 0);
    EXPECT_EQ(Number("instance_number", {Num(0)}), 1);
}

TEST_F(InstanceBuiltinsTest, NearestAndFurthestKeepTheFirstAmongEqualDistances) {
    MakeObjects();
    CInstance* left = Make(0, -10, 0);
    CInstance* right = Make(1, 10, 0);
    CInstance* far = Make(2, 100, 0);
    // At distance 1 this would be the nearest to the origin if destroyed instances took part.
    CInstance* gone = Make(0, 1, 0);
    gone->instanceFlags |= INSTANCE_DESTROYED;
    struct Case {
        const char* name;
        int32_t target;
        int32_t expected;
    };
    // Measured from (0, 0), left and right are both 10 away. The one made first wins, so left is
    // the nearest and also the furthest of object 0. Over all instances far wins with 100. An
    // instance id as target of instance_furthest, or an object that does not exist, gives -4.
    const Case cases[] = {
        {"instance_nearest", 0, left->id},  {"instance_nearest", -3, left->id},
        {"instance_nearest", 1, right->id}, {"instance_furthest", 0, left->id},
        {"instance_furthest", -3, far->id}, {"instance_furthest", right->id, -4},
        {"instance_nearest", 7, -4},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HandleOrNoone(Call(c.name, {Num(0), Num(0), Num(c.target)})), c.expected) << c.name << " " << c.target;
}

TEST_F(InstanceBuiltinsTest, IdGetReadsTheActiveListInOrder) {
    MakeObjects();
    CInstance* a = Make(0);
    CInstance* b = Make(1);
    b->instanceFlags |= INSTANCE_DESTROYED;  // still listed until the end of the step
    // The position is used directly in the list, so a destroyed instance keeps its place, unlike
    // in instance_find. Positions on either side of the list, -1 and 2 here, give -4.
    EXPECT_EQ(Number("instance_id_get", {Num(0)}), a->id);
    EXPECT_EQ(Number("instance_id_get", {Num(1)}), b->id);
    EXPECT_EQ(Number("instance_id_get", {Num(2)}), -4);
    EXPECT_EQ(Number("instance_id_get", {Num(-1)}), -4);
}

TEST_F(InstanceBuiltinsTest, DeactivateAllButMeThenActivateAll) {
    MakeObjects();
    CInstance* me = Make(0);
    CInstance* a = Make(1);
    CInstance* b = Make(2);
    // The argument 1 spares the caller.
    Call("instance_deactivate_all", {Num(1)}, me);
    EXPECT_FALSE(Deactivated(me));
    EXPECT_TRUE(Deactivated(a));
    EXPECT_TRUE(Deactivated(b));
    Flush();
    // The flags were set before the flush; it is afterwards that the room's list holds the caller
    // alone.
    EXPECT_EQ(RoomIds(), (std::vector<int32_t>{me->id}));
    EXPECT_EQ(Number("instance_number", {Num(-3)}), 1);

    Call("instance_activate_all", {});
    // Activation clears the flags at once as well, and the next flush brings the two back to make
    // three again.
    EXPECT_FALSE(Deactivated(a));
    EXPECT_FALSE(Deactivated(b));
    Flush();
    EXPECT_EQ(room->active.size(), 3u);
    ExpectAudit();
}

TEST_F(InstanceBuiltinsTest, ActivateAndDeactivateByObject) {
    MakeObjects();
    CInstance* base = Make(0);
    CInstance* child = Make(1);
    CInstance* other = Make(2);
    // Deactivating object 0 takes its child along and leaves the unrelated object.
    Call("instance_deactivate_object", {Num(0)});
    EXPECT_TRUE(Deactivated(base));
    EXPECT_TRUE(Deactivated(child));
    EXPECT_FALSE(Deactivated(other));
    Flush();
    // Descent works downwards: naming the child does not wake its parent's instance, which is then
    // activated by its own handle.
    Call("instance_activate_object", {Num(1)});  // the child only
    EXPECT_FALSE(Deactivated(child));
    EXPECT_TRUE(Deactivated(base));
    Call("instance_activate_object", {Handle(base)});
    EXPECT_FALSE(Deactivated(base));
    Flush();
    EXPECT_EQ(room->active.size(), 3u);

    // A new instance joins the cached list even though no activation changed since it was taken
    // (the region call rebuilt it and deactivated nothing).
    Call("instance_deactivate_region", {Num(500), Num(500), Num(10), Num(10), Num(1), Num(0)});
    // Made after the list was taken, so it is found below only if the list notices new instances
    // too.
    CInstance* late = Make(2);
    Call("instance_deactivate_all", {Num(0)});
    EXPECT_TRUE(Deactivated(late));
    EXPECT_TRUE(Deactivated(other));
    ExpectAudit();
}

TEST_F(InstanceBuiltinsTest, RegionsCountTouchingBoxesAsInside) {
    MakeObjects();
    CInstance* touching = Make(0);
    // The region covers 0 to 100 across, so a box starting at exactly 100 is caught while one
    // starting at 111 is not.
    SetBox(touching, 100, 0, 110, 10);  // its left edge on the region's right edge
    CInstance* outside = Make(0);
    SetBox(outside, 111, 0, 120, 10);
    CInstance* inside = Make(0);
    SetBox(inside, 10, 10, 20, 20);
    // The arguments are left, top, width and height, then 1 for the inside of the region and 0 for
    // not sparing the caller.
    Call("instance_deactivate_region", {Num(0), Num(0), Num(100), Num(100), Num(1), Num(0)});
    EXPECT_TRUE(Deactivated(touching));
    EXPECT_TRUE(Deactivated(inside));
    EXPECT_FALSE(Deactivated(outside));
    Flush();
    // Activating the outside part: without a sprite an instance is judged by its position, so the
    // one moved out of the region comes back and the one whose position lies in it stays.
    touching->x = 50;
    // The last argument 0 selects what lies outside the region. That is 0 to 15 across, so a
    // position of 50 is outside.
    Call("instance_activate_region", {Num(0), Num(0), Num(15), Num(100), Num(0)});
    EXPECT_FALSE(Deactivated(touching));
    EXPECT_TRUE(Deactivated(inside));
    // With a sprite its box decides: the box 10..20 reaches into the region 0..15 while the
    // position (50, 0) lies outside it.
    inside->x = 50;
    instance_test::SpriteTableScope sprites;
    // Fills the table up to index 3, so that the sprite added next gets the index the instance is
    // given below.
    instance_test::TestSprite_GapsUpTo(3);
    instance_test::TestSprite_Add({});
    inside->spriteIndex = 3;
    // Now the inside is selected. The position alone would keep this instance deactivated, so its
    // return shows that the box was used.
    Call("instance_activate_region", {Num(0), Num(0), Num(15), Num(100), Num(1)});
    EXPECT_FALSE(Deactivated(inside));
}

TEST_F(InstanceBuiltinsTest, ARegionThatDeactivatesNothingLeavesDeactivateAllWhole) {
    MakeObjects();
    CInstance* me = Make(0);
    CInstance* a = Make(1);
    // Both boxes lie near the origin, far from the region of 500 to 510, so the first call finds
    // nothing to deactivate.
    SetBox(me, 0, 0, 1, 1);
    SetBox(a, 0, 0, 1, 1);
    Call("instance_deactivate_region", {Num(500), Num(500), Num(10), Num(10), Num(1), Num(1)}, me);
    EXPECT_FALSE(Deactivated(a));
    // Neither instance may be missed after the region call that changed nothing, and with 0 the
    // caller is not spared.
    Call("instance_deactivate_all", {Num(0)}, me);
    EXPECT_TRUE(Deactivated(me));
    EXPECT_TRUE(Deactivated(a));
    // notme brings the caller back when the region caught it.
    Flush();
    Call("instance_activate_all", {});
    // Both instances must be back in the room's list before the region is tried again.
    Flush();
    // The region of 0 to 10 catches both boxes, and the last argument 1 spares the caller, so a
    // alone stays deactivated.
    Call("instance_deactivate_region", {Num(0), Num(0), Num(10), Num(10), Num(1), Num(1)}, me);
    EXPECT_FALSE(Deactivated(me));
    EXPECT_TRUE(Deactivated(a));
}

}  // namespace
}  // namespace builtins_test
