// Sprites whose image comes from an http or https URL: sprite_add answers a new empty slot at
// once and sprite_replace answers false; the download fills the sprite when it ends, and the
// image-loaded async event reports the outcome.
#pragma once

#include <cstddef>
#include <cstdint>

// What a download carries to its end.
struct SpriteAddRecord {
    int32_t index = -1, frames = 0, xorigin = 0, yorigin = 0;
    int32_t flags = 0;  // SPRITE_ADD_* bits
};
enum : int32_t { SPRITE_ADD_PRECISE = 1, SPRITE_ADD_REMOVE_BACK = 2, SPRITE_ADD_SMOOTH = 4, SPRITE_ADD_REPLACE = 8 };

// The async other-event subtype of a finished sprite image load.
constexpr int32_t kImageLoadedEventSubtype = 60;

// A name of this form is fetched rather than read (the prefix compared case-sensitively).
bool Sprite_IsUrl(const char* name);

// The end of a download, on the main thread: builds the event map {"filename", "id",
// "http_status", "status"} into *asyncMap, fills the sprite when the response is a 200 with an
// image, and answers the event subtype. The sprite stays as it was for any other response.
int32_t SpriteAdd_OnHttpDone(const SpriteAddRecord& record, const char* url, int32_t httpStatus, const uint8_t* body,
                             size_t size, int32_t* asyncMap);
