// Writes "PATH": the path assets with their control points.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/datafile/datafile_builder.h"

struct PathPointRecord {
    float x = 0, y = 0, speed = 100;
};

struct PathRecord {
    bool present = true;  // false leaves the index without a path
    std::string name;
    int32_t kind = 0;     // 1 smooth
    bool closed = false;
    uint32_t precision = 4;
    std::vector<PathPointRecord> points;
};

void WritePath(DataFileBuilder& builder, const std::vector<PathRecord>& paths);
