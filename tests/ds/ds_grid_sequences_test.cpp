// ds_grid regions, disks, statistics and copies; queues, stacks and priority queues.
#include "tests/ds/ds_fixture.h"

#include "runner/ds/ds_grid.h"
#include "runner/ds/ds_sequences.h"

namespace ds_grid_sequences_test {

class DsGrids : public DsTest {
protected:
    RValue Grid(int w, int h) { return Call("ds_grid_create", {Num(w), Num(h)}); }
    double At(const RValue& g, int x, int y) { return Number("ds_grid_get", {g, Num(x), Num(y)}); }
    // The cells equal to v, as "x,y" in column order.
    std::string CellsEqual(const RValue& g, double v) {
        std::string out;
        // The handle's low 32 bits are the index into g_DsGrids. The grid must be alive, as the
        // result is used without a check.
        CDS_Grid* grid = g_DsGrids.Get(int32_t(uint32_t(g.bits)));
        // Goes down each column in turn and skips cells that don't hold a real. Every entry ends
        // in a space, so expected texts need one at the end too.
        for (int x = 0; x < grid->width; ++x)
            for (int y = 0; y < grid->height; ++y)
                if (grid->Cell(x, y)->kind == VALUE_REAL && grid->Cell(x, y)->real == v)
                    out += std::to_string(x) + "," + std::to_string(y) + " ";
        return out;
    }
};

TEST_F(DsGrids, NewCellsAreZeroAndOutsideReadsAreLoggedAsUndefined) {
    const RValue g = Grid(3, 2);
    EXPECT_EQ(CellsEqual(g, 0), "0,0 0,1 1,0 1,1 2,0 2,1 ");
    // Column 3 is one past the last of a grid 3 wide.
    EXPECT_EQ(Call("ds_grid_get", {g, Num(3), Num(0)}).Kind(), uint32_t(VALUE_UNDEFINED));
    // The text names grid 0 because this is the test's first grid, and it says "writing" for a
    // read as well.
    EXPECT_TRUE(Logged("Grid 0, index out of bounds writing [3,0] - size is [3,2]\n"));
    EXPECT_EQ(Error("ds_grid_create", {Num(-1), Num(2)}), "ds_grid_create :: invalid ds_grid size (-1, 2)");
    // Both sizes are positive, but their product, 10,000,000,000, doesn't fit in 32 bits; wrapped,
    // it would be 1,410,065,408, which looks like a usable count.
    EXPECT_EQ(Error("ds_grid_create", {Num(100000), Num(100000)}),
              "ds_grid_create :: invalid ds_grid size (100000, 100000)");
}

// The corners may come in either order, as (2,1) to (0,0) covers the whole 3 by 2 grid. A region
// partly outside is clipped, so (-5,-5) to (1,0) leaves two cells, and one wholly outside changes
// nothing instead of landing on the edge. The disk of radius 1 leaves out the diagonal neighbours,
// which are about 1.41 away.
TEST_F(DsGrids, RegionsAndDisksCoverTheCellsTheyShould) {
    struct Case {
        const char* name;
        std::vector<double> args;  // after the handle
        const char* cells;         // cells that became 5
    } cases[] = {
        {"ds_grid_set_region", {2, 1, 0, 0, 5}, "0,0 0,1 1,0 1,1 2,0 2,1 "},
        {"ds_grid_set_region", {-5, -5, 1, 0, 5}, "0,0 1,0 "},
        {"ds_grid_set_region", {7, 7, 9, 9, 5}, ""},
        {"ds_grid_set_disk", {2, 2, 1, 5}, "1,2 2,1 2,2 2,3 3,2 "},
    };
    for (const Case& c : cases) {
        // The disk gets a 5 by 5 grid, so that it fits without clipping; the regions get 3 by 2.
        const RValue g = Grid(std::string(c.name) == "ds_grid_set_disk" ? 5 : 3, std::string(c.name) == "ds_grid_set_disk" ? 5 : 2);
        std::vector<RValue> args = {g};
        for (double a : c.args) args.push_back(Num(a));
        Call(c.name, args);
        EXPECT_EQ(CellsEqual(g, 5), c.cells) << c.name;
        Ds_DestroyAll();
    }
}

// Adding depends on both kinds: two texts join, two numbers add up, and a mixed pair replaces the
// cell with the new value. Multiplying a text cell by a number leaves the text as it was.
TEST_F(DsGrids, AddJoinsTextsAddsNumbersAndOtherwiseSets) {
    const RValue g = Grid(1, 1);
    struct Case {
        RValue cell, value;
        const char* op;
        RValue expected;
    } cases[] = {
        {Str("a"), Str("b"), "ds_grid_add", Str("ab")},
        {Num(4), Str("b"), "ds_grid_add", Str("b")},
        {Str("a"), Num(1), "ds_grid_add", Num(1)},
        {Num(4), Num(1), "ds_grid_add", Num(5)},
        {Str("a"), Num(2), "ds_grid_multiply", Str("a")},
        {Num(3), Num(2), "ds_grid_multiply", Num(6)},
    };
    for (const Case& c : cases) {
        Call("ds_grid_set", {g, Num(0), Num(0), c.cell});
        Call(c.op, {g, Num(0), Num(0), c.value});
        const RValue r = Call("ds_grid_get", {g, Num(0), Num(0)});
        // The value and the kind are checked separately, so a result has to match in both.
        EXPECT_EQ(Ds_Compare(r, c.expected), 0) << c.op << " " << TextOf(c.cell);
        EXPECT_EQ(r.Kind(), c.expected.Kind());
    }
    // Long texts join whole.
    const std::string longText(3000, 'x');
    Call("ds_grid_set", {g, Num(0), Num(0), Str(longText.c_str())});
    Call("ds_grid_add", {g, Num(0), Num(0), Str("y")});
    EXPECT_EQ(TextOf(Call("ds_grid_get", {g, Num(0), Num(0)})).size(), 3001u);
}

TEST_F(DsGrids, StatisticsAndSearches) {
    const RValue g = Grid(3, 1);
    Call("ds_grid_set", {g, Num(0), Num(0), Num(2)});
    Call("ds_grid_set", {g, Num(1), Num(0), Str("x")});
    Call("ds_grid_set", {g, Num(2), Num(0), Num(4)});
    // The text cell counts neither in the sum nor in the divisor: (2 + 4) / 2 is 3, while dividing
    // by all three cells would give 2.
    EXPECT_EQ(Number("ds_grid_get_mean", {g, Num(0), Num(0), Num(2), Num(0)}), 3);
    // The disk reaches all three cells and skips the text, while the plain region sum in the next
    // check raises an error over the same cells.
    EXPECT_EQ(Number("ds_grid_get_disk_sum", {g, Num(1), Num(0), Num(1)}), 6);
    EXPECT_NE(Error("ds_grid_get_sum", {g, Num(0), Num(0), Num(2), Num(0)}), "");
    // Emptied so that the warning can come only from the next call. Its text names ds_grid_get_max
    // although the disk variant is called.
    Lines().clear();
    Call("ds_grid_get_disk_max", {g, Num(1), Num(0), Num(1)});
    EXPECT_TRUE(Logged("Warning:: ds_grid_get_max called on grid with mix of strings and numerical values\n"));
    Lines().clear();
    DsGrid_SetAccessorChecks(false);
    Call("ds_grid_get_disk_max", {g, Num(1), Num(0), Num(1)});
    EXPECT_TRUE(Lines().empty());
    // Turned on again because the fixture's SetUp makes no call to this switch.
    DsGrid_SetAccessorChecks(true);

    const RValue s = Grid(10, 10);
    Call("ds_grid_set", {s, Num(1), Num(5), Num(7)});
    Call("ds_grid_set", {s, Num(3), Num(0), Num(7)});
    // Both (1,5) and (3,0) hold 7. The search goes column by column, so (1,5) is found first; a
    // search by rows would give (3,0).
    EXPECT_EQ(Number("ds_grid_value_x", {s, Num(0), Num(0), Num(9), Num(9), Num(7)}), 1);
    EXPECT_EQ(Number("ds_grid_value_y", {s, Num(0), Num(0), Num(9), Num(9), Num(7)}), 5);
    EXPECT_EQ(Number("ds_grid_value_exists", {s, Num(5), Num(5), Num(9), Num(9), Num(7)}), 0);
    // A radius of 0.5 covers just the centre cell.
    EXPECT_EQ(Number("ds_grid_value_disk_x", {s, Num(3), Num(0), Num(0.5), Num(7)}), 3);
}

// With the checks off, a write outside is dropped and a read outside still gives undefined, while
// a write inside works as usual.
TEST_F(DsGrids, UncheckedAccessorsStillStayInsideTheGrid) {
    const RValue g = Grid(2, 2);
    DsGrid_SetAccessorChecks(false);
    Call("ds_grid_set", {g, Num(5), Num(5), Num(1)});
    EXPECT_EQ(Call("ds_grid_get", {g, Num(-1), Num(0)}).Kind(), uint32_t(VALUE_UNDEFINED));
    Call("ds_grid_set", {g, Num(1), Num(1), Num(3)});
    EXPECT_EQ(At(g, 1, 1), 3);
    DsGrid_SetAccessorChecks(true);
}

TEST_F(DsGrids, SortMovesWholeRowsAndGridRegionsCopyWithoutSmearing) {
    const RValue g = Grid(2, 3);
    // The second column holds ten times the first, so a row that was split by the sort would show
    // up as a broken pair.
    const double column[] = {3, 1, 2};
    for (int y = 0; y < 3; ++y) {
        Call("ds_grid_set", {g, Num(0), Num(y), Num(column[y])});
        Call("ds_grid_set", {g, Num(1), Num(y), Num(column[y] * 10)});
    }
    Call("ds_grid_sort", {g, Num(0), Num(1)});
    for (int y = 0; y < 3; ++y) {
        EXPECT_EQ(At(g, 0, y), y + 1);
        EXPECT_EQ(At(g, 1, y), (y + 1) * 10);
    }
    // Column 5 doesn't exist in a grid 2 wide; the call just has to return.
    Call("ds_grid_sort", {g, Num(5), Num(1)});

    const RValue c = Grid(3, 3);
    for (int x = 0; x < 3; ++x)
        for (int y = 0; y < 3; ++y) Call("ds_grid_set", {c, Num(x), Num(y), Num(x * 3 + y)});
    // Source and target overlap at (1,1). Copying cell by cell in rising order would first write 0
    // there and then carry that 0 on to (2,2), where the old value 4 belongs.
    Call("ds_grid_set_grid_region", {c, c, Num(0), Num(0), Num(1), Num(1), Num(1), Num(1)});
    EXPECT_EQ(At(c, 1, 1), 0);
    EXPECT_EQ(At(c, 2, 1), 3);
    EXPECT_EQ(At(c, 1, 2), 1);
    EXPECT_EQ(At(c, 2, 2), 4);
    // Copying a grid onto itself leaves every cell 0. Each entry of the list is four characters
    // long, so equal lengths mean that all nine cells are listed.
    Call("ds_grid_copy", {c, c});
    EXPECT_EQ(CellsEqual(c, 0).size(), std::string("0,0 0,1 0,2 1,0 1,1 1,2 2,0 2,1 2,2 ").size());
}

TEST_F(DsGrids, ResizeKeepsTheOverlap) {
    const RValue g = Grid(3, 3);
    Call("ds_grid_set", {g, Num(1), Num(1), Num(9)});
    Call("ds_grid_set", {g, Num(2), Num(2), Num(8)});
    Call("ds_grid_resize", {g, Num(2), Num(2)});
    EXPECT_EQ(At(g, 1, 1), 9);
    // Growing back doesn't bring the 8 back: the cell was dropped by the shrink and returns as a
    // new zero cell.
    Call("ds_grid_resize", {g, Num(3), Num(3)});
    EXPECT_EQ(At(g, 2, 2), 0);
}

class DsSequences : public DsTest {};

TEST_F(DsSequences, AQueueMovesItsLiveElementsToTheFrontWhenTheHeadRunsFar) {
    // Used directly instead of through a handle, so that head and tail can be seen. After 17 of 20
    // elements are taken, head is 0 and not 17, and the three left, 18 to 20, sit at the front.
    CDS_Queue q;
    for (int i = 1; i <= 20; ++i) q.Enqueue(Num(i));
    RValue out;
    out.InitUndefined();
    for (int i = 0; i < 17; ++i) ASSERT_TRUE(q.Dequeue(&out));
    EXPECT_EQ(q.head, 0);
    EXPECT_EQ(q.tail, 3);
    EXPECT_EQ(q.Size(), 3);
    EXPECT_EQ(q.Head()->real, 18);
    const RValue h = Call("ds_queue_create", {});
    Call("ds_queue_enqueue", {h, Num(1)});
    EXPECT_EQ(Number("ds_queue_dequeue", {h}), 1);
    EXPECT_EQ(Number("ds_queue_empty", {h}), 1);
    EXPECT_EQ(Call("ds_queue_head", {h}).Kind(), uint32_t(VALUE_UNDEFINED));
    Call("ds_queue_enqueue", {h, Num(4), Num(5)});
    // Copying a queue onto itself must keep its elements; clearing the target first would lose
    // them.
    Call("ds_queue_copy", {h, h});
    EXPECT_EQ(Number("ds_queue_tail", {h}), 5);
}

TEST_F(DsSequences, StacksPopTheLastPushed) {
    const RValue s = Call("ds_stack_create", {});
    // Several values are pushed from left to right, so the last argument ends up on top.
    Call("ds_stack_push", {s, Num(1), Num(2), Num(3)});
    EXPECT_EQ(Number("ds_stack_pop", {s}), 3);
    EXPECT_EQ(Number("ds_stack_top", {s}), 2);
    EXPECT_EQ(Number("ds_stack_size", {s}), 2);
}

TEST_F(DsSequences, PriorityTiesGoToTheLowestPosition) {
    const RValue p = Call("ds_priority_create", {});
    // On an empty queue the delete call gives 0, but the find call gives undefined.
    EXPECT_EQ(Number("ds_priority_delete_min", {p}), 0);
    EXPECT_EQ(Call("ds_priority_find_min", {p}).Kind(), uint32_t(VALUE_UNDEFINED));
    Call("ds_priority_add", {p, Str("a"), Num(5)});
    Call("ds_priority_add", {p, Str("b"), Num(5)});
    Call("ds_priority_add", {p, Str("c"), Num(1)});
    // "a" and "b" tie at 5, and "a" was added first. Once it is deleted, "b" is the maximum.
    EXPECT_EQ(Text("ds_priority_find_max", {p}), "a");
    Call("ds_priority_delete_value", {p, Str("a")});
    EXPECT_EQ(Text("ds_priority_find_min", {p}), "c");
    EXPECT_EQ(Text("ds_priority_find_max", {p}), "b");
    // "x" isn't in the queue, and changing its priority must not add it: "c" is still the maximum
    // at 9, and after it is taken only "b" remains.
    Call("ds_priority_change_priority", {p, Str("x"), Num(9)});
    Call("ds_priority_change_priority", {p, Str("c"), Num(9)});
    EXPECT_EQ(Number("ds_priority_find_priority", {p, Str("c")}), 9);
    EXPECT_EQ(Text("ds_priority_delete_max", {p}), "c");
    EXPECT_EQ(Number("ds_priority_size", {p}), 1);
}

}  // namespace ds_grid_sequences_test
