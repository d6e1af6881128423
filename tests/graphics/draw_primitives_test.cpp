// The shapes and user primitives as the vertices they put in the batch, on the recording device:
// where a picture would blur a hundredth of a pixel, the vertex table says it exactly.
#include <gtest/gtest.h>

#include <vector>

#include "runner/graphics/draw_primitives.h"
#include "runner/graphics/graphics_depth.h"
#include "runner/graphics/texture_page.h"
#include "runner/graphics/textured_quad.h"
#include "tests/graphics/graphics_fixture.h"

namespace draw_primitives_test {

// Starts each test from the same colour, circle precision and empty log. The drawing settings are
// global, so TearDown puts them back, including the corner ids and depth that only some tests
// change.
class DrawPrimitivesTest : public GraphicsTest {
protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        GR_CreateWhiteTexture();
        Draw_ResetColour();
        Draw_SetCirclePrecision(24);
        // Cleared last, so that nothing the setup itself caused is counted among a test's draws.
        device.ClearLog();
    }
    void TearDown() override {
        Draw_ResetColour();
        Draw_SetCornerIds(false);
        Draw_SetCirclePrecision(24);
        GR_SetDepth(0);
        Texture_DeleteAll();
        GraphicsTest::TearDown();
    }
    // The draws so far, flushed.
    const std::vector<RecordingDevice::DrawRecord>& Draws() {
        // Shapes wait in the batch until it is flushed, so the log is complete only after this.
        // The reference returned is to the device's own list: a later flush adds to it and
        // ClearLog empties it.
        VertexBuilder_Flush();
        return device.draws;
    }
    // Nothing checks that V is the vertex layout the draw used. In these tests lines, points, wide
    // lines and the two-colour circle are read as VertexColour, the other shapes as
    // VertexTextured.
    template <typename V>
    static const V* As(const RecordingDevice::DrawRecord& d) {
        return reinterpret_cast<const V*>(d.vertices.data());
    }
};

TEST_F(DrawPrimitivesTest, AFilledRectangleReachesPastItsSecondCornerByTheOffsetAndAHundredth) {
    Draw_SetColour(0x336699);
    Draw_Rectangle(0, 0, 10, 10, false);
    const auto& d = Draws();
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d[0].type, kPrimTriangleList);
    ASSERT_EQ(d[0].count, 6);
    const auto* v = As<VertexTextured>(d[0]);
    // Only the second corner moves: 10 + 1 + 0.01 = 11.01, while the first stays at 0. The six
    // vertices are two triangles sharing the diagonal.
    const float expected[6][2] = {{0, 0}, {11.01f, 0}, {11.01f, 11.01f}, {11.01f, 11.01f}, {0, 11.01f}, {0, 0}};
    for (int i = 0; i < 6; ++i) {
        EXPECT_FLOAT_EQ(v[i].x, expected[i][0]) << i;
        EXPECT_FLOAT_EQ(v[i].y, expected[i][1]) << i;
        EXPECT_EQ(v[i].colour, 0xFF336699u) << i;
    }
}

TEST_F(DrawPrimitivesTest, AnOutlinedRectangleClosesItsStripAndLightsItsCorners) {
    // The second corner (0.5, 8.5) becomes (1.5, 9.5) before the corners are sorted, so left is
    // 1.5 and right 4.5. Sorting first would have moved 4.5 instead. An outline gets no extra
    // hundredth.
    Draw_Rectangle(4.5f, 2.5f, 0.5f, 8.5f, true);  // corners given in any order; no edge whole
    const auto& d = Draws();
    ASSERT_EQ(d.size(), 2u);
    EXPECT_EQ(d[0].type, kPrimLineStrip);
    ASSERT_EQ(d[0].count, 5);
    EXPECT_EQ(d[1].type, kPrimPointList);
    EXPECT_EQ(d[1].count, 4);
    const auto* v = As<VertexTextured>(d[0]);
    EXPECT_FLOAT_EQ(v[0].x, 1.5f);  // the second corner moved by the offset became the left
    EXPECT_FLOAT_EQ(v[1].x, 4.5f);
    EXPECT_FLOAT_EQ(v[2].y, 9.5f);
    EXPECT_EQ(v[4].x, v[0].x);
    EXPECT_EQ(v[4].y, v[0].y);
}

