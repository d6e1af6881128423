// The meat pit's room: the backdrop tiled, the wall in a pass of its own that moves at a fifth of
// the scroll, then at full speed the floor's decoration in front of it with the floor and bottom
// strips, each column one frame; last the doors.
#include <algorithm>
#include <cstdlib>
#include <initializer_list>

#include "runner/script/game_api/game_api.h"

namespace level {

using namespace zvs;

namespace meat_pit_room_cpp {
constexpr int32_t kTiledBackdrop = 989;
constexpr int32_t kWhite = 16777215;
constexpr int32_t kColumnsAhead = 10;
constexpr double kWallDepth = 0.2;
// The decoration of each floor's room; a DrawFloor past the table keeps the last.
constexpr int32_t kDecoration[] = {54, 1124, 1003, 979, 1114, 619};
constexpr int32_t kDecorations = int32_t(sizeof kDecoration / sizeof kDecoration[0]);
}  // namespace meat_pit_room_cpp

// DrawRoom(): the level's Draw.
ZVS_FUNCTION_OF(LevelMeatPit, DrawRoom) {
    using namespace meat_pit_room_cpp;
    self.Call(v<"SetDrawStat">);
    Call(fn<"draw_sprite_tiled_ext">, kTiledBackdrop, 1, 0, 0, 1, 1, kWhite, 1);
    const Value m = Call(fn<"min">, self[v<"wall_width">], self[v<"floor_width">], self[v<"bottom_width">]);
    const Value frames = self[v<"random_index">];
    const Value x = self[v<"draw_x">], y = self[v<"draw_y">];
    const Value end = Value(kColumnsAhead) - x / m;
    for (int32_t i = -2; Value(i) < end; ++i) {
        const Value frame = frames[std::abs(i) % frames.Length()];
        Call(fn<"draw_sprite">, self[v<"cur_spr_wall">], frame, x * kWallDepth + Value(self[v<"wall_width">]) * i, y);
    }
    const int32_t drawFloor = std::clamp(Value(self[v<"DrawFloor">]).AsInt32(), 0, kDecorations - 1);
    const int32_t decoration = kDecoration[drawFloor];
    const Value w = Call(fn<"sprite_get_width">, decoration);
    for (int32_t i = -2; Value(i) < end; ++i) {
        const Value frame = frames[std::abs(i) % frames.Length()];
        Call(fn<"draw_sprite">, decoration, frame, x + w * i, y);
        Call(fn<"draw_sprite">, self[v<"cur_spr_floor">], frame, x + Value(self[v<"floor_width">]) * i, y + Value(self[v<"wall_height">]));
        Call(fn<"draw_sprite">, self[v<"cur_spr_bottom">], frame, x + Value(self[v<"bottom_width">]) * i,
             y + Value(self[v<"wall_height">]) + Value(self[v<"floor_height">]));
    }
    for (const VarName* door : std::initializer_list<const VarName*>{&v<"cur_spr_front_door">, &v<"cur_spr_back_door">, &v<"cur_spr_door">})
        Call(fn<"draw_sprite">, self[*door], 0, x, y);
}

}  // namespace level
