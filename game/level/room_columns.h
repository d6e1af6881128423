// The room drawing of the levels whose wall lies further back than its floor, under an overlay:
// the backdrop tiled, then columns from two widths left of the background to ten widths past the
// view, each one frame of the level's tile sequence: the wall (moving at depth times the
// background's shift), the overlay over it, the floor strip and the bottom strip; last the doors.
// The helper takes the calling function's frame, so that what it draws is drawn by that level's
// code.
#pragma once

#include <cstdlib>
#include <initializer_list>

#include "runner/script/game_api/game_api.h"

namespace level::room_columns {

constexpr int32_t kTiledBackdrop = 989;
constexpr int32_t kWhite = 16777215;
constexpr int32_t kColumnsAhead = 10;

// overlayFrame: the overlay's frame, or negative for the column's own frame.
template <class F>
void DrawOverlaidColumns(F& f, double wallDepth, int32_t overlay, int32_t overlayFrame) {
    using namespace zvs;
    f.self.Call(v<"SetDrawStat">);
    f.Call(fn<"draw_sprite_tiled_ext">, kTiledBackdrop, 1, 0, 0, 1, 1, kWhite, 1);
    const Value w = f.Call(fn<"min">, f.self[v<"wall_width">], f.self[v<"floor_width">], f.self[v<"bottom_width">]);
    const Value frames = f.self[v<"random_index">];
    for (int32_t i = -2; Value(i) < Value(kColumnsAhead) - Value(f.self[v<"draw_x">]) / w; ++i) {
        // The runtime's own remainder: an empty sequence is a script error, not a crash.
        const Value frame = frames[(Value(std::abs(i)) % frames.Length()).AsInt32()];
        const Value x = f.self[v<"draw_x">];
        Value y = f.self[v<"draw_y">];
        f.Call(fn<"draw_sprite">, f.self[v<"cur_spr_wall">], frame, x * wallDepth + Value(f.self[v<"wall_width">]) * i, y);
        f.Call(fn<"draw_sprite">, overlay, overlayFrame < 0 ? frame : Value(overlayFrame), x + Value(f.self[v<"wall_width">]) * i, y);
        y += f.self[v<"wall_height">];
        f.Call(fn<"draw_sprite">, f.self[v<"cur_spr_floor">], frame, x + Value(f.self[v<"floor_width">]) * i, y);
        y += f.self[v<"floor_height">];
        f.Call(fn<"draw_sprite">, f.self[v<"cur_spr_bottom">], frame, x + Value(f.self[v<"bottom_width">]) * i, y);
    }
    for (const VarName* door : std::initializer_list<const VarName*>{&v<"cur_spr_front_door">, &v<"cur_spr_back_door">, &v<"cur_spr_door">})
        f.Call(fn<"draw_sprite">, f.self[*door], 0, f.self[v<"draw_x">], f.self[v<"draw_y">]);
}

}  // namespace level::room_columns
