// Surfaces on OpenGL through EGL with no display: surfaces drawn into surfaces and onto the frame
// (a golden image), pixels read back, and PNG files written by the surface and screen built-ins.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "runner/datafile/texture_page_chunks.h"
#include "runner/graphics/bitmap.h"
#include "runner/graphics/gl/egl_context.h"
#include "runner/graphics/gl/gl_device.h"
#include "runner/graphics/image_decode.h"
#include "runner/graphics/matrix_store.h"
#include "runner/graphics/png_write.h"
#include "runner/graphics/render_state_manager.h"
#include "runner/graphics/render_target.h"
#include "runner/graphics/state_manager.h"
#include "runner/graphics/surface.h"
#include "runner/graphics/surface_builtins.h"
#include "runner/graphics/texture.h"
#include "runner/graphics/texture_page.h"
#include "runner/graphics/textured_quad.h"
#include "runner/graphics/vertex_builder.h"
#include "runner/graphics/view_2d.h"
#include "runner/script/value/ref_string.h"
#include "runner/script/value/rvalue.h"
#include "tests/support/builtin_call.h"
#include "tests/support/gl_golden.h"
#include "tests/support/script_error.h"

namespace {

std::string g_saveDir;

class SurfaceGLTest : public test_support::GLGolden<64>, public BuiltinCaller {
protected:
    void SetUp() override {
        GLGolden::SetUp();
        if (IsSkipped()) return;
        Graphics_SetViewport(0, 0, kSize, kSize);
        Graphics_SetView2D(0, 0, kSize, kSize, 0);
        Surface_Reset();
        page_ = MakeQuadrantPage();
        // Exact pixels: what is drawn replaces what is there.
        RenderStateManager::SetRenderState(12, 0);
        g_saveDir = (std::filesystem::temp_directory_path() / ("surface_gl_" + std::to_string(::getpid()))).string();
        std::filesystem::create_directories(g_saveDir);
        g_PngWriteServices.savePath = [](const char* name) { return g_saveDir + "/" + name; };
        g_PngWriteServices.writeAtomic = [](const std::string& path, const void* bytes, size_t length) {
            std::ofstream(path, std::ios::binary).write(static_cast<const char*>(bytes), std::streamsize(length));
            return true;
        };
    }
    void TearDown() override {
        Release();
        if (device_) {
            g_PngWriteServices = PngWriteServices{};
            std::filesystem::remove_all(g_saveDir);
            Surface_Reset();
        }
        GLGolden::TearDown();
    }

    static std::vector<uint8_t> ReadPng(const std::string& name, int32_t* w, int32_t* h) {
        std::ifstream file(g_saveDir + "/" + name, std::ios::binary);
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        std::unique_ptr<uint8_t, void (*)(uint8_t*)> pixels(PNG_Decode(bytes.data(), uint32_t(bytes.size()), w, h),
                                                            Image_FreePixels);
        if (!pixels) return {};
        return std::vector<uint8_t>(pixels.get(), pixels.get() + size_t(*w) * size_t(*h) * 4);
    }

    // Calls a surface built-in directly (the graphics table, which names them, is not registered
    // here) with a surface handle and further arguments; the texts among them are the caller's.
    static void Call(void (*routine)(RValue&, QZObjectBase*, QZObjectBase*, int32_t, RValue*), RValue& result,
                     std::vector<RValue> args) {
        result.InitUndefined();
        routine(result, nullptr, nullptr, int32_t(args.size()), args.data());
    }
    static RValue Handle(int32_t id) {
        RValue v;
        v.InitRef(REFTYPE_SURFACE, uint32_t(id));
        return v;
    }

    static const uint8_t* At(const std::vector<uint8_t>& pixels, int width, int x, int y) {
        return &pixels[size_t(y * width + x) * 4];
    }

