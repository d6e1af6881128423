// Sprites a native extension fills from its own download: a new empty sprite slot with the
// record of how to load it, and the result and clean-up routines of the HTTP request that feeds
// it. The same routines serve any URL load the runner starts for a sprite slot.
#pragma once

#include <cstdint>

struct HTTP_REQ_CONTEXT;

// How a downloaded image becomes the sprite's frames. Flag bits: 1 precise collision, 2 remove
// the background, 4 smooth edges, 8 replace.
struct SpriteAddRecord {
    int32_t index = -1;
    int32_t frames = 0;
    int32_t xorigin = 0;
    int32_t yorigin = 0;
    int32_t flags = 0;
};

enum : int32_t {
    SPRITE_ADD_PRECISE = 1,
    SPRITE_ADD_REMOVE_BACK = 2,
    SPRITE_ADD_SMOOTH = 4,
    SPRITE_ADD_REPLACE = 8,
};

// Appends an empty sprite slot ("__newsprite<index>", already found by name) and answers a new
// record for it; the index also goes to *outIndex when given. The request that takes the record
// frees it through Sprite_HttpCleanup.
SpriteAddRecord* Sprite_AddForExtension(int32_t* outIndex, int32_t xorigin, int32_t yorigin, int32_t frames,
                                        int32_t flags);
// The request's result routine (user data: the record): a 200 answer with a body decodes as
// JPEG, GIF or PNG into the sprite; answers the image-loaded event (60) with the map
// {"filename", "id", "http_status", "status"} ("status" -1 for an empty body, else 0).
int32_t Sprite_HttpProcess(HTTP_REQ_CONTEXT* record, void* userData, int32_t* asyncLoad);
// Frees the request's record.
void Sprite_HttpCleanup(HTTP_REQ_CONTEXT* record);
