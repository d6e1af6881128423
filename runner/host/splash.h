// The start-up splash image: "splash.png" from the game's bundle, fitted into the back buffer
// keeping its aspect, drawn as one textured quad through the graphics module.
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

// True when the bundle holds "splash.png".
bool Splash_IsAvailable();
// Draws splash frame `frame` (sleeping 500 ms before every frame but the first); a negative frame
// releases the image and the texture.
void Splash_Draw(int32_t frame);
// How many splash frames were drawn.
int32_t Splash_FrameCount();