TEST_F(DrawPrimitivesTest, LinesAndPointsAreOffsetByAWholePixel) {
    Draw_Line(0, 0, 10, 0);
    Draw_Point(3, 4);
    const auto& d = Draws();
    ASSERT_EQ(d.size(), 2u);
    const auto* line = As<VertexColour>(d[0]);
    EXPECT_EQ(d[0].type, kPrimLineList);
    EXPECT_FLOAT_EQ(line[0].x, 1);
    EXPECT_FLOAT_EQ(line[0].y, 1);
    EXPECT_FLOAT_EQ(line[1].x, 11);
    EXPECT_FLOAT_EQ(line[1].y, 1);
    const auto* point = As<VertexColour>(d[1]);
    EXPECT_FLOAT_EQ(point[0].x, 4);
    EXPECT_FLOAT_EQ(point[0].y, 5);
}

TEST_F(DrawPrimitivesTest, AWideLineIsARectangleAcrossItsDirectionAndNothingWhenItHasNoLength) {
    Draw_LineWidthColour(0, 0, 10, 0, 4, 0x0000FF, 0x00FF00);
    // Start and end are the same, so there is no direction to be wide across. The count of 6 below
    // also shows that this call added nothing to the first line's batch.
    Draw_LineWidth(5, 5, 5, 5, 4);
    const auto& d = Draws();
    ASSERT_EQ(d.size(), 1u);
    ASSERT_EQ(d[0].count, 6);
    const auto* v = As<VertexColour>(d[0]);
    // The line runs at y = 1 after the offset, and half the width of 4 on each side gives 3 and
    // -1. The colours go with the ends: vertices at x = 1 have the first, those at x = 11 the
    // second.
    const float expected[6][2] = {{1, 3}, {11, 3}, {11, -1}, {11, -1}, {1, -1}, {1, 3}};
    const uint32_t colours[6] = {0xFF0000FF, 0xFF00FF00, 0xFF00FF00, 0xFF00FF00, 0xFF0000FF, 0xFF0000FF};
    for (int i = 0; i < 6; ++i) {
        EXPECT_FLOAT_EQ(v[i].x, expected[i][0]) << i;
        EXPECT_FLOAT_EQ(v[i].y, expected[i][1]) << i;
        EXPECT_EQ(v[i].colour, colours[i]) << i;
    }
}

TEST_F(DrawPrimitivesTest, CirclePrecisionIsAMultipleOfFourBetweenFourAndSixtyFour) {
    // Values are held between 4 and 64 and rounded down to a multiple of four: 30 gives 28, 7
    // gives 4, 70 gives 64.
    const std::pair<int32_t, int32_t> cases[] = {{7, 4}, {70, 64}, {2, 4}, {30, 28}, {64, 64}, {-5, 4}};
    for (auto [given, stored] : cases) {
        Draw_SetCirclePrecision(given);
        EXPECT_EQ(Draw_GetCirclePrecision(), stored) << given;
    }
}

// With the precision of 24 from SetUp, an ellipse outline has 24 points and one more to close it,
// and a filled one 24 triangles, or 72 vertices. A round rectangle has four more rim points, since
// both ends of each corner's arc are kept: 28 + 1 = 29 for the outline and 28 * 3 = 84 filled.
TEST_F(DrawPrimitivesTest, EllipsesAndRoundRectanglesTakeTheirVertexCountsFromThePrecision) {
    struct Case {
        const char* shape;
        void (*draw)();
        GRPrimitive type;
        int32_t count;
    };
    const Case cases[] = {
        {"outlined ellipse", [] { Draw_Ellipse(0, 0, 20, 10, true); }, kPrimLineStrip, 25},
        {"filled ellipse", [] { Draw_Ellipse(0, 0, 20, 10, false); }, kPrimTriangleList, 72},
        {"outlined round rectangle", [] { Draw_RoundRect(0, 0, 40, 30, 10, 10, true); }, kPrimLineStrip, 29},
        {"filled round rectangle", [] { Draw_RoundRect(0, 0, 40, 30, 10, 10, false); }, kPrimTriangleList, 84},
    };
    for (const Case& c : cases) {
        device.ClearLog();
        c.draw();
        const auto& d = Draws();
        ASSERT_EQ(d.size(), 1u) << c.shape;
        EXPECT_EQ(d[0].type, c.type) << c.shape;
        EXPECT_EQ(d[0].count, c.count) << c.shape;
    }
}

