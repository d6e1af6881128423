// Vector, mouse_offset and shader_set_draw_area: positions read with their offsets, the lean
// away from the real pointer, and the draw-area shader set with its rectangle in order.
#include <cmath>

#include "tests/game/ui/ui_world.h"

namespace game_test {
namespace position_test {

using namespace zvs;

using Position = UiWorld;

// SetPose replaces only the base, while GetX and GetY add the offset at each read: base 30, 40
// with offset 5, -3 reads 35, 37.
TEST_F(Position, VectorReadsItsBaseAndOffsetAndSetPoseKeepsTheOffset) {
    Value vec = New(script<"Vector">, 10, 20);
    EXPECT_EQ(vec.Call(v<"GetX">).AsReal(), 10);
    EXPECT_EQ(vec.Call(v<"GetY">).AsReal(), 20);
    vec.Call(v<"SetPose">, 30, 40);
    EXPECT_EQ(vec.Call(v<"GetX">).AsReal(), 30);
    EXPECT_EQ(vec.Call(v<"GetY">).AsReal(), 40);
    vec[v<"xOffset">] = 5;
    vec[v<"yOffset">] = -3;
    EXPECT_EQ(vec.Call(v<"GetX">).AsReal(), 35);
    EXPECT_EQ(vec.Call(v<"GetY">).AsReal(), 37);
    vec.Call(v<"SetPose">, 0, 0);
    EXPECT_EQ(vec.Call(v<"GetX">).AsReal(), 5);  // the offset stays
}

// The result is half the square root of the distance, positive when the pointer lies below the
// position: pointer 0 at position 100 gives sqrt(100) / 2 = 5, pointer 200 gives -5.
TEST_F(Position, MouseOffsetLeansAwayFromThePointerBySquareRootOfTheDistance) {
    struct Case {
        int32_t pointerX, pointerY;
        double position;
        bool horizontal;
        double expected;
    };
    // The unused coordinate also differs from the position, so reading the wrong axis fails even
    // the zero cases.
    const Case cases[] = {
        {100, 7, 100, true, 0},  {0, 7, 100, true, 5},     {200, 7, 100, true, -5},
        {0, 7, 400, true, 10},   {300, 50, 50, false, 0},  {300, 0, 50, false, std::sqrt(50.0) / 2},
        {50, 150, 50, false, -5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pointer " << c.pointerX << "," << c.pointerY << " position " << c.position);
        MoveTo(c.pointerX, c.pointerY);
        EXPECT_NEAR(Call(script<"mouse_offset">, c.position, c.horizontal).AsReal(), c.expected, 1e-12);
    }
}

TEST_F(Position, DrawAreaLooksUpTheUniformSetsTheShaderThenItsFourBorders) {
    // The second round would record two calls instead of three if the uniform's handle were kept
    // from the first.
    for (int32_t round = 0; round < 2; ++round) {
        Draws().clear();
        Call(script<"shader_set_draw_area">, 10, 20, 110, 220);
        // Stops the test here on a wrong count, since the indexing below needs all three entries.
        ASSERT_EQ(Draws().size(), 3u);
        EXPECT_EQ(Draws()[0].what, "shader_get_uniform");  // asked again on every call
        EXPECT_EQ(Draws()[0].args[0], 9);
        EXPECT_EQ(Draws()[0].text, "u_borders");
        EXPECT_EQ(Draws()[1].what, "shader_set");
        EXPECT_EQ(Draws()[1].args, (std::vector<double>{9}));
        EXPECT_EQ(Draws()[2].what, "shader_set_uniform_f");
        // The leading 7 is the handle FakeGetUniform returned; the rectangle follows in argument
        // order.
        EXPECT_EQ(Draws()[2].args, (std::vector<double>{7, 10, 20, 110, 220}));
    }
}

}  // namespace position_test
}  // namespace game_test
