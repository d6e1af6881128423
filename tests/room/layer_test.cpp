/*
 * Tests how a running room keeps its layers, the elements on them and its instances in agreement.
 * Instances are made in the room's active list without a layer, then placed by Layer_AddInstance
 * on a given layer or by AddInstanceToLayer on an automatic one. The tests then change depths,
 * activation or destroyed flags and read the result back through the element chain, the counters
 * and the id maps, which must tell the same story. The element pools, the id counters and the
 * pending activation list are global, so the pools are set up before any element is taken and the
 * pending list is emptied by the tests that fill it.
 */
#include "runner/room/layer.h"

#include <gtest/gtest.h>

#include "runner/room/room.h"
#include "tests/instance/frame_fixture.h"

namespace frame_test {
namespace layer_test {

// A running room with one object type whose destroy events are recorded.
class LayerWorld : public FrameWorld {
protected:
    // The pools have to be ready before the room makes or adds elements. Object 0 must exist
    // before Make, which creates its instances from it, and the room is both stored at index 0 and
    // made current.
    void SetUp() override {
        FrameWorld::SetUp();
        Layer_InitPools();
        Object(0, "oThing", {{EVENT_DESTROY, 0}, {EVENT_CLEANUP, 0}});
        room = new CRoom();
        RoomArray_Set(0, room);
        Room_SetCurrent(0, room);
    }

    // The instance joins the room's active list but no layer, so each test decides how it is
    // placed. Its depth is set first, because automatic placement reads it.
    CInstance* Make(float depth = 0) {
        CInstance* instance = CInstance::Create(0, 0, 0);
        instance->depth = depth;
        room->AddInstance(instance);
        return instance;
    }
    // Depths come out in the order the room holds its layers, lowest first, so comparing the
    // vector checks both the order and the number of layers.
    std::vector<int32_t> Depths() const {
        std::vector<int32_t> out;
        for (CLayer* l : room->Layers()) out.push_back(l->depth);
        return out;
    }
    // Ids are listed from the front of the chain to the back, which lets a test compare exact
    // placement.
    static std::vector<int32_t> ElementIds(const CLayer* layer) {
        std::vector<int32_t> out;
        for (const CLayerElement* e = layer->firstElement; e; e = e->next) out.push_back(e->id);
        return out;
    }
    // Counts the links themselves and ignores elementCount, so that the stored counter can be
    // checked against the real chain.
    static int32_t Walk(const CLayer* layer) {
        int32_t n = 0;
        for (const CLayerElement* e = layer->firstElement; e; e = e->next) ++n;
        return n;
    }
    CLayerSpriteElement* Sprite() { return ElementPool_TakeAs<CLayerSpriteElement>(kElementSprite); }

