// Motion-planning grids and steering: the grid search and its walk-back, cells under rectangles
// and instances, the conversions with data grids, and the linear and potential-field planners
// against walls made through the collision hooks.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "runner/ds/ds_core.h"
#include "runner/ds/ds_grid.h"
#include "runner/instance/instance_services.h"
#include "runner/instance/mp_grid.h"
#include "runner/instance/path.h"
#include "runner/instance/path_table.h"
#include "runner/instance/steering.h"
#include "tests/instance/builtins_fixture.h"

namespace mp_grid_test {
namespace {

using Points = std::vector<std::pair<float, float>>;

// Keeps only x and y, so a comparison of these lists says nothing about the speed stored with each
// point.
Points PointsOf(const CPath* path) {
    Points points;
    for (int32_t i = 0; i < path->GetPointCount(); ++i) points.emplace_back(path->GetPoint(i).x, path->GetPoint(i).y);
    return points;
}

// Index 0 is the walker's object type and index 1 the wall's; the tests pass these numbers to the
// built-ins directly. Each test starts with one fresh path and no grids of either kind.
class PlanningTest : public builtins_test::BuiltinsWorld {
protected:
    void SetUp() override {
        BuiltinsWorld::SetUp();
        Object(0, "oWalker", {});
        Object(1, "oWall", {});
        LinkObjects();
        Path_Init();
        path = Path_Add();
        // Grids, potential settings and hooks are global state, so they are reset before and after
        // each test; otherwise a hook or a grid slot of one test would change the results of the
        // next.
        MotionGrid_DestroyAll();
        g_PotentialSettings = PotentialSettings{};
        g_MotionGridHooks = MotionGridHooks{};
        Ds_DestroyAll();
    }
    void TearDown() override {
        MotionGrid_DestroyAll();
        g_MotionGridHooks = MotionGridHooks{};
        g_PotentialSettings = PotentialSettings{};
        Ds_DestroyAll();
        Path_Free();
        BuiltinsWorld::TearDown();
    }
    // A data grid of the ds module with every cell the number; its index.
    static int32_t MakeDsGrid(int32_t width, int32_t height, double fill) {
        const int32_t index = DsGrid_Create(width, height);
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x) Cell(index, x, y)->SetReal(fill);
        return index;
    }
    // Points into the grid itself, so a write through it changes the cell. The index must belong
    // to a live data grid, as the lookup is dereferenced unchecked.
    static RValue* Cell(int32_t dsGrid, int32_t x, int32_t y) { return g_DsGrids.Get(dsGrid)->Cell(x, y); }
    // Looked up by index on each use, because the built-ins take the index while the direct calls
    // and the checks need the object.
    CPath* Path() { return Path_FromIndex(path); }
    int32_t path = -1;
};

// --- the grid search ---

TEST_F(PlanningTest, GridPathsFromTheCases) {
    // The blocked pairs are column and row; xs, ys and xg, yg are the start and the goal in room
    // coordinates, not in cells.
    struct Case {
        const char* what;
        std::vector<std::pair<int32_t, int32_t>> blocked;
        float xs, ys, xg, yg;
        bool diagonal;
        bool found;
        Points points;
    };
    // With cells of 32, 16 lies in cell 0 and 80 in cell 2. The first and last points are the
    // exact start and goal, and the ones between are cell centres. In "no corner cut" the blocked
    // cell (1, 0) rules out the diagonal to (1, 1), so the path steps down to (16, 48), goes
    // diagonally to (48, 80) and then right. A start at x = -5 still counts as column 0, while y =
    // -40 is more than a cell above the grid and fails.
    const Case cases[] = {
        {"straight down", {}, 16, 16, 16, 112, false, true, {{16, 16}, {16, 48}, {16, 80}, {16, 112}}},
        {"diagonal", {}, 16, 16, 80, 80, true, true, {{16, 16}, {48, 48}, {80, 80}}},
        {"no corner cut", {{1, 0}}, 16, 16, 80, 80, true, true, {{16, 16}, {16, 48}, {48, 80}, {80, 80}}},
        {"left of the edge is column 0", {}, -5, 16, 16, 80, false, true, {{-5, 16}, {16, 48}, {16, 80}}},
        {"same cell", {}, 3, 4, 20, 30, false, true, {{3, 4}, {20, 30}}},
        {"goal blocked", {{2, 2}}, 16, 16, 80, 80, true, false, {}},
        {"start outside", {}, 16, -40, 80, 80, true, false, {}},
        {"goal past the last column", {}, 16, 16, 330, 16, true, false, {}},
        {"walled off", {{1, 0}, {1, 1}, {0, 1}}, 16, 16, 80, 80, true, false, {}},
    };
    for (const Case& c : cases) {
        const int32_t grid = MotionGrid_Create(0, 0, 10, 10, 32, 32);
        for (auto [h, v] : c.blocked) MotionGrid_AddCell(grid, h, v);
        // The point (1, 2) is in none of the expected lists, so a successful search has to replace
        // the old points and not append to them.
        Path()->Clear();
        Path()->AddPoint(1, 2, 100);  // what a failed search leaves
        EXPECT_EQ(Number("mp_grid_path", {Num(grid), Num(path), Num(c.xs), Num(c.ys), Num(c.xg), Num(c.yg),
                                          Num(c.diagonal)}),
                  c.found ? 1 : 0)
            << c.what;
        EXPECT_EQ(PointsOf(Path()), (c.found ? c.points : Points{{1, 2}})) << c.what;
        EXPECT_FALSE(Path()->IsClosed()) << c.what;
        for (int32_t h = 0; h < 10; ++h)
            for (int32_t v = 0; v < 10; ++v) {
                // 0 is a free cell and -1 a blocked one. No other value may be left behind by a
                // search, whether it succeeded or failed, or the next search on the same grid
                // would start from a dirty state.
                const int32_t cell = MotionGrid_GetCell(grid, h, v);
                EXPECT_TRUE(cell == 0 || cell == -1) << c.what;
            }
        MotionGrid_Destroy(grid);
    }
}

TEST_F(PlanningTest, ALongSearchGrowsTheQueue) {
    // Without diagonals the shortest way between opposite corners is 119 + 119 = 238 steps, and
    // the search has 14400 free cells to spread over.
    const int32_t grid = MotionGrid_Create(0, 0, 120, 120, 1, 1);
    ASSERT_TRUE(MotionGrid_FindPath(grid, Path(), 0, 0, 119, 119, false));
    // 238 steps: the start, 237 cell centres and the goal.
    EXPECT_EQ(Path()->GetPointCount(), 239);
    // The last point is the goal as given; the centre of that cell would be 119.5.
    EXPECT_EQ(Path()->GetPoint(238).x, 119);
}

TEST_F(PlanningTest, GridSizesAndIndicesAreChecked) {
    // Non-positive sizes become 1: nothing divides by zero or allocates a negative count.
    const int32_t tiny = MotionGrid_Create(0, 0, -3, 0, 0, -8);
    CGrid* g = MotionGrid_Find(tiny);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->horizontal, 1);
    EXPECT_EQ(g->cellWidth, 1);
    // The grid has a single cell, so start and goal share it and the search succeeds at once.
    EXPECT_TRUE(MotionGrid_FindPath(tiny, Path(), 0, 0, 0, 0, true));
    // The rectangle reaches far beyond the grid on each side and is cut down to the one cell that
    // exists.
    MotionGrid_AddRectangle(tiny, -100, -100, 100, 100);
    EXPECT_EQ(MotionGrid_GetCell(tiny, 0, 0), -1);
    // 100000 x 100000 is 10^10 cells, more than a 32-bit count can hold. The refusal takes no
    // slot: the highest index reported at the end is still 1.
    EXPECT_EQ(MotionGrid_Create(0, 0, 100000, 100000, 1, 1), -1);

