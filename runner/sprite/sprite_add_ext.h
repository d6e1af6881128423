// The loads behind sprite_add_ext: the slot answers at once and fills later. Each load is an image
// request of the texture load manager, which steps it once per frame: file data (read now, or
// downloaded) is decoded on a worker, which also finds each frame's opaque bounds; the manager's
// step then has the sprite make the page and frames, and the image-loaded async event reports how
// it ended. Workers and downloads find their request by id under the manager's lock, so one freed
// meanwhile is simply not found.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Request states: 1 waiting for data, 6 decoded, 7 sprite built, 8 cancelled, 9 aborted,
// 10 reported, 11 finished (freed next), 12 the slot is gone, 13 no data, 14 not decodable,
// 15 the sprite was not built.
enum SpriteLoadState : int32_t {
    SPRITE_LOAD_WAITING = 1, SPRITE_LOAD_DECODED = 6, SPRITE_LOAD_BUILT = 7, SPRITE_LOAD_CANCELLED = 8,
    SPRITE_LOAD_ABORTED = 9, SPRITE_LOAD_REPORTED = 10, SPRITE_LOAD_FINISHED = 11, SPRITE_LOAD_NO_SLOT = 12,
    SPRITE_LOAD_NO_DATA = 13, SPRITE_LOAD_UNDECODABLE = 14, SPRITE_LOAD_NOT_BUILT = 15,
};

// The manager's image requests reach the sprites and post the image-loaded event through the
// sprite side (done again by every new request).
void SpriteLoad_InstallServices();
// A new request for the sprite slot, waiting for its data; its id.
int32_t SpriteLoad_Queue(const char* name, int32_t sprite, int32_t frames, int32_t xorigin, int32_t yorigin,
                         bool prefetch);
// A request for a skeleton file pair ("<dir>/<name>.json" and its ".atlas"): the files read, the
// pair parsed on a worker and the atlas pages read (and decoded with prefetch) by the manager,
// before the sprite is built on the main thread.
int32_t SpriteLoad_QueueSkeleton(const char* name, int32_t sprite, int32_t xorigin, int32_t yorigin, bool prefetch);
// The skeleton record a request carries, or null (under the manager's request lock).
class SkeletonSpriteData;
struct TextureLoadRequest;
SkeletonSpriteData* SpriteLoad_SkeletonOf(TextureLoadRequest& request);
// The file's bytes arrived (empty: the file gave nothing).
void SpriteLoad_OnFileRead(std::vector<uint8_t> data, int32_t id);
// A download ended: a 200 with a body for a sprite that still exists is decoded, anything else
// ends the request with no data. Answers -1: the download posts no event of its own.
int32_t SpriteLoad_OnDataLoaded(int32_t id, int32_t httpStatus, const uint8_t* body, size_t size);
// The sprite's requests end as cancelled (its slot is being deleted).
void SpriteLoad_CancelSprite(int32_t sprite);
// The state of a request, -1 once it is gone (tests).
int32_t SpriteLoad_State(int32_t id);
// Image requests still queued with the manager.
int32_t SpriteLoad_Count();

// Posts the image-loaded event for a sprite_add_ext outcome.
void SpriteLoad_PostEvent(const char* filename, int32_t sprite, int32_t httpStatus, int32_t status);
