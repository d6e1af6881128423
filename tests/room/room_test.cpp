/*
 * Checks three parts of room handling: reading rooms from a data file's ROOM chunk, turning a
 * room's instance records into live instances, and finding neighbours in the room order. The
 * loading tests build a small image in memory, hand its chunk to Room_Load and read the results
 * back through the room table. The malformed cases overwrite one word of that image first and
 * expect a refusal. The instance test needs no image: it copies an asset into a live room and
 * audits the world after copying, deactivating and freeing.
 */
#include "runner/room/room.h"

#include <gtest/gtest.h>

#include "tests/instance/chunk_image.h"
#include "tests/instance/frame_fixture.h"
#include "tools/datafile/room_chunks.h"

namespace frame_test {
namespace {

class RoomLoadTest : public FrameWorld {
protected:
    void TearDown() override {
        // What a test loaded on top of the base world goes first, then the world itself.
        DataFile_Release();
        FrameWorld::TearDown();
    }

    // rMenu (two instances, codes), an empty index, rArena (persistent, no instances).
    static std::vector<uint8_t> Image() {
        DataFileBuilder b;
        DataFileBuilder::Header header;
        // This differs from index order and leaves out the empty index 1, so an order made up from
        // the indices would not match it.
        header.roomOrder = {2, 0};
        // Higher than the ids placed below, so the next id tells its source: 100051 comes from
        // here, while counting on from the highest record would give 100009.
        header.lastInstanceId = 100050;
        b.Gen8(header);
        std::vector<RoomRecord> rooms(3);
        rooms[0].name = "rMenu";
        rooms[0].caption = "Menu";
        rooms[0].width = 320;
        rooms[0].height = 200;
        rooms[0].speed = 45;
        rooms[0].creationCode = 3;
        RoomInstance a;
        a.x = 16, a.y = 32, a.object = 1, a.id = 100007, a.creationCode = 4, a.preCreateCode = 5;
        a.xscale = 2.0f, a.imageSpeed = 0.5f, a.colour = 0x80FF0000u;
        RoomInstance c;
        c.x = -4, c.object = 0, c.id = 100008;
        rooms[0].instances = {a, c};
        // An absent room still takes up its index, which keeps rArena at 2.
        rooms[1].present = false;
        rooms[2].name = "rArena";
        rooms[2].persistent = true;
        WriteRoom(b, rooms);
        return b.Build();
    }
};

TEST_F(RoomLoadTest, RecordsInstancesAndTheHeadersOrder) {
    std::vector<uint8_t> image = Image();
    ASSERT_TRUE(ReadChunk(image, "ROOM", Room_Load)) << ConsoleText();

    EXPECT_EQ(Room_Count(), 3);
    EXPECT_STREQ(Room_GetName(0), "rMenu");
    EXPECT_STREQ(Room_GetName(1), "<undefined>");
    EXPECT_STREQ(Room_GetName(7), "<undefined>");
    EXPECT_EQ(Room_FindByName("rArena"), 2);
    EXPECT_EQ(Room_Order(), (std::vector<int32_t>{2, 0}));
    EXPECT_EQ(Instance_NextId(), 100051);

    const CRoom* menu = Room_FromIndex(0);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->caption, "Menu");
    EXPECT_EQ(menu->width, 320);
    EXPECT_EQ(menu->height, 200);
    EXPECT_EQ(menu->speed, 45);
    EXPECT_FALSE(menu->persistent);
    EXPECT_EQ(menu->creationCodeIndex, 3);
    EXPECT_NE(menu->creationCode, nullptr);
    ASSERT_EQ(menu->records.size(), 2u);
    const RoomInstanceRecord& r = menu->records[0];
    EXPECT_EQ(r.x, 16);
    EXPECT_EQ(r.y, 32);
    EXPECT_EQ(r.objectIndex, 1);
    EXPECT_EQ(r.id, 100007);
    EXPECT_EQ(r.creationCodeIndex, 4);
    EXPECT_EQ(r.preCreateCodeIndex, 5);
    EXPECT_FLOAT_EQ(r.xscale, 2.0f);
    EXPECT_FLOAT_EQ(r.imageSpeed, 0.5f);
    EXPECT_EQ(r.colour, 0x80FF0000u);
    EXPECT_EQ(menu->records[1].x, -4);
    EXPECT_EQ(menu->records[1].creationCode, nullptr);

