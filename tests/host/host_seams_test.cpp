// The seams the host fills at start-up for the layers below it.
#include "runner/host/host_seams.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <iterator>
#include <new>
#include <string>
#include <vector>

#include "runner/datafile/data_file.h"
#include "runner/ds/ds_builtin_args.h"
#include "runner/ds/ds_grid.h"
#include "runner/builtin/misc_builtins.h"
#include "runner/graphics/surface.h"
#include "runner/graphics/texture.h"
#include "runner/host/misc_host.h"
#include "runner/host/host_state.h"
#include "runner/host/main_loop.h"
#include "runner/instance/host_services.h"
#include "runner/instance/mp_grid.h"
#include "runner/instance/room_services.h"
#include "runner/script/registry/script_host_services.h"
#include "runner/script/error/error.h"
#include "runner/script/code/entry_points.h"
#include "runner/script/registry/function_registry.h"
#include "runner/script/value/conversions.h"
#include "runner/instance/instance_services.h"
#include "runner/instance/variables/physics_variable_services.h"
#include "tests/support/host_seams_scope.h"
#include "tests/support/runtime_harness.h"

namespace {

// The slots a service struct (function pointers only) leaves null, by position.
template <typename Services>
std::vector<size_t> NullSlots(const Services& services) {
    using Slot = void (*)();
    static_assert(sizeof(Services) % sizeof(Slot) == 0, "a service struct holds function pointers only");
    Slot slots[sizeof(Services) / sizeof(Slot)];
    std::memcpy(slots, &services, sizeof slots);
    std::vector<size_t> empty;
    for (size_t i = 0; i < std::size(slots); ++i)
        if (!slots[i]) empty.push_back(i);
    return empty;
}

TEST(HostSeams, StartUpFillsEverySeamOfInstancesAndRooms) {
    test_support::HostSeamsScope seams;
    g_HostServices = HostServices{};
    g_RoomServices = RoomServices{};

    HostSeams_InstallGameWorld();

    EXPECT_EQ(NullSlots(g_HostServices), std::vector<size_t>{});
    EXPECT_EQ(NullSlots(g_RoomServices), std::vector<size_t>{});
    EXPECT_EQ(NullSlots(g_PhysicsVariableServices), std::vector<size_t>{});
    // Physics fills its slots of the instance services (the skeleton and sequence ones are absent).
    const InstanceServices& s = g_InstanceServices;
    EXPECT_TRUE(s.physicsCreateBody && s.physicsRemoveBody && s.physicsWorldStart && s.physicsWorldDelete);
    EXPECT_NE(g_ErrorHooks.roomName, nullptr);
}

}  // namespace

namespace host_seams_grids {

// ds_grid_to_mp_grid and mp_grid_to_ds_grid reach each other only through what the host fills.
TEST(HostSeams, PlanningGridsAndDataStructureGridsCopyIntoEachOther) {
    test_support::HostSeamsScope seams;
    FakeClock clock;
    test_support::RuntimeHarness runtime(&clock);
    HostSeams_InstallGameWorld();

    const int32_t ds = DsGrid_Create(3, 2);
    const int32_t mp = MotionGrid_Create(0, 0, 3, 2, 16, 16);
    CDS_Grid* grid = g_DsGrids.Get(ds);
    ASSERT_NE(grid, nullptr);
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 3; ++x) grid->Cell(x, y)->SetReal(x == y ? 1 : 0);
    ASSERT_NE(g_DsHostServices.gridToMpGrid, nullptr);
    g_DsHostServices.gridToMpGrid(ds, mp, nullptr);
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 3; ++x) EXPECT_EQ(MotionGrid_GetCell(mp, x, y), x == y ? -1 : 0) << x << "," << y;

    MotionGrid_ClearCell(mp, 0, 0);
    MotionGrid_AddCell(mp, 2, 1);
    MotionGrid_ToDsGrid(mp, ds);
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 3; ++x)
            EXPECT_EQ(RValue_ToReal(*grid->Cell(x, y)), (x == 1 && y == 1) || (x == 2 && y == 1) ? -1 : 0)
                << x << "," << y;

    MotionGrid_DestroyAll();
    Ds_DestroyAll();
}

}  // namespace host_seams_grids

namespace host_seams_resources {

// debug_event's resource counts read the runner's own tables: the surfaces, as they are made and
// freed (the count stood at 0 whatever the game held).
TEST(HostSeams, TheResourceCountsCountTheSurfaces) {
    const MiscServices saved = g_MiscServices;
    MiscHost_Install();
    const auto surfaces = [] {
        ResourceCounts counts;
        g_MiscServices.resourceCounts(&counts);
        return counts.surfaces;
    };
    const int32_t before = surfaces();
    const int32_t a = Surface_Create(4, 4, -1, kTexFormatRGBA8), b = Surface_Create(8, 8, -1, kTexFormatRGBA8);
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    EXPECT_EQ(surfaces(), before + 2);
    Surface_Free(a, false);
    EXPECT_EQ(surfaces(), before + 1);
    Surface_Free(b, false);
    EXPECT_EQ(surfaces(), before);
    g_MiscServices = saved;
}

}  // namespace host_seams_resources

namespace host_seams_unhandled_memory {

// An error nobody caught whose game end runs out of memory ends the process for want of memory:
// its exit code and its line, where the game end's std::bad_alloc was let go and the process
// ended with exit code 1 and no line.
TEST(HostSeams, AnUncaughtErrorWhoseGameEndRunsOutOfMemoryEndsForWantOfIt) {
    test_support::HostSeamsScope seams;
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            dup2(2, 1);  // the console's lines, where the matcher reads
            HostSeams_Install();
            g_ErrorSettings.headless = true;
            g_ErrorHooks.gameEnd = [] { throw std::bad_alloc(); };
            RValue exception;
            exception.InitReal(5);
            Exception_Unhandled(exception);
        },
        ::testing::ExitedWithCode(kExitOutOfMemory), "The game ended: out of memory\n");
    GTEST_FLAG_SET(death_test_style, style);
}

}  // namespace host_seams_unhandled_memory