    // A freed slot is reused; bad indices do nothing.
    const int32_t second = MotionGrid_Create(0, 0, 2, 2, 8, 8);
    MotionGrid_Destroy(tiny);
    // The lower slot is filled again although a later grid is still alive, so an index kept after
    // its grid was destroyed can come to mean another grid.
    EXPECT_EQ(MotionGrid_Create(0, 0, 2, 2, 8, 8), tiny);
    // One index below the table and one beyond its two slots.
    for (int32_t bad : {-1, 7}) {
        MotionGrid_AddCell(bad, 0, 0);
        // A missing grid reads as -1, the same value as a blocked cell, so a caller cannot tell
        // the two apart by this result.
        EXPECT_EQ(MotionGrid_GetCell(bad, 0, 0), -1);
        EXPECT_FALSE(MotionGrid_FindPath(bad, Path(), 0, 0, 1, 1, false));
    }
    // Column 2 is just past a grid of two columns; cells outside read as blocked.
    EXPECT_EQ(MotionGrid_GetCell(second, 2, 0), -1);
    int32_t count, maxIndex, length;
    // The three results are the live grids, the highest index in use and the number of slots in
    // the table.
    MotionGrid_Stats(&count, &maxIndex, &length);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(maxIndex, 1);
    EXPECT_EQ(length, 2);
}