    EXPECT_TRUE(Room_FromIndex(2)->persistent);
    EXPECT_TRUE(Room_FromIndex(2)->records.empty());
    EXPECT_EQ(Room_FromIndex(2)->creationCode, nullptr);
}

TEST_F(RoomLoadTest, MalformedBodiesStopWithAMessageNamingTheChunk) {
    struct Case {
        const char* what;
        void (*spoil)(std::vector<uint8_t>& image, uint32_t body);
    };
    // The body starts with the room count, then the file offsets of the room records. A record's
    // first word is the offset of its name, and its word at 48 leads to the instance list, again a
    // count and then offsets. The count 0x40000000 is also a test of the arithmetic: times four
    // bytes it is 2^32, which wraps to 0 in 32 bits.
    const Case cases[] = {
        {"count past the chunk", [](std::vector<uint8_t>& im, uint32_t body) { WriteWord(im, body, 0x40000000u); }},
        {"record past the file", [](std::vector<uint8_t>& im, uint32_t body) { WriteWord(im, body + 4, uint32_t(im.size()) - 20); }},
        {"name outside the file",
         [](std::vector<uint8_t>& im, uint32_t body) { WriteWord(im, ReadWord(im, body + 4), 0xFFFFFFF0u); }},
        {"instance count past the file",
         [](std::vector<uint8_t>& im, uint32_t body) {
             const uint32_t list = ReadWord(im, ReadWord(im, body + 4) + 48);
             WriteWord(im, list, 0x10000000u);
         }},
        {"instance record past the file",
         [](std::vector<uint8_t>& im, uint32_t body) {
             const uint32_t list = ReadWord(im, ReadWord(im, body + 4) + 48);
             // The record then starts inside the file but has only 12 bytes left, so checking its
             // start alone would not catch it.
             WriteWord(im, list + 4, uint32_t(im.size()) - 12);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A message left by the previous case would otherwise satisfy the search for "ROOM".
        ConsoleText().clear();
        std::vector<uint8_t> image = Image();
        c.spoil(image, FindChunk(image, "ROOM").first);
        EXPECT_FALSE(ReadChunk(image, "ROOM", Room_Load));
        EXPECT_NE(ConsoleText().find("ROOM"), std::string::npos) << ConsoleText();
        EXPECT_EQ(Room_Count(), 0);
        DataFile_Release();
    }
}

class RoomInstancesTest : public FrameWorld {};

TEST_F(RoomInstancesTest, PlacedInstancesTakeTheirRecordsLooksAndLeaveNoTrace) {
    Object(0, "oA", {});
    LinkObjects();
    CRoom* asset = Room(0, "rOne", {{0, 100001}, {0, 100002}, {0, 100003}});
    asset->records[0].xscale = 2;
    asset->records[1].angle = 90;
    asset->records[2].colour = 0x80FFFFFFu;
    asset->records[2].imageIndex = 3;
    CRoom* live = new CRoom();
    RoomArray_Set(0, live);
    Room_SetCurrent(0, live);
    // The looks are set on the asset's records before this copy, since the copy makes the
    // instances from them.
    live->CopyFrom(*asset);
    ASSERT_EQ(live->active.size(), 3u);
    const CInstance* scaled = live->active[0];
    const CInstance* turned = live->active[1];
    const CInstance* faded = live->active[2];
    EXPECT_EQ(scaled->imageXScale, 2);
    EXPECT_EQ(turned->imageAngle, 90);
    EXPECT_NEAR(faded->imageAlpha, 128.0f / 255.0f, 1e-6);
    EXPECT_EQ(faded->imageIndex, 3);
    // Only an untransformed, unblended instance draws the plain way.
    for (const CInstance* instance : {scaled, turned, faded}) EXPECT_FALSE(instance->instanceFlags & INSTANCE_PLAIN_DRAW);
    ExpectAudit();

    // Deactivated, then the room goes: nothing of its instances is left anywhere.
    live->active[1]->Deactivate();
    live->ApplyActivationChanges();
    g_PendingInstances.activated.clear();
    EXPECT_EQ(live->deactivated.size(), 1u);
    ExpectAudit();
    // Instance 100002 sits in the deactivated list by now, so the lookup below shows that freeing
    // covers both lists.
    live->FreeInstances();
    EXPECT_EQ(CInstance::FindById(100002), nullptr);
    EXPECT_EQ(Object_Find(0)->familyInstances.count, 0);
    ExpectAudit();
}

TEST(RoomOrderTest, NeighboursFollowTheOrderNotTheIndices) {
    Room_SetOrder({2, 0, 1});
    EXPECT_EQ(Room_FirstInOrder(), 2);
    EXPECT_EQ(Room_LastInOrder(), 1);
    // Room 0 stands between 2 and 1 in the order, so its neighbours are 1 and 2. Room 5 is not in
    // the order and gets -1 both ways, the same answer as running off an end.
    const struct {
        int32_t room, next, previous;
    } cases[] = {{2, 0, -1}, {0, 1, 2}, {1, -1, 0}, {5, -1, -1}};
    for (const auto& c : cases) {
        EXPECT_EQ(Room_NextInOrder(c.room), c.next) << c.room;
        EXPECT_EQ(Room_PreviousInOrder(c.room), c.previous) << c.room;
    }
    Room_SetOrder({4});
    EXPECT_EQ(Room_NextInOrder(4), -1);
    EXPECT_EQ(Room_PreviousInOrder(4), -1);
    Room_SetOrder({});
    EXPECT_EQ(Room_FirstInOrder(), -1);
}

}  // namespace
}  // namespace frame_test