TEST_F(DrawPrimitivesTest, AFilledCircleFansFromItsCentreInTheCentreColour) {
    // Four is the lowest precision, so the rim points lie a quarter turn apart and can be checked
    // by hand: centre (11, 21) and radius 5 give (16, 21), then (11, 26).
    Draw_SetCirclePrecision(4);
    Draw_CircleColour(10, 20, 5, 0x0000FF, 0x00FF00, false);
    const auto& d = Draws();
    ASSERT_EQ(d.size(), 1u);
    ASSERT_EQ(d[0].count, 12);
    const auto* v = As<VertexColour>(d[0]);
    EXPECT_FLOAT_EQ(v[0].x, 11);
    EXPECT_FLOAT_EQ(v[0].y, 21);
    EXPECT_EQ(v[0].colour, 0xFF0000FFu);
    EXPECT_FLOAT_EQ(v[1].x, 16);  // rim 0: to the right
    EXPECT_NEAR(v[2].y, 26, 1e-4);  // rim 1: a quarter turn on, down the screen
    EXPECT_EQ(v[1].colour, 0xFF00FF00u);
}

TEST_F(DrawPrimitivesTest, ARoundRectangleCornersMeetInStraightEdges) {
    // At precision 4 each corner is a single step with two points, so the outline has 4 * 2 points
    // and the closing one, 9 in all.
    Draw_SetCirclePrecision(4);
    // Both corners move by one here, to (1.5, 1.5) and (21.5, 11.5), unlike a plain rectangle,
    // where only the second does. The last two sizes are diameters: 4 gives a radius of 2.
    Draw_RoundRect(0.5f, 0.5f, 20.5f, 10.5f, 4, 4, true);
    const auto& d = Draws();
    ASSERT_EQ(d.size(), 1u);
    ASSERT_EQ(d[0].count, 9);
    const auto* v = As<VertexTextured>(d[0]);
    // Centre (11.5, 6.5); straight half-lengths 8 and 3; corner radii 2.
    EXPECT_FLOAT_EQ(v[0].x, 21.5f);
    EXPECT_FLOAT_EQ(v[0].y, 9.5f);
    EXPECT_NEAR(v[1].x, 19.5f, 1e-4);
    EXPECT_NEAR(v[1].y, 11.5f, 1e-4);
    EXPECT_NEAR(v[2].x, 3.5f, 1e-4);  // the bottom edge runs from the right corner to the left
    EXPECT_NEAR(v[2].y, 11.5f, 1e-4);
    EXPECT_EQ(v[8].x, v[0].x);
    EXPECT_EQ(v[8].y, v[0].y);
}

TEST_F(DrawPrimitivesTest, TrianglesCloseTheirOutlineInTheFirstColourAndButtonsShadeTheirHalves) {
    Draw_TriangleColour(0, 0, 10, 0, 0, 10, 0x0000FF, 0x00FF00, 0xFF0000, true);
    const auto& outline = Draws();
    ASSERT_EQ(outline.size(), 1u);
    EXPECT_EQ(outline[0].type, kPrimLineStrip);
    ASSERT_EQ(outline[0].count, 4);
    const auto* t = As<VertexTextured>(outline[0]);
    EXPECT_EQ(t[3].colour, 0xFF0000FFu);
    EXPECT_FLOAT_EQ(t[3].x, 1);
    // This empties the list that outline and t point into, so neither may be used from here on.
    device.ClearLog();
    Draw_SetColour(0x123456);
    Draw_Button(0, 0, 20, 10, true);
    const auto& d = Draws();
    ASSERT_EQ(d.size(), 1u);  // two triangles and the face: one triangle list
    // Vertices 0 to 2 are the first half, 3 to 5 the other and 6 to 11 the face, which is why the
    // checks look at 0, 3 and 6.
    ASSERT_EQ(d[0].count, 12);
    const auto* v = As<VertexTextured>(d[0]);
    EXPECT_EQ(v[0].colour, 0xFFFFFFFFu);  // raised: light top-left half
    EXPECT_EQ(v[3].colour, 0xFF808080u);
    EXPECT_EQ(v[6].colour, 0xFF123456u);
    EXPECT_FLOAT_EQ(v[6].x, 2);  // the face inset by 2
    device.ClearLog();
    Draw_Button(0, 0, 20, 10, false);
    // A button that is not raised has the dark shade on its first half.
    EXPECT_EQ(As<VertexTextured>(Draws()[0])[0].colour, 0xFF808080u);
}

