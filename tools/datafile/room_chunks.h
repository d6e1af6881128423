// Writes "ROOM": room records with their settings and placed instances (no backgrounds, views,
// tiles or layers yet).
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
    std::vector<RoomInstance> instances;
};

void WriteRoom(DataFileBuilder& builder, const std::vector<RoomRecord>& rooms);