TEST_F(PlanningTest, RectanglesAndInstancesBlockTheirCells) {
    const int32_t grid = MotionGrid_Create(10, 10, 5, 5, 10, 10);
    // Less the grid's origin of 10, x runs from -5 to 35 and y from 15 to 35. Divided by the cell
    // size of 10 and clamped, that is columns 0 to 3 and rows 1 to 3; cells that are only partly
    // covered count as well.
    MotionGrid_AddRectangle(grid, 45, 45, 5, 25);  // corners in any order, clamped to the grid
    int32_t blocked = 0;
    for (int32_t h = 0; h < 5; ++h)
        for (int32_t v = 0; v < 5; ++v) blocked += MotionGrid_GetCell(grid, h, v) == -1;
    EXPECT_EQ(blocked, 4 * 3);  // columns 0-3, rows 1-3
    // Row 0 ends at y = 20, above the rectangle's top edge at 25.
    EXPECT_EQ(MotionGrid_GetCell(grid, 0, 0), 0);
    MotionGrid_ClearRectangle(grid, 0, 0, 100, 100);
    EXPECT_EQ(MotionGrid_GetCell(grid, 1, 1), 0);

    // A box spanning 2 x 3 cells blocks all 6 without a precise test.
    CInstance* wall = Make(1);
    // The box covers x 20 to 39 and y 20 to 49, which from the origin 10 is columns 1 and 2 and
    // rows 1 to 3.
    SetBox(wall, 20, 20, 39, 49);
    Call("mp_grid_add_instances", {Num(grid), Num(1), Num(0)});
    blocked = 0;
    for (int32_t h = 0; h < 5; ++h)
        for (int32_t v = 0; v < 5; ++v) blocked += MotionGrid_GetCell(grid, h, v) == -1;
    EXPECT_EQ(blocked, 6);
    // These two are opposite corners of the blocked area, so together with the count of 6 they pin
    // down where it lies.
    EXPECT_EQ(MotionGrid_GetCell(grid, 1, 1), -1);
    EXPECT_EQ(MotionGrid_GetCell(grid, 2, 3), -1);

    // Precise: each cell asks the collision test.
    MotionGrid_ClearAll(grid);
    // Cell (1, 1) has its top left corner at 10 + 1 * 10 = 20 on both axes, so the stub reports a
    // hit for that cell alone out of the six under the box.
    g_MotionGridHooks.instanceRectangle = [](CInstance*, float x1, float y1, float, float) { return x1 == 20 && y1 == 20; };
    Call("mp_grid_add_instances", {Num(grid), Num(1), Num(1)});
    blocked = 0;
    for (int32_t h = 0; h < 5; ++h)
        for (int32_t v = 0; v < 5; ++v) blocked += MotionGrid_GetCell(grid, h, v) == -1;
    EXPECT_EQ(blocked, 1);
}

// --- data grids ---

