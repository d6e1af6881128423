/*
 * Drives the vertex format builder directly, without the script layer, and then draws with the
 * formats it makes. A format is opened by VertexFormat_Begin, filled by the add calls and closed
 * by VertexFormat_End, which returns the id that VertexFormat_Find and the vertex builder take.
 * One builder is shared by all callers, so a second Begin before End is refused. The tests check
 * offsets, masks and semantic indices, the limits on elements, the ids, and the batching and
 * shader choice of the draws.
 */
#include "runner/graphics/vertex_format.h"
#include "tests/graphics/graphics_fixture.h"

namespace {

class VertexFormatTest : public GraphicsTest {
protected:
    // Formats are deleted first, while the graphics fixture is still up.
    void TearDown() override {
        VertexFormat_DeleteAll();
        GraphicsTest::TearDown();
    }
};

TEST_F(VertexFormatTest, ElementsArePackedAndMasked) {
    ASSERT_EQ(VertexFormat_Begin(), VertexFormatError::kNone);
    VertexFormat_Add(2, 1);
    VertexFormat_Add(5, 2);
    VertexFormat_Add(2, 4);
    const uint32_t id = VertexFormat_End();
    const VertexFormat* f = VertexFormat_Find(id);
    ASSERT_NE(f, nullptr);
    // Type 2 is 8 bytes and type 5 is 4, so the offsets run 0, 8, 12 and the stride is 20. The
    // element mask has a bit per element, 1 + 2 + 4 = 7; the usage mask has a bit per usage, 2 + 4
    // + 16 = 22 for usages 1, 2 and 4.
    EXPECT_EQ(f->stride, 20u);
    EXPECT_EQ(f->elements[1].offset, 8u);
    EXPECT_EQ(f->elements[2].offset, 12u);
    EXPECT_EQ(f->elementMask, 7u);
    EXPECT_EQ(f->usageMask, 22u);
}

TEST_F(VertexFormatTest, SemanticIndicesCountEqualUsages) {
    VertexFormat_Begin();
    VertexFormat_Add(2, 4);
    VertexFormat_Add(2, 4);
    EXPECT_EQ(VertexFormat_AddCustom(1, 5), VertexFormatError::kNone);
    const VertexFormat* f = VertexFormat_Find(VertexFormat_End());
    ASSERT_EQ(f->inputElements.size(), 3u);
    // Usage 5 is stored as 4, so it counts as the third of its kind and follows indices 0 and 1.
    EXPECT_EQ(f->inputElements[2].semanticIndex, 2u);
    EXPECT_EQ(f->elements[2].usage, 4u);
    EXPECT_STREQ(VertexFormat_SemanticName(f->inputElements[2].usage), "TEXCOORD");
}

TEST_F(VertexFormatTest, BuilderMisuseIsRefusedAndLeavesTheFormatAlone) {
    EXPECT_EQ(VertexFormat_Add(2, 1), VertexFormatError::kNotBuilding);
    // With nothing open, End returns 0, which is no format's id as real ids carry
    // kVertexFormatIdBit.
    EXPECT_EQ(VertexFormat_End(), 0u);
    VertexFormat_Begin();
    EXPECT_EQ(VertexFormat_Begin(), VertexFormatError::kAlreadyBuilding);
    for (int i = 0; i < 32; ++i) EXPECT_EQ(VertexFormat_Add(1, 12), VertexFormatError::kNone);
    EXPECT_EQ(VertexFormat_Add(1, 12), VertexFormatError::kTooManyElements);
    // Type and usage are still checked when the format is full; only the element limit is waived
    // for custom elements.
    EXPECT_EQ(VertexFormat_AddCustom(7, 1), VertexFormatError::kIllegalType);
    EXPECT_EQ(VertexFormat_AddCustom(1, 15), VertexFormatError::kIllegalUsage);
    EXPECT_EQ(VertexFormat_AddCustom(1, 12), VertexFormatError::kNone);  // the 33rd, with bit 0
    const VertexFormat* f = VertexFormat_Find(VertexFormat_End());
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->elements.size(), 33u);
    EXPECT_EQ(f->elements.back().bit, 0u);
}

TEST_F(VertexFormatTest, IdsAreNeverReused) {
    VertexFormat_Begin();
    const uint32_t first = VertexFormat_End();
    VertexFormat_Delete(first);
    EXPECT_EQ(VertexFormat_Find(first), nullptr);
    VertexFormat_Begin();
    const uint32_t second = VertexFormat_End();
    // The id comes from a counter that deleting does not turn back. Both formats are empty, and an
    // empty one still gets an id.
    EXPECT_EQ(second, first + 1);
    EXPECT_EQ(second & kVertexFormatIdBit, kVertexFormatIdBit);
    VertexFormat_Delete(0x7777);  // unknown: nothing
}

TEST_F(VertexFormatTest, UserFormatsBatchWithTheirStrideAndChooseAPairByUsage) {
    struct Case {
        std::vector<std::pair<uint32_t, uint32_t>> elements;
        GRShaderPair pair;
    };
    // Position and colour alone give the colour pair, a texture coordinate makes it textured, and
    // a normal takes precedence over both. The last pair is the unlit one because lighting is
    // switched off below.
    const Case cases[] = {{{{3, 1}, {5, 2}}, kPairColour},
                          {{{3, 1}, {5, 2}, {2, 4}}, kPairTextured},
                          {{{3, 1}, {3, 3}, {5, 2}, {2, 4}}, kPairNormalUnlit}};
    RenderStateManager::SetLighting(false);
    for (const Case& c : cases) {
        VertexFormat_Begin();
        for (auto [type, usage] : c.elements) VertexFormat_Add(type, usage);
        const uint32_t id = VertexFormat_End();
        device.ClearLog();
        // Two requests with the same primitive, texture and format join into one draw of 3 + 3
        // vertices. The strides are 16, 24 and 36, so the draws hold 96, 144 and 216 bytes.
        VertexBuilder_AllocVerts(kPrimTriangleList, nullptr, int32_t(id), 3);
        VertexBuilder_AllocVerts(kPrimTriangleList, nullptr, int32_t(id), 3);
        VertexBuilder_Flush();
        ASSERT_EQ(device.draws.size(), 1u);
        EXPECT_EQ(device.draws[0].pair, c.pair);
        EXPECT_EQ(device.draws[0].vertices.size(), 6u * VertexFormat_Find(id)->stride);
    }
}

}  // namespace
