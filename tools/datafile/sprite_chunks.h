// Writes "SPRT": the sprite assets with their frame lists, masks, nine-slice records and frame
// sequences.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/datafile/datafile_builder.h"
#include "tools/datafile/sequence_chunks.h"

struct NineSliceRecord {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    bool enabled = true;
    int32_t tileModes[5] = {0, 0, 0, 0, 0};
};

struct SpriteRecord {
    bool present = true;  // false leaves the index without a sprite
    std::string name;
    int32_t width = 1, height = 1;
    int32_t bboxLeft = 0, bboxRight = 0, bboxBottom = 0, bboxTop = 0;
    bool transparent = true, smooth = false, preload = true;
    int32_t bboxMode = 0;
    int32_t collisionKind = 1;
    int32_t xorigin = 0, yorigin = 0;
    // The legacy layout (frame count in the header) instead of the extended one.
    bool legacyLayout = false;
    int32_t layoutVersion = 1;  // extended layout: 2 and more have a sequence word, 3 a nine-slice
    int32_t spriteType = 0;
    float playbackSpeed = 30.0f;
    int32_t playbackSpeedType = 0;
    // Texture page entry labels of the frames (what DataFileBuilder::Tpag returns); kNoEntry
    // writes an offset of 0.
    static constexpr DataFileBuilder::Label kNoEntry = 0xFFFFFFFFu;
    std::vector<DataFileBuilder::Label> frames;
    // Masks: height rows of (width + 7) / 8 bytes each, one after the other.
    int32_t maskCount = 0;
    std::vector<uint8_t> masks;
    bool hasNineSlice = false;
    NineSliceRecord nineSlice;
    // Layout version 2 and more: the sequence whose first track (a sprite-frames track) plays the
    // frames, with its message keyframes; its origin replaces the sprite's.
    bool hasFrameSequence = false;
    SeqnSequence frameSequence;
    // Skeleton sprites (spriteType 2): the frames are the atlas pages' entries, and the block
    // follows them (in place of the masks) with both texts scrambled as the runner expects.
    struct SkeletonPage {
        int32_t width = 0, height = 0;
    };
    int32_t skeletonVersion = 3;
    std::string skeletonJson, skeletonAtlas;
    std::vector<SkeletonPage> skeletonPages;  // versions 2 and 3: one record each
    int32_t skeletonPageWidth = 0, skeletonPageHeight = 0;  // versions 0 and 1
    // Vector sprites (spriteType 1): the frames are the entries of the payload's bitmaps and
    // ramps (none: a first word below 8 and no list), then the payload (VectorPayload::Bytes).
    std::vector<uint8_t> vectorPayload;
};

// The byte scrambling of the skeleton block's texts (the runner's seed).
constexpr uint8_t kSkeletonTextSeed = 0x5B;
std::vector<uint8_t> ScrambleSkeletonText(const std::string& text, bool withZero);

// version2: whether the file's header is of major version 2 or more (it decides which words the
// entries carry).
void WriteSprites(DataFileBuilder& builder, const std::vector<SpriteRecord>& sprites, bool version2 = true);
