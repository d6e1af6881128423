// The window's pointer: cursor kinds to the table's shapes, hidden while locked or while the game
// hides the cursor, and the kind kept even where no shape follows it.
#include <gtest/gtest.h>

#include <vector>

#include "runner/window/window.h"
#include "runner/window/window_cursor.h"

namespace window_cursor_test {

std::vector<int32_t> g_shown;

const WindowBackend kRecordingBackend{"cursor test", nullptr, nullptr, nullptr, nullptr,
                                      [](int32_t slot) { g_shown.push_back(slot); }};

class WindowCursorTest : public ::testing::Test {
protected:
    void SetUp() override {
        Window_ResetCursor();
        g_shown.clear();
        Window_SetBackend(&kRecordingBackend);
    }
    void TearDown() override {
        Window_SetBackend(nullptr);
        Window_ResetCursor();
    }
};

TEST_F(WindowCursorTest, KindsPickTheirShapes) {
    struct Case { int32_t kind, slot; } cases[] = {
        {0, 0},   {-2, 0},  {-1, 1},  {-5, 1},  {-3, 2},   {-4, 3},   {-6, 4},  {-7, 5},   {-8, 6},  {-9, 7},
        {-10, 8}, {-11, 9}, {-12, 10}, {-21, 10}, {-13, 11}, {-18, 11}, {-19, 12}, {-22, 14}, {-20, -1}, {5, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Window_CursorSlot(c.kind), c.slot) << c.kind;
        g_shown.clear();
        Window_SetCursor(-3);  // a known shape first
        g_shown.clear();
        Window_SetCursor(c.kind);
        EXPECT_EQ(Window_GetCursor(), c.kind);
        // A kind with no shape is kept and the pointer keeps the shape it had.
        EXPECT_EQ(g_shown, c.slot < 0 ? std::vector<int32_t>{} : std::vector<int32_t>{c.slot}) << c.kind;
        EXPECT_EQ(Window_CurrentCursorSlot(), c.slot < 0 ? 2 : c.slot) << c.kind;
    }
}

TEST_F(WindowCursorTest, LockingOrHidingTheCursorHidesThePointerUntilItEnds) {
    Window_SetCursor(-21);
    Window_SetCursorLocked(true);
    EXPECT_EQ(Window_CurrentCursorSlot(), kCursorSlotHidden);
    Window_SetCursor(-3);  // changed while locked: stays hidden, comes back on unlock
    EXPECT_EQ(Window_CurrentCursorSlot(), kCursorSlotHidden);
    Window_SetCursorLocked(false);
    EXPECT_EQ(Window_CurrentCursorSlot(), 2);

    Window_ShowCursor(false);
    EXPECT_EQ(Window_CurrentCursorSlot(), kCursorSlotHidden);
    Window_SetCursor(-4);
    EXPECT_EQ(Window_CurrentCursorSlot(), kCursorSlotHidden);
    Window_ShowCursor(true);
    EXPECT_EQ(Window_CurrentCursorSlot(), 3);

    // With no window to show it (the in-memory window), the state is kept all the same.
    Window_SetBackend(nullptr);
    g_shown.clear();
    Window_SetCursor(-22);
    EXPECT_TRUE(g_shown.empty());
    EXPECT_EQ(Window_GetCursor(), -22);
    EXPECT_EQ(Window_CurrentCursorSlot(), 14);
}

}  // namespace window_cursor_test
