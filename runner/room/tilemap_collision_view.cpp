/*
 * Turns an element id into a flat view for tile collision tests, filled in stages: the map, then
 * its tile set, then the mask of the set's collision sprite. A missing tile set or mask leaves its
 * part of the view at the reset values and still answers true. The cell, frame and mask pointers
 * are borrowed, so a view must not outlive a change to the map, tile set or sprite. Installing
 * puts Find and GlobalMask into the shared service table.
 */
#include "runner/room/tilemap_collision_view.h"

#include "runner/instance/collision_masks.h"
#include "runner/instance/collision_tilemaps.h"
#include "runner/room/background.h"
#include "runner/room/layer.h"
#include "runner/room/layer_builtins.h"
#include "runner/sprite/sprite.h"

namespace tilemap_collision_view_cpp {

bool Find(int32_t id, TilemapCollisionView* view) {
    CLayer* layer = nullptr;
    CLayerElement* element = Layer_FindElementById(Layer_GetTargetRoom(), id, &layer);
    if (!element || !layer || element->type != kElementTilemap) return false;
    const auto* map = static_cast<const CLayerTilemapElement*>(element);
    // No cell count goes into the view, so a map with fewer words than its grid is refused here:
    // 10 by 4 with 39 words answers false.
    if (map->cells.empty() || map->cells.size() < size_t(map->width) * size_t(map->height)) return false;
    *view = TilemapCollisionView{};
    view->elementX = map->x, view->elementY = map->y;
    view->x = map->x + layer->x, view->y = map->y + layer->y;
    view->width = map->width, view->height = map->height;
    // Tile words are kept unsigned; the tests read the same bits signed.
    view->cells = reinterpret_cast<const int32_t*>(map->cells.data());
    view->tileMask = int32_t(map->mask);
    view->frame = map->frame;
    const CBackground* set = Background_FromIndex(map->tileset);
    if (!set) return true;  // the collision routines report the missing tile set
    view->tileSetExists = true;
    view->tileWidth = set->tileWidth, view->tileHeight = set->tileHeight;
    view->framesPerTile = set->frameCount;
    view->frameTable = set->tileFrames.data();
    view->frameTableLength = int32_t(set->tileFrames.size());
    const CSprite* sprite = Sprite_FromIndex(set->collisionSprite);
    const uint8_t* bits = sprite ? sprite->GetMaskData(0) : nullptr;
    if (!bits) return true;
    view->hasMask = true;
    view->precise = sprite->collisionKind == MASK_KIND_PRECISE;
    view->maskWidth = sprite->width, view->maskHeight = sprite->height;
    view->maskBits = bits;
    return true;
}

int32_t GlobalMask() { return int32_t(g_TileGlobalMask); }

}  // namespace tilemap_collision_view_cpp

void TilemapCollision_Install() {
    g_TilemapCollision.find = tilemap_collision_view_cpp::Find;
    g_TilemapCollision.globalMask = tilemap_collision_view_cpp::GlobalMask;
}