TEST_F(PlanningTest, ConversionsWithDataGrids) {
    const int32_t grid = MotionGrid_Create(0, 0, 3, 2, 8, 8);
    const int32_t source = MakeDsGrid(3, 2, 0);
    // Any value other than zero blocks: 0.5 must not be truncated to 0 first, and NaN, which is
    // not equal to zero, blocks too.
    Cell(source, 1, 1)->SetReal(0.5);
    Cell(source, 2, 0)->SetReal(std::nan(""));
    // With no function given, the cell values themselves decide.
    MotionGrid_FromDsGrid(grid, source, nullptr);
    EXPECT_EQ(MotionGrid_GetCell(grid, 1, 1), -1);
    EXPECT_EQ(MotionGrid_GetCell(grid, 2, 0), -1);
    EXPECT_EQ(MotionGrid_GetCell(grid, 0, 0), 0);

    // Filled with 7 so that the 0 read from a free cell must have been written by the conversion.
    const int32_t target = MakeDsGrid(3, 2, 7);
    Call("mp_grid_to_ds_grid", {Num(grid), Num(target)});
    EXPECT_EQ(Cell(target, 1, 1)->real, -1);
    EXPECT_EQ(Cell(target, 0, 0)->real, 0);

    const int32_t wider = MakeDsGrid(4, 2, 0);
    // One past the newest data grid, an index not handed out yet.
    const int32_t none = wider + 1;
    struct Case {
        const char* what;
        std::vector<RValue> args;
        std::string error;
    };
    // A missing second argument gives the same error as an invalid index. The space at the end of
    // the size error is part of its text.
    const Case cases[] = {
        {"other size", {Num(grid), Num(wider)}, "Error, grid sizes do not match (mp_grid_to_ds_grid) "},
        {"no data grid", {Num(grid), Num(none)}, "Invalid source or destination grid"},
        {"no planning grid", {Num(4), Num(target)}, "Invalid source or destination grid"},
        {"one argument only", {Num(grid)}, "Invalid source or destination grid"},
    };
    for (const Case& c : cases) EXPECT_EQ(Error("mp_grid_to_ds_grid", c.args), c.error) << c.what;
    // The opposite direction is called directly, not by name, and puts its own prefix before the
    // message.
    EXPECT_EQ(ErrorOf([&] { MotionGrid_FromDsGrid(grid, wider, nullptr); }),
              "ds_grid_to_mp_grid :: Error, grid sizes do not match");
    EXPECT_EQ(ErrorOf([&] { MotionGrid_FromDsGrid(grid, none, nullptr); }),
              "ds_grid_to_mp_grid :: Invalid source or destination grid");
}

// Script functions are plain function pointers that cannot capture anything, so the grid to
// destroy and the call count travel through globals.
int32_t g_gridToDestroy = -1;
int32_t g_calls = 0;
// Destroys the planning grid while the conversion that called it is still running, then answers
// from the cell value in args[0] so that the caller has a result it might try to write.
RValue& DestroyingFunction(QZObjectBase*, QZObjectBase*, RValue& result, int32_t, RValue** args) {
    ++g_calls;
    MotionGrid_Destroy(g_gridToDestroy);
    result.InitBool(args[0]->AsReal() != 0);
    return result;
}
// args[1] is the column of the cell being decided.
RValue& OddColumns(QZObjectBase*, QZObjectBase*, RValue& result, int32_t, RValue** args) {
    result.InitBool(int32_t(args[1]->AsReal()) % 2 == 1);
    return result;
}

TEST_F(PlanningTest, AFunctionDecidesEachCellAndMayDestroyTheGrid) {
    const int32_t grid = MotionGrid_Create(0, 0, 3, 2, 8, 8);
    // Each cell holds 1, which would block the whole grid without a function, so the free columns
    // 0 and 2 show that the function's answer replaces the value.
    const int32_t source = MakeDsGrid(3, 2, 1);
    RValue odd;
    odd.InitUnset();
    Method_Make(&odd, &OddColumns, nullptr);
    MotionGrid_FromDsGrid(grid, source, &odd);
    for (int32_t v = 0; v < 2; ++v)
        for (int32_t h = 0; h < 3; ++h) EXPECT_EQ(MotionGrid_GetCell(grid, h, v), h == 1 ? -1 : 0);

    RValue destroying;
    destroying.InitUnset();
    Method_Make(&destroying, &DestroyingFunction, nullptr);
    g_gridToDestroy = grid;
    g_calls = 0;
    MotionGrid_FromDsGrid(grid, source, &destroying);  // nothing is written after the grid goes
    // The grid has six cells, so a single call means the conversion stopped as soon as its grid
    // was gone.
    EXPECT_EQ(g_calls, 1);
    EXPECT_EQ(MotionGrid_Find(grid), nullptr);
}

