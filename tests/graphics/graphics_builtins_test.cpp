// The colour, draw-state, matrix, lighting and GPU state built-ins called as compiled code calls
// them: their answers, the state they leave, and the texts of their errors.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "runner/ds/ds_map.h"
#include "runner/graphics/colour.h"
#include "runner/graphics/draw_builtins.h"
#include "runner/graphics/draw_primitives.h"
#include "runner/graphics/gpu_state_builtins.h"
#include "runner/graphics/graphics_builtin_support.h"
#include "runner/graphics/graphics_depth.h"
#include "runner/graphics/light_state.h"
#include "runner/graphics/matrix_builtins.h"
#include "runner/graphics/state_manager.h"
#include "runner/script/value/ref_array.h"
#include "runner/script/value/ref_string.h"
#include "tests/graphics/graphics_fixture.h"
#include "tests/support/builtin_call.h"
#include "tests/support/runtime_harness.h"

namespace graphics_builtins_test {

// Two ways to a built-in: Run takes the routine's pointer, while Call and Error take its script
// name and so need the table that SetUp fills. Draws land in the device inherited from
// GraphicsTest.
class GraphicsBuiltinsTest : public GraphicsTest, public BuiltinCaller {
protected:
    // The base goes first: it sets the device and deletes the texture records, so a white texture
    // made before it would be lost. The draw colour and matrix state are module globals and are
    // put back here for each test.
    void SetUp() override {
        GraphicsTest::SetUp();
        runtime.emplace(&clock);
        GR_CreateWhiteTexture();
        Draw_ResetColour();
        MatrixBuiltins_Reset();
        // True registers the full set. The last test passes false and finds the gpu_ and
        // matrix_stack_ names gone.
        Matrix_RegisterFunctionsFor(true);
    }
    // Undoes SetUp from the inside out: values go while the runtime still stands, and the runtime
    // goes before the base takes the device away. Depth is reset because one test leaves it at
    // 20000.
    void TearDown() override {
        Release();
        Draw_ResetColour();
        DrawBuiltins_Reset();
        MatrixBuiltins_Reset();
        GR_SetDepth(0);
        runtime.reset();
        GraphicsTest::TearDown();
    }
    // A routine that is not in this family's table, called directly.
    RValue Run(BuiltinRoutine routine, std::vector<RValue> args = {}) {
        // Undefined beforehand, so a routine that sets no result hands back a defined value.
        RValue result;
        result.InitUndefined();
        routine(result, nullptr, nullptr, int32_t(args.size()), args.data());
        return Keep(result);
    }
    // Builds a script array from plain numbers. Like Run it passes the value through Keep, so
    // tests don't free it; arrays they make by hand with Value_MakeRealArray they free themselves.
    RValue Array(std::vector<double> values) {
        RValue r;
        Value_MakeRealArray(&r, int32_t(values.size()), values.data());
        return Keep(r);
    }
    // Declared before the runtime, which is given its address: members are destroyed in reverse
    // order, so the clock outlives its user.
    FakeClock clock;
    // Optional, so that it can be built in SetUp after the graphics state and destroyed in
    // TearDown before that state goes.
    std::optional<test_support::RuntimeHarness> runtime;
    // Constructed with the fixture, so it already stands when SetUp registers the built-ins.
    FunctionTableScope table_;
};

// --- colours ---

TEST_F(GraphicsBuiltinsTest, ColoursPackAndUnpackWithoutMaskingOrClamping) {
    struct Case {
        double r, g, b, expected;
    };
    // The sum is r + g * 256 + b * 65536: blue 255 gives 255 * 65536 = 16711680. Out-of-range
    // parts pass straight through, so red 256 lands on green's lowest bit and red -1 gives -1.
    const Case cases[] = {{255, 0, 0, 255}, {0, 0, 255, 16711680}, {256, 0, 0, 256}, {-1, 0, 0, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(Run(F_MakeColourRgb, {Num(c.r), Num(c.g), Num(c.b)}).real, c.expected) << c.r << " " << c.b;
    // Each getter is given a colour with its own byte full and the others zero, so reading the
    // wrong byte answers 0.
    EXPECT_EQ(Run(F_ColourGetRed, {Num(0x0000ff)}).real, 255);
    EXPECT_EQ(Run(F_ColourGetGreen, {Num(0x00ff00)}).real, 255);
    EXPECT_EQ(Run(F_ColourGetBlue, {Num(0xff0000)}).real, 255);
    EXPECT_EQ(Make_ColourRGB(1, 2, 3), 0x030201);
}

TEST_F(GraphicsBuiltinsTest, HueSaturationAndValueOnTheirByteScales) {
    struct Case {
        uint32_t colour;
        double hue, saturation, value;
    };
    // A full turn of hue is 255: green at 120 degrees is 120 / 360 * 255 = 85 and blue at 240
    // degrees is 170. Grey has no spread between its channels, so hue and saturation are 0, and
    // black must answer zeros although its largest channel is 0.
    const Case cases[] = {{0x0000FF, 0, 255, 255}, {0x00FF00, 85, 255, 255}, {0xFF0000, 170, 255, 255},
                          {0x808080, 0, 0, 128}, {0, 0, 0, 0}};
    for (const Case& c : cases) {
        EXPECT_NEAR(Run(F_ColourGetHue, {Num(c.colour)}).real, c.hue, 1e-4) << std::hex << c.colour;
        EXPECT_NEAR(Run(F_ColourGetSaturation, {Num(c.colour)}).real, c.saturation, 1e-4) << std::hex << c.colour;
        EXPECT_NEAR(Run(F_ColourGetValue, {Num(c.colour)}).real, c.value, 1e-4) << std::hex << c.colour;
    }
}

TEST_F(GraphicsBuiltinsTest, HsvColoursClampTheirInputsAndWrapAFullTurnOfHue) {
    struct Case {
        double h, s, v, expected;
    };
    // Hue 255 is the full turn and gives red again, as 0 does. 300 in each place is cut to 255,
    // with the same result. With no saturation the hue has no effect: 17 and 99 both give the grey
    // 128, 0x808080 = 8421504.
    const Case cases[] = {{0, 255, 255, 255},   {255, 255, 255, 255}, {300, 300, 300, 255},
                          {17, 0, 128, 8421504}, {99, 0, 128, 8421504}, {0, 0, 255, 0xFFFFFF},
                          {85, 255, 255, 0x00FF00}};
    for (const Case& c : cases)
        EXPECT_EQ(Run(F_MakeColourHsv, {Num(c.h), Num(c.s), Num(c.v)}).real, c.expected) << c.h << " " << c.s << " " << c.v;
}

TEST_F(GraphicsBuiltinsTest, MergingRoundsHalvesToEvenAndWrapsOutsideTheRange) {
    struct Case {
        uint32_t a, b;
        double amount, expected;
    };
    // Each channel is a + (b - a) * amount: 255 * 0.5 = 127.5 goes to 128. The amount isn't
    // clamped, so 2 gives 510, whose low byte is 254. In the last case the top byte of the first
    // colour doesn't reach the answer.
    const Case cases[] = {{0, 0xff, 0.5, 128}, {0, 0xff, 2, 254}, {0, 0xFFFFFF, 0.5, 0x808080},
                          {0xFF00FF00, 0x0000FF, 1, 0xFF}};
    for (const Case& c : cases)
        EXPECT_EQ(Run(F_MergeColour, {Num(c.a), Num(c.b), Num(c.amount)}).real, c.expected) << c.amount;
}

TEST_F(GraphicsBuiltinsTest, MultiplyingAndColourBytes) {
    // White leaves the other colour as it is. For two mid greys each channel is 128 * 128 / 255 =
    // 64.25, stored as 64 = 0x40.
    EXPECT_EQ(Colour_Multiply(0xFFFFFF, 0x123456), 0x123456u);
    EXPECT_EQ(Colour_Multiply(0x808080, 0x808080), 0x404040u);
    ColourBytes bytes;
    ColourBytes_Set(&bytes, 1, 2, 3);
    // Red is the lowest byte here too, the same layout as Make_ColourRGB.
    EXPECT_EQ(ColourBytes_ToColour(bytes), 3u * 65536 + 2 * 256 + 1);
}

// --- drawing state ---

TEST_F(GraphicsBuiltinsTest, TheDrawColourAnswersWithoutItsAlpha) {
    // Set before the colour on purpose: the FF in the top byte of the colour that follows must not
    // replace this alpha.
    Run(F_DrawSetAlpha, {Num(0.5)});
    Run(F_DrawSetColour, {Num(0xFF123456)});
    EXPECT_EQ(Run(F_DrawGetColour).real, 0x123456);
    // Alpha is held as a byte: 0.5 * 255 = 127.5 is cut to 127, so what reads back is 127 / 255
    // and not 0.5.
    EXPECT_NEAR(Run(F_DrawGetAlpha).real, 127.0 / 255, 1e-6);
    Run(F_DrawSetCirclePrecision, {Num(30)});
    // 30 comes back as 28, the multiple of four below it.
    EXPECT_EQ(Run(F_DrawGetCirclePrecision).real, 28);
    Run(F_DrawSetSwfAaLevel, {Num(3)});
    EXPECT_EQ(Run(F_DrawGetSwfAaLevel).real, 1);
}

TEST_F(GraphicsBuiltinsTest, OutlineFlagsOfTheFloatReadingShapesCountOnlyAboveZero) {
    // 0.3 is false to the bool reader but above 0 to the float one.
    Run(F_DrawRoundrect, {Num(0), Num(0), Num(20), Num(20), Num(0.3)});
    Run(F_DrawRoundrectExt, {Num(0), Num(0), Num(20), Num(20), Num(4), Num(4), Num(0.3)});
    Run(F_DrawTriangle, {Num(0), Num(0), Num(20), Num(0), Num(0), Num(20), Num(0.3)});
    // Shapes gather in the vertex builder and reach the device's log when a batch ends. Without
    // the flush the last one would still be waiting.
    VertexBuilder_Flush();
    // Three draws, because a triangle list and a line strip can't share a batch and the two strips
    // stay separate.
    ASSERT_EQ(device.draws.size(), 3u);
    // The plain roundrect reads its flag as a bool, so 0.3 counts as false and the shape is
    // filled. The other two read a float and draw outlines.
    EXPECT_EQ(device.draws[0].type, kPrimTriangleList);
    EXPECT_EQ(device.draws[1].type, kPrimLineStrip);
    EXPECT_EQ(device.draws[2].type, kPrimLineStrip);
}

TEST_F(GraphicsBuiltinsTest, AHealthBarBuiltInBlendsItsMiddleColourHalfway) {
    // The amount is 50, with red as the minimum colour and green as the maximum. The two closing
    // false flags leave out the backing and the border, so the bar is the single draw counted
    // below.
    Run(F_DrawHealthbar, {Num(0), Num(0), Num(100), Num(10), Num(50), Num(0), Num(0x0000FF), Num(0x00FF00), Num(0), Num(false), Num(false)});
    VertexBuilder_Flush();
    ASSERT_EQ(device.draws.size(), 1u);
    // 50: exactly the middle, the merge of min and max at one half.
    EXPECT_EQ(reinterpret_cast<const VertexTextured*>(device.draws[0].vertices.data())[0].colour, 0xFF008080u);
}

TEST_F(GraphicsBuiltinsTest, ATexturedPrimitiveWithAValueNamingNoPageIsRefused) {
    // 100 is no page; 100000 is no page either, and a plain number is never taken as an address.
    for (double value : {100.0, 100000.0, 1e12}) {
        RValue args[2] = {Num(4), Num(value)};
        RValue result;
        // Stays empty when nothing is thrown, so a missing refusal fails the comparison below.
        std::string message;
        try {
            F_DrawPrimitiveBeginTexture(result, nullptr, nullptr, 2, args);
        } catch (const QZZVSException& e) {
            message = e.Message();
        }
        EXPECT_EQ(message, "Illegal texture supplied.") << value;
    }
}

TEST_F(GraphicsBuiltinsTest, PixelValuesFollowTheSurfaceFormat) {
    RValue v;
    v.InitReal(0);
    const uint8_t rgba4[2] = {0x0F, 0xF0};  // 0xF00F: alpha and blue full
    // Two bytes, low one first, four bits to a channel. A nibble n widens to n * 17, so F becomes
    // FF, and the answer 4294901760 is 0xFFFF0000: alpha and blue full.
    EXPECT_EQ(Graphics_PixelToValue(&v, rgba4, 11), 1);
    EXPECT_EQ(v.real, 4294901760.0);
    // 0x0007 puts 7 in the blue nibble: 7 * 17 = 119, moved to blue's place in bits 16 to 23.
    const uint8_t seven[2] = {0x07, 0x00};
    Graphics_PixelToValue(&v, seven, 11);
    EXPECT_EQ(v.real, double(119u << 16));
    const uint8_t rgba8[4] = {1, 2, 3, 4};
    Graphics_PixelToValue(&v, rgba8, 6);
    // The four bytes are taken as they lie, the first one lowest: 1, 2, 3, 4 read as 0x04030201.
    EXPECT_EQ(v.real, double(0x04030201u));
    const uint8_t half[2] = {0x00, 0x3C};  // 1.0
    RValue a;
    a.InitReal(0);
    // A half-float format answers with an array of four numbers instead of a packed colour. The
    // channels it lacks are 0, and the caller has to free the array.
    ASSERT_EQ(Graphics_PixelToValue(&a, half, 9), 1);
    EXPECT_EQ(Numbers(a), (std::vector<double>{1, 0, 0, 0}));
    a.Free();
    // Checks that a failure leaves the value alone. An unhandled format answers -1 and missing
    // data answers 0, so a caller can tell the two apart.
    RValue untouched;
    untouched.InitReal(0);
    EXPECT_EQ(Graphics_PixelToValue(&untouched, rgba8, 3), -1);
    EXPECT_EQ(Graphics_PixelToValue(&untouched, nullptr, 6), 0);
    EXPECT_EQ(untouched.real, 0);
}

TEST_F(GraphicsBuiltinsTest, ArrayUtilitiesBuildAndGrowArrays) {
    RValue empty;
    Value_MakeRealArray(&empty, 0, nullptr);
    EXPECT_EQ(Value_GetArrayLength(empty), 0);
    Array_PushValue(&empty, Num(7));
    RValue text;
    RValue_InitString(&text, "seven");
    Array_PushValue(&empty, text);
    // The local string is released straight after the push. The element must still read "seven"
    // below, so the array holds its own share of the text.
    text.Free();
    ASSERT_EQ(Value_GetArrayLength(empty), 2);
    EXPECT_STREQ(RValue_StringText(empty.arr->elements[1]), "seven");
    empty.Free();
    RValue number = Num(3);
    Array_PushValue(&number, Num(1));  // not an array: nothing changes
    EXPECT_EQ(number.real, 3);
    // -1 means "not an array", as distinct from the 0 of an empty one.
    EXPECT_EQ(Value_GetArrayLength(number), -1);
    RValue mixed;
    // Each entry is a number and a text: with a null text the number is stored, otherwise the text
    // is and the number is ignored.
    Value_MakeMixedArray(&mixed, {{1, nullptr}, {0, "two"}});
    ASSERT_EQ(Value_GetArrayLength(mixed), 2);
    EXPECT_EQ(mixed.arr->elements[0].real, 1);
    EXPECT_STREQ(RValue_StringText(mixed.arr->elements[1]), "two");
    mixed.Free();
}

// --- matrices ---

TEST_F(GraphicsBuiltinsTest, BuiltMatricesRotateFirstThenScaleAlongTheAxes) {
    // The arguments are position, rotation in degrees and scale, three of each. The answer is 16
    // numbers, row by row.
    const auto turned = Numbers(Call("matrix_build", {Num(0), Num(0), Num(0), Num(0), Num(0), Num(90), Num(1), Num(1), Num(1)}));
    ASSERT_EQ(turned.size(), 16u);
    const double row01[8] = {0, -1, 0, 0, 1, 0, 0, 0};
    // Compared with a tolerance because the cosine of 90 degrees in floating point isn't exactly
    // 0.
    for (int i = 0; i < 8; ++i) EXPECT_NEAR(turned[size_t(i)], row01[i], 1e-6) << i;
    const auto scaled = Numbers(Call("matrix_build", {Num(5), Num(6), Num(7), Num(0), Num(0), Num(90), Num(2), Num(3), Num(4)}));
    // Scaling after the turn multiplies columns: x by 2 and y by 3, so the -1 of the first row
    // becomes -3. Scaling first would give -2 there and 3 in the second row.
    const double scaledRows[8] = {0, -3, 0, 0, 2, 0, 0, 0};
    for (int i = 0; i < 8; ++i) EXPECT_NEAR(scaled[size_t(i)], scaledRows[i], 1e-6) << i;
    EXPECT_EQ(scaled[10], 4);
    // The position sits in elements 12 to 14 unscaled: 5 stays 5 although x is scaled by 2.
    EXPECT_EQ(scaled[12], 5);
    EXPECT_EQ(scaled[14], 7);
    EXPECT_EQ(Error("matrix_build", {Num(0)}), "Illegal argument count or type");
}

TEST_F(GraphicsBuiltinsTest, MatrixErrorsNameWhatIsWrong) {
    // Sixteen zeros have the right shape for a matrix, so the cases that use it fail on their
    // other argument or on its absence.
    const RValue m = Array(std::vector<double>(16, 0));
    const RValue short3 = Array({1, 2, 3});
    struct Case {
        const char* name;
        std::vector<RValue> args;
        const char* message;
    };
    const Case cases[] = {
        {"matrix_build_projection_perspective", {Num(0), Num(480), Num(1), Num(100)},
         "matrix_build_projection_perspective() - can't have width or height of zero"},
        {"matrix_build_projection_perspective_fov", {Num(60), Num(0), Num(1), Num(100)},
         "matrix_build_projection_perspective_fov() - can't have fov or aspect of zero"},
        {"matrix_get", {Num(3)}, "Illegal matrix type"},
        {"matrix_get", {Num(-1)}, "Illegal matrix type"},
        {"matrix_set", {Num(0), Num(1)}, "Illegal argument type, expecting matrix"},
        {"matrix_set", {Num(0), short3}, "Illegal matrix"},
        {"matrix_multiply", {m}, "Illegal argument count expected 2 got 1"},
        {"matrix_multiply", {m, Num(1)}, "Illegal argument type expected array"},
        {"matrix_multiply", {m, short3}, "Illegal matrix expected array with 16 elements"},
        {"matrix_transform_vertex", {Num(1), Num(1), Num(2), Num(3)}, "Illegal argument type"},
        {"matrix_stack_push", {Num(1)}, "matrix_stack_push() - argument must be matrix"},
        {"matrix_stack_push", {short3}, "matrix_stack_push() - matrix not valid"},
        {"matrix_stack_set", {}, "matrix_stack_set() - expects matrix"},
        {"matrix_stack_set", {short3}, "matrix_stack_set() - Illegal matrix"},
        {"draw_light_enable", {Num(8), Num(1)}, "Light index out of range - must be between 0 and 7 (inclusive)"},
        {"draw_light_enable", {Num(-1), Num(1)}, "Light index out of range - must be between 0 and 7 (inclusive)"},
        {"draw_light_get", {}, "draw_light_get() - wrong number of arguments - should take light index"},
        {"draw_light_get", {Num(8)}, "draw_light_get() - light index out of range"},
    };
    for (const Case& c : cases) EXPECT_EQ(Error(c.name, c.args), c.message) << c.name;
    // Not-a-number isn't equal to zero, so the width check lets it through. Error answers an empty
    // text when nothing is raised.
    EXPECT_EQ(Error("matrix_build_projection_perspective", {Num(std::nan("")), Num(480), Num(1), Num(100)}), "");
}

TEST_F(GraphicsBuiltinsTest, MatricesMultiplyAndTransformAsRowVectors) {
    const RValue t = Call("matrix_build", {Num(10), Num(20), Num(30), Num(0), Num(0), Num(0), Num(2), Num(2), Num(2)});
    // Three coordinates count as a point with w = 1: x is 1 * 2 + 10 = 12. A fourth argument is
    // taken as w and adds a fourth number to the answer; with 0, as in the next call, the
    // translation drops out and x is 2.
    const auto three = Numbers(Call("matrix_transform_vertex", {t, Num(1), Num(2), Num(3)}));
    EXPECT_EQ(three, (std::vector<double>{12, 24, 36}));
    const auto four = Numbers(Call("matrix_transform_vertex", {t, Num(1), Num(2), Num(3), Num(0)}));
    EXPECT_EQ(four, (std::vector<double>{2, 4, 6, 0}));
    const RValue id = Call("matrix_build_identity", {});
    EXPECT_EQ(Numbers(Call("matrix_multiply", {t, id})), Numbers(t));
    // A short array reads as zeros past its end.
    EXPECT_EQ(Numbers(Call("matrix_transform_vertex", {Array({1}), Num(5), Num(6), Num(7)})), (std::vector<double>{5, 0, 0}));
}

TEST_F(GraphicsBuiltinsTest, SetMatricesReadBack) {
    const RValue world = Call("matrix_build", {Num(3), Num(4), Num(0), Num(0), Num(0), Num(0), Num(1), Num(1), Num(1)});
    Call("matrix_set", {Num(2), world});
    EXPECT_EQ(Numbers(Call("matrix_get", {Num(2)})), Numbers(world));
}

TEST_F(GraphicsBuiltinsTest, TheMatrixStackHoldsFiftyAndComposesNewestFirst) {
    EXPECT_EQ(Call("matrix_stack_is_empty", {}).real, 1);
    // The two matrices don't commute, which makes the order of composition visible in the top of
    // the stack.
    const RValue move = Call("matrix_build", {Num(1), Num(0), Num(0), Num(0), Num(0), Num(0), Num(1), Num(1), Num(1)});
    const RValue scale = Call("matrix_build", {Num(0), Num(0), Num(0), Num(0), Num(0), Num(0), Num(2), Num(2), Num(2)});
    Call("matrix_stack_push", {move});
    Call("matrix_stack_push", {scale});
    // scale x (move): the scale first, then the move.
    const auto top = Numbers(Call("matrix_stack_top", {}));
    EXPECT_EQ(top[0], 2);
    // The move stays 1. Composed the other way round, the scale would double it to 2.
    EXPECT_EQ(top[12], 1);
    // Two entries are already there, so 48 more make fifty, and the next push is refused. A push
    // without an argument is accepted and takes a place as well.
    for (int i = 2; i < 50; ++i) EXPECT_EQ(Error("matrix_stack_push", {}), "") << i;
    EXPECT_EQ(Error("matrix_stack_push", {}), "matrix_stack_push() - stack is full");
    EXPECT_EQ(Call("matrix_stack_is_empty", {}).real, 0);
    Call("matrix_stack_clear", {});
    Call("matrix_stack_set", {scale});
    Call("matrix_stack_pop", {});  // below the bottom: back to the identity
    EXPECT_EQ(Call("matrix_stack_is_empty", {}).real, 1);
    // The pop must not leave the scale behind: an empty stack answers the identity as its top.
    EXPECT_EQ(Numbers(Call("matrix_stack_top", {})), Numbers(Call("matrix_build_identity", {})));
}

// --- lights ---

TEST_F(GraphicsBuiltinsTest, LightsReadBackFromTheScriptTable) {
    EXPECT_EQ(Call("draw_light_get_ambient", {}).real, 4294967295.0);
    Call("draw_light_define_direction", {Num(0), Num(0), Num(0), Num(2), Num(255)});
    const auto light = Numbers(Call("draw_light_get", {Num(0)}));
    // The order is enabled, kind, x, y, z, range, colour. The direction (0, 0, 2) comes back
    // reversed and at length one as (0, 0, -1), and the colour gains a full alpha: 0xFF0000FF =
    // 4278190335.
    EXPECT_EQ(light, (std::vector<double>{0, 0, 0, 0, -1, 1, 4278190335.0}));
    Call("draw_light_define_point", {Num(3), Num(10), Num(20), Num(30), Num(40), Num(0x00FF00)});
    Call("draw_light_enable", {Num(3), Num(true)});
    EXPECT_EQ(Numbers(Call("draw_light_get", {Num(3)})), (std::vector<double>{1, 1, 10, 20, 30, 40, 0xFF00FF00u}));
    // The lit shaders' copy: the enabled point light in its own array, its other entry empty.
    const GRLightingConstants c = Light_Constants();
    // A light keeps its index in the shader arrays: the position comes first, the range is element
    // 3 and the colour starts at element 4, so element 5 is the green of 0x00FF00.
    EXPECT_EQ(c.pointLights[3][0], 10);
    EXPECT_EQ(c.pointLights[3][3], 40);
    EXPECT_EQ(c.pointLights[3][5], 1);
    const float empty[8] = {0, 1, 0, 1, 0, 0, 0, 0};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(c.dirLights[3][i], empty[i]) << i;
    for (int i = 0; i < 8; ++i) EXPECT_EQ(c.dirLights[0][i], empty[i]) << i;  // defined but not enabled
    Call("draw_set_lighting", {Num(true)});
    EXPECT_EQ(Call("draw_get_lighting", {}).real, 1);
    // The switch ends up in render state slot 21, which is read directly to show that the setter
    // reached the state manager.
    EXPECT_EQ(RenderStateManager::GetRenderState(21), 1u);
}

// --- GPU state ---

TEST_F(GraphicsBuiltinsTest, BlendModesReadBackByNumberOrAsFactors) {
    Call("gpu_set_blendmode", {Num(1)});
    EXPECT_EQ(Call("gpu_get_blendmode", {}).real, 1);
    // No mode has the number 7, so the setter falls back to mode 0 and does not keep mode 1.
    Call("gpu_set_blendmode", {Num(7)});
    EXPECT_EQ(Call("gpu_get_blendmode", {}).real, 0);
    Call("gpu_set_blendmode_ext_sepalpha", {Num(5), Num(6), Num(2), Num(2)});
    // These factors match no numbered mode, hence -1. The factors stay readable through the ext
    // getter, which answers the colour pair without the alpha pair.
    EXPECT_EQ(Call("gpu_get_blendmode", {}).real, -1);
    EXPECT_EQ(Numbers(Call("gpu_get_blendmode_ext", {})), (std::vector<double>{5, 6}));
    EXPECT_EQ(RenderStateManager::GetRenderState(33), 1u);
    Call("gpu_set_blendmode_ext", {Array({5, 2, 9})});  // at least two values
    // The factors 5 and 2 are those of mode 1, so the number reads back although the mode was set
    // by factors. Setting a plain pair also switches separate alpha off again, as slot 33 shows.
    EXPECT_EQ(Call("gpu_get_blendmode", {}).real, 1);
    EXPECT_EQ(RenderStateManager::GetRenderState(33), 0u);
}

TEST_F(GraphicsBuiltinsTest, ColourWriteFogAndSamplerSettersStoreTheirSlots) {
    Call("gpu_set_colourwriteenable", {Num(1), Num(0), Num(1), Num(0)});
    // One bit per channel from red upwards: red 1 plus blue 4 makes 5.
    EXPECT_EQ(RenderStateManager::GetRenderState(24), 5u);
    EXPECT_EQ(Numbers(Call("gpu_get_colorwriteenable", {})), (std::vector<double>{1, 0, 1, 0}));
    Call("gpu_set_fog", {Num(true), Num(0x123456), Num(10), Num(20)});
    Call("gpu_set_fog", {Num(false), Num(255), Num(1), Num(2)});  // off: only the switch changes
    // The colour is still the first call's, with a full alpha added.
    EXPECT_EQ(Numbers(Call("gpu_get_fog", {})), (std::vector<double>{0, 0xFF123456u, 10, 20}));
    Call("gpu_set_tex_max_aniso", {Num(4)});
    Call("gpu_set_tex_max_aniso", {Num(0)});
    Call("gpu_set_tex_max_aniso", {Num(17)});
    // 0 and 17 are ignored and not clamped, so the 4 from the first call is still there.
    EXPECT_EQ(Call("gpu_get_tex_max_aniso", {}).real, 4);
    // Stage 8 is past the last one. The getters raise no error there, and their fallback differs:
    // -1 for the highest mip, 0 for the filter.
    EXPECT_EQ(Call("gpu_get_tex_max_mip_ext", {Num(8)}).real, -1);
    EXPECT_EQ(Call("gpu_get_texfilter_ext", {Num(8)}).real, 0);
    Call("gpu_set_texrepeat_ext", {Num(2), Num(true)});
    EXPECT_EQ(Call("gpu_get_texrepeat_ext", {Num(2)}).real, 1);
    Call("gpu_set_tex_min_mip_ext", {Num(3), Num(2.5)});
    EXPECT_EQ(Call("gpu_get_tex_min_mip_ext", {Num(3)}).real, 2.5);
    Call("gpu_set_depth", {Num(20000)});  // not clamped
    EXPECT_EQ(Call("gpu_get_depth", {}).real, 20000);
}

TEST_F(GraphicsBuiltinsTest, GpuStateArgumentErrors) {
    struct Case {
        const char* name;
        std::vector<RValue> args;
        const char* message;
    };
    // Texts are compared whole, including the built-in's name inside them, which isn't always the
    // spelling that was called: gpu_get_tex_max_mip_ext reports itself as gpu_get_texmaxmip_ext().
    const Case cases[] = {
        {"gpu_set_blendenable", {}, "gpu_set_blendenable() - wrong number of parameters (takes a single true\false parameter)"},
        {"gpu_set_blendmode_ext", {Num(1), Num(2), Num(3)}, "gpu_set_blendmode_ext() - should be passed two parameters"},
        {"gpu_set_blendmode_ext", {Array({1})}, "gpu_set_blendmode_ext() - invalid array (must be 2 values)"},
        {"gpu_set_blendmode_ext_sepalpha", {Array({1, 2, 3, 4, 5})},
         "gpu_set_blendmode_ext_sepalpha() - invalid array (must be 4 values)"},
        {"gpu_set_fog", {Array({1, 0, 10})}, "gpu_set_fog() - invalid array (must be 4 values)"},
        {"gpu_set_fog", {Num(1), Num(2)}, "gpu_set_fog() - wrong number of parameters (parameters are (enable, color, start, end))"},
        {"gpu_set_colorwriteenable", {Num(1)}, "gpu_set_colourwriteenable() - invalid array (must be 4 values)"},
        {"gpu_set_texfilter_ext", {Num(1)}, "gpu_set_texfilter_ext() - incorrect number of parameters, should be (stage,linear)"},
        {"gpu_get_blendmode", {Num(1)}, "gpu_get_blendmode() - shouldn't take any arguments"},
        {"gpu_get_colourwriteenable", {Num(1)}, "gpu_get_colorwriteenable_r() - shouldn't take any arguments"},
        {"gpu_get_tex_max_mip_ext", {}, "gpu_get_texmaxmip_ext() - should take stage index"},
        {"gpu_set_state", {}, "gpu_set_state() - wrong number of arguments - should take ds_map"},
        {"gpu_set_state", {Num(12345)}, "gpu_set_state() - ds_map index is invalid"},
    };
    for (const Case& c : cases) EXPECT_EQ(Error(c.name, c.args), c.message) << c.name;
}

TEST_F(GraphicsBuiltinsTest, TheStateMapRestoresEveryEntry) {
    Call("gpu_set_tex_min_mip_ext", {Num(3), Num(1.5)});
    Call("gpu_set_cullmode", {Num(2)});
    const RValue map = Call("gpu_get_state", {});
    CDS_Map* m = DsMap_Get(int32_t(map.real));
    ASSERT_NE(m, nullptr);
    // The full number of saved entries. Adding or removing a saved state changes it, and this line
    // with it.
    EXPECT_EQ(m->GetCount(), 98);
    // Moves both values away from what was saved, so the checks after gpu_set_state can't pass on
    // leftovers.
    Call("gpu_set_tex_min_mip_ext", {Num(3), Num(0)});
    Call("gpu_set_cullmode", {Num(0)});
    Call("gpu_set_state", {map});
    EXPECT_EQ(Call("gpu_get_tex_min_mip_ext", {Num(3)}).real, 1.5);
    EXPECT_EQ(Call("gpu_get_cullmode", {}).real, 2);
    // A stage past the last and a key that names nothing change nothing.
    DsMap_Clear(int32_t(map.real));
    DsMap_AddReal(int32_t(map.real), "maxaniso12", 9);
    // The trailing space makes this a different key from "zfunc": names have to match exactly.
    // Slot 9 is compared before and after to show it.
    DsMap_AddReal(int32_t(map.real), "zfunc ", 1);
    const uint32_t zfunc = RenderStateManager::GetRenderState(9);
    Call("gpu_set_state", {map});
    EXPECT_EQ(RenderStateManager::GetRenderState(9), zfunc);
    // The map belongs to the caller. gpu_set_state reads it and leaves it alive, which is why it
    // could be refilled and used again above.
    DsMap_Destroy(int32_t(map.real));
}

TEST_F(GraphicsBuiltinsTest, SetterResultsAndTheFirstFeatureSetRows) {
    // A setter has nothing to report and answers -1.
    EXPECT_EQ(Call("gpu_set_cullmode", {Num(1)}).real, -1);
    // Opens a second table, so the names the fixture registered don't answer the lookups below.
    FunctionTableScope older;
    Matrix_RegisterFunctionsFor(false);
    int32_t index = -1;
    EXPECT_TRUE(Function_Find("draw_flush", &index));
    EXPECT_FALSE(Function_Find("gpu_set_cullmode", &index));
    EXPECT_FALSE(Function_Find("matrix_stack_push", &index));
}

}  // namespace graphics_builtins_test