TEST_F(DrawPrimitivesTest, AnArrowIsALineAndAHeadAtItsEnd) {
    Draw_Arrow(0, 0, 30, 0, 9);
    Draw_Arrow(4, 4, 4, 4, 9);  // no length: nothing
    const auto& d = Draws();
    // One line and one head: the second arrow would have shown up as more draws, or is caught by
    // its missing length.
    ASSERT_EQ(d.size(), 2u);
    EXPECT_EQ(d[0].type, kPrimLineList);
    EXPECT_EQ(d[1].type, kPrimTriangleList);
    const auto* head = As<VertexTextured>(d[1]);
    // The tip is the line's offset end, (31, 1). The base lies 9 back, at x = 22, and reaches a
    // third of the size to each side: 1 + 3 = 4 and 1 - 3 = -2.
    EXPECT_FLOAT_EQ(head[0].x, 22);
    EXPECT_FLOAT_EQ(head[0].y, 4);
    EXPECT_FLOAT_EQ(head[1].x, 31);
    EXPECT_FLOAT_EQ(head[1].y, 1);
    EXPECT_FLOAT_EQ(head[2].y, -2);
}

TEST_F(DrawPrimitivesTest, AHealthBarFillsByDirectionInTheBlendOfItsColours) {
    // 75 from the bottom: the lower three quarters, halfway between middle and max.
    Draw_Healthbar(0.5f, 0.5f, 10.5f, 40.5f, 75, 0, 0x0000FF, 0x808080, 0x00FF00, 3, false, false);
    const auto& d = Draws();
    ASSERT_EQ(d.size(), 1u);
    const auto* v = As<VertexTextured>(d[0]);
    // The fill is measured before the offset: 40.5 less three quarters of 40 is 10.5. The bottom
    // then moves by one to 41.5.
    EXPECT_FLOAT_EQ(v[0].y, 10.5f);
    EXPECT_FLOAT_EQ(v[2].y, 41.5f);
    // At 75 only the middle and max colours count: 0x80 towards 0 gives 0x40, and 0x80 towards
    // 0xFF gives 0xC0. The min colour plays no part.
    EXPECT_EQ(v[0].colour, 0xFF40C040u);
    device.ClearLog();
    Draw_Healthbar(0, 0, 10, 10, 0, 0x111111, 0, 0, 0, 0, true, true);  // empty: back and border only
    // An outlined rectangle is a line strip and a list of corner points, so the border accounts
    // for two draws and the back for one.
    EXPECT_EQ(Draws().size(), 3u);
}

TEST_F(DrawPrimitivesTest, AlphaIsClampedAndTruncatedIntoTheColourWord) {
    struct Case {
        float alpha;
        uint32_t top;
    };
    // 0.5 * 255 is 127.5, cut to 127 or 0x7F. Reading the alpha back then gives 127 / 255, about
    // 0.498, not the 0.5 that was set.
    for (const Case& c : {Case{2, 0xFF}, Case{-1, 0}, Case{0.5f, 0x7F}}) {
        Draw_SetAlpha(c.alpha);
        EXPECT_EQ(Draw_GetColour() >> 24, c.top) << c.alpha;
        EXPECT_FLOAT_EQ(Draw_GetAlpha(), float(c.top) / 255.0f) << c.alpha;
    }
    Draw_SetAlpha(0.5f);
    Draw_SetColour(0xAB123456);  // the alpha byte stays
    EXPECT_EQ(Draw_GetColour(), 0x7F123456u);
    // The alpha byte of a colour passed to a shape is ignored as well: the current alpha, 0x7F,
    // takes its place.
    Draw_PointColour(0, 0, 0xFFFFFFFF);
    EXPECT_EQ(As<VertexColour>(Draws()[0])[0].colour, 0x7FFFFFFFu);
}

TEST_F(DrawPrimitivesTest, CornerIdsMarkTheLowBitsOfRedAndBlue) {
    // The corner's index is written into two bits of its colour: the index's low bit into bit 0
    // and its high bit into bit 16. Corner 2 thus ends in FFFE with FF above it, and corner 3
    // leaves white unchanged.
    Draw_SetCornerIds(true);
    uint32_t corners[4];
    Draw_GetVertexColours(0xFFFFFF, 1, corners);
    EXPECT_EQ(corners[0], 0xFFFEFFFEu);
    EXPECT_EQ(corners[1], 0xFFFEFFFFu);
    EXPECT_EQ(corners[2], 0xFFFFFFFEu);
    EXPECT_EQ(corners[3], 0xFFFFFFFFu);
    // White is kept per alpha: a new alpha is a new set, ids on or off.
    Draw_GetVertexColours(0xFFFFFF, 0.5f, corners);
    EXPECT_EQ(corners[0], 0x7FFEFFFEu);
    EXPECT_EQ(corners[3], 0x7FFFFFFFu);
    Draw_SetCornerIds(false);
    // Same colour and alpha as the call before, so only the switch differs: a kept set with ids
    // must not be returned once they are off.
    Draw_GetVertexColours(0xFFFFFF, 0.5f, corners);
    EXPECT_EQ(corners[0], 0x7FFFFFFFu);
    Draw_GetVertexColours(0x00FF00, 1, corners);
    EXPECT_EQ(corners[2], 0xFF00FF00u);
}

