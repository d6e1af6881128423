// Writes "TMLN": timelines, each its name and its moments (a step and the action list of the
// event that runs there).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/datafile/datafile_builder.h"

struct TimelineMomentRecord {
    int32_t step = 0;
    int32_t codeIndex = -1;  // the code the moment runs; -1: an action list without code
    bool noEvent = false;    // the event record offset is 0
};

struct TimelineRecord {
    bool present = true;  // false: the slot's offset is 0
    std::string name;     // empty: written as no name
    std::vector<TimelineMomentRecord> moments;
};

void WriteTmln(DataFileBuilder& builder, const std::vector<TimelineRecord>& timelines);
