// What instances read of their sprites, straight from the sprite table (the sprite module sits
// below them): whether a sprite exists, its frame count, whether it is a skeleton sprite, its
// size and origin. An index that names no sprite reads as none.
#pragma once

#include <cstdint>

#include "runner/sprite/sprite_epoch.h"

bool InstanceSprite_Exists(int32_t sprite);
// 0 for no sprite.
int32_t InstanceSprite_FrameCount(int32_t sprite);
bool InstanceSprite_IsSkeleton(int32_t sprite);
// Whether the sprite's frames are a sequence of its own; none at all while the count is 0.
bool InstanceSprite_HasFrameSequence(int32_t sprite);
extern int32_t g_SpritesWithFrameSequence;
// What one frame adds to the image index of an instance showing the sprite at the image speed:
// the speed times the sprite's playback speed when that counts frames per game frame (type 1),
// else times the playback speed over the game clock's rate (nothing at a rate of 0); the image
// speed alone for no sprite.
float InstanceSprite_ImageStep(int32_t sprite, float imageSpeed, double fps);
// False (the outputs left) for no sprite.
bool InstanceSprite_Size(int32_t sprite, int32_t* width, int32_t* height, int32_t* xorigin, int32_t* yorigin);
