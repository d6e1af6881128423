/*
 * Joins the HTTP client to the sprite loader: a SpriteAddRecord made here travels as a request's
 * user data, is read when the response is in, and is freed by the clean-up.
 */
#include "runner/net/http_sprites.h"

#include "runner/net/http_client.h"
#include "runner/sprite/sprite.h"

SpriteAddRecord* Sprite_AddForExtension(int32_t* outIndex, int32_t xorigin, int32_t yorigin, int32_t frames,
                                        int32_t flags) {
    const int32_t index = Sprite_AddNew();
    if (outIndex) *outIndex = index;
    return new SpriteAddRecord{index, frames, xorigin, yorigin, flags};
}

int32_t Sprite_HttpProcess(HTTP_REQ_CONTEXT* record, void* userData, int32_t* asyncLoad) {
    const auto* http = static_cast<HTTP_REQ_CONTEXT_WIN32*>(record);
    // Stands in when the request carries no user data, so r is never null.
    const SpriteAddRecord none;
    const auto* r = userData ? static_cast<const SpriteAddRecord*>(userData) : &none;
    const bool whole = http->errorText.empty();
    return SpriteAdd_OnHttpDone(*r, record->url, record->httpStatus, whole ? http->response.data() : nullptr,
                                whole ? http->response.size() : 0, asyncLoad);
}

void Sprite_HttpCleanup(HTTP_REQ_CONTEXT* record) {
    delete static_cast<SpriteAddRecord*>(record->userData);
    // Cleared so that a second clean-up deletes null, which does nothing.
    record->userData = nullptr;
}
