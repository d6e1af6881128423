// The per-step movement of a running room's layers and the animation of their elements.
#include <cmath>

#include "runner/instance/instance.h"
#include "runner/room/background.h"
#include "runner/room/layer.h"
#include "runner/room/room.h"
#include "runner/sequence/sprite_sequence.h"
#include "runner/sprite/sprite.h"

namespace room_step_cpp {

// 0 for no sprite.
int32_t FrameCount(int32_t sprite) {
    const CSprite* s = Sprite_FromIndex(sprite);
    return s ? s->frameCount : 0;
}

// Into 0 .. n with one step either way, as the animation moves at most a frame count per step.
float WrapOnce(float index, int32_t n) {
    if (n <= 0) return index;
    if (index >= float(n)) return index - float(n);
    if (index < 0) return float(n) + index;
    return index;
}

}  // namespace room_step_cpp

using namespace room_step_cpp;

void CRoom::StepLayers(double fps) {
    for (CLayer* layer = layerSet.first; layer; layer = layer->next) {
        layer->x += layer->hspeed;
        layer->y += layer->vspeed;
        for (CLayerElement* e = layer->firstElement; e; e = e->next) {
            if (e->type == kElementBackground) {
                CLayerBackgroundData* d = static_cast<CLayerBackgroundElement*>(e)->data.get();
                if (!d) continue;
                if (d->speedType == 1) d->imageIndex += d->imageSpeed;
                else if (fps != 0) d->imageIndex += float(d->imageSpeed / fps);
                d->imageIndex = WrapOnce(d->imageIndex, FrameCount(d->sprite));
            } else if (e->type == kElementSprite) {
                auto* s = static_cast<CLayerSpriteElement*>(e);
                const CSprite* sprite = Sprite_FromIndex(s->sprite);
                if (!sprite) continue;
                if (SpriteSequence_StepElement(s->sprite, s->id, fps, s->imageSpeed * s->sequenceFactor, &s->sequencePos,
                                               &s->sequenceDirection, &s->imageIndex))
                    continue;
                // Its playback speed, in frames per game frame (type 1) or per second.
                const float speed = sprite->playbackSpeed;
                const int32_t type = sprite->playbackSpeedType;
                if (type == 1) s->imageIndex += speed * s->imageSpeed;
                else if (fps != 0) s->imageIndex += float(speed / fps) * s->imageSpeed;
                s->imageIndex = WrapOnce(s->imageIndex, FrameCount(s->sprite));
            } else if (e->type == kElementTilemap) {
                auto* t = static_cast<CLayerTilemapElement*>(e);
                const CBackground* tileset = Background_FromIndex(t->tileset);
                // A background that is no tileset (no frames, no frame length) does not animate.
                if (!tileset || tileset->frameCount <= 0 || tileset->frameLength == 0 || fps == 0) continue;
                const double advance = (1000000.0 / double(tileset->frameLength)) / fps;
                t->frame = float(std::fmod(double(t->frame) + advance, double(tileset->frameCount)));
            } else if (e->type == kElementInstance) {
                const CInstance* instance = static_cast<CLayerInstanceElement*>(e)->instance;
                if (instance && (instance->instanceFlags & INSTANCE_DEACTIVATED)) break;
            }
        }
    }
}
