#include "runner/room/layer_draw.h"

#include <algorithm>
#include <cmath>

#include "runner/graphics/device.h"
#include "runner/graphics/graphics_depth.h"
#include "runner/graphics/matrix_store.h"
#include "runner/graphics/render_state_manager.h"
#include "runner/graphics/vertex_builder.h"
#include "runner/instance/event_dispatch.h"
#include "runner/instance/instance.h"
#include "runner/instance/object_type.h"
#include "runner/room/camera.h"
#include "runner/room/layer.h"
#include "runner/room/room.h"
#include "runner/script/code/script.h"
#include "runner/script/error/error.h"
#include "runner/script/value/calls.h"
#include "runner/sprite/sprite.h"

LayerDrawHooks g_LayerDrawHooks;
CInstance* g_InstanceBeingDrawn = nullptr;

namespace layer_draw {
namespace {

constexpr int32_t kLayerEventDraw = 8;
constexpr uint32_t kDrawableMask = INSTANCE_DESTROYED | INSTANCE_DEACTIVATED | INSTANCE_VISIBLE | INSTANCE_BEING_DESTROYED;
constexpr uint32_t kSequenceOwned = INSTANCE_SEQUENCE_B | INSTANCE_DRAWN_BY_SEQUENCE;
constexpr int32_t kStateCullMode = 8, kStateFog = 13;

bool HasEffect(const CLayer& layer) { return layer.effectActive && layer.effect.Kind() != VALUE_UNDEFINED; }

// Both boxes' corners may come in any order: a negative scale turns them over.
bool MeetsCull(const RoomCullRect& cull, float x, float y, float right, float bottom) {
    return cull.right >= std::min(x, right) && cull.bottom >= std::min(y, bottom) && std::max(x, right) >= cull.left &&
           std::max(y, bottom) >= cull.top;
}

void DrawLegacyTiles(const RoomCullRect& cull, const CLayer& layer, const CLayerLegacyTilesElement& element) {
    for (const auto& block : element.blocks) {
        if (!block) continue;
        const int32_t used = std::clamp(block->used, 0, 32);
        for (int32_t i = 0; i < used; ++i) {
            const LegacyTileSlot& t = block->slots[i];
            if (!t.visible) continue;
            const float right = t.x + float(t.width) * t.xscale, bottom = t.y + float(t.height) * t.yscale;
            const CSprite* sprite = Sprite_FromIndex(t.sprite);
            if (!sprite || !MeetsCull(cull, t.x, t.y, right, bottom)) continue;
            sprite->DrawPart(0, float(t.left), float(t.top), float(t.width), float(t.height), t.x + layer.x,
                             t.y + layer.y, t.xscale, t.yscale, uint32_t(t.blend), t.alpha);
        }
    }
}

void DrawTileElement(const RoomCullRect& cull, const CLayer& layer, const CLayerTileElement& t) {
    if (!t.visible) return;
    const CSprite* sprite = Sprite_FromIndex(t.sprite);
    if (!sprite) return;
    // Culled by the unmoved position, as the tile's own box.
    if (!MeetsCull(cull, t.x, t.y, t.x + float(t.width) * t.xscale, t.y + float(t.height) * t.yscale)) return;
    sprite->DrawPart(0, float(t.left), float(t.top), float(t.width), float(t.height), t.x + layer.x, t.y + layer.y,
                     t.xscale, t.yscale, uint32_t(t.blend), t.alpha);
}

// A colour fill of the whole target: clip space, whatever the view.
void FillTarget(uint32_t colour) {
    float world[16], view[16], projection[16];
    Graphics_GetMatrix(kMatrixWorld, world);
    Graphics_GetMatrix(kMatrixView, view);
    Graphics_GetMatrix(kMatrixProjection, projection);
    const GRMatrix identity = Matrix_Identity();
    Graphics_SetMatrices(identity.data(), identity.data(), identity.data());
    RenderStateManager::PushState();
    RenderStateManager::SetRenderState(kStateCullMode, 0);
    RenderStateManager::SetRenderState(kStateFog, 0);
    auto* v = static_cast<VertexColour*>(VertexBuilder_AllocVerts(kPrimTriangleStrip, nullptr, kFormatColour, 4));
    if (v) {
        v[0] = {-1, -1, 1, colour};
        v[1] = {-1, 1, 1, colour};
        v[2] = {1, -1, 1, colour};
        v[3] = {1, 1, 1, colour};
    }
    VertexBuilder_Flush();
    Graphics_SetMatrices(world, view, projection);
    RenderStateManager::PopState(false);
}

}  // namespace
}  // namespace layer_draw

using namespace layer_draw;

void Layer_SetDrawDepth(const CLayer& layer) { GR_SetDepth(g_LayerForceDepth ? g_LayerForcedDepth : float(layer.depth)); }

void Layer_DrawInstance(CInstance* instance) {
    if (!instance || (instance->instanceFlags & kDrawableMask) != INSTANCE_VISIBLE) return;
    if ((instance->instanceFlags & kSequenceOwned) == kSequenceOwned || !instance->objectType) return;
    if (instance->objectType->HasEvent(kLayerEventDraw, 0)) {
        CInstance* saved = g_InstanceBeingDrawn;
        g_InstanceBeingDrawn = instance;
        PerformEventGuarded(instance, instance, kLayerEventDraw, 0);
        g_InstanceBeingDrawn = saved;
        return;
    }
    const CSprite* sprite = Sprite_FromIndex(instance->spriteIndex);
    if (!sprite) return;
    SpriteDrawInstance in;
    in.x = instance->x, in.y = instance->y;
    in.xscale = instance->imageXScale, in.yscale = instance->imageYScale;
    in.angle = instance->imageAngle;
    in.blend = instance->imageBlend;
    in.alpha = instance->imageAlpha;
    in.imageIndex = instance->imageIndex;
    if (instance->instanceFlags & INSTANCE_PLAIN_DRAW)
        sprite->DrawInstanceSimple(in);
    else
        sprite->DrawInstance(in);
}

