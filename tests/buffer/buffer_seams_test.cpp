// The surface and vertex-buffer built-ins over the seams graphics fills: a fake surface of 2 x 2
// pixels and a fake vertex buffer of 10 vertices of 12 bytes.
#include "tests/buffer/buffer_fixture.h"

namespace buffer_seams_test {

uint8_t g_pixels[16];
uint8_t g_vertices[120];

class BufferSeams : public BufferTest {
protected:
    void SetUp() override {
        BufferTest::SetUp();
        for (int i = 0; i < 16; ++i) g_pixels[i] = uint8_t(0xA0 + i);
        for (int i = 0; i < 120; ++i) g_vertices[i] = uint8_t(i);
        BufferSurfaceServices& s = g_BufferSurfaces;
        s.exists = [](int32_t id) { return id == 1; };
        s.resident = [](int32_t) { return true; };
        s.width = [](int32_t) { return 2; };
        s.height = [](int32_t) { return 2; };
        s.bytesPerPixel = [](int32_t) { return 4; };
        s.readPixels = [](int32_t) {
            auto* copy = static_cast<uint8_t*>(std::malloc(16));
            std::memcpy(copy, g_pixels, 16);
            return copy;
        };
        s.writePixels = [](int32_t, const uint8_t* pixels) { std::memcpy(g_pixels, pixels, 16); };
        g_BufferVertexBuffers.find = [](int32_t index, BufferVertexData* out) {
            if (index != 3) return false;
            out->data = g_vertices;
            out->vertexCount = 10;
            out->vertexSize = 12;
            out->hasFormat = true;
            return true;
        };
    }
    void TearDown() override {
        g_BufferSurfaces = BufferSurfaceServices{};
        g_BufferVertexBuffers = BufferVertexServices{};
        BufferTest::TearDown();
    }
    static RValue Surface(int32_t id) {
        RValue v;
        v.InitRef(REFTYPE_SURFACE, uint32_t(id));
        return v;
    }
    static RValue VertexBuffer(int32_t id) {
        RValue v;
        v.InitRef(REFTYPE_VERTEX_BUFFER, uint32_t(id));
        return v;
    }
};

TEST_F(BufferSeams, SurfacePixelsGoInRowsThatFit) {
    const RValue grow = Call("buffer_create", {Num(0), Num(BUFFER_GROW), Num(1)});
    Call("buffer_get_surface", {grow, Surface(1), Num(0)});
    EXPECT_EQ(Of(grow)->size, 16);
    EXPECT_EQ(Bytes(Of(grow), 0, 4), "A0A1A2A3");
    const RValue small = Call("buffer_create", {Num(7), Num(BUFFER_FIXED), Num(1)});
    Call("buffer_get_surface", {small, Surface(1), Num(0)});
    EXPECT_EQ(Of(small)->position, 0);
    EXPECT_EQ(Of(small)->usedSize, 0);
    EXPECT_EQ(Error("buffer_get_surface", {small, Surface(2), Num(0)}), "surface does not exist 2");

    const RValue source = Call("buffer_create", {Num(20), Num(BUFFER_FIXED), Num(1)});
    Call("buffer_fill", {source, Num(0), Num(1), Num(0x5A), Num(20)});
    Call("buffer_set_surface", {source, Surface(1), Num(4)});
    EXPECT_EQ(g_pixels[15], 0x5A);
    g_pixels[0] = 0;
    Call("buffer_set_surface", {source, Surface(1), Num(5)});  // 5 + 16 > 20: nothing
    EXPECT_EQ(g_pixels[0], 0);
}

TEST_F(BufferSeams, VertexCopiesAreCutToTheVerticesThere) {
    const RValue dest = Call("buffer_create", {Num(0), Num(BUFFER_GROW), Num(1)});
    Call("buffer_copy_from_vertex_buffer", {VertexBuffer(3), Num(8), Num(5), dest, Num(0)});
    EXPECT_EQ(Of(dest)->size, 24);
    EXPECT_EQ(Of(dest)->data[0], 96);
    const RValue made = Call("buffer_create_from_vertex_buffer_ext", {VertexBuffer(3), Num(BUFFER_FIXED), Num(1), Num(9), Num(4)});
    ASSERT_EQ(made.Kind(), uint32_t(VALUE_REF));
    EXPECT_EQ(Of(made)->size, 12);
    EXPECT_EQ(Of(made)->data[11], 119);
    EXPECT_EQ(Error("buffer_create_from_vertex_buffer", {VertexBuffer(4), Num(0), Num(1)}),
              "buffer_create_from_vertex_buffer: Specified vertex buffer doesn't exist.");
    EXPECT_EQ(Error("buffer_copy_from_vertex_buffer", {VertexBuffer(3), Num(10), Num(1), dest, Num(0)}),
              "buffer_copy_from_vertex_buffer: Specified start vertex out of range.");
    EXPECT_EQ(Error("buffer_create_from_vertex_buffer", {VertexBuffer(3), Num(0), Num(2000)}),
              "buffer_create_from_vertex_buffer: Illegal alignment size");
}

}  // namespace buffer_seams_test
