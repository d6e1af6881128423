// The window path itself: a frame drawn through a camera and composed onto the window's own
// framebuffer, under SDL's offscreen driver (an off-screen window with an OpenGL context of its own), read back from the
// window's framebuffer as it is presented and compared with a golden image. The off-screen
// targets' golden images cannot see this step: the window's rows run the other way.
#include <gtest/gtest.h>

#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>
#include <stdlib.h>

#include <cstring>
#include <vector>

#include "runner/graphics/draw_primitives.h"
#include "runner/graphics/render_target.h"
#include "runner/room/camera.h"
#include "runner/window/display.h"
#include "runner/window/null/null_window.h"
#include "runner/window/sdl/sdl_window.h"
#include "tests/support/golden_image.h"

namespace window_present_test {

constexpr int kSize = 64;

std::vector<uint8_t>& Presented() {
    static std::vector<uint8_t> pixels;
    return pixels;
}

// The present: the window's framebuffer (0; the device has the frame's bound again by now) read
// back top row first, then the real swap.
void ReadThenSwap(void*) {
    std::vector<uint8_t> rows(size_t(kSize) * kSize * 4);
    GLint bound = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &bound);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(bound));
    std::vector<uint8_t>& out = Presented();
    out.assign(rows.size(), 0);
    // The window's rows run up the memory.
    for (int y = 0; y < kSize; ++y)
        std::memcpy(&out[size_t(y) * kSize * 4], &rows[size_t(kSize - 1 - y) * kSize * 4], size_t(kSize) * 4);
    SDLWindow_Swap(nullptr);
}

const DisplayWindowBackend kReadBackWindow{SDLWindow_Open, SDLWindow_Close, SDLWindow_DrawableSize, ReadThenSwap,
                                           SDLWindow_RemakeContext};

const uint8_t* Pixel(const std::vector<uint8_t>& pixels, int x, int y) { return &pixels[size_t(y * kSize + x) * 4]; }

TEST(WindowPresent, TheFrameReachesTheWindowRightSideUp) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    Display_SetBackends(&kReadBackWindow, NullWindow_Backend());
    ASSERT_TRUE(Display_CreateWindow(kSize, kSize, 0));
    if (std::strcmp(Display_WindowKind(), "sdl") != 0) {
        Display_DestroyWindow();
        GTEST_SKIP() << "SDL's offscreen driver made no window with OpenGL here";
    }
    ASSERT_TRUE(Display_InitGraphics(kSize, kSize, 0, nullptr));
    ASSERT_TRUE(Display_HasDevice());
    Presented().clear();

    Display_BeginScene();
    // Through a camera, as a room of a data file with cameras draws its views.
    CCamera camera;
    camera.viewWidth = camera.viewHeight = float(kSize);
    camera.BuildOrthographicView(kSize / 2.0f, kSize / 2.0f);
    camera.Apply();
    Draw_Clear(0x000000);
    // A red bar along the top, a green square in the left half below it, a blue one at the
    // bottom right: a picture turned or mirrored shows at once.
    Draw_SetColour(0x0000FF);
    Draw_Rectangle(0, 0, kSize - 1, 7, false);
    Draw_SetColour(0x00FF00);
    Draw_Rectangle(4, 16, 19, 31, false);
    Draw_SetColour(0xFF0000);
    Draw_Rectangle(48, 48, 59, 59, false);
    Display_EndScene(true);

    const std::vector<uint8_t> pixels = Presented();
    Display_ReleaseGraphics();
    Display_DestroyWindow();
    ASSERT_EQ(pixels.size(), size_t(kSize) * kSize * 4) << "nothing was presented";
    EXPECT_EQ(Pixel(pixels, 30, 2)[0], 255) << "the red bar at the top";
    EXPECT_EQ(Pixel(pixels, 30, 60)[0], 0) << "nothing at the bottom edge";
    EXPECT_EQ(Pixel(pixels, 8, 20)[1], 255) << "the green square on the left";
    EXPECT_EQ(Pixel(pixels, 52, 52)[2], 255) << "the blue square at the bottom right";
    test_support::ExpectGoldenImage(GOLDEN_DIR, "window_present", pixels, kSize, 0);
}

}  // namespace window_present_test