    CRoom* room = nullptr;
};

TEST_F(LayerWorld, AutomaticLayersFollowEveryLayerOfTheirDepth) {
    room->CreateLayer(0, "Back", false);
    CLayer* a = room->CreateLayer(100, "A", false);
    CLayer* b = room->CreateLayer(100, "B", false);
    room->CreateLayer(200, "Front", false);
    CLayer* automatic = Layer_CreateAutomatic(room, 100);
    // Taken by value before the layer "a" is added below, so index 4 still means "Front" in the
    // later name check.
    const std::vector<CLayer*> layers = room->Layers();
    ASSERT_EQ(layers.size(), 5u);
    EXPECT_EQ(layers[1], a);
    EXPECT_EQ(layers[2], b);
    EXPECT_EQ(layers[3], automatic);
    // Ids grow in order of creation, even though the automatic layer is placed by depth.
    EXPECT_GT(automatic->id, b->id);
    // Names match without regard to case, the first in depth order winning.
    room->CreateLayer(150, "a", false);
    // Both "A" at depth 100 and "a" at 150 match here; the lower depth comes first and wins.
    EXPECT_EQ(Layer_FindByName(room, "A"), a);
    EXPECT_EQ(Layer_FindByName(room, "fRoNt"), layers[4]);
    EXPECT_EQ(Layer_FindByName(room, "Missing"), nullptr);
}

TEST_F(LayerWorld, ANewElementGoesAfterTheLiveInstancesAndBeforeTheDeactivatedOnes) {
    CLayer* layer = room->CreateLayer(0, "Things", false);
    CInstance* asleep = Make();
    // Deactivation takes two steps: this call sets the state, and ApplyActivationChanges moves the
    // instance to the deactivated list and sets the list flag. The instance must be in that list
    // before it is placed, since its position on the layer depends on it.
    asleep->SetDeactivated(true);
    room->ApplyActivationChanges();
    // The pending list is global, so it is emptied by hand before the test goes on.
    g_PendingInstances.activated.clear();
    ASSERT_TRUE(asleep->instanceFlags & INSTANCE_IN_DEACTIVATED_LIST);
    CInstance* first = Make();
    CInstance* second = Make();
    // Live instances go to the front, so adding asleep, first, second gives the chain second,
    // first, asleep. The sprite is then put between first and asleep.
    for (CInstance* i : {asleep, first, second}) Layer_AddInstance(room, layer, i);
    const int32_t sprite = Layer_AddElement(room, layer, Sprite(), true);
    std::vector<int32_t> expected = {room->layerSet.instanceElementMap.Find(second->id)->id,
                                     room->layerSet.instanceElementMap.Find(first->id)->id, sprite,
                                     room->layerSet.instanceElementMap.Find(asleep->id)->id};
    EXPECT_EQ(ElementIds(layer), expected);
    // Three instances and one sprite. The counter and the walk are checked separately, because
    // each could be wrong while the other is right.
    EXPECT_EQ(layer->elementCount, 4);
    EXPECT_EQ(Walk(layer), 4);

    // Removal leaves the maps and the list.
    Layer_DeleteElementById(room, sprite, true, false);
    // Lookup by id must fail too, otherwise the map would still point at an element that has gone
    // back to the pool.
    EXPECT_EQ(Layer_FindElementById(room, sprite), nullptr);
    EXPECT_EQ(layer->elementCount, 3);
    EXPECT_EQ(Walk(layer), 3);
    // Adding an instance that is on a layer does nothing; after leaving it gets a new element.
    const int32_t oldId = room->layerSet.instanceElementMap.Find(first->id)->id;
    Layer_AddInstance(room, layer, first);
    EXPECT_EQ(layer->elementCount, 3);
    Layer_RemoveInstance(room, first);
    EXPECT_FALSE(first->instanceFlags & INSTANCE_ON_LAYER);
    EXPECT_EQ(first->layerId, -1);
    Layer_AddInstance(room, layer, first);
    // Element ids are not reused: leaving and rejoining the same layer gives the instance a
    // different one, so a kept element id goes stale.
    EXPECT_NE(room->layerSet.instanceElementMap.Find(first->id)->id, oldId);
    ExpectAudit();
}

TEST_F(LayerWorld, AnInstanceAloneOnItsLayerDriftsWithItAndMovesWhenFar) {
    struct Case {
        const char* name;
        float to;
        std::vector<int32_t> depths;
        bool sameLayer;
    };
    // Both cases start at depth 100. A move of 10 takes the layer along and keeps its id; a move
    // of 25 is too far and gives a new layer. The limit lies somewhere between and is not pinned
    // down here.
    const Case cases[] = {
        {"a small drift moves the layer", 110, {110}, true},
        {"a far move takes a new automatic layer and drops the old", 125, {125}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CInstance* thing = Make(100);
        room->AddInstanceToLayer(thing);
        const int32_t before = thing->layerId;
        thing->depth = c.to;
        Layer_UpdateInstanceDepth(room, thing);
        EXPECT_EQ(Depths(), c.depths);
        EXPECT_EQ(thing->layerId == before, c.sameLayer);
        EXPECT_EQ(Layer_FindById(room, thing->layerId)->depth, int32_t(c.to));
        // Leaving also empties the layer list, which the next case needs because Depths must show
        // a single layer.
        Layer_RemoveInstance(room, thing);
        EXPECT_TRUE(room->Layers().empty());  // an automatic layer goes with its last instance
    }
}

TEST_F(LayerWorld, ADriftOntoAnotherAutomaticLayerMergesIntoIt) {
    CInstance* settled = Make(50);
    CInstance* asleep = Make(50);
    room->AddInstanceToLayer(settled);
    // The flags are set directly and no lists are moved, because placement on a layer looks at the
    // flags. The instance stays in the room's active list.
    asleep->instanceFlags |= INSTANCE_DEACTIVATED | INSTANCE_IN_DEACTIVATED_LIST;
    room->AddInstanceToLayer(asleep);
    // Both instances have depth 50 and share one automatic layer, whose chain is settled, then
    // asleep.
    CLayer* target = Layer_FindById(room, settled->layerId);
    for (bool deactivated : {false, true}) {
        SCOPED_TRACE(deactivated ? "deactivated-list instance" : "active instance");
        CInstance* mover = Make(60);
        if (deactivated) mover->instanceFlags |= INSTANCE_DEACTIVATED | INSTANCE_IN_DEACTIVATED_LIST;
        room->AddInstanceToLayer(mover);
        ASSERT_NE(mover->layerId, target->id);
        // The move from 60 to 50 is small enough for a lone layer to follow its instance, as in
        // the test above. Here a layer already exists at 50, so the mover joins it and its own
        // layer is dropped, which leaves one layer in the room.
        mover->depth = 50;
        Layer_UpdateInstanceDepth(room, mover);
        EXPECT_EQ(mover->layerId, target->id);
        EXPECT_EQ(room->Layers().size(), 1u);
        const int32_t moverElement = room->layerSet.instanceElementMap.Find(mover->id)->id;
        const int32_t asleepElement = room->layerSet.instanceElementMap.Find(asleep->id)->id;
        const std::vector<int32_t> ids = ElementIds(target);
        if (!deactivated) {
            EXPECT_EQ(ids.front(), moverElement);  // an active instance joins the front
        } else {
            // Before the first deactivated-list instance of the target.
            auto at = std::find(ids.begin(), ids.end(), moverElement);
            ASSERT_NE(at, ids.end());
            // With the target holding settled and asleep, the expected chain is settled, mover,
            // asleep.
            EXPECT_EQ(*(at + 1), asleepElement);
        }
        EXPECT_EQ(target->elementCount, Walk(target));
        // Puts the target back to its two instances, so the second pass starts from the same chain
        // as the first.
        Layer_RemoveInstance(room, mover);
    }
}

TEST_F(LayerWorld, AnInstanceOnADesignedLayerMovesToTheAutomaticLayerOfItsNewDepth) {
    CLayer* walls = room->CreateLayer(10, "Walls", false);
    CInstance* thing = Make(10);
    Layer_AddInstance(room, walls, thing);
    // A change of 1 would merely shift an automatic layer. A designed layer keeps its depth, so
    // the instance has to leave it.
    thing->depth = 11;
    Layer_UpdateInstanceDepth(room, thing);
    const CLayer* now = Layer_FindById(room, thing->layerId);
    ASSERT_NE(now, nullptr);
    EXPECT_TRUE(now->automatic);
    EXPECT_EQ(now->depth, 11);
    EXPECT_EQ(walls->elementCount, 0);
    EXPECT_EQ(Layer_FindById(room, walls->id), walls);  // a designed layer stays when emptied
}

TEST_F(LayerWorld, DeletingALayerDestroysItsInstancesAndANestedDeleteDoesNothing) {
    CLayer* layer = room->CreateLayer(0, "Doomed", false);
    const int32_t id = layer->id;
    CInstance* a = Make();
    CInstance* b = Make();
    Layer_AddInstance(room, layer, a);
    Layer_AddInstance(room, layer, b);
    int32_t nested = 0;
    // The destroy event runs while Layer_Delete is still working on the layer, so this handler
    // enters the same call for the same id. Without a guard that would walk and free the elements
    // twice.
    EventActions()[{0, EVENT_DESTROY, 0}] = [&](CInstance*) {
        ++nested;
        Layer_Delete(room, id);
    };
    Layer_Delete(room, id);
    // One event for each of the two instances: the nested calls neither repeat an event nor cut
    // the outer loop short.
    EXPECT_EQ(nested, 2);
    EXPECT_EQ(Layer_FindById(room, id), nullptr);
    // The instances can still be read here, because deleting the layer marks them destroyed and
    // leaves their removal from the room to a later step.
    EXPECT_TRUE(a->instanceFlags & INSTANCE_DESTROYED);
    EXPECT_TRUE(b->instanceFlags & INSTANCE_DESTROYED);
    EXPECT_FALSE(a->instanceFlags & INSTANCE_ON_LAYER);
}

TEST_F(LayerWorld, StartingLayersBindsInstancesDropsMissingOnesAndPlacesStrays) {
    CLayer* layer = room->CreateLayer(0, "Designed", false);
    CInstance* named = Make();
    CInstance* stray = Make(40);
    // The elements hold nothing but an instance id, as they would after loading. Id 999999 belongs
    // to no instance, so its element can't be bound when the layers start.
    for (int32_t instanceId : {named->id, 999999}) {
        auto* e = ElementPool_TakeAs<CLayerInstanceElement>(kElementInstance);
        e->instanceId = instanceId;
        Layer_AddElement(room, layer, e, false);
    }
    Room_StartLayers(room);
    EXPECT_EQ(named->layerId, layer->id);
    EXPECT_EQ(layer->elementCount, 1);  // the element of the missing instance is gone
    // The stray has no element on any layer, so starting the layers gives it an automatic one at
    // its own depth of 40.
    const CLayer* strayLayer = Layer_FindById(room, stray->layerId);
    ASSERT_NE(strayLayer, nullptr);
    EXPECT_TRUE(strayLayer->automatic);
    EXPECT_EQ(strayLayer->depth, 40);
    ExpectAudit();
}

TEST_F(LayerWorld, LegacyTilesFillBlocksOf32) {
    CLayer* layer = room->CreateLayer(0, "Tiles", false);
    auto* tiles = ElementPool_TakeAs<CLayerLegacyTilesElement>(kElementLegacyTiles);
    // One tile more than a block holds: tiles 0 to 31 fill the first block, and tile 32 becomes
    // slot 0 of the second.
    tiles->tiles.resize(33);
    tiles->tiles[32].x = 7;
    tiles->tiles[32].colour = 0x80FF0000;
    Layer_AddElement(room, layer, tiles, true);
    ASSERT_EQ(tiles->blocks.size(), 2u);
    EXPECT_EQ(tiles->blocks[0]->used, 32);
    EXPECT_EQ(tiles->blocks[1]->used, 1);
    const LegacyTileSlot& last = tiles->blocks[1]->slots[0];
    EXPECT_EQ(last.x, 7.0f);
    // The colour 0x80FF0000 is split: the low three bytes give the blend 0xFF0000, and the top
    // byte 0x80 gives the alpha 128/255.
    EXPECT_EQ(last.blend, 0xFF0000);
    EXPECT_FLOAT_EQ(last.alpha, 128.0f / 255.0f);
    EXPECT_TRUE(last.visible);
    // Stopping the element drops the runtime blocks that adding it with true had built.
    Layer_StopElement(room, tiles);
    EXPECT_TRUE(tiles->blocks.empty());
}

TEST_F(LayerWorld, TilemapResizeKeepsTheOverlapAndNeverGoesBelowOneCell) {
    CLayerTilemapElement map;
    map.width = map.height = 2;
    map.cells = {1, 2, 3, 4};
    Tilemap_Resize(&map, 3, 3);
    // Cells are stored row by row, so widening has to move them: rows 1 2 and 3 4 become 1 2 0 and
    // 3 4 0, followed by an empty third row. Resizing the vector alone would put 3 at the end of
    // the first row.
    EXPECT_EQ(map.cells, (std::vector<uint32_t>{1, 2, 0, 3, 4, 0, 0, 0, 0}));
    // Zero and negative sizes are both raised to 1, and the cell in the top left corner survives.
    Tilemap_Resize(&map, 0, -5);
    EXPECT_EQ(map.width, 1);
    EXPECT_EQ(map.height, 1);
    EXPECT_EQ(map.cells, std::vector<uint32_t>{1});
}

TEST_F(LayerWorld, PoolsHandBackTheLastRecordReturnedFirst) {
    CLayerElement* a = ElementPool_Take(kElementTile);
    CLayerElement* b = ElementPool_Take(kElementTile);
    // Changes a default, so that the last check can tell a record that was reset from one handed
    // back as it was left.
    static_cast<CLayerTileElement*>(a)->sprite = 12;
    ElementPool_Return(a);
    ElementPool_Return(b);
    EXPECT_EQ(ElementPool_Take(kElementTile), b);
    CLayerElement* again = ElementPool_Take(kElementTile);
    EXPECT_EQ(again, a);
    EXPECT_EQ(static_cast<CLayerTileElement*>(again)->sprite, -1);  // back to its defaults
    ElementPool_Return(again);
    ElementPool_Return(b);
}

TEST_F(LayerWorld, RuntimeLayerIdsPassEveryDataIdAndElementIdsKeepGrowing) {
    // Ids up to 500 count as used by the data; a layer made at run time must not collide with
    // them.
    Layer_SetHighestDataId(500);
    CLayer* made = room->CreateLayer(0, "Made", false);
    EXPECT_GT(made->id, 500);
    // Peeking does not use up an id, so the difference of 1 comes from the one element added.
    const int32_t before = Layer_PeekElementId();
    Layer_AddElement(room, made, Sprite(), true);
    EXPECT_EQ(Layer_PeekElementId(), before + 1);
}


TEST_F(LayerWorld, ThreeHundredDestroyedInOneStepLeaveTheRoomTheIdMapAndTheirLayers) {
    std::vector<CInstance*> doomed;
    CInstance* survivor = Make(7);
    room->AddInstanceToLayer(survivor);
    for (int i = 0; i < 300; ++i) {
        // Depths 0, 1 and 2 take 100 instances each, which with the survivor at 7 makes four
        // automatic layers.
        CInstance* instance = Make(float(i % 3));
        room->AddInstanceToLayer(instance);
        doomed.push_back(instance);
    }
    EXPECT_EQ(room->Layers().size(), 4u);
    std::vector<int32_t> ids;
    for (CInstance* instance : doomed) {
        // The ids are kept because the checks after the removal go by id and never touch the
        // pointers of the removed instances.
        ids.push_back(instance->id);
        instance->instanceFlags |= INSTANCE_DESTROYED;
    }
    room->RemoveDestroyedInstances(false);
    EXPECT_EQ(room->active, std::vector<CInstance*>{survivor});
    for (int32_t id : ids) EXPECT_EQ(CInstance::FindById(id), nullptr);
    EXPECT_EQ(Depths(), std::vector<int32_t>{7});  // the emptied automatic layers went
    // The one element left is the survivor's; each removed instance must take its own entry out of
    // the map.
    EXPECT_EQ(room->layerSet.instanceElementMap.Count(), 1);
    ExpectAudit();
}

TEST_F(LayerWorld, AnInstanceDeactivatedAndReactivatedInOneStepEndsAtTheEndOfTheActiveList) {
    CInstance* a = Make();
    CInstance* b = Make();
    room->AddInstanceToLayer(a);
    room->AddInstanceToLayer(b);
    // The two calls cancel out before the changes are applied, so the lists must stay as they are.
    a->SetDeactivated(true);
    a->SetDeactivated(false);
    room->ApplyActivationChanges();
    g_PendingInstances.activated.clear();
    EXPECT_EQ(room->active, (std::vector<CInstance*>{a, b}));  // never left: its flag is clear
    // This time the changes are applied between the two calls, so the instance really leaves the
    // active list and comes back at its end.
    a->SetDeactivated(true);
    room->ApplyActivationChanges();
    g_PendingInstances.activated.clear();
    a->SetDeactivated(false);
    room->ApplyActivationChanges();
    g_PendingInstances.activated.clear();
    EXPECT_EQ(room->active, (std::vector<CInstance*>{b, a}));
    // The object's own instance list follows the same order as the room's active list.
    EXPECT_EQ(Members(Object_Find(0)->instances), (std::vector<CInstance*>{b, a}));
    // Its element is back among the live ones at the front of its layer.
    const CLayer* layer = Layer_FindById(room, a->layerId);
    // Instance b was placed last and so stood in front; a leads now because its return moved its
    // element as well.
    EXPECT_EQ(layer->firstElement, room->layerSet.instanceElementMap.Find(a->id));
    ExpectAudit();
}

}  // namespace layer_test
}  // namespace frame_test
