// Writes "OBJT": object types with their settings and event tables, in the record layout of the
// file's format version.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tools/datafile/datafile_builder.h"

struct ObjtEvent {
    int32_t type = 0;
    int32_t subtype = 0;
    int32_t codeIndex = -1;  // -1: no code (the action record still exists)
    int32_t actions = 1;     // action records listed (only the first carries the code index)
    bool nullAction = false; // the first action's offset is 0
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
    // The physics block (version 6 and later; friction, awake and kinematic from version 9).
    bool usesPhysics = false;
    bool sensor = false;
    int32_t shape = 1;
    float density = 0.5f;
    float restitution = 0.1f;
    int32_t collisionGroup = 0;
    float linearDamping = 0.1f;
    float angularDamping = 0.1f;
    std::vector<std::pair<float, float>> points;
    float friction = 0.2f;
    bool awake = true;
    bool kinematic = false;
};

// One record per slot, the physics block for version 6 and later (its longer form from 9).
void WriteObjt(DataFileBuilder& builder, const std::vector<ObjtObject>& objects, uint8_t version = 15);
