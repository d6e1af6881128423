/*
 * Keeps a table of cell grids, marks cells as blocked, and searches them for paths. Between
 * searches a cell holds -1 when blocked and 0 when free; a search writes positive step counts into
 * the same cells and clears them before it returns. Callers hold an integer index, which is looked
 * up on each call, so an index without a grid does nothing or gives a failure value. All grids
 * share one search queue, so only one search may run at a time. Grids can also be exchanged with
 * data-structure grids of the same size, where a script function may decide what is blocked.
 */
#include "runner/instance/mp_grid.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "runner/ds/ds_core.h"
#include "runner/ds/ds_grid.h"
#include "runner/graphics/draw_primitives.h"
#include "runner/instance/bbox.h"
#include "runner/instance/instance.h"
#include "runner/instance/instance_services.h"
#include "runner/instance/instance_sprites.h"
#include "runner/instance/path.h"
#include "runner/script/code/entry_points.h"
#include "runner/script/error/error.h"
#include "runner/script/value/conversions.h"
#include "runner/sprite/sprite.h"

// Also the fallback for CGrid::AddInstances when the instanceRectangle hook is null.
bool MotionGrid_InstanceRectangle(CInstance* instance, float x1, float y1, float x2, float y2) {
    return Collision_InstanceRectangle(instance, x1, y1, x2, y2, true);
}

// A missing sprite gives -1, which cannot match the kind that makes AddInstances test cell by
// cell.
int32_t MotionGrid_SpriteCollisionKind(int32_t sprite) {
    const CSprite* s = Sprite_FromIndex(sprite);
    return s ? s->collisionKind : -1;
}

void MotionGrid_DrawRectangle(float x1, float y1, float x2, float y2, uint32_t colour) {
    Draw_RectangleColour(x1, y1, x2, y2, colour, colour, colour, colour, false);
}

// The code below checks the hooks for null before calling them: without drawRectangle nothing is
// drawn, and without legacyCollision the non-legacy margin applies.
MotionGridHooks g_MotionGridHooks;

namespace mp_grid_cpp {

struct GridEntry {
    std::unique_ptr<CGrid> grid;
    uint64_t serial = 0;  // tells a grid apart from a later one in the same slot
};

// Created on first use and not freed, so it remains valid while other static objects are destroyed
// at exit.
std::vector<GridEntry>& GridTable() {
    static auto* table = new std::vector<GridEntry>();
    return *table;
}

// Only ever counts up, and MotionGrid_DestroyAll does not reset it, so a new grid gets a number no
// earlier one had.
uint64_t g_serial = 0;

// The search queue, shared by every grid: a ring of cell indices whose capacity is a power of
// two, reused across searches and grown by doubling. One slot always stays empty.
struct SearchQueue {
    std::vector<int32_t> ring;
    int32_t head = 0, tail = 0, count = 0;

