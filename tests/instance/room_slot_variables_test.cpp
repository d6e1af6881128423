// The room variables of the legacy background slots and the views: slot indices, the write
// conversions, the defaults without a running room, and the render-state mark.
#include <gtest/gtest.h>

#include <string>

#include "runner/instance/room_slots.h"
#include "tests/instance/variables_fixture.h"

namespace room_slot_variables_test {
namespace {

using variables_test::kNoIndex;

// Script-style global writes and reads go through the fixture's SetGlobal and GlobalReal, and the
// results are compared both with what a script reads back and with the fields of the fixture's
// room. The tests cover number conversion per slot, background sizes supplied through a
// replaceable service, and surface handles. The service table is global, so it is put back to its
// default after each test.
class RoomSlotVariables : public variables_test::VariablesWorld {
protected:
    void TearDown() override {
        // Without this reset, the size callback installed by one test would still answer in the
        // next.
        g_RoomSlotServices = RoomSlotServices{};
        VariablesWorld::TearDown();
    }
};

TEST_F(RoomSlotVariables, WritesKeepTheirConversionsPerSlot) {
    struct Case {
        const char* name;
        int32_t index;
        double written, read;
    };
    const Case cases[] = {
        {"background_visible", 2, 0.5, 0},  // the nearest whole number is below 1
        {"background_visible", 3, 1.5, 1},
        {"background_x", 1, 12.25, 12.25},
        {"background_index", 4, 2.6, 3},
        {"background_alpha", 7, 0.5, 0.5},
        {"view_xport", 5, 10.5, 10},   // ties to even
        {"view_wview", 1, 320.5, 320.5},
        {"view_object", 3, 4.4, 4},
        {"view_camera", 6, 9, 9},
        {"view_hborder", 9, 7, 7},     // any other index is slot 0
    };
    for (const Case& c : cases) {
        SetGlobal(c.name, c.written, c.index);
        EXPECT_EQ(GlobalReal(c.name, c.index), c.read) << c.name << "[" << c.index << "]";
    }
    // The write at index 9 landed in slot 0, and a read without an index finds the same 7.
    EXPECT_EQ(room->slots.views[0].hborder, 7);
    EXPECT_EQ(GlobalReal("view_hborder", kNoIndex), 7);
    // 12.25 is exact in a float, so plain equality holds.
    EXPECT_EQ(room->slots.backgrounds[1].x, 12.25f);
    SetGlobal("background_blend", -1, 0);
    EXPECT_EQ(room->slots.backgrounds[0].blend, -1);
    SetGlobal("view_enabled", 1);
    EXPECT_EQ(GlobalReal("view_enabled"), 1);
    EXPECT_EQ(GlobalReal("view_current"), 0);
}

TEST_F(RoomSlotVariables, BackgroundSizesComeFromTheBackgroundAssets) {
    g_RoomSlotServices.backgroundSize = [](int32_t background, int32_t* w, int32_t* h) {
        // A false return leaves both outputs unset, and the width then reads as 0.
        if (background != 3) return false;
        *w = 64;
        *h = 32;
        return true;
    };
    EXPECT_EQ(GlobalReal("background_width", 0), 0) << "the slot names no background";
    SetGlobal("background_index", 3, 0);
    EXPECT_EQ(GlobalReal("background_width", 0), 64);
    EXPECT_EQ(GlobalReal("background_height", 0), 32);
    // With no running room the sizes fall back to 0, while the other variables read -1.
    Room_SetCurrent(-1, nullptr);
    EXPECT_EQ(GlobalReal("background_width", 0), 0);
    EXPECT_EQ(GlobalReal("background_x", 0), -1);
    EXPECT_EQ(GlobalReal("view_current"), -1);
    EXPECT_EQ(GlobalReal("view_enabled"), -1);
    Room_SetCurrent(0, room);
}

TEST_F(RoomSlotVariables, ViewSurfacesAreHandles) {
    RValue surface;
    surface.InitRef(REFTYPE_SURFACE, 5);
    SetGlobal("view_surface_id", surface, 2);
    EXPECT_EQ(room->slots.views[2].surfaceId, 5);
    RValue read = Global("view_surface_id", 2);
    // The upper 32 bits hold the reference kind, the lower 32 the surface index.
    EXPECT_EQ(uint32_t(read.bits >> 32), REFTYPE_SURFACE);
    EXPECT_EQ(int32_t(uint32_t(read.bits)), 5);
    SetGlobal("view_surface_id", 8, 2);  // a number is taken as the index
    EXPECT_EQ(room->slots.views[2].surfaceId, 8);
    RValue path;
    path.InitRef(REFTYPE_PATH, 1);
    EXPECT_NE(ErrorOf([&] { SetGlobal("view_surface_id", path, 2); }).find("incorrect type"), std::string::npos);
    // The rejected path reference leaves the earlier 8 in place.
    EXPECT_EQ(room->slots.views[2].surfaceId, 8);
}

}  // namespace
}  // namespace room_slot_variables_test
