// Virtual keys: pointers held inside an area act as its key or button; the table round-trips
// through a save block and refuses a hostile one.
#include <gtest/gtest.h>

#include <vector>

#include "runner/input/input_state.h"
#include "runner/input/virtual_keys.h"

namespace virtual_keys_test {
namespace {

// Places areas with VirtualKeys_Add, holds a pointer over them and checks the key or button state
// that IO_Update derives. The table is global, so IO_Init and IO_Shutdown bracket each test.
// Handles count from 1, which is why table accesses subtract 1.
class VirtualKeysTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_VirtualKeyServices = VirtualKeyServices{};
        IO_Init();
    }
    void TearDown() override { IO_Shutdown(); }
    // A frame with a pointer held at (x, y), or none.
    static void Frame(bool down, int32_t x = 0, int32_t y = 0) {
        // A pointer record counts for one frame: Frame(false) writes nothing and the key is
        // released, so holding means posting the record again before each update.
        if (down) g_PointerList[0] = PointerRecord{kPointerHeld, x, y, 0, 0};
        IO_Update();
    }
};

TEST_F(VirtualKeysTest, KeyAreaPressHoldAndRelease) {
    ASSERT_EQ(VirtualKeys_Add(10, 10, 20, 20, 'J'), 1);
    Frame(true, 15, 15);
    EXPECT_TRUE(IO_KeyPressed('J'));
    EXPECT_TRUE(IO_KeyDown('J'));
    Frame(true, 15, 15);
    EXPECT_FALSE(IO_KeyPressed('J'));
    EXPECT_TRUE(IO_KeyDown('J'));
    Frame(false);
    EXPECT_FALSE(IO_KeyDown('J'));
    EXPECT_TRUE(IO_KeyReleased('J'));
}

TEST_F(VirtualKeysTest, AreasAreHalfOpenAndHiddenAreasStillReact) {
    VirtualKeys_Add(10, 10, 20, 20, 'J');  // hidden: never shown
    struct Case {
        int32_t x, y;
        bool hit;
    } cases[] = {{10, 10, true}, {29, 29, true}, {30, 15, false}, {15, 30, false}, {9, 15, false}};
    // The area starts at 10 and is 20 wide, so 29 is its last column and 30 is outside. The frame
    // without a pointer releases the key before the next case.
    for (const Case& c : cases) {
        Frame(true, c.x, c.y);
        EXPECT_EQ(IO_KeyDown('J'), c.hit) << c.x << "," << c.y;
        Frame(false);
    }
}

TEST_F(VirtualKeysTest, MouseButtonAreaReportsPressedWithoutDownFirst) {
    const int32_t handle = VirtualKeys_Add(0, 0, 50, 50, 0);
    // VirtualKeys_Add takes a key but no mouse button, so the button is set in the table entry.
    VirtualKeys_Table()[handle - 1].button = 1;
    Frame(true, 5, 5);
    EXPECT_TRUE(IO_ButtonPressed(1, 0));
    // Unlike a key area, which is pressed and down in the same frame, a button area becomes down
    // one frame after its press.
    EXPECT_FALSE(IO_ButtonDown(1, 0));
    Frame(true, 5, 5);
    EXPECT_TRUE(IO_ButtonDown(1, 0));
    Frame(false);
    EXPECT_TRUE(IO_ButtonReleased(1, 0));
}

TEST_F(VirtualKeysTest, EntriesPast32TakePartAndOutOfRangeKeysAreIgnored) {
    for (int32_t i = 0; i < 40; ++i) VirtualKeys_Add(1000, 1000, 1, 1, 'A');
    EXPECT_EQ(VirtualKeys_Add(0, 0, 10, 10, 'K'), 41);
    VirtualKeys_Add(0, 0, 10, 10, 400);
    Frame(true, 5, 5);
    EXPECT_TRUE(IO_KeyPressed('K'));
    // The table holds 128 entries and 42 are taken, so 86 of these calls succeed and the others
    // find it full.
    for (int32_t i = 0; i < 200; ++i) VirtualKeys_Add(0, 0, 1, 1, 1);
    EXPECT_EQ(VirtualKeys_FindFree(), -1);
    EXPECT_EQ(VirtualKeys_Add(0, 0, 1, 1, 1), -1);
}

TEST_F(VirtualKeysTest, SaveBlockRoundTripsAndHostileBlocksChangeNothing) {
    VirtualKeys_Add(3, 4, 5, 6, 'M');
    std::vector<uint8_t> block;
    VirtualKeys_Save(block);
    // The whole table is written, used or not: an 8-byte header and 128 entries of 44 bytes make
    // 5640.
    EXPECT_EQ(block.size(), 8u + 128u * 44u);
    VirtualKeys_ClearAll();

    std::vector<uint8_t> wrongVersion = block, tooMany = block, cut = block;
    wrongVersion[0] = 0x55;
    // Byte 4 belongs to the entry count; 129 is one more than the table holds.
    tooMany[4] = 129;
    cut.resize(block.size() - 1);
    for (const auto* bad : {&wrongVersion, &tooMany, &cut}) {
        size_t used = 0;
        EXPECT_FALSE(VirtualKeys_Load(bad->data(), bad->size(), &used));
        EXPECT_EQ(VirtualKeys_Table()[0].flags, 0);
    }
    size_t used = 0;
    ASSERT_TRUE(VirtualKeys_Load(block.data(), block.size(), &used));
    EXPECT_EQ(used, block.size());
    const VirtualKey& k = VirtualKeys_Table()[0];
    EXPECT_EQ(k.flags, kVirtualKeyInUse);
    // Entries store corners, not sizes: 3 + 5 = 8 and 4 + 6 = 10.
    EXPECT_EQ(k.x2, 8);
    EXPECT_EQ(k.y2, 10);
    EXPECT_EQ(k.key, 'M');
}

TEST_F(VirtualKeysTest, VisibleAreasAreDrawnThroughTheLetterbox) {
    static std::vector<float> drawn;
    drawn.clear();
    g_VirtualKeyServices.drawRectangle = [](float x1, float y1, float x2, float y2) {
        drawn.insert(drawn.end(), {x1, y1, x2, y2});
    };
    g_VirtualKeyServices.drawArea = [](int32_t* w, int32_t* h, int32_t* gw, int32_t* gh, int32_t* left, int32_t* top) {
        *w = 220, *h = 100, *gw = 100, *gh = 100, *left = 10, *top = 0;
    };
    VirtualKeys_Add(0, 0, 50, 50, 'A');
    const int32_t shown = VirtualKeys_Add(50, 50, 50, 50, 'B');
    VirtualKeys_Table()[shown - 1].flags |= kVirtualKeyVisible;
    VirtualKeys_Draw();
    // The first area was never made visible, so one rectangle is drawn. Bars of 10 on both sides
    // leave 200 of the 220 width for 100 game units, a scale of 2: x runs from 10 + 50 * 2 = 110
    // to 10 + 100 * 2 = 210, while y keeps scale 1.
    EXPECT_EQ(drawn, (std::vector<float>{110, 50, 210, 100}));
}

}  // namespace
}  // namespace virtual_keys_test
