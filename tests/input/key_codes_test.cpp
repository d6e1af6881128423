// SDL scancodes to the virtual-key codes the game uses.
#include <gtest/gtest.h>

#include <SDL_scancode.h>

#include "runner/input/key_codes.h"

namespace key_codes_test {
namespace {

// Runs a table of scancode and key-code pairs through Key_FromScancode, then checks
// Key_IsRightHand, which keeps the side that the key code drops: right shift and left control map
// to the sideless 0x10 and 0x11.
TEST(KeyCodesTest, ScancodesMapToVirtualKeys) {
    struct Case {
        SDL_Scancode scancode;
        int32_t key;
    } cases[] = {
        {SDL_SCANCODE_A, 'A'}, {SDL_SCANCODE_Z, 'Z'}, {SDL_SCANCODE_0, '0'}, {SDL_SCANCODE_1, '1'},
        {SDL_SCANCODE_9, '9'}, {SDL_SCANCODE_F1, 0x70}, {SDL_SCANCODE_F12, 0x7B}, {SDL_SCANCODE_F13, 0x7C},
        {SDL_SCANCODE_KP_0, 0x60}, {SDL_SCANCODE_KP_9, 0x69}, {SDL_SCANCODE_KP_ENTER, 0x0D},
        {SDL_SCANCODE_RSHIFT, 0x10}, {SDL_SCANCODE_LCTRL, 0x11}, {SDL_SCANCODE_RALT, 0x12},
        {SDL_SCANCODE_LEFT, 0x25}, {SDL_SCANCODE_DOWN, 0x28}, {SDL_SCANCODE_SEMICOLON, 0xBA},
        {SDL_SCANCODE_GRAVE, 0xC0}, {SDL_SCANCODE_APOSTROPHE, 0xDE}, {SDL_SCANCODE_NUMLOCKCLEAR, 0x90},
        {SDL_SCANCODE_UNKNOWN, 0}, {SDL_SCANCODE_KP_HEXADECIMAL, 0},
    };
    // The scancode is streamed as an int so that a failing row can be identified; the last two
    // rows expect 0, the answer for scancodes without a key.
    for (const Case& c : cases) EXPECT_EQ(Key_FromScancode(c.scancode), c.key) << int(c.scancode);
    EXPECT_TRUE(Key_IsRightHand(SDL_SCANCODE_RCTRL));
    EXPECT_FALSE(Key_IsRightHand(SDL_SCANCODE_LCTRL));
}

}  // namespace
}  // namespace key_codes_test