    void Clear() { head = tail = count = 0; }
    void Push(int32_t cell) {
        const int32_t capacity = int32_t(ring.size());
        // The ring is full when the next tail would land on head; a ring of 4096 thus holds 4095
        // cells. The mask works as a modulo only because the capacity is a power of two.
        if (capacity == 0 || ((tail + 1) & (capacity - 1)) == head) Grow();
        ring[size_t(tail)] = cell;
        tail = (tail + 1) & (int32_t(ring.size()) - 1);
        ++count;
    }
    // Does not check for an empty queue; the caller must see count above 0 first.
    int32_t Pop() {
        const int32_t cell = ring[size_t(head)];
        head = (head + 1) & (int32_t(ring.size()) - 1);
        --count;
        return cell;
    }
    void Grow() {
        const size_t capacity = ring.empty() ? 4096 : ring.size() * 2;
        std::vector<int32_t> bigger(capacity);
        const int32_t mask = int32_t(ring.size()) - 1;
        // Copies the entries in queue order to the front of the new ring, undoing any wrap, so
        // head restarts at 0 and tail at count. On the first growth count is 0 and the empty ring
        // is not read.
        for (int32_t i = 0; i < count; ++i) bigger[size_t(i)] = ring[size_t((head + i) & mask)];
        ring = std::move(bigger);
        head = 0;
        tail = count;
    }
};

SearchQueue& SearchRing() {
    static auto* queue = new SearchQueue();
    return *queue;
}

// The cell of a coordinate, truncating toward zero; false for a coordinate no int can hold.
bool CellOf(float coordinate, int32_t origin, int32_t size, int32_t* cell) {
    // With origin 0 and size 16, the coordinate 40 gives cell 2, and -10 gives cell 0 because the
    // division drops the fraction.
    const double offset = std::trunc(double(coordinate) - double(origin));
    // Written as a negated range test so that NaN, which fails each comparison, is refused too.
    if (!(offset > -2147483648.0 && offset < 2147483648.0)) return false;
    *cell = int32_t(offset) / size;
    return true;
}

// A float cell bound, truncated toward zero and held inside int range.
int32_t TruncBound(double value) {
    // std::clamp would let NaN through, and converting NaN to an integer is undefined.
    if (std::isnan(value)) return 0;
    return int32_t(std::clamp(std::trunc(value), -2147483648.0, 2147483647.0));
}

// Accepts the corners in any order and includes both ends: with left 0 and cells 16 wide, x from
// 40 to 20 covers columns 1 and 2. The sums are 64-bit so that extreme coordinates cannot
// overflow, and the bounds are held to the grid before any cell is written.
void FillRectangle(int32_t index, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t value) {
    CGrid* g = MotionGrid_Find(index);
    if (!g) return;
    const int64_t firstH = std::max<int64_t>((int64_t(std::min(x1, x2)) - g->left) / g->cellWidth, 0);
    const int64_t lastH = std::min<int64_t>((int64_t(std::max(x1, x2)) - g->left) / g->cellWidth, g->horizontal - 1);
    const int64_t firstV = std::max<int64_t>((int64_t(std::min(y1, y2)) - g->top) / g->cellHeight, 0);
    const int64_t lastV = std::min<int64_t>((int64_t(std::max(y1, y2)) - g->top) / g->cellHeight, g->vertical - 1);
    for (int64_t h = firstH; h <= lastH; ++h)
        for (int64_t v = firstV; v <= lastV; ++v) g->Cell(int32_t(h), int32_t(v)) = value;
}

}  // namespace mp_grid_cpp

using namespace mp_grid_cpp;

// Cell sizes of at least 1 keep the later divisions from dividing by zero. The cell count uses the
// members and not the raw parameters, which may be 0 or negative, so horizontal and vertical must
// be declared before cells in the class.
CGrid::CGrid(int32_t left, int32_t top, int32_t horizontal, int32_t vertical, int32_t cellWidth, int32_t cellHeight)
    : left(left),
      top(top),
      cellWidth(std::max(cellWidth, 1)),
      cellHeight(std::max(cellHeight, 1)),
      horizontal(std::max(horizontal, 1)),
      vertical(std::max(vertical, 1)),
      cells(size_t(this->horizontal) * size_t(this->vertical), 0) {}

void CGrid::ClearAll() { std::fill(cells.begin(), cells.end(), 0); }

