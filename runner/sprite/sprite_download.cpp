/*
 * Recognises web addresses and finishes a sprite download. The completion handler builds the async
 * event map first, then decodes the body into the sprite named by the record's index. Because the
 * map comes first, a failed request or a vanished sprite is still reported.
 */
#include "runner/sprite/sprite_download.h"

#include <cstring>

#include "runner/ds/ds_map.h"
#include "runner/script/error/console.h"
#include "runner/sprite/sprite.h"
#include "runner/sprite/sprite_builtins.h"
#include "runner/sprite/sprite_edit.h"

bool Sprite_IsUrl(const char* name) {
    return name && (std::strncmp(name, "http://", 7) == 0 || std::strncmp(name, "https://", 8) == 0);
}

int32_t SpriteAdd_OnHttpDone(const SpriteAddRecord& record, const char* url, int32_t httpStatus, const uint8_t* body,
                             size_t size, int32_t* asyncMap) {
    const char* keys[4] = {"filename", "id", "http_status", "status"};
    // Runs parallel to keys. The status entry tells only whether a body arrived: a 404 with 120
    // bytes gives http_status 404 and status 0, an empty body gives -1.
    const double reals[4] = {0, double(record.index), double(httpStatus), size == 0 ? -1.0 : 0.0};
    const char* texts[4] = {url ? url : "", nullptr, nullptr, nullptr};
    if (asyncMap) *asyncMap = DsMap_CreateFromPairs(4, keys, reals, texts);

    // Looked up by index only now, since the sprite may have been deleted while the download ran.
    CSprite* sprite = Sprite_FromIndex(record.index);
    if (httpStatus != 200 || size == 0 || !sprite) return kImageLoadedEventSubtype;
    // The decoders take 32-bit lengths: a larger body is no image of ours.
    const bool loaded = size <= UINT32_MAX &&
                        Sprite_LoadImage(*sprite, body, uint32_t(size), record.frames,
                                         (record.flags & SPRITE_ADD_REMOVE_BACK) != 0,
                                         (record.flags & SPRITE_ADD_SMOOTH) != 0, record.xorigin, record.yorigin,
                                         (record.flags & SPRITE_ADD_PRECISE) != 0);
    if (!loaded) DebugConsole.Output("Failed to decode data in Sprite_Add %s\n", url ? url : "");
    if (g_SpriteBuiltinServices.markInstancesBBoxDirty) g_SpriteBuiltinServices.markInstancesBBoxDirty(record.index);
    return kImageLoadedEventSubtype;
}
