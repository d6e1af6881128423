/*
 * Looks the sprite index up in the sprite table afresh at each call and keeps no pointer, so a
 * sprite deleted between two calls is simply not found.
 */
#include "runner/instance/instance_sprites.h"

#include "runner/sprite/sprite.h"

bool InstanceSprite_Exists(int32_t sprite) { return Sprite_Exists(sprite); }

int32_t InstanceSprite_FrameCount(int32_t sprite) {
    const CSprite* s = Sprite_FromIndex(sprite);
    return s ? s->frameCount : 0;
}

bool InstanceSprite_IsSkeleton(int32_t sprite) {
    const CSprite* s = Sprite_FromIndex(sprite);
    return s && s->spriteType == SPRITE_SKELETON;
}

bool InstanceSprite_HasFrameSequence(int32_t sprite) {
    const CSprite* s = Sprite_FromIndex(sprite);
    return s && s->frameSequence;
}

float InstanceSprite_ImageStep(int32_t sprite, float imageSpeed, double fps) {
    const CSprite* s = Sprite_FromIndex(sprite);
    if (!s) return imageSpeed;
    // The game's rate plays no part here: playback speed 0.5 at image speed 2 adds 1.
    if (s->playbackSpeedType == 1) return imageSpeed * s->playbackSpeed;
    if (fps == 0) return 0;
    // Playback speed 15 at 60 fps and image speed 2 adds 0.5, a new image on every second frame.
    return float(double(s->playbackSpeed) / fps * double(imageSpeed));
}

bool InstanceSprite_Size(int32_t sprite, int32_t* width, int32_t* height, int32_t* xorigin, int32_t* yorigin) {
    const CSprite* s = Sprite_FromIndex(sprite);
    if (!s) return false;
    *width = s->width, *height = s->height;
    *xorigin = s->xorigin, *yorigin = s->yorigin;
    return true;
}
