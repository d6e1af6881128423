// Planning and path lookups (beside Lua 5.4: bench/compare_lua_planning.sh, its peer in
// bench/lua/planning.lua):
//   grid_path_100x100    one mp_grid_path search with diagonals across a 100 x 100 grid of
//                        16-pixel cells whose every tenth column is a wall with one gap, corner to
//                        corner, written into a path
//   path_position_1000   one position lookup on a straight open path of 1,000 points, at
//                        fractions stepping through the path
#include <benchmark/benchmark.h>

#include "runner/instance/mp_grid.h"
#include "runner/instance/path.h"

namespace {

constexpr int32_t kCells = 100;
constexpr int32_t kCellSize = 16;

void BM_GridPath(benchmark::State& state) {
    const int32_t grid = MotionGrid_Create(0, 0, kCells, kCells, kCellSize, kCellSize);
    // Walls on columns 9, 19, ... 89; the gap alternates between the top and bottom rows.
    for (int32_t h = 9; h < kCells - 10; h += 10)
        for (int32_t v = 0; v < kCells; ++v)
            if (v != ((h / 10) % 2 ? 0 : kCells - 1)) MotionGrid_AddCell(grid, h, v);
    CPath path;
    const float corner = float(kCells * kCellSize - kCellSize / 2);
    for (auto _ : state) {
        const bool found = MotionGrid_FindPath(grid, &path, 8, 8, corner, corner, true);
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
    MotionGrid_DestroyAll();
}
BENCHMARK(BM_GridPath)->Name("grid_path_100x100");

void BM_PathPosition(benchmark::State& state) {
    CPath path;
    path.SetClosed(false);
    for (int32_t i = 0; i < 1000; ++i) path.AddPoint(float(i * 3), float((i % 7) * 2), 100);
    float t = 0;
    for (auto _ : state) {
        const CPath::ComputedPoint p = path.GetPosition(t);
        benchmark::DoNotOptimize(p);
        t += 0.000377f;
        if (t > 1) t -= 1;
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_PathPosition)->Name("path_position_1000");

}  // namespace