    int32_t page_ = -1;
};

TEST_F(SurfaceGLTest, SurfacesDrawnIntoSurfacesAndOntoTheFrame) {
    const int32_t inner = Surface_Create(16, 16, -1, 6), outer = Surface_Create(32, 32, -1, 6);
    ASSERT_GE(inner, 0);
    ASSERT_GE(outer, 0);
    // The inner surface: green, with the page's four quadrants at half size in its corner.
    ASSERT_TRUE(Surface_PushTarget(0, inner));
    Draw_Clear(0x00FF00);
    ASSERT_TRUE(Texture_DrawExt(page_, 0, 0, 0, 0, 0.5f, 0.5f, 0, 0xFFFFFF, 1));
    // Nested: the outer surface is drawn into while the inner stays on the stack.
    ASSERT_TRUE(Surface_PushTarget(0, outer));
    Draw_Clear(0xFF0000);
    ASSERT_TRUE(Surface_ResetTarget());
    ASSERT_TRUE(Surface_ResetTarget());
    ASSERT_TRUE(Surface_PushTarget(0, outer));
    Surface_DrawExt(inner, 8, 8, 1, 1, 0, 0xFFFFFF, 1);
    Surface_DrawStretched(inner, 0, 28, 32, 4, 0xFFFFFF, 1);
    ASSERT_TRUE(Surface_ResetTarget());
    Surface_Draw(outer, 16, 16);
    ASSERT_TRUE(Surface_DrawPart(outer, 8, 8, 8, 8, 0, 0, 2, 2, 0xFFFFFF, 1));
    const auto pixels = Read();
    // The outer's blue around the inner one at (24, 24) on the frame; the inner's red corner.
    EXPECT_EQ(At(pixels, kSize, 18, 18)[2], 255);
    EXPECT_EQ(At(pixels, kSize, 25, 25)[0], 255);
    EXPECT_EQ(At(pixels, kSize, 25, 25)[2], 0);
    EXPECT_EQ(At(pixels, kSize, 36, 36)[1], 255);  // the inner's green
    // The part drawn at twice its size from the outer's (8, 8): the inner's red corner at (0, 0).
    EXPECT_EQ(At(pixels, kSize, 1, 1)[0], 255);
    EXPECT_EQ(At(pixels, kSize, 60, 60)[0], 0x20);  // untouched frame
    ExpectGolden("surfaces_on_surfaces", pixels, 0);
}

TEST_F(SurfaceGLTest, WrittenPixelsReadBackRowForRow) {
    // What buffer_set_surface hands over and buffer_get_surface takes back: RGBA8 rows, top first.
    const int32_t s = Surface_Create(4, 3, -1, 6);
    EXPECT_TRUE(Surface_IsResident(s));
    std::vector<uint8_t> rows(size_t(4) * 3 * 4);
    for (size_t i = 0; i < rows.size(); ++i) rows[i] = uint8_t(i * 7);
    ASSERT_TRUE(Surface_WritePixels(s, rows.data()));
    std::vector<uint8_t> back(rows.size());
    ASSERT_TRUE(Surface_ReadPixels(s, 0, 0, 4, 3, back.data()));
    EXPECT_EQ(back, rows);
    EXPECT_FALSE(Surface_WritePixels(s + 40, rows.data())) << "no such surface";
    Surface_Free(s, true);
}

TEST_F(SurfaceGLTest, ReadBackClipsAndPixelsAnswerWithAlpha) {
    const int32_t s = Surface_Create(8, 8, -1, 6);
    ASSERT_TRUE(Surface_PushTarget(0, s));
    Draw_Clear(0x0000FF);
    ASSERT_TRUE(Texture_DrawExt(page_, 0, 0, 0, 0, 0.5f, 0.5f, 0, 0xFFFFFF, 1));  // white/alpha 128 at (4..7, 4..7)
    ASSERT_TRUE(Surface_ResetTarget());
    // Overhanging on the left and the top by 2: those columns and rows stay zero.
    std::vector<uint8_t> block(size_t(12) * 12 * 4, 0xEE);
    ASSERT_TRUE(Surface_ReadPixels(s, -2, -2, 12, 12, block.data()));
    EXPECT_EQ(At(block, 12, 0, 5)[3], 0);
    EXPECT_EQ(At(block, 12, 5, 1)[3], 0);
    EXPECT_EQ(At(block, 12, 11, 11)[3], 0);  // beyond the right and bottom edges too
    EXPECT_EQ(At(block, 12, 2, 2)[0], 255);
    std::unique_ptr<TBitmap> shot(GR_Surface_Screenshot_Part(s, -10, 0, 12, 4));
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->GetWidth(), 12);
    // surface_getpixel_ext answers alpha * 16777216 + colour; surface_getpixel the colour alone.
    RValue result;
    Call(F_SurfaceGetpixelExt, result, {Handle(s), Num(5), Num(5)});
    EXPECT_EQ(result.real, 128.0 * 16777216 + 0xFFFFFF);
    Call(F_SurfaceGetpixel, result, {Handle(s), Num(5), Num(5)});
    EXPECT_EQ(result.real, double(0xFFFFFF));
    Call(F_SurfaceGetpixel, result, {Handle(s), Num(8), Num(0)});
    EXPECT_EQ(result.real, 0);  // outside: nothing read
}