// Blocks the cells that the instance's bounding box covers. Depending on precise and on the
// sprite, either the whole block is marked or each cell is tested against the instance's shape.
// Cells are only ever blocked here, not freed.
void CGrid::AddInstances(CInstance* instance, bool precise) {
    const bool legacy = g_MotionGridHooks.legacyCollision && g_MotionGridHooks.legacyCollision();
    // Shrinks the box slightly so that an edge lying exactly on a cell border does not claim the
    // next cell. With cells of 16 from 0, a right edge of 32 ends in column 1; in legacy mode the
    // margin is 0 and it reaches column 2.
    const float m = legacy ? 0.0f : 0.0001f;
    // The box must be current before its edges are turned into cell bounds below.
    if ((instance->instanceFlags & INSTANCE_BBOX_DIRTY) && g_InstanceServices.computeBoundingBox)
        g_InstanceServices.computeBoundingBox(instance);
    // A box beyond the right or bottom side gives a first index above the last, and the loops do
    // nothing.
    const int32_t firstH = std::max(0, TruncBound((double(instance->bboxLeft) + m - left) / cellWidth));
    const int32_t lastH = std::min(horizontal - 1, TruncBound((double(instance->bboxRight) - m - left) / cellWidth));
    const int32_t firstV = std::max(0, TruncBound((double(instance->bboxTop) + m - top) / cellHeight));
    const int32_t lastV = std::min(vertical - 1, TruncBound((double(instance->bboxBottom) - m - top) / cellHeight));
    bool tested = precise;
    // Even without precise, a sprite of collision kind 2 has its cells tested one by one, provided
    // the instance has no mask of its own.
    if (!tested && instance->maskIndex < 0 && InstanceSprite_Exists(instance->spriteIndex) &&
        g_MotionGridHooks.spriteCollisionKind)
        tested = g_MotionGridHooks.spriteCollisionKind(instance->spriteIndex) == 2;
    for (int32_t h = firstH; h <= lastH; ++h) {
        for (int32_t v = firstV; v <= lastV; ++v) {
            int32_t& cell = Cell(h, v);
            if (!tested) {
                cell = -1;
                continue;
            }
            // Already blocked, so the costly shape test could not change it.
            if (cell == -1) continue;
            // The tested rectangle ends one unit before the next cell: column 1 of width 16 from 0
            // spans 16 to 31.
            const float x1 = float(int64_t(left) + int64_t(h) * cellWidth), y1 = float(int64_t(top) + int64_t(v) * cellHeight);
            const float x2 = float(int64_t(left) + int64_t(h + 1) * cellWidth - 1);
            const float y2 = float(int64_t(top) + int64_t(v + 1) * cellHeight - 1);
            const bool hit = g_MotionGridHooks.instanceRectangle
                                 ? g_MotionGridHooks.instanceRectangle(instance, x1, y1, x2, y2)
                                 : MotionGrid_InstanceRectangle(instance, x1, y1, x2, y2);
            if (hit) cell = -1;
        }
    }
}

