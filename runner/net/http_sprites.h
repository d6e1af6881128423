// Sprites loaded over HTTP: the result and clean-up routines of a request that feeds a sprite
// slot (the runner's own URL loads and a native extension's downloads), and the new empty slot
// with the record of how to load it that an extension asks for first.
#pragma once

#include <cstdint>

#include "runner/sprite/sprite_download.h"

struct HTTP_REQ_CONTEXT;

// Appends an empty sprite slot ("__newsprite<index>", already found by name) and answers a new
// record for it; the index also goes to *outIndex when given. The request that takes the record
// frees it through Sprite_HttpCleanup.
SpriteAddRecord* Sprite_AddForExtension(int32_t* outIndex, int32_t xorigin, int32_t yorigin, int32_t frames,
                                        int32_t flags);
// The request's result routine (user data: the record), for the runner's own sprite downloads
// too: SpriteAdd_OnHttpDone over the response (a transfer that failed part-way hands over no
// body); answers the image-loaded event (60).
int32_t Sprite_HttpProcess(HTTP_REQ_CONTEXT* record, void* userData, int32_t* asyncLoad);
// Frees the request's record.
void Sprite_HttpCleanup(HTTP_REQ_CONTEXT* record);