TEST_F(SurfaceGLTest, SurfaceSaveWritesTheSamePixels) {
    const int32_t s = Surface_Create(8, 6, -1, 6);
    ASSERT_TRUE(Surface_PushTarget(0, s));
    Draw_Clear(0x00FF00);
    ASSERT_TRUE(Texture_DrawExt(page_, 0, 0, 0, 0, 0.5f, 0.5f, 0, 0xFFFFFF, 1));
    ASSERT_TRUE(Surface_ResetTarget());
    std::vector<uint8_t> expected(size_t(8) * 6 * 4);
    ASSERT_TRUE(Surface_ReadPixels(s, 0, 0, 8, 6, expected.data()));
    RValue result;
    Call(F_SurfaceSave, result, {Handle(s), Str("whole.png")});
    int32_t w = 0, h = 0;
    EXPECT_EQ(ReadPng("whole.png", &w, &h), expected);
    EXPECT_EQ(w, 8);
    EXPECT_EQ(h, 6);
    // A part reaching beyond the surface is saved at its clipped size.
    Call(F_SurfaceSavePart, result, {Handle(s), Str("part.png"), Num(4), Num(2), Num(10), Num(10)});
    const auto part = ReadPng("part.png", &w, &h);
    ASSERT_EQ(w, 4);
    ASSERT_EQ(h, 4);
    EXPECT_EQ(At(part, 4, 0, 0)[1], 255);  // the green quadrant at (4, 2)
    EXPECT_EQ(At(part, 4, 0, 2)[3], 128);  // the half-transparent one keeps its alpha
    // A surface that is not RGBA8 is refused.
    const int32_t r = Surface_Create(4, 4, -1, 10);
    EXPECT_EQ(ErrorOf([&] { Call(F_SurfaceSave, result, {Handle(r), Str("r.png")}); }),
              "F_SurfaceSave: surface format is surface_r32float but must be surface_rgba8unorm");
}

TEST_F(SurfaceGLTest, ScreenSavePartClipsToTheWindowAndMakesItOpaque) {
    const int32_t s = Surface_Create(16, 16, -1, 6);
    ASSERT_TRUE(Surface_PushTarget(0, s));
    Draw_Clear(0x00FF00);
    ASSERT_TRUE(Surface_ResetTarget());
    Surface_Draw(s, 0, 0);
    RValue result;
    Call(F_ScreenSavePart, result, {Str("screen.png"), Num(-10), Num(0), Num(40), Num(20)});
    int32_t w = 0, h = 0;
    const auto pixels = ReadPng("screen.png", &w, &h);
    ASSERT_EQ(w, 30);
    ASSERT_EQ(h, 20);
    EXPECT_EQ(At(pixels, w, 0, 0)[1], 255);
    EXPECT_EQ(At(pixels, w, 20, 0)[1], 0x20);
    EXPECT_EQ(At(pixels, w, 20, 0)[3], 255);
}

TEST_F(SurfaceGLTest, CopyPutsOneSurfaceIntoAnother) {
    const int32_t source = Surface_Create(8, 8, -1, 6), destination = Surface_Create(16, 16, -1, 6);
    ASSERT_TRUE(Surface_PushTarget(0, source));
    Draw_Clear(0x0000FF);
    ASSERT_TRUE(Surface_ResetTarget());
    ASSERT_TRUE(Surface_PushTarget(0, destination));
    Draw_Clear(0);
    ASSERT_TRUE(Surface_ResetTarget());
    RValue result;
    Call(F_SurfaceCopyPart, result,
         {Handle(destination), Num(4), Num(4), Handle(source), Num(0), Num(0), Num(4), Num(4)});
    std::vector<uint8_t> block(size_t(16) * 16 * 4);
    ASSERT_TRUE(Surface_ReadPixels(destination, 0, 0, 16, 16, block.data()));
    EXPECT_EQ(At(block, 16, 4, 4)[0], 255);
    EXPECT_EQ(At(block, 16, 7, 7)[0], 255);
    EXPECT_EQ(At(block, 16, 8, 8)[0], 0);
    EXPECT_EQ(Surface_StackDepth(), 0);
    EXPECT_EQ(GR_RenderTargetLevel(), 0);
}

}  // namespace