void Layer_DrawBackground(const RoomCullRect& cull, const CRoom* room, const CLayer& layer,
                          const CLayerBackgroundElement& element) {
    const CLayerBackgroundData* data = element.data.get();
    if (!data || !data->visible) return;
    if (CSprite* sprite = Sprite_FromIndex(data->sprite)) {
        float xscale = data->xscale, yscale = data->yscale;
        if (data->stretch && room && sprite->width > 0 && sprite->height > 0) {
            xscale = float(room->width) / float(sprite->width);
            yscale = float(room->height) / float(sprite->height);
        }
        if (sprite->nineSlice && sprite->nineSlice->enabled)
            Script_RuntimeErrorText("Background can't draw sprites that have nine-slice drawing enabled\n");
        // Backgrounds tile from the layer's corner, whatever the sprite's origin.
        const int32_t savedX = sprite->xorigin, savedY = sprite->yorigin;
        sprite->xorigin = 0, sprite->yorigin = 0;
        sprite->DrawTiled(int32_t(data->imageIndex), layer.x, layer.y, xscale, yscale, data->htiled, data->vtiled,
                          cull.left, cull.top, cull.right - cull.left, cull.bottom - cull.top, uint32_t(data->blend),
                          data->alpha);
        sprite->xorigin = savedX, sprite->yorigin = savedY;
        return;
    }
    const float a = std::trunc(data->alpha * 255.0f);
    const uint32_t alpha = a < 0 ? 0 : a > 255 ? 255 : uint32_t(a);
    FillTarget(alpha << 24 | (uint32_t(data->blend) & 0xFFFFFF));
}

void Layer_RunScript(int32_t layerId, const RValue& script, int32_t type, int32_t subtype) {
    const CurrentEvent saved = g_CurrentEvent;
    g_CurrentEvent = {type, subtype, layerId};
    RValue result;
    result.InitUndefined();
    if (script.Kind() == VALUE_OBJECT && script.obj && script.obj->objectKind == OBJECT_KIND_METHOD) {
        if (CInstance* self = Camera_ScriptSelf()) Method_CallIfMethodOnSelf(self, &result, script, 0, nullptr);
    } else if (CInstance* self = Layer_ScriptSelf(); self && script.AsInt32() != -1) {
        self->instanceFlags |= INSTANCE_ON_LAYER;
        self->layerId = layerId;
        Script_CallByIndex(script.AsInt32(), self, self, 0, &result, nullptr);
        self->instanceFlags &= ~uint32_t(INSTANCE_ON_LAYER);
        self->layerId = -1;
    }
    result.Free();
    g_CurrentEvent = saved;
}

void Layer_Draw(const RoomCullRect& cull, CRoom* room) {
    if (!room) room = Room_Current();
    if (!room) return;
    const LayerDrawHooks& h = g_LayerDrawHooks;
    for (CLayer* layer = room->layerSet.last; layer; layer = layer->prev) {
        if (!layer->visible) continue;
        Layer_SetDrawDepth(*layer);
        const bool effect = HasEffect(*layer) && h.effectHook;
        if (effect) h.effectHook(layer, "layer_begin", kLayerEventDraw, 0);
        if (layer->shader != -1 && h.setShader) h.setShader(layer->shader);
        if (CLayer_HasBeginScript(layer)) Layer_RunScript(layer->id, layer->beginScript, kLayerEventDraw, 0);
        for (CLayerElement *e = layer->firstElement, *next = nullptr; e; e = next) {
            next = e->next;
            switch (e->type) {
                case kElementBackground:
                    Layer_DrawBackground(cull, room, *layer, *static_cast<CLayerBackgroundElement*>(e));
                    break;
                case kElementInstance: {
                    CInstance* instance = static_cast<CLayerInstanceElement*>(e)->instance;
                    if (!instance) break;
                    // Deactivated instances sit at the end of the list: nothing after them draws.
                    if (instance->instanceFlags & INSTANCE_DEACTIVATED) next = nullptr;
                    else Layer_DrawInstance(instance);
                    break;
                }
                case kElementLegacyTiles:
                    DrawLegacyTiles(cull, *layer, *static_cast<CLayerLegacyTilesElement*>(e));
                    break;
                case kElementSprite: {
                    const auto* s = static_cast<CLayerSpriteElement*>(e);
                    if (const CSprite* sprite = Sprite_FromIndex(s->sprite))
                        sprite->DrawExt(s->imageIndex, s->x + layer->x, s->y + layer->y, s->xscale, s->yscale, s->angle,
                                        uint32_t(s->blend), s->alpha);
                    break;
                }
                case kElementTilemap:
                    Tilemap_Draw(cull, layer, *static_cast<CLayerTilemapElement*>(e), 0, 0, 0);
                    break;
                case kElementParticleSystem:
                    if (h.drawParticles) h.drawParticles(cull, layer, e);
                    break;
                case kElementTile:
                    DrawTileElement(cull, *layer, *static_cast<CLayerTileElement*>(e));
                    break;
                case kElementSequence:
                    if (h.drawSequence) h.drawSequence(cull, layer, e);
                    break;
                default:
                    break;
            }
        }
        if (CLayer_HasEndScript(layer)) Layer_RunScript(layer->id, layer->endScript, kLayerEventDraw, 0);
        if (layer->shader != -1 && h.resetShader) h.resetShader();
        if (effect) h.effectHook(layer, "layer_end", kLayerEventDraw, 0);
    }
    VertexBuilder_Flush();
}
