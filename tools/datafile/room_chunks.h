// Writes "ROOM": room records with their settings, legacy backgrounds, views, placed instances,
// legacy tiles and layers; and "BGND": backgrounds with their tileset data.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/datafile/datafile_builder.h"

struct RoomInstance {
    int32_t x = 0, y = 0;
    int32_t object = 0;
    int32_t id = 0;
    int32_t creationCode = -1;
    int32_t preCreateCode = -1;
    float xscale = 1, yscale = 1, imageSpeed = 1;
    int32_t imageIndex = 0;
    uint32_t colour = 0xFFFFFFFF;
    float angle = 0;
};

struct RoomBackgroundRecord {
    bool visible = false, foreground = false;
    int32_t index = -1, x = 0, y = 0;
    bool htiled = true, vtiled = true;
    int32_t hspeed = 0, vspeed = 0;
    bool stretch = false;
};

struct RoomViewRecord {
    bool visible = false;
    int32_t xview = 0, yview = 0, wview = 640, hview = 480;
    int32_t xport = 0, yport = 0, wport = 640, hport = 480;
    int32_t hborder = 32, vborder = 32, hspeed = -1, vspeed = -1;
    int32_t object = -1;
};

struct RoomTileRecordData {
    int32_t x = 0, y = 0, background = 0, left = 0, top = 0, width = 16, height = 16, depth = 0, id = 0;
    float xscale = 1, yscale = 1;
    uint32_t colour = 0xFFFFFFFF;
};

struct LayerEffectParamRecord {
    int32_t type = 0;  // 0 real, 1 colour "#AABBGGRR", 2 texture
    std::string name;
    std::string value;
};

struct LayerSpriteRecord {
    std::string name;
    int32_t sprite = 0, x = 0, y = 0;
    float xscale = 1, yscale = 1;
    uint32_t colour = 0xFFFFFFFF;
    float speed = 1;
    int32_t speedType = 0;
    float frame = 0, rotation = 0;
};

// A sequence element of an asset layer: the same record as a sprite's, the sequence in place of
// the sprite, the speed scale, and the head's start as the frame.
using LayerSequenceRecord = LayerSpriteRecord;

struct LayerRecord {
    std::string name;  // empty: no name
    int32_t id = 0;
    int32_t type = 2;  // 1 background, 2 instances, 3 assets, 4 tilemap, 6 effect
    int32_t depth = 0;
    float x = 0, y = 0, hspeed = 0, vspeed = 0;
    bool visible = true;
    bool effectEnabled = true;
    std::string effect;  // empty: no effect description
    std::vector<LayerEffectParamRecord> params;
    // type 1
    bool bgVisible = true, bgForeground = false, bgHtiled = false, bgVtiled = false, bgStretch = false;
    int32_t bgSprite = 0;
    uint32_t bgColour = 0xFFFFFFFF;
    float bgIndex = 0, bgSpeed = 0;
    int32_t bgSpeedType = 0;
    // type 2
    std::vector<int32_t> instances;
    // type 3
    std::vector<RoomTileRecordData> tiles;
    std::vector<LayerSpriteRecord> sprites;
    std::vector<LayerSequenceRecord> sequences;
    // type 4
    int32_t tileset = -1, tilesWide = 0, tilesHigh = 0;
    std::vector<uint32_t> cells;
};

struct BackgroundRecord {
    bool present = true;
    std::string name;
    static constexpr DataFileBuilder::Label kNoEntry = 0xFFFFFFFFu;
    DataFileBuilder::Label pageEntry = kNoEntry;  // the image's texture page entry (a Tpag label)
    int32_t tilesetFormat = 0;  // above 1: the tileset fields follow
    int32_t tileWidth = 0, tileHeight = 0, hsep = 0, vsep = 0, columns = 0, frames = 0, count = 0;
    int32_t collisionSprite = -1;  // the sprite whose mask covers the image, -1 none
    uint64_t frameLength = 0;
    std::vector<int32_t> tileFrames;  // count x frames
};

void WriteBackgrounds(DataFileBuilder& builder, const std::vector<BackgroundRecord>& backgrounds);

struct RoomRecord {
    bool present = true;  // false leaves the index without a room
    std::string name;
    std::string caption;
    int32_t width = 640, height = 480;
    int32_t speed = 30;
    bool persistent = false;
    uint32_t colour = 0;
    bool showColour = true;
    int32_t creationCode = -1;
    bool physics = false;
    // The world of a physics room: gravity (metres per second squared) and metres per pixel.
    float physicsGravityX = 0, physicsGravityY = 10, physicsPixToMeters = 0.1f;
    bool enableViews = false, clearViewport = false, clearDisplay = true;
    int32_t formatLevel = 0;  // 2: layers, 3: sequences too
    std::vector<RoomBackgroundRecord> backgrounds;
    std::vector<RoomViewRecord> views;
    std::vector<RoomInstance> instances;
    std::vector<RoomTileRecordData> tiles;
    std::vector<LayerRecord> layers;
    std::vector<int32_t> sequences;  // read at format level 3
};

void WriteRoom(DataFileBuilder& builder, const std::vector<RoomRecord>& rooms);
