// The skeleton of a skeleton sprite: the kit's skeleton data, atlas and JSON reader, read from a
// "SPRT" skeleton block or from a ".json"/".atlas" file pair, with each atlas page tied to a
// texture page. Posing and drawing belong to the skeleton module above the instances.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runner/skeleton/kit/skeleton_kit.h"

struct TexturePageEntry;
struct TextureLoadRequest;
class CSprite;

// The seed of the byte scrambling of the block's two texts; the data-file builder uses the same.
constexpr uint8_t kSkeletonScrambleSeed = 0x5B;
// Unscrambles (or, with scramble set, scrambles) text in place.
void Skeleton_Unscramble(uint8_t* text, size_t length);
void Skeleton_Scramble(uint8_t* text, size_t length);

// What an atlas page draws with: a sprite frame's page entry, or a texture page index.
struct SkeletonPageTexture {
    TexturePageEntry* entry = nullptr;
    int32_t page = -1;
    bool notOwned = false;
};

class SkeletonSpriteData {
public:
    SkeletonSpriteData() = default;
    ~SkeletonSpriteData() { Free(); }
    SkeletonSpriteData(const SkeletonSpriteData&) = delete;
    SkeletonSpriteData& operator=(const SkeletonSpriteData&) = delete;

    struct ChunkPage {
        TexturePageEntry* entry = nullptr;
        int32_t width = 0, height = 0, third = 0;
    };
    // From a block of version 2 or 3: texts (scrambled, copied here) and the page records.
    bool CreateFromChunk(const uint8_t* json, uint32_t jsonLength, const uint8_t* atlas, uint32_t atlasLength,
                         const std::vector<ChunkPage>& pages);
    // From a path: "dir/name.json" reads "dir/name.atlas" and "dir/name.json" (save area first).
    // With a request id the pair is read and parsed for that request (LoadAsync); the result is
    // then whether the request was found.
    bool CreateFromPath(const char* path, int32_t requestId = -1);
    bool Load(const std::string& baseName, const std::string& directory);
    // Reads both files for the request (the save area at once, the bundle on a worker) and
    // queues the parse on a worker, which brings the request to state 2 with its atlas pages
    // listed (13 when a file is missing or the pair does not read). False: no such request.
    bool LoadAsync(const std::string& baseName, const std::string& directory, int32_t requestId);
    // Main thread, once the manager has read the request's pages: each page read becomes a
    // texture page (its decoded pixels uploaded when the request decoded ahead). False when the
    // request did not carry this record's atlas.
    bool FinishAsyncLoad(TextureLoadRequest& request);
    void Free();
    bool IsValid() const { return json && data && atlas; }

    int32_t GetPageCount() const;
    // The texture page of page n (an index out of range gives the first page); -1 for none.
    int32_t GetPageTexture(int32_t n) const;
    bool IsPremultiplied() const { return premultiplied; }
    std::vector<std::string> AnimationNames() const;
    std::vector<std::string> SkinNames() const;
    std::vector<std::string> SlotNames() const;
    std::vector<std::string> BoneNames() const;
    // Appends to a ds_list; false without the list or without skeleton data.
    bool ListNames(int32_t list, const std::vector<std::string>& names) const;
    bool ListSlotData(int32_t list) const;
    // The size of the setup pose (or, when it shows nothing, of the first skin that does).
    bool ComputeSize(int32_t* width, int32_t* height) const;
    // Every attachment name any skin holds for the slot, once each, byte-wise ascending.
    std::vector<std::string> GetSlotAttachmentNames(const std::string& slot) const;

    std::unique_ptr<skel::SkeletonJson> json;
    std::unique_ptr<skel::SkeletonData> data;
    std::unique_ptr<skel::Atlas> atlas;
    std::unique_ptr<skel::SkeletonClipping> clipper;
    bool premultiplied = false;

    // The atlas of a load in flight names its request through this (its renderer object); the
    // page hook lists the page files there instead of reading them.
    struct AsyncAtlas {
        int32_t request = -1;
        std::vector<std::string> pagePaths;
    };

private:
    std::string asyncDirectory_;
    std::unique_ptr<AsyncAtlas> asyncAtlas_;
    friend void Skeleton_ParseJob(void* argument);
    bool ReadTexts(const char* jsonText, const char* atlasText, size_t atlasLength, const std::string& directory);
    std::vector<ChunkPage> chunkPages;
};

// The page texture of a page record (the entry's page when an entry is set).
int32_t SkeletonPage_Texture(const skel::AtlasPage* page);
// Splits a path into directory (separator kept) and base name (extension dropped).
void Skeleton_SplitPath(const char* path, std::string* directory, std::string* baseName);
// The parse step of a load in flight, on a worker (argument: the request id).
void Skeleton_ParseJob(void* argument);
// Installs the page hooks into the kit (once, at start-up or first use).
void Skeleton_InstallPageHooks();
// The skeleton of a ".json" file pair, read now; null when the pair does not build a valid one.
std::unique_ptr<SkeletonSpriteData> Skeleton_LoadFilePair(const char* path);
// Makes the sprite a skeleton sprite over the data (type, frame count, size of the setup pose).
void Sprite_SetSkeleton(CSprite& sprite, std::unique_ptr<SkeletonSpriteData> data);
// Both: false (sprite unchanged) when the pair does not build a valid skeleton.
bool Sprite_LoadSkeletonFile(CSprite& sprite, const char* path);
