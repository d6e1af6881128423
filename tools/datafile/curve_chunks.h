// Writes "ACRV": the animation curves, each with its channels and their points.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/datafile/datafile_builder.h"

struct CurvePointRecord {
    float posx = 0, value = 0;
    float inDx = 0, inDy = 0, outDx = 0, outDy = 0;  // Bezier handles, relative to the point
};

struct CurveChannelRecord {
    std::string name;  // empty: written as no name
    int32_t type = 0;  // 0 linear, 1 Catmull-Rom, 2 Bezier
    int32_t iterations = 16;
    std::vector<CurvePointRecord> points;
};

struct CurveRecord {
    std::string name;  // empty: written as no name
    std::vector<CurveChannelRecord> channels;
};

void WriteAcrv(DataFileBuilder& builder, const std::vector<CurveRecord>& curves, uint32_t version = 1);
