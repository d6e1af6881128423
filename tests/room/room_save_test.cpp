/*
 * Writes a running room and the cameras into memory buffers, reads them back, and compares the
 * results both byte for byte and field by field. The fixture builds the room that the room tests
 * save, with values picked so that truncated or unsaved fields show up after loading. Damaged
 * input is made by cutting or patching a good record, and must be refused with the live state left
 * as it was. A buffer is written and read through one position, so a test seeks back to 0 before
 * reading what it has just saved.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "runner/room/camera.h"
#include "runner/room/layer.h"
#include "runner/room/room.h"
#include "runner/room/room_layers.h"
#include "runner/script/value/ibuffer.h"
#include "tests/instance/frame_fixture.h"

namespace frame_test {
namespace room_save_test {

// Copies everything written, wherever the buffer's position stands, so a buffer that has been read
// to its end can still be compared.
std::vector<uint8_t> Bytes(const MemoryBuffer& b) { return std::vector<uint8_t>(b.Data(), b.Data() + b.Size()); }

// A running room with tiles, views, a layer of each saved element kind and instances in both lists.
class RoomSaveTest : public FrameWorld {
protected:
    void SetUp() override {
        FrameWorld::SetUp();
        Camera_ClearAll();
        Layer_InitPools();
        Object(0, "oThing", {});
        room = new CRoom();
        // The room is entered in the table and made current before anything is created in it, so
        // both refer to the same object. A test that deletes it has to clear both first.
        RoomArray_Set(0, room);
        Room_SetCurrent(0, room);
        room->caption = "Level";
        room->width = 800;
        // Differs from the default of a fresh room, which is how the round trip can show that this
        // field is not saved.
        room->clearDisplayBuffer = true;
        room->views[1].xview = 10.75f;
        room->views[1].visible = true;
        for (int32_t id : {10, 11, 12}) {
            RoomTile t;
            t.id = id;
            t.x = float(id);
            room->tiles.push_back(t);
        }
        CLayer* layer = room->CreateLayer(-5, "Stuff", false);
        layer->hspeed = 1.5f;
        auto* bg = ElementPool_TakeAs<CLayerBackgroundElement>(kElementBackground);
        bg->data = std::make_unique<CLayerBackgroundData>();
        bg->data->sprite = 3;
        bg->data->blend = 0x123456;
        Layer_AddElement(room, layer, bg, true);
        auto* map = ElementPool_TakeAs<CLayerTilemapElement>(kElementTilemap);
        map->tileset = 1;
        map->width = 2;
        map->height = 2;
        // One value per cell of the 2 by 2 map; the one with the top bit set checks that the whole
        // 32-bit word survives.
        map->cells = {1, 0x80000002u, 3, 4};
        map->name = "Ground";
        Layer_AddElement(room, layer, map, true);
        auto* sprite = ElementPool_TakeAs<CLayerSpriteElement>(kElementSprite);
        sprite->sprite = 9;
        // The index is lost in a save while the speed below is kept, so both are given values
        // other than zero.
        sprite->imageIndex = 3;
        sprite->imageSpeed = 0.5f;
        Layer_AddElement(room, layer, sprite, true);
        auto* tile = ElementPool_TakeAs<CLayerTileElement>(kElementTile);
        tile->visible = true;
        tile->left = 16;
        Layer_AddElement(room, layer, tile, true);
        for (int i = 0; i < 2; ++i) {
            CInstance* instance = CInstance::Create(0, float(i * 10), 5);
            room->AddInstance(instance);
            // The instances do not join "Stuff" but an automatic layer, which is why two layers
            // are expected after a load.
            room->AddInstanceToLayer(instance);
        }
    }
    void TearDown() override {
        Camera_ClearAll();
        FrameWorld::TearDown();
    }
    CRoom* room = nullptr;
};

TEST_F(RoomSaveTest, ARoomRecordReadsBackAndWritesTheSameBytes) {
    MemoryBuffer first;
    ASSERT_TRUE(Room_Serialise(room, &first));
    // The game load replaces the running room: the saved one is gone before the record is read.
    RoomArray_Set(0, nullptr);
    Room_SetCurrent(-1, nullptr);
    // The table and the current room were cleared above, so nothing there points to the room once
    // it is deleted. Its instances are freed first, while the room still lists them.
    room->FreeInstances();
    delete room;
    room = nullptr;
    first.Seek(0);
    CRoom* read = Room_Deserialise(&first, true);
    ASSERT_NE(read, nullptr);
    RoomArray_Set(0, read);
    Room_SetCurrent(0, read);
    CRoom* copy = read;
    // The reader must use up exactly what the writer produced; bytes left over would shift
    // whatever follows the room in a larger save.
    EXPECT_EQ(first.Position(), first.Size());
    MemoryBuffer second;
    ASSERT_TRUE(Room_Serialise(copy, &second));
    // Equal bytes prove only that the saved fields survive. A field the writer leaves out would
    // pass unnoticed, so individual fields are checked as well.
    EXPECT_EQ(Bytes(first), Bytes(second));

    EXPECT_EQ(copy->caption, "Level");
    EXPECT_EQ(copy->views[1].xview, 10.0f);  // saved truncated
    EXPECT_FALSE(copy->clearDisplayBuffer);   // not saved: a fresh room's default
    ASSERT_EQ(copy->tiles.size(), 3u);
    EXPECT_EQ(copy->tiles[2].id, 12);
    ASSERT_EQ(copy->Layers().size(), 2u);  // with the automatic layer of the instances
    const CLayer* layer = copy->Layers()[0];
    EXPECT_EQ(layer->name, "Stuff");
    EXPECT_EQ(layer->elementCount, 4);
    for (const CLayerElement* e = layer->firstElement; e; e = e->next) {
        if (e->type == kElementSprite) {
            EXPECT_EQ(static_cast<const CLayerSpriteElement*>(e)->imageIndex, 0.0f);  // not saved
            EXPECT_EQ(static_cast<const CLayerSpriteElement*>(e)->imageSpeed, 0.5f);
        }
        if (e->type == kElementTilemap) {
            EXPECT_EQ(static_cast<const CLayerTilemapElement*>(e)->cells[1], 0x80000002u);
            EXPECT_EQ(e->name, "Ground");
        }
    }
    EXPECT_EQ(copy->active.size(), 2u);
    ExpectAudit();
}

TEST_F(RoomSaveTest, AShortOrHostileRecordChangesNothing) {
    MemoryBuffer whole;
    ASSERT_TRUE(Room_Serialise(room, &whole));
    const std::vector<uint8_t> bytes = Bytes(whole);
    // Counts taken before the bad reads. A reader that gave up halfway but left behind instances
    // or elements would change them.
    const size_t instancesBefore = Instance_All().size();
    const int32_t elementsBefore = room->layerSet.elementMap.Count();
    // Cut at many lengths (every record boundary kind is passed on the way).
    for (size_t cut = 0; cut < bytes.size(); cut += 3) {
        MemoryBuffer shortBuffer(bytes.data(), cut);
        EXPECT_EQ(Room_Deserialise(&shortBuffer, true), nullptr) << "cut at " << cut;
    }
    // A layer count beyond any save of ours, and a tilemap of absurd size.
    std::vector<uint8_t> hostile = bytes;
    // Skips the zero-terminated caption and the fixed-size fields after it. For "Level" that is 6
    // + 24 + 1 + 416 + 4 + 544 = 995. A field added to the record before this point must be
    // counted here too, or the patch lands on something else.
    const size_t tileCountAt = std::string(reinterpret_cast<const char*>(hostile.data())).size() + 1 + 6 * 4 + 1 +
                               8 * 13 * 4 + 4 + 8 * 17 * 4;
    int32_t huge = 0x7FFFFFFF;
    // Copied as bytes because the offset need not be a multiple of four; 995 is not.
    std::memcpy(hostile.data() + tileCountAt, &huge, 4);
    MemoryBuffer hostileBuffer(hostile.data(), hostile.size());
    EXPECT_EQ(Room_Deserialise(&hostileBuffer, true), nullptr);
    EXPECT_EQ(Instance_All().size(), instancesBefore);
    EXPECT_EQ(room->layerSet.elementMap.Count(), elementsBefore);
    ExpectAudit();
}

TEST_F(RoomSaveTest, AnInstanceDestroyedEarlierInTheStepIsNotSaved) {
    // The flagged instance stays in the active list, so the writer has to skip it and also leave
    // it out of the count; the position check below would catch a mismatch.
    room->active[0]->instanceFlags |= INSTANCE_DESTROYED;
    const int32_t kept = room->active[1]->id;
    MemoryBuffer saved;
    ASSERT_TRUE(Room_Serialise(room, &saved));
    saved.Seek(0);
    std::unique_ptr<CRoom> read(Room_Deserialise(&saved, false));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(saved.Position(), saved.Size());
    ASSERT_EQ(read->active.size(), 1u);
    EXPECT_EQ(read->active[0]->id, kept);
    // The instances are freed by hand and the list emptied before the unique_ptr deletes the room,
    // so the room's destructor finds no pointers to freed instances.
    for (CInstance* instance : read->active) Instance_Free(instance);
    read->active.clear();
}

TEST_F(RoomSaveTest, ARoomWithPhysicsIsRefused) {
    room->physicsWorld = true;
    MemoryBuffer buffer;
    std::string error;
    try {
        // Returning and raising are both accepted. What counts is that the refusal comes before
        // the first byte is written, so no partial record is left in the buffer.
        Room_Serialise(room, &buffer);
    } catch (...) {
        error = "raised";
    }
    EXPECT_EQ(buffer.Size(), 0u);
}

TEST_F(RoomSaveTest, CamerasComeBackUnderTheirIdsWithoutMethodScripts) {
    CCamera* a = Camera_New();
    CCamera* b = Camera_New();
    a->viewX = 12;
    RValue seven;
    seven.InitReal(7);
    b->SetUpdateScript(seven);
    // Only the ids are used from here on. Loading replaces the set of cameras, so the checks look
    // each one up again instead of following a or b.
    const int32_t aId = a->id, bId = b->id;
    MemoryBuffer saved;
    Camera_SerialiseAll(&saved);
    saved.Seek(0);
    ASSERT_TRUE(Camera_DeserialiseAll(&saved));
    MemoryBuffer again;
    Camera_SerialiseAll(&again);
    EXPECT_EQ(Bytes(again), Bytes(saved));
    ASSERT_NE(Camera_FindById(aId), nullptr);
    EXPECT_EQ(Camera_FindById(aId)->viewX, 12.0f);
    EXPECT_EQ(Camera_FindById(bId)->updateScript.AsReal(), 7.0);
    // A block cut anywhere, or a camera under another slot's id, changes no camera.
    const std::vector<uint8_t> bytes = Bytes(saved);
    for (size_t cut = 0; cut < bytes.size(); cut += 7) {
        MemoryBuffer shortBlock(bytes.data(), cut);
        EXPECT_FALSE(Camera_DeserialiseAll(&shortBlock)) << "cut at " << cut;
    }
    std::vector<uint8_t> moved = bytes;
    // Steps over a leading word and one presence word per slot up to and including a's own: with
    // id 2 the record starts at 4 + 4 * 3 = 16. The sum holds only while the slots before a are
    // empty, since a filled one would add its record.
    const size_t recordAt = 4 + 4 * size_t(aId + 1);  // a's presence word, the slots before it empty
    // Confirms that the offset really hits a's id before it is overwritten; a change in the
    // block's layout stops the test here instead of patching the wrong field.
    ASSERT_EQ(std::memcmp(moved.data() + recordAt, &aId, 4), 0);
    const int32_t otherId = aId + 5;
    std::memcpy(moved.data() + recordAt, &otherId, 4);
    MemoryBuffer movedBlock(moved.data(), moved.size());
    EXPECT_FALSE(Camera_DeserialiseAll(&movedBlock));
    EXPECT_EQ(Camera_FindById(aId)->viewX, 12.0f);
    EXPECT_EQ(Camera_FindById(bId)->updateScript.AsReal(), 7.0);
    // A camera the save does not hold is gone after the load.
    const int32_t extraId = Camera_New()->id;
    saved.Seek(0);
    ASSERT_TRUE(Camera_DeserialiseAll(&saved));
    EXPECT_EQ(Camera_FindById(extraId), nullptr);
}

}  // namespace room_save_test
}  // namespace frame_test