// --- steering ---

// A wall of oWall at 50 <= x <= 60, 0 <= y < 100; the walker is a point.
bool InWall(float x, float y) { return x >= 50 && x <= 60 && y >= 0 && y < 100; }

// Puts the same wall behind three collision hooks: the free and empty tests and the meeting test
// with a target. The last one answers an instance id, or -1 for no hit, and knows only target 1,
// the wall's object type.
class SteeringTest : public PlanningTest {
protected:
    void SetUp() override {
        PlanningTest::SetUp();
        g_CollisionCommands.placeFree = [](CInstance*, float x, float y) { return !InWall(x, y); };
        g_CollisionCommands.placeEmpty = [](CInstance*, float x, float y, int32_t) { return !InWall(x, y); };
        g_CollisionCommands.placeMeetingTarget = [](CInstance*, float x, float y, const RValue& target) -> int64_t {
            return target.AsReal() == 1 && InWall(x, y) ? 100000 : -1;
        };
        walker = Make(0, 0, 0);
    }
    CInstance* walker = nullptr;
};

TEST_F(SteeringTest, LinearStepOntoTheGoalOrStayingPut) {
    // The goal is 3 away and the step is 4, so the walker lands exactly on the goal instead of
    // passing it.
    EXPECT_EQ(Number("mp_linear_step", {Num(3), Num(0), Num(4), Num(0)}, walker), 1);
    EXPECT_EQ(walker->x, 3);
    walker->SetPosition(47, 0);
    // The result tells that the goal is within one step, not that the walker moved: it stays at 47
    // and still gets 1.
    EXPECT_EQ(Number("mp_linear_step", {Num(50), Num(0), Num(4), Num(0)}, walker), 1);  // the goal is in the wall
    EXPECT_EQ(walker->x, 47);
    // A step of 4 from 47 would end at 51, inside the wall, so there is no move and the goal is
    // not reached.
    EXPECT_EQ(Number("mp_linear_step_object", {Num(80), Num(0), Num(4), Num(1)}, walker), 0);
    EXPECT_EQ(walker->x, 47);
    EXPECT_EQ(Number("mp_linear_step_object", {Num(47), Num(80), Num(4), Num(1)}, walker), 0);
    EXPECT_EQ(walker->y, 4);
    // y grows downward, so moving to a larger y is direction 270.
    EXPECT_EQ(walker->direction, 270);
    EXPECT_EQ(Number("mp_linear_step", {Num(47), Num(4), Num(4), Num(0)}, walker), 1);  // already there
}

TEST_F(SteeringTest, LinearPathStopsAtTheWallAndPutsTheWalkerBack) {
    // A direction the planned line would not produce, so finding it afterwards shows that it was
    // restored.
    walker->SetDirection(123);
    // The next position after 40 would be 50, which already belongs to the wall. The result is 0,
    // but the part planned so far stays in the path.
    EXPECT_EQ(Number("mp_linear_path", {Num(path), Num(100), Num(0), Num(10), Num(0)}, walker), 0);
    EXPECT_EQ(PointsOf(Path()), (Points{{0, 0}, {10, 0}, {20, 0}, {30, 0}, {40, 0}}));
    EXPECT_EQ(walker->x, 0);
    EXPECT_EQ(walker->direction, 123);

    // Steps of 10 reach 20, and the last one is shortened to 5 to end on the goal. The points of
    // the earlier plan are gone.
    EXPECT_EQ(Number("mp_linear_path", {Num(path), Num(0), Num(25), Num(10), Num(0)}, walker), 1);
    EXPECT_EQ(PointsOf(Path()), (Points{{0, 0}, {0, 10}, {0, 20}, {0, 25}}));
    EXPECT_EQ(walker->y, 0);

    EXPECT_EQ(Number("mp_linear_path", {Num(path), Num(0), Num(90), Num(0), Num(0)}, walker), 0);
    EXPECT_EQ(Path()->GetPointCount(), 4) << "a step of 0 leaves the path";
    EXPECT_EQ(Error("mp_linear_path", {Num(9), Num(0), Num(90), Num(10), Num(0)}, walker),
              "Trying to assign to a non-existing path.");
}

