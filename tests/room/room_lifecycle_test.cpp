// Rooms with layers through room changes: copies of the template's layers at each start, a
// persistent room keeping its layers and elements, and the per-step layer animation.
#include <gtest/gtest.h>

#include "runner/room/camera.h"
#include "runner/room/layer.h"
#include "runner/room/layer_builtins.h"
#include "runner/room/room.h"
#include "tests/instance/frame_fixture.h"
#include "tests/instance/test_sprites.h"
#include "tests/support/builtin_call.h"

namespace frame_test {
namespace room_lifecycle_test {

constexpr int32_t kGuard = 100001;  // in rHall, on its "Guards" layer
constexpr int32_t kCoin = 100002;   // in rVault (persistent), on its "Loot" layer

class RoomLifecycleTest : public FrameWorld {
protected:
    void SetUp() override {
        FrameWorld::SetUp();
        Layer_ResetGlobals();
        Layer_InitPools();
        Camera_ClearAll();
        // Both objects log the same three events, so a test can tell from the log whether an
        // instance was created afresh or only saw its room start again.
        const std::initializer_list<std::pair<int32_t, int32_t>> events = {
            {EVENT_CREATE, 0}, {EVENT_OTHER, OTHER_ROOM_START}, {EVENT_CLEANUP, 0}};
        Object(0, "oGuard", events);
        Object(1, "oCoin", events);
        Layout(Room(0, "rHall", {{0, kGuard}}), "Guards", kGuard, 10);
        // The final true makes this room persistent; rHall is left at the default, so the two
        // rooms show both behaviours.
        Layout(Room(1, "rVault", {{1, kCoin}}, true), "Loot", kCoin, 20);
        Room_SetOrder({0, 1});
    }
    void TearDown() override {
        Camera_ClearAll();
        FrameWorld::TearDown();
    }
    // A named layer with an instance element for the record's id and a sprite element.
    static void Layout(CRoom* asset, const char* name, int32_t instanceId, int32_t layerId) {
        CLayer* layer = asset->CreateLayer(50, name, false);
        // The map is keyed by layer id, so the entry is removed while the layer still has its old
        // id and inserted again under the new one. Changing the id alone would leave the layer
        // findable only under the old key.
        asset->layerSet.layerMap.Remove(layer->id);
        layer->id = layerId;
        asset->layerSet.layerMap.Insert(layerId, layer);
        auto* e = ElementPool_TakeAs<CLayerInstanceElement>(kElementInstance);
        // The element names its instance by id, not by pointer. That lets a template asset refer
        // to an instance that does not exist until the room starts.
        e->instanceId = instanceId;
        Layer_AddElement(asset, layer, e, false);
        auto* sprite = ElementPool_TakeAs<CLayerSpriteElement>(kElementSprite);
        sprite->sprite = 3;
        Layer_AddElement(asset, layer, sprite, false);
    }
    // Makes a room change the way the run loop is asked to, by setting PendingRoom and handling
    // it, then audits the world. A failed ASSERT leaves only this helper, not the test that called
    // it.
    static void GoTo(int32_t room) {
        PendingRoom = room;
        ASSERT_FALSE(Run_HandleRoomChange());
        ASSERT_EQ(Room_CurrentIndex(), room);
        ExpectAudit();
    }
};

TEST_F(RoomLifecycleTest, EachStartCopiesTheTemplateAndBindsTheRecordsInstances) {
    Run_Start();
    CRoom* hall = Room_Current();
    CLayer* guards = Layer_FindByName(hall, "Guards");
    ASSERT_NE(guards, nullptr);
    EXPECT_NE(guards, Layer_FindByName(Room_FromIndex(0), "Guards"));  // a copy, not the template
    EXPECT_EQ(guards->id, 10);
    // The instance has picked up the layer's id through the element that carries its record id.
    EXPECT_EQ(CInstance::FindById(kGuard)->layerId, 10);
    EXPECT_EQ(guards->elementCount, 2);
    // A layer made while the room runs goes with the room when it is left.
    const int32_t made = Layer_CreateNamed(hall, 0, "Temporary")->id;
    // Read after the temporary layer is made, so that the two room changes below are all that can
    // move the counter.
    const int32_t nextId = Instance_NextId();
    GoTo(1);
    GoTo(0);
    // The instance camera scripts run on takes no id from the counter.
    EXPECT_EQ(Instance_NextId(), nextId + 1);
    EXPECT_EQ(Camera_ScriptSelf()->id, 0);
    // The second visit to rHall copies the template again, and the template never had this layer.
    // The count of 2 below shows likewise that elements do not pile up from visit to visit.
    EXPECT_EQ(Layer_FindById(Room_Current(), made), nullptr);
    EXPECT_EQ(Layer_FindByName(Room_Current(), "Guards")->elementCount, 2);
}

TEST_F(RoomLifecycleTest, APersistentRoomKeepsItsLayersAndRebindsItsInstances) {
    Run_Start();
    GoTo(1);
    CRoom* vault = Room_Current();
    CLayer* loot = Layer_FindByName(vault, "Loot");
    ASSERT_NE(loot, nullptr);
    const int32_t elementsBefore = loot->elementCount;
    CInstance* coin = CInstance::FindById(kCoin);
    // Marks the live instance. If the return to the room rebuilt it from its record, this value
    // would be lost.
    coin->x = 77;
    // Drops the events of the first visit; its create line would otherwise make the later check
    // for no creation fail.
    Log().clear();
    GoTo(0);
    // Parked: the elements are stopped, the instance is off its layer but kept.
    EXPECT_FALSE(coin->instanceFlags & INSTANCE_ON_LAYER);
    EXPECT_EQ(Layer_FindByName(vault, "Loot"), loot);
    GoTo(1);
    // The same room object comes back, not a new copy, which is why the loot and coin pointers
    // taken earlier may still be used.
    EXPECT_EQ(Room_Current(), vault);
    EXPECT_EQ(coin->x, 77.0f);
    EXPECT_EQ(coin->layerId, loot->id);
    EXPECT_TRUE(coin->instanceFlags & INSTANCE_ON_LAYER);
    EXPECT_EQ(loot->elementCount, elementsBefore);
    // A persistent room's instance gets no second create event on return, but it does get the room
    // start event.
    EXPECT_FALSE(Logged("create oCoin 100002"));
    EXPECT_TRUE(Logged("roomstart oCoin 100002"));
}

TEST_F(RoomLifecycleTest, LayersMoveAndElementsAnimateEachStep) {
    CRoom room;
    CLayer* layer = room.CreateLayer(0, "Sky", false);
    layer->hspeed = 2;
    auto* bg = ElementPool_TakeAs<CLayerBackgroundElement>(kElementBackground);
    bg->data = std::make_unique<CLayerBackgroundData>();
    bg->data->sprite = 1;
    // Starts beyond the sprite's four frames to force a wrap: 5.5 + 1 = 6.5, less 4 gives 2.5.
    bg->data->imageIndex = 5.5f;
    bg->data->imageSpeed = 1;
    // With this speed type the image advances by imageSpeed per step. The 60 passed to StepLayers
    // does not divide it; if it did, the index would move by only 1/60.
    bg->data->speedType = 1;
    Layer_AddElement(&room, layer, bg, true);
    {
        instance_test::SpriteTableScope sprites;
        // Fills the table below index 1, so the sprite added next is the one the background names.
        instance_test::TestSprite_GapsUpTo(1);
        instance_test::TestSprite_Add({.frames = 4});
        room.StepLayers(60);
    }
    EXPECT_FLOAT_EQ(bg->data->imageIndex, 2.5f);
    EXPECT_EQ(layer->x, 2.0f);
}

TEST_F(RoomLifecycleTest, ResetGivesTheDefaultsOfANewRoom) {
    CRoom room;
    // Each kind of state is disturbed first: plain fields, a field of a view other than the first,
    // and the layer list. Otherwise the reset would have nothing to undo.
    room.width = 10;
    room.colour = 1;
    room.views[3].hborder = 0;
    room.CreateLayer(0, "Gone", false);
    room.ResetToDefaults();
    EXPECT_EQ(room.width, 640);
    EXPECT_EQ(room.height, 480);
    EXPECT_EQ(room.speed, 30);
    EXPECT_EQ(room.colour, 0xC0C0C0u);
    EXPECT_EQ(room.views[3].wport, 640);
    EXPECT_EQ(room.views[3].hborder, 32);
    EXPECT_EQ(room.views[3].hspeed, -1);
    EXPECT_TRUE(room.Layers().empty());
}

TEST_F(RoomLifecycleTest, RoomsAddedDuplicatedAndAssignedAtRunTime) {
    const int32_t added = Room_CreateNew();
    EXPECT_EQ(added, 2);
    EXPECT_STREQ(Room_GetName(added), "__newroom2");
    EXPECT_EQ(Room_CreateNew(), 3);
    const int32_t copy = Room_DuplicateNew(added);
    EXPECT_EQ(copy, 4);
    EXPECT_TRUE(Room_FromIndex(copy)->records.empty());
    // Duplicating a room that does not exist returns -1.
    EXPECT_EQ(Room_DuplicateNew(99), -1);

    CRoom* hall = Room_FromIndex(0);
    // Records added at run time go after the existing ones, with x cut to a whole number: 5.7 is
    // stored as 5. Their ids come from the global instance counter, so two in a row differ by one
    // and the counter ends just past the second.
    const int32_t first = Room_AddInstanceRecord(hall, 5.7f, 6, 0);
    const int32_t second = Room_AddInstanceRecord(hall, 0, 0, 0);
    EXPECT_EQ(second, first + 1);
    ASSERT_EQ(hall->records.size(), 3u);
    EXPECT_EQ(hall->records[0].id, kGuard);
    EXPECT_EQ(hall->records[1].x, 5);
    EXPECT_EQ(Instance_NextId(), second + 1);

    // The duplicate has its own layers, records and name.
    const int32_t hallCopy = Room_DuplicateNew(0);
    CRoom* dup = Room_FromIndex(hallCopy);
    EXPECT_EQ(dup->records.size(), 3u);
    // A shared layer would let an edit to one room change the other, so the pointers must differ.
    EXPECT_NE(Layer_FindByName(dup, "Guards"), Layer_FindByName(hall, "Guards"));
    EXPECT_FALSE(Room_AssignCopy(0, 99));
}

TEST_F(RoomLifecycleTest, LayerCreateWithoutARoomKeepsThePoolWhole) {
    FunctionTableScope functions;
    Layer_RegisterFunctions();
    // No room has been started, so layer_create has nowhere to put a layer and returns -1.
    // Comparing the free count before and after shows that the failed call did not keep a layer
    // out of the pool.
    const int32_t before = LayerPool_FreeCount();
    BuiltinCaller caller;
    EXPECT_EQ(caller.Call("layer_create", {BuiltinCaller::Num(5)}).AsReal(), -1);
    EXPECT_EQ(LayerPool_FreeCount(), before);
}

}  // namespace room_lifecycle_test
}  // namespace frame_test
