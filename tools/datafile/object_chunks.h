// Writes "OBJT": object types with their settings and event tables, in the record layout of the
// file's format version.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/datafile/datafile_builder.h"

struct ObjtEvent {
    int32_t type = 0;
    int32_t subtype = 0;
    int32_t codeIndex = -1;  // -1: no code (the action record still exists)
};

struct ObjtObject {
    bool present = true;  // false leaves the slot without a record
    std::string name;
    int32_t sprite = -1;
    bool visible = true;
    bool managed = false;
    bool solid = false;
    int32_t depth = 0;
    bool persistent = false;
    int32_t parent = -1;
    int32_t mask = -1;
    std::vector<ObjtEvent> events;
};

// One record per slot, the physics block for version 6 and later (its longer form from 9).
void WriteObjt(DataFileBuilder& builder, const std::vector<ObjtObject>& objects, uint8_t version = 15);
