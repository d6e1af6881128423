#include "runner/instance/object_type.h"

#include <gtest/gtest.h>

#include "tests/instance/chunk_image.h"
#include "tests/instance/frame_fixture.h"
#include "tools/datafile/object_chunks.h"

namespace frame_test {
namespace {

class ObjectLoadTest : public FrameWorld {
protected:
    void TearDown() override {
        DataFile_Release();
        FrameWorld::TearDown();
    }

    // oBase (create, step), oChild (its own step, the base's create), an empty slot, oHero.
    std::vector<uint8_t> Image(uint8_t version) {
        DataFileBuilder b;
        DataFileBuilder::Header header;
        header.version = version;
        b.Gen8(header);
        std::vector<ObjtObject> objects(4);
        objects[0].name = "oBase";
        objects[0].events = {{EVENT_CREATE, 0, 7}, {EVENT_STEP, STEP_NORMAL, 8}};
        objects[1].name = "oChild";
        objects[1].parent = 0;
        objects[1].sprite = int32_t(0x80000005u);
        objects[1].solid = true;
        objects[1].persistent = true;
        objects[1].visible = false;
        objects[1].depth = -10;
        objects[1].events = {{EVENT_STEP, STEP_NORMAL, 9}, {EVENT_OTHER, OTHER_ROOM_START, -1}};
        objects[2].present = false;
        objects[3].name = "oHero";
        objects[3].sprite = int32_t(0xC0000001u);
        WriteObjt(b, objects, version);
        return b.Build();
    }
};

TEST_F(ObjectLoadTest, RecordsSettingsAndInheritedEventsInEveryLayout) {
    for (uint8_t version : {5, 8, 15}) {
        SCOPED_TRACE(int(version));
        std::vector<uint8_t> image = Image(version);
        ASSERT_TRUE(ReadChunk(image, "OBJT", Object_Load)) << ConsoleText();

        EXPECT_EQ(Object_Count(), 5);
        EXPECT_STREQ(Object_GetName(Object_InternalIndex()), "__QZInternalObject__4");
        EXPECT_STREQ(Object_GetName(2), "<undefined>");
        EXPECT_FALSE(Object_IsDefined(2));
        EXPECT_EQ(Object_FindByName("oHero"), 3);

        const CObjectType* child = Object_Find(1);
        ASSERT_NE(child, nullptr);
        EXPECT_EQ(child->spriteIndex, 5);  // bit 31 alone is a flag of the reference
        EXPECT_EQ(Object_Find(3)->spriteIndex, int32_t(0xC0000001u));
        EXPECT_EQ(child->flags & (OBJECT_SOLID | OBJECT_PERSISTENT | OBJECT_VISIBLE), OBJECT_SOLID | OBJECT_PERSISTENT);
        EXPECT_EQ(child->depth, -10);
        EXPECT_EQ(child->parent, Object_Find(0));
        EXPECT_TRUE(child->InheritsFrom(0));
        EXPECT_FALSE(Object_Find(0)->InheritsFrom(1));

        // The child's own step wins; the create comes from the base; an event without code stays.
        ASSERT_NE(child->GetEvent(EVENT_STEP, 0), nullptr);
        EXPECT_EQ(child->GetEvent(EVENT_STEP, 0)->ownerIndex, 1);
        EXPECT_EQ(child->GetEvent(EVENT_STEP, 0)->codeIndex, 9);
        ASSERT_NE(child->GetEvent(EVENT_CREATE, 0), nullptr);
        EXPECT_EQ(child->GetEvent(EVENT_CREATE, 0)->ownerIndex, 0);
        EXPECT_EQ(child->GetEvent(EVENT_OTHER, OTHER_ROOM_START)->codeIndex, -1);
        EXPECT_FALSE(Object_Find(0)->HasEvent(EVENT_OTHER, OTHER_ROOM_START));
        EXPECT_TRUE(Object_Find(3)->events.empty());
        DataFile_Release();
    }
}

TEST_F(ObjectLoadTest, MalformedBodiesStopWithAMessageNamingTheChunk) {
    struct Case {
        const char* what;
        void (*spoil)(std::vector<uint8_t>& image, uint32_t body);
    };
    const Case cases[] = {
        {"count past the chunk", [](std::vector<uint8_t>& im, uint32_t body) { WriteWord(im, body, 100000); }},
        {"record past the file", [](std::vector<uint8_t>& im, uint32_t body) { WriteWord(im, body + 4, uint32_t(im.size()) - 8); }},
        {"name outside the file",
         [](std::vector<uint8_t>& im, uint32_t body) { WriteWord(im, ReadWord(im, body + 4), 0xFFFFFFF0u); }},
        {"event list outside the file",
         [](std::vector<uint8_t>& im, uint32_t body) {
             // oBase's first event-type list (after its record and physics block).
             WriteWord(im, ReadWord(im, body + 4) + 36 + 48 + 4, 0xFFFFFF00u);
         }},
        {"parent cycle",
         [](std::vector<uint8_t>& im, uint32_t body) { WriteWord(im, ReadWord(im, body + 4) + 28, 1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ConsoleText().clear();
        std::vector<uint8_t> image = Image(15);
        c.spoil(image, FindChunk(image, "OBJT").first);
        EXPECT_FALSE(ReadChunk(image, "OBJT", Object_Load));
        EXPECT_NE(ConsoleText().find("OBJT"), std::string::npos) << ConsoleText();
        EXPECT_EQ(Object_Count(), 0);
        DataFile_Release();
    }
}

}  // namespace
}  // namespace frame_test