// Floods outwards from the start, numbering each cell one above the cell it was reached from,
// until the goal leaves the queue. It then walks back from the goal through falling numbers to
// build the path. It returns false, leaving the path alone, when the goal cannot be reached or
// either end is blocked, outside the grid or not convertible.
bool CGrid::FindPath(CPath* path, float xstart, float ystart, float xgoal, float ygoal, bool allowDiagonal) {
    int32_t sh, sv, gh, gv;
    if (!path || !CellOf(xstart, left, cellWidth, &sh) || !CellOf(ystart, top, cellHeight, &sv) ||
        !CellOf(xgoal, left, cellWidth, &gh) || !CellOf(ygoal, top, cellHeight, &gv))
        return false;
    if (!Inside(sh, sv) || !Inside(gh, gv) || Cell(sh, sv) < 0 || Cell(gh, gv) < 0) return false;

    SearchQueue& queue = SearchRing();
    // The start counts as 1 and not 0, so the flood does not take it for a free cell and the
    // clean-up at the end finds it.
    Cell(sh, sv) = 1;
    queue.Clear();
    // A cell index is h times vertical plus v, undone below by division and remainder. It must
    // match the layout behind Cell, since cells is also read with it directly.
    queue.Push(sh * vertical + sv);
    const int32_t goal = gh * vertical + gv;
    auto freeAt = [&](int32_t h, int32_t v) { return Inside(h, v) && Cell(h, v) == 0; };
    bool found = false;
    while (queue.count > 0) {
        const int32_t at = queue.Pop();
        if (at == goal) {
            found = true;
            break;
        }
        const int32_t x = at / vertical, y = at % vertical;
        const int32_t next = cells[size_t(at)] + 1;
        // All neighbours are checked before any is numbered. Numbering the sides first would make
        // them non-zero and so rule out the diagonals.
        const bool l = freeAt(x - 1, y), r = freeAt(x + 1, y), u = freeAt(x, y - 1), d = freeAt(x, y + 1);
        bool dl = false, ul = false, dr = false, ur = false;
        if (allowDiagonal) {
            // A diagonal needs both cells beside it free, so a path does not cut the corner of a
            // blocked cell. Free means 0 here, so a side cell that is already numbered rules it
            // out as well.
            dl = d && l && freeAt(x - 1, y + 1);
            ul = u && l && freeAt(x - 1, y - 1);
            dr = d && r && freeAt(x + 1, y + 1);
            ur = u && r && freeAt(x + 1, y - 1);
        }
        auto push = [&](bool noted, int32_t h, int32_t v) {
            if (!noted) return;
            // A cell is numbered when it is queued and not when it is taken out, so it enters the
            // queue only once.
            Cell(h, v) = next;
            queue.Push(h * vertical + v);
        };
        push(l, x - 1, y);
        push(r, x + 1, y);
        push(u, x, y - 1);
        push(d, x, y + 1);
        push(dl, x - 1, y + 1);
        push(ul, x - 1, y - 1);
        push(dr, x + 1, y + 1);
        push(ur, x + 1, y - 1);
    }

    if (found) {
        // Goal to start, reversed at the end; the path takes the points in one go.
        std::vector<CPath::Point> points{{xgoal, ygoal, 100}};
        int32_t x = gh, y = gv;
        // Outside the grid gives -2, which neither matches a wanted number nor passes the corner
        // check.
        auto valueAt = [&](int32_t h, int32_t v) { return Inside(h, v) ? Cell(h, v) : -2; };
        while (x != sh || y != sv) {
            // Three cells in a row are numbered 1, 2 and 3, so the walk from the goal looks for 2
            // and then 1. If start and goal share a cell the loop does not run and the path has
            // just two points.
            const int32_t want = Cell(x, y) - 1;
            static constexpr int32_t kOrthogonal[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
            static constexpr int32_t kDiagonal[4][2] = {{-1, 1}, {1, 1}, {-1, -1}, {1, -1}};
            bool moved = false;
            // Straight neighbours come first, so a diagonal is used only when none of them holds
            // the wanted number.
            for (const auto& o : kOrthogonal) {
                if (valueAt(x + o[0], y + o[1]) == want) {
                    x += o[0];
                    y += o[1];
                    moved = true;
                    break;
                }
            }
            if (!moved && allowDiagonal) {
                for (const auto& o : kDiagonal) {
                    if (valueAt(x + o[0], y + o[1]) == want && valueAt(x + o[0], y) >= 0 && valueAt(x, y + o[1]) >= 0) {
                        x += o[0];
                        y += o[1];
                        moved = true;
                        break;
                    }
                }
            }
            if (!moved) break;  // cannot happen on a flooded grid; never loop forever
            // Cells in between contribute their centre, such as (24, 8) for cell (1, 0) of size
            // 16. The start cell is skipped because the exact start coordinates are added after
            // the loop.
            if (x != sh || y != sv)
                points.push_back({float(int64_t(left) + int64_t(x) * cellWidth) + float(cellWidth) * 0.5f,
                                  float(int64_t(top) + int64_t(y) * cellHeight) + float(cellHeight) * 0.5f, 100});
        }
        points.push_back({xstart, ystart, 100});
        std::reverse(points.begin(), points.end());
        // Passes the path's own precision back in, so loading the new points keeps it.
        path->LoadFromRecord(0, false, path->GetPrecision(), std::move(points));
    }
    // Removes the step counts whether or not a path was found; left behind, they would not read as
    // free in the next search. Blocked cells are negative and stay.
    for (int32_t& cell : cells)
        if (cell > 0) cell = 0;
    return found;
}

// --- the table ---

int32_t MotionGrid_Create(int32_t left, int32_t top, int32_t horizontal, int32_t vertical, int32_t cellWidth,
                          int32_t cellHeight) {
    // The cell count is a 32-bit number: a grid with more cells than it can hold is refused.
    const int64_t cellCount = int64_t(std::max(horizontal, 1)) * int64_t(std::max(vertical, 1));
    // Uses the same minimum of 1 as the constructor, so the product is the real cell count. 50000
    // by 50000 is 2500000000, above the 32-bit maximum, and gives -1.
    if (cellCount > INT32_MAX) {
        DebugConsole_Output("mp_grid_create :: a grid of %d x %d cells is too large\n", horizontal, vertical);
        return -1;
    }
    auto& table = GridTable();
    // Takes the first empty slot, so the index of a destroyed grid can be handed out again.
    size_t slot = 0;
    while (slot < table.size() && table[slot].grid) ++slot;
    if (slot == table.size()) table.emplace_back();
    table[slot].grid = std::make_unique<CGrid>(left, top, horizontal, vertical, cellWidth, cellHeight);
    table[slot].serial = ++g_serial;
    return int32_t(slot);
}

void MotionGrid_Destroy(int32_t index) {
    // Empties the slot but keeps it in the table, so the indices of the other grids stay valid.
    if (MotionGrid_Find(index)) GridTable()[size_t(index)].grid.reset();
}

void MotionGrid_DestroyAll() { GridTable().clear(); }

// Gives null for an index outside the table or an emptied slot. The pointer is borrowed and lasts
// only until the grid is destroyed.
CGrid* MotionGrid_Find(int32_t index) {
    auto& table = GridTable();
    if (index < 0 || size_t(index) >= table.size()) return nullptr;
    return table[size_t(index)].grid.get();
}

void MotionGrid_AddCell(int32_t index, int32_t h, int32_t v) {
    CGrid* g = MotionGrid_Find(index);
    if (g && g->Inside(h, v)) g->Cell(h, v) = -1;
}

void MotionGrid_ClearCell(int32_t index, int32_t h, int32_t v) {
    CGrid* g = MotionGrid_Find(index);
    if (g && g->Inside(h, v)) g->Cell(h, v) = 0;
}

int32_t MotionGrid_GetCell(int32_t index, int32_t h, int32_t v) {
    CGrid* g = MotionGrid_Find(index);
    // Outside the grid, or without one, the answer is the same -1 as for a blocked cell.
    return g && g->Inside(h, v) ? g->Cell(h, v) : -1;
}

void MotionGrid_AddRectangle(int32_t index, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    FillRectangle(index, x1, y1, x2, y2, -1);
}

void MotionGrid_ClearRectangle(int32_t index, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    FillRectangle(index, x1, y1, x2, y2, 0);
}

void MotionGrid_ClearAll(int32_t index) {
    if (CGrid* g = MotionGrid_Find(index)) g->ClearAll();
}

void MotionGrid_AddInstance(int32_t index, CInstance* instance, bool precise) {
    // The null check belongs here because AddInstances dereferences the instance unchecked.
    if (CGrid* g = MotionGrid_Find(index); g && instance) g->AddInstances(instance, precise);
}

bool MotionGrid_FindPath(int32_t index, CPath* path, float xstart, float ystart, float xgoal, float ygoal,
                         bool allowDiagonal) {
    CGrid* g = MotionGrid_Find(index);
    return g && g->FindPath(path, xstart, ystart, xgoal, ygoal, allowDiagonal);
}

// Lists one rectangle per cell, column by column. The right and bottom edges are those of the next
// cell, so neighbours share a border, unlike the cells tested in AddInstances.
std::vector<MotionGridRect> MotionGrid_DrawRects(int32_t index) {
    std::vector<MotionGridRect> rects;
    CGrid* g = MotionGrid_Find(index);
    if (!g) return rects;
    for (int32_t h = 0; h < g->horizontal; ++h)
        for (int32_t v = 0; v < g->vertical; ++v)
            rects.push_back({float(int64_t(g->left) + int64_t(h) * g->cellWidth),
                             float(int64_t(g->top) + int64_t(v) * g->cellHeight),
                             float(int64_t(g->left) + int64_t(h + 1) * g->cellWidth),
                             float(int64_t(g->top) + int64_t(v + 1) * g->cellHeight), g->Cell(h, v) == -1 ? 255u : 32768u});
    return rects;
}

void MotionGrid_Draw(int32_t index) {
    if (!g_MotionGridHooks.drawRectangle) return;
    for (const MotionGridRect& r : MotionGrid_DrawRects(index))
        g_MotionGridHooks.drawRectangle(r.x1, r.y1, r.x2, r.y2, r.colour);
}

// With grids in slots 0 and 2 of a table of three, this gives a count of 2, a highest index of 2
// and a length of 3. An empty table gives 0, -1 and 0.
void MotionGrid_Stats(int32_t* count, int32_t* maxIndex, int32_t* tableLength) {
    auto& table = GridTable();
    *count = 0;
    *maxIndex = -1;
    for (size_t i = 0; i < table.size(); ++i) {
        if (!table[i].grid) continue;
        ++*count;
        *maxIndex = int32_t(i);
    }
    *tableLength = int32_t(table.size());
}

// --- data-structure grids ---

namespace mp_grid_cpp {

bool DsGridSize(int32_t dsGrid, int32_t* width, int32_t* height) {
    const CDS_Grid* grid = g_DsGrids.Get(dsGrid);
    if (!grid) return false;
    *width = grid->width;
    *height = grid->height;
    return true;
}

// The cell's value (a borrowed pointer), or null.
RValue* DsGridCell(int32_t dsGrid, int32_t x, int32_t y) {
    CDS_Grid* grid = g_DsGrids.Get(dsGrid);
    return grid && grid->Inside(x, y) ? grid->Cell(x, y) : nullptr;
}

// Stores a number, releasing the old value (through the collector's write barrier).
void DsGridSetNumber(int32_t dsGrid, int32_t x, int32_t y, double value) {
    CDS_Grid* grid = g_DsGrids.Get(dsGrid);
    if (!grid || !grid->Inside(x, y)) return;
    RValue number;
    number.InitReal(value);
    grid->StoreCell(grid->Cell(x, y), number);
}

}  // namespace mp_grid_cpp
using namespace mp_grid_cpp;

// Converts each value to blocked or free, by the truth of the function's answer or, without a
// function, by whether the number differs from 0. An early return keeps the cells already written.
void MotionGrid_FromDsGrid(int32_t index, int32_t dsGrid, const RValue* function) {
    CGrid* g = MotionGrid_Find(index);
    int32_t width = 0, height = 0;
    if (!g || !DsGridSize(dsGrid, &width, &height)) {
        Script_RuntimeError("ds_grid_to_mp_grid :: Invalid source or destination grid");
        return;
    }
    if (width != g->horizontal || height != g->vertical) {
        Script_RuntimeError("ds_grid_to_mp_grid :: Error, grid sizes do not match");
        return;
    }
    // Remembers which grid this is, as script code called below may destroy it and create another
    // under the same index.
    const uint64_t serial = GridTable()[size_t(index)].serial;
    const bool withFunction = function && function->Kind() == VALUE_OBJECT && function->obj && function->obj->IsMethod();
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            // Looked up afresh for each cell, since a pointer kept across a script call could be
            // stale.
            const RValue* cell = DsGridCell(dsGrid, x, y);
            if (!cell) return;
            bool blocked;
            if (withFunction) {
                RValue args[3];
                args[0].CopyInto(*cell);
                args[1].InitReal(x);
                args[2].InitReal(y);
                RValue result;
                result.InitUndefined();
                Method_CallIfMethod(nullptr, nullptr, &result, *function, 3, args);
                blocked = RValue_ToBool(result);
                result.Free();
                args[0].Free();
                // The function may have destroyed or resized either grid: write only to the
                // grid this conversion began with, at its size.
                int32_t w = 0, h = 0;
                // The lookup comes first, so the serial is read only when the index is still in
                // the table. Comparing the pointer alone is not enough, because a new grid may be
                // given the same address.
                if (MotionGrid_Find(index) != g || GridTable()[size_t(index)].serial != serial ||
                    !DsGridSize(dsGrid, &w, &h) || w != width || h != height)
                    return;
            } else {
                const double value = RValue_ToReal(*cell);
                blocked = value != 0;  // NaN too
            }
            g->Cell(x, y) = blocked ? -1 : 0;
        }
    }
}

void MotionGrid_ToDsGrid(int32_t index, int32_t dsGrid) {
    CGrid* g = MotionGrid_Find(index);
    int32_t width = 0, height = 0;
    if (!g || !DsGridSize(dsGrid, &width, &height)) {
        Script_RuntimeError("Invalid source or destination grid");
        return;
    }
    // Equal sizes keep each g->Cell access below inside the grid, as the loops run over the other
    // grid's width and height.
    if (width != g->horizontal || height != g->vertical) {
        Script_RuntimeError("Error, grid sizes do not match (mp_grid_to_ds_grid) ");
        return;
    }
    // Writes the raw cell values, so blocked cells arrive as -1 and free ones as 0.
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) DsGridSetNumber(dsGrid, x, y, double(g->Cell(x, y)));
}