TEST_F(DrawPrimitivesTest, UserPrimitivesSubmitEveryVertexWhenOneWholePrimitiveIsThere) {
    struct Case {
        int32_t kind, vertices, submitted;
    };
    // Each case is the kind, the vertices given and the vertices expected in the draw. Kind 4
    // passes on all 7 without cutting them to whole primitives, but draws nothing from 2. Kind 9
    // also draws nothing, although Draw_PrimitiveBegin still returns true for it.
    const Case cases[] = {{4, 7, 7}, {4, 2, 0}, {2, 1, 0}, {3, 2, 2}, {5, 4, 4}, {1, 1, 1}, {9, 5, 0}};
    for (const Case& c : cases) {
        device.ClearLog();
        ASSERT_TRUE(Draw_PrimitiveBegin(c.kind, -1));
        for (int i = 0; i < c.vertices; ++i) Draw_Vertex(float(i), float(i * 2));
        Draw_PrimitiveEnd();
        const auto& d = Draws();
        if (c.submitted == 0) {
            EXPECT_TRUE(d.empty()) << c.kind << " " << c.vertices;
            continue;
        }
        ASSERT_EQ(d.size(), 1u) << c.kind << " " << c.vertices;
        EXPECT_EQ(d[0].type, c.kind);
        EXPECT_EQ(d[0].count, c.submitted);
        // The case with a single vertex has no second one to read.
        if (c.vertices > 1) {
            EXPECT_FLOAT_EQ(As<VertexTextured>(d[0])[1].y, 2);  // no offset on user vertices
        }
    }
}

TEST_F(DrawPrimitivesTest, UserPrimitivesKeepAtMostTheirVertexLimit) {
    ASSERT_TRUE(Draw_PrimitiveBegin(kPrimPointList, -1));
    // Fifty more than fit: the surplus is dropped, while those already held are still drawn.
    for (int i = 0; i < kPrimitiveMaxVertices + 50; ++i) Draw_VertexColour(float(i), 0, 0x00FF00, 0.5f);
    Draw_PrimitiveEnd();
    const auto& d = Draws();
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d[0].count, kPrimitiveMaxVertices);
    EXPECT_EQ(As<VertexTextured>(d[0])[0].colour, 0x7F00FF00u);
}

TEST_F(DrawPrimitivesTest, ATexturedPrimitiveMapsItsCoordinatesIntoTheEntry) {
    std::vector<uint8_t> pixels(64 * 32 * 4, 0xff);
    const int32_t page = Texture_CreateFromPixels(64, 32, pixels.data(), uint32_t(pixels.size()), kTexFormatRGBA8);
    ASSERT_GE(page, 0);
    TexturePageEntry entry{16, 8, 16, 16, 0, 0, 16, 16, 16, 16, int16_t(page)};
    // The texture is passed as the entry's address in an integer, so the entry must stay alive
    // while the primitive is being built. The other user primitives pass -1 here.
    ASSERT_TRUE(Draw_PrimitiveBegin(kPrimTriangleList, int64_t(reinterpret_cast<intptr_t>(&entry))));
    Draw_VertexTexture(0, 0, 0, 0);
    Draw_VertexTexture(10, 0, 1, 0);
    Draw_VertexTexture(0, 10, 0, 1);
    Draw_PrimitiveEnd();
    const auto& d = Draws();
    ASSERT_EQ(d.size(), 1u);
    const auto* v = As<VertexTextured>(d[0]);
    // Coordinates 0 to 1 span the entry's area, not the page: u runs from 16 / 64 = 0.25 to 32 /
    // 64 = 0.5, and v = 1 gives (8 + 16) / 32 = 0.75.
    EXPECT_FLOAT_EQ(v[0].u, 0.25f);
    EXPECT_FLOAT_EQ(v[1].u, 0.5f);
    EXPECT_FLOAT_EQ(v[2].v, 0.75f);
    EXPECT_EQ(d[0].texture, Texture_Find(page)->texture->gpu);
}

}  // namespace draw_primitives_test