TEST_F(SteeringTest, PotentialStepTurnsAtMostTheMaximumRotation) {
    // Zero is raised to 1 for each of the three numbers; the flag is taken as given.
    Call("mp_potential_settings", {Num(0), Num(0), Num(0), Num(0)});
    EXPECT_EQ(g_PotentialSettings.maxRotation, 1);
    EXPECT_EQ(g_PotentialSettings.rotationStep, 1);
    EXPECT_EQ(g_PotentialSettings.lookAhead, 1);
    EXPECT_FALSE(g_PotentialSettings.rotateOnSpot);
    // The checks below rely on the defaults: a turn of at most 30 degrees and turning on the spot
    // when blocked, which the call above switched off.
    g_PotentialSettings = PotentialSettings{};

    // Facing east with the goal due west: the first candidate within 30 degrees is 30.
    walker->SetPosition(200, 200);
    walker->SetDirection(0);
    EXPECT_EQ(Number("mp_potential_step", {Num(100), Num(200), Num(5), Num(0)}, walker), 0);
    EXPECT_NEAR(walker->direction, 30, 1e-3f);
    EXPECT_NEAR(walker->x, 200 + 5 * std::cos(30 * 3.1415927f / 180), 1e-3f);
    // The sine is subtracted because y grows downward: 5 * sin 30 = 2.5, so y goes from 200 to
    // 197.5.
    EXPECT_NEAR(walker->y, 200 - 5 * std::sin(30 * 3.1415927f / 180), 1e-3f);
    Call("mp_potential_step", {Num(100), Num(200), Num(5), Num(0)}, walker);
    // Counter-clockwise toward the goal, by at most the maximum rotation.
    EXPECT_GT(walker->direction, 30);
    EXPECT_LE(walker->direction, 60);

    // Boxed in: it only turns on the spot.
    g_CollisionCommands.placeFree = [](CInstance*, float, float) { return false; };
    walker->SetDirection(10);
    const float x = walker->x;
    // The goal lies up and to the left, so the turn from 10 is counter-clockwise by the full 30
    // degrees, to 40.
    Call("mp_potential_step", {Num(0), Num(0), Num(5), Num(0)}, walker);
    EXPECT_EQ(walker->x, x);
    EXPECT_EQ(walker->direction, 40);
}

TEST_F(SteeringTest, PotentialPathGoesRoundTheWall) {
    walker->SetPosition(20, 50);
    walker->SetDirection(0);
    // The straight distance is 80 and the wall stands across it. The fifth argument limits the
    // path's length as a multiple of that distance.
    EXPECT_EQ(Number("mp_potential_path", {Num(path), Num(100), Num(50), Num(4), Num(0.5), Num(0)}, walker), 0);
    EXPECT_EQ(Path()->GetPointCount(), 0) << "a factor below 1 leaves the path";
    EXPECT_EQ(Number("mp_potential_path", {Num(path), Num(100), Num(50), Num(4), Num(6), Num(0)}, walker), 1);
    const Points points = PointsOf(Path());
    // Stops the test here if there are too few points, since front and back need a non-empty list,
    // and a way round needs at least one point between start and goal.
    ASSERT_GE(points.size(), 3u);
    EXPECT_EQ(points.front(), (std::pair<float, float>{20, 50}));
    EXPECT_EQ(points.back(), (std::pair<float, float>{100, 50}));
    // Only the points are tested, not the lines between them. With steps of 4 and a wall 10 thick,
    // a path straight through would still have a point inside.
    for (auto [x, y] : points) EXPECT_FALSE(InWall(x, y)) << x << "," << y;
    EXPECT_EQ(walker->x, 20);
    EXPECT_EQ(walker->direction, 0);

    // Too short a factor for the way round: false, within the allowed length.
    EXPECT_EQ(Number("mp_potential_path", {Num(path), Num(100), Num(50), Num(4), Num(1), Num(0)}, walker), 0);
    // A factor of 1 allows 80, with two steps of 4 as tolerance. Even the shortest way round an
    // end of the wall is longer than 130.
    EXPECT_LE(Path()->GetLength(), 80 + 4 * 2);
}

}  // namespace
}  // namespace mp_grid_test
