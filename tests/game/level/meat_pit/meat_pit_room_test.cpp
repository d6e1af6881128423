// The meat pit's room: the backdrop, the wall in a pass of its own from two columns left of the
// background to ten widths past the view at a fifth of the background's shift, then at its full
// shift the floor's decoration (stepping by its own width) with the floor and bottom strips, a
// column's frame that of its mirror column; last the doors at the background's place.
#include <cstdio>
#include <cstdlib>
#include <map>
#include <vector>

#include "tests/game/level/meat_pit/meat_pit_world.h"

namespace game_test {
namespace meat_pit_room_test {

using namespace zvs;

// Every strip is g_width wide and high but the decorations, each a width of its own.
double g_width = 100;
const std::map<int, double> kDecorationWidths = {{54, 30}, {1124, 31}, {1003, 32}, {979, 33}, {1114, 34}, {619, 35}};
void Width(RValue& result, QZObjectBase*, QZObjectBase*, int32_t, RValue* args) {
    const auto found = kDecorationWidths.find(int(args[0].AsReal()));
    result.InitReal(found == kDecorationWidths.end() ? g_width : found->second);
}
void Height(RValue& result, QZObjectBase*, QZObjectBase*, int32_t, RValue*) { result.InitReal(g_width); }
void Tiled(RValue& result, QZObjectBase*, QZObjectBase*, int32_t, RValue*) { result.InitUndefined(); }

class MeatPitRoom : public MeatPitWorld {};

TEST_F(MeatPitRoom, TheWallMovesSlowerBehindTheDecorationsAndStrips) {
    Function_Replace("sprite_get_width", Width);
    Function_Replace("sprite_get_height", Height);
    Function_Replace("draw_sprite_tiled_ext", Tiled);
    struct Row {
        double backgroundX, width;
        int32_t drawFloor, last;  // the columns drawn: -2 to last
        int wall, decoration, floor, backDoor, door;
    };
    const Row rows[] = {{0, 100, 0, 9, 456, 54, 1085, 500, 849},
                        {250, 100, 1, 7, 456, 1124, 1085, 500, 560},
                        {100, 50, 2, 7, 456, 1003, 1085, 500, 383},
                        {-300, 100, 3, 12, 456, 979, 1231, 500, 400},
                        {0, 100, 4, 9, 456, 1114, 184, 500, 1252},
                        {0, 64, 5, 9, 1077, 619, 184, 274, 901},
                        {0, 64, 7, 9, 1077, 619, 184, 274, 901}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.drawFloor);
        g_width = row.width;
        Value(Obj{First(11)})[v<"x">] = row.backgroundX;
        Build(3);
        const Value level = Level();
        level[v<"DrawFloor">] = row.drawFloor;
        Drawn();
        level.Call(v<"Draw">);
        const std::vector<Drawing> drawn = Draws(Drawn());
        const int32_t columns = row.last + 3;
        ASSERT_EQ(drawn.size(), size_t(4 * columns + 3));
        const Value frames = level[v<"random_index">];
        const double y = 40, w = kDecorationWidths.at(row.decoration);
        for (int32_t c = 0; c < columns; ++c) {
            const int32_t i = c - 2;
            SCOPED_TRACE(i);
            const int frame = Value(frames[std::abs(i) % 10]).AsInt32();
            const Drawing& wall = drawn[size_t(c)];
            EXPECT_EQ(wall.sprite, row.wall);
            EXPECT_EQ(wall.frame, frame);
            EXPECT_EQ(wall.x, row.backgroundX * 0.2 + row.width * i);
            EXPECT_EQ(wall.y, y);
            const Drawing* front = &drawn[size_t(columns + 3 * c)];
            const int sprites[] = {row.decoration, row.floor, 1087};
            const double xs[] = {row.backgroundX + w * i, row.backgroundX + row.width * i, row.backgroundX + row.width * i};
            const double ys[] = {y, y + row.width, y + 2 * row.width};
            for (int32_t k = 0; k < 3; ++k) {
                EXPECT_EQ(front[k].sprite, sprites[k]) << k;
                EXPECT_EQ(front[k].frame, frame) << k;
                EXPECT_EQ(front[k].x, xs[k]) << k;
                EXPECT_EQ(front[k].y, ys[k]) << k;
            }
        }
        const Drawing* doors = &drawn[size_t(4 * columns)];
        const int expected[] = {376, row.backDoor, row.door};
        for (int32_t k = 0; k < 3; ++k) {
            EXPECT_EQ(doors[k].sprite, expected[k]);
            EXPECT_EQ(doors[k].frame, 0);
            EXPECT_EQ(doors[k].x, row.backgroundX);
            EXPECT_EQ(doors[k].y, 40);
        }
    }
}

}  // namespace meat_pit_room_test
}  // namespace game_test
