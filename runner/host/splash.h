// The start-up splash image: "splash.png" from the game's bundle, fitted into the back buffer
// keeping its aspect, drawn through the graphics back end's hooks.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runner/host/graphics_view.h"

struct SplashRect {
    float left, top, right, bottom;  // back-buffer pixels, y downwards
};

// The largest rectangle of the image's aspect centred in the back buffer (the whole buffer when
// either height is 0).
SplashRect Splash_Fit(int32_t bufferWidth, int32_t bufferHeight, int32_t imageWidth, int32_t imageHeight);

struct SplashVertex {
    float x, y, z;
    uint32_t colour;
    float u, v;
};
static_assert(sizeof(SplashVertex) == 24);

struct SplashHooks {
    // The back buffer's size; false when there is none.
    bool (*backBufferSize)(int32_t* width, int32_t* height) = nullptr;
    // A texture from the PNG bytes and the image's size; null on failure.
    void* (*createTexture)(const uint8_t* png, size_t size, int32_t* width, int32_t* height) = nullptr;
    void (*freeTexture)(void* texture) = nullptr;
    // One textured triangle strip of four vertices under that projection.
    void (*drawQuad)(void* texture, const SplashVertex vertices[4], const Matrix4& projection) = nullptr;
};
extern SplashHooks g_SplashHooks;

// True when the bundle holds "splash.png".
bool Splash_IsAvailable();
// Draws splash frame `frame` (sleeping 500 ms before every frame but the first); a negative frame
// releases the image and the texture.
void Splash_Draw(int32_t frame);
// How many splash frames were drawn.
int32_t Splash_FrameCount();
