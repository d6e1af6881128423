// SDL's key and text events, pushed under the dummy video driver (no display), reach the input
// state as the game's key codes and typed characters.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <cstring>

#include "runner/input/input_state.h"
#include "runner/window/sdl/sdl_window.h"
#include "runner/window/window.h"

namespace sdl_window_input_test {
namespace {

class SdlWindowInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        Window_ResetState(640, 480);
        IO_Init();
    }
    void TearDown() override {
        IO_Shutdown();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    static void Key(Uint32 type, SDL_Scancode scancode) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.scancode = scancode;
        e.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
        SDL_PushEvent(&e);
    }
    static void Text(const char* utf8) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
        SDL_PushEvent(&e);
    }
};

TEST_F(SdlWindowInputTest, KeysAndTypedTextArriveAsTheGamesCodesAndCharacters) {
    Key(SDL_KEYDOWN, SDL_SCANCODE_Q);
    Key(SDL_KEYDOWN, SDL_SCANCODE_KP_5);
    Text("h\xc3\xa9\xe4\xb8\xad");
    SDLWindow_Backend()->pump();
    IO_Update();
    EXPECT_TRUE(IO_KeyPressed('Q'));
    EXPECT_TRUE(IO_KeyDown(0x65));
    EXPECT_EQ(IO_KeyboardString(), "h\xc3\xa9\xe4\xb8\xad");
    // Backspace edits the typed text although SDL sends no text for it.
    Key(SDL_KEYDOWN, SDL_SCANCODE_BACKSPACE);
    Key(SDL_KEYUP, SDL_SCANCODE_Q);
    SDLWindow_Backend()->pump();
    IO_Update();
    EXPECT_EQ(IO_KeyboardString(), "h\xc3\xa9");
    EXPECT_TRUE(IO_KeyReleased('Q'));
}

// keyboard_get_numlock asks the system's state through the window: SDL's modifier state.
TEST_F(SdlWindowInputTest, NumLockIsTheSystemsModifierState) {
    Window_SetBackend(SDLWindow_Backend());
    const SDL_Keymod saved = SDL_GetModState();
    SDL_SetModState(KMOD_NUM);
    EXPECT_TRUE(Window_NumLockOn());
    SDL_SetModState(KMOD_SHIFT);
    EXPECT_FALSE(Window_NumLockOn());
    SDL_SetModState(saved);
    Window_SetBackend(nullptr);
    EXPECT_FALSE(Window_NumLockOn());
}

}  // namespace
}  // namespace sdl_window_input_test
