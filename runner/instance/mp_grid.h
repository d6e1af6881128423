// Motion-planning grids: a rectangle of the room in equal cells, each free (0) or blocked (-1),
// and the breadth-first search for the fewest-steps chain of cells between two points, written
// into a path. Grids live in a table by index until destroyed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class CInstance;
class CPath;
struct RValue;

class CGrid {
public:
    // Sizes below 1 are raised to 1: the users of a grid divide by its cell sizes and index
    // its cells by its counts.
    CGrid(int32_t left, int32_t top, int32_t horizontal, int32_t vertical, int32_t cellWidth, int32_t cellHeight);
    virtual ~CGrid() = default;

    void AddInstances(CInstance* instance, bool precise);
    bool FindPath(CPath* path, float xstart, float ystart, float xgoal, float ygoal, bool allowDiagonal);
    void ClearAll();

    bool Inside(int32_t h, int32_t v) const { return h >= 0 && h < horizontal && v >= 0 && v < vertical; }
    int32_t& Cell(int32_t h, int32_t v) { return cells[size_t(h) * size_t(vertical) + size_t(v)]; }

    int32_t left, top, cellWidth, cellHeight, horizontal, vertical;
    std::vector<int32_t> cells;  // column by column: (h, v) at h * vertical + v
};

int32_t MotionGrid_Create(int32_t left, int32_t top, int32_t horizontal, int32_t vertical, int32_t cellWidth,
                          int32_t cellHeight);
void MotionGrid_Destroy(int32_t index);
void MotionGrid_DestroyAll();
CGrid* MotionGrid_Find(int32_t index);
void MotionGrid_AddCell(int32_t index, int32_t h, int32_t v);
void MotionGrid_ClearCell(int32_t index, int32_t h, int32_t v);
int32_t MotionGrid_GetCell(int32_t index, int32_t h, int32_t v);
void MotionGrid_AddRectangle(int32_t index, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void MotionGrid_ClearRectangle(int32_t index, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void MotionGrid_ClearAll(int32_t index);
void MotionGrid_AddInstance(int32_t index, CInstance* instance, bool precise);
bool MotionGrid_FindPath(int32_t index, CPath* path, float xstart, float ystart, float xgoal, float ygoal,
                         bool allowDiagonal);
// The filled rectangles a drawing of the grid is made of: red (255) blocked, green (0x008000) not.
struct MotionGridRect {
    float x1, y1, x2, y2;
    uint32_t colour;
};
std::vector<MotionGridRect> MotionGrid_DrawRects(int32_t index);
void MotionGrid_Draw(int32_t index);
// Live grids, the highest index in use (-1 when none) and the table length.
void MotionGrid_Stats(int32_t* count, int32_t* maxIndex, int32_t* tableLength);

// Conversions with data-structure grids (script errors for bad indices and other sizes). With a
// callable function, each cell's value goes through it (value, x, y) and a true result blocks.
void MotionGrid_FromDsGrid(int32_t grid, int32_t dsGrid, const RValue* function);
void MotionGrid_ToDsGrid(int32_t grid, int32_t dsGrid);

// What grids use of others: a sprite's collision kind and the drawing of mp_grid_draw (neither
// filled yet: no sprite counts as a rotated rectangle, nothing is drawn) and the legacy collision
// option (null: float boxes). A null hook answers as if the neighbour did not exist. The precise
// test of an instance against a cell is the collision module's, unless a test puts its own in
// its place. Data-structure grids are read straight from the ds module.
// The real routines behind the hooks below (a test may replace a hook with its own).
bool MotionGrid_InstanceRectangle(CInstance* instance, float x1, float y1, float x2, float y2);
int32_t MotionGrid_SpriteCollisionKind(int32_t sprite);
void MotionGrid_DrawRectangle(float x1, float y1, float x2, float y2, uint32_t colour);
struct MotionGridHooks {
    bool (*instanceRectangle)(CInstance* instance, float x1, float y1, float x2, float y2) = MotionGrid_InstanceRectangle;
    int32_t (*spriteCollisionKind)(int32_t sprite) = MotionGrid_SpriteCollisionKind;  // 2: rotated rectangle
    void (*drawRectangle)(float x1, float y1, float x2, float y2, uint32_t colour) = MotionGrid_DrawRectangle;
    // Whether the legacy collision option is on (integer boxes, no margin).
    bool (*legacyCollision)() = nullptr;
};
extern MotionGridHooks g_MotionGridHooks;
