/*
 * Fills a sprite slot from an image fetched over HTTP. Sprite_AddForExtension makes the slot and a
 * record of the load settings, which travels as the request's user data. When the request ends,
 * Sprite_HttpProcess decodes the body into the sprite and builds the event map, and
 * Sprite_HttpCleanup then deletes the record, so the cleanup must come last.
 */
#include "runner/host/extension_sprites.h"

#include <cstdlib>
#include <vector>

#include "runner/ds/ds_map.h"
#include "runner/graphics/image_decode.h"
#include "runner/host/http_client.h"
#include "runner/script/error/console.h"
#include "runner/sprite/sprite.h"
#include "runner/sprite/sprite_builtins.h"
#include "runner/sprite/sprite_edit.h"

namespace extension_sprites {

constexpr int32_t kImageLoadedEvent = 60;

// The sprite loader reads PNG: a JPEG or GIF body is decoded and handed to it as a PNG.
bool LoadBody(CSprite& sprite, const std::vector<uint8_t>& body, const SpriteAddRecord& r) {
    const bool removeBack = (r.flags & SPRITE_ADD_REMOVE_BACK) != 0;
    const bool smooth = (r.flags & SPRITE_ADD_SMOOTH) != 0;
    const uint32_t size = uint32_t(body.size());
    const ImageBlobKind kind = Image_KindOf(body.data(), size);
    if (kind == kImagePNG)
        return Sprite_LoadImage(sprite, body.data(), size, r.frames, removeBack, smooth, r.xorigin, r.yorigin);
    // A body of another kind is refused before a decoder sees it.
    if (kind != kImageJPEG && kind != kImageGIF) return false;
    int32_t w = 0, h = 0;
    uint8_t* pixels = kind == kImageJPEG ? JPEG_Decode(body.data(), size, &w, &h) : ReadGIF(body.data(), size, &w, &h, false);
    uint8_t* png = nullptr;
    uint32_t pngSize = 0;
    // If decoding fails, pixels is null and the encoder is skipped; png then stays null, and
    // freeing it below does nothing.
    const bool encoded = pixels && PNG_Encode(pixels, w, h, &png, &pngSize);
    Image_FreePixels(pixels);
    const bool loaded =
        encoded && Sprite_LoadImage(sprite, png, pngSize, r.frames, removeBack, smooth, r.xorigin, r.yorigin);
    // The PNG may go only after Sprite_LoadImage has read it.
    std::free(png);
    return loaded;
}

}  // namespace extension_sprites

SpriteAddRecord* Sprite_AddForExtension(int32_t* outIndex, int32_t xorigin, int32_t yorigin, int32_t frames,
                                        int32_t flags) {
    const int32_t index = Sprite_AddNew();
    if (outIndex) *outIndex = index;
    // The initialiser follows the order of the struct's fields, with frames before the origins,
    // unlike the parameters.
    return new SpriteAddRecord{index, frames, xorigin, yorigin, flags};
}

int32_t Sprite_HttpProcess(HTTP_REQ_CONTEXT* record, void* userData, int32_t* asyncLoad) {
    using namespace extension_sprites;
    const auto* r = static_cast<const SpriteAddRecord*>(userData);
    const std::vector<uint8_t>& body = static_cast<HTTP_REQ_CONTEXT_WIN32*>(record)->response;
    const char* url = record->url ? record->url : "";
    const char* keys[4] = {"filename", "id", "http_status", "status"};
    // "status" looks at the body alone: a 404 with an error page gives http_status 404 and status
    // 0.
    const double reals[4] = {0, double(r ? r->index : -1), double(record->httpStatus), body.empty() ? -1.0 : 0.0};
    const char* texts[4] = {url, nullptr, nullptr, nullptr};
    *asyncLoad = DsMap_CreateFromPairs(4, keys, reals, texts);
    // Looked up by index now and not kept as a pointer, since the sprite may have gone during the
    // download.
    CSprite* sprite = r ? Sprite_FromIndex(r->index) : nullptr;
    // The map is already built, so a failed download still raises the event and the script hears
    // of it.
    if (record->httpStatus != 200 || body.empty() || !sprite) return kImageLoadedEvent;
    if (LoadBody(*sprite, body, *r))
        sprite->collisionKind = (r->flags & SPRITE_ADD_PRECISE) != 0 ? 1 : 0;
    else
        DebugConsole.Output("Failed to decode data in Sprite_Add %s\n", url);
    // This and the bounding-box update also run after a failed decode.
    sprite->spriteIndex = r->index;
    if (g_SpriteBuiltinServices.markInstancesBBoxDirty) g_SpriteBuiltinServices.markInstancesBBoxDirty(r->index);
    return kImageLoadedEvent;
}

void Sprite_HttpCleanup(HTTP_REQ_CONTEXT* record) {
    delete static_cast<SpriteAddRecord*>(record->userData);
    // Cleared so that a second cleanup deletes null, which is harmless.
    record->userData = nullptr;
}
